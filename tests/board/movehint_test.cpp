// The move hint, the no-move check and its reshuffle, on small boards.
#include "support/ascii_board.h"

#include "board/autoplay.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "effects/gfx.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "shell/levelflow.h"
#include "shell/play.h"

#include <set>

namespace {

// The only valid swap: the 1 at (1,1) up with the 2 at (1,0), seen from either cell.
const Picture One_Move = {"1 2 1 3", "4 1 5 6", "2 3 4 5"};

int Count_Moves() {
    static int n;
    n = 0;
    MoveHint_Min_Len = Match_Min_Len;
    MoveHint_ScanSwaps([](int, int, int, int) { return ++n, 0; });
    return n;
}

bool Has_Match() {
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            Match_FindAt(x, y, 0, 0);
            if (Match_Count >= Match_Min_Len) return true;
        }
    Match_Count = 0;
    return false;
}

// The hint's sparkles on the effect list.
int Sparkles() {
    int n = 0;
    Gfx_List.ForEach([&](const Gfx_Obj* g) { n += g->name == GFX_SPARKLE; });
    return n;
}

class MoveHint_Test : public Board_Test {
  protected:
    void SetUp() override {
        Board_Test::SetUp();
        AutoPlay_On = 0;
        Easyness = 0;
    }
    void TearDown() override {
        Easyness = 0;
        AutoPlay_On = 0;
        Board_Test::TearDown();
    }
    void Search(int ref_x, int ref_y) {
        MoveHint_Timer = 0;
        MoveHint_Update(ref_x, ref_y, Match_Min_Len);
    }
};

TEST_F(MoveHint_Test, SwapTestLeavesTheBoardAsItWas) {
    Board_Build(One_Move);
    MoveHint_Min_Len = 3;
    EXPECT_EQ(Table_SwapMakesMatch(1, 1, 1, 0), 1);
    EXPECT_EQ(Table_SwapMakesMatch(1, 0, 1, 1), 1);
    EXPECT_EQ(Table_SwapMakesMatch(0, 0, 1, 0), 0);
    EXPECT_EQ(Table_SwapMakesMatch(3, 0, 4, 0), 0); // the neighbour is off the board
    EXPECT_EQ(Board_Picture(), One_Move);
    MoveHint_Min_Len = 4; // a longer match asked for
    EXPECT_EQ(Table_SwapMakesMatch(1, 1, 1, 0), 0);
}

TEST_F(MoveHint_Test, SwapTestRefusesWhatCannotMove) {
    // Each of these exchanges would make a match, but a pearl, a chained gem or a void cell
    // cannot be moved.
    Board_Build({"1 1 2 P", "3 4 1c 5", "6 # 5 6"});
    MoveHint_Min_Len = 3;
    EXPECT_EQ(Table_SwapMakesMatch(2, 0, 3, 0), 0); // with the pearl
    EXPECT_EQ(Table_SwapMakesMatch(2, 0, 2, 1), 0); // with the chained gem
    EXPECT_EQ(Table_SwapMakesMatch(1, 2, 2, 2), 0); // from a void: nothing there to move
    EXPECT_EQ(Table_SwapMakesMatch(2, 2, 1, 2), 0); // into a void
    EXPECT_EQ(Board_Picture(), (Picture{"1 1 2 P", "3 4 1c 5", "6 # 5 6"}));
}

struct Nearest_Case {
    const char* name;
    int ref_x, ref_y;
    int x1, y1, x2, y2;
};

class Hint_Nearest : public MoveHint_Test, public ::testing::WithParamInterface<Nearest_Case> {};

TEST_P(Hint_Nearest, ShowsTheValidSwapNearestTheMouse) {
    const Nearest_Case& c = GetParam();
    Board_Build(One_Move);
    Search(c.ref_x, c.ref_y);
    ASSERT_NE(MoveHint_Best_Dist, -1);
    EXPECT_EQ((std::vector<int>{MoveHint_X1, MoveHint_Y1, MoveHint_X2, MoveHint_Y2}),
              (std::vector<int>{c.x1, c.y1, c.x2, c.y2}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Hint_Nearest,
                         ::testing::Values(
                             // Distances go to the moving gem's cell corner: (48, 0) or (48, 48).
                             Nearest_Case{"NearTheLowerGem", 60, 60, 1, 1, 1, 0},
                             Nearest_Case{"NearTheUpperGem", 50, 10, 1, 0, 1, 1},
                             Nearest_Case{"OffTheBoardBelow", 500, 900, 1, 1, 1, 0},
                             Nearest_Case{"OffTheBoardAbove", -300, -300, 1, 0, 1, 1},
                             // Halfway: the first in scan order (upper row) wins the tie.
                             Nearest_Case{"TieGoesToTheEarlier", 48, 24, 1, 0, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveHint_Test, TieWithinACellGoesToTheNeighbourOrderLeftRightUpDown) {
    // The 1 at (1,1) matches moving to any side; one corner for all four, so left wins.
    Board_Build({"1 2 1", "3 1 3", "1 2 1"});
    Search(48, 48);
    ASSERT_EQ(MoveHint_Best_Dist, 0);
    EXPECT_EQ((std::vector<int>{MoveHint_X1, MoveHint_Y1, MoveHint_X2, MoveHint_Y2}),
              (std::vector<int>{1, 1, 0, 1}));
}

struct Delay_Case {
    int easyness, delay_ms;
};

class Hint_Delay : public MoveHint_Test, public ::testing::WithParamInterface<Delay_Case> {};

TEST_P(Hint_Delay, ComesEarlierForEachFailure) {
    Board_Build(One_Move);
    Easyness = GetParam().easyness;
    Search(0, 0);
    EXPECT_EQ(MoveHint_Timer, GetParam().delay_ms);
    EXPECT_EQ(MoveHint_Delay(), GetParam().delay_ms);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hint_Delay,
                         ::testing::Values(Delay_Case{0, 8000}, Delay_Case{1, 7000},
                                           Delay_Case{2, 6000}, Delay_Case{3, 5000},
                                           Delay_Case{4, 4000}, Delay_Case{9, 4000},
                                           Delay_Case{-1, 9000}));

TEST_F(MoveHint_Test, TimerCountsDownInWholeMillisecondsAndShowsOnlyWhenRunOut) {
    Board_Build(One_Move);
    Gfx_ClearAll();
    MoveHint_Timer = 40;
    MoveHint_Best_Dist = 77;
    FrameTime_Ms = 16.7f;
    MoveHint_Update(0, 0, 3);
    EXPECT_EQ(MoveHint_Timer, 23); // Int(40 - 16.7)
    MoveHint_Update(0, 0, 3);
    MoveHint_Update(0, 0, 3);
    EXPECT_EQ(MoveHint_Timer, -10);
    EXPECT_EQ(MoveHint_Best_Dist, 77); // no search yet
    EXPECT_EQ(Sparkles(), 0);
    MoveHint_Update(0, 0, 3);
    EXPECT_EQ(MoveHint_Timer, 8000);
    EXPECT_NE(MoveHint_Best_Dist, 77);
    // Shown: the sparkles outline the two cells of the swap, three edges of each.
    EXPECT_EQ(Sparkles(), 6 * (Cell_W / 3 + 1));
    Gfx_ClearAll();
}

TEST_F(MoveHint_Test, ScoredMatchRearmsTheDelay) {
    Board_Build({"1 1 1", "2 3 4"});
    Easyness = 2;
    MoveHint_Timer = 10;
    Match_FindAt(0, 0, 0, 0);
    Matches_Process();
    EXPECT_EQ(MoveHint_Timer, 6000);
}

TEST_F(MoveHint_Test, StandsStillDuringAutoPlay) {
    Board_Build(One_Move);
    AutoPlay_On = 1;
    MoveHint_Timer = 0;
    MoveHint_Best_Dist = 5;
    MoveHint_Update(0, 0, 3);
    EXPECT_EQ(MoveHint_Timer, 0);
    EXPECT_EQ(MoveHint_Best_Dist, 5);
}

TEST_F(MoveHint_Test, NoValidSwapShowsNothingAndWaitsTheFullDelay) {
    Board_Build({"1 2 3", "4 5 6"});
    Search(0, 0);
    EXPECT_EQ(MoveHint_Best_Dist, -1);
    EXPECT_EQ(MoveHint_Timer, 8000);
}

// ---- the no-move check -------------------------------------------------------------------------

class NoMoves_Test : public MoveHint_Test {
  protected:
    // The board, on a frame on which the check runs.
    void Build(const Picture& pieces, const Picture& tiles = {}) {
        Board_Build(pieces, tiles);
        Frames_Cnt = 0;
    }
    // Checks as the board frame makes them, until the board has a move or a match.
    int Reshuffle_Until_Playable(int max_checks = 5000) {
        for (int i = 0; i < max_checks; ++i) {
            if (Count_Moves() > 0 || Has_Match()) return i;
            Match_Count = 0;
            Table_CheckNoMoves();
        }
        return -1;
    }
    std::set<int> Ids() {
        std::set<int> ids;
        Pieces_ForEach([&](const Piece* p) { ids.insert(p->unique_id); });
        return ids;
    }
};

TEST_F(NoMoves_Test, BoardWithAMoveIsLeftAlone) {
    Build(One_Move);
    const auto before = Ids();
    for (int i = 0; i < 200; ++i) Table_CheckNoMoves();
    EXPECT_EQ(Ids(), before);
}

TEST_F(NoMoves_Test, ReshuffleEndsWithAMoveAndSparesWhatIsNotAPlainGem) {
    // Every possible match would need the pearl, the chained gem or the antigravity gem moved.
    Build({"5 3 5 2 4", "4 P 1 4c 3", "4 2 2 1 3", "5a 5 4 4 2"});
    ASSERT_EQ(Count_Moves(), 0);
    const int pearl = Board_At(1, 1)->unique_id, chained = Board_At(3, 1)->unique_id,
              antigrav = Board_At(0, 3)->unique_id;
    ASSERT_GE(Reshuffle_Until_Playable(), 1);
    EXPECT_EQ(Board_At(1, 1)->unique_id, pearl);
    EXPECT_EQ(Board_At(3, 1)->unique_id, chained);
    EXPECT_EQ(Board_At(0, 3)->unique_id, antigrav);
}

TEST_F(NoMoves_Test, ChangesAtMostOneGemPerCheck) {
    Build({"1 2 3", "2 3 1", "3 1 2"});
    ASSERT_EQ(Count_Moves(), 0);
    auto before = Ids();
    for (int i = 0; i < 30 && Count_Moves() == 0 && !Has_Match(); ++i) {
        Match_Count = 0;
        Table_CheckNoMoves();
        const auto now = Ids();
        int gone = 0;
        for (int id : before) gone += now.count(id) == 0;
        EXPECT_LE(gone, 1);
        before = now;
    }
}

TEST_F(NoMoves_Test, ReplacementsAreAlwaysPlainGemsWhateverThePickList) {
    // A pick list rich in pearls, launchers and boulders must not put them on the board in the
    // look of a gem: replacements draw again until they get a colour.
    Build({"1* 2! 3$", "2 3 1", "3 1 2"});
    Color_PickCnt = 5;
    const int picks[5] = {KIND_PEARL, KIND_LAUNCHER, KIND_TAR, 4, KIND_PEARL};
    for (int i = 0; i < 5; ++i) Color_PickList[i] = picks[i];
    Colors_Count = 4;
    for (int round = 0; round < 300; ++round) {
        Match_Count = 0;
        Table_CheckNoMoves();
        Pieces_ForEach([&](const Piece* p) {
            EXPECT_GE(p->color, 1);
            EXPECT_LE(p->color, 7);
        });
        if (Count_Moves() > 0 || Has_Match()) break;
    }
}

TEST_F(NoMoves_Test, ReplacedGemLosesItsBombLaserAndGold) {
    Build({"1* 2* 3*", "2! 3! 1!", "3$ 1$ 2$"});
    const auto before = Ids();
    for (int i = 0; i < 500 && Ids() == before; ++i) {
        Match_Count = 0;
        Table_CheckNoMoves();
    }
    ASSERT_NE(Ids(), before);
    Pieces_ForEach([&](const Piece* p) {
        if (before.count(p->unique_id) == 0) {
            EXPECT_EQ(p->bomb + p->laser + p->golden, 0);
        }
    });
}

TEST_F(NoMoves_Test, PicklistWithoutAnyGemColourStillGivesAGem) {
    Build({"1 2 3", "2 3 1", "3 1 2"});
    Color_PickCnt = 2;
    Color_PickList[0] = KIND_PEARL, Color_PickList[1] = KIND_TAR;
    const auto before = Ids();
    for (int i = 0; i < 200 && Ids() == before; ++i) Table_CheckNoMoves();
    ASSERT_NE(Ids(), before);
    Pieces_ForEach([](const Piece* p) { EXPECT_LT(p->color, KIND_PEARL); });
}

struct Skip_Case {
    const char* name;
    int frames_cnt, reveal, match_count;
    bool falling;
};

class NoMoves_Skip : public NoMoves_Test, public ::testing::WithParamInterface<Skip_Case> {};

TEST_P(NoMoves_Skip, BoardIsNeverChanged) {
    const Skip_Case& c = GetParam();
    Build({"1 2 3", "2 3 1", "3 1 2", ". . ."});
    if (c.falling) {
        // The bottom row was just emptied: the column above starts to fall.
        Board_Frame();
    }
    Frames_Cnt = c.frames_cnt;
    RevealWave_Active = c.reveal;
    const auto before = Ids();
    for (int i = 0; i < 300; ++i) {
        Match_Count = c.match_count;
        Table_CheckNoMoves();
    }
    RevealWave_Active = 0;
    EXPECT_EQ(Ids(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoMoves_Skip,
                         ::testing::Values(Skip_Case{"OffTheThirtySecondFrame", 33, 0, 0, false},
                                           Skip_Case{"DuringTheRevealWave", 64, 1, 0, false},
                                           Skip_Case{"WhileAMatchResolves", 0, 0, 3, false},
                                           Skip_Case{"WhilePiecesFall", 0, 0, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NoMoves_Test, ReplacementThatCompletesAMatchResolvesAsACascade) {
    // Runs frames through the board update until the board is playable again.
    Build({"1 2 3 4", "2 3 4 1", "3 4 1 2"}, {"1111", "1111", "1111"});
    Color_PickCnt = 4;
    for (int i = 0; i < 4; ++i) Color_PickList[i] = i + 1;
    Colors_Count = 4;
    for (int x = 0; x < Table_W; ++x) Table[x][0].autospawn = 1;
    bool playable = false;
    for (int i = 0; i < 20000 && !playable; ++i) {
        Board_Frame();
        playable = Count_Moves() > 0;
    }
    EXPECT_TRUE(playable);
}

} // namespace
