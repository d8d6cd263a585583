// Screen 6, the level end. A won level is celebrated: the board's tiles fly off, the board
// fades, the "you win" banner pulses, fireworks follow and the level-done dialog counts the time
// bonus into the scores. A lost match fades the board under a shrinking "game over" banner. Then
// the buttons lead on; after the last level a closing box congratulates the player and the match
// goes into the highscores. The finish that books the result is Level_Finish (shell/levelflow.h);
// the timers it arms, LevelEnd_Win_Timer, LevelEnd_Lose_Timer and LevelEnd_YouWin_Angle, live
// there too.
#pragma once
#include <string>

// ---- state kept across level ends --------------------------------------------------------------
inline int LevelEnd_Fx_Timer = 0; // ms to the next firework; never reset by a level
inline float FinalText_Alpha = 0; // the closing box fades in once a run, then stays opaque
inline std::string Final_Text = "Congratulations! You completed all levels !";

// The celebration gems of the tumbling fireworks: a tileset and three of its tiles, picked when
// the tiles fly off.
inline int Win_Tileset_Id = 0;
inline int Win_Tiles[3] = {0, 1, 2};

void LevelEnd_Frame();
