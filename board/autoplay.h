// Auto-play, the developer mode that plays the board by itself.
#pragma once

inline int AutoPlay_On = 0;
inline int AutoPlay_Timer = 0; // ms to the next automatic swap
void AutoPlay_Update();
