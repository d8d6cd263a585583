// The board's grid on the screen: the level's size in cells, the cell size, where cell (0, 0)
// lies and the view the board is seen through. It sits below the board so that the effects
// placed on the cells (sparks, shards, the reveal wave, the sounds panned by where they start)
// read it without reading the board; what the cells hold is the board's (board/table.h). The
// board sets it up for every level: Grid_SetSize from the level file, Grid_Place in the level's
// preparation.
#pragma once

// A board cell (column, row) or a pixel position.
struct Point {
    int x = 0;
    int y = 0;
};

constexpr int Table_Max = 48; // the grid's size on both axes

// ---- the grid and its geometry -------------------------------------------------------------
inline int Table_W = 0, Table_H = 0;               // the level's size in cells, 1-48
inline int Board_Area_W = 675, Board_Area_H = 580; // screen area given to the board, from (0, 0)
inline int Cell_W = 48, Cell_H = 48;               // cell size in pixels; always square
inline int Cell_Half_W = 24, Cell_Half_H = 24;     // corner to centre, truncated
inline int Table_Pix_W = 0, Table_Pix_H = 0;       // board size in pixels
inline int Table_X0 = 0, Table_Y0 = 0;             // board-space corner of cell (0, 0)
inline int View_Offset_X = 0, View_Offset_Y = 0;   // subtracted from board space to get the screen
inline int View_W = 0, View_H = 0;                 // max(board pixels, area) per axis
inline float Board_Scale_X = 1, Board_Scale_Y = 1; // board images are drawn for 48-pixel cells
inline int View_Scroll_Flags = 0;                  // scroll requests: 1 left, 2 right, 4 up, 8 down

// The level's size in cells, as its file gives it.
void Grid_SetSize(int w, int h);
// The geometry steps of a level's preparation, in order: the board's area (the screen less a
// strip at the bottom, or the standard screen before the display opens), the cell size, the
// origin and the view, and the scale the board's pictures are drawn at.
void Grid_Place();
// Cell size and board origin for Table_W x Table_H (the steps of Grid_Place).
void Table_ComputeCellSize();
void Table_ComputeOrigin();
void View_ResetScroll();
// The whole screen as the view, whatever the board's: the level intro's transition, whose sparks
// run over all of it.
void View_CoverScreen();

// True when (x, y) lies on the level's part of the grid.
inline bool Table_Inside(int x, int y) { return x >= 0 && y >= 0 && x < Table_W && y < Table_H; }
// Board-space corner of a cell.
inline int Cell_X(int x) { return Table_X0 + x * Cell_W; }
inline int Cell_Y(int y) { return Table_Y0 + y * Cell_H; }
