// Removals that catch a piece in motion or in a swap must leave nothing stranded: no cell stays
// reserved by a piece that left, no piece stays halfway between two cells.
#include "support/ascii_board.h"
#include "board/invariants.h"
#include "board/match.h"
#include "board/movement.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "board/update.h"

namespace {

// Starts a straight fall of the piece at (x, y) into the empty cell below, as the fall pass would.
Piece* Start_Falling(int x, int y) {
    Piece* p = Board_At(x, y);
    p->speed = 0;
    Piece_TryStartFall(p);
    EXPECT_EQ(p->falling, 1);
    return p;
}

// Starts a swap between two cells as a press on each would.
void Start_Swap(int x1, int y1, int x2, int y2) {
    Selected_Cell = Point{x1, y1};
    Selected_Flag = 1;
    Cursor_Cell = Point{x2, y2};
    ASSERT_EQ(Table_TrySwap(), 1);
}

TEST_F(Board_Test, BombBlastOnAFallingPieceFreesItsDestination) {
    Board_Build({"4 1* 1 1", ". 2 3 5"});
    Start_Falling(0, 0);
    ASSERT_EQ(Table[0][1].busy, Board_At(0, 0));
    Match_FindAt(1, 0, 1, 0);
    Matches_Process();
    EXPECT_EQ(Table[0][1].busy, nullptr);
    EXPECT_EQ(Board_FindInconsistency(), "");
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{". . . .", ". . 3 5"})); // the bomb took the 2 below it
}

TEST_F(Board_Test, PressOnAFallingClickItemFreesItsDestination) {
    Board_Build({"X 1", ". 2", ". 3"});
    Start_Falling(0, 0);
    Mouse_Press(0, 0);
    Board_Frame();
    EXPECT_EQ(Table[0][1].busy, nullptr);
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{". 1", ". 2", ". 3"}));
}

TEST_F(Board_Test, RemovingATrainPieceKeepsTheReservationOfThePieceBehind) {
    Board_Build({"1", "2", ".", "."});
    Board_At(0, 1)->speed = 0;
    Piece* lower = Start_Falling(0, 1);
    Piece* upper = Start_Falling(0, 0); // into the cell the lower piece is leaving
    ASSERT_EQ(Table[0][1].busy, upper);
    Piece_Blast(lower, 0, 1);
    EXPECT_EQ(Table[0][1].busy, upper) << "the piece on its way in keeps its cell";
    EXPECT_EQ(Table[0][2].busy, nullptr);
    EXPECT_EQ(Board_FindInconsistency(), "");
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{".", ".", ".", "1"}));
}

struct Press_Case {
    const char* name;
    char kind;
};

class Press_During_Swap : public Board_Test, public ::testing::WithParamInterface<Press_Case> {};

// Dragging a gem onto a launcher or item swaps them; pressing it while the swap runs is ignored.
TEST_P(Press_During_Swap, IsIgnored) {
    Board_Build({std::string("1 ") + GetParam().kind + " 2", "3 4 5"});
    Start_Swap(0, 0, 1, 0);
    Board_Frame();
    Mouse_Press(1, 0);
    Board_Frame();
    EXPECT_EQ(Board_At(0, 0)->swap_state, 1);
    EXPECT_EQ(Board_At(1, 0)->swap_state, 3);
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{std::string("1 ") + GetParam().kind + " 2", "3 4 5"}));
}

const Press_Case Press_Cases[] = {{"Launcher", 'L'}, {"ClickItem", 'X'}, {"OtherClickItem", 'Z'}};
INSTANTIATE_TEST_SUITE_P(Cases, Press_During_Swap, ::testing::ValuesIn(Press_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board_Test, LauncherFiresWhenResting) {
    Board_Build({"1 L 2"}, {"111"});
    Mouse_Press(1, 0);
    Board_Frame();
    // The leftward rocket starts on the launcher's corner, so its first step is already over
    // column 0; the rightward one reaches column 2 later.
    EXPECT_EQ(Board_Picture(), (Picture{". . 2"}));
    EXPECT_EQ(Table[1][0].busy, Cell_Busy_Placeholder);
}

TEST_F(Board_Test, FallingLauncherIgnoresThePress) {
    Board_Build({"L", ".", "."});
    Start_Falling(0, 0);
    Mouse_Press(0, 0);
    Board_Frame();
    EXPECT_EQ(Selected_Flag, 0);
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{".", ".", "L"}));
}

struct Removal_Case {
    const char* name;
    int removed_x; // which of the two swapping cells loses its piece: 0 the leader's, 1 the
                   // partner's
};

class Removal_During_Swap : public Board_Test,
                            public ::testing::WithParamInterface<Removal_Case> {};

TEST_P(Removal_During_Swap, EndsTheSwapWithTheSurvivorInItsCell) {
    Board_Build({"1 2 3", "4 5 6"});
    Start_Swap(0, 0, 1, 0);
    Piece* leader = Board_At(0, 0);
    Piece* partner = Board_At(1, 0);
    Board_Frame();
    Board_Frame();
    ASSERT_EQ(leader->swap_state, 1);
    const int x = GetParam().removed_x;
    Piece* gone = x == 0 ? leader : partner;
    Piece* survivor = x == 0 ? partner : leader;
    Piece_Blast(gone, x, 0); // as a laser or a rocket's bomb would
    EXPECT_EQ(survivor->swap_state, 0);
    EXPECT_EQ(gone->swap_state, 0);
    EXPECT_EQ(Board_At(1 - x, 0), survivor);
    EXPECT_EQ(survivor->x, Cell_X(1 - x));
    EXPECT_EQ(Board_FindInconsistency(), "");
    ASSERT_TRUE(Board_Settle());
    Picture expected = {x == 0 ? ". 2 3" : "1 . 3", "4 5 6"};
    EXPECT_EQ(Board_Picture(), expected);
    // The survivor can be swapped again.
    Selected_Cell = Point{1 - x, 0};
    Cursor_Cell = Point{1 - x, 1};
    EXPECT_EQ(Table_TrySwap(), 1);
}

const Removal_Case Removal_Cases[] = {{"Leader", 0}, {"Partner", 1}};
INSTANTIATE_TEST_SUITE_P(Cases, Removal_During_Swap, ::testing::ValuesIn(Removal_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Board_Test, RemovalDuringTheSwapBackEndsItToo) {
    Board_Build({"1 2 3", "4 5 6"});
    Start_Swap(0, 0, 1, 0);
    Piece* leader = Board_At(0, 0);
    for (int f = 0; f < 60 && leader->swap_state != 2; ++f) Board_Frame();
    ASSERT_EQ(leader->swap_state, 2);
    // Going back: the leader now lies in (1,0), the partner in (0,0).
    Piece_Blast(Board_At(0, 0), 0, 0);
    EXPECT_EQ(leader->swap_state, 0);
    EXPECT_EQ(Board_At(1, 0), leader);
    EXPECT_EQ(Board_FindInconsistency(), "");
    ASSERT_TRUE(Board_Settle());
}

TEST_F(Board_Test, InvariantCheckNamesWhatIsWrong) {
    Board_Build({"1", "."});
    Table[0][1].busy = Board_At(0, 0); // a reservation by a piece that is not moving
    EXPECT_NE(Board_FindInconsistency().find("not moving into it"), std::string::npos);
    Table[0][1].busy = nullptr;
    Table[0][1].piece_id = Board_At(0, 0);
    EXPECT_NE(Board_FindInconsistency().find("held by"), std::string::npos);
    Table[0][1].piece_id = nullptr;
    Table[0][0].piece_id = nullptr;
    EXPECT_NE(Board_FindInconsistency().find("no cell holds it"), std::string::npos);
}

} // namespace

namespace {

// The first hammer takes a piece straight out of the list: that must not strand its fall.
TEST_F(Board_Test, PieceRemovedFromTheListMidFallFreesItsDestination) {
    Board_Build({"1", ".", "."});
    Piece* p = Start_Falling(0, 0);
    Piece_Remove(p);
    Table[0][0].piece_id = nullptr;
    EXPECT_EQ(Table[0][1].busy, nullptr);
    EXPECT_EQ(Board_FindInconsistency(), "");
}

} // namespace

namespace {

// A rocket gives a cell a reservation time without a stand-in; when that runs out it must not
// take the cell from a piece already on its way in.
TEST_F(Board_Test, ReservationTimeRunningOutKeepsAMovingPiecesClaim) {
    Board_Build({"1", ".", "."});
    Piece* p = Start_Falling(0, 0);
    Table[0][1].busy_delay = 20;
    p->speed = 0;
    p->accel_grav = 10; // slow enough to be still on its way when the time runs out
    Board_Frame(25);
    EXPECT_EQ(Table[0][1].busy_delay, 0);
    ASSERT_EQ(p->falling, 1);
    EXPECT_EQ(Table[0][1].busy, p);
    p->accel_grav = 1500;
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), (Picture{".", ".", "1"}));
}

} // namespace
