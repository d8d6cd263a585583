#include "shell/highscores.h"

// Stand-ins until the highscore table is built.
void Highscores_Init() {}
int Highscore_FindRank(int) { return -1; }
void Highscore_Insert(int, const Highscore_Slot&) {}
void Highscores_Save() {}
void HighscoresDialog_Open(int) {}
