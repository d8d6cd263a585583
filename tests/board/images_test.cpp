/*
 * Holds the shipped pictures to the sizes, frame counts and handles listed here. One test fills
 * the image globals through Board_LoadImages and reads them back; the other builds the tile set
 * and compares each gem strip with the figures in its own tile. Both register the embedded files
 * before loading.
 */
#include "board/conttile.h"
#include "board/draw.h"
#include "board/piece.h"
#include "board/tileset.h"
#include "grid_fixture.h"

namespace {

// The shipped pictures have the sizes the drawing is made for.
TEST_F(Grid_Test, BoardPicturesLoadWithTheirCellsAndHandles) {
    Embed_RegisterAll();
    ASSERT_TRUE(Embed_Find("incbin::images/tile_empty.png")) << "no board pictures";
    Board_LoadImages();
    struct Want {
        const char* name;
        Image* img;
        // Size of a single frame, not of the whole strip: tile_1x40 is 48 x 48 with 40 frames.
        int w, h, frames;
    };
    const Want wants[] = {
        {"tile_empty", Img_Tile_Empty, 48, 48, 1},
        {"tile_1x40", Img_Tile_1x40, 48, 48, 40},
        {"tile_2x40", Img_Tile_2x40, 48, 48, 40},
        {"multicolor", Img_Multicolor, 56, 56, 16},
        {"tar", Img_Tar, 32, 32, 64},
        {"launcher", Img_Launcher, 48, 48, 20},
        {"pumpkin", Img_Pumpkin, 54, 54, 10},
        {"flower_laser", Img_Flower_Laser, 64, 64, 10},
        {"chain1", Img_Chain1, 64, 64, 32},
        {"chain2", Img_Chain2, 64, 64, 32},
        {"halo0", Img_Halo[0], 64, 64, 1},
        {"halo6", Img_Halo[6], 64, 64, 1},
        {"corner1", ContTile_Imgs[0].imgs[0], 48, 48, 1},
        {"U2 dark", ContTile_Imgs[1].imgs_dark[1], 48, 48, 1},
        {"cross", ContTile_Imgs[2].imgs[0], 48, 48, 1},
    };
    for (const Want& w : wants) {
        ASSERT_NE(w.img, nullptr) << w.name;
        EXPECT_EQ(Image_Width(w.img), w.w) << w.name;
        EXPECT_EQ(Image_Height(w.img), w.h) << w.name;
        EXPECT_EQ(Image_Frames(w.img), w.frames) << w.name;
    }
    for (Image* img : {Img_Tile_Selected, Img_Golden, Img_New1, Img_New2, Img_New3})
        EXPECT_NE(img, nullptr);
    // The chain is anchored at its middle, 64 / 2 = 32, the empty tile at its left edge.
    EXPECT_FLOAT_EQ(Image_HandleX(Img_Chain1), 32);
    EXPECT_FLOAT_EQ(Image_HandleX(Img_Tile_Empty), 0);
    EXPECT_EQ(ContTile_Imgs[2].imgs_count, 1);
    EXPECT_EQ(ContTile_Imgs[2].imgs[1], nullptr);
}

} // namespace

namespace {

// The shipped tile list reads as the gem strips are cut, and the strips have that many frames.
TEST_F(Grid_Test, ShippedTileListMatchesTheGemStrips) {
    Embed_RegisterAll();
    ASSERT_TRUE(Embed_Find("incbin::images/pieces/Gem0.png")) << "no gem pictures";
    Tilesets_Init();
    // Indexed by colour minus one, as colours start at 1: colour 2 has a period of 28.
    const int periods[7] = {66, 28, 66, 33, 33, 66, 50};
    for (int c = 1; c <= 7; ++c) {
        const Tile* t = Tileset_TileForColor(c);
        ASSERT_NE(t->image, nullptr) << c;
        EXPECT_EQ(t->anim_period, periods[c - 1]) << c;
        EXPECT_EQ(Image_Width(t->image), t->img_dx) << c;
        EXPECT_EQ(Image_Height(t->image), t->img_dy) << c;
        EXPECT_EQ(Image_Frames(t->image), t->img_count) << c;
    }
    // Puts the fixture's list back under this name, so tests run later in the same process don't
    // read the shipped one.
    Fixture_Register(Tiles_List_Name, Fixture_Tiles_Txt);
}

} // namespace
