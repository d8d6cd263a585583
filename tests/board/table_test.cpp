#include <string>
#include <vector>

#include "board/hammer.h"
#include "board/host.h"
#include "board/levelfile.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "grid_fixture.h"
#include "platform/frametimer.h"
#include "shell/timer.h"
#include "shell/levelflow.h"

namespace {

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
    EXPECT_EQ(View_W, std::max(c.pix_w, 675));
    EXPECT_EQ(View_H, std::max(c.pix_h, 580));
}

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

TEST_F(Grid_Test, ZeroSizedBoardDoesNotDivideByZero) {
    Table_W = 0;
    Table_H = 0;
    Table_PrepareLevel(Level_Crt);
    EXPECT_GT(Cell_W, 0);
}

TEST_F(Grid_Test, ResetTouchesOnlyThePlayableState) {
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
    for (int x = 0; x < Table_Max; ++x) EXPECT_EQ(Table[x][0].autospawn, 1) << x;
    EXPECT_EQ(Table[47][5].autospawn, 0);
}

TEST_F(Grid_Test, LowTimeThreshold) {
    Table_W = Table_H = 8;
    for (auto [max, threshold] : {std::pair{69999, 34999}, {70000, 60000}, {240000, 60000}}) {
        Time_Max = max;
        Table_PrepareLevel(Level_Crt);
        EXPECT_EQ(LowTime_Threshold, threshold) << max;
        EXPECT_EQ(Time_Left, max);
    }
}

// The preparation calls out to the shell at three points; what each sees tells the order.
std::vector<std::string> Prepare_Log;

TEST_F(Grid_Test, PreparationTellsTheHostOnceEveryStepHasRun) {
    Table_W = 9;
    Table_H = 9;
    Time_Max = 300000;
    Match_Score = 777;
    Time_Left = 1;
    Hammer_Queue_Cnt = 3;
    Time_Bought = 1;
    Combo_Multiplier = 8;
    Mouse_Hit = Mouse_Down = 1;
    Fps_Windows_Done = 4;
    Piece* old = Piece_CreateColor(0, 0, 1);
    Table[0][0].piece_id = old;
    Remaining_Tiles = 0;
    Prepare_Log.clear();

    Board_Shell.level_prepared = [] {
        // After the last step: the hammer, the timer flags, the combo, the clock, the geometry,
        // the cells, the pieces, the frame-rate windows, the counts and the mouse flags.
        Prepare_Log.push_back("prepared");
        EXPECT_EQ(Hammer_Queue_Cnt, 0);
        EXPECT_EQ(Time_Bought, 0);
        EXPECT_EQ(Combo_Multiplier, 1);
        EXPECT_EQ(Time_Left, 300000);
        EXPECT_EQ(Score_Start_Level, 777);
        EXPECT_EQ(Cell_W, 57);
        EXPECT_EQ(Table[0][0].piece_id, nullptr);
        EXPECT_EQ(Pieces_List.Count(), 0u);
        EXPECT_EQ(Fps_Windows_Done, 0);
        EXPECT_EQ(Remaining_Tiles, 81);
        EXPECT_EQ(Mouse_Hit, 0);
        EXPECT_EQ(Mouse_Down, 0);
        EXPECT_EQ(LowTime_Threshold, 60000);
    };
    Table_PrepareLevel(Level_Crt);
    Board_Shell.level_prepared = Board_Host{}.level_prepared;

    EXPECT_EQ(Prepare_Log, (std::vector<std::string>{"prepared"}));
    Match_Score = 0;
}

} // namespace
