// Launchers and their rockets, lasers and click items, on small boards through the real board
// frame; the fixture checks the board's invariants after every frame.
#include "support/ascii_board.h"

#include "board/launcher.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "platform/frametimer.h"

namespace {

int Rockets() {
    int n = 0;
    Pieces_ForEach([&](const Piece* p) { n += p->color == KIND_ROCKET; });
    return n;
}

// Presses the launcher and runs frames of `ms` until both rockets are gone.
int Fire_And_Wait(int x, int y, float ms) {
    Mouse_Press(x, y);
    int frames = 0;
    do {
        Board_Frame(ms);
        Mouse_Over(-3, -3);
        ++frames;
    } while (Rockets() > 0 && frames < 2000);
    return frames;
}

struct Row_Case {
    const char* name;
    Picture board, tiles;
    int launcher_x;
    Picture after, tiles_after;
};

class Rocket_Row : public Board_Test,
                   public ::testing::WithParamInterface<std::tuple<Row_Case, float>> {};

TEST_P(Rocket_Row, SweepsToTheEdgeOrTheFirstVoid) {
    const auto& [c, ms] = GetParam();
    Board_Build(c.board, c.tiles);
    const int frames = Fire_And_Wait(c.launcher_x, 0, ms);
    EXPECT_LT(frames, 2000) << "the rockets never left";
    EXPECT_EQ(Board_Picture(), c.after);
    EXPECT_EQ(Board_Tiles(), c.tiles_after);
}

const Row_Case Row_Cases[] = {
    // Both ways to the edges; the launcher's own cell loses its tile too.
    {"FullRow", {"1 2 L 3 4"}, {"21212"}, 2, {". . . . ."}, {"00000"}},
    {"AtTheLeftEdge", {"L 1 2"}, {"122"}, 0, {". . ."}, {"000"}},
    {"AtTheRightEdge", {"1 2 L"}, {"221"}, 2, {". . ."}, {"000"}},
    // A void stops the rocket on its side: beyond it pieces and tiles stay, even when a long
    // frame carries the rocket far past it.
    {"VoidOnTheLeft", {"1 # 2 L 3 4"}, {"202222"}, 3, {"1 # . . . ."}, {"2#0000"}},
    {"VoidOnTheRight", {"1 L 2 # 3"}, {"22202"}, 1, {". . . # 3"}, {"000#2"}},
    {"VoidsBothSides", {"1 # L # 2"}, {"10101"}, 2, {"1 # . # 2"}, {"1#0#1"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Rocket_Row,
                         ::testing::Combine(::testing::ValuesIn(Row_Cases),
                                            ::testing::Values(16.0f, 1000.0f)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) > 100 ? "_Stalled" : "_At60Fps");
                         });

TEST_F(Board_Test, RocketsOnlyEverSweepTheirOwnRow) {
    Board_Build({"1 2 3", "4 L 5", "6 7 1"}, {"111", "111", "111"});
    Fire_And_Wait(1, 1, 16);
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Tiles(), (Picture{"111", "000", "111"}));
}

TEST_F(Board_Test, RocketAcceleratesInWholeStepsPerFrame) {
    Board_Build({"L . . . . . . ."});
    Launcher_Fire(0, 0);
    Cell_RemovePiece(0, 0);
    Piece* right = nullptr;
    Pieces_ForEach([&](Piece* p) {
        if (p->color == KIND_ROCKET && p->speed > 0) right = p;
    });
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->Rotation, 180);
    FrameTime_Ms = 16, FrameTime_Sec = 0.016f;
    Rocket_Update(right);
    EXPECT_FLOAT_EQ(right->speed, 104); // Int(300 x 0.016) = 4
    FrameTime_Ms = 17, FrameTime_Sec = 0.017f;
    Rocket_Update(right);
    EXPECT_FLOAT_EQ(right->speed, 109);
}

TEST_F(Board_Test, ChainedGemUnderARocketLosesAChainEachFrame) {
    Board_Build({"L 1cc"});
    Piece* gem = Board_At(1, 0);
    Mouse_Press(0, 0);
    std::vector<int> chains; // per frame, while the gem is on the board
    for (int i = 0; i < 400 && Table[1][0].piece_id == gem; ++i) {
        Board_Frame();
        if (Table[1][0].piece_id == gem) chains.push_back(gem->shields_count);
    }
    ASSERT_EQ(Table[1][0].piece_id, nullptr);
    // Two frames with one chain less each, then gone on the third over its column.
    ASSERT_GE(chains.size(), 2u);
    EXPECT_EQ(chains[chains.size() - 2], 1);
    EXPECT_EQ(chains.back(), 0);
    for (size_t i = 0; i + 2 < chains.size(); ++i) EXPECT_EQ(chains[i], 2) << "frame " << i;
}

TEST_F(Board_Test, RocketSetsOffABombAndFiresALaser) {
    Board_Build({"L 1* 2 4!", "3 4 5 6", "6 7 6 7"}, {"0000", "1111", "1111"});
    Fire_And_Wait(0, 0, 16);
    // The bomb took its neighbour below (one tile layer with it); the laser its whole column.
    EXPECT_EQ(Board_Picture(), (Picture{". . . .", "3 . 5 .", "6 7 6 ."}));
    EXPECT_EQ(Board_Tiles(), (Picture{"0000", "1011", "1111"}));
}

TEST_F(Board_Test, FallingPieceUnderARocketIsHitOnceItLands) {
    Board_Build({"L 2 3", "4 . 5"});
    Piece* falling = Board_At(1, 0);
    Mouse_Press(0, 0);
    Board_Frame();
    Mouse_Over(-3, -3);
    // The rocket is over the row; the 2 above the hole starts falling out of it.
    ASSERT_TRUE(Board_Settle());
    EXPECT_TRUE(falling->removed == 0);
    EXPECT_EQ(Board_Picture(), (Picture{". . .", "4 2 5"}));
}

TEST_F(Board_Test, LaserClearsItsLinesToTheEdgeOrAVoidAndBreaksNoTile) {
    Board_Build({"1 2* 3 4", "5 5! 5 6cc", "7 # 2 3", "4 1 6 7"}, {"1111", "1111", "1101", "2222"});
    Match_FindAt(0, 1, 0, 0);
    ASSERT_EQ(Match_Count, 3);
    Matches_Process();
    // Up to the edge (the bomb is blasted without going off), right to the edge with the chains,
    // down only to the void.
    EXPECT_EQ(Board_Picture(), (Picture{"1 . 3 4", ". . . .", "7 # 2 3", "4 1 6 7"}));
    EXPECT_EQ(Board_Tiles(), (Picture{"1111", "1111", "1#01", "2222"}));
}

TEST_F(Board_Test, LaserFiredOnItsOwnTouchesEmptyCellsAndStopsAtVoids) {
    Board_Build({"1 . 2", "# 3 .", "4 5 6"}, {"111", "011", "111"});
    Laser_Fire(1, 1);
    // Left is a void at once; up, right and down reach the edge.
    EXPECT_EQ(Board_Picture(), (Picture{"1 . 2", "# 3 .", "4 . 6"}));
    EXPECT_EQ(Board_Tiles(), (Picture{"111", "#11", "111"}));
}

struct Item_Case {
    const char* name;
    const char* item;
};

class Click_Item : public Board_Test, public ::testing::WithParamInterface<Item_Case> {};

TEST_P(Click_Item, PressHitsItLikeAMatchedPiece) {
    Board_Build({std::string(GetParam().item) + " 1", "2 3"}, {"21", "11"});
    Mouse_Press(0, 0);
    Board_Frame();
    EXPECT_EQ(Board_Picture(), (Picture{". 1", "2 3"}));
    EXPECT_EQ(Board_Tiles(), (Picture{"11", "11"}));
    EXPECT_EQ(Selected_Flag, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Click_Item,
                         ::testing::Values(Item_Case{"Item10", "X"}, Item_Case{"Item11", "Y"},
                                           Item_Case{"Item14", "Z"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board_Test, ChainedClickItemLosesAChainFirst) {
    Board_Build({"Xc 1"}, {"11"});
    Mouse_Press(0, 0);
    Board_Frame();
    EXPECT_EQ(Board_Picture(), (Picture{"X 1"}));
    EXPECT_EQ(Board_Tiles(), (Picture{"11"}));
}

TEST_F(Board_Test, LauncherStruckByARocketDoesNotFire) {
    Board_Build({"L 1 L", "2 3 4"}, {"000", "111"});
    Fire_And_Wait(0, 0, 16);
    EXPECT_EQ(Board_Picture(), (Picture{". . .", "2 3 4"}));
    EXPECT_EQ(Rockets(), 0);
}

} // namespace
