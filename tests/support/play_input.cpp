/*
 * Feeds mouse and key events into the platform's input and finds cells and swaps for a test to aim
 * at. Click runs a pass after each event, so the move, press and release are seen separately.
 */
#include "support/play_input.h"

#include "support/ascii_board.h"

#include "board/piece.h"
#include "board/table.h"
#include "effects/grid.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "shell/mainloop.h"

void Click(int x, int y, const std::function<void()>& pass) {
    auto run = [&] { pass ? pass() : MainLoop_Pass(); };
    Input_InjectMouseMove(x, y);
    run();
    Input_InjectMouseButton(MOUSE_LEFT, true);
    run();
    Input_InjectMouseButton(MOUSE_LEFT, false);
    run();
}

void Hit_Key(int vk) {
    Input_InjectKey(vk, true);
    Input_InjectKey(vk, false);
    Platform_PumpEvents();
}

int Cell_Window_X(int x) { return Cell_X(x) + Cell_Half_W - View_Offset_X; }
int Cell_Window_Y(int y) { return Cell_Y(y) + Cell_Half_H - View_Offset_Y; }

bool Find_Swap(int* x1, int* y1, int* x2, int* y2) {
    auto plain = [](const Piece* p) {
        return p && p->color < KIND_PEARL && !p->shields_count && !p->falling && !p->swap_state &&
               !p->speed;
    };
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x)
            for (int d = 0; d < 2; ++d) {
                // Looks only right (d = 0) and down (d = 1); a swap to the left or upwards is the
                // same pair seen from the other cell, so each pair is tried once.
                const int tx = x + (d == 0), ty = y + (d == 1);
                if (!Table_Inside(tx, ty) || !plain(Table[x][y].piece_id) ||
                    !plain(Table[tx][ty].piece_id))
                    continue;
                if (Board_SwapMakesMatch(x, y, tx, ty)) {
                    *x1 = x, *y1 = y, *x2 = tx, *y2 = ty;
                    return true;
                }
            }
    return false;
}
