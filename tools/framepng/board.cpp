// The board scene: a level file loaded into the board and drawn as in play, without the reveal
// wave.
#include <cstdio>

#include "board/conttile.h"
#include "board/draw.h"
#include "board/levelfile.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/tileset.h"
#include "effects/revealwave.h"
#include "platform/platform.h"
#include "tools/framepng/framepng.h"
#include "shell/levelflow.h"

namespace {

// Builds the level on frame 0 only; later frames redraw the same board. Returning false reports a
// missing argument or a level that failed to load.
bool Draw_Board(const Scene_Args& args, int frame) {
    if (args.empty()) {
        std::fprintf(stderr, "board: give a level file (a path or an incbin:: name)\n");
        return false;
    }
    if (frame == 0) {
        // Seeded before the setup and the load, so random choices made there repeat for the same
        // seed.
        Rand_Seed(static_cast<uint32_t>(Scene_Int(args, 1, 1)));
        Tilesets_Init();
        Pieces_Init();
        Table_Init();
        Board_LoadImages();
        ContTile_BuildSet();
        if (!Level_Load(args[0], Level_Crt)) return false;
        RevealWave_Active = 0;
        // A missing or negative x means no selection; the cell below is then set but the flag
        // stays 0.
        Selected_Flag = Scene_Int(args, 2, -1) >= 0 ? 1 : 0;
        Selected_Cell = {Scene_Int(args, 2, 0), Scene_Int(args, 3, 0)};
    }
    Draw_SetClearColor(16, 24, 40);
    Draw_Cls();
    Board_Alpha = 1;
    Table_Draw();
    Pieces_Draw();
    return true;
}

Frame_Scene_Register board{{"board", "<level file> [seed] [selected x y]",
                            "a level loaded and drawn as in play", Draw_Board}};

} // namespace
