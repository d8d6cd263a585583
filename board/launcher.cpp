#include "board/launcher.h"

#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "effects/gfx.h"
#include "platform/frametimer.h"
#include "platform/values.h"

#include <algorithm>

namespace {

Piece* Rocket_Create(int px, int py, float speed, int anim_period, int frames) {
    Piece* r = Piece_Create(px, py, KIND_ROCKET, Img_Rocket, 0, 48, 48);
    if (!r) return nullptr;
    r->speed = speed;
    r->anim_period = anim_period;
    r->anim_timer = 0;
    r->image_id = static_cast<float>(Rand(1, 20));
    r->img_count = frames;
    return r;
}

// Column of a board-space x, truncated toward zero as the rest of the board does.
int Column_Of(int x) { return (x - Table_X0) / Cell_W; }

// What a rocket does to one cell it is over; false when the cell is void and the rocket ends.
bool Rocket_HitCell(int c, int row) {
    Table_cell& cell = Table[c][row];
    if (cell.is_void) return false;
    Piece* p = cell.piece_id;
    if (p && p->falling != 0) return true; // hit once it has landed, if the rocket is still over it
    Piece_Hit(c, row);
    while (cell.background > 0) Cell_RemoveBackground(c, row);
    Cell_Reserve(c, row, Rocket_Reserve_Ms);
    return true;
}

} // namespace

void Launcher_Fire(int x, int y) {
    if (!Table_Inside(x, y)) return;
    const int px = Cell_X(x), py = Cell_Y(y);
    // The two rockets differ in frame count and pace, so the pair never looks mirrored.
    if (!Rocket_Create(px, py, -Rocket_Start_Speed, 10, 19)) return;
    Piece* right = Rocket_Create(px, py, Rocket_Start_Speed, 5, 20);
    if (!right) return;
    right->Rotation = 180;
    Piece_Remove(Table[x][y].piece_id);
}

void Rocket_Update(Piece* r) {
    if (!r || r->removed) return;
    // Whole px/s per frame, so the gain depends a little on the frame rate.
    const int a = Trunc(Rocket_Accel * FrameTime_Sec);
    r->speed += r->speed >= 0 ? a : -a;

    const int old = r->x;
    r->xr += r->speed * FrameTime_Sec;
    r->x = Trunc(r->xr);
    Gfx_Debris(static_cast<float>(r->x), static_cast<float>(r->y), 0.005f);

    // One cell beyond either edge the rocket is gone; the cells crossed this frame are still hit.
    if (r->x <= Table_X0 - Cell_W || r->x >= Table_X0 + Cell_W * Table_W) Piece_Remove(r);

    const int row = (r->y - Table_Y0) / Cell_H;
    if (row < 0 || row >= Table_H || Table_W <= 0) {
        Piece_Remove(r);
        return;
    }
    // Walk from where it was toward where it is, so a long frame neither skips the cells it
    // crossed nor reaches past a void cell.
    const int from = std::clamp(Column_Of(old), 0, Table_W - 1);
    const int to = std::clamp(Column_Of(r->x), 0, Table_W - 1);
    const int step = to >= from ? 1 : -1;
    for (int c = from;; c += step) {
        if (!Rocket_HitCell(c, row)) {
            Piece_Remove(r);
            return;
        }
        if (c == to) break;
    }
}

void Laser_HitCell(int x, int y) {
    if (!Table_Inside(x, y)) return;
    if (Piece* p = Table[x][y].piece_id) Piece_Blast(p, x, y);
}

void Laser_Fire(int x, int y) {
    struct Line {
        int dx, dy;
    };
    static constexpr Line lines[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const Line& l : lines)
        for (int cx = x + l.dx, cy = y + l.dy; Table_Inside(cx, cy) && !Table[cx][cy].is_void;
             cx += l.dx, cy += l.dy)
            Laser_HitCell(cx, cy);
}

void Item10_OnHit(int, int) {}
void Item11_OnHit(int, int) {}
void Item14_OnHit(int, int) {}
