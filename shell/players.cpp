#include "shell/players.h"

#include "platform/platform.h"
#include "shell/config.h"

// Stand-ins until the players screen is built.
void Players_CreateButtons() {}
// Until the name entry exists, the first run goes on as "New Player": the menu's buttons appear.
void NameDialog_Open(int) { First_Run = 0; }
void Players_Enter() {}
void Players_Frame() {
    Draw_SetBlend(BLEND_SOLID);
    Draw_SetColor(255, 255, 255);
    Draw_SetAlpha(1);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_Cls();
}
