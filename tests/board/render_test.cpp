// A whole level drawn with the shipped pictures, saved for a look when SPARKVALE_TEST_FRAMES is set.
#include "board/conttile.h"
#include "board/draw.h"
#include "board/levelfile.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/tileset.h"
#include "effects/revealwave.h"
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
        "# # 1 2 3 4 5 6 # #",
        "# 3 4 5 6 1 2 3 4 #",
        "1 2 3 4 P 6 1 2 3 4",
        "5 6 1 # # # 5 6 1 2",
        "3 4 5 # # # 3 4 5 6",
        "1 2 3 # # # 1 2 3 4",
        "5 6 1 2 3 4 5 6 T 2",
        "# 4 5 6 1 2 3 4 5 #",
        "# # 9 . . . . 6 # #",
    };
    // One layer everywhere but under the empty cells of the last row.
    for (int y = 0; y < 8; ++y) spec.tiles.push_back("1 1 1 1 1 1 1 1 1 1");
    spec.tiles.push_back("1 1 1 0 0 0 0 1 1 1");
    const std::string path = Temp_Path("render.qzl");
    Write_File(path, Level_Bytes(spec));
    ASSERT_TRUE(Level_Load(path, Level_Crt));
    Table_BuildContours();
    // Silver tiles on two rows, chains, a bomb, a laser and a golden gem.
    for (int x = 0; x < Table_W; ++x) Table[x][1].background = Table[x][1].is_void ? Table[x][1].background : 2;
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
            if (!Table[x][y].is_void && Pixel(Cell_X(x) + Cell_Half_W, Cell_Y(y) + Cell_Half_H) == 0) ++dark_cells;
    EXPECT_EQ(dark_cells, 0);
    Selected_Flag = 0;
}

} // namespace
