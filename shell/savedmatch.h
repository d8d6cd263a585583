// The saved match: a running match written to a small record per player ("match_N.qzm"), with a
// snapshot of the board in the level file format ("match_N.qzl") when a level is left half
// played, and the dialog that offers to resume it.
//
// `Match_` here is the match the player plays, from a new game to the last life; a match of gems
// on the board is board/match.h's.
#pragma once
#include <string>

// ---- the running match (Match_Score, Match_Lives and Match_Played_Time: board/score.h) --------
inline int Match_Level_First = 1;   // the level the running match began on
inline int Match_Level_Running = 0; // 1 when saved in the middle of a level, with a snapshot
// 1 while writing the record fails (the player has been told); a save that works sets it to 0.
inline int Match_SaveFailing = 0;

// The record: twelve little-endian int32 in this order, 48 bytes. A record of another size is
// read as far as it goes; the fields it lacks are 0.
struct Match_File {
    int size = 0; // 48; only the size check reads it
    int Lives = 0;
    int Score = 0;
    int LevelFirst = 0;
    int LevelCrt = 0; // the level the match goes on at
    int PlayedTime = 0;
    int LevelCrt_IsRunning = 0;
    int Relaxed_Mode = 0;
    int Hammer_Points = 0;
    int Score_Start_Level = 0;
    int Time_Left = 0;
    int Time_Bought = 0;
};
inline constexpr int Match_File_Bytes = 48;
static_assert(sizeof(Match_File) == Match_File_Bytes);

// The current player's files in the program's folder.
std::string Match_RecordPath();
std::string Match_SnapshotPath();

// 1 when the current player's record can be opened for reading and writing and names a level
// that exists: a damaged record (cut short before its level, or a level outside the game) is no
// saved match.
int Match_Exists();
// The record into the globals, with a warning when its size is not 48; a score, lives, hammer
// charge or clock no play reaches is brought back into range. False, and nothing changed, when
// the record is damaged as above.
bool Match_Load();
// Writes the record with `level` as the level the match goes on at. False when it cannot be
// written: the record on disk stays as it was, play goes on, and the player is told in a box at
// the first save that fails.
bool Match_Save(int level);
// The progress file, then the record; when running is 1 the record is written at the level's
// beginning first, then the snapshot of the board, then the record again saying "running". The
// record is written only when the progress was, and says "running" only when its board was
// written; a snapshot that cannot be written leaves the match saved at the level's beginning.
// False when the record could not be brought up to date (the player has been told).
bool Match_SaveAll(int level, int running);
// A fresh match from the current level: score 0, three lives; the record goes, and the board
// with it (a board is never left without its record, nor taken from beside one that stays).
void Match_New();
// Loads the record and the level to play: the snapshot of a match left mid-level, or the level's
// own file. A snapshot that is missing or unreadable falls back to the level's file.
void Match_Resume();

// ---- the resume dialog: "Resume" or "New match" -------------------------------------------------
void MatchDialog_Open();
void MatchDialog_Update();
void MatchDialog_Draw();
void MatchDialog_OnResume();
void MatchDialog_OnNewMatch();
