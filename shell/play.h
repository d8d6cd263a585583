// The play screen's frame: developer keys, one step of the board, the effects, the sand and the
// level timer, then the whole screen drawn back to front.
#pragma once

// Frames_Cnt, the play frames counted here, lives with the no-move check that reads it.
#include "board/movehint.h"

// Developer debug mode: nothing in the game turns it on.
inline int Dbg_Mode = 0;
inline int Dbg_TimeDisplay = 0;
void Dbg_Update();
void Dbg_Draw();
void Dbg_Enter();
void Dbg_Leave();

void Play_Frame();
// The play screen's layers over its background, back to front: the board, the effects behind the
// pieces, the pieces, the effects over them, the HUD and the effects over the HUD.
void Play_DrawBoardAndHud();
