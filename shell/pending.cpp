#include "shell/pending.h"

#include "platform/platform.h"

void Level_UpdateTimer() {}
void Level_Won() {}
void Sand_Update() {}
void HUD_Draw() {}
void TipBox_Reset() {}
void TipBox_ReminderTick() {}
void TipBox_Draw() {}
void Dialog_Update() {}
void Dialog_Draw() {}
void Dialog_CreateYesNo() {}
void Highscores_Init() {}
// Good enough for the captions drawn before the button and text area lands.
void DrawText_Centered(const std::string& text, float x, float y) {
    Draw_Text(text, x - Text_Width(text) / 2, y - Text_Height() / 2);
}
void Debug_DrawLevelInfo() {}
void LevelMap_CreateThumbnails() {}
void LevelMap_CreateLevelButtons() {}
void LevelMap_CreateButtons() {}
void Texts_Init() {}
void MainMenu_CreateButtons() {}
void Players_CreateButtons() {}
void Options_CreateWidgets() {}
void InGame_CreateButtons() {}
