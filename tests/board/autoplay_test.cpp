// Auto-play on small boards: the launcher pass and its charge, the third hammer's target and a
// refused strike, the point swaps are drawn toward, the time cheat and its switch, the swap made
// nearest that point, and the waits that earning a hammer sets.
#include "support/ascii_board.h"

#include "board/autoplay.h"
#include "board/hammer.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/piece.h"
#include "board/table.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/values.h"
#include "shell/levelflow.h"
#include "shell/timer.h"

namespace {

int Count_Kind(int kind) {
    int n = 0;
    Pieces_ForEach([&](const Piece* p) { n += p->color == kind; });
    return n;
}

int Count_Tiles() {
    int n = 0;
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) n += !Table[x][y].is_void && Table[x][y].background > 0;
    return n;
}

class AutoPlay_Test : public Board_Test {
  protected:
    void SetUp() override {
        Board_Test::SetUp();
        Screen_W = 800, Screen_H = 600;
        Level_Crt = 5; // a level with hammers
        AutoPlay_On = 1;
        AutoPlay_TimeCheat = AutoPlay_UseHammer = AutoPlay_UseLaunchers = 1;
    }
    void TearDown() override {
        AutoPlay_On = 0;
        AutoPlay_Timer = AutoPlay_Launcher_Timer = 0;
        Hammer_Queue_Cnt = 0;
        Level_Crt = 1;
        Hammer_Reset(Level_Crt);
        Board_Test::TearDown();
    }
    // The board, the hammer charged with `points`, both timers run out and the tiles counted as
    // the level timer counts them.
    void Build(const Picture& pieces, const Picture& tiles, int points) {
        Board_Build(pieces, tiles);
        Hammer_Reset(Level_Crt);
        Hammer_Points = points;
        Hammer_Strike_Timer = 0;
        AutoPlay_Timer = 0;
        AutoPlay_Launcher_Timer = 0;
        Remaining_Tiles = Count_Tiles();
        FrameTime_Ms = 16, FrameTime_Sec = 0.016f;
    }
};

// Two launchers in column 0, one in column 1, none in column 2.
const Picture Launchers = {"L 1 2", "L 3 4", "5 L 6"};

TEST_F(AutoPlay_Test, LaunchersWaitForTheChargeAndFireOncePerColumn) {
    Build(Launchers, {}, 119);
    AutoPlay_Update();
    EXPECT_EQ(Count_Kind(KIND_LAUNCHER), 3) << "119 points fire nothing";
    EXPECT_EQ(Count_Kind(KIND_ROCKET), 0);
    EXPECT_EQ(AutoPlay_Launcher_Timer, -16) << "the timer runs on";

    Build(Launchers, {}, 120);
    AutoPlay_Update();
    EXPECT_EQ(Count_Kind(KIND_LAUNCHER), 1) << "the topmost of column 0 and the one of column 1";
    EXPECT_EQ(Count_Kind(KIND_ROCKET), 4);
    EXPECT_EQ(Board_At(0, 0), nullptr);
    ASSERT_NE(Board_At(0, 1), nullptr);
    EXPECT_EQ(Board_At(0, 1)->color, KIND_LAUNCHER);
    EXPECT_EQ(Board_At(1, 2), nullptr);
    EXPECT_GE(AutoPlay_Launcher_Timer, 5001);
    EXPECT_LE(AutoPlay_Launcher_Timer, 10000);
    // 1000 ms to the next swap, of which this step's swap move already counted one frame.
    EXPECT_EQ(AutoPlay_Timer, 1000 - 16);
    // The scan left the cursor on the last piece it passed.
    EXPECT_EQ(Cursor_Cell.x, 2);
    EXPECT_EQ(Cursor_Cell.y, 2);
    EXPECT_EQ(Hammer_Points, 120) << "launchers cost no charge";
}

TEST_F(AutoPlay_Test, LaunchersWaitForTheirTimerAndLeaveMovingOnes) {
    Build(Launchers, {}, 200);
    AutoPlay_Launcher_Timer = 17;
    AutoPlay_Update();
    EXPECT_EQ(Count_Kind(KIND_LAUNCHER), 3) << "one ms of the timer was left";

    Build(Launchers, {}, 200);
    Board_At(0, 0)->falling = 1;
    Board_At(1, 2)->swap_state = 3;
    AutoPlay_Update();
    EXPECT_EQ(Count_Kind(KIND_ROCKET), 2) << "only the resting launcher below the falling one";
    EXPECT_EQ(Board_At(0, 1), nullptr);
    Board_At(0, 0)->falling = 0;
    Board_At(1, 2)->swap_state = 0;

    Build(Launchers, {}, 200);
    AutoPlay_UseLaunchers = 0;
    AutoPlay_Update();
    EXPECT_EQ(Count_Kind(KIND_ROCKET), 0) << "switched off";
}

struct Hammer_Case {
    const char* name;
    Picture pieces, tiles;
    int x, y; // the cell struck
};

// Rows outer would find the top row first; the search runs columns outer and keeps the last
// column's topmost cell, and a chained tile wins over a plain one unless it lies in column 0,
// which stands for none found.
const Hammer_Case Hammer_Cases[] = {
    {"ChainedTileBeatsPlainTile",
     {"1 2 3 4", "2 3c 4 1", "3 4 1 2"},
     {"0001", "0101", "0001"},
     1,
     1},
    {"RightmostColumnTopmostTile",
     {"1 2 3 4", "2 3 4 1", "3 4 1 2"},
     {"0100", "0110", "0010"},
     2,
     1},
    {"ChainedTileInColumnZeroCountsAsNone",
     {"1c 2 3 4", "2 3 4 1", "3 4 1 2"},
     {"1000", "0000", "0010"},
     2,
     2},
};

class AutoPlay_Hammer : public AutoPlay_Test, public ::testing::WithParamInterface<Hammer_Case> {};

TEST_P(AutoPlay_Hammer, ThirdHammerStrikesTheChosenCell) {
    const Hammer_Case& c = GetParam();
    Build(c.pieces, c.tiles, 260);
    const int kind = Board_At(c.x, c.y)->color;
    AutoPlay_Update();
    EXPECT_EQ(Hammer_Level, 3);
    EXPECT_EQ(Hammer_In_Hand, 0);
    EXPECT_EQ(Hammer_Points, 0);
    ASSERT_EQ(Hammer_Queue_Cnt, 3) << "every gem of the struck cell's colour";
    bool struck = false;
    for (int i = 0; i < Hammer_Queue_Cnt; ++i) {
        EXPECT_EQ(Hammer_Queue[i].piece->color, kind);
        struck |= Hammer_Queue[i].x == c.x && Hammer_Queue[i].y == c.y;
    }
    EXPECT_TRUE(struck);
    EXPECT_EQ(AutoPlay_Timer, 1000 - 16);
    EXPECT_EQ(Mouse_Hit, 1) << "the press stays for the rest of the frame";
}

INSTANTIATE_TEST_SUITE_P(Targets, AutoPlay_Hammer, ::testing::ValuesIn(Hammer_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AutoPlay_Test, RefusedStrikeLosesThePoints) {
    // The only tile lies under an empty cell: the strike is refused, and auto-play puts the
    // hammer away without the points.
    Build({"1 2 3", "2 . 1", "3 1 2"}, {"000", "010", "000"}, 300);
    AutoPlay_Update();
    EXPECT_EQ(Hammer_Queue_Cnt, 0);
    EXPECT_EQ(Hammer_In_Hand, 0);
    EXPECT_EQ(Hammer_Points, 0);
    EXPECT_EQ(Board_Tiles()[1], "010");

    Build({"1 2 3", "2 3 1", "3 1 2"}, {"000", "010", "000"}, 300);
    AutoPlay_UseHammer = 0;
    AutoPlay_Update();
    EXPECT_EQ(Hammer_Points, 300) << "switched off";
}

TEST_F(AutoPlay_Test, SwapsAimAtARandomPointUntilFewerThanHalfTheCellsHoldTiles) {
    // No valid swap, so only the reference point is stored. 16 cells, 8 of them tiled: half.
    const Picture pieces = {"1 2 1 2", "3 4 3 4", "1 2 1 2", "3 4 3 4"};
    Build(pieces, {"1100", "1100", "1100", "1100"}, 0);
    Rand_Seed(99);
    const int rx = Rand(1, 800), ry = Rand(1, 600);
    Rand_Seed(99);
    AutoPlay_Update();
    EXPECT_EQ(MoveHint_Ref_X, rx);
    EXPECT_EQ(MoveHint_Ref_Y, ry);

    // 7 tiles: the topmost of the rightmost tiled column, on the screen.
    Build(pieces, {"1000", "1100", "1100", "1100"}, 0);
    View_Offset_X = 10, View_Offset_Y = 20;
    AutoPlay_Update();
    EXPECT_EQ(MoveHint_Ref_X, Cell_X(1) - 10);
    EXPECT_EQ(MoveHint_Ref_Y, Cell_Y(1) - 20);
    View_Offset_X = View_Offset_Y = 0;
}

TEST_F(AutoPlay_Test, TimeCheatClearsEveryTileBelowSixtyFiveSeconds) {
    const Picture pieces = {"1 2 #", "3 4 5"};
    const Picture tiles = {"120", "210"};
    Build(pieces, tiles, 0);
    Table[2][0].background = 1; // a void cell's contour variant
    Time_Left = 65000;
    AutoPlay_Update();
    EXPECT_EQ(Count_Tiles(), 4);

    Time_Left = 64999;
    AutoPlay_Update();
    EXPECT_EQ(Count_Tiles(), 0);
    EXPECT_EQ(Table[2][0].background, 0) << "void cells too";

    Build(pieces, tiles, 0);
    AutoPlay_TimeCheat = 0;
    Time_Left = 1000;
    AutoPlay_Update();
    EXPECT_EQ(Count_Tiles(), 4) << "switched off";
}

TEST_F(AutoPlay_Test, MakesTheValidSwapNearestThePointOnItsTimer) {
    // Two valid swaps: the 1 at (2,0) with the 3 below it, and the 2 at (2,3) with the 5 above it.
    const Picture pieces = {"5 6 1 7", "1 1 3 4", "2 2 5 6", "7 4 2 4"};
    Build(pieces, {}, 0);
    RevealWave_Active = 1; // auto-play does not wait for the wave
    AutoPlay_Timer = 16;
    AutoPlay_Move(0, 4 * 48, 3);
    EXPECT_EQ(AutoPlay_Timer, 0);
    EXPECT_EQ(Board_At(2, 3)->swap_state, 0) << "the timer had not run out";

    AutoPlay_Move(0, 4 * 48, 3);
    EXPECT_EQ(Board_At(2, 3)->swap_state, 1) << "the moving gem nearest the bottom-left corner";
    EXPECT_EQ(Board_At(2, 2)->swap_state, 3);
    EXPECT_EQ(Board_At(2, 0)->swap_state, 0);
    EXPECT_GE(AutoPlay_Timer, 401);
    EXPECT_LE(AutoPlay_Timer, 650);
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Moves_Count, 1);
    RevealWave_Active = 0;

    Build({"1 2 1", "3 4 3"}, {}, 0);
    AutoPlay_Move(0, 0, 3);
    EXPECT_EQ(Selected_Flag, 0) << "no valid swap: nothing selected";
    EXPECT_GE(AutoPlay_Timer, 401);
}

TEST_F(AutoPlay_Test, EarningAHammerSetsTheWaitBeforeTheNextSwap) {
    struct Case {
        int from, wait;
    };
    for (Case c : {Case{46, 5000}, Case{116, 7000}, Case{256, 1234}}) {
        Build({"1"}, {}, c.from);
        AutoPlay_Timer = 1234;
        Match_Count = 4;
        Hammer_AddMatchPoints();
        EXPECT_EQ(AutoPlay_Timer, c.wait) << "from " << c.from;
    }
    AutoPlay_On = 0;
    Build({"1"}, {}, 46);
    AutoPlay_Timer = 1234;
    Match_Count = 4;
    Hammer_AddMatchPoints();
    EXPECT_EQ(AutoPlay_Timer, 1234) << "not while auto-play is off";
}

} // namespace
