/*
 * Turns the neighbours of a void cell into a frame picture: they form an 8-bit mask, a table maps
 * the mask to an entry, and the entry names a picture set and a rotation. ContTile_BuildSet must
 * run before any contour is built, because the contours read its mask table. The chosen index
 * stays in the cell, so drawing needs no new mask.
 */
#include "board/conttile.h"

#include "board/table.h"
#include "platform/values.h"

void ContTile_BuildSet() {
    struct Def {
        int set;
        float rotation;
        // The four masks of an entry differ only in the two diagonals that do not matter to it: 28
        // is right, down-right and down, and adding 2 (up-right), 32 (down-left) or both gives 30,
        // 60 and 62.
        int masks[4];
    };
    // The corner unrotated frames a hole with the board below and right of it; the U one with the
    // board left, below and right; each 90 degrees clockwise turns the pattern with it.
    static const Def defs[8] = {
        {0, 0, {28, 30, 60, 62}},       {0, 270, {7, 15, 135, 143}},
        {0, 180, {193, 195, 225, 227}}, {0, 90, {112, 120, 240, 248}},
        {1, 0, {124, 126, 252, 254}},   {1, 270, {31, 63, 159, 191}},
        {1, 180, {199, 207, 231, 239}}, {1, 90, {241, 243, 249, 251}},
    };
    for (int& m : ContTile_Masks) m = -1;
    for (auto& e : ContTile_Table) e = ContTile_Entry{};
    for (int i = 0; i < 8; ++i) {
        ContTile_Table[i] = {&ContTile_Imgs[defs[i].set], defs[i].rotation};
        for (int m : defs[i].masks) ContTile_Masks[m] = i;
    }
    ContTile_Table[8] = {&ContTile_Imgs[2], 0};
    ContTile_Masks[NB_LEFT | NB_DOWN | NB_RIGHT | NB_UP] = 8;
}

// A position off the level counts as not board, so cells at the edge need no special case in the
// mask or the shade.
static bool Is_Board(int x, int y) { return Table_Inside(x, y) && !Table[x][y].is_void; }

int Cell_NeighbourMask(int x, int y) {
    int mask = 0;
    if (Is_Board(x - 1, y - 1)) mask |= NB_UP_LEFT;
    if (Is_Board(x - 1, y)) mask |= NB_LEFT;
    if (Is_Board(x - 1, y + 1)) mask |= NB_DOWN_LEFT;
    if (Is_Board(x, y + 1)) mask |= NB_DOWN;
    if (Is_Board(x + 1, y + 1)) mask |= NB_DOWN_RIGHT;
    if (Is_Board(x + 1, y)) mask |= NB_RIGHT;
    if (Is_Board(x + 1, y - 1)) mask |= NB_UP_RIGHT;
    if (Is_Board(x, y - 1)) mask |= NB_UP;
    return mask;
}

void Cell_BuildContour(int x, int y) {
    const int mask = Cell_NeighbourMask(x, y);
    const int n = !!(mask & NB_LEFT) + !!(mask & NB_DOWN) + !!(mask & NB_RIGHT) + !!(mask & NB_UP);
    Table_cell& cell = Table[x][y];
    cell.ContTile = ContTile_Masks[mask];
    if (cell.ContTile != -1) {
        const int count = ContTile_Table[cell.ContTile].img_tile->imgs_count;
        cell.background = count > 0 ? Rand(1, count) - 1 : 0;
    } else {
        // Board on all four sides is a hole whatever the diagonals say.
        if (n == 4) cell.ContTile = 8;
        cell.background = 0;
    }
}

void Table_BuildContours() {
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y)
            if (Table[x][y].is_void) Cell_BuildContour(x, y);
}

int Cell_ContourShade(int x, int y) {
    int shade = 0;
    // Each tiled neighbour adds 1 and each cleared one takes 1 away, so three of each give 0,
    // which counts as dark.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if ((dx || dy) && Is_Board(x + dx, y + dy))
                shade += Table[x + dx][y + dy].background != 0 ? 1 : -1;
    return shade;
}

const ContTile_Entry* ContTile_ForCell(int x, int y) {
    const int i = Table[x][y].ContTile;
    if (i < 0 || i >= ContTile_Used) return nullptr;
    const ContTile_Entry* e = &ContTile_Table[i];
    return e->img_tile ? e : nullptr;
}
