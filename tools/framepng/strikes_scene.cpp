// strikes [frames] [rockets|hammer] [level]: a shipped level's board (default 17) part-way
// through a special, drawn in the play screen's layer order with the game's art after the given
// number of 16 ms frames (default 12). rockets: a launcher in the middle of the board fired;
// hammer: a third-hammer strike on the middle cell's colour, with the hammer panel beside the
// board showing a charge on its way to the third hammer and the hammer cursor.
#include <cstdio>
#include <string>

#include "board/draw.h"
#include "board/hammer.h"
#include "board/hammerpanel.h"
#include "board/launcher.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "board/tileset.h"
#include "board/update.h"
#include "effects/gfx.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/levelflow.h"
#include "tools/framepng/framepng.h"

namespace {

Image* Load_Centred(const char* name, int cell_w, int cell_h, int frames, int flags) {
    Image* img =
        cell_w ? Image_LoadAnim(name, cell_w, cell_h, 0, frames, flags) : Image_Load(name, flags);
    Image_MidHandle(img);
    return img;
}

void Step_Effects() {
    Gfx_UpdateAll();
    Gfx_DrawLayerBack();
    Gfx_DrawLayerMid();
    Gfx_DrawLayerTop();
}

bool Draw_Specials(const Scene_Args& args, int) {
    static bool built = false;
    static std::string what;
    if (!built) {
        built = true;
        const int frames = Scene_Int(args, 0, 12);
        what = args.size() > 1 ? args[1] : "rockets";
        const int level = Scene_Int(args, 2, 17);
        if (Embed_Find("incbin::images/pieces/tiles.txt")) Tilesets_Init();
        Board_LoadImages();
        Img_Spark1 = Load_Centred("incbin::images/spark1.png", 0, 0, 1, IMAGE_NONE);
        Img_Spark6 = Load_Centred("incbin::images/spark6.png", 20, 20, 32, IMAGE_MIPMAPPED);
        Img_Tile_Part1 = Load_Centred("incbin::images/tile_part1.png", 24, 24, 20, IMAGE_MIPMAPPED);
        Img_Maillon =
            Load_Centred("incbin::images/maillon_28x20_15.png", 28, 20, 15, IMAGE_MIPMAPPED);
        Pieces_Init();
        Table_Init();
        Match_InitPools();
        Particles_Init();
        RevealWave_Create();
        Gfx_Init();
        Level_Crt = level;
        if (!Level_Load(Level_FileName(level), Level_Crt))
            return std::fprintf(stderr, "strikes: no level %d\n", level), false;
        RevealWave_Active = 0;
        FrameTime_Ms = 16;
        FrameTime_Sec = 0.016f;
        Fps_Inst = 62;
        Mouse_X = Mouse_Y = -100;
        for (int i = 0; i < 120; ++i) Table_Update(); // settle
        Gfx_ClearAll();
        int mx = Table_W / 2, my = Table_H / 2;
        while (mx > 0 && (Table[mx][my].is_void || !Table[mx][my].piece_id)) --mx;
        if (what == "hammer") {
            Hammer_Reset(Level_Crt);
            Hammer_Points = 300;
            Hammer_PickUp();
            Cursor_Cell = Point{mx, my};
            Cursor_In_Table = 1;
            Mouse_Hit = 1;
            Hammer_Update();
            Mouse_Hit = 0;
            for (int i = 0; i < frames; ++i) {
                Hammer_StrikeStep();
                Step_Effects();
            }
            Hammer_Points = 200; // the panel on its way to the third hammer
            Hammer_In_Hand = 1;  // and the cursor shown, as while aiming
            Mouse_X = Cell_X(mx) - View_Offset_X + 10, Mouse_Y = Cell_Y(my) - View_Offset_Y - 30;
        } else {
            if (Table[mx][my].piece_id) Piece_Remove(Table[mx][my].piece_id);
            Table[mx][my].piece_id = nullptr;
            Piece_CreateLauncher(Cell_X(mx), Cell_Y(my));
            Launcher_Fire(mx, my);
            Cell_RemovePiece(mx, my);
            for (int i = 0; i < frames; ++i) {
                Table_Update();
                Step_Effects();
            }
        }
    }
    Draw_SetClearColor(16, 24, 40);
    Draw_Cls();
    Draw_SetColor(255, 255, 255);
    Table_Draw();
    Gfx_DrawLayerBack();
    Pieces_Draw();
    Gfx_DrawLayerMid();
    Draw_SetRotation(0);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Draw_SetAlpha(1);
    HammerPanel_Draw();
    Gfx_DrawLayerTop();
    Particles_UpdateDraw();
    Draw_SetAlpha(1);
    Draw_SetBlend(BLEND_ALPHA);
    Hammer_DrawCursor();
    return true;
}

Frame_Scene_Register strikes{
    {"strikes", "[frames] [rockets|hammer] [level]",
     "a launcher's rockets or a third-hammer strike part-way, with the hammer panel",
     Draw_Specials}};

} // namespace
