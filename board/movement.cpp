/*
 * Advances the board by one frame in three passes over shared state. The list pass steps rockets,
 * entering pieces, flights and swaps, the fall pass moves and starts falls through the cells, and
 * the slide pass starts diagonal moves for pieces that stayed put. A slide begun in the last pass
 * first travels in the next frame's fall pass. Finished swaps go straight to the match search,
 * whose result comes back in Match_Count.
 */
#include "board/movement.h"

#include "board/bezier.h"
#include "board/hammer.h"
#include "board/launcher.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"

namespace {

// Integer division rounds toward zero, so a position just left of the board also gives column 0.
// Piece_CanMove therefore compares the raw coordinates as well.
int Column_Of_X(const Piece* p) { return (p->x - Table_X0) / Cell_W; }
int Row_Of_Y(const Piece* p) { return (p->y - Table_Y0) / Cell_H; }

// Sets the whole and fractional positions together; if xr or yr kept an old value, the next step
// would jump back to it.
void Place_At(Piece* p, int x, int y) {
    p->x = x;
    p->y = y;
    p->xr = static_cast<float>(x);
    p->yr = static_cast<float>(y);
}

// Starts a fall or slide of p from (cx, cy) into (tx, ty), reserving the target.
void Start_Move(Piece* p, int falling, int cx, int cy, int tx, int ty, int fall_x) {
    p->falling = falling;
    p->fall_x = fall_x;
    p->fall_y = Cell_Y(ty);
    p->x_cell_src = cx;
    p->y_cell_src = cy;
    p->x_cell_dest = tx;
    p->y_cell_dest = ty;
    Table[tx][ty].busy = p;
}

} // namespace

// Piece_SpawnRandom owes such pieces 3, both landing bits, so a new chained gem can still drop
// into place and is held only after Piece_Landed has spent both.
bool Piece_IsHeld(const Piece* p) {
    return (p->antigrav == 1 || p->shields_count > 0) && p->antigrav_first_hit == 0;
}

bool Piece_InMotion(const Piece* p, int also) {
    if (p->falling != 0 || p->swap_state != 0 || p->entering_table != 0) return true;
    if ((also & Rest_Landed) && p->speed != 0) return true;
    return (also & Rest_Flights) && (p->moving_on_bezier != 0 || p->color == KIND_ROCKET);
}

bool Table_AtRest(int also) {
    if ((also & Rest_Hammer) && Hammer_Queue_Cnt > 0) return false;
    if ((also & Rest_Reveal) && RevealWave_Active == 1) return false;
    bool moving = false;
    Pieces_ForEach([&](const Piece* p) { moving = moving || Piece_InMotion(p, also); });
    if (moving) return false;
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            const Table_cell& c = Table[x][y];
            if (c.is_void) continue;
            // An empty spawn cell counts as unrest because a new piece is still due there.
            if (c.busy || (c.autospawn && !c.piece_id)) return false;
            if ((also & Rest_Cell_Delays) && c.busy_delay != 0) return false;
        }
    return true;
}

void Piece_Landed(Piece* p, int vertical) {
    p->speed = 0;
    // The bit is tested before subtracting, so repeated landings cannot go below zero: 3 becomes 2
    // after a vertical landing and 0 after a slide landing.
    if (vertical == 1 && (p->antigrav_first_hit & Stop_Below)) p->antigrav_first_hit -= 1;
    if (vertical == 0 && (p->antigrav_first_hit & Stop_Slide)) p->antigrav_first_hit -= 2;
}

int Piece_CanMove(const Piece* p) {
    const int cx = Column_Of_X(p), cy = Row_Of_Y(p);
    if (p->x < Table_X0 || p->y < Table_Y0 || !Table_Inside(cx, cy)) return Move_Outside;
    if (Piece_IsHeld(p)) return Move_Held;
    // A result of 1 therefore guarantees a row below, which Cell_BelowState and Piece_TrySlide
    // read without a range check.
    if (cy == Table_H - 1) return Move_Last_Row;
    return 1;
}

int Cell_BelowState(const Piece* p) {
    const Table_cell& below = Table[Column_Of_X(p)][Row_Of_Y(p) + 1];
    if (below.is_void) return 0;
    if (below.busy) return -1;
    // A piece already falling is leaving its cell, so the one above may follow at once instead of
    // waiting for it to arrive.
    if (below.piece_id && below.piece_id->falling == 0) return -2;
    return 1;
}

int Cell_CanSlideInto(int x, int y) {
    if (x < 0 || x >= Table_W || y <= 0 || y >= Table_H) return -1;
    const Table_cell& cell = Table[x][y];
    if (cell.is_void) return -2;
    if (cell.busy) return -3;
    if (cell.piece_id && cell.piece_id->falling == 0) return -4;
    // Only a cell its own column can never refill: going up, a void cell or a held piece must
    // come before anything that will fall or spawn into it.
    for (int cy = y - 1; cy >= 0; --cy) {
        // For target (3, 5) with (3, 4) empty, a held piece at (3, 3) gives 1, while a falling
        // piece there gives -5. Reaching the top without a barrier also refuses the slide.
        const Table_cell& above = Table[x][cy];
        if (above.is_void) return 1;
        if (above.busy) return -5;
        if (above.piece_id && Piece_IsHeld(above.piece_id)) return 1;
        if (above.piece_id && above.piece_id->falling != 0) return -5;
        if (above.autospawn) return -5;
    }
    return -5;
}

void Piece_TryStartFall(Piece* p) {
    if (Piece_CanMove(p) != 1) {
        Piece_Landed(p, 1);
        return;
    }
    if (Cell_BelowState(p) != 1) {
        // Only noted here, without landing: the slide pass may still send the piece sideways, and
        // it then keeps its speed.
        p->stop_moving |= Stop_Below;
        return;
    }
    // The speed stays: a rested piece starts from 0, a new one from its creation speed.
    const int cx = Column_Of_X(p), cy = Row_Of_Y(p);
    Start_Move(p, 1, cx, cy, cx, cy + 1, p->x);
}

void Piece_FallStep(Piece* p) {
    if (p->falling != 0) {
        // With 1500 px/s^2 and a 20 ms frame, a piece starting from 0 reaches 30 px/s and moves
        // 0.6 px. y drops that fraction, so yr has to carry it.
        p->speed += p->accel_grav * FrameTime_Sec;
        if (p->speed > p->speed_max) p->speed = p->speed_max;
        const float d = p->speed * FrameTime_Sec;
        const int side = p->falling == 2 ? -1 : p->falling == 3 ? 1 : 0;
        p->yr += d;
        p->y = static_cast<int>(p->yr);
        if (side != 0) {
            p->xr += d * side;
            p->x = static_cast<int>(p->xr);
        }

        // Keep a cell's distance behind the piece falling away from the destination.
        const int qx = p->x_cell_src + side, qy = p->y_cell_src + 1;
        if (Table_Inside(qx, qy)) {
            const Piece* q = Table[qx][qy].piece_id;
            if (q && q != p && p->y + Cell_H > q->y) {
                // A slide is pushed back along its diagonal. If Cell_H were 50, p at y 110 behind
                // q at 150 would return to 100, and a right slide would also lose 10 in x.
                const int n = q->y - Cell_H;
                Place_At(p, p->x + (n - p->y) * side, n);
            }
        }
        if (p->y >= p->fall_y) {
            Place_At(p, p->fall_x, p->fall_y);
            p->falling = 0;
        }
        // Arrival hands the piece to its destination and frees the reservation.
        if (Column_Of_X(p) == p->x_cell_dest && Row_Of_Y(p) == p->y_cell_dest &&
            Table_Inside(p->x_cell_dest, p->y_cell_dest)) {
            Table_cell& src = Table[p->x_cell_src][p->y_cell_src];
            Table_cell& dest = Table[p->x_cell_dest][p->y_cell_dest];
            // Cleared only while it still names p, so another piece placed there meanwhile is not
            // lost.
            if (src.piece_id == p) src.piece_id = nullptr;
            dest.piece_id = p;
            if (dest.busy == p) dest.busy = nullptr;
        }
    }
    if (p->falling == 0) Piece_TryStartFall(p); // an arriving piece that can go on keeps its speed
}

void Piece_TrySlide(Piece* p) {
    if (p->falling != 0 || Piece_CanMove(p) != 1) return;
    const int cx = Column_Of_X(p), cy = Row_Of_Y(p);
    const Piece* below = Table[cx][cy + 1].piece_id;
    if (below && below->falling != 0) return; // waits for the column to move on
    int tx;
    int falling;
    if (Cell_CanSlideInto(cx + 1, cy + 1) == 1) { // down-right first: the up-left piece wins
        tx = cx + 1;
        falling = 3;
    } else if (Cell_CanSlideInto(cx - 1, cy + 1) == 1) {
        tx = cx - 1;
        falling = 2;
    } else {
        p->stop_moving |= Stop_Slide;
        return;
    }
    // Reserving at once settles rivals within the pass: after the gem at (2, 4) takes (3, 5), the
    // one at (4, 4) gets -3 for that cell.
    Start_Move(p, falling, cx, cy, tx, cy + 1, Cell_X(tx));
}

void Piece_SwapStep(Piece* p) {
    Piece* partner = p->swap_pair;
    if (!partner || partner->removed) { // the partner left the board: the swap is over
        Piece_ReleaseCells(p);
        return;
    }
    // Swaps use the clamped millisecond frame time.
    p->speed += p->accel_grav * FrameTime_Ms / 1000.0f;
    if (p->speed > p->speed_max) p->speed = p->speed_max;
    const float d = p->speed * FrameTime_Ms / 1000.0f;
    if (p->swap_dir_x != 0) {
        p->xr += d * p->swap_dir_x;
        partner->xr -= d * p->swap_dir_x;
        p->x = static_cast<int>(p->xr);
        partner->x = static_cast<int>(partner->xr);
    }
    if (p->swap_dir_y != 0) {
        p->yr += d * p->swap_dir_y;
        partner->yr -= d * p->swap_dir_y;
        p->y = static_cast<int>(p->yr);
        partner->y = static_cast<int>(partner->yr);
    }
    // One countdown serves both pieces, since they cover equal distances in opposite directions;
    // any overshoot is removed by the exact placement below.
    p->swap_dist -= d;
    if (p->swap_dist > 0) return;

    const int sx = p->x_cell_src, sy = p->y_cell_src;
    const int dx = p->x_cell_dest, dy = p->y_cell_dest;
    Piece_Landed(p, 0);
    // The cells change hands before the searches, which must see the board as it stands after the
    // swap.
    Table[dx][dy].piece_id = p;
    Table[sx][sy].piece_id = partner;
    Place_At(p, Cell_X(dx), Cell_Y(dy));
    Place_At(partner, Cell_X(sx), Cell_Y(sy));

    const int state = p->swap_state;
    p->swap_state = 0;
    partner->swap_state = 0;
    // Without this exit a swap back would be searched too, and a pair without a match would swap
    // forever.
    if (state != 1) return; // the swap back is complete

    bool matched = false;
    Match_FindAt(dx, dy, 1, 0);
    if (Match_Count >= Match_Min_Len) {
        matched = true;
        Moves_Count += 1;
        Matches_Process();
    }
    // Either gem may complete a match, so both ends are searched; a swap that matches at both adds
    // 2 to Moves_Count.
    Match_FindAt(sx, sy, 1, 0);
    if (Match_Count >= Match_Min_Len) {
        matched = true;
        Moves_Count += 1;
        Matches_Process();
    }
    if (matched) return;

    // No match: swap back, from speed 0 (the forward move started at 200 px/s).
    p->swap_state = 2;
    partner->swap_state = 3;
    p->swap_pair = partner;
    p->swap_dir_x = -p->swap_dir_x;
    p->swap_dir_y = -p->swap_dir_y;
    p->swap_dist = static_cast<float>(p->swap_dir_x != 0 ? Cell_W : Cell_H);
    // Source and destination trade places: a move from (2, 3) to (3, 3) returns from (3, 3) to (2,
    // 3) with swap_dir_x -1.
    p->x_cell_src = dx;
    p->y_cell_src = dy;
    p->x_cell_dest = sx;
    p->y_cell_dest = sy;
}

void Piece_BezierStep(Piece* p) {
    // Frame-based: eleven sub-steps whatever the frame time.
    for (int i = 0; i < 11; ++i) {
        p->bz_t += Bezier_Step;
        Bezier_Eval(p->bz_pt0, p->bz_pt1, p->bz_pt2, *p->bz_pt3, p->bz_t);
        p->x = Bezier_Out.x;
        p->y = Bezier_Out.y;
        if (p->bz_t > 1) {
            Piece_Remove(p);
            // Leaves at once, so the remaining sub-steps do not move a piece that is off the list.
            return;
        }
    }
}

void Piece_EnterStep(Piece* p) {
    p->speed += p->accel_grav * FrameTime_Ms / 1000.0f;
    if (p->speed > p->speed_max) p->speed = p->speed_max;
    p->yr += p->speed * FrameTime_Sec;
    p->y = static_cast<int>(p->yr);
    if (p->y < Table_Y0) return;
    const int cx = Column_Of_X(p);
    Place_At(p, p->x, Table_Y0);
    p->entering_table = 0;
    if (!Table_Inside(cx, 0)) return;
    // The fall pass of this same frame finds the piece here and can carry it on with the speed it
    // entered with.
    Table[cx][0].piece_id = p;
    if (Table[cx][0].busy == p) Table[cx][0].busy = nullptr;
    Column_Entry[cx] = 0;
}

void Pieces_UpdateMovement() {
    Pieces_ForEach([](Piece* p) {
        if (p->color == KIND_ROCKET)
            Rocket_Update(p);
        else if (p->entering_table == 1)
            Piece_EnterStep(p);
        else if (p->moving_on_bezier == 1)
            Piece_BezierStep(p);
        else if (p->swap_state == 1 || p->swap_state == 2)
            Piece_SwapStep(p); // partners (state 3) are moved by their leader
    });

    // Bottom up, a piece falling straight down arrives in a row already visited and is not stepped
    // twice, and a whole column can start falling in one pass.
    for (int x = 0; x < Table_W; ++x)
        for (int y = Table_H - 1; y >= 0; --y) {
            Piece* p = Table[x][y].piece_id;
            if (!p || p->swap_state != 0) continue;
            // The bits describe this frame only; a stale one would land a piece that is free
            // again.
            p->stop_moving = 0;
            Piece_FallStep(p);
        }

    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            Piece* p = Table[x][y].piece_id;
            if (!p || p->swap_state != 0) continue;
            Piece_TrySlide(p);
            if (p->falling != 0) continue;
            // Landing waits until the slide has been refused too. A piece blocked both ways spends
            // both owed landings here, so a chained one is held from then on.
            if (p->stop_moving & Stop_Below) Piece_Landed(p, 1);
            if (p->stop_moving & Stop_Slide) Piece_Landed(p, 0);
        }
}
