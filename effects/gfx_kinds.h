// The per-kind steps the update and draw dispatch of the effect list calls (internal to effects/).
#pragma once
#include "effects/gfx.h"

// Update steps, run once the object's delay is over.
void Gfx_UpdateKind4(Gfx_Obj* obj);  // line flash
void Gfx_UpdateKind5(Gfx_Obj* obj);  // fragment, smoke puff and blue spark: step and gravity
void Gfx_UpdateKind6(Gfx_Obj* obj);  // border-run spark and sparkle: step, shown by the view
void Gfx_UpdateKind7(Gfx_Obj* obj);  // trail spark
void Gfx_UpdateKind11(Gfx_Obj* obj); // star in space
void Gfx_UpdateKind12(Gfx_Obj* obj); // tumbling gem in space
void Gfx_UpdateKind14(Gfx_Obj* obj); // flying tile
void Gfx_UpdateKind15(Gfx_Obj* obj); // win banner

// Draw steps; each may end its object.
void Gfx_DrawKind4(Gfx_Obj* obj);
void Gfx_DrawKind5(Gfx_Obj* obj);
void Gfx_DrawKind6(Gfx_Obj* obj);
void Gfx_DrawKind7(Gfx_Obj* obj);
void Gfx_DrawKind8(Gfx_Obj* obj);
void Gfx_DrawKind9(Gfx_Obj* obj);
void Gfx_DrawKind10(Gfx_Obj* obj);
void Gfx_DrawKind11(Gfx_Obj* obj);
void Gfx_DrawKind12(Gfx_Obj* obj);
void Gfx_DrawKind14(Gfx_Obj* obj);
void Gfx_DrawKind15(Gfx_Obj* obj);

// The frame rate the creators scale their counts by, bounded by Gfx_Count_Fps_Max.
int Gfx_CountFps();
// True when (x, y) has left the view rectangle 0..View_W x 0..View_H.
bool Gfx_OutsideView(int x, int y);
