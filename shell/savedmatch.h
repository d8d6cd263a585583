// The saved match: a running match written to a small record per player, with a snapshot of the
// board when a level is left half played, and the dialog that offers to resume it.
#pragma once

inline int Match_Level_First = 1; // the level the running match began on

int Match_Exists();
void Match_Load();
void Match_Save(int level);
// The record, the board snapshot when running is 1, and the progress file.
void Match_SaveAll(int level, int running);
void Match_New();
void Match_Resume();
void MatchDialog_Open();
