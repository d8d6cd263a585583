#include "board/autoplay.h"

#include "board/clock.h"
#include "board/hammer.h"
#include "board/launcher.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/sound.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/values.h"

namespace {

bool Tiled(const Table_cell& c) { return c.is_void == 0 && c.background > 0; }

// Fires at most one launcher per column. Every piece passed on the way becomes the cursor cell,
// so the hammer step after it starts from the last piece of the board, not from the mouse.
void Fire_Launchers() {
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            const Table_cell& cell = Table[x][y];
            const Piece* p = cell.piece_id;
            if (cell.is_void || !p) continue;
            Cursor_Cell = Point{x, y};
            // A launcher in a swap is left alone, as a click leaves it: firing it would strand
            // its partner between two cells.
            if (p->color != KIND_LAUNCHER || p->falling != 0 || p->swap_state != 0) continue;
            Launcher_Fire(x, y);
            Cell_RemovePiece(x, y);
            Sound_PlayAt(SFX_EXPLOSION, 0.5f * Sound_FxVolume(), 1.0f, static_cast<float>(Mouse_X),
                         static_cast<float>(Mouse_Y), 1);
            AutoPlay_Timer = 1000;
            break; // the rest of the column waits for the next pass
        }
}

// The topmost cell of the rightmost column that has one; column 0 counts as none found, so a
// chained tile there gives way to any tile.
void Find_Hammer_Target(bool chained_only) {
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            const Table_cell& cell = Table[x][y];
            if (!Tiled(cell)) continue;
            if (chained_only && !(cell.piece_id && cell.piece_id->shields_count > 0)) continue;
            Cursor_Cell = Point{x, y};
            break;
        }
}

// The third hammer on a tiled cell. A refused strike leaves the hammer in the hand, and taking
// it out of the hand here does not give the points back.
void Strike_With_Hammer() {
    AutoPlay_Timer = 10000; // overwritten below: the wait after a strike is a second
    Cursor_Cell.x = 0;
    Find_Hammer_Target(true);
    if (Cursor_Cell.x == 0) Find_Hammer_Target(false);
    Hammer_PickUp();
    Mouse_SetHit(); // stays set for the rest of the frame
    Cursor_In_Table = 1;
    Hammer_In_Hand = 1;
    Hammer_Update();
    Hammer_In_Hand = 0;
    AutoPlay_Timer = 1000;
}

// Swaps go toward a random point while at least half the board rectangle is tiled; later toward
// the topmost tile of the rightmost tiled column. The point is on the screen, the candidates are
// measured in board space: the two differ by the view offset.
Point Reference_Point() {
    Point ref;
    ref.x = Rand(1, Screen_W);
    ref.y = Rand(1, Screen_H);
    if (Remaining_Tiles >= Table_W * Table_H * 0.5) return ref;
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            if (!Tiled(Table[x][y])) continue;
            ref = Point{Cell_X(x) - View_Offset_X, Cell_Y(y) - View_Offset_Y};
            break;
        }
    return ref;
}

// As the developer win key does: the level timer then finds no tile and wins. Void cells' values
// (their contour variants) go to 0 with the rest.
int Offer_Candidate(int x1, int y1, int x2, int y2) {
    MoveHint_ConsiderSwap(x1, y1, x2, y2);
    return 0;
}

} // namespace

void AutoPlay_Update() {
    AutoPlay_Launcher_Timer = Trunc(AutoPlay_Launcher_Timer - FrameTime_Ms);
    if (AutoPlay_UseLaunchers == 1 && Hammer_Points >= AutoPlay_Launcher_Points &&
        AutoPlay_Launcher_Timer <= 0) {
        AutoPlay_Launcher_Timer = 5000 + Rand(1, 5000);
        Fire_Launchers();
    }
    if (AutoPlay_UseHammer == 1 && Hammer_Points >= Hammer_Level3_Points) Strike_With_Hammer();
    const Point ref = Reference_Point();
    if (AutoPlay_TimeCheat == 1 && Time_Left < AutoPlay_Cheat_Ms) Table_ClearAllTiles();
    AutoPlay_Move(ref.x, ref.y, Match_Min_Len);
}

void AutoPlay_Toggle() { AutoPlay_On = AutoPlay_On == 1 ? 0 : 1; }

void AutoPlay_Move(int ref_x, int ref_y, int min_len) {
    if (AutoPlay_Timer > 0) {
        AutoPlay_Timer = Trunc(AutoPlay_Timer - FrameTime_Ms);
        return;
    }
    AutoPlay_Timer = 400 + Rand(1, 250);
    MoveHint_Ref_X = ref_x;
    MoveHint_Ref_Y = ref_y;
    MoveHint_Min_Len = min_len;
    MoveHint_Best_Dist = -1;
    MoveHint_ScanSwaps(Offer_Candidate);
    if (MoveHint_Best_Dist == -1) return; // no move now: the next try waits for the timer
    Cursor_Cell = Point{MoveHint_X1, MoveHint_Y1};
    Table_SelectCursorCell();
    Cursor_Cell = Point{MoveHint_X2, MoveHint_Y2};
    Table_TrySwap();
    MoveHint_ShowArrows(MoveHint_X1, MoveHint_Y1, MoveHint_X2, MoveHint_Y2);
}
