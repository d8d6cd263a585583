#include "effects/pending.h"

