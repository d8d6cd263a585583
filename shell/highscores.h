// The highscore table: the eight best match scores of all players, kept in memory and in
// "highscores.dat" in the program's folder, a raw image of the eight 56-byte records (448 bytes, no
// header), and the modal dialog that shows it.
#pragma once
#include <string>

#include "platform/list.h"

struct ButtonAnim;

// One entry: fourteen little-endian int32 in field order. A new slot has every field 0.
struct Highscore_Slot {
    int user_id = 0;     // player slot 0-9 of the entry; -1: empty
    int score = 0;       // the match's score
    int start_level = 0; // the level the match started on
    int end_level = 0;   // the level reached
    int played_time = 0; // seconds played; an empty slot made at start-up holds 4096 + its index
    // The player's name, one character code a field; -1 past the end of a shorter name.
    int name1 = 0, name2 = 0, name3 = 0, name4 = 0, name5 = 0, name6 = 0, name7 = 0, name8 = 0,
        name9 = 0;
};

inline constexpr int Highscores_Count = 8;
inline constexpr int Highscore_Slot_Bytes = 56;
inline constexpr int Highscores_FileBytes = Highscores_Count * Highscore_Slot_Bytes; // 448
inline constexpr int Highscore_Name_Fields = 9;
// name1..name9 in order, for loops over the name.
inline constexpr int Highscore_Slot::*Highscore_Name[Highscore_Name_Fields] = {
    &Highscore_Slot::name1, &Highscore_Slot::name2, &Highscore_Slot::name3,
    &Highscore_Slot::name4, &Highscore_Slot::name5, &Highscore_Slot::name6,
    &Highscore_Slot::name7, &Highscore_Slot::name8, &Highscore_Slot::name9};

// ---- the table ---------------------------------------------------------------------------------
inline Highscore_Slot Highscores[Highscores_Count]; // index 0 the best
inline std::string Highscores_Path;                 // Data_Dir + "/highscores.dat"
// 0 when the file could not be written at start-up (read-only, say): the table is still read and
// shown, and new entries live for this run only, so what is on disk is never touched.
inline int Highscores_Writable = 1;
// 1 while the table holds what the file lacks, since a save failed (a read-only file, a full
// disk): the dialog then shows the table as it is instead of reading the file over it.
inline int Highscores_Unsaved = 0;

// ---- the dialog --------------------------------------------------------------------------------
inline int Highscores_Highlight = -1; // the row drawn highlighted; -1: none
inline int HighscoresDialog_X = 123, HighscoresDialog_Y = 165; // the panel's top left
inline constexpr int HighscoresDialog_W = 552, HighscoresDialog_H = 312;
inline TList<ButtonAnim> HighscoresDialog_Buttons; // "Ok", "Reset HighScore"; made at first opening

// Start-up: the file is read when it is whole; a file of another size is kept aside as
// "highscores.dat.damaged" (or the first free name after it) and the table starts empty, with a
// message; one that cannot be kept aside is left as it is. A missing file is created with the
// empty table.
void Highscores_Init();
// The whole table from the file. A file that went missing is written again from the table in
// memory; a short file leaves the slots it lacks as they were. False when it could not be read.
bool Highscores_Load();
// The whole table into the first 448 bytes of the file; bytes beyond them stay. False when it
// could not be written (the table in memory is kept either way, and Highscores_Unsaved says so).
bool Highscores_Save();
// The table's empty state: user -1, score 0, played time 4096 + index, no name.
void Highscores_FillDefaults();
// The first rank whose score is strictly lower (equal scores rank below the older entry, and 0
// never enters); -1 when there is none.
int Highscore_FindRank(int score);
// Copies `slot` in at `rank`, moving the lower entries down one; the last drops out.
void Highscore_Insert(int rank, const Highscore_Slot& slot);
// Empties every row (user and score only: old levels and times stay in the file) and saves;
// the push function of "Reset HighScore", so it also closes the dialog.
void Highscores_Reset();
// The name an entry shows: its printable Latin-1 codes, so a damaged file cannot draw controls.
std::string Highscore_NameOf(const Highscore_Slot& slot);

// The table in the dialog slot, `row` highlighted (-1: none); re-reads the file first, unless
// the table holds entries the file could not take.
void HighscoresDialog_Open(int row);
void HighscoresDialog_Update();
void HighscoresDialog_Draw();
