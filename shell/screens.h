// The screen state: one number says which screen the main loop runs, and Screen_Set switches it,
// running the screens' enter and leave routines. There is no screen stack.
#pragma once

enum Screen_Id {
    SCREEN_MAIN_MENU = 0,
    SCREEN_PLAY = 1,
    SCREEN_LEVEL_MAP = 2,
    SCREEN_PLAYERS = 3,
    SCREEN_OPTIONS = 4,
    SCREEN_LEVEL_INTRO = 5,
    SCREEN_LEVEL_END = 6,
    SCREEN_PAUSE = 7,       // only ever written directly, never through Screen_Set
    SCREEN_WINDOW_LOST = 8, // written by the main loop alone
};

inline int Screen_Crt = -1;  // the current screen; -1 until start-up's Screen_Set(0)
inline int Screen_Saved = 0; // the screen to return to when the window-lost state ends

// Forgets every key, runs MainMenu_Leave when leaving (or re-entering) the main menu, runs the
// enter routine of n, and only then stores n, so enter routines still see the screen being left.
// Pausing and resuming write Screen_Crt directly: no key flush, no enter routine.
void Screen_Set(int n);
// The frame routine of the current screen; an unknown number runs the main menu's.
void Screen_RunFrame();
// What the current screen asks of the layers below, through their hooks: 1 on the play screen
// (the board's last-tile sparkles and reveal fade), and the music it calls for (a Music_Mode).
int Screen_InPlay();
int Screen_MusicMode();

// ---- the screens' routines ---------------------------------------------------------------------
// 0 main menu: MainMenu_Enter, MainMenu_Leave, MainMenu_Frame (shell/mainmenu.h)
// 1 play: entered through Level_BeginPlay, framed by Play_Frame (shell/play.h)
void Level_BeginPlay();
// 2 level map
void LevelMap_Enter();
void LevelMap_Frame();
// 3 player selection: Players_Enter, Players_Frame (shell/players.h)
// 4 options: Options_Enter, Options_Frame (shell/options.h)
// 5 level intro: LevelIntro_Enter, then the level file is loaded (Level_LoadCurrent)
void LevelIntro_Enter();
void LevelIntro_Frame();
// 6 level end: entered through Level_Finish, framed by LevelEnd_Frame (shell/levelend.h)
void Level_Finish();
// 7 pause
void Pause_Frame();
// 8 window lost: "..." in the middle of a cleared screen
void WindowLost_Frame();
