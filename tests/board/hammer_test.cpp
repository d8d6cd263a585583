// The hammers: points from matches, the three levels earned, taken, put back and struck, the
// level-3 queue and what a hammer may not strike. Strikes run through the real board frame, so
// the fixture checks the board's invariants after every frame.
#include "support/ascii_board.h"

#include <cstdlib>

#include "board/hammer.h"
#include "board/host.h"
#include "board/invariants.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/score.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/gfx.h"
#include "platform/frametimer.h"
#include "shell/levelflow.h"

namespace {

int Tips[5]; // first, second, third hammer earned; taken; put back or used

class Hammer_Test : public Board_Test {
  protected:
    void SetUp() override {
        Board_Test::SetUp();
        Level_Crt = 5;
        for (int& t : Tips) t = 0;
        Board_Shell.hammer_earned = [](int level) { ++Tips[level - 1]; };
        Board_Shell.hammer_taken = [] { ++Tips[3]; };
        Board_Shell.hammer_released = [] { ++Tips[4]; };
    }
    void TearDown() override {
        const Board_Host defaults;
        Board_Shell.hammer_earned = defaults.hammer_earned;
        Board_Shell.hammer_taken = defaults.hammer_taken;
        Board_Shell.hammer_released = defaults.hammer_released;
        Hammer_Queue_Cnt = 0;
        Level_Crt = 1;
        Hammer_Reset(Level_Crt);
        Board_Test::TearDown();
    }
    // The board, with the hammer reset for the level and `points` charged.
    void Build(const Picture& pieces, const Picture& tiles, int points) {
        Board_Build(pieces, tiles);
        Hammer_Reset(Level_Crt);
        Hammer_Points = points;
        Hammer_Strike_Timer = 0;
    }
    void Right_Click() {
        Mouse_Right_Hit = 1;
        Board_Frame();
        Mouse_Right_Hit = 0;
    }
    // Left press at a window position, off the board's cells.
    void Press_At(int wx, int wy) {
        Mouse_X = wx, Mouse_Y = wy;
        Mouse_Hit = 1;
        Board_Frame();
    }
};

struct Points_Case {
    int match_len, points, combo;
};

class Hammer_Points_For : public Hammer_Test, public ::testing::WithParamInterface<Points_Case> {};

TEST_P(Hammer_Points_For, MatchOfEachLength) {
    Build({"1"}, {}, 0);
    Combo_Multiplier = 1;
    Match_Count = GetParam().match_len;
    Hammer_AddMatchPoints();
    EXPECT_EQ(Hammer_Points, GetParam().points);
    EXPECT_EQ(Combo_Multiplier, GetParam().combo);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hammer_Points_For,
                         ::testing::Values(Points_Case{2, 0, 1}, Points_Case{3, 1, 1},
                                           Points_Case{4, 4, 4}, Points_Case{5, 8, 8},
                                           Points_Case{6, 16, 16}, Points_Case{11, 16, 16}));

struct Threshold_Case {
    const char* name;
    int from, match_len;
    int level_reached; // 0 none
};

class Hammer_Threshold : public Hammer_Test,
                         public ::testing::WithParamInterface<Threshold_Case> {};

TEST_P(Hammer_Threshold, EachLevelIsAnnouncedOnceWhenCrossed) {
    const Threshold_Case& c = GetParam();
    Build({"1"}, {}, c.from);
    Match_Count = c.match_len;
    Hammer_AddMatchPoints();
    for (int level = 1; level <= 3; ++level)
        EXPECT_EQ(Tips[level - 1], level == c.level_reached ? 1 : 0) << "level " << level;
    EXPECT_EQ(Hammer_Blink_Cnt, c.level_reached ? 20 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hammer_Threshold,
                         ::testing::Values(Threshold_Case{"Crosses50", 40, 6, 1},
                                           Threshold_Case{"EndsExactlyOn50", 46, 4, 1},
                                           Threshold_Case{"StartsOn50", 50, 4, 0},
                                           Threshold_Case{"Crosses120", 110, 6, 2},
                                           Threshold_Case{"Crosses260", 255, 6, 3},
                                           Threshold_Case{"PastTheLast", 300, 6, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hammer_Test, ScoredMatchChargesThroughTheResolution) {
    Build({"1 1 1 1", "2 3 4 5"}, {}, 0);
    Match_FindAt(0, 0, 0, 0);
    Matches_Process();
    EXPECT_EQ(Hammer_Points, 4);
}

// A long match sends its glows from its own cells, in its gem's colour, toward the icon; a player
// who asked for plain drawing gets none.
TEST_F(Hammer_Test, ALongMatchSendsGlowsFromItsCells) {
    const int fps = Fps_Inst;
    Fps_Inst = 60; // a share of 24 glows: a match of five sends 30 + 1 from each cell
    for (bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain drawing" : "full drawing");
        Build({"2 2 2 2 2", "3 4 5 6 3"}, {}, 0);
        Gfx_ClearAll();
        Board_Shell.plain_drawing = plain ? [] { return true; } : [] { return false; };
        Match_FindAt(0, 0, 0, 0);
        Matches_Process();
        int glows = 0;
        Gfx_List.ForEach([&](Gfx_Obj* o) {
            if (o->name != GFX_MATCH_GLOW) return;
            ++glows;
            // Each starts on a matched cell's centre or up to 32 pixels off it on each axis.
            EXPECT_LE(std::abs(o->y - Cell_Y(0) - Cell_Half_H), 32);
            EXPECT_GE(o->x, Cell_X(0) + Cell_Half_W - 32);
            EXPECT_LE(o->x, Cell_X(4) + Cell_Half_W + 32);
            EXPECT_NEAR(o->Green, 60, 50); // the red gem's glow
        });
        EXPECT_EQ(glows, plain ? 0 : 5 * 31);
    }
    Board_Shell.plain_drawing = Board_Host{}.plain_drawing;
    Gfx_ClearAll();
    Fps_Inst = fps;
}

TEST_F(Hammer_Test, LevelsOneAndTwoHaveNoHammer) {
    for (int level : {1, 2}) {
        Level_Crt = level;
        Board_Build({"1 2", "3 4"});
        Hammer_Reset(Level_Crt);
        EXPECT_EQ(Hammer_Disabled, 1);
        Match_Count = 6;
        Hammer_AddMatchPoints();
        EXPECT_EQ(Hammer_Points, 0);
        Hammer_Points = 300; // even charged (a saved match), neither button takes it
        Right_Click();
        Press_At(Hammer_Icon_X + 10, Hammer_Icon_Y + 10);
        EXPECT_EQ(Hammer_In_Hand, 0);
    }
}

struct PickUp_Case {
    int points, level;
};

class Hammer_PickUp_Level : public Hammer_Test,
                            public ::testing::WithParamInterface<PickUp_Case> {};

TEST_P(Hammer_PickUp_Level, LevelFollowsThePoints) {
    Build({"1 2", "3 4"}, {}, GetParam().points);
    Right_Click();
    EXPECT_EQ(Hammer_In_Hand, 1);
    EXPECT_EQ(Hammer_Level, GetParam().level);
    EXPECT_EQ(Hammer_Points, 0);
    EXPECT_EQ(Tips[3], 1);
    EXPECT_EQ(Img_Hammer_Cursor, GetParam().level == 1   ? Img_Hammer
                                 : GetParam().level == 2 ? Img_Hammer2
                                                         : Img_Hammer3);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hammer_PickUp_Level,
                         ::testing::Values(PickUp_Case{50, 1}, PickUp_Case{119, 1},
                                           PickUp_Case{120, 2}, PickUp_Case{259, 2},
                                           PickUp_Case{260, 3}, PickUp_Case{999, 3}));

TEST_F(Hammer_Test, BelowFiftyPointsNothingIsTaken) {
    Build({"1 2", "3 4"}, {}, 49);
    Right_Click();
    Hammer_UpdateIconBox();
    Press_At(Hammer_Icon_X + 5, Hammer_Icon_Y + 5);
    EXPECT_EQ(Hammer_In_Hand, 0);
    EXPECT_EQ(Hammer_Points, 49);
}

TEST_F(Hammer_Test, PutBackGivesThePointsBackAndLosesThoseEarnedMeanwhile) {
    Build({"1 2", "3 4"}, {}, 130);
    Right_Click();
    ASSERT_EQ(Hammer_In_Hand, 1);
    Match_Count = 6; // a cascade while the hammer is held
    Hammer_AddMatchPoints();
    EXPECT_EQ(Hammer_Points, 16);
    Right_Click();
    EXPECT_EQ(Hammer_In_Hand, 0);
    EXPECT_EQ(Hammer_Points, 130);
    EXPECT_EQ(Tips[4], 1);

    Right_Click();
    Press_At(750, 20); // off the board
    EXPECT_EQ(Hammer_In_Hand, 0);
    EXPECT_EQ(Hammer_Points, 130);
}

struct Icon_Case {
    const char* name;
    int points;
    int box_x, box_y; // the box for the hammer taken last
    int dx, dy;       // the click, from the box's corner
    bool taken;
};

class Hammer_Icon : public Hammer_Test, public ::testing::WithParamInterface<Icon_Case> {};

TEST_P(Hammer_Icon, ClickInTheIconBoxTakesTheHammer) {
    const Icon_Case& c = GetParam();
    Build({"1 2", "3 4"}, {}, c.points);
    Hammer_Level = c.points >= 260 ? 3 : c.points >= 120 ? 2 : 1;
    Hammer_UpdateIconBox();
    EXPECT_EQ(Hammer_Icon_X, c.box_x);
    EXPECT_EQ(Hammer_Icon_Y, c.box_y);
    Press_At(c.box_x + c.dx, c.box_y + c.dy);
    EXPECT_EQ(Hammer_In_Hand, c.taken ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hammer_Icon,
                         ::testing::Values(Icon_Case{"Middle", 60, 701, 429, 30, 40, true},
                                           Icon_Case{"RightEdge", 60, 701, 429, 66, 40, true},
                                           Icon_Case{"BottomEdge", 60, 701, 429, 10, 77, true},
                                           Icon_Case{"JustOutside", 60, 701, 429, 67, 40, false},
                                           Icon_Case{"SecondHammersBox", 150, 702, 419, 0, 0, true},
                                           Icon_Case{"ThirdHammersBox", 300, 704, 431, 66, 77,
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hammer_Test, FirstHammerRemovesTheGemAndLeavesTheTile) {
    Build({"1 2", "3 4"}, {"22", "11"}, 60);
    Right_Click();
    Board_Click(1, 1);
    EXPECT_EQ(Hammer_In_Hand, 0);
    EXPECT_EQ(Hammer_Points, 0);
    EXPECT_EQ(Selected_Flag, 0);
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{"1 .", "3 2"}));
    EXPECT_EQ(Board_Tiles(), (Picture{"22", "11"}));
}

TEST_F(Hammer_Test, SecondHammerTakesTheWholeTileAndEveryChain) {
    Build({"1cc 2", "3 4"}, {"21", "10"}, 130);
    Right_Click();
    Board_Click(0, 0); // two chains, silver tile
    EXPECT_EQ(Hammer_In_Hand, 0);
    Right_Click(); // no points left: nothing taken
    EXPECT_EQ(Hammer_In_Hand, 0);
    Hammer_Points = 130;
    Right_Click();
    Board_Click(1, 1); // a cell without a tile: only the piece goes
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{". .", "3 2"}));
    EXPECT_EQ(Board_Tiles(), (Picture{"01", "10"}));
}

struct Refusal_Case {
    const char* name;
    int points;
    Picture board;
    int x, y;
    bool falling;
};

class Hammer_Refusal : public Hammer_Test, public ::testing::WithParamInterface<Refusal_Case> {};

TEST_P(Hammer_Refusal, StaysInTheHand) {
    const Refusal_Case& c = GetParam();
    Build(c.board, {}, c.points);
    if (c.falling) Board_Frame(); // the piece over the hole starts to fall
    Right_Click();
    ASSERT_EQ(Hammer_In_Hand, 1);
    const Picture before = Board_Picture();
    Mouse_Press(c.x, c.y);
    Board_Frame();
    EXPECT_EQ(Hammer_In_Hand, 1);
    EXPECT_EQ(Board_Picture(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hammer_Refusal,
    ::testing::Values(Refusal_Case{"FirstOnAChainedGem", 60, {"1c 2"}, 0, 0, false},
                      Refusal_Case{"EmptyCell", 130, {". 2"}, 0, 0, false},
                      Refusal_Case{"VoidCell", 300, {"# 2"}, 0, 0, false},
                      Refusal_Case{"FallingGem", 130, {"1", ".", "2"}, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hammer_Test, ClickOnALauncherFiresItAndTheHammerFindsTheCellEmpty) {
    Build({"1 L 2", "3 4 5"}, {}, 60);
    Right_Click();
    Mouse_Press(1, 0);
    Board_Frame();
    EXPECT_EQ(Hammer_In_Hand, 1);
    EXPECT_EQ(Board_At(1, 0), nullptr);
}

TEST_F(Hammer_Test, ThirdHammerBlastsTheWholeKindOneBlowAtATime) {
    Build({"1 2 1 3", "2 1c 3 1", "3 3 2 1"}, {"1111", "2222", "0000"}, 300);
    Right_Click();
    Mouse_Press(0, 0);
    Board_Frame();
    ASSERT_EQ(Hammer_Queue_Cnt, 5);
    EXPECT_EQ(Hammer_In_Hand, 0);
    // The queue empties from its end: bottom row, right to left, first.
    EXPECT_EQ(Hammer_Queue[4].x, 3);
    EXPECT_EQ(Hammer_Queue[4].y, 2);
    int frames = 0, blows = 0, last = 5;
    while (Hammer_Queue_Cnt > 0 && frames < 100) {
        FrameTime_Ms = 16, FrameTime_Sec = 0.016f;
        Hammer_StrikeStep();
        ++frames;
        EXPECT_GE(Hammer_Queue_Cnt, last - 1) << "two blows in one frame";
        blows += last - Hammer_Queue_Cnt;
        last = Hammer_Queue_Cnt;
    }
    EXPECT_EQ(blows, 5);
    EXPECT_GE(frames, 4 * 3); // 0.05 s apart at 16 ms frames
    EXPECT_EQ(Board_Picture(), (Picture{". 2 . 3", "2 . 3 .", "3 3 2 ."}));
    EXPECT_EQ(Board_Tiles(), (Picture{"0101", "2020", "0000"}));
    ASSERT_TRUE(Board_Settle());
}

TEST_F(Hammer_Test, QueuedPieceThatStartedMovingIsPassedOver) {
    Build({"1 2", "1 3", ". 1"}, {}, 300);
    Hammer_PickUp(); // no frame yet: nothing has started falling
    Mouse_Press(0, 0);
    Board_Frame(); // the strike; the column over the hole starts falling in the same frame
    ASSERT_EQ(Hammer_Queue_Cnt, 3);
    for (int i = 0; i < 100 && Hammer_Queue_Cnt > 0; ++i) {
        FrameTime_Sec = 0.016f;
        Hammer_StrikeStep();
    }
    // Only the resting 1 at the bottom right was struck.
    int ones = 0;
    Pieces_ForEach([&](const Piece* p) { ones += p->color == 1; });
    EXPECT_EQ(ones, 2);
}

TEST_F(Hammer_Test, QueueStopsAtItsEndOnAHugeBoard) {
    // 1s on a checkerboard, rows of 2s and 3s between them: not a single match, 1152 ones.
    Picture big(48, std::string());
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            if (x) big[y] += ' ';
            big[y] += (x + y) % 2 == 0 ? '1' : y % 2 ? '3' : '2';
        }
    Build(big, {}, 300);
    Right_Click();
    Mouse_Press(0, 0);
    Board_Frame();
    ASSERT_EQ(Hammer_Queue_Cnt, Hammer_Queue_Size);
    // The first 500 in scan order: twenty rows of 24 and 20 of the twenty-first row.
    EXPECT_EQ(Hammer_Queue[499].y, 20);
    EXPECT_EQ(Hammer_Queue[499].x, 38);
    for (int i = 0; i < 2000 && Hammer_Queue_Cnt > 0; ++i) {
        FrameTime_Sec = 0.05f;
        Hammer_StrikeStep();
    }
    EXPECT_EQ(Hammer_Queue_Cnt, 0);
    int left = 0;
    Pieces_ForEach([&](const Piece*) { ++left; });
    EXPECT_EQ(left, 48 * 48 - 500);
    EXPECT_EQ(Board_At(38, 20), nullptr);
    EXPECT_NE(Board_At(40, 20), nullptr);
    EXPECT_EQ(Board_FindInconsistency(), "");
}

TEST_F(Hammer_Test, QueuedPieceRemovedMeanwhileIsSkipped) {
    Build({"1 1 2", "2 3 1"}, {}, 300);
    Right_Click();
    Mouse_Press(0, 0);
    Board_Frame();
    ASSERT_EQ(Hammer_Queue_Cnt, 3);
    Piece_Blast(Board_At(2, 1), 2, 1); // taken off by something else first
    for (int i = 0; i < 100 && Hammer_Queue_Cnt > 0; ++i) {
        FrameTime_Sec = 0.05f;
        Hammer_StrikeStep();
    }
    EXPECT_EQ(Board_Picture(), (Picture{". . 2", "2 3 ."}));
}

} // namespace
