// The play screen's frame: developer keys, one step of the board, the effects, the sand and the
// level timer, then the whole screen drawn back to front.
#pragma once

inline int Frames_Cnt = 0; // complete play frames since the program started; never reset

// Developer debug mode: nothing in the game turns it on.
inline int Dbg_Mode = 0;
inline int Dbg_TimeDisplay = 0;
void Dbg_Update();
void Dbg_Draw();
void Dbg_Enter();
void Dbg_Leave();

void Play_Frame();
