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
// Level timer flags and values reset when a level is prepared.
inline int Bonus_Time_Start = 0;
inline int Warn30_Done = 0, LowTime_Offer_Done = 0, Warn90_Done = 0;
inline int Time_Bought = 0;
inline int LowTime_Threshold = 0; // Time_Left at which buying time is offered
inline int Score_Start_Level = 0; // Match_Score when the level began
// Hourglass (the HUD).
inline int Hourglass_Flash_Active = 0;
// Screen state, 0-8 (1 = play).
inline int Screen_Crt = 0;
// Slow-PC setting: no halos, plainer effects.
inline int Slow_Pc = 0;
// The level end's celebration gems: a tileset and three of its tiles (the level-end screen).
inline int Win_Tileset_Id = 0;
inline int Win_Tiles[3] = {0, 1, 2};
