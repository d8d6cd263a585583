// effects [frames] [what] [level]: a shipped level's board (default 17) with the effects the
// board rules start, drawn in the play screen's layer order with the game's art after the given
// number of 16 ms frames (default 20). what: "blast" (fragments, shards, sparks, glitter, chain
// links, smoke, a laser's lines), "glows" (a long match's glows to the hammer icon and the last
// tiles' border sparks), "ring" (the level end's fragment rings, stars and flying tiles), or one
// kind alone along the middle row: "debris", "shards", "glitter", "links", "smoke".
#include <cstdio>
#include <string>
#include <vector>

#include "board/draw.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/tileset.h"
#include "board/update.h"
#include "effects/gfx.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "tools/framepng/framepng.h"
#include "shell/levelflow.h"

namespace {

Image* Load_Centred(const char* name, int cell_w, int cell_h, int frames, int flags) {
    Image* img =
        cell_w ? Image_LoadAnim(name, cell_w, cell_h, 0, frames, flags) : Image_Load(name, flags);
    Image_MidHandle(img);
    return img;
}

void Load_Effect_Images() {
    Img_Spark1 = Load_Centred("incbin::images/spark1.png", 0, 0, 1, IMAGE_NONE);
    Img_Spark2 = Load_Centred("incbin::images/spark2.png", 0, 0, 1, IMAGE_NONE);
    Img_Spark3 = Load_Centred("incbin::images/spark3.png", 0, 0, 1, IMAGE_NONE);
    Img_Spark4 = Load_Centred("incbin::images/spark4.png", 0, 0, 1, IMAGE_NONE);
    Img_Spark5 = Load_Centred("incbin::images/spark5.png", 0, 0, 1, IMAGE_NONE);
    Img_Spark6 = Load_Centred("incbin::images/spark6.png", 20, 20, 32, IMAGE_MIPMAPPED);
    Img_Spark7 = Load_Centred("incbin::images/spark7.png", 0, 0, 1, IMAGE_DEFAULT);
    Img_Spark9 = Load_Centred("incbin::images/spark9.png", 16, 16, 32, IMAGE_FILTERED);
    Img_Tile_Part1 = Load_Centred("incbin::images/tile_part1.png", 24, 24, 20, IMAGE_MIPMAPPED);
    Img_Maillon = Load_Centred("incbin::images/maillon_28x20_15.png", 28, 20, 15, IMAGE_MIPMAPPED);
    Img_YouWin = Load_Centred("incbin::images/interface/youwin.png", 0, 0, 1, IMAGE_FILTERED);
}

int Centre_X(int x) { return Cell_X(x) + Cell_Half_W - View_Offset_X; }
int Centre_Y(int y) { return Cell_Y(y) + Cell_Half_H - View_Offset_Y; }

void Start_Effects(const std::string& what) {
    const int mx = Table_W / 2, my = Table_H / 2;
    if (what == "glows") {
        std::vector<Point> match;
        for (int x = 1; x < 6 && x < Table_W; x++) match.push_back(Point{x, my});
        Gfx_MatchSparks(1.0f, 12, match, 3);
        for (int y = 0; y < 3 && y < Table_H; y++)
            Gfx_BorderRun(float(Cell_X(Table_W - 1)), float(Cell_Y(y)), 0.65f);
        Gfx_SparkleLine(Cell_X(1), Cell_Y(1), 1, 0);
    } else if (what == "ring") {
        Gfx_BoardTilesFlyOff(Img_Tile_Empty, Board_Alpha, Cell_IsVoid);
        Gfx_StarBurst3D();
        Gfx_DebrisSpin(float(Screen_CX - 24), float(Screen_CY - 24), 0.12f);
    } else if (what == "debris" || what == "shards" || what == "glitter" || what == "links" ||
               what == "smoke") {
        // One kind of burst along the middle row, to look at it alone.
        for (int x = mx - 2; x <= mx + 2; x++) {
            if (what == "debris") Gfx_Debris(float(Cell_X(x)), float(Cell_Y(my)), 0.1f);
            if (what == "shards") Gfx_Explosion(Centre_X(x), Centre_Y(my));
            if (what == "glitter") Gfx_Glitter(Centre_X(x), Centre_Y(my));
            if (what == "links") Gfx_ChainLinks(Cell_X(x) + Cell_Half_W, Cell_Y(my) + Cell_Half_H);
            if (what == "smoke") Gfx_SmokeBurst(float(Cell_X(x)), float(Cell_Y(my)), 0.1f);
        }
    } else {
        for (int x = mx - 2; x <= mx + 2; x++) {
            Gfx_Debris(float(Cell_X(x)), float(Cell_Y(my)), 0.1f);
            Gfx_Explosion(Centre_X(x), Centre_Y(my));
            Gfx_Glitter(Centre_X(x), Centre_Y(my));
        }
        Gfx_ChainLinks(Cell_X(mx) + Cell_Half_W, Cell_Y(my - 2) + Cell_Half_H);
        Gfx_SmokeBurst(float(Cell_X(1)), float(Cell_Y(Table_H - 2)), 0.1f);
        Gfx_LineFlash(Cell_X(mx + 1), Cell_Y(my + 2));
    }
}

bool Draw_Effects(const Scene_Args& args, int frame) {
    static bool built = false;
    if (!built) {
        built = true;
        const int frames = Scene_Int(args, 0, 20);
        const std::string what = args.size() > 1 ? args[1] : "blast";
        const int level = Scene_Int(args, 2, 17);
        if (Embed_Find("incbin::images/pieces/tiles.txt")) Tilesets_Init();
        Board_LoadImages();
        Load_Effect_Images();
        Pieces_Init();
        Table_Init();
        Match_InitPools();
        Particles_Init();
        RevealWave_Create();
        Gfx_Init();
        if (!Level_Load(Level_FileName(level), Level_Crt))
            return std::fprintf(stderr, "effects: no level %d\n", level), false;
        RevealWave_Active = 0;
        FrameTime_Ms = 16;
        FrameTime_Sec = 0.016f;
        Fps_Inst = 62;
        for (int i = 0; i < 120; ++i) Table_Update(); // settle
        Gfx_ClearAll();
        Start_Effects(what);
        for (int i = 0; i < frames; ++i) {
            Gfx_UpdateAll();
            Gfx_DrawLayerBack();
            Gfx_DrawLayerMid();
            Gfx_DrawLayerTop();
        }
    }
    // The play screen's order, without the HUD: board, back layer, pieces, middle layer, top layer.
    Draw_SetClearColor(16, 24, 40);
    Draw_Cls();
    Draw_SetColor(255, 255, 255);
    Table_Draw();
    Gfx_DrawLayerBack();
    Pieces_Draw();
    Gfx_DrawLayerMid();
    Draw_SetRotation(0);
    Gfx_DrawLayerTop();
    if (frame == 0) Scene_PrintBoardCells();
    return true;
}

Frame_Scene_Register effects{
    {"effects", "[frames] [blast|glows|ring|debris|shards|glitter|links|smoke] [level]",
     "a board mid-effect, drawn with the game's art", Draw_Effects}};

} // namespace
