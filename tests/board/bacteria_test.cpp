// Bacteria: created by the refill, matched with their own kind, flying off and keeping their tile,
// and never spreading.
#include "support/ascii_board.h"

#include "board/bacteria.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"

namespace {

struct Refill_Case {
    const char* name;
    int kind;
};

class Bacteria_Refill : public Board_Test, public ::testing::WithParamInterface<Refill_Case> {};

// The pick list is cut to a single kind, so the refill's draw can only give that one. The gem
// under the spawn cell fills the column below it, so the new piece stays at (0,0), where the test
// looks.
TEST_P(Bacteria_Refill, SpawnCellGetsABacteria) {
    Board_Build({".s", "1"});
    Color_PickCnt = 1;
    Color_PickList[0] = GetParam().kind;
    Colors_Count = 1;
    // Stops on the first frame that fills the cell, so the state and the timer are read close to
    // their starting values. The limit of 20 frames turns a refill that never comes into a failed
    // assertion instead of a hang.
    for (int i = 0; i < 20 && !Board_At(0, 0); ++i) Board_Frame();
    const Piece* p = Board_At(0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->color, GetParam().kind);
    EXPECT_EQ(p->image, GetParam().kind == KIND_BACTERIA_RED ? Img_Bacteria_Red : Img_Bacteria);
    EXPECT_EQ(p->bacteria_state, 0);
    EXPECT_EQ(p->bacteria_timer, 1000);
}

INSTANTIATE_TEST_SUITE_P(Cases, Bacteria_Refill,
                         ::testing::Values(Refill_Case{"Red", KIND_BACTERIA_RED},
                                           Refill_Case{"Plain", KIND_BACTERIA}),
                         [](const auto& info) { return std::string(info.param.name); });

// The cell is found from the pixel position, and the piece that held it is marked as removed.
TEST_F(Board_Test, BacteriaTakesOverTheCellItIsMadeIn) {
    Board_Build({"1 2"});
    Piece* old = Board_At(1, 0);
    Piece* b = Piece_CreateBacteria(Cell_X(1), Cell_Y(0), 0);
    EXPECT_EQ(Board_At(1, 0), b);
    EXPECT_EQ(old->removed, 1);
    // Off the level it only joins the list.
    Piece* outside = Piece_CreateBacteria(Cell_X(5), Cell_Y(0), 1);
    EXPECT_EQ(outside->color, KIND_BACTERIA_RED);
    // No cell holds this piece, so the test takes it off the list itself.
    Piece_Remove(outside);
}

struct Match_Case {
    const char* name;
    Picture board;
    int count;
};

class Bacteria_Match : public Board_Test, public ::testing::WithParamInterface<Match_Case> {};

TEST_P(Bacteria_Match, MatchesOnlyItsOwnKindAndPearls) {
    Board_Build(GetParam().board);
    Match_FindAt(0, 0, 1, 0);
    // A run shorter than the minimum counts as no match, so "R R B" must give 0 even if the search
    // leaves its two equal pieces in Match_Count.
    EXPECT_EQ(Match_Count >= Match_Min_Len ? Match_Count : 0, GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Cases, Bacteria_Match,
                         ::testing::Values(Match_Case{"ThreeRed", {"R R R"}, 3},
                                           Match_Case{"ThreePlain", {"B B B"}, 3},
                                           Match_Case{"WithAPearl", {"B P B"}, 3},
                                           Match_Case{"RedAndPlainDoNot", {"R R B"}, 0},
                                           Match_Case{"NorWithAGem", {"B B 1"}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board_Test, MatchedBacteriaFlyOffLeavingTheirTilesAndThePiecesAboveFall) {
    Board_Build({"1 2 3", "B B B"}, {"111", "222"});
    Match_FindAt(0, 1, 0, 0);
    ASSERT_EQ(Match_Count, 3);
    Matches_Process();
    int flying = 0;
    // The matched pieces stay in the list while they fly, so they can still be counted here.
    Pieces_ForEach([&](const Piece* p) { flying += p->moving_on_bezier; });
    EXPECT_EQ(flying, 3);
    ASSERT_TRUE(Board_Settle(2000));
    int bacteria = 0;
    Pieces_ForEach([&](const Piece* p) { bacteria += p->color == KIND_BACTERIA; });
    EXPECT_EQ(bacteria, 0); // the flights ended and left the list
    EXPECT_EQ(Board_Picture(), (Picture{". . .", "1 2 3"}));
    // The lower row still reads 222 although the match lay on it: bacteria take no layer off their
    // tiles, and neither do the gems that land there.
    EXPECT_EQ(Board_Tiles(), (Picture{"111", "222"}));
}

// No three alike stand in line and no cell is empty, so nothing but the bacteria could change this
// board.
TEST_F(Board_Test, BacteriaNeverSpread) {
    Board_Build({"1 2 1", "2 R 2", "3 B 3"});
    const Picture before = Board_Picture();
    for (int i = 0; i < 1000; ++i) Board_Frame(16); // sixteen seconds
    EXPECT_EQ(Board_Picture(), before);
    // The picture shows only which piece is where, so the states are checked apart from it.
    EXPECT_EQ(Board_At(1, 1)->bacteria_state, 0);
    EXPECT_EQ(Board_At(1, 2)->bacteria_state, 0);
}

} // namespace
