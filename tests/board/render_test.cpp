// A whole level drawn with the shipped pictures, saved for a look when SPARKVALE_TEST_FRAMES is
// set.
#include <algorithm>
#include <vector>

#include "board/conttile.h"
#include "board/draw.h"
#include "board/levelfile.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/tileset.h"
#include "effects/gfx.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "grid_fixture.h"
#include "shell/levelflow.h"

namespace {

class Render_Test : public Grid_Display_Test {
  protected:
    void SetUp() override {
        Grid_Display_Test::SetUp();
        Embed_RegisterAll();
        ASSERT_TRUE(Embed_Find("incbin::images/tile_empty.png")) << "no board pictures";
        Tilesets_Init();
        Board_LoadImages();
        ContTile_BuildSet();
    }
    void TearDown() override {
        Fixture_Register(Tiles_List_Name, Fixture_Tiles_Txt);
        Grid_Display_Test::TearDown();
    }
};

TEST_F(Render_Test, LevelWithHolesChainsAndSpecials) {
    Level_Spec spec;
    spec.rows = {
        "# # 1 2 3 4 5 6 # #", "# 3 4 5 6 1 2 3 4 #", "1 2 3 4 P 6 1 2 3 4",
        "5 6 1 # # # 5 6 1 2", "3 4 5 # # # 3 4 5 6", "1 2 3 # # # 1 2 3 4",
        "5 6 1 2 3 4 5 6 T 2", "# 4 5 6 1 2 3 4 5 #", "# # 9 . . . . 6 # #",
    };
    // One layer everywhere but under the empty cells of the last row.
    for (int y = 0; y < 8; ++y) spec.tiles.push_back("1 1 1 1 1 1 1 1 1 1");
    spec.tiles.push_back("1 1 1 0 0 0 0 1 1 1");
    const std::string path = Temp_Path("render.qzl");
    Write_File(path, Level_Bytes(spec));
    ASSERT_TRUE(Level_Load(path, Level_Crt));
    Table_BuildContours();
    // Silver tiles on two rows, chains, a bomb, a laser and a golden gem.
    for (int x = 0; x < Table_W; ++x)
        Table[x][1].background = Table[x][1].is_void ? Table[x][1].background : 2;
    Table[2][2].piece_id->shields_count = 1;
    Table[6][5].piece_id->shields_count = 2;
    Table[1][5].piece_id->bomb = 1;
    Table[7][6].piece_id->laser = 1;
    Table[5][7].piece_id->golden = 1;
    Selected_Flag = 1;
    Selected_Cell = {4, 6};
    RevealWave_Active = 0;
    for (int frame = 0; frame < 3; ++frame) {
        Draw_Cls();
        Table_Draw();
        Pieces_Draw();
    }
    Save_Frame("render_level");
    // Every cell of the level drew something: tiles, pieces or the contour round a hole.
    int dark_cells = 0;
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x)
            if (!Table[x][y].is_void &&
                Pixel(Cell_X(x) + Cell_Half_W, Cell_Y(y) + Cell_Half_H) == 0)
                ++dark_cells;
    EXPECT_EQ(dark_cells, 0);
    Selected_Flag = 0;
}

// A cell cleared on the plain floor throws fifty to sixty glitter stars from its middle, drawn
// additively: where they pile up they add up to the picture's own gold, not to a ball of white.
// Counted over the 3 x 3 cells round the burst, at every frame of its flight.
TEST_F(Render_Test, GlitterOfAClearedCellPilesUpToGoldNotToWhite) {
    Level_Spec spec;
    spec.rows = {". . . . .", ". . . . .", ". . . . .", ". . . . .", ". . . . ."};
    spec.tiles.assign(5, "0 0 0 0 0");
    const std::string path = Temp_Path("glitter.qzl");
    Write_File(path, Level_Bytes(spec));
    ASSERT_TRUE(Level_Load(path, Level_Crt));
    RevealWave_Active = 0;
    Img_Spark7 = Image_Load("incbin::images/spark7.png", IMAGE_DEFAULT);
    ASSERT_NE(Img_Spark7, nullptr);
    Image_MidHandle(Img_Spark7);
    Gfx_Init();
    const int fps = Fps_Inst;
    Fps_Inst = 60; // sixty stars
    Gfx_Glitter(Cell_X(2) + Cell_Half_W - View_Offset_X, Cell_Y(2) + Cell_Half_H - View_Offset_Y);
    const int x0 = Cell_X(1) - View_Offset_X, y0 = Cell_Y(1) - View_Offset_Y;
    const int w = 3 * Cell_W, h = 3 * Cell_H;
    std::vector<uint32_t> px(size_t(w) * h);
    int most_white = 0, most_lit = 0;
    long lit_r = 0, lit_b = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Gfx_UpdateAll();
        Draw_Cls();
        Table_Draw();
        Gfx_DrawLayerBack();
        Gfx_DrawLayerMid();
        Gfx_DrawLayerTop();
        if (!Video_ReadPixels(x0, y0, w, h, px.data())) {
            ADD_FAILURE() << "cannot read the frame back";
            break;
        }
        int white = 0, lit = 0;
        for (uint32_t p : px) {
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            white += r >= 250 && g >= 250 && b >= 250;
            if (r + g > 400) { // lit well above the dark floor
                ++lit;
                lit_r += r;
                lit_b += b;
            }
        }
        most_white = std::max(most_white, white);
        most_lit = std::max(most_lit, lit);
        if (frame == 8) Save_Frame("render_glitter");
    }
    Gfx_ClearAll();
    Fps_Inst = fps;
    Image_Free(Img_Spark7);
    Img_Spark7 = nullptr;
    // A white star piles up to a ball nine tenths white; the gold one to a third.
    EXPECT_GT(most_lit, 300) << "the glitter hardly shows";
    EXPECT_LT(most_white * 2, most_lit) << "the glitter piles up to a white ball";
    EXPECT_GT(lit_r * 10, lit_b * 13) << "the glitter has lost its gold";
}

} // namespace
