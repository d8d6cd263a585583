// cascade [frames] [seed] [level]: a full 9 x 9 board whose lower middle was just cleared, stepped
// through the real board frame for the given number of 16 ms frames (default 12): falling trains,
// the slides round the void cells and the refill from the spawn row, drawn where the pieces really
// are (mid-fall included) as coloured squares, with each cell's reservation outlined. With a level
// number, that level instead, after the first swap the board offers, drawn as the play screen
// draws it: its background, the board, the glitter, shards and sparks of the cleared cells and
// the HUD.
#include <cstdio>

#include "board/bezier.h"
#include "board/draw.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/tileset.h"
#include "board/update.h"
#include "effects/gfx.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "tools/framepng/framepng.h"
#include "shell/levelflow.h"

namespace {

void Build_Board(int seed) {
    Pieces_Init();
    Table_Init();
    Match_InitPools();
    Particles_Init();
    Bezier_InitPoints();
    Gfx_Init();
    Table_W = Table_H = 9;
    Table_PrepareLevel(Level_Crt);
    RevealWave_Active = 0;
    Rand_Seed(static_cast<uint32_t>(seed));
    Color_PickCnt = 5;
    for (int i = 0; i < 5; ++i) Color_PickList[i] = i + 1;
    Colors_Count = 5;
    const char* voids[] = {"...#.....", ".........", ".......#.", ".........", "..#......",
                           ".........", ".........", ".........", "........."};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            Table_cell& c = Table[x][y];
            c.is_void = voids[y][x] == '#';
            c.background = c.bg_initial = c.is_void ? 0 : 1 + (x + y) % 2;
            if (c.is_void || (y >= 4 && y <= 6 && x >= 2 && x <= 6)) continue; // the cleared block
            Piece* p = Piece_Create(Cell_X(x), Cell_Y(y), (x + 2 * y) % 5 + 1, nullptr, 0, 48, 48);
            p->speed = 0;
            c.piece_id = p;
        }
}

// The first swap on the board that makes a match, by the game's own swap test, started as a
// player's would be.
bool Start_First_Matching_Swap() {
    MoveHint_Min_Len = Match_Min_Len;
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x)
            for (int d = 0; d < 2; ++d) {
                const int tx = x + (d == 0), ty = y + (d == 1);
                if (Table_SwapMakesMatch(x, y, tx, ty) != 1) continue;
                Match_Count = 0;
                Selected_Cell = Point{x, y};
                Cursor_Cell = Point{tx, ty};
                if (Table_TrySwap()) return true;
            }
    Match_Count = 0;
    return false;
}

// One 16 ms frame of the board and its effects; some effects age as they are drawn.
void Step_Play() {
    Table_Update();
    Gfx_UpdateAll();
    Gfx_DrawLayerBack();
    Gfx_DrawLayerMid();
    Gfx_DrawLayerTop();
}

bool Draw_Level_Cascade(int level, int frames, int frame) {
    static bool built = false;
    if (!built) {
        Scene_LoadPlayArt();
        Pieces_Init();
        Table_Init();
        Match_InitPools();
        Particles_Init();
        Bezier_InitPoints();
        Gfx_Init();
        if (!Level_Load(Level_FileName(level), Level_Crt))
            return std::fprintf(stderr, "cascade: no level %d\n", level), false;
        RevealWave_Active = 0;
        FrameTime_Ms = 16;
        FrameTime_Sec = 0.016f;
        Fps_Inst = 60; // the effects' particle counts follow the frame rate
        for (int i = 0; i < 120; ++i) Table_Update(); // settle
        Gfx_ClearAll();
        if (!Start_First_Matching_Swap()) std::fprintf(stderr, "cascade: no swap makes a match\n");
        for (int i = 0; i < frames; ++i) Step_Play();
        built = true;
    }
    Scene_DrawPlay(level);
    if (frame == 0) Scene_PrintBoardCells();
    return true;
}

bool Draw_Cascade(const Scene_Args& args, int frame) {
    if (args.size() > 2)
        return Draw_Level_Cascade(Scene_Int(args, 2, 1), Scene_Int(args, 0, 12), frame);
    static bool built = false;
    if (!built) {
        Build_Board(Scene_Int(args, 1, 1));
        FrameTime_Ms = 16;
        FrameTime_Sec = 0.016f;
        for (int i = 0, n = Scene_Int(args, 0, 12); i < n; ++i) Table_Update();
        built = true;
    }
    static const int gem[8][3] = {{128, 128, 128}, {230, 50, 50},  {60, 200, 70},  {60, 100, 240},
                                  {240, 220, 50},  {200, 70, 220}, {240, 150, 40}, {235, 235, 235}};
    Draw_SetClearColor(16, 24, 40);
    Draw_Cls();
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            const Table_cell& c = Table[x][y];
            const float sx = float(Cell_X(x) - View_Offset_X),
                        sy = float(Cell_Y(y) - View_Offset_Y);
            const int shade = c.is_void           ? 20
                              : c.background == 2 ? 110
                              : c.background == 1 ? 80
                                                  : 50;
            Draw_SetAlpha(1);
            Draw_SetColor(shade, shade, shade + 10);
            Draw_Rect(sx + 1, sy + 1, float(Cell_W - 2), float(Cell_H - 2));
            if (c.busy) { // reserved: a white frame (a stand-in reservation is grey)
                const int v = c.busy == Cell_Busy_Placeholder ? 150 : 255;
                Draw_SetColor(v, v, v);
                Draw_Rect(sx + 1, sy + 1, float(Cell_W - 2), 2);
                Draw_Rect(sx + 1, sy + Cell_H - 3, float(Cell_W - 2), 2);
                Draw_Rect(sx + 1, sy + 1, 2, float(Cell_H - 2));
                Draw_Rect(sx + Cell_W - 3, sy + 1, 2, float(Cell_H - 2));
            }
            if (c.autospawn) {
                Draw_SetColor(90, 200, 255);
                Draw_Rect(sx + 4, sy + 4, float(Cell_W - 8), 2);
            }
        }
    Pieces_ForEach([](const Piece* p) {
        const int* col = p->color >= 1 && p->color <= 7 ? gem[p->color] : gem[0];
        const float m = float(Cell_W) * 0.18f;
        Draw_SetColor(col[0], col[1], col[2]);
        Draw_Rect(float(p->x - View_Offset_X) + m, float(p->y - View_Offset_Y) + m,
                  float(Cell_W) - 2 * m, float(Cell_H) - 2 * m);
    });
    Draw_SetColor(255, 255, 255);
    return true;
}

Frame_Scene_Register cascade{{"cascade", "[frames] [seed] [level]",
                              "a cleared block refilling through the real board frame",
                              Draw_Cascade}};

} // namespace
