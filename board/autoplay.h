// Auto-play, the developer mode that plays the board by itself: every half second or so it makes
// the valid swap nearest to a chosen point, it fires launchers once the hammer charge reaches
// 120, strikes with the third hammer on a tiled cell (a chained one first), and when the clock
// falls below 65 seconds it clears every tile, so the level is won. Left Ctrl + P + A on the play
// screen turns it on and off; while it runs the move hint stands still and a won level goes
// straight on to the next one.
#pragma once

// --- State --------------------------------------------------------------------------------------
inline int AutoPlay_On = 0;             // 1 while auto-play runs
inline int AutoPlay_Timer = 0;          // ms to the next automatic swap
inline int AutoPlay_Launcher_Timer = 0; // ms to the next launcher pass

inline constexpr int AutoPlay_Launcher_Points = 120; // hammer charge from which launchers fire
inline constexpr int AutoPlay_Cheat_Ms = 65000;      // clock below which every tile is cleared

// --- Switches for the soak and the level proof --------------------------------------------------
// The game never changes them: auto-play as the developer keys start it does all three. A soak
// that must prove something turns the time cheat off, so a level is won only by its play.
inline int AutoPlay_TimeCheat = 1;    // 0: the tiles stay when the clock runs low
inline int AutoPlay_UseHammer = 1;    // 0: the third hammer is never taken
inline int AutoPlay_UseLaunchers = 1; // 0: no launcher pass

// Left Ctrl + P + A: auto-play on or off.
void AutoPlay_Toggle();
// One step, from the play frame before its tip-box gate and the board update.
void AutoPlay_Update();
// Makes the valid swap whose moving gem's cell corner lies nearest to (ref_x, ref_y), once the
// swap timer has run out; counts the timer down otherwise.
void AutoPlay_Move(int ref_x, int ref_y, int min_len);
