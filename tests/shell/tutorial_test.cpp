// The tutorial's triggers on small boards drawn as pictures: which tip opens when, where its arrow
// points, and which presses the click filter lets through.
#include "shell/tutorial.h"

#include <cstring>

#include "support/ascii_board.h"
#include "board/hammer.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/piece.h"
#include "board/table.h"
#include "platform/graphics.h"
#include "shell/config.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

namespace {
class Tutorial_Test : public Board_Test {
  protected:
    void SetUp() override {
        Board_Test::SetUp();
        Screen_W = 800, Screen_H = 600, Screen_CX = 400, Screen_CY = 300;
        std::memset(Tips_Seen, 0, sizeof Tips_Seen);
        Player_Crt = 0;
        Relaxed_Mode = 0;
        Easyness = 0;
        TipBox_Reset();
        TipBox_PlaceTop();
    }
    void TearDown() override {
        TipBox_Reset();
        Board_Test::TearDown();
    }
    static bool Shown(int tip) { return TipBox_Visible == 1 && TipBox_TipId == tip; }
    // Where the arrow's point is: the trigger's target.
    static Point Arrow_Point() {
        return Point{TipBox_Arrow_X + TipBox_Arrow_Reach, TipBox_Arrow_Y};
    }
    static void Match_Of(std::initializer_list<Point> cells, int by_swap) {
        Match_Count = 0;
        for (Point c : cells) Match_List[Match_Count++] = c;
        Match_By_Swap = by_swap;
    }
    static int Click(int x, int y) {
        Cursor_Cell = Point{x, y};
        return Tutorial_ClickAllowed();
    }
};

// A gem that matches by moving up, beside gems that cannot match at all.
const Picture Matching_Board = {
    "1 1 2 3",
    "4 5 1 6",
    "2 3 4 5",
};
} // namespace

TEST_F(Tutorial_Test, TheFirstTipLetsOnlyGemsThatCanMatchTakeAPress) {
    Board_Build(Matching_Board);
    EXPECT_EQ(Click(0, 2), 1); // no tip: every press goes through
    ASSERT_EQ(TipBox_Open(0, 0, 0), 1);
    MoveHint_Min_Len = 4; // left over from a four-match hint: the filter asks for three
    struct Case {
        int x, y, allowed;
    } cases[] = {{2, 1, 1}, {2, 0, 1}, {0, 2, 0}, {3, 2, 0}, {1, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(Click(c.x, c.y), c.allowed) << c.x << "," << c.y;
    EXPECT_EQ(Board_Picture(), Matching_Board); // the tests leave the board as it was
    EXPECT_TRUE(Shown(0));
}

TEST_F(Tutorial_Test, TheHammerAndLauncherTipsHoldTheBoardExceptForTheirSubject) {
    Board_Build({"1 L 2", "3 . 4"});
    TipBox_Open(6, 0, 0);
    EXPECT_EQ(Click(0, 0), 0);
    EXPECT_EQ(Click(1, 0), 0);
    TipBox_Close();
    TipBox_Open(19, 0, 0);
    EXPECT_EQ(Click(0, 0), 0); // a gem
    EXPECT_EQ(Click(1, 1), 1); // an empty cell
    EXPECT_TRUE(Shown(19));
    EXPECT_EQ(Click(1, 0), 1); // the launcher: fired, and the tip has done its work
    EXPECT_EQ(TipBox_Visible, 0);
    TipBox_Open(12, 1, 1); // any other tip lets every press through
    EXPECT_EQ(Click(0, 0), 1);
}

TEST_F(Tutorial_Test, TheFirstScoredMatchClosesTheFirstTipAndTheThirdMoveBringsTheNext) {
    Board_Build(Matching_Board);
    Level_Crt = 1;
    TipBox_Open(0, 0, 0);
    Moves_Count = 1;
    Match_Of({{0, 0}, {1, 0}, {2, 0}}, 1);
    Tutorial_TurnTips();
    EXPECT_EQ(TipBox_Visible, 0);
    EXPECT_EQ(Tips_Seen[0][1], 0);

    // Refused while another tip is up, the tip comes with a later match.
    Moves_Count = 3;
    TipBox_Open(14, 1, 1);
    Tutorial_TurnTips();
    EXPECT_TRUE(Shown(14));
    TipBox_Close();
    Tutorial_TurnTips();
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(TipBox_PausesBoard, 1);
    EXPECT_EQ(TipBox_HasArrow, 1); // with its "Continue" button
    TipBox_Close();
    Tutorial_TurnTips();
    EXPECT_EQ(TipBox_Visible, 0); // seen: never again

    std::memset(Tips_Seen, 0, sizeof Tips_Seen);
    Level_Crt = 2;
    Tutorial_TurnTips();
    EXPECT_EQ(TipBox_Visible, 0);
}

TEST_F(Tutorial_Test, TenSwapMatchesInARowOffTheTilesBringTheTileTip) {
    Board_Build(Matching_Board, {"0000", "0000", "0010"});
    Level_Crt = 2;
    Tips_Seen[0][1] = 1;
    const auto off_tiles = [] { Match_Of({{0, 0}, {1, 0}, {2, 0}}, 1); };
    for (int i = 0; i < 9; ++i) {
        off_tiles();
        Tutorial_TurnTips();
    }
    EXPECT_EQ(Tip_NoTileStreak, 9);
    Match_Of({{0, 0}, {1, 0}, {2, 0}}, 0); // a cascade neither counts nor resets
    Tutorial_TurnTips();
    EXPECT_EQ(Tip_NoTileStreak, 9);
    Match_Of({{0, 2}, {1, 2}, {2, 2}}, 1); // one cell on a tile starts the count again
    Tutorial_TurnTips();
    EXPECT_EQ(Tip_NoTileStreak, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(TipBox_Visible, 0) << i;
        off_tiles();
        Tutorial_TurnTips();
    }
    EXPECT_TRUE(Shown(14));
    EXPECT_EQ(Tip_NoTileStreak, -1); // done for this run
    TipBox_Close();
    Tutorial_LevelTips(); // a new level of the first three keeps it done
    EXPECT_EQ(Tip_NoTileStreak, -1);
    TipBox_Close();

    Tip_NoTileStreak = 5;
    Level_Crt = 4;
    off_tiles();
    Tutorial_TurnTips();
    EXPECT_EQ(Tip_NoTileStreak, 5); // counted only on the first three levels
    Level_Crt = 3;
    Tutorial_LevelTips();
    EXPECT_EQ(Tip_NoTileStreak, 0); // and from zero on each of them
}

TEST_F(Tutorial_Test, ABrokenTileOnLevelOneCongratulatesOnceTheGoalWasTold) {
    Level_Crt = 1;
    Tutorial_WellDoneTip();
    EXPECT_EQ(TipBox_Visible, 0);
    Tips_Seen[0][1] = 1;
    Level_Crt = 2;
    Tutorial_WellDoneTip();
    EXPECT_EQ(TipBox_Visible, 0);
    Level_Crt = 1;
    Tutorial_WellDoneTip();
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(TipBox_PausesBoard, 1);
}

TEST_F(Tutorial_Test, EarningHammersOpensTheirTips) {
    Hammer_Icon_X = 701, Hammer_Icon_Y = 429;
    Level_Crt = 3;
    Tutorial_HammerTips();
    ASSERT_TRUE(Shown(6));
    EXPECT_EQ(TipBox_PausesBoard, 0);
    EXPECT_EQ(TipBox_HasArrow, 0);
    EXPECT_EQ(TipBox_Pointing, 1);
    EXPECT_EQ(Arrow_Point().x, 709);
    EXPECT_EQ(Arrow_Point().y, 439);
    EXPECT_EQ(TipBox_Arrow_Rot, -45.0f);
    TipBox_Close();

    Level_Crt = 4;
    Tutorial_Hammer2Tip();
    EXPECT_EQ(TipBox_Visible, 0); // the hammer tips come after the first one
    Tutorial_HammerTips();
    ASSERT_TRUE(Shown(9));
    EXPECT_EQ(TipBox_PausesBoard, 1);
    EXPECT_EQ(TipBox_Pointing, 0);
    TipBox_Close();
    Level_Crt = 9; // on any level from then on
    Tutorial_Hammer2Tip();
    EXPECT_TRUE(Shown(10));
    TipBox_Close();
    Tutorial_Hammer3Tip();
    EXPECT_TRUE(Shown(11));
    TipBox_Close();
    Level_Crt = 5;
    std::memset(Tips_Seen, 0, sizeof Tips_Seen);
    Tutorial_HammerTips();
    EXPECT_EQ(TipBox_Visible, 0);
}

// Taking the hammer on level 3 swaps the tip about the icon for one about the strike, pointing at
// a piece whose removal lets the gems above it fall into a match.
TEST_F(Tutorial_Test, TakingTheHammerPointsAtAPieceWorthStriking) {
    const Picture board = {
        "1 4 5 6",
        "3 1 1 5",
        "2 6 3 4",
    };
    Board_Build(board);
    Level_Crt = 3;
    TipBox_Open(6, 0, 0);
    Tutorial_HammerUseTip();
    ASSERT_TRUE(Shown(7));
    EXPECT_EQ(Tips_Seen[0][6], 1);
    EXPECT_EQ(TipBox_Pointing, 1);
    EXPECT_EQ(Arrow_Point().x, Board_At(0, 1)->x);
    EXPECT_EQ(Arrow_Point().y, Board_At(0, 1)->y);
    EXPECT_EQ(Board_Picture(), board); // the fall was only tried
    EXPECT_EQ(Board_At(0, 0)->y, 0);
    TipBox_CloseIfTip7();
    EXPECT_EQ(TipBox_Visible, 0);
}

// The first hammer refuses a chained piece: the arrow never suggests one, and with nothing else
// worth striking the tip shows without an arrow.
TEST_F(Tutorial_Test, TheStrikeTipNeverPointsAtAPieceTheHammerRefuses) {
    Board_Build({
        "1 4 5 6",
        "3c 1 1 5",
        "2 6 3 4",
    });
    Level_Crt = 3;
    Tutorial_HammerUseTip();
    ASSERT_TRUE(Shown(7));
    EXPECT_EQ(TipBox_Pointing, 0);

    Board_Build({"1 4 5 6", "3 1 1 5", "2 6 3 4"});
    TipBox_Close();
    Tips_Seen[0][7] = 0;
    Board_At(0, 1)->falling = 1; // on its way down: the next piece worth striking is taken
    Tutorial_HammerUseTip();
    EXPECT_EQ(TipBox_Pointing, 1);
    EXPECT_EQ(Arrow_Point().y, Cell_Y(2));
    EXPECT_EQ(Arrow_Point().x, Cell_X(0));
    Board_At(0, 1)->falling = 0;

    TipBox_Close();
    Level_Crt = 4; // only level 3 teaches the strike
    Tips_Seen[0][7] = 0;
    TipBox_Open(6, 0, 0);
    Tutorial_HammerUseTip();
    EXPECT_TRUE(Shown(6));
}

TEST_F(Tutorial_Test, EachLevelOpensItsOwnTipPointingAtItsSubject) {
    // Chains, a pearl, a bomb, a boulder and a launcher in the second and fourth columns, silver
    // tiles under two of them: each arrow ends at the topmost one of the rightmost column.
    const Picture pieces = {
        "1 2c 3 4cc",
        "5 P 1 2*",
        "3 4cc 5 Tc",
        "1 L* 3 L",
    };
    const Picture tiles = {"0000", "0002", "0200", "0000"};
    Board_Build(pieces, tiles); // the targets below are read from its cells' places
    Hammer_Icon_X = 701, Hammer_Icon_Y = 429;
    Hourglass_X = 678, Hourglass_Y = 128;
    struct Case {
        int level, tip, button, pauses;
        Point target;
    } cases[] = {
        {2, 3, 1, 1, {686, 168}},
        {3, 5, 1, 1, {701, 449}},
        {5, 12, 1, 1, {Cell_X(3), 0}},
        {6, 13, 1, 1, {Cell_X(1), Cell_Y(1)}},
        {7, 15, 1, 1, {Cell_X(3), 0}},
        {8, 16, 1, 1, {Cell_X(3), Cell_Y(1)}},
        {13, 17, 1, 1, {Cell_X(3), Cell_Y(1)}},
        {16, 18, 1, 1, {Cell_X(3), Cell_Y(2)}},
        {20, 19, 0, 0, {Cell_X(3), Cell_Y(3)}},
    };
    for (const Case& c : cases) {
        Board_Build(pieces, tiles);
        Level_Crt = c.level;
        Tutorial_LevelTips();
        ASSERT_TRUE(Shown(c.tip)) << "level " << c.level;
        EXPECT_EQ(TipBox_HasArrow, c.button) << c.level;
        EXPECT_EQ(TipBox_PausesBoard, c.pauses) << c.level;
        EXPECT_EQ(TipBox_Pointing, 1) << c.level;
        EXPECT_EQ(Arrow_Point().x, c.target.x) << c.level;
        EXPECT_EQ(Arrow_Point().y, c.target.y) << c.level;
        TipBox_Close();
        Tutorial_LevelTips(); // seen: the replay shows nothing
        EXPECT_EQ(TipBox_Visible, 0) << c.level;
    }
    for (int level : {9, 10, 11, 12, 14, 15, 17, 21, 150}) {
        Level_Crt = level;
        Tutorial_LevelTips();
        EXPECT_EQ(TipBox_Visible, 0) << level;
    }
}

TEST_F(Tutorial_Test, TheHourglassTipIsForTimedPlayOnly) {
    Board_Build(Matching_Board);
    Level_Crt = 2;
    Relaxed_Mode = 1;
    Tutorial_LevelTips();
    EXPECT_EQ(TipBox_Visible, 0);
    EXPECT_EQ(Tips_Seen[0][3], 0); // still to come in a timed game
}

// The first tip and the four-match tip search for a swap at once and point at its moving gem; a
// player who has seen them gets the hint at its usual time.
TEST_F(Tutorial_Test, TheSwapTipsShowTheHintAtOnceOnlyWhenTheyOpen) {
    const Picture board = {
        "1 1 2 1 5",
        "4 5 1 6 3",
        "2 3 4 5 6",
    };
    for (int level : {1, 4}) {
        Board_Build(board);
        Table_Pix_W = 5 * Cell_W, Table_Pix_H = 3 * Cell_H; // the search starts from the middle
        Level_Crt = level;
        MoveHint_Timer = 5000;
        Tutorial_LevelTips();
        ASSERT_EQ(TipBox_Visible, 1) << level;
        EXPECT_EQ(MoveHint_Timer, 8000) << level; // searched, and the delay begins again
        ASSERT_NE(MoveHint_Best_Dist, -1) << level;
        EXPECT_EQ(TipBox_Pointing, 1);
        EXPECT_EQ(Arrow_Point().x, Cell_X(MoveHint_X1));
        EXPECT_EQ(Arrow_Point().y, Cell_Y(MoveHint_Y1));
        // Level 1 asks for three in a row, level 4 for four: only (2, 1) up makes that one.
        if (level == 4) {
            EXPECT_EQ(MoveHint_X1, 2);
            EXPECT_EQ(MoveHint_Y1, 1);
            EXPECT_EQ(MoveHint_Y2, 0);
        }
        TipBox_Close();
        MoveHint_Timer = 5000;
        Tutorial_LevelTips();
        EXPECT_EQ(MoveHint_Timer, 5000) << level; // a replay waits for the hint as usual
    }
}
