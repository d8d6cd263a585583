/*
 * Runs the screens off one number, Screen_Crt: Screen_Set stores it once the new screen's enter
 * work is done, and Screen_RunFrame picks the frame routine from it on each call. Screen_InPlay
 * and Screen_MusicMode only read it. While an enter routine runs, they therefore still answer for
 * the screen being left.
 */
#include "shell/screens.h"

#include "board/levelfile.h"
#include "effects/music.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/levelend.h"
#include "shell/levelflow.h"
#include "shell/mainmenu.h"
#include "shell/options.h"
#include "shell/play.h"
#include "shell/players.h"
#include "shell/resources.h"

// Because n is stored last, a Screen_Set made inside an enter routine would be overwritten when
// the outer call finishes.
void Screen_Set(int n) {
    Input_FlushKeys();
    if (Screen_Crt == SCREEN_MAIN_MENU) MainMenu_Leave();
    switch (n) {
    case SCREEN_MAIN_MENU:
        MainMenu_Enter();
        break;
    case SCREEN_PLAY:
        Level_BeginPlay();
        break;
    case SCREEN_LEVEL_MAP:
        LevelMap_Enter();
        break;
    case SCREEN_PLAYERS:
        Players_Enter();
        break;
    case SCREEN_OPTIONS:
        Options_Enter();
        break;
    case SCREEN_LEVEL_INTRO:
        LevelIntro_Enter();
        Level_LoadCurrent();
        break;
    case SCREEN_LEVEL_END:
        Level_Finish();
        break;
    default:
        break; // pause and window lost have no enter routine
    }
    Screen_Crt = n;
}

void Screen_RunFrame() {
    switch (Screen_Crt) {
    case SCREEN_PLAY:
        Play_Frame();
        break;
    case SCREEN_LEVEL_MAP:
        LevelMap_Frame();
        break;
    case SCREEN_PLAYERS:
        Players_Frame();
        break;
    case SCREEN_OPTIONS:
        Options_Frame();
        break;
    case SCREEN_LEVEL_INTRO:
        LevelIntro_Frame();
        break;
    case SCREEN_LEVEL_END:
        LevelEnd_Frame();
        break;
    case SCREEN_PAUSE:
        Pause_Frame();
        break;
    case SCREEN_WINDOW_LOST:
        WindowLost_Frame();
        break;
    // SCREEN_MAIN_MENU has no case of its own and lands here, as does the -1 held before the first
    // Screen_Set.
    default:
        MainMenu_Frame();
        break;
    }
}

void WindowLost_Frame() {
    Draw_Cls();
    Font_Select(Font_Main);
    DrawText_Centered("...", Screen_CX, Screen_CY);
    // The sleep keeps the wait for the window from spinning at full speed.
    System_Delay(10);
}

int Screen_InPlay() { return Screen_Crt == SCREEN_PLAY ? 1 : 0; }

int Screen_MusicMode() {
    switch (Screen_Crt) {
    case SCREEN_MAIN_MENU:
    case SCREEN_LEVEL_MAP:
    case SCREEN_PLAYERS:
    case SCREEN_OPTIONS:
        return MUSIC_MENUS;
    case SCREEN_LEVEL_INTRO:
    case SCREEN_PLAY:
    case SCREEN_PAUSE:
    case SCREEN_LEVEL_END:
        return MUSIC_LEVELS;
    // Window lost and the -1 of start-up call for no music of their own.
    default:
        return MUSIC_KEEP;
    }
}
