// level <number|path> [schematic]: a level file laid out on the board as the play screen draws it,
// over its background picture with the HUD, or with a schematic instead (tile layers as shades,
// void cells dark, pieces as coloured squares with their chains and bombs marked) that needs no
// art at all.
#include <cstdio>
#include <string>

#include "board/bezier.h"
#include "board/draw.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/tileset.h"
#include "effects/gfx.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "platform/platform.h"
#include "tools/framepng/framepng.h"
#include "shell/levelflow.h"

namespace {
void Draw_Schematic() {
    static const int gem[8][3] = {{128, 128, 128}, {230, 50, 50},  {60, 200, 70},  {60, 100, 240},
                                  {240, 220, 50},  {200, 70, 220}, {240, 150, 40}, {235, 235, 235}};
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            const Table_cell& c = Table[x][y];
            float sx = float(Table_X0 + x * Cell_W - View_Offset_X);
            float sy = float(Table_Y0 + y * Cell_H - View_Offset_Y);
            int shade = c.is_void ? 20 : c.background == 2 ? 190 : c.background == 1 ? 150 : 70;
            Draw_SetAlpha(0.85f);
            Draw_SetColor(shade, shade, c.background == 1 && !c.is_void ? 60 : shade);
            Draw_Rect(sx + 1, sy + 1, float(Cell_W - 2), float(Cell_H - 2));
            Draw_SetAlpha(1);
            if (c.autospawn) {
                Draw_SetColor(90, 200, 255);
                Draw_Rect(sx + 2, sy + 2, float(Cell_W - 4), 2);
            }
            const Piece* p = c.piece_id;
            if (!p) continue;
            const int* col = p->color >= 1 && p->color <= 7 ? gem[p->color] : gem[0];
            Draw_SetColor(col[0], col[1], col[2]);
            float m = float(Cell_W) * 0.22f;
            Draw_Rect(sx + m, sy + m, float(Cell_W) - 2 * m, float(Cell_H) - 2 * m);
            Draw_SetColor(20, 20, 20);
            std::string tag = p->color > 7 ? std::to_string(p->color) : "";
            if (p->shields_count) tag += std::string(size_t(p->shields_count), '#');
            if (p->bomb) tag += "B";
            if (!tag.empty()) Draw_Text(tag, sx + m + 1, sy + m + 1);
        }
    Draw_SetColor(255, 255, 255);
}

bool Draw_Level(const Scene_Args& args, int frame) {
    if (args.empty()) return std::fprintf(stderr, "level: which level?\n"), false;
    static bool loaded = false;
    static int number = 1; // a level given by its file shows the first level's picture
    if (!loaded) {
        std::string path = args[0];
        if (!path.empty() && path.size() < 4 &&
            path.find_first_not_of("0123456789") == std::string::npos) {
            number = std::stoi(path);
            path = Level_FileName(number);
        }
        if (path.rfind("incbin::", 0) == 0 ? !Embed_Find(path) : !File_Exists(path))
            return std::fprintf(stderr, "level: no file %s\n", path.c_str()), false;
        // The start-up steps the board needs, with the play screen's pictures.
        Scene_LoadPlayArt();
        Pieces_Init();
        Table_Init();
        Match_InitPools();
        Particles_Init();
        Bezier_InitPoints();
        Gfx_Init();
        if (!Level_Load(path, Level_Crt))
            return std::fprintf(stderr, "level: cannot read %s\n", path.c_str()), false;
        RevealWave_Active = 0; // the board as it stands once the level intro has shown it
        loaded = true;
    }
    if (args.size() > 1 && args[1] == "schematic") {
        Draw_SetClearColor(16, 24, 40);
        Draw_Cls();
        Table_Draw();
        Pieces_Draw();
        Draw_Schematic();
    } else {
        Scene_DrawPlay(number);
    }
    if (frame == 0) Scene_PrintBoardCells();
    return true;
}

Frame_Scene_Register level{
    {"level", "<number|path> [schematic]", "a level file on the board", Draw_Level}};
} // namespace
