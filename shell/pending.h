// Stand-ins for shell state not built yet; each owner deletes its stand-in when the real one lands.
#pragma once

// Level clock (the level timer).
inline int Time_Left = 0; // ms left on the level clock
// The player's failures on the level being played, set when play begins.
inline int Easyness = 0;
// Current player and their effects volume (the configuration).
inline int Player_Crt = 0;
inline float Player_Vol_Fx[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// The current level, counted from 1.
inline int Level_Crt = 1;
