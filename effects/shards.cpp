// Shards, glitter, chain links and match glows.
#include "effects/gfx.h"

void Gfx_Explosion(int, int) {}
void Gfx_AddKind16(int, int, float, float, float) {}
void Gfx_AddKind17(int, int, float, float, float) {}
void Gfx_SparkRow(int, int, int, int, int) {}
void Gfx_Glitter(int, int) {}
void Gfx_AddKind18(int, int, float, float, float) {}
void Gfx_MatchSparks(float, int) {}
void Gfx_MatchSparksFrom(float, int, const Point*, int, int, int, int) {}
void Gfx_ChainLinks(int, int) {}
void Gfx_AddKind20(int, int, float, float, float) {}
void Gfx_UpdateKind16(Gfx_Obj*) {}
void Gfx_UpdateKind17(Gfx_Obj*) {}
void Gfx_UpdateKind18(Gfx_Obj*) {}
void Gfx_UpdateKind19(Gfx_Obj*) {}
void Gfx_UpdateKind20(Gfx_Obj*) {}
void Gfx_DrawKind16(Gfx_Obj*) {}
void Gfx_DrawKind17(Gfx_Obj*) {}
void Gfx_DrawKind18(Gfx_Obj*) {}
void Gfx_DrawKind19(Gfx_Obj*) {}
void Gfx_DrawKind20(Gfx_Obj*) {}
