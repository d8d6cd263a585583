/*
 * Checks how Table_PrepareLevel turns a board size and a level time into geometry, clock and
 * cleared state, and what Table_Reset leaves alone. The tests write Table_W, Table_H and Time_Max
 * first, since the preparation reads them. The last test also replaces five Board_Shell hooks,
 * which the preparation calls on its way, and uses them to look at the globals between its steps.
 * Board and hooks are shared globals, so that test puts the hooks back when it is done.
 */
#include <string>
#include <vector>

#include "board/hammer.h"
#include "board/host.h"
#include "board/levelfile.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/gfx.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "grid_fixture.h"
#include "platform/frametimer.h"
#include "shell/timer.h"
#include "shell/levelflow.h"

namespace {

// The first two fields are the board size in cells, the rest are the expected results in pixels.
// An axis has either an origin (x0, y0) when the board fits the view or an offset (off_x, off_y)
// when it overhangs, and the other of the two is 0.
struct Layout_Case {
    int w, h;
    int cell, half, pix_w, pix_h, x0, y0, off_x, off_y;
};

class Table_Layout : public Grid_Test, public ::testing::WithParamInterface<Layout_Case> {};

TEST_P(Table_Layout, CellSizeOriginAndOffset) {
    const Layout_Case& c = GetParam();
    Table_W = c.w;
    Table_H = c.h;
    Table_PrepareLevel(Level_Crt);
    EXPECT_EQ(Cell_W, c.cell);
    EXPECT_EQ(Cell_H, c.cell);
    EXPECT_EQ(Cell_Half_W, c.half);
    EXPECT_EQ(Table_Pix_W, c.pix_w);
    EXPECT_EQ(Table_Pix_H, c.pix_h);
    EXPECT_EQ(Table_X0, c.x0);
    EXPECT_EQ(Table_Y0, c.y0);
    EXPECT_EQ(View_Offset_X, c.off_x);
    EXPECT_EQ(View_Offset_Y, c.off_y);
    EXPECT_FLOAT_EQ(Board_Scale_X, c.cell / 48.0f);
    // The view is never smaller than 675 x 580 and grows with a larger board, which is then
    // reached through the offset.
    EXPECT_EQ(View_W, std::max(c.pix_w, 675));
    EXPECT_EQ(View_H, std::max(c.pix_h, 580));
}

// The cell is the smaller of 675 / w and 580 / h in whole pixels, before any clamp to 38..57. For
// 17 x 14 that is 39 against 41, so 39; the board is 17 * 39 = 663 wide and starts at (675 - 663)
// / 2 = 6. For 18 x 13 the 37 is raised to 38, giving 684, and half of the 9 extra pixels is the
// offset 4.
INSTANTIATE_TEST_SUITE_P(
    Boards, Table_Layout,
    ::testing::Values(
        Layout_Case{13, 13, 44, 22, 572, 572, 51, 4, 0, 0},  // square: height branch
        Layout_Case{17, 14, 39, 19, 663, 546, 6, 17, 0, 0},  // width branch, in clamp range
        Layout_Case{18, 13, 38, 19, 684, 494, 0, 43, 4, 0},  // clamped up from 37: overhangs by 4/5
        Layout_Case{5, 9, 57, 28, 285, 513, 195, 33, 0, 0},  // clamped down from 64
        Layout_Case{20, 5, 33, 16, 660, 165, 7, 207, 0, 0},  // too wide for the clamp
        Layout_Case{10, 17, 34, 17, 340, 578, 167, 1, 0, 0}, // tall: no clamp above 12 rows
        Layout_Case{10, 12, 48, 24, 480, 576, 97, 2, 0, 0},  // 12 rows: 48 inside the range
        Layout_Case{10, 10, 57, 28, 570, 570, 52, 5, 0, 0},  // 10 rows: 58 lowered to 57
        Layout_Case{1, 1, 57, 28, 57, 57, 309, 261, 0, 0},
        Layout_Case{48, 48, 12, 6, 576, 576, 49, 2, 0, 0},
        Layout_Case{19, 16, 38, 19, 722, 608, 0, 0, 23, 14})); // overhangs on both axes

// Only a positive cell size is asked for here; the exact value is left open.
TEST_F(Grid_Test, ZeroSizedBoardDoesNotDivideByZero) {
    Table_W = 0;
    Table_H = 0;
    Table_PrepareLevel(Level_Crt);
    EXPECT_GT(Cell_W, 0);
}

TEST_F(Grid_Test, ResetTouchesOnlyThePlayableState) {
    // Each value written here differs from what a reset gives, so a field that was wrongly kept or
    // wrongly cleared shows up.
    Table_cell& c = Table[3][0];
    c.img = 17;
    c.DelayEffect = 55;
    c.ContTile = 4;
    c.is_void = 1;
    c.background = 0;
    Table[47][5].autospawn = 1;
    Table_Reset();
    EXPECT_EQ(c.img, 17);
    EXPECT_EQ(c.DelayEffect, 55);
    EXPECT_EQ(c.ContTile, 4);
    EXPECT_EQ(c.is_void, 0);
    EXPECT_EQ(c.background, 1);
    EXPECT_EQ(c.autospawn_timer, 100);
    // The top row spawns in every column up to Table_Max, not just up to Table_W; the flag set by
    // hand in row 5 must go.
    for (int x = 0; x < Table_Max; ++x) EXPECT_EQ(Table[x][0].autospawn, 1) << x;
    EXPECT_EQ(Table[47][5].autospawn, 0);
}

TEST_F(Grid_Test, LowTimeThreshold) {
    Table_W = Table_H = 8;
    // Below 70000 ms the threshold is half the level time, rounded down: 69999 gives 34999. From
    // 70000 on it is a flat 60000, so it jumps there instead of passing through 35000.
    for (auto [max, threshold] : {std::pair{69999, 34999}, {70000, 60000}, {240000, 60000}}) {
        Time_Max = max;
        Table_PrepareLevel(Level_Crt);
        EXPECT_EQ(LowTime_Threshold, threshold) << max;
        EXPECT_EQ(Time_Left, max);
    }
}

// The preparation has the game do its own part at five of its steps; what each of them sees of
// the board's steps tells where it stands.
std::vector<std::string> Prepare_Log;

// The hooks capture nothing and report through the global Prepare_Log. Each one checks some values
// that must have been reset already and, to fix its place in the order, others that must still
// hold what the test wrote.
TEST_F(Grid_Test, PreparationAsksTheGameForItsPartAtEachStep) {
    Table_W = 9;
    Table_H = 9;
    Time_Max = 300000;
    Match_Score = 777;
    Time_Left = 1;
    Hammer_Queue_Cnt = 3;
    Bonus_Time_Start = 5;
    Time_Bought = 1;
    Hammer_Points = 99;
    Combo_Multiplier = 8;
    Particles_Count = 4;
    // Must differ from the 57 that a 9 x 9 board gets, or the hooks could not tell whether the
    // geometry has been worked out.
    Cell_W = 40;
    Mouse_Hit = Mouse_Down = 1;
    Fps_Windows_Done = 4;
    RevealWave_Steps = 9;
    Piece* old = Piece_CreateColor(0, 0, 1);
    // The piece is both in Pieces_List and in a cell. The clearing has to empty both, or the cell
    // would keep pointing at a piece no longer in the list.
    Table[0][0].piece_id = old;
    Gfx_New(GFX_DEBRIS);
    Remaining_Tiles = 0;
    Moves_Count = 6;
    LowTime_Threshold = 1;
    Prepare_Log.clear();

    Board_Shell.reset_warnings = [] {
        Prepare_Log.push_back("warnings");
        EXPECT_EQ(Hammer_Queue_Cnt, 0);
        EXPECT_EQ(Bonus_Time_Start, 0);
        EXPECT_EQ(Time_Bought, 1); // reset right after
        EXPECT_EQ(Hammer_Points, 99);
    };
    Board_Shell.make_menu_button = [] {
        Prepare_Log.push_back("menu button");
        EXPECT_EQ(Time_Bought, 0);
        EXPECT_EQ(Hammer_Points, 0);   // the hammer's reset comes first,
        EXPECT_EQ(Particles_Count, 4); // the particles and the combo after
        EXPECT_EQ(Combo_Multiplier, 8);
    };
    Board_Shell.stop_hourglass_flash = [] {
        Prepare_Log.push_back("flash");
        EXPECT_EQ(Particles_Count, 0);
        EXPECT_EQ(Combo_Multiplier, 1);
        EXPECT_EQ(Cell_W, 40); // the geometry and the clock after
        EXPECT_EQ(Time_Left, 1);
    };
    Board_Shell.empty_hourglass = [] {
        Prepare_Log.push_back("sand");
        EXPECT_EQ(Cell_W, 57);
        EXPECT_EQ(Time_Left, 300000);
        EXPECT_EQ(Score_Start_Level, 777);
        EXPECT_EQ(Table[0][0].piece_id, nullptr);
        EXPECT_EQ(Pieces_List.Count(), 0u);
        EXPECT_EQ(Gfx_List.Count(), 0u);
        EXPECT_EQ(RevealWave_Steps, 9); // the reveal wave and the frame-rate windows after
        EXPECT_EQ(Fps_Windows_Done, 4);
    };
    Board_Shell.place_tip_box = [] {
        Prepare_Log.push_back("tip box");
        EXPECT_EQ(RevealWave_Steps, 0);
        EXPECT_EQ(RevealWave_Active, 1);
        EXPECT_EQ(Fps_Windows_Done, 0);
        EXPECT_EQ(Remaining_Tiles, 81);
        EXPECT_EQ(Moves_Count, 0);
        EXPECT_EQ(Mouse_Hit, 1); // the mouse flags and the low-time threshold after
        EXPECT_EQ(LowTime_Threshold, 1);
    };
    Table_PrepareLevel(Level_Crt);
    // A fresh Board_Host carries the default hooks. Left in place, the ones above would run in any
    // later preparation and check values that hold only in this test.
    const Board_Host defaults;
    Board_Shell.reset_warnings = defaults.reset_warnings;
    Board_Shell.make_menu_button = defaults.make_menu_button;
    Board_Shell.stop_hourglass_flash = defaults.stop_hourglass_flash;
    Board_Shell.empty_hourglass = defaults.empty_hourglass;
    Board_Shell.place_tip_box = defaults.place_tip_box;

    // The checks inside a hook that is never called cannot fail, so the log is what proves that
    // each ran once and in this order.
    EXPECT_EQ(Prepare_Log,
              (std::vector<std::string>{"warnings", "menu button", "flash", "sand", "tip box"}));
    EXPECT_EQ(Mouse_Hit, 0);
    EXPECT_EQ(Mouse_Down, 0);
    EXPECT_EQ(LowTime_Threshold, 60000);
    Match_Score = 0;
}

} // namespace
