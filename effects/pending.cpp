#include "effects/pending.h"
#include "effects/sound.h"

// Sound operations declared in effects/sound.h.
void Sound_PlayAt(int, float, float, float, float, int) {}
void Sound_PlayObjAtX(Sound*, float, float, float, float) {}
void Sound_PlayDelayed(int, float, float, int, float, float, float) {}
void Particles_Clear() {}
void Gfx_ClearAll() {}
void RevealWave_Reset() {}
float RevealWave_ValueAt(int, int, int) { return 1.0f; }
void Gfx_BorderRun(int, int, float) {}
