#include "effects/pending.h"
