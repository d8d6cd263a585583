// Stand-ins for effects and sound routines not built yet; each owner deletes its stand-in when
// the real one lands.
#pragma once
#include "effects/background.h" // the real ones
#include "effects/menuintro.h"  // the real ones
#include "effects/music.h"      // the real ones
