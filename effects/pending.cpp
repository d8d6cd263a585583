#include "effects/pending.h"
#include "effects/sound.h"

// Sound operations declared in effects/sound.h.
void Sound_PlayAt(int, float, float, float, float, int) {}
void Sound_PlayObjAtX(Sound*, float, float, float, float) {}
void Sound_PlayDelayed(int, float, float, int, float, float, float) {}
