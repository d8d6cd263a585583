// The match search: from one start cell, every cell of the same match (straight runs of three
// or more through the start, then every run crossing a cell already taken, until nothing new).
// Pearls match with every kind. The search reads only the grid and leaves its result in the
// globals below, so the cascade pass, the swap test of the hint, the tutorial's click filter and
// auto-play all use this one routine.
//
// `Match_` names two things in this game. Here it is a match of gems on the board (Match_Count,
// Match_List, Match_FindAt). The match the player plays from a new game to the last life has its
// score and lives in board/score.h and its saved record in shell/savedmatch.h.
#pragma once
#include <cstdint>

#include "board/table.h"

// --- Result of the most recent search -------------------------------------------------------
inline constexpr int Match_Pool_Size = 48 * 48;

inline int Match_Min_Len = 3;             // shortest match, and shortest run with its start
inline Point Match_List[Match_Pool_Size]; // cells of the match; entry 0 is the start cell
inline int Match_Count = 0;               // valid entries; a match when >= Match_Min_Len
inline int Match_Color = 0;               // kind of the start piece (8 for a pearl)
inline int Match_By_Swap = 0;             // 1 when a player's swap started the search
// The flags below keep their values until a search gets past its start test, so removals that
// happen between searches see the flags of the last one.
inline int Match_Has_Tar = -1;         // 1 when the match holds a boulder, else -1
inline int Match_Has_Laser = 0;        // 1 when the match holds a laser piece
inline int Match_Has_Red_Bacteria = 0; // 1 when the match holds a red bacteria (kind 12)

// --- Working state of the run being scanned ---------------------------------------------------
inline Point Run_List[Match_Pool_Size];      // cells on the forward side
inline Point Run_Back_List[Match_Pool_Size]; // cells on the backward side
inline int Run_Cnt = 0;
inline int Run_Back_Cnt = 0;
inline int Run_Color = 0; // kind each side matches; 8 while only pearls met
inline int Run_Back_Color = 0;

// Per cell: the directions already scanned (bit 1 vertical, bit 2 horizontal) and the kind the
// cell was claimed for (-1 none). Cleared at the start of each search.
struct Match_Mark {
    int dirs = 0;
    int kind = -1;
};
// Read them through Match_MarkAt: clearing is lazy. A search clears them by moving on to the
// next generation; a cell whose stamp is not the current generation reads as cleared. Unsigned, as
// the cascade pass starts a search at every cell of every frame and a long session runs it past
// any signed limit; when it wraps, every stamp is reset.
inline Match_Mark Match_Marks[Table_Max][Table_Max];
inline uint32_t Match_Marks_Generation = 1;

inline constexpr int Match_Dir_Vertical = 1;
inline constexpr int Match_Dir_Horizontal = 2;

void Match_InitPools();
// by_swap 1 after a player's swap; test 1 for searches that only ask whether a match would exist.
void Match_FindAt(int x, int y, int by_swap, int test);
// The cascade pass of a board frame: searches and resolves every cell, rows from the top.
void Table_CheckAllMatches();

// Steps of the search, exposed for the tests.
int Match_CanStart(int x, int y, int by_swap, int test);
void Match_ClearMarks();
void Match_ScanLine(int x, int y, int direction);
int Match_StepCell(int x, int y, int direction, int side);
Match_Mark& Match_MarkAt(int x, int y);
