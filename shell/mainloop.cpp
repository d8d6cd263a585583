#include "shell/mainloop.h"

#include <string>

#include "effects/music.h"
#include "effects/sound.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/options.h"
#include "shell/screens.h"
#include "shell/tipbox.h"

namespace {

void Inactive_Pass() {
    System_Delay(100);
    if (Window_Lost == 0) {
        // Full screen gives the desktop back whole, so it counts as lost like a minimised window.
        if (Video_Minimised() || Windowed_Mode == 0 || !Video_Visible()) {
            Screen_Saved = Screen_Crt;
            Screen_Crt = SCREEN_WINDOW_LOST;
            Window_Lost = 1;
        } else {
            Window_Lost = 2;
        }
    }
    Sound_MuteAll();
    System_Delay(10);
}

void Active_Pass() {
    if (Window_Lost == 1) {
        Window_Lost = 0;
        if (Windowed_Mode == 1) {
            System_Delay(50);
            Graphics_Open(Windowed_Mode);
        }
        Screen_Crt = Screen_Saved;
    }
    if (Window_Lost == 2) {
        Window_Lost = 0;
        if (Windowed_Mode == 1) {
            System_Delay(50);
            Graphics_Open(Windowed_Mode);
        }
    }
    if (Window_Lost == 0) {
        Sound_UpdateDelayed();
        Sound_UpdateDynamic();
        Music_Update();
    }
}

} // namespace

void MainLoop_DrawFpsOverlay() {
    Draw_SetScale(1, 1);
    Draw_SetBlend(BLEND_SOLID);
    Draw_SetColor(255, 255, 255);
    Font_Select(nullptr);
    Draw_Text("inst FPS=" + std::to_string(Fps_Inst), 2, 50);
    Draw_Text("Avg FPS=" + std::to_string(Fps_Window_Avg), 2, 68);
    Draw_Text("Low FPS mode=" + std::to_string(Low_Fps_Mode), 200, 68);
}

void MainLoop_Pass() {
    Platform_PumpEvents();
    if (Video_AppInactive())
        Inactive_Pass();
    else
        Active_Pass();

    Mouse_Poll();

    if (!Video_Minimised()) {
        Dialog_Update();
        TipBox_ReminderTick();
        Screen_RunFrame();
        Dialog_Draw();
        if (Input_KeyDown(VK_F1) && Input_KeyDown('1')) MainLoop_DrawFpsOverlay();
        Video_Flip();
    }

    if (Video_CloseRequested()) Quit_Requested = 1;
    if (Video_Maximised()) {
        Options_Windowed = 0;
        Windowed_Mode = 0;
        Graphics_Open(Windowed_Mode);
        Config_SetValue("WINDOWED_MODE", std::to_string(Windowed_Mode));
    }

    FrameTimer_Update();
    // Headless runs have no device clock: the mixer moves on by the time this pass took.
    Audio_AdvanceMs(FrameTime_Sec * 1000);

    if (Input_KeyDown(VK_ESCAPE) && Input_KeyDown('E')) Quit_Requested = 1;
}

void MainLoop_Shutdown() {
    // The last save of the run: a player who quits on a full disk must hear that it failed. A file
    // known at start-up to be read-only was already reported and is left alone.
    if (!Config_WriteBinary() && Config_BinWritable == 1)
        System_ErrorBox("Your progress could not be saved " +
                        Config_WhereAndWhy(Config_BinPath, Config_SaveProblem) +
                        ".\nThe progress file keeps what it held at the last save.");
}

void MainLoop_Run() {
    do {
        MainLoop_Pass();
    } while (Quit_Requested == 0);
    MainLoop_Shutdown();
}
