/*
 * Advances the board by one frame: spawn and reservation timers run first, then the mouse is
 * mapped to a cell, matches are searched, clicks and drags are applied, and hammers and pieces
 * move. A press either fires a launcher or item, selects a piece, or pairs two neighbours for a
 * swap. The swap is only marked on the pieces here; the movement step, last before the optional
 * invariant check, carries it out. The steps communicate through the shared cursor, selection and
 * drag state and the grid's cells.
 */
#include "board/update.h"

#include "board/hammer.h"
#include "board/host.h"
#include "board/invariants.h"
#include "board/launcher.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/movement.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/revealwave.h"
#include "effects/sound.h"
#include "platform/frametimer.h"

#include <cstdlib>

namespace {

bool Same_Cell(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

Piece* Occupant(const Point& c) {
    return Table_Inside(c.x, c.y) ? Table[c.x][c.y].piece_id : nullptr;
}

// A falling piece is refused because falls and swaps share x_cell_dest and y_cell_dest, which
// Piece_ReleaseCells reads for both. Requiring swap_state 0 keeps a piece out of two swaps at
// once.
bool Can_Swap(const Piece* p) {
    return p->falling == 0 && p->speed == 0 && p->swap_state == 0 && p->shields_count <= 0;
}

} // namespace

void Table_Update() {
    // The no-move check and the hint still see the match count the previous frame left.
    Table_CheckNoMoves();
    MoveHint_Update(Mouse_X, Mouse_Y, Match_Min_Len);
    Table_UpdateAutospawn();
    // Must run before Table_HandleClick, which acts on the cell and the Cursor_In_Table flag set
    // here.
    Table_UpdateCursor();
    Table_CheckAllMatches();
    Combo_Update();
    Table_HandleClick();
    Hammer_Update();
    Pieces_UpdateMovement(); // a finished swap is searched and resolved in here
    if (Board_Checks_On) Board_CheckInvariants();
}

void Table_UpdateCursor() {
    const int bx = Mouse_X + View_Offset_X, by = Mouse_Y + View_Offset_Y;
    Mouse_Board_Pos = Point{bx, by};
    Match_Count = 0;
    Cursor_In_Table = 0;
    // Positions left of or above the grid must leave before the division below, since integer
    // division rounds toward zero and would put a slightly negative offset in column or row 0.
    if (bx < Table_X0 || by < Table_Y0 || bx >= Table_X0 + Table_W * Cell_W ||
        by >= Table_Y0 + Table_H * Cell_H)
        return;
    Cursor_In_Table = 1;
    Cursor_Cell = Point{(bx - Table_X0) / Cell_W, (by - Table_Y0) / Cell_H};
}

void Table_SelectCursorCell() {
    const Piece* p = Occupant(Cursor_Cell);
    if (!p || p->shields_count != 0) return; // an earlier selection stays
    Selected_Cell = Cursor_Cell;
    Selected_Flag = 1;
    Sound_PlayObjAtX(Snd_ClickGem, Sound_FxVolume(), 1.0f, Mouse_X, Mouse_Y);
}

int Table_TrySwap() {
    // The column and row distances must add up to 1: (3,4) to (4,4) gives 1 and passes, a diagonal
    // gives 2, and the same cell gives 0.
    if (std::abs(Selected_Cell.x - Cursor_Cell.x) + std::abs(Selected_Cell.y - Cursor_Cell.y) != 1)
        return 0;
    Piece* a = Occupant(Selected_Cell);
    Piece* b = Occupant(Cursor_Cell);
    if (!a || !b) return 0;
    // A new piece keeps its creation speed until it first comes to rest, so it cannot swap yet.
    if (!Can_Swap(a) || !Can_Swap(b)) return 0;

    Selected_Flag = 0;
    // The selected piece leads with state 1 and its partner gets 3. Only the leader stores the
    // pair and both cells, so Piece_ReleaseCells finds a partner's leader by searching the list.
    // Neither cell's piece_id changes here.
    a->swap_state = 1;
    b->swap_state = 3;
    a->swap_pair = b;
    if (a->x > b->x) {
        a->swap_dir_x = -1, a->swap_dir_y = 0, a->swap_dist = static_cast<float>(Cell_W);
    } else if (a->x < b->x) {
        a->swap_dir_x = 1, a->swap_dir_y = 0, a->swap_dist = static_cast<float>(Cell_W);
    } else if (a->y > b->y) {
        a->swap_dir_x = 0, a->swap_dir_y = -1, a->swap_dist = static_cast<float>(Cell_H);
    } else {
        // With adjacency already proven, the only case left is a partner directly below.
        a->swap_dir_x = 0, a->swap_dir_y = 1, a->swap_dist = static_cast<float>(Cell_H);
    }
    a->x_cell_src = Selected_Cell.x;
    a->y_cell_src = Selected_Cell.y;
    a->x_cell_dest = Cursor_Cell.x;
    a->y_cell_dest = Cursor_Cell.y;
    Sound_PlayObjAtX(Snd_GemMove, Sound_FxVolume(), 1.0f, Mouse_X, Mouse_Y);
    a->speed = Swap_Start_Speed;
    b->speed = Swap_Start_Speed;
    return 1;
}

void Table_HandleClick() {
    if (RevealWave_Active == 1) return;
    if (Cursor_In_Table == 0) {
        Drag_Active = 0; // the selection stays
        return;
    }
    if (Mouse_Hit == 1) {
        if (!Board_Shell.click_allowed()) return;
        const int cx = Cursor_Cell.x, cy = Cursor_Cell.y;
        if (Piece* p = Occupant(Cursor_Cell)) {
            if (p->color == KIND_LAUNCHER) {
                // A launcher that falls or swaps ignores the press: firing it mid-swap would
                // strand its partner halfway between two cells.
                if (p->falling == 0 && p->swap_state == 0) {
                    Launcher_Fire(cx, cy);
                    Cell_RemovePiece(cx, cy);
                    Sound_PlayAt(SFX_EXPLOSION, 0.5f * Sound_FxVolume(), 1.0f, Mouse_X, Mouse_Y, 1);
                }
                return;
            }
            if (p->color == KIND_ITEM1 || p->color == KIND_ITEM2 || p->color == KIND_ITEM3) {
                // Piece_Hit takes one chain off a chained item and fires it only when none is
                // left.
                if (p->swap_state == 0) Piece_Hit(cx, cy); // the same for an item in a swap
                return;
            }
        }
        if (Selected_Flag == 0) {
            Table_SelectCursorCell();
            Drag_Active = 1;
        } else if (Same_Cell(Selected_Cell, Cursor_Cell)) {
            Drag_Active = 1;
        } else if (Table_TrySwap() == 1) {
            Selected_Flag = 0;
        } else {
            // A failed swap moves the selection to the pressed cell, unless that cell is empty or
            // its piece is chained.
            Table_SelectCursorCell();
            Drag_Active = 1;
        }
    } else if (Mouse_Moved == 1 && Mouse_Released == 0) {
        // A failed attempt leaves the drag active, so a pointer that skipped to a distant cell can
        // still swap on reaching a neighbour.
        if (Drag_Active == 1 && Selected_Flag == 1 && !Same_Cell(Cursor_Cell, Selected_Cell) &&
            Table_TrySwap() == 1) {
            Drag_Active = 0;
            Selected_Flag = 0;
        }
    } else if (Mouse_Released == 1) {
        Drag_Active = 0;
    }
}

void Table_UpdateAutospawn() {
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            Table_cell& cell = Table[x][y];
            if (cell.is_void) continue;
            // The timer counts the cell's free time since its last spawn, in total.
            if (cell.autospawn != 0 && !cell.busy && !cell.piece_id) {
                // The cast drops the fraction: 100 less a 16.7 ms frame leaves 83, not 83.3.
                cell.autospawn_timer = static_cast<int>(cell.autospawn_timer - FrameTime_Ms);
                if (cell.autospawn_timer <= 0) {
                    cell.piece_id = Piece_SpawnRandom(Cell_X(x), Cell_Y(y));
                    cell.autospawn_timer = Autospawn_Delay_Ms;
                }
            }
            // Running after the spawn check, a reservation that ends now lets the spawn timer
            // start counting on the next frame.
            if (cell.busy_delay != 0) {
                cell.busy_delay = static_cast<int>(cell.busy_delay - FrameTime_Ms);
                if (cell.busy_delay <= 0) {
                    cell.busy_delay = 0;
                    // Only the stand-in reservation runs out; a piece moving in keeps its own.
                    if (cell.busy == Cell_Busy_Placeholder) cell.busy = nullptr;
                }
            }
        }
}
