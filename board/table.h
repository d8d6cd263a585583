// The board grid: 48 x 48 cells created once and reused for every level, of which a level uses
// the top-left Table_W x Table_H. Cells hold plain references to pieces; the pieces themselves
// belong to Pieces_List (board/piece.h).
#pragma once

struct Piece;

// A board cell (column, row) or a pixel position.
struct Point {
    int x = 0;
    int y = 0;
};

// Cell fields in their record order.
struct Table_cell {
    int background = 0;        // layers left: 0 plain, 1 golden, 2 silver over golden; void: contour variant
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

constexpr int Table_Max = 48; // the grid's size on both axes

// ---- the grid and its geometry -------------------------------------------------------------
inline Table_cell Table[Table_Max][Table_Max]; // [x][y]: column from the left, row from the top
inline int Table_W = 0, Table_H = 0;           // the level's size in cells, 1-48
inline int Board_Area_W = 675, Board_Area_H = 580; // screen area given to the board, from (0, 0)
inline int Cell_W = 48, Cell_H = 48;           // cell size in pixels; always square
inline int Cell_Half_W = 24, Cell_Half_H = 24; // corner to centre, truncated
inline int Table_Pix_W = 0, Table_Pix_H = 0;   // board size in pixels
inline int Table_X0 = 0, Table_Y0 = 0;         // board-space corner of cell (0, 0)
inline int View_Offset_X = 0, View_Offset_Y = 0; // subtracted from board space to get the screen
inline int View_W = 0, View_H = 0;             // max(board pixels, area) per axis
inline float Board_Scale_X = 1, Board_Scale_Y = 1; // board images are drawn for 48-pixel cells
inline int View_Scroll_Flags = 0;              // scroll requests: 1 left, 2 right, 4 up, 8 down

// ---- cursor and selection (filled by the board update) -------------------------------------
inline Point Cursor_Cell;     // the cell under the mouse; keeps its last value off the board
inline Point Mouse_Board_Pos; // the mouse in board space
inline Point Selected_Cell;
inline int Selected_Flag = 0; // 1 while a cell is selected
inline int Drag_Active = 0;   // 1 while a press on the board is being dragged

// Stands in `busy` for an emptied cell; never listed, never drawn.
extern Piece* const Cell_Busy_Placeholder;

// ---- per-level counts ----------------------------------------------------------------------
inline int Remaining_Tiles = 0; // W x H after loading; the level timer recounts it
inline int Moves_Count = 0;

// Start-up, once: the grid's cells at their reset values.
void Table_Init();
// Every one of the 48 x 48 cells back to an empty playable cell; row 0 spawns.
void Table_Reset();
// The per-level preparation run by Level_Load between the header and the cells; the host hears
// of it at its end, before the reveal wave starts (Board_Host::level_prepared).
void Table_PrepareLevel();
// Cell size and board origin for Table_W x Table_H (the geometry steps of the preparation).
void Table_ComputeCellSize();
void Table_ComputeOrigin();
void View_ResetScroll();
// Makes a cell a hole (flag 1) or board (0); the contours are rebuilt when it changed.
void Cell_SetVoid(int x, int y, int flag);

// True when (x, y) lies on the level's part of the grid.
inline bool Table_Inside(int x, int y) { return x >= 0 && y >= 0 && x < Table_W && y < Table_H; }
// Board-space corner of a cell.
inline int Cell_X(int x) { return Table_X0 + x * Cell_W; }
inline int Cell_Y(int y) { return Table_Y0 + y * Cell_H; }
