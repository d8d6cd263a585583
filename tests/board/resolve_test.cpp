#include "support/ascii_board.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/sound.h"
#include "shell/timer.h"

#include <vector>

namespace {

// Searches from (x, y) as a swap or a cascade would, and resolves what it finds.
void Resolve_At(int x, int y, int by_swap) {
    Match_FindAt(x, y, by_swap, 0);
    Matches_Process();
}

TEST_F(Board_Test, PlainMatchOnGoldenTiles) {
    Board_Build({"1 1 1", "2 3 2"}, {"111", "000"});
    Match_FindAt(0, 0, 1, 0);
    ASSERT_EQ(Match_Count, 3);
    std::vector<const Snd_Delayed*> queued_before;
    Snd_Delayed_List.ForEach([&](const Snd_Delayed* d) { queued_before.push_back(d); });
    Matches_Process();
    EXPECT_EQ(Match_Score, 30);
    // One hit sound per gem, each 62 + 16 ms after the last (a delay of 0 is queued as 1).
    std::vector<int> delays;
    size_t i = 0;
    Snd_Delayed_List.ForEach([&](const Snd_Delayed* d) {
        if (i++ >= queued_before.size() && d->snd == SFX_HIT) delays.push_back(d->delay_play);
    });
    EXPECT_EQ(delays, (std::vector<int>{1, 78, 156}));
    EXPECT_EQ(Board_Picture(), (Picture{". . .", "2 3 2"}));
    EXPECT_EQ(Board_Tiles(), (Picture{"000", "000"}));
    // Each hit on a tile delays the next hit sound by 62 + 16 ms: sounds at 0, 78 and 156.
    EXPECT_EQ(Match_Points, 3 * 78);
    EXPECT_EQ(Match_Hits, 3);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(Table[x][0].busy, Cell_Busy_Placeholder);
        EXPECT_EQ(Table[x][0].busy_delay, 120) << "reserved longer after a swap";
    }
    Resolve_At(0, 1, 0); // no match here: nothing changes but the flags stay
    Board_Build({"1 1 1"}, {"111"});
    Resolve_At(0, 0, 0);
    EXPECT_EQ(Table[0][0].busy_delay, 30) << "a cascade reserves for 30 ms";
}

TEST_F(Board_Test, HitRateFallsWithEveryPiece) {
    Board_Build({"1 1 1"});
    Resolve_At(0, 0, 0);
    // Set by each hit for the next one: colour 1 gives (7 + 30 - hits) / 100, at least 0.30.
    EXPECT_FLOAT_EQ(Match_Hit_Rate, 0.34f);
    Board_Build({"7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7 7"});
    Resolve_At(0, 0, 0);
    EXPECT_FLOAT_EQ(Match_Hit_Rate, 0.49f);
}

struct Chain_Case {
    const char* name;
    Picture board;
    Picture after;
    Picture tiles_after;
};

class Chains : public Board_Test, public ::testing::WithParamInterface<Chain_Case> {};

TEST_P(Chains, AMatchBreaksOneChainAndKeepsTheTile) {
    Board_Build(GetParam().board, {"111"});
    Resolve_At(0, 0, 0);
    EXPECT_EQ(Board_Picture(), GetParam().after);
    EXPECT_EQ(Board_Tiles(), GetParam().tiles_after);
}

const Chain_Case Chain_Cases[] = {
    {"OneChain", {"1 1c 1"}, {". 1 ."}, {"010"}},
    {"TwoChains", {"1 1cc 1"}, {". 1c ."}, {"010"}},
    {"AllChained", {"1c 1c 1c"}, {"1 1 1"}, {"111"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Chains, ::testing::ValuesIn(Chain_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board_Test, ChainedLineResolvesByItselfOverSuccessiveSearches) {
    Board_Build({"1c 1c 1c"});
    Resolve_At(0, 0, 0);
    EXPECT_EQ(Match_Score, 30);
    Resolve_At(0, 0, 0);
    EXPECT_EQ(Match_Score, 60);
    EXPECT_EQ(Board_Picture(), (Picture{". . ."}));
}

TEST_F(Board_Test, BombRemovesItsNeighboursAndItsWholeTile) {
    Board_Build(
        {
            "4  2cc 5",
            "1* 1   1",
            "3* 6   .",
        },
        {
            "110",
            "222",
            "111",
        });
    Resolve_At(0, 1, 0);
    // The neighbours go with their chains and each of their cells loses one layer, the match's
    // own (1,1) included, which its later hit then finds empty; the bomb below is blasted
    // without going off; the bomb's own silver tile goes whole.
    EXPECT_EQ(Board_Picture(), (Picture{". 2cc 5", ". . .", ". 6 ."}));
    EXPECT_EQ(Board_Tiles(), (Picture{"010", "011", "011"}));
}

TEST_F(Board_Test, BombOnSilverSurvivesAMatchThatHoldsALaser) {
    // The laser keeps the match from breaking tiles; the bomb takes its own cell's last layer
    // only when exactly one is left, so silver stays. Its blast still breaks the neighbour's.
    Board_Build({"1* 1! 1"}, {"222"});
    Resolve_At(0, 0, 0);
    EXPECT_EQ(Board_Tiles(), (Picture{"212"}));
}

TEST_F(Board_Test, LaserInAMatchBreaksNoTiles) {
    Board_Build({"2 2! 2", "1 3 1"}, {"111", "111"});
    Resolve_At(0, 0, 0);
    // The laser's column takes the 3 below it as well.
    EXPECT_EQ(Board_Picture(), (Picture{". . .", "1 . 1"}));
    EXPECT_EQ(Board_Tiles(), (Picture{"111", "111"}));
}

struct Golden_Case {
    const char* name;
    int time_left, time_max, expected;
};

class Golden : public Board_Test, public ::testing::WithParamInterface<Golden_Case> {};

TEST_P(Golden, AddsTenSecondsUpToTheLevelTime) {
    Board_Build({"3$ 3 3"});
    Time_Left = GetParam().time_left;
    Time_Max = GetParam().time_max;
    Resolve_At(0, 0, 0);
    EXPECT_EQ(Time_Left, GetParam().expected);
}

const Golden_Case Golden_Cases[] = {
    {"Plenty", 5000, 120000, 15000},
    {"CappedAtTheLevelTime", 115000, 120000, 120000},
    // Bought time above the level time is kept, never cut back.
    {"BoughtTimeIsKept", 130000, 120000, 130000},
};
INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(Golden_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board_Test, SwappedBoulderMatchRestoresTilesAndScoresNothing) {
    Board_Build({"T T T"}, {"210"});
    for (int x = 0; x < 3; ++x) Table[x][0].background = 0; // all broken during play
    Resolve_At(0, 0, 1);
    EXPECT_EQ(Match_Score, 0);
    EXPECT_EQ(Board_Tiles(), (Picture{"210"}));
    EXPECT_EQ(Board_Picture(), (Picture{". . ."}));
}

TEST_F(Board_Test, FallenBoulderMatchGives500AndBreaksTiles) {
    Board_Build({"T T T"}, {"111"});
    Resolve_At(0, 0, 0);
    EXPECT_EQ(Match_Score, 500);
    EXPECT_EQ(Board_Tiles(), (Picture{"000"}));
}

TEST_F(Board_Test, StaleFlagsRestoreATileWhenALauncherCellEmptiesAfterABoulderSwap) {
    // The removal of a cell outside any match still follows the last search's flags.
    Board_Build({"T T T L"}, {"0001"});
    Table[3][0].background = 0;
    Resolve_At(0, 0, 1);
    Cell_RemovePiece(3, 0);
    EXPECT_EQ(Board_Tiles(), (Picture{"0001"}));
}

TEST_F(Board_Test, MatchedBacteriaFlyOffAndKeepTheirTile) {
    Board_Build({"R R R"}, {"111"});
    Time_Left = 100000;
    Resolve_At(0, 0, 0);
    EXPECT_EQ(Board_Picture(), (Picture{". . ."}));
    EXPECT_EQ(Board_Tiles(), (Picture{"111"}));
    int flying = 0;
    Pieces_ForEach([&](const Piece* p) { flying += p->moving_on_bezier; });
    EXPECT_EQ(flying, 3);
}

TEST_F(Board_Test, HitOnAnEmptyOrTriggeredCellDoesNothing) {
    Board_Build({". 1"}, {"11"});
    Piece_Hit(0, 0);
    Board_At(1, 0)->triggered = 1;
    Piece_Hit(1, 0);
    Piece_Hit(5, 5);
    EXPECT_EQ(Board_Picture(), (Picture{". 1"}));
    EXPECT_EQ(Board_Tiles(), (Picture{"11"}));
}

TEST_F(Board_Test, RemovalsNeverTouchAVoidCellsContourVariant) {
    Board_Build({"# 1"});
    Table[0][0].background = 1; // a void cell's background is its contour variant
    Cell_RemoveBackground(0, 0);
    Cell_Explode(0, 0);
    Cell_RemovePiece(0, 0);
    EXPECT_EQ(Table[0][0].background, 1);
}

} // namespace
