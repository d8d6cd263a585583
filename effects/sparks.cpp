// Board sparks, debris and smoke.
#include "effects/gfx.h"

void Gfx_LineFlash(int, int) {}
void Gfx_Debris(float, float, float) {}
void Gfx_BorderRun(float, float, float) {}
Gfx_Obj* Gfx_AddMover(int kind, int x, int y, float, float, int, float, float) { return Gfx_Create(kind, x, y, 0, Gfx_Layer_Back); }
void Gfx_TrailSpark(float, float) {}
void Gfx_SparkleLine(int, int, int, int) {}
Gfx_Obj* Gfx_AddMoverImage(Image*, int kind, int x, int y, float, float, int, float, float, float) { return Gfx_Create(kind, x, y, 0, Gfx_Layer_Back); }
void Gfx_SmokeBurst(float, float, float) {}
void Gfx_FireSpark(float, float) {}
