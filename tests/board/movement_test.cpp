/*
 * Plays small boards drawn as text through the board update and checks falling, sliding, spawning,
 * swapping and the at-rest test. A typical test builds a board, feeds the mouse or sets fields on
 * the shared Table and its pieces, steps single frames or settles the board, and compares the
 * resulting picture. Mouse input takes effect in the next Board_Frame, so a frame must run between
 * a press and any check of the selection or swap state. The refusal tests skip the mouse and call
 * Table_TrySwap with the selection globals set by hand.
 */
#include "support/ascii_board.h"
#include "board/hammer.h"
#include "board/host.h"
#include "board/match.h"
#include "board/movement.h"
#include "board/score.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/revealwave.h"

namespace {

struct Settle_Case {
    // Becomes part of the gtest case name, so it must be unique in the list and free of spaces and
    // punctuation.
    const char* name;
    // One string per row, top row first, cells separated by spaces: a dot is empty, # is void, a
    // trailing c means chained and a trailing a antigravity.
    Picture board;
    // The chain mark shows up here but the antigravity mark does not: 2a is expected back as a
    // plain 2, so that case proves the position alone.
    Picture settled;
};

class Settling : public Board_Test, public ::testing::WithParamInterface<Settle_Case> {};

TEST_P(Settling, PiecesFallAndSlideToRest) {
    Board_Build(GetParam().board);
    // Stops the case if the board never comes to rest, since a picture taken in mid-move would
    // prove nothing.
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), GetParam().settled);
}

// Cells are (column, row). In SlideThenFallOn the void at (1,0) shuts column 1 from above, so the
// 1 slides from (0,0) into (1,1) and then falls to (1,2). Now (1,1) is empty again and stays so,
// because both cells diagonally above it are empty.
const Settle_Case Settle_Cases[] = {
    {"ColumnFallsAsATrain", {"1", "2", "3", ".", "."}, {".", ".", "1", "2", "3"}},
    {"HeldPieceStaysOverAGap", {"1", "2c", ".", "."}, {"1", "2c", ".", "."}},
    {"AntigravityPieceStays", {"2a", "."}, {"2", "."}},
    {"VoidStopsAFall", {"1", "#", "."}, {"1", "#", "."}},
    // An empty cell under a void cell: the up-left piece slides in first (down-right is tried
    // first and the slide pass runs left to right).
    {"SlideUnderAVoidUpLeftWins", {"1 # 2", "3 . 4"}, {". # 2", "3 1 4"}},
    {"SlideFromTheRightWhenTheLeftIsHeld",
     {"1c # 2", "3 . 4", "5 6 7"},
     {"1c # .", "3 2 4", "5 6 7"}},
    // A held piece ends the column above the empty cell too.
    {"SlideUnderAHeldPiece", {"1 2c", "3 .", "4 5"}, {". 2c", "3 1", "4 5"}},
    // A column empty to the top with no spawn cell is no slide target.
    {"NoSlideIntoAnOpenColumn", {"1 .", "3 .", "4 ."}, {"1 .", "3 .", "4 ."}},
    {"LastRowNeverSlides", {"1 # .", "2 . ."}, {". # .", "2 1 ."}},
    {"SlideThenFallOn", {"1 # .", "2 . .", "3 . ."}, {". # .", "2 . .", "3 1 ."}},
};
INSTANTIATE_TEST_SUITE_P(Cases, Settling, ::testing::ValuesIn(Settle_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board_Test, ATrainKeepsOneCellBetweenItsPieces) {
    Board_Build({"1", "2", ".", ".", ".", "."});
    for (int f = 0; f < 40; ++f) {
        Board_Frame();
        const Piece* lower = nullptr;
        const Piece* upper = nullptr;
        // Works because the board holds exactly two pieces, told apart by colour.
        Pieces_ForEach([&](const Piece* p) { (p->color == 2 ? lower : upper) = p; });
        ASSERT_TRUE(lower && upper);
        // Pixel y grows downwards. The gap may widen while the lower piece runs ahead, but below
        // one cell height the pieces would overlap.
        EXPECT_GE(lower->y - upper->y, Cell_H) << "frame " << f;
    }
    // No Board_Settle here: both pieces must have landed within the 40 frames above.
    EXPECT_EQ(Board_Picture(), (Picture{".", ".", ".", ".", "1", "2"}));
}

TEST_F(Board_Test, ChainedRefillPieceLandsOnceAndIsHeldAfterwards) {
    Board_Build({"1", ".", "2", "3"});
    Piece* p = Board_At(0, 0);
    p->shields_count = 1;
    p->antigrav_first_hit = 3; // as a refill piece that got a chain
    // A speed of 1000 is what a new piece starts with and marks it as not landed yet. Together
    // with antigrav_first_hit it lets this chained piece fall from row 0 to row 1, where an
    // ordinary chained piece would hang in place.
    p->speed = 1000;
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{".", "1c", "2", "3"}));
    // The cells below empty; the chained piece stays where it first came to rest.
    Piece_Blast(Board_At(0, 3), 0, 3);
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{".", "1c", ".", "2"}));
}

TEST_F(Board_Test, SpawnCellsRefillAnEmptyBoard) {
    // Spawn cells exist in the top row alone, so the twelve cells below can fill only with pieces
    // that move down from there.
    Board_Build({".s .s .s .s", ". . . .", ". . . .", ". . . ."});
    ASSERT_TRUE(Board_Settle(3000));
    for (const std::string& row : Board_Picture())
        EXPECT_EQ(row.find('.'), std::string::npos) << row;
    // Settled means no three in a row are left anywhere.
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            // Match_FindAt leaves its result in the global Match_Count, which has to be read
            // before the next call.
            Match_FindAt(x, y, 0, 0);
            EXPECT_LT(Match_Count, Match_Min_Len);
        }
}

// The board at rest: what always keeps it from rest, and what counts only for the callers that
// wait for it (the play tests wait for every piece to have landed and for the reveal wave, the
// level proof for strikes, flights and emptied cells).
TEST_F(Board_Test, TheBoardIsAtRestWhenNothingItsCallerWaitsForIsUnderWay) {
    constexpr int All = Rest_Landed | Rest_Flights | Rest_Cell_Delays | Rest_Hammer | Rest_Reveal;
    // Each start function puts exactly one obstacle on a resting board. The rocket's speed is
    // zeroed because Piece_Create starts pieces at 1000, which would also count under Rest_Landed
    // and blur the case.
    struct Case {
        const char* what;
        void (*start)();
        int counted_by; // 0: always
    } cases[] = {
        {"a fall", [] { Board_At(0, 0)->falling = 1; }, 0},
        {"a slide", [] { Board_At(0, 0)->falling = 3; }, 0},
        {"a swap", [] { Board_At(0, 0)->swap_state = 1; }, 0},
        {"a piece entering", [] { Board_At(0, 0)->entering_table = 1; }, 0},
        {"a cell reserved", [] { Table[2][1].busy = Cell_Busy_Placeholder; }, 0},
        {"an empty spawn cell", [] { Table[2][1].autospawn = 1; }, 0},
        {"a piece not landed since it was made", [] { Board_At(0, 0)->speed = 1000; }, Rest_Landed},
        {"a Bezier flight", [] { Board_At(0, 0)->moving_on_bezier = 1; }, Rest_Flights},
        {"a rocket", [] { Piece_Create(0, 0, KIND_ROCKET, nullptr, 0, 48, 48)->speed = 0; },
         Rest_Flights},
        {"an emptied cell's delay", [] { Table[2][1].busy_delay = 100; }, Rest_Cell_Delays},
        {"a third-hammer strike", [] { Hammer_Queue_Cnt = 1; }, Rest_Hammer},
        {"the reveal wave", [] { RevealWave_Active = 1; }, Rest_Reveal},
    };
    for (const Case& c : cases) {
        // Rebuilt for each case so that obstacles don't add up. The 3 hangs over the empty cell
        // (2,1), yet the board must count as at rest: Table_AtRest goes by motion already under
        // way, not by a fall the next frame would start. The filled spawn cell 7s doesn't disturb
        // the rest either.
        Board_Build({"1 2 3", "4 5 .", "# 6 7s"});
        ASSERT_TRUE(Table_AtRest(All)) << "before " << c.what;
        c.start();
        for (int also :
             {0, Rest_Landed, Rest_Flights, Rest_Cell_Delays, Rest_Hammer, Rest_Reveal, All}) {
            // A Bezier flight, for example, is counted for Rest_Flights and for All, so those two
            // masks must report no rest and the other five must report rest.
            const bool counted = c.counted_by == 0 || (also & c.counted_by) != 0;
            EXPECT_EQ(Table_AtRest(also), !counted) << c.what << ", waiting also for " << also;
        }
        // Keeps the queued strike of one case from failing the precondition of the next.
        Hammer_Queue_Cnt = 0;
    }
    // A void cell is never an empty spawn cell, whatever its spawn flag says.
    Board_Build({"1 #"});
    Table[1][0].autospawn = 1;
    EXPECT_TRUE(Table_AtRest(All));
}

TEST_F(Board_Test, SpawnWaitsForTheReservationThenItsHundredMilliseconds) {
    Board_Build({".s", "2", "3"});
    Table[0][0].autospawn_timer = 100;
    Table[0][0].busy = Cell_Busy_Placeholder;
    // Longer than one 20 ms frame and shorter than two, so the reservation must end on the second
    // frame.
    Table[0][0].busy_delay = 30;
    Board_Frame(20); // reserved: the spawn timer stands
    EXPECT_EQ(Table[0][0].autospawn_timer, 100);
    Board_Frame(20); // the reservation ends this frame
    EXPECT_EQ(Table[0][0].busy, nullptr);
    EXPECT_EQ(Table[0][0].autospawn_timer, 100);
    // The timer first runs on the frame after the reservation ended: 100 - 4 * 20 leaves 20, and
    // the fifth frame brings it to 0 and spawns the piece.
    for (int i = 0; i < 4; ++i) Board_Frame(20);
    EXPECT_EQ(Table[0][0].autospawn_timer, 20);
    EXPECT_EQ(Board_At(0, 0), nullptr);
    Board_Frame(20);
    ASSERT_NE(Board_At(0, 0), nullptr);
    // The spawn rearms the timer, so the next piece from this cell waits its full time again.
    EXPECT_EQ(Table[0][0].autospawn_timer, 100);
}

TEST_F(Board_Test, SwapThatMatchesStaysAndResolves) {
    Board_Build({"1 2 1", "3 1 3"});
    Mouse_Press(1, 0);
    Board_Frame();
    EXPECT_EQ(Selected_Flag, 1);
    Mouse_Release();
    Board_Frame();
    Mouse_Press(1, 1);
    Board_Frame();
    EXPECT_EQ(Selected_Flag, 0);
    // The cell selected first gets state 1 and its partner state 3.
    EXPECT_EQ(Board_At(1, 0)->swap_state, 1);
    EXPECT_EQ(Board_At(1, 1)->swap_state, 3);
    ASSERT_TRUE(Board_Settle());
    // Moving the 1 up completes the top row, which is cleared. With no spawn cells nothing refills
    // it, and the 2 stays where the swap put it.
    EXPECT_EQ(Board_Picture(), (Picture{". . .", "3 2 3"}));
    EXPECT_EQ(Moves_Count, 1);
    EXPECT_EQ(Match_Score, 30);
}

TEST_F(Board_Test, SwapWithoutAMatchSwapsBack) {
    const Picture board = {"1 2 3", "4 5 6"};
    Board_Build(board);
    Mouse_Press(0, 0);
    Board_Frame();
    Mouse_Release();
    Board_Frame();
    Mouse_Press(1, 0);
    Board_Frame();
    bool swapped_over = false;
    // Watches for the moment of exchange. The final picture equals the starting one, so without
    // this a swap that never began would pass as well.
    for (int f = 0; f < 100 && !swapped_over; ++f) {
        Board_Frame();
        swapped_over = Board_At(0, 0)->color == 2;
    }
    EXPECT_TRUE(swapped_over) << "the pieces change cells before going back";
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), board);
    EXPECT_EQ(Moves_Count, 0);
    // The picture shows cells only; this also checks that each piece returned to its exact pixel
    // position.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(Board_At(x, y)->x, Cell_X(x));
            EXPECT_EQ(Board_At(x, y)->y, Cell_Y(y));
        }
}

TEST_F(Board_Test, SwapThatMatchesAtBothCellsCountsTwoMoves) {
    // Exchanging the middle pair of column 1 gives 1 1 1 1 above 2 2 2 2. Each swapped cell that
    // ends in a match counts as a move, hence two.
    Board_Build({"1 2 1 1", "2 1 2 2"});
    Mouse_Press(1, 0);
    Board_Frame();
    Mouse_Press(1, 1);
    Board_Frame();
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Moves_Count, 2);
    EXPECT_EQ(Board_Picture(), (Picture{". . . .", ". . . ."}));
}

TEST_F(Board_Test, DragSwapsOnTheFrameTheCursorEntersANeighbour) {
    Board_Build({"1 2 1 4", "3 1 3 4", "5 6 5 6"});
    Mouse_Press(1, 0);
    Board_Frame();
    Mouse_Over(2, 1); // diagonal: not a partner, the drag goes on
    Board_Frame();
    EXPECT_EQ(Drag_Active, 1);
    EXPECT_EQ(Board_At(1, 0)->swap_state, 0);
    Mouse_Over(1, 1);
    Board_Frame();
    EXPECT_EQ(Drag_Active, 0);
    EXPECT_EQ(Selected_Flag, 0);
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{". . . 4", "3 2 3 4", "5 6 5 6"}));
}

// One selection is carried through the whole test, so each step depends on the state the one
// before it left.
TEST_F(Board_Test, PressesThatSelectAndMoveTheSelection) {
    Board_Build({"1 2 3", "4c 5 6"});
    Mouse_Press(0, 1); // chained: nothing selected
    Board_Frame();
    EXPECT_EQ(Selected_Flag, 0);
    Mouse_Press(0, 0);
    Board_Frame();
    EXPECT_EQ(Selected_Flag, 1);
    Mouse_Press(2, 1); // not adjacent: the selection moves there
    Board_Frame();
    EXPECT_EQ(Selected_Flag, 1);
    EXPECT_EQ(Selected_Cell.x, 2);
    EXPECT_EQ(Selected_Cell.y, 1);
    Mouse_Press(0, 1); // a chained piece keeps the old selection
    Board_Frame();
    EXPECT_EQ(Selected_Cell.x, 2);
    Mouse_Press(2, 1); // the selected cell again: still selected
    Board_Frame();
    EXPECT_EQ(Selected_Flag, 1);
    Mouse_Over(20, 20); // off the board: the drag ends, the selection stays
    Board_Frame();
    EXPECT_EQ(Drag_Active, 0);
    EXPECT_EQ(Selected_Flag, 1);
}

TEST_F(Board_Test, RevealWaveSwallowsPresses) {
    Board_Build({"1 2"});
    RevealWave_Active = 1;
    Mouse_Press(0, 0);
    Board_Frame();
    EXPECT_EQ(Selected_Flag, 0);
    RevealWave_Active = 0;
    Mouse_Press(0, 0);
    Board_Frame();
    EXPECT_EQ(Selected_Flag, 1);
}

struct Refusal_Case {
    const char* name;
    Picture board;
    // Optional step run right after the board is built; null where the picture alone holds the
    // reason for the refusal.
    void (*prepare)();
};

class Swap_Refused : public Board_Test, public ::testing::WithParamInterface<Refusal_Case> {};

TEST_P(Swap_Refused, NoSwapStarts) {
    Board_Build(GetParam().board);
    if (GetParam().prepare) GetParam().prepare();
    Selected_Cell = Point{0, 0};
    Selected_Flag = 1;
    Cursor_Cell = Point{1, 0};
    EXPECT_EQ(Table_TrySwap(), 0);
    // Compared with 1 rather than 0 because the SwappingLeader case starts with state 3 already
    // set.
    EXPECT_NE(Board_At(0, 0)->swap_state, 1);
    EXPECT_EQ(Selected_Flag, 1);
}

const Refusal_Case Refusal_Cases[] = {
    {"ChainedLeader", {"1c 2"}, nullptr},
    {"ChainedPartner", {"1 2c"}, nullptr},
    {"NewPieceNotYetLanded", {"1 2"}, [] { Board_At(1, 0)->speed = 1000; }},
    {"FallingPartner", {"1 2"}, [] { Board_At(1, 0)->falling = 1; }},
    {"SwappingLeader", {"1 2"}, [] { Board_At(0, 0)->swap_state = 3; }},
    {"NotAdjacent",
     {"1 . 2"},
     [] {
         Cursor_Cell = Point{2, 0};
     }},
};
INSTANTIATE_TEST_SUITE_P(Cases, Swap_Refused, ::testing::ValuesIn(Refusal_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board_Test, AnyTwoRestingUnchainedPiecesCanSwap) {
    // Exchanging two equal pieces can't make a match, yet the swap starts: Table_TrySwap doesn't
    // ask for one. Swaps without a match are undone later, as SwapWithoutAMatchSwapsBack shows.
    Board_Build({"T T"});
    Selected_Cell = Point{0, 0};
    Cursor_Cell = Point{1, 0};
    EXPECT_EQ(Table_TrySwap(), 1);
}

} // namespace

namespace {

// One sum for both hooks: matches add 100 and tiles add 1, so 103 reads as one match and three
// tiles. The six tiles on the board can't carry over into the hundreds.
int Host_Calls = 0;

TEST_F(Board_Test, TheHostFiltersPressesAndHearsMatchesAndTiles) {
    Board_Build({"1 2 1", "3 1 3"}, {"111", "111"});
    Host_Calls = 0;
    Board_Shell.click_allowed = [] { return false; };
    Mouse_Press(1, 0);
    Board_Frame();
    EXPECT_EQ(Selected_Flag, 0) << "the filter swallowed the press";
    Board_Shell.click_allowed = [] { return true; };
    Board_Shell.match_scored = [] { Host_Calls += 100; };
    Board_Shell.tile_broken = [] { Host_Calls += 1; };
    Mouse_Press(1, 0);
    Board_Frame();
    Mouse_Press(1, 1);
    Board_Frame();
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Host_Calls, 103) << "one scored match, three tiles broken";
    // Board_Shell is shared by the tests, so the hooks go back to the values of a default
    // Board_Host.
    const Board_Host defaults;
    Board_Shell.click_allowed = defaults.click_allowed;
    Board_Shell.match_scored = defaults.match_scored;
    Board_Shell.tile_broken = defaults.tile_broken;
}

} // namespace
