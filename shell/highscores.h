// The highscore table: eight entries kept in "highscores.dat", and the dialog that shows them.
#pragma once

// One 56-byte entry of the table.
struct Highscore_Slot {
    int user_id = 0, score = 0, start_level = 0, end_level = 0, played_time = 0;
    int name1 = -1, name2 = -1, name3 = -1, name4 = -1, name5 = -1, name6 = -1, name7 = -1,
        name8 = -1, name9 = -1;
};

void Highscores_Init();
// The rank a score would take (-1: none), and the entry inserted at a rank.
int Highscore_FindRank(int score);
void Highscore_Insert(int rank, const Highscore_Slot& entry);
void Highscores_Save();
// The table, with one row highlighted (-1: none).
void HighscoresDialog_Open(int row);
