// The per-kind steps the update and draw dispatch of the effect list calls (internal to effects/).
#pragma once
#include "effects/gfx.h"

// Update steps of the kinds below 16 (the kinds from 16 on have theirs in effects/gfx.h), run
// once the object's delay is over; a step may serve more than one kind.
void Gfx_UpdateLineFlash(Gfx_Obj* obj);   // 4: the bands widen, then narrow as they fade
void Gfx_UpdateFalling(Gfx_Obj* obj);     // 5, 9, 10: a fixed step a frame, gravity on the fall
void Gfx_UpdateBoardDrift(Gfx_Obj* obj);  // 6, 8: a fixed step in board space, seen by the view
void Gfx_UpdateTrailSpark(Gfx_Obj* obj);  // 7: falling in board space, seen by the view
void Gfx_UpdateStar3D(Gfx_Obj* obj);      // 11: flying out in space
void Gfx_UpdateTumblingGem(Gfx_Obj* obj); // 12: drifting in space, its own animation running
void Gfx_UpdateFlyingTile(Gfx_Obj* obj);  // 14: speeding up away from the board, shrinking
void Gfx_UpdateWinBanner(Gfx_Obj* obj);   // 15: a pixel a frame away from the screen centre

// Draw steps of the kinds below 16, one a kind; each may end its object.
void Gfx_DrawLineFlash(Gfx_Obj* obj);   // 4
void Gfx_DrawDebris(Gfx_Obj* obj);      // 5, shedding trail sparks
void Gfx_DrawBorderRun(Gfx_Obj* obj);   // 6
void Gfx_DrawTrailSpark(Gfx_Obj* obj);  // 7
void Gfx_DrawSparkle(Gfx_Obj* obj);     // 8
void Gfx_DrawSmoke(Gfx_Obj* obj);       // 9, shedding blue sparks
void Gfx_DrawFireSpark(Gfx_Obj* obj);   // 10
void Gfx_DrawStar3D(Gfx_Obj* obj);      // 11
void Gfx_DrawTumblingGem(Gfx_Obj* obj); // 12
void Gfx_DrawFlyingTile(Gfx_Obj* obj);  // 14
void Gfx_DrawWinBanner(Gfx_Obj* obj);   // 15

// The frame rate the creators scale their counts by, bounded by Gfx_Count_Fps_Max.
int Gfx_CountFps();
// True when (x, y) has left the view rectangle 0..View_W x 0..View_H.
bool Gfx_OutsideView(int x, int y);
