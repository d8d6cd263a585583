// Stand-ins for shell state not built yet; each owner deletes its stand-in when the real one lands.
#pragma once
#include <string>
#include "shell/config.h"  // Player_Crt, Player_Vol_Fx, Slow_Pc: the real ones
#include "shell/screens.h" // Screen_Crt: the real one

// Level clock (the level timer).
inline int Time_Left = 0; // ms left on the level clock
// The player's failures on the level being played, set when play begins.
inline int Easyness = 0;
// The current level, counted from 1.
inline int Level_Crt = 1;
// 1 when the level was started from the map or a resumed match (no earlier picture to fade from).
inline int Level_NewStarted = 0;
// Level timer flags and values reset when a level is prepared.
inline int Bonus_Time_Start = 0;
inline int Warn30_Done = 0, LowTime_Offer_Done = 0, Warn90_Done = 0;
inline int Time_Bought = 0;
inline int LowTime_Threshold = 0; // Time_Left at which buying time is offered
inline int Score_Start_Level = 0; // Match_Score when the level began
// The level end's celebration gems: a tileset and three of its tiles (the level-end screen).
inline int Win_Tileset_Id = 0;
inline int Win_Tiles[3] = {0, 1, 2};

// Level result of the last finished level: 1 won, 2 lost (the level flow).
inline int Level_Result = 0;
// The level timer: one step of the clock, and the instant win it ends in.
void Level_UpdateTimer();
void Level_Won();
// Tip box and tutorial hints.
inline int TipBox_Visible = 0;     // 1 while a tip is shown
inline int TipBox_PausesBoard = 0; // 1 when the shown tip holds the board
void TipBox_Reset();
void TipBox_ReminderTick();
void TipBox_Draw();
// Highscores.
void Highscores_Init();
// The screens' widgets, built once after the display opens.
inline int Options_Windowed = 0; // the options screen's windowed toggle
void LevelMap_CreateThumbnails();
void LevelMap_CreateLevelButtons();
void LevelMap_CreateButtons();
void Texts_Init();
void Players_CreateButtons();
void Options_CreateWidgets();
void InGame_CreateButtons();
// Level flow: the mode of the match, levels won this run, the eased clock's speed.
inline int Relaxed_Mode = 0;           // 1: untimed play
inline int Level_Won_Count = 0;        // levels won since the program started
inline float Level_SpeedFactor = 1.0f; // how fast the level clock runs
// Tip box: ms until the brightness reminder; 0 switches it off.
inline int Tip_Reminder_Timer = 0;
void TipBox_PlaceTop();
// Players screen: the name entry (withCancel 0 on the first run).
void NameDialog_Open(int withCancel);
// Highscores: the table, with one row highlighted (-1: none).
void HighscoresDialog_Open(int row);
// Saved match of the current player.
int Match_Exists();
void Match_Load();
void Match_Save(int level);
void MatchDialog_Open();
