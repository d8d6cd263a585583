#include "effects/pending.h"

void Gfx_ChainLinks(int, int) {}
void Gfx_Debris(int, int, float) {}
void Gfx_LineFlash(int, int) {}
void Gfx_Glitter(int, int) {}
void Gfx_Explosion(int, int) {}
void Gfx_SmokeBurst(int, int, float) {}
void Sound_PlayAt(int, float, float, int, int, int) {}
void Sound_PlayObjAtX(Sound*, float, float, int, int) {}
void Sound_PlayDelayed(int, float, float, int, float, int, int) {}
