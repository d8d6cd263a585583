// Stand-ins for shell state not built yet; each owner deletes its stand-in when the real one lands.
#pragma once
#include <string>
#include "shell/config.h"  // Player_Crt, Player_Vol_Fx, Slow_Pc: the real ones
#include "shell/level.h"   // Level_Crt, Easyness, Level_Result: the real ones
#include "shell/screens.h" // Screen_Crt: the real one
#include "shell/timer.h"   // Time_Left and the clock's flags: the real ones

// Level timer flags and values reset when a level is prepared.
inline int Bonus_Time_Start = 0;
inline int Score_Start_Level = 0; // Match_Score when the level began
// The level end's celebration gems: a tileset and three of its tiles (the level-end screen).
inline int Win_Tileset_Id = 0;
inline int Win_Tiles[3] = {0, 1, 2};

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
void Texts_Init();
void Players_CreateButtons();
void Options_CreateWidgets();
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
// Saved match: the whole match and the progress file (withBoard 1: a running level and its
// board), a fresh match, and the saved match taken up again at its level.
inline int Match_Level_First = 1; // the level the running match began on
void Match_SaveAll(int level, int withBoard);
void Match_New();
void Match_Resume();
// Highscores: one 56-byte entry of the table, the rank a score would take (-1: none), the table
// with an entry inserted at a rank, and the table written to its file.
struct Highscore_Slot {
    int user_id = 0, score = 0, start_level = 0, end_level = 0, played_time = 0;
    int name1 = -1, name2 = -1, name3 = -1, name4 = -1, name5 = -1, name6 = -1, name7 = -1,
        name8 = -1, name9 = -1;
};
int Highscore_FindRank(int score);
void Highscore_Insert(int rank, const Highscore_Slot& entry);
void Highscores_Save();
// Tip box: hides the shown tip.
void TipBox_Close();
