/*
 * Creates bacteria pieces, puts them into the grid and draws the rays of a spread from state kept
 * in the piece. Creation ends in the reset to the idle state, and the ray drawing returns at once
 * for an idle piece.
 */
#include "board/bacteria.h"

#include "board/piece.h"
#include "board/table.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "platform/values.h"

#include <algorithm>

namespace {

constexpr int Bacteria_Frames = 16;
constexpr int Spread_Check_Ms = 1000; // a spread attempt each time this runs out
constexpr int Spread_Ms = 5000;       // how long a spread's rays grow

} // namespace

Piece* Piece_CreateBacteria(int px, int py, int red) {
    const int kind = red == 1 ? KIND_BACTERIA_RED : KIND_BACTERIA;
    Piece* p = Piece_Create(px, py, kind, red == 1 ? Img_Bacteria_Red : Img_Bacteria, 0, 48, 48);
    p->img_count = Bacteria_Frames;
    p->image_id =
        static_cast<float>(Rand(0, Bacteria_Frames - 1)); // neighbours do not wobble in step
    const int cx = (px - Table_X0) / Cell_W, cy = (py - Table_Y0) / Cell_H;
    if (Table_Inside(cx, cy)) {
        Table_cell& cell = Table[cx][cy];
        // The former occupant goes first, because the cell holds a single piece pointer and the
        // next line overwrites it.
        if (cell.piece_id) Piece_Remove(cell.piece_id);
        cell.piece_id = p;
    }
    Bacteria_ResetState(p);
    return p;
}

void Bacteria_ResetState(Piece* p) {
    if (!p) return;
    p->bacteria_state = 0;
    p->bacteria_timer = Spread_Check_Ms;
}

void Bacteria_OnHit(int, int) {}

void Bacteria_DrawRays(Piece* p) {
    if (!p || p->bacteria_state != 1) return;
    static constexpr int dir_x[5] = {0, -1, 0, 1, 0}, dir_y[5] = {0, 0, -1, 0, 1};
    // Directions 1 to 4 are left, up, right and down; the clamp keeps out entry 0, which has no
    // offset.
    const int d = std::clamp(p->bacteria_spawn_dir, 1, 4);
    const float x0 = static_cast<float>(p->x - View_Offset_X + Cell_Half_W);
    const float y0 = static_cast<float>(p->y - View_Offset_Y + Cell_Half_H);
    const float x1 = x0 + dir_x[d] * Cell_W, y1 = y0 + dir_y[d] * Cell_H;
    const int j = Trunc(Cell_W * 0.6);
    Draw_SetLineWidth(3);
    // The rays brighten as the timer falls: alpha is 0 with 5000 ms left, 0.25 with 2500 and 0.5
    // at zero.
    Draw_SetAlpha(0.5f - 0.5f * p->bacteria_timer / Spread_Ms);
    Draw_SetBlend(BLEND_ALPHA);
    for (int i = 0; i < 9; ++i) Draw_Line(x0, y0, x1 + Rand(-j, j), y1 + Rand(-j, j));
    Draw_SetAlpha(1);
}
