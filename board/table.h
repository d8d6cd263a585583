// The board grid: 48 x 48 cells created once and reused for every level, of which a level uses
// the top-left Table_W x Table_H. Cells hold plain references to pieces; the pieces themselves
// belong to Pieces_List (board/piece.h).
#pragma once
#include "effects/grid.h" // Point, the level's size and the grid's geometry (the effects read them too)

struct Piece;

// Cell fields in their record order.
struct Table_cell {
    int background =
        0; // layers left: 0 plain, 1 golden, 2 silver over golden; void: contour variant
    int bg_initial = 0;        // layers the level gave; a boulder swap match restores them
    int ContTile = 0;          // contour tile 0-8 of a void cell, -1 none
    Piece* piece_id = nullptr; // the piece resting in or moving into the cell
    int DelayEffect = 0;       // ms to the next last-tiles sparkle; deliberately kept across levels
    float alpha = 0;           // unused by the game
    int is_void = 0;           // 1 = a hole outside the playing area
    Piece* busy = nullptr;     // reservation: the piece moving in, or Cell_Busy_Placeholder
    int autospawn = 0;         // 1 = new pieces enter here
    int autospawn_timer = 0;   // ms to the next spawn
    int busy_delay = 0;        // ms an emptied cell stays reserved
    int Cycle_Cnt = 0;         // tile animation cycles still to play
    int delay_timer = 0;       // unused by the game
    int anim_timer = 0;        // ms to the next tile animation frame
    int img = 0;               // tile animation frame 0-39
};

// ---- the grid ------------------------------------------------------------------------------
inline Table_cell Table[Table_Max][Table_Max]; // [x][y]: column from the left, row from the top

// ---- cursor and selection (filled by the board update) -------------------------------------
inline Point Cursor_Cell;     // the cell under the mouse; keeps its last value off the board
inline Point Mouse_Board_Pos; // the mouse in board space
inline Point Selected_Cell;
inline int Selected_Flag = 0; // 1 while a cell is selected
inline int Drag_Active = 0;   // 1 while a press on the board is being dragged

// Stands in `busy` for an emptied cell; never listed, never drawn.
extern Piece* const Cell_Busy_Placeholder;

// ---- per-level counts ----------------------------------------------------------------------
inline int Remaining_Tiles =
    0; // W x H after loading and when play begins; the level timer recounts it
inline int Moves_Count = 0;

// Remaining_Tiles at W x H, as a new level starts.
void Table_ResetTileCount();
// Remaining_Tiles recounted: the level's cells with a tile layer left (every level timer step).
void Table_CountTiles();
// Every tile of the level gone (auto-play's time cheat, a developer key): won at the next count.
void Table_ClearAllTiles();
// No cell selected any more.
void Table_Deselect();

// Start-up, once: the grid's cells at their reset values.
void Table_Init();
// Every one of the 48 x 48 cells back to an empty playable cell; row 0 spawns.
void Table_Reset();
// The per-level preparation of level `level`, run by Level_Load between the header and the cells;
// the game's own part of it is asked for at its steps (the first members of Board_Host).
void Table_PrepareLevel(int level);
// Makes a cell a hole (flag 1) or board (0); the contours are rebuilt when it changed.
void Cell_SetVoid(int x, int y, int flag);
// True for a hole, a cell that is not part of the playing area.
inline bool Cell_IsVoid(int x, int y) { return Table[x][y].is_void != 0; }
