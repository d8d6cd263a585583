#include "shell/levelend.h"

#include "platform/platform.h"

// Stand-in until the level-end screen is built.
void LevelEnd_Frame() {
    Draw_SetBlend(BLEND_SOLID);
    Draw_SetColor(255, 255, 255);
    Draw_SetAlpha(1);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_Cls();
}
