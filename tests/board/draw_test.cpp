/*
 * These tests paint a tiny board with single-colour pictures, read single pixels back and compare
 * them with the colour the blend should give. Other tests draw a few frames and check the timers,
 * picture numbers and angles that drawing itself moves on. The fixtures put their pictures into
 * the global image pointers after the base set-up and clear those pointers again before the base
 * tear-down, while the pictures stay cached for later tests. A test changes pieces or cells first,
 * then calls Table_Draw before Pieces_Draw, so that pieces land on top of freshly painted tiles.
 */
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "board/conttile.h"
#include "board/draw.h"
#include "board/piece.h"
#include "board/table.h"
#include "effects/revealwave.h"
#include "support/temp_dir.h"
#include "grid_fixture.h"
#include "platform/frametimer.h"
#include "shell/config.h"
#include "shell/screens.h"
#include "shell/levelflow.h"

namespace {

// Test pictures, kept for the whole run (and reachable, for the leak checker).
std::map<std::string, Image*>& Test_Images = *new std::map<std::string, Image*>;

// The name alone is the cache key: a second call with the same name and another size or colour
// returns the first picture. The strip is w * frames wide, so 48 pixels and 40 frames register a
// 1920-pixel picture.
Image* Solid(const std::string& name, int w, int h, uint32_t rgba, int frames = 1) {
    Image*& img = Test_Images[name];
    if (!img) {
        Fixture_RegisterPng("incbin::test/" + name, w * frames, h, rgba);
        img = Image_LoadAnim("incbin::test/" + name, w, h, 0, frames, IMAGE_NONE);
    }
    // A cached picture keeps the handle an earlier user gave it, as Image_MidHandle does to the
    // chain, so every request puts it back to the corner.
    Image_SetHandle(img, 0, 0);
    return img;
}

// Blending and rounding may shift a channel slightly, so each may differ by up to 3: 0x7F passes
// for 0x80, 0x7C does not. Bits above the low 24 are ignored.
bool Near(uint32_t got, uint32_t want) {
    const int tolerance = 3;
    for (int shift : {0, 8, 16}) {
        const int a = (got >> shift) & 255, b = (want >> shift) & 255;
        if (std::abs(a - b) > tolerance) return false;
    }
    return true;
}

#define EXPECT_PIXEL(x, y, rgb) EXPECT_PRED2(Near, Pixel(x, y), rgb) << std::hex << Pixel(x, y)

// A 3 x 1 board of 57-pixel cells at (252, 261): a cleared tile, a golden tile and a hole.
class Draw_Test : public Grid_Display_Test {
  protected:
    void SetUp() override {
        Grid_Display_Test::SetUp();
        Img_Tile_Empty = Solid("empty.png", 48, 48, 0x0000FFFF);
        Img_Tile_1x40 = Solid("gold.png", 48, 48, 0xFFFF00FF, 40);
        Img_Tile_2x40 = Solid("silver.png", 48, 48, 0x808080FF, 40);
        Img_Tile_Selected = Solid("selected.png", 48, 48, 0xFF0000FF);
        ContTile_Imgs[2].imgs[0] = Solid("cross.png", 48, 48, 0x00FF00FF);
        ContTile_Imgs[2].imgs_dark[0] = Solid("cross_dark.png", 48, 48, 0x004000FF);
        ContTile_Imgs[2].imgs_count = 1;
        Table_W = 3;
        Table_H = 1;
        // The size must be set before this call and the single cells changed after it, because the
        // level is laid out for the current Table_W and Table_H.
        Table_PrepareLevel(Level_Crt);
        RevealWave_Active = 0; // the board shown whole, not fading in
        // The offsets in the tests are written for this geometry, where a 48-pixel tile is scaled
        // by 57 / 48 = 1.1875. If the layout changes, the fatal check keeps the test body from
        // running on wrong positions.
        ASSERT_EQ(Cell_W, 57);
        ASSERT_EQ(Table_X0, 252);
        ASSERT_EQ(Table_Y0, 261);
        Table[0][0].background = 0;
        Table[2][0].is_void = 1;
        // Value 8 takes its picture from ContTile_Imgs[2], whose light and dark crosses are set
        // above. The corner tests use values 0 to 3 with ContTile_Imgs[0].
        Table[2][0].ContTile = 8;
        Table[2][0].background = 0;
        // A cell off the board, so no tile gets the faster animation of the one under the cursor.
        Cursor_Cell = {-1, -1};
    }
    // Only the pointers are dropped here, since Test_Images still holds the pictures. A test that
    // sets another image pointer has to clear it itself.
    void TearDown() override {
        Img_Tile_Empty = Img_Tile_1x40 = Img_Tile_2x40 = Img_Tile_Selected = nullptr;
        Img_Halo[0] = Img_Chain1 = Img_Pumpkin = nullptr;
        ContTile_Imgs[2] = ContTile_Img{};
        Board_Alpha = 1;
        Selected_Flag = 0;
        Grid_Display_Test::TearDown();
    }
    static int CX(int x) { return Cell_X(x) + Cell_Half_W; }
    static int CY() { return Cell_Y(0) + Cell_Half_H; }
    // Colour and size are part of the file name because Solid caches by name: white at size 10
    // becomes gem429496729510.png. The default 10-pixel gem covers only about 6 pixels either side
    // of the centre, which leaves the tile or an overlay readable further out.
    Piece* Gem(int x, uint32_t rgba = 0xFFFFFFFF, int size = 10) {
        Piece* p = Piece_CreateColor(Cell_X(x), Cell_Y(0), 1);
        p->image =
            Solid("gem" + std::to_string(rgba) + std::to_string(size) + ".png", size, size, rgba);
        p->img_count = 1;
        Table[x][0].piece_id = p;
        return p;
    }
};

TEST_F(Draw_Test, TilesAndContoursCoverTheirCells) {
    Table_Draw();
    Save_Frame("board_tiles");
    EXPECT_PIXEL(CX(0), CY(), 0x0000FFu);
    EXPECT_PIXEL(CX(1), CY(), 0xFFFF00u);
    // The cross is light while a tiled cell is next to it.
    EXPECT_PIXEL(CX(2), CY(), 0x00FF00u);
    // Tiles cover their cells exactly at the board scale; nothing outside the board.
    EXPECT_PIXEL(Cell_X(0), Cell_Y(0), 0x0000FFu);
    // Offset 56 is the last pixel of a 57-pixel cell, and offset 57 below is the first one outside
    // it.
    EXPECT_PIXEL(Cell_X(1) + 56, Cell_Y(0) + 56, 0xFFFF00u);
    EXPECT_PIXEL(Cell_X(0) - 1, CY(), 0x000000u);
    EXPECT_PIXEL(CX(0), Cell_Y(0) + 57, 0x000000u);
}

TEST_F(Draw_Test, ContourDarkensWhenItsTilesAreCleared) {
    // Cell 0 is already cleared in SetUp, so this removes the last tile beside the contour and the
    // dark picture is chosen.
    Table[1][0].background = 0;
    Table_Draw();
    EXPECT_PIXEL(CX(2), CY(), 0x004000u);
}

TEST_F(Draw_Test, DamagedContourValuesDrawNothingAndDoNotCrash) {
    // An unusable contour value must leave the cell at the black clear colour.
    Table[2][0].ContTile = 77;
    Table_Draw();
    EXPECT_PIXEL(CX(2), CY(), 0x000000u);
    Table[2][0].ContTile = 8;
    // The negative layer count sits on the void cell itself; the contour stays light because cell
    // 1 next to it still has its tile.
    Table[2][0].background = -4;
    Table_Draw();
    EXPECT_PIXEL(CX(2), CY(), 0x00FF00u);
}

TEST_F(Draw_Test, SilverTilesAndBoardAlpha) {
    Table[0][0].background = 2;
    Board_Alpha = 0.5f;
    Table_Draw();
    // Half alpha over black halves each channel: 0x80 becomes 0x40, and the gold tile's 0xFF
    // becomes about 0x80.
    EXPECT_PIXEL(CX(0), CY(), 0x404040u);
    EXPECT_PIXEL(CX(1), CY(), 0x808000u);
}

TEST_F(Draw_Test, SelectionIsDrawnOpaqueOverItsCell) {
    Board_Alpha = 0.5f;
    Selected_Flag = 1;
    Selected_Cell = {1, 0};
    Table_Draw();
    // The selection ignores Board_Alpha and stays full red, while the blue tile beside it drops to
    // 0x80.
    EXPECT_PIXEL(CX(1), CY(), 0xFF0000u);
    EXPECT_PIXEL(CX(0), CY(), 0x000080u);
}

TEST_F(Draw_Test, GemBodyAndHalo) {
    Gem(0);
    Img_Halo[0] = Solid("halo.png", 64, 64, 0x00FF00FF);
    Slow_Pc = 1;
    Table_Draw();
    Pieces_Draw();
    EXPECT_PIXEL(CX(0), CY(), 0xFFFFFFu);
    EXPECT_PIXEL(CX(0) + 9, CY(), 0x0000FFu); // no halo on a slow PC
    Slow_Pc = 0;
    // The tiles are painted again so that nothing of the first pass is left under the added light.
    Table_Draw();
    Pieces_Draw();
    Save_Frame("board_halo");
    EXPECT_PIXEL(CX(0), CY(), 0xFFFFFFu);
    EXPECT_PIXEL(CX(0) + 9, CY(), 0x00FFFFu); // the halo adds its light onto the tile
}

TEST_F(Draw_Test, ChainAndBombOverlays) {
    Piece* p = Gem(0);
    Slow_Pc = 1;
    p->shields_count = 1;
    Img_Chain1 = Solid("chain.png", 64, 64, 0xFF00FFFF, 32);
    Image_MidHandle(Img_Chain1);
    Table_Draw();
    Pieces_Draw();
    EXPECT_PIXEL(CX(0), CY(), 0xFF00FFu);
    p->shields_count = 0;
    p->bomb = 1;
    Img_Pumpkin = Solid("pumpkin.png", 54, 54, 0xFF8000FF, 10);
    Table_Draw();
    Pieces_Draw();
    // Drawn 5 pixels (at the board scale) down and right of the centre, 46 pixels wide.
    EXPECT_PIXEL(CX(0) + 26, CY() + 26, 0xFF8000u);
    EXPECT_PIXEL(CX(0) - 20, CY() - 20, 0x0000FFu);
    // One drawing pass with the bomb set has moved it to picture 1 and loaded its timer with 70.
    EXPECT_EQ(p->bomb_img_id, 1);
    EXPECT_EQ(p->bomb_anim_timer, 70);
}

TEST_F(Draw_Test, RemovedPiecesAreNotDrawn) {
    Piece* p = Gem(0);
    Slow_Pc = 1;
    Piece_Remove(p);
    Table_Draw();
    Pieces_Draw();
    EXPECT_PIXEL(CX(0), CY(), 0x0000FFu);
}

TEST_F(Draw_Test, FlyingPieceIsStretchedByItsTopLeftAndFades) {
    Piece* p = Gem(0, 0xFFFFFFFF, 20);
    p->image_dx = p->image_dy = 20;
    p->moving_on_bezier = 1;
    p->bz_t = 0.5f;
    Table_Draw();
    Pieces_Draw();
    Save_Frame("board_flight");
    // 20 x 1.1875 pixels round the centre, at half alpha over the blue tile.
    EXPECT_PIXEL(CX(0), CY(), 0x8080FFu);
    // The stretched picture is 23.75 pixels wide, so it reaches almost 12 from the centre: +10 is
    // covered and +14 shows bare tile. White at half alpha lifts red and green to 0x80 and leaves
    // blue full.
    EXPECT_PIXEL(CX(0) + 10, CY() + 10, 0x8080FFu);
    EXPECT_PIXEL(CX(0) + 14, CY() + 14, 0x0000FFu);
    // The fade must not leak into whatever is drawn next.
    EXPECT_FLOAT_EQ(Draw_GetAlpha(), Board_Alpha);
}

// ---- animation state advanced by the drawing -----------------------------------------------

TEST_F(Draw_Test, TileUnderTheCursorCyclesAtDoubleSpeed) {
    Cursor_Cell = {1, 0};
    Table[1][0].img = 5;
    Table[1][0].anim_timer = 0;
    FrameTime_Ms = 16;
    Table_Draw();
    EXPECT_EQ(Table[1][0].Cycle_Cnt >= 1, true);
    EXPECT_EQ(Table[1][0].img, 6);
    EXPECT_EQ(Table[1][0].anim_timer, 20);
    // These frames last 3200 ms, longer than two rounds of 40 pictures at 20 ms each, so a count
    // that was not renewed would have had time to run down.
    for (int i = 0; i < 200; ++i) Table_Draw();
    EXPECT_EQ(Table[1][0].Cycle_Cnt, 2); // renewed every frame under the cursor
}

TEST_F(Draw_Test, ZeroFrameTimeStillAdvancesExpiredTimers) {
    Piece* p = Gem(0);
    p->img_count = 4;
    p->anim_period = 50;
    p->anim_timer = 0;
    FrameTime_Ms = 0;
    FrameTime_Sec = 0;
    Pieces_Draw();
    EXPECT_FLOAT_EQ(p->image_id, 1);
    // The first pass reloaded the expired timer and no time has gone by, so the second must not
    // step again.
    Pieces_Draw();
    EXPECT_FLOAT_EQ(p->image_id, 1);
}

TEST_F(Draw_Test, LastTilesSparkOnlyInPlayWithTenOrFewerLeft) {
    Screen_Crt = 1;
    // One above the limit, to show that the sparks start exactly at 10.
    Remaining_Tiles = 11;
    Table[1][0].DelayEffect = 0;
    Table_Draw();
    EXPECT_EQ(Table[1][0].DelayEffect, 0);
    Remaining_Tiles = 10;
    Table_Draw();
    EXPECT_GE(Table[1][0].DelayEffect, 3000);
    EXPECT_LT(Table[1][0].DelayEffect, 5000);
    EXPECT_EQ(Table[0][0].DelayEffect, 0); // a cleared tile does not spark
    Screen_Crt = 0;
}

TEST_F(Draw_Test, BouldersTurnByWholeDegrees) {
    Piece* p = Piece_CreateTar(Cell_X(0), Cell_Y(0));
    FrameTime_Ms = 16;
    Pieces_Draw();
    EXPECT_EQ(p->Rotation, 1);
    // A 9 ms frame is too short for a whole degree, so the angle stays; from 359 one more degree
    // wraps to 0.
    FrameTime_Ms = 9;
    Pieces_Draw();
    EXPECT_EQ(p->Rotation, 1);
    p->Rotation = 359;
    FrameTime_Ms = 16;
    Pieces_Draw();
    EXPECT_EQ(p->Rotation, 0);
}

TEST_F(Draw_Test, LauncherShowsNineteenOfItsCells) {
    Piece* p = Piece_CreateLauncher(Cell_X(0), Cell_Y(0));
    // Pictures 0 to 18 make nineteen, so the step from 18 goes back to 0.
    p->image_id = 18;
    p->anim_timer = 0;
    Pieces_Draw();
    EXPECT_FLOAT_EQ(p->image_id, 0);
}

} // namespace

namespace {

TEST_F(Draw_Test, RevealWaveFadesTilesAndPiecesButNotHaloedGems) {
    Piece* gem = Gem(0);
    Piece* pearl = Piece_CreateMulticolor(Cell_X(1), Cell_Y(0));
    pearl->image = Solid("pearl.png", 10, 10, 0xFFFFFFFF);
    pearl->img_count = 1;
    // This halo adds no light, so the gem's pixel stays pure white and the test depends only on a
    // halo being drawn.
    Img_Halo[0] = Solid("halo_dim.png", 64, 64, 0x00000000);
    Screen_Crt = 1;
    RevealWave_Reset(); // every cell still at 0
    Table_Draw();
    Pieces_Draw();
    EXPECT_PIXEL(CX(1), CY(), 0x000000u); // tile and pearl not shown yet
    EXPECT_PIXEL(CX(0), CY(), 0xFFFFFFu); // the halo put the board alpha back for the gem
    EXPECT_EQ(gem->removed, 0);
    Screen_Crt = 0;
    RevealWave_Active = 0;
}

} // namespace

namespace {

TEST_F(Draw_Test, LaserLightsUpAndGoldenShowsFaintly) {
    Piece* p = Gem(0, 0x000000FF);
    Slow_Pc = 1;
    p->laser = 1;
    Img_Flower_Laser = Solid("laser.png", 64, 64, 0xFF000080, 10); // red at half alpha, added
    Table_Draw();
    Pieces_Draw();
    // Fifteen pixels out is past the gem but under the 64-pixel overlay: half of 255 red is added
    // to the blue tile.
    EXPECT_PIXEL(CX(0) + 15, CY(), 0x8000FFu);
    p->laser = 0;
    p->golden = 1;
    Img_Golden = Solid("golden_overlay.png", 48, 48, 0xFFFFFFFF);
    Table_Draw();
    Pieces_Draw();
    // White at 0.35 over the blue tile.
    EXPECT_PIXEL(CX(0) + 15, CY(), 0x5959FFu);
    // Draw_Test::TearDown does not clear these two.
    Img_Flower_Laser = Img_Golden = nullptr;
}

} // namespace

namespace {

// A corner picture whose board side (right and bottom, unrotated) is a red bar.
class Contour_Draw_Test : public Grid_Display_Test {
  protected:
    void SetUp() override {
        Grid_Display_Test::SetUp();
        // All pixels start transparent. The bar takes columns and rows 40 to 47, which become
        // about 47 to 57 at the board scale, so Bars finds it at offset 53 and not at 4.
        std::vector<uint8_t> px(48 * 48 * 4, 0);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                if (x >= 40 || y >= 40) px[(y * 48 + x) * 4] = 255, px[(y * 48 + x) * 4 + 3] = 255;
        // Image_WritePNG writes to a path, so the picture goes through a temporary file that is
        // removed once its bytes are registered.
        const std::string path = Test_MakeTempFile("sparkvale_corner");
        ASSERT_TRUE(Image_WritePNG(path, 48, 48, px.data(), 48 * 4, 4));
        Fixture_Register("incbin::test/corner.png", Read_File(path));
        std::remove(path.c_str());
        Image*& corner = Test_Images["corner.png"];
        if (!corner) corner = Image_Load("incbin::test/corner.png", IMAGE_NONE);
        Image_SetHandle(corner, 0, 0);
        // Light and dark share one picture, so the result does not depend on the neighbouring
        // tiles.
        ContTile_Imgs[0].imgs[0] = ContTile_Imgs[0].imgs_dark[0] = corner;
        ContTile_Imgs[0].imgs_count = 2;
        Table_W = Table_H = 3;
        Table_PrepareLevel(Level_Crt);
        RevealWave_Active = 0;
        Table[1][1].is_void = 1;
        Table[1][1].background = 0;
    }
    void TearDown() override {
        ContTile_Imgs[0] = ContTile_Img{};
        Grid_Display_Test::TearDown();
    }
    // Which sides of cell (1, 1) show the bar: "L", "R", "T", "B" in that order.
    std::string Bars() {
        // The picture is mostly transparent, so without clearing, the bars of the previous case
        // would still show.
        Draw_Cls();
        Table_Draw();
        const int x0 = Cell_X(1), y0 = Cell_Y(1), mid = Cell_Half_W;
        std::string sides;
        if (Pixel(x0 + 4, y0 + mid) == 0xFF0000u) sides += "L";
        if (Pixel(x0 + 53, y0 + mid) == 0xFF0000u) sides += "R";
        if (Pixel(x0 + mid, y0 + 4) == 0xFF0000u) sides += "T";
        if (Pixel(x0 + mid, y0 + 53) == 0xFF0000u) sides += "B";
        return sides;
    }
};

TEST_F(Contour_Draw_Test, CornersTurnClockwiseTowardsTheBoard) {
    ASSERT_EQ(Cell_W, 57);
    // The letters must follow the order in which Bars tests the sides. Two adjoining bars make all
    // four turns distinct, so a wrong direction or starting angle fails.
    const std::pair<int, const char*> cases[] = {{0, "RB"}, {1, "RT"}, {2, "LT"}, {3, "LB"}};
    for (auto [tile, sides] : cases) {
        Table[1][1].ContTile = tile;
        EXPECT_EQ(Bars(), sides) << "tile " << tile;
    }
    Save_Frame("contour_corner");
}

} // namespace
