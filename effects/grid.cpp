#include "effects/grid.h"

#include <algorithm>

#include "platform/graphics.h"

namespace {

// One axis of the origin: centred in the area, or overhanging it by half the excess each side.
void Origin_Axis(int cells, int cell, int area, int* pix, int* view, int* origin, int* offset) {
    *pix = cells * cell;
    if (*pix > area) {
        *view = *pix;
        *origin = 0;
        *offset = (*pix - area) / 2;
    } else {
        *view = area;
        *origin = (area - *pix) / 2;
        *offset = 0;
    }
}

} // namespace

void Grid_SetSize(int w, int h) {
    Table_W = w;
    Table_H = h;
}

void Grid_Place() {
    // The screen's height, or the standard one before the display opens (the level tools).
    Board_Area_W = 675;
    Board_Area_H = (Screen_H > 0 ? Screen_H : 600) - 20;
    Table_ComputeCellSize();
    Table_ComputeOrigin();
    Board_Scale_X = Cell_W / 48.0f;
    Board_Scale_Y = Cell_H / 48.0f;
}

void Table_ComputeCellSize() {
    // Integer division throughout; the clamp keeps common boards between 38 and 57 pixel cells.
    const int w = std::clamp(Table_W, 1, Table_Max);
    const int h = std::clamp(Table_H, 1, Table_Max);
    if (w * Board_Area_H > h * Board_Area_W) {
        Cell_W = Board_Area_W / w;
        if (w <= 19) Cell_W = std::clamp(Cell_W, 38, 57);
        Cell_H = Cell_W;
    } else {
        Cell_H = Board_Area_H / h;
        if (h <= 12) Cell_H = std::clamp(Cell_H, 38, 57);
        Cell_W = Cell_H;
    }
    Cell_Half_W = static_cast<int>(Cell_W * 0.5);
    Cell_Half_H = static_cast<int>(Cell_H * 0.5);
}

void Table_ComputeOrigin() {
    Origin_Axis(Table_W, Cell_W, Board_Area_W, &Table_Pix_W, &View_W, &Table_X0, &View_Offset_X);
    Origin_Axis(Table_H, Cell_H, Board_Area_H, &Table_Pix_H, &View_H, &Table_Y0, &View_Offset_Y);
}

void View_ResetScroll() { View_Scroll_Flags = 0; }

void View_CoverScreen() {
    View_W = Screen_W;
    View_H = Screen_H;
}
