// Level-end effects: flying tiles, win banners, tumbling gems, star bursts and fragment rings.
#include "effects/gfx.h"

void Gfx_BoardTilesFlyOff() {}
void Gfx_WinBannerSwarm() {}
void Gfx_Spiral3D() {}
void Gfx_StarBurst3D() {}
void Gfx_DebrisSpin(float, float, float) {}
Gfx_Obj* Gfx_Add3D(Image*, int kind, int x, int y, int, float, float, float, int, float) { return Gfx_Create(kind, x, y, 0, Gfx_Layer_Back); }
Gfx_Obj* Gfx_Add3DAnim(Image*, int, int, int kind, int x, int y, int, float, float, float, int, float) { return Gfx_Create(kind, x, y, 0, Gfx_Layer_Back); }
