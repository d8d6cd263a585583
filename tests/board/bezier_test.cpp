/*
 * Tests the curve that matched pieces fly along, from its evaluation to the flights of single
 * pieces. A group's position picks one end point beyond the view, and each flight then takes its
 * control points from its own piece and the current bend. Results come back through globals that
 * the next call overwrites, so each is read or used before another call.
 */
#include "board/bezier.h"
#include "board/piece.h"
#include "board/table.h"
#include "grid_fixture.h"
#include "shell/levelflow.h"

namespace {

TEST_F(Grid_Test, CurveEndsExactlyOnItsEndPoints) {
    const Point p0{10, 20}, p1{0, 300}, p2{400, 0}, p3{-64, 664};
    Bezier_Eval(p0, p1, p2, p3, 0);
    EXPECT_EQ(Bezier_Out.x, 10);
    EXPECT_EQ(Bezier_Out.y, 20);
    Bezier_Eval(p0, p1, p2, p3, 1);
    EXPECT_EQ(Bezier_Out.x, -64);
    EXPECT_EQ(Bezier_Out.y, 664);
    // Half way: (10 + 3*0 + 3*400 - 64) / 8 = 143.25, (20 + 900 + 0 + 664) / 8 = 198
    Bezier_Eval(p0, p1, p2, p3, 0.5f);
    EXPECT_EQ(Bezier_Out.x, 143);
    EXPECT_EQ(Bezier_Out.y, 198);
    // Truncated toward zero on the negative side.
    Bezier_Eval({-10, -10}, {-10, -10}, {-10, -10}, {-11, -11}, 0.5f);
    // The exact value is (7 * -10 - 11) / 8 = -10.125, which rounding down would make -11.
    EXPECT_EQ(Bezier_Out.x, -10);
}

class Bezier_Test : public Grid_Test {
  protected:
    void SetUp() override {
        Grid_Test::SetUp();
        Table_W = 10;
        Table_H = 10;
        Table_PrepareLevel(Level_Crt);
    }
    // The path set-up is given cells, not pieces, so the new piece has to be entered in the table
    // as well.
    Piece* At(int x, int y) {
        Piece* p = Piece_CreateColor(Cell_X(x), Cell_Y(y), 1);
        Table[x][y].piece_id = p;
        return p;
    }
};

TEST_F(Bezier_Test, GroupPathEndsBeyondTheViewOppositeTheMatch) {
    At(0, 0), At(1, 0), At(2, 0);
    const Point left_top[3] = {{0, 0}, {1, 0}, {2, 0}};
    Bezier_SetupGroupPathFor(left_top, 3);
    EXPECT_EQ(Bezier_End.x, View_W + 64);
    EXPECT_EQ(Bezier_End.y, View_H + 64);
    At(9, 9), At(9, 8), At(9, 7);
    const Point right_bottom[3] = {{9, 9}, {9, 8}, {9, 7}};
    Bezier_SetupGroupPathFor(right_bottom, 3);
    EXPECT_EQ(Bezier_End.x, -64);
    EXPECT_EQ(Bezier_End.y, -64);
    // Either bend is accepted, as the test does not fix which one is chosen.
    EXPECT_TRUE(Bezier_Bend == 1 || Bezier_Bend == 2);
}

// A group of one has its centre on the piece itself. Lying exactly on the half counts as the left
// and top side, so the end is beyond the right and bottom edges.
TEST_F(Bezier_Test, CentreExactlyOnTheHalfGoesRight) {
    Piece* p = At(0, 0);
    p->x = View_W / 2;
    p->y = View_H / 2;
    const Point cell[1] = {{0, 0}};
    Bezier_SetupGroupPathFor(cell, 1);
    EXPECT_EQ(Bezier_End.x, View_W + 64);
    EXPECT_EQ(Bezier_End.y, View_H + 64);
}

TEST_F(Bezier_Test, FlightsShareTheEndAndARetargetMovesThemAll) {
    Piece* a = At(2, 3);
    Bezier_Bend = 1;
    Piece_StartBezier(a);
    EXPECT_EQ(a->moving_on_bezier, 1);
    EXPECT_FLOAT_EQ(a->bz_t, 0);
    EXPECT_EQ(a->bz_pt0.x, a->x);
    // Bend 1 puts the first control point at x = 0 level with the piece and the second at y = 0
    // above it.
    EXPECT_EQ(a->bz_pt1.x, 0);
    EXPECT_EQ(a->bz_pt1.y, a->y);
    EXPECT_EQ(a->bz_pt2.x, a->x);
    EXPECT_EQ(a->bz_pt2.y, 0);
    EXPECT_EQ(a->bz_pt3, &Bezier_End);
    Piece* b = At(7, 7);
    Bezier_Bend = 2;
    Piece_StartBezier(b);
    // Bend 2 starts straight up or down from the piece and keeps the second point on its row.
    EXPECT_EQ(b->bz_pt1.x, b->x);
    EXPECT_EQ(b->bz_pt2.y, b->y);
    Bezier_End = {123, 456};
    EXPECT_EQ(a->bz_pt3->x, 123);
    EXPECT_EQ(b->bz_pt3->y, 456);
    // Clearing the level's pieces leaves the shared end alone.
    Pieces_Clear();
    // Only the global is read here, since the pieces have just been cleared.
    EXPECT_EQ(Bezier_End.x, 123);
}

} // namespace
