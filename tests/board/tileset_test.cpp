/*
 * Checks the loaded tile sets and the parser behind them. The list tests read the global sets
 * directly and look tiles up by colour, while the parser cases pass in their own text and get one
 * Tile back, so they don't depend on the loaded list. A missing key or an unusable rate is
 * expected to end the process with a message that names the key.
 */
#include <string>

#include "board/tileset.h"
#include "grid_fixture.h"

namespace {

TEST_F(Grid_Test, GemTilesetFromTheShippedList) {
    ASSERT_EQ(Tilesets_Count, 1);
    EXPECT_EQ(Tilesets[0].filename, "Gem");
    EXPECT_EQ(Tilesets[0].tiles_count, 7);
    // A period is 1000 divided by an entry's fourth number, fraction dropped: the parser cases
    // below turn 15 into 66 and 35 into 28.
    const int periods[7] = {66, 28, 66, 33, 33, 66, 50};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(Tileset_TileForColor(c)->anim_period, periods[c - 1]) << c;
    const Tile* t = Tileset_TileForColor(1);
    EXPECT_EQ(t->img_dx, 44);
    EXPECT_EQ(t->img_dy, 34);
    EXPECT_EQ(t->img_count, 40);
    EXPECT_EQ(Tileset_TileForColor(4)->img_count, 64);
}

TEST_F(Grid_Test, HigherColoursWrapRoundTheTileset) {
    EXPECT_EQ(Tileset_TileForColor(8), Tileset_TileForColor(1));
    EXPECT_EQ(Tileset_TileForColor(9), Tileset_TileForColor(2));
    EXPECT_EQ(Tileset_TileForColor(15), Tileset_TileForColor(1));
    EXPECT_EQ(Tileset_TileForColor(0), Tileset_TileForColor(1)); // damaged input only
    // Adding 7 would give colour 2, but -5 lands on the first tile, just as 0 does.
    EXPECT_EQ(Tileset_TileForColor(-5), Tileset_TileForColor(1));
}

// i is the number joined to "Gem" to form the key; period is the expected result, not the rate
// written in the text.
struct Parse_Case {
    const char* text;
    int i, dx, dy, count, period;
};

class Tileset_Parse : public Grid_Test, public ::testing::WithParamInterface<Parse_Case> {};

TEST_P(Tileset_Parse, ReadsTheFirstOccurrenceOfTheKey) {
    const Parse_Case& c = GetParam();
    Tile t;
    EXPECT_EQ(Tileset_ParseEntry(c.text, "Gem", c.i, &t), 1);
    EXPECT_EQ(t.img_dx, c.dx);
    EXPECT_EQ(t.img_dy, c.dy);
    EXPECT_EQ(t.img_count, c.count);
    EXPECT_EQ(t.anim_period, c.period);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Tileset_Parse,
    ::testing::Values(
        Parse_Case{"Gem0=44,34,40,15\r\n", 0, 44, 34, 40, 66},
        Parse_Case{"Gem0=1,1,1,1\r\nGem1=5,6,7,7\r\n", 1, 5, 6, 7, 142}, // 1000 / 7 truncated
        // "ShadowGem0=" holds "Gem0=": a shadow line before the gem's own line is read instead.
        Parse_Case{"ShadowGem0=40,30,20,10\r\nGem0=44,34,40,15\r\n", 0, 40, 30, 20, 100},
        Parse_Case{"Gem0=44,34,40,15\r\nShadowGem0=40,30,20,10\r\n", 0, 44, 34, 40, 66},
        // A key inside a comment counts too.
        Parse_Case{"; Gem2=9,9,9,50 was the old size\r\nGem2=40,44,32,15\r\n", 2, 9, 9, 9, 20},
        // Lines that end in a bare LF, or not at all, read the same.
        Parse_Case{"Gem3=36,42,64,30\nGem4=1,1,1,1\n", 3, 36, 42, 64, 33},
        Parse_Case{"Gem6=45,45,40,20", 6, 45, 45, 40, 50},
        Parse_Case{"Gem1= 50, 47, 40, 35 \r\n", 1, 50, 47, 40, 28}));

TEST_F(Grid_Test, MissingKeyOrRateIsFatal) {
    Tile t;
    EXPECT_DEATH(Tileset_ParseEntry("Gem0=1,1,1,1\r\n", "Gem", 5, &t),
                 "cant find Gem5= in tiles.txt");
    // A rate of 0 can't divide 1000, so it ends the same way as a line with no fourth number.
    EXPECT_DEATH(Tileset_ParseEntry("Gem0=44,34,40,0\r\n", "Gem", 0, &t), "Gem0= in tiles.txt");
    EXPECT_DEATH(Tileset_ParseEntry("Gem0=44,34,40\r\n", "Gem", 0, &t), "Gem0= in tiles.txt");
}

TEST_F(Grid_Test, TilesetMissingFromTheListIsFatal) {
    Tileset t;
    // Seven tiles are asked for, and the message names the first key, number 0.
    EXPECT_DEATH(Tileset_Load(&t, 7, "Crystal"), "cant find Crystal0= in tiles.txt");
}

TEST_F(Grid_Test, ShadowTilesetStaysEmpty) {
    EXPECT_EQ(Shadow_Tileset.tiles_count, 0);
    EXPECT_EQ(Shadow_Tileset.tiles[0].image, nullptr);
}

} // namespace
