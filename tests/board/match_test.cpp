#include "support/ascii_board.h"
#include "board/match.h"
#include "board/piece.h"

#include <limits>
#include <set>
#include <utility>

namespace {

struct Search_Case {
    const char* name;
    Picture board;
    int x, y, by_swap, test;
    int count;
    Picture matched; // 'x' marks the cells of the match; empty = not checked
};

std::set<std::pair<int, int>> Found() {
    std::set<std::pair<int, int>> cells;
    for (int i = 0; i < Match_Count; ++i) cells.insert({Match_List[i].x, Match_List[i].y});
    return cells;
}

std::set<std::pair<int, int>> Marked(const Picture& pic) {
    std::set<std::pair<int, int>> cells;
    for (int y = 0; y < static_cast<int>(pic.size()); ++y) {
        int x = 0;
        for (char c : pic[y]) {
            if (c == ' ') continue;
            if (c == 'x') cells.insert({x, y});
            ++x;
        }
    }
    return cells;
}

class Match_Search : public Board_Test, public ::testing::WithParamInterface<Search_Case> {};

TEST_P(Match_Search, FindsTheMatchOfItsStartCell) {
    const Search_Case& c = GetParam();
    Board_Build(c.board);
    Match_FindAt(c.x, c.y, c.by_swap, c.test);
    EXPECT_EQ(Match_Count, c.count);
    if (!c.matched.empty()) {
        EXPECT_EQ(Found(), Marked(c.matched));
    }
}

const Search_Case Search_Cases[] = {
    {"RowOfThree", {"1 1 1 2"}, 0, 0, 0, 0, 3, {"x x x ."}},
    {"RowOfFive", {"1 1 1 1 1"}, 2, 0, 0, 0, 5, {}},
    {"ColumnOfThree", {"2", "2", "2", "1"}, 0, 2, 0, 0, 3, {"x", "x", "x", "."}},
    {"TwoIsNoMatch", {"1 1 2"}, 0, 0, 0, 0, 1, {}},
    {"LShape", {"1 2 3", "1 2 3", "1 1 1"}, 0, 0, 0, 0, 5, {"x . .", "x . .", "x x x"}},
    {"TShape", {"1 1 1", "2 1 2", "3 1 3"}, 0, 0, 0, 0, 5, {"x x x", ". x .", ". x ."}},
    {"Cross", {"2 1 2", "1 1 1", "2 1 2"}, 1, 1, 0, 0, 5, {". x .", "x x x", ". x ."}},
    // Their columns hold runs of two only, so the second row is a match of its own.
    {"TwoParallelRowsAreTwoMatches",
     {"1 1 1", "1 1 1", "2 3 2"},
     0,
     0,
     0,
     0,
     3,
     {"x x x", ". . .", ". . ."}},
    // The vertical scan from (0,0) touched (0,1); later row scans through it pass but skip it, so
    // (0,1) and (2,1) stay although row 1 is a full line.
    {"TouchedCellsAreNotAddedLater",
     {"1 1 1", "1 1 1", "3 1 3"},
     0,
     0,
     0,
     0,
     5,
     {"x x x", ". x .", ". x ."}},
    {"PearlInsideARun", {"1 P 1"}, 0, 0, 0, 0, 3, {"x x x"}},
    {"PearlAtTheEnd", {"2 2 P"}, 0, 0, 0, 0, 3, {}},
    {"PearlStartsOnlyAfterASwap", {"P 1 1"}, 0, 0, 0, 0, 0, {}},
    {"PearlStartAfterASwap", {"P 1 1"}, 0, 0, 1, 0, 3, {}},
    {"PearlBetweenTwoKindsJoinsBoth", {"2 2 P 3 3"}, 2, 0, 1, 0, 5, {"x x x x x"}},
    {"PearlBetweenSinglesOfTwoKinds", {"4 2 P 3 4"}, 2, 0, 1, 0, 1, {}},
    {"PearlWithARunOnOneSideOnly", {"4 2 P 3 3"}, 2, 0, 1, 0, 3, {". . x x x"}},
    {"ThreePearlsAfterASwap", {"P P P"}, 0, 0, 1, 0, 3, {}},
    {"ThreePearlsNeverStartACascade", {"P P P"}, 0, 0, 0, 0, 0, {}},
    {"LauncherEndsARun", {"1 1 L 1 1"}, 0, 0, 0, 0, 1, {}},
    {"LauncherNeverStarts", {"L L L"}, 0, 0, 1, 0, 0, {}},
    {"ChainedGemMatchesInPlay", {"1c 1 1"}, 0, 0, 0, 0, 3, {}},
    {"ChainedGemStartsNoTestSearch", {"1c 1 1"}, 0, 0, 0, 1, 0, {}},
    {"ChainedGemJoinsATestSearch", {"1c 1 1"}, 2, 0, 0, 1, 3, {}},
    {"BouldersMatchEachOther", {"T T T"}, 0, 0, 0, 0, 3, {}},
    {"ItemsMatchTheirOwnKind", {"X X X Y"}, 0, 0, 0, 0, 3, {}},
    {"BacteriaAndAGemDoNotMatch", {"R R 1"}, 0, 0, 0, 0, 1, {}},
    {"VoidEndsARun", {"1 1 # 1"}, 0, 0, 0, 0, 1, {}},
    {"EmptyCellStartsNothing", {". 1 1"}, 0, 0, 0, 0, 0, {}},
    {"OutsideTheBoard", {"1 1 1"}, 5, 0, 0, 0, 0, {}},
    {"GrowsThroughSeveralRuns",
     {"1 1 1 2", "2 2 1 2", "1 1 1 3", "1 3 2 3"},
     0,
     0,
     0,
     0,
     7,
     {"x x x .", ". . x .", "x x x .", ". . . ."}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Match_Search, ::testing::ValuesIn(Search_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board_Test, MovingPiecesNeitherStartNorJoinARun) {
    Board_Build({"1 1 1 1"});
    Board_At(3, 0)->falling = 1;
    Match_FindAt(0, 0, 0, 0);
    EXPECT_EQ(Match_Count, 3);
    Board_At(0, 0)->swap_state = 1;
    Match_FindAt(0, 0, 0, 0);
    EXPECT_EQ(Match_Count, 0);
    Board_At(0, 0)->swap_state = 0;
    Board_At(2, 0)->swap_state = 3;
    Match_FindAt(0, 0, 0, 0);
    EXPECT_EQ(Match_Count, 1); // the start and (1,0): a run of two is no match
}

TEST_F(Board_Test, FlagsDescribeTheMatchAndSurviveAFailedStart) {
    Board_Build({"1! 1 1 .", "T T T ."});
    Match_FindAt(0, 0, 0, 0);
    EXPECT_EQ(Match_Has_Laser, 1);
    EXPECT_EQ(Match_Has_Tar, -1);

    Match_FindAt(3, 0, 1, 0); // an empty cell: no search, the flags stay
    EXPECT_EQ(Match_Count, 0);
    EXPECT_EQ(Match_Has_Laser, 1);
    EXPECT_EQ(Match_By_Swap, 0);

    Match_FindAt(0, 1, 1, 0);
    EXPECT_EQ(Match_Count, 3);
    EXPECT_EQ(Match_Has_Laser, 0);
    EXPECT_EQ(Match_Has_Tar, 1);
    EXPECT_EQ(Match_By_Swap, 1);
    EXPECT_EQ(Match_Color, KIND_TAR);
}

TEST_F(Board_Test, RedBacteriaFlagTheMatch) {
    Board_Build({"R R R"});
    Match_FindAt(0, 0, 0, 0);
    EXPECT_EQ(Match_Count, 3);
    EXPECT_EQ(Match_Has_Red_Bacteria, 1);
}

TEST_F(Board_Test, SearchLeavesTheBoardUntouched) {
    const Picture board = {"1 1 1", "2 1 2", "1 1 1"};
    Board_Build(board);
    Match_FindAt(1, 1, 0, 0);
    EXPECT_EQ(Match_Count, 7);
    EXPECT_EQ(Board_Picture(), board);
}

// The cascade pass runs a search per cell per frame, so the marks' generation passes any signed
// limit in a long session. Crossing its wrap must neither overflow nor let marks left at an old
// generation look current again.
TEST_F(Board_Test, TheMarksGenerationWrapsCleanly) {
    Board_Build({"1 1 1 2", "3 4 3 4", "4 3 4 3", "2 2 2 1"});
    Match_Marks_Generation = 0;
    Match_FindAt(0, 3, 0, 0); // generation 1 marks the bottom row
    ASSERT_EQ(Match_Count, 3);
    Match_Marks_Generation = std::numeric_limits<decltype(Match_Marks_Generation)>::max() - 1;
    Match_FindAt(0, 0, 0, 0); // the last generation before the wrap, far from the bottom row
    EXPECT_EQ(Match_Count, 3);
    Match_FindAt(0, 3, 0, 0); // generation 1 again: the bottom row's old marks must not count
    EXPECT_EQ(Match_Marks_Generation, 1u);
    EXPECT_EQ(Match_Count, 3);
    EXPECT_EQ(Found(), Marked({". . . .", ". . . .", ". . . .", "x x x ."}));
}

TEST_F(Board_Test, CascadePassResolvesEveryMatchAndWaitsForFalls) {
    Board_Build({"1 1 1", "2 2 2", "3 4 3"});
    Board_At(0, 2)->falling = 1; // pretend it is still moving: no cascade search at all
    Table_CheckAllMatches();
    EXPECT_EQ(Board_Picture(), (Picture{"1 1 1", "2 2 2", "3 4 3"}));
    Board_At(0, 2)->falling = 0;
    Table_CheckAllMatches();
    EXPECT_EQ(Board_Picture(), (Picture{". . .", ". . .", "3 4 3"}));
}

} // namespace
