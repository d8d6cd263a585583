// Contour tiles: the frame pieces drawn on void cells next to the playing area (a corner, a
// U-shaped bay or a cross-shaped hole), chosen from which of the eight neighbours belong to the
// board.
#pragma once

struct Image;

// One picture set: light variants and their dark twins, for a contour whose tiles are cleared.
struct ContTile_Img {
    Image* imgs[8] = {};
    Image* imgs_dark[8] = {};
    int imgs_count = 0;
};

// One contour tile: a picture set and its clockwise rotation.
struct ContTile_Entry {
    ContTile_Img* img_tile = nullptr;
    float rotation = 0;
};

constexpr int ContTile_Used = 9; // entries 0-8 of the table: four corners, four bays, the cross

// Neighbour bits of the mask (rows grow downwards).
enum ContTile_Bit {
    NB_UP = 1,
    NB_UP_RIGHT = 2,
    NB_RIGHT = 4,
    NB_DOWN_RIGHT = 8,
    NB_DOWN = 16,
    NB_DOWN_LEFT = 32,
    NB_LEFT = 64,
    NB_UP_LEFT = 128,
};

// ---- contour tables ---------------------------------------------------------------------
inline ContTile_Img ContTile_Imgs[64];     // 0 corner, 1 U, 2 cross (loaded by Board_LoadImages)
inline ContTile_Entry ContTile_Table[256]; // 0-8 used
inline int ContTile_Masks[256];            // neighbour mask -> table index, -1 none

// Fills the nine table entries and the mask table.
void ContTile_BuildSet();
// Recomputes the contour of every void cell of the level.
void Table_BuildContours();
// Sets a void cell's ContTile and its picture variant (kept in the cell's background).
void Cell_BuildContour(int x, int y);
// Bits of the neighbours of (x, y) that lie on the level and are not void.
int Cell_NeighbourMask(int x, int y);
// > 0: light pictures; otherwise dark (more cleared than tiled cells around it).
int Cell_ContourShade(int x, int y);
// The table entry a void cell draws, or null for none or an index out of range.
const ContTile_Entry* ContTile_ForCell(int x, int y);
