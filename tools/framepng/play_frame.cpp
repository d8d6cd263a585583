// The play screen's frame for the scenes that show a level as a player sees it: the pictures and
// fonts the play screen draws with, and its layers in its order over the level's background.
#include <cstdio>
#include <string>

#include "board/conttile.h"
#include "board/draw.h"
#include "board/table.h"
#include "board/tileset.h"
#include "effects/background.h"
#include "effects/gfx.h"
#include "platform/platform.h"
#include "shell/levelflow.h"
#include "shell/play.h"
#include "shell/resources.h"
#include "tools/framepng/framepng.h"

void Scene_LoadPlayArt() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    if (Embed_Find("incbin::images/pieces/tiles.txt")) Tilesets_Init();
    Resources_LoadImages();
    Board_LoadImages();
    Gfx_LoadImages();
    ContTile_BuildSet();
    Resources_LoadFonts();
}

// The first levels have their own pictures; later ones draw one at random in play, here the
// level's number picks it so the frame is the same on every run.
static int Background_For(int level) {
    return level >= 1 && level <= Background_Count ? level - 1 : (level - 1) % Background_Count;
}

void Scene_DrawPlay(int level) {
    Draw_SetClearColor(0, 0, 0);
    Draw_Cls();
    Background_Draw(1.0f, Background_For(level));
    Draw_SetColor(255, 255, 255);
    Level_Crt = level; // the HUD shows it
    Play_DrawBoardAndHud();
}

void Scene_PrintBoardCells() {
    std::printf("board %d %d %d %d %d %d\n", Table_X0 - View_Offset_X, Table_Y0 - View_Offset_Y,
                Cell_W, Cell_H, Table_W, Table_H);
    for (int y = 0; y < Table_H; ++y) {
        std::string row(size_t(Table_W), '.');
        for (int x = 0; x < Table_W; ++x)
            if (Table[x][y].is_void) row[size_t(x)] = '#';
        std::printf("row %s\n", row.c_str());
    }
}
