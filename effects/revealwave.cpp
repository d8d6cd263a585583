#include "effects/revealwave.h"

#include <algorithm>
#include <cstring>

#include "effects/grid.h"
#include "effects/host.h"
#include "platform/values.h"

static void Clear_Grids() {
    std::memset(RevealWave_Buffers, 0, sizeof RevealWave_Buffers);
    RevealWave_Grid = RevealWave_Buffers[0];
    RevealWave_Next = RevealWave_Buffers[1];
}

void RevealWave_Create() {
    Clear_Grids();
    RevealWave_Active = 0;
    RevealWave_Steps = 0;
}

void RevealWave_Reset() {
    RevealWave_Active = 1;
    Clear_Grids();
    RevealWave_Mode = Rand(0, 3);
    RevealWave_Steps = 0;
}

// Board cells 0..47 are grid entries 1..48; the border entries stay 0. (Accepting only grid
// entries below 48 would drop the far corner seeds of a 48-wide board, and in the two-corner
// mode of a 48 x 48 board every seed, so the wave would never finish.)
void RevealWave_AddAt(int x, int y, float amount) {
    if (x < 0 || y < 0 || x >= Table_Max || y >= Table_Max) return;
    float& v = RevealWave_Grid[x + 1][y + 1];
    v = std::min(v + amount, 1.0f);
}

void RevealWave_Step() {
    // The grid has room for 48 x 48 cells and their border; never read past it.
    const int w = std::clamp(Table_W, 0, Table_Max);
    const int h = std::clamp(Table_H, 0, Table_Max);

    constexpr float seed = 0.05f;
    // clang-format off
    switch (RevealWave_Mode) {
    case 0: RevealWave_AddAt(w / 2, h / 2, seed); break;
    case 1:
        RevealWave_AddAt(0, 0, seed);
        RevealWave_AddAt(w - 1, h - 1, seed);
        RevealWave_AddAt(w - 1, 0, seed);
        RevealWave_AddAt(0, h - 1, seed);
        break;
    case 2:
        RevealWave_AddAt(0, 0, seed);
        RevealWave_AddAt(w - 1, h - 1, seed);
        break;
    case 3:
        RevealWave_AddAt(w - 1, 0, seed);
        RevealWave_AddAt(0, h - 1, seed);
        break;
    }
    // clang-format on

    std::swap(RevealWave_Grid, RevealWave_Next);
    auto* src = RevealWave_Next; // the grid just seeded
    auto* dst = RevealWave_Grid;

    bool complete = true;
    for (int gx = 1; gx <= w; gx++)
        for (int gy = 1; gy <= h; gy++) {
            const float v =
                (src[gx - 1][gy] + src[gx + 1][gy] + src[gx][gy - 1] + src[gx][gy + 1]) / 32 +
                src[gx][gy];
            if (v < 1) {
                dst[gx][gy] = v;
                complete = false;
            } else {
                dst[gx][gy] = 1.0f;
            }
        }
    RevealWave_Steps++;

    if (complete) {
        RevealWave_Active = 0;
        Effects_Shell.board_revealed();
    }
}

float RevealWave_ValueAt(int x, int y, int from_screen) {
    int cx = x, cy = y;
    if (from_screen == 1) {
        if (Cell_W <= 0 || Cell_H <= 0) return -1.0f;
        cx = (x - Table_X0) /
             Cell_W; // truncation: less than a cell left of the board reads column 0
        cy = (y - Table_Y0) / Cell_H;
        if (cx < 0 || cx > Table_W || cy < 0 || cy > Table_H) return -1.0f;
    }
    // Outside the grid there is only border.
    if (cx + 1 < 0 || cy + 1 < 0 || cx + 1 >= RevealWave_Size || cy + 1 >= RevealWave_Size)
        return 0.0f;
    return RevealWave_Grid[cx + 1][cy + 1];
}
