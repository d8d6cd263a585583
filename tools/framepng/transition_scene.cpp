// transition [seconds] [from level] [to level] [brightness]: the level intro's reveal, the new
// level's picture rising from the bottom over the previous one with its row of sparks, after the
// given time at 60 frames a second (default 2.5 s: the 1 s hold, then 1.5 s of the reveal).
// A "from level" of 0 starts the level from the map: nothing to fade from, black behind.
#include <cstdio>

#include "board/table.h"
#include "effects/background.h"
#include "effects/gfx.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/levelflow.h"
#include "tools/framepng/framepng.h"

namespace {

constexpr float Step_Ms = 1000.0f / 60;

void Enter_Intro(int level, int new_started) {
    Background_Pick(level, new_started);
    Bckg_ResetCycle();
    Rectangles_StartReveal();
}

// The level intro's frame while the transition runs: the reveal and the effect layers only.
void Intro_Frame() {
    Draw_SetViewport(0, 0, Screen_W, Screen_H);
    Draw_SetClearColor(0, 0, 0);
    Draw_Cls();
    Background_Transition();
    Gfx_UpdateAll();
    Gfx_DrawLayerBack();
    Gfx_DrawLayerMid();
}

bool Draw_Transition(const Scene_Args& args, int frame) {
    if (frame > 0) return true;
    const float seconds = Scene_Float(args, 0, 2.5f);
    const int from = Scene_Int(args, 1, 2), to = Scene_Int(args, 2, 3);
    Bg_Light = Scene_Float(args, 3, 1.0f);
    Img_Spark6 = Image_LoadAnim("incbin::images/spark6.png", 20, 20, 0, 32, IMAGE_MIPMAPPED);
    Image_MidHandle(Img_Spark6);
    Gfx_Init();
    Bckg_Init();
    Bckg_CreateLayersA(1.0f, 0, 0, 1.0f, 200);
    FrameTime_Ms = Step_Ms;
    FrameTime_Sec = Step_Ms / 1000;
    Fps_Inst = 60;
    View_W = 675, View_H = 580; // the board area of an ordinary level: sparks end outside it

    if (from > 0) { // the level before, revealed in full
        Enter_Intro(from, 1);
        for (int i = 0; i < 600 && Background_Fading == 1; ++i) Intro_Frame();
    }
    Enter_Intro(to, from > 0 ? 0 : 1);
    const int steps = int(seconds * 1000 / Step_Ms);
    for (int i = 0; i < steps && Background_Fading == 1; ++i) Intro_Frame();
    std::printf("reveal top edge %.0f, old picture alpha %.2f, new %.2f%s\n", Reveal_Rects[0].Y1,
                Background_Alpha[Background_PrevIndex], Background_Alpha[Background_Index],
                Background_Fading ? "" : " (ended)");
    return true;
}

} // namespace

Frame_Scene_Register transition{{"transition", "[seconds] [from level] [to level] [brightness]",
                                 "the level intro's reveal of a new background picture",
                                 Draw_Transition}};
