#include "shell/pending.h"

#include "board/score.h"
#include "platform/platform.h"
#include "shell/resources.h"

void TipBox_Reset() {}
void TipBox_ReminderTick() {}
void TipBox_Draw() {}
void Highscores_Init() {}
// Until the options screen fills every caption table: the captions of the menus drawn so far.
void Texts_Init() {
    const char* main_menu[] = {"",           "Start",      "Select Player", "Options",
                               "Exit",       "Bonus Level", "Highscores",   "Relaxed Play",
                               "Really want to quit ?", "User "};
    for (int i = 0; i < 10; ++i) Txt_MainMenu[i] = main_menu[i];
    const char* in_game[] = {"",          "Main Menu",   "Replay Level", "Next Level",
                             "Skip Level", "Resume Game", "Continue"};
    for (int i = 0; i < 7; ++i) Txt_InGame[i] = in_game[i];
}
void Players_CreateButtons() {}
void Options_CreateWidgets() {}
void TipBox_PlaceTop() {}
// Until the name entry exists, the first run goes on as "New Player": the menu's buttons appear.
void NameDialog_Open(int) { First_Run = 0; }
void HighscoresDialog_Open(int) {}
int Match_Exists() { return 0; }
void Match_Load() {}
void Match_Save(int) {}
void MatchDialog_Open() {}
void Match_SaveAll(int, int) {}
// The fresh match in memory; the saved-match files are left alone until they exist.
void Match_New() {
    Match_Score = 0;
    Match_Lives = 3;
    Match_Level_First = Level_Crt;
    Match_Played_Time = 0;
}
void Match_Resume() {}
int Highscore_FindRank(int) { return -1; }
void Highscore_Insert(int, const Highscore_Slot&) {}
void Highscores_Save() {}
void TipBox_Close() {}
