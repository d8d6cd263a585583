#include "shell/savedmatch.h"

#include "board/score.h"
#include "shell/level.h"

// Stand-ins until the saved match is built: a fresh match in memory, no files.
int Match_Exists() { return 0; }
void Match_Load() {}
void Match_Save(int) {}
void Match_SaveAll(int, int) {}
void Match_New() {
    Match_Score = 0;
    Match_Lives = 3;
    Match_Level_First = Level_Crt;
    Match_Played_Time = 0;
}
void Match_Resume() {}
void MatchDialog_Open() {}
