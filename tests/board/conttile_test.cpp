#include <map>
#include <string>

#include "board/conttile.h"
#include "board/table.h"
#include "grid_fixture.h"

namespace {

class Contour_Test : public Grid_Test {
  protected:
    // A 3 x 3 neighbourhood: "o" board, "#" void; the centre is always void.
    void Board3(const char* rows) {
        Table_W = Table_H = 3;
        Table_Reset();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) Table[x][y].is_void = rows[y * 4 + x] == '#';
        Table[1][1].is_void = 1;
    }
    // The same from a mask of board neighbours.
    void Mask3(int mask) {
        Table_W = Table_H = 3;
        Table_Reset();
        const int bit[3][3] = {{128, 1, 2}, {64, 0, 4}, {32, 16, 8}}; // [row][column]
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) Table[x][y].is_void = !(mask & bit[y][x]);
        Table[1][1].is_void = 1;
    }
};

struct Shape_Case {
    const char* rows; // three rows of three, separated by '|'
    int mask, tile;
};

class Contour_Shapes : public Contour_Test, public ::testing::WithParamInterface<Shape_Case> {};

TEST_P(Contour_Shapes, NeighboursPickTheTile) {
    const Shape_Case& c = GetParam();
    Board3(c.rows);
    EXPECT_EQ(Cell_NeighbourMask(1, 1), c.mask);
    Cell_BuildContour(1, 1);
    EXPECT_EQ(Table[1][1].ContTile, c.tile);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Contour_Shapes,
    ::testing::Values(Shape_Case{"###|##o|#oo", 28, 0},  // board right and below: corner
                      Shape_Case{"##o|##o|#oo", 30, 0},  // up-right too: still the corner
                      Shape_Case{"#oo|##o|#oo", 31, 5},  // up as well: the U turned 270
                      Shape_Case{"oo#|o##|###", 193, 2}, // board up and left
                      Shape_Case{"###|o#o|ooo", 124, 4}, // a bay open to the top
                      Shape_Case{"ooo|o#o|###", 199, 6},
                      Shape_Case{"#o#|o#o|#o#", 85, 8}, // a hole in the board
                      Shape_Case{"ooo|o#o|ooo", 255,
                                 8}, // all four sides: the cross, diagonals or not
                      Shape_Case{"#o#|o#o|#oo", 93, 8},
                      Shape_Case{"###|o#o|###", 68, -1}, // two opposite sides: nothing
                      Shape_Case{"###|###|###", 0, -1},
                      Shape_Case{"o##|###|###", 128, -1})); // a diagonal alone: nothing

TEST_F(Contour_Test, EveryMaskOfTheTable) {
    const std::map<int, int> listed = {
        {28, 0},  {30, 0},  {60, 0},  {62, 0},  {7, 1},   {15, 1},  {135, 1}, {143, 1}, {193, 2},
        {195, 2}, {225, 2}, {227, 2}, {112, 3}, {120, 3}, {240, 3}, {248, 3}, {124, 4}, {126, 4},
        {252, 4}, {254, 4}, {31, 5},  {63, 5},  {159, 5}, {191, 5}, {199, 6}, {207, 6}, {231, 6},
        {239, 6}, {241, 7}, {243, 7}, {249, 7}, {251, 7}, {85, 8}};
    for (int mask = 0; mask < 256; ++mask) {
        Mask3(mask);
        ASSERT_EQ(Cell_NeighbourMask(1, 1), mask);
        Cell_BuildContour(1, 1);
        const bool four_sides = (mask & 85) == 85;
        const int expected = listed.count(mask) ? listed.at(mask) : four_sides ? 8 : -1;
        EXPECT_EQ(Table[1][1].ContTile, expected) << "mask " << mask;
        if (expected == -1) {
            EXPECT_EQ(Table[1][1].background, 0);
        }
    }
}

TEST_F(Contour_Test, VariantFollowsThePictureSetsCount) {
    ContTile_Imgs[0].imgs_count = 2;
    ContTile_Imgs[2].imgs_count = 1;
    std::map<int, int> seen;
    for (int i = 0; i < 200; ++i) {
        Mask3(28);
        Cell_BuildContour(1, 1);
        seen[Table[1][1].background]++;
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    Mask3(85);
    Cell_BuildContour(1, 1);
    EXPECT_EQ(Table[1][1].background, 0);
    ContTile_Imgs[0].imgs_count = ContTile_Imgs[2].imgs_count = 0;
}

TEST_F(Contour_Test, BoardEdgeCountsAsNotBoard) {
    Table_W = Table_H = 3;
    Table_Reset();
    Table[0][0].is_void = 1;
    EXPECT_EQ(Cell_NeighbourMask(0, 0), NB_RIGHT | NB_DOWN_RIGHT | NB_DOWN);
    Table_BuildContours();
    EXPECT_EQ(Table[0][0].ContTile, 0);
}

TEST_F(Contour_Test, SettingAHoleRebuildsTheContoursAround) {
    Table_W = Table_H = 3;
    Table_Reset();
    Cell_SetVoid(0, 0, 1);
    EXPECT_EQ(Table[0][0].ContTile, 0);
    Cell_SetVoid(1, 0, 1);               // two holes side by side along the top edge
    EXPECT_EQ(Table[0][0].ContTile, -1); // board only below: a straight edge, no tile
    EXPECT_EQ(Table[1][0].ContTile, 0);  // board below and right: the corner moved along
    Cell_SetVoid(1, 0, 0);
    EXPECT_EQ(Table[0][0].ContTile, 0);
}

TEST_F(Contour_Test, ShadeCountsTiledAgainstClearedNeighbours) {
    // Three cleared, two tiled, the rest void or off the board: -1, dark.
    Table_W = Table_H = 3;
    Table_Reset();
    Table[1][0].is_void = 1;
    const char* bg = "0#1|1#0|0##";
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const char c = bg[y * 4 + x];
            Table[x][y].is_void = c == '#';
            Table[x][y].background = c == '1' ? 1 : 0;
        }
    Table[1][1].is_void = 1;
    EXPECT_EQ(Cell_ContourShade(1, 1), -1);
    Table[0][0].background = 2;
    EXPECT_EQ(Cell_ContourShade(1, 1), 1);
}

TEST_F(Contour_Test, OutOfRangeIndicesDrawNothing) {
    Table_W = Table_H = 1;
    for (int v : {-1, 9, 200, -300}) {
        Table[0][0].ContTile = v;
        EXPECT_EQ(ContTile_ForCell(0, 0), nullptr) << v;
    }
    Table[0][0].ContTile = 3;
    ASSERT_NE(ContTile_ForCell(0, 0), nullptr);
    EXPECT_FLOAT_EQ(ContTile_ForCell(0, 0)->rotation, 90);
    EXPECT_EQ(ContTile_ForCell(0, 0)->img_tile, &ContTile_Imgs[0]);
}

} // namespace
