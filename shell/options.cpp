#include "shell/options.h"

#include "platform/platform.h"
#include "shell/resources.h"

// Until the options screen fills every caption table: the captions of the menus drawn so far.
void Texts_Init() {
    const char* main_menu[] = {"",           "Start",      "Select Player", "Options",
                               "Exit",       "Bonus Level", "Highscores",   "Relaxed Play",
                               "Really want to quit ?", "User "};
    for (int i = 0; i < 10; ++i) Txt_MainMenu[i] = main_menu[i];
    const char* in_game[] = {"",          "Main Menu",   "Replay Level", "Next Level",
                             "Skip Level", "Resume Game", "Continue"};
    for (int i = 0; i < 7; ++i) Txt_InGame[i] = in_game[i];
}
void Options_CreateWidgets() {}
void Options_Enter() {}
void Options_Frame() {
    Draw_SetBlend(BLEND_SOLID);
    Draw_SetColor(255, 255, 255);
    Draw_SetAlpha(1);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_Cls();
}
