#include "board/table.h"

#include <algorithm>

#include "board/clock.h"
#include "board/conttile.h"
#include "board/hammer.h"
#include "board/host.h"
#include "board/levelfile.h"
#include "board/piece.h"
#include "board/score.h"
#include "effects/gfx.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/values.h"

static Piece Busy_Placeholder_Piece;
Piece* const Cell_Busy_Placeholder = &Busy_Placeholder_Piece;

void Table_Init() {
    for (auto& column : Table)
        for (auto& cell : column) cell = Table_cell{};
    Cursor_Cell = Point{};
    Mouse_Board_Pos = Point{};
    Selected_Cell = Point{};
    Table_Reset();
}

void Table_Reset() {
    // Only the playable state is reset: the animation fields and DelayEffect carry over.
    for (int x = 0; x < Table_Max; ++x)
        for (int y = 0; y < Table_Max; ++y) {
            Table_cell& c = Table[x][y];
            c.background = 1;
            c.bg_initial = 1;
            c.piece_id = nullptr;
            c.is_void = 0;
            c.busy = nullptr;
            c.autospawn = (y == 0) ? 1 : 0;
            c.autospawn_timer = 100;
            c.busy_delay = 0;
        }
    Selected_Flag = 0;
    Drag_Active = 0;
}

void Table_ResetTileCount() { Remaining_Tiles = Table_W * Table_H; }

void Table_CountTiles() {
    int n = 0;
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y)
            if (Table[x][y].background > 0 && Table[x][y].is_void == 0) n += 1;
    Remaining_Tiles = n;
}

void Table_ClearAllTiles() {
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) Table[x][y].background = 0;
}

void Table_Deselect() { Selected_Flag = 0; }

void Cell_SetVoid(int x, int y, int flag) {
    if (x < 0 || y < 0 || x >= Table_Max || y >= Table_Max) return;
    flag = flag ? 1 : 0;
    if (Table[x][y].is_void == flag) return;
    Table[x][y].is_void = flag;
    Table_BuildContours();
}

// The per-level reset, in this order: later steps rely on earlier ones (the clock on the
// geometry's Time_Max, the piece clear on the cell reset), and the game's own part of the reset
// (the timer's warnings, the HUD, the tip box) is asked for at its step.
void Table_PrepareLevel(int level) {
    Hammer_Queue_Cnt = 0;
    Bonus_Time_Start = 0;
    Board_Shell.reset_warnings();
    Time_Bought = 0;
    Hammer_Reset(level);
    Board_Shell.make_menu_button();
    Particles_Clear();
    Combo_Reset();
    Board_Shell.stop_hourglass_flash();
    Grid_Place();
    Time_Left = Time_Max;
    Bonus_Time_Pool = Bonus_Time_Start;
    Score_Start_Level = Match_Score;
    Table_Reset();
    Pieces_Clear();
    Gfx_ClearAll();
    Board_Shell.empty_hourglass();
    RevealWave_Reset();
    FrameTimer_ResetWindows();
    Table_ResetTileCount();
    Moves_Count = 0;
    Board_Shell.place_tip_box();
    Mouse_ClearLeft();
    LowTime_Threshold = Time_Max >= 70000 ? 60000 : Trunc(Time_Max * 0.5);
}
