#include "shell/tipbox.h"

#include <algorithm>
#include <cmath>

#include "board/draw.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/resources.h"
#include "shell/screens.h"

namespace {
constexpr int HudFrame_W = 119;   // the HUD frame picture: the bubble centres on what it leaves
constexpr int Text_Margin = 14;   // the text's inset from the bubble's corner
constexpr int Box_Spacing = 16;   // between the bubble, its arrow and the screen's edges
constexpr int Button_Bottom = 14; // the button's distance from the bubble's bottom
constexpr float Arrow_Pulse_Rate = 0.5f; // degrees of the pulse per ms: one pulse every 720 ms

bool Tip_InRange(int n) { return n >= 0 && n < Tips_Max; }
bool Current_Player_Valid() { return Player_Crt >= 0 && Player_Crt < Players_Max; }

void Mark_Seen(int n) {
    if (Tip_InRange(n) && Current_Player_Valid()) Tips_Seen[Player_Crt][n] = 1;
}

// The button sits centred at the bottom of the bubble.
void Place_Button() {
    if (!Btn_Continue) return;
    Btn_Continue->x = TipBox_DrawX + TipBox_W / 2 - Button_KV_W / 2;
    Btn_Continue->y = TipBox_DrawY + TipBox_Height - Button_KV_H - Button_Bottom;
}

// The height the wrapped text takes in the selected font.
int Tip_Text_Height(int n) { return DrawTextWrapped(Tip_Texts[n], 0, 0, TipBox_Text_W, 1); }
} // namespace

void TipBox_Reset() {
    TipBox_Visible = 0;
    TipBox_TipId = 0;
    // What lives for one run only.
    Tip_NoTileStreak = 0;
    Tip_Reminder_Timer = TipBox_Reminder_Ms;
}

void TipBox_PlaceTop() {
    TipBox_Visible = 0;
    TipBox_X = Screen_CX - TipBox_W / 2 - HudFrame_W / 2;
    TipBox_Y = 8;
}

int TipBox_Open(int n, int with_button, int pauses) {
    if (!Tip_InRange(n) || !Current_Player_Valid()) return 0;
    if (TipBox_Visible == 1 || Tips_Seen[Player_Crt][n] == 1) return 0;
    TipBox_DrawX = TipBox_X;
    TipBox_DrawY = TipBox_Y;
    TipBox_TipId = n;

    // The bubble is sized for the measuring font; the text is drawn in Font_Main, which must not
    // wrap taller, so the larger of the two heights is taken.
    Font_Select(Font_Main);
    const int drawn_h = Tip_Text_Height(n);
    Font_Select(Font_Squealer16);
    TipBox_Height = std::max(Tip_Text_Height(n), drawn_h) + 28;
    if (with_button == 1) TipBox_Height += Button_KV_H + 12;
    TipBox_Height = std::max(TipBox_Height, TipBox_MinH);

    TipBox_HasArrow = with_button;
    TipBox_PausesBoard = pauses;
    TipBox_Visible = 1;
    TipBox_Pointing = 0;
    Mark_Seen(n); // seen from the moment it opens
    // A Space or Enter pressed before the tip appeared (one that started the level, say) must not
    // close it before it was ever drawn.
    Input_KeyHit(VK_SPACE);
    Input_KeyHit(VK_RETURN);
    if (with_button == 1) Place_Button();
    return 1;
}

void TipBox_OpenAt(int x, int y, float rot_start, float rot_end) {
    TipBox_Pointing = 1;
    TipBox_Arrow_X = x;
    TipBox_Arrow_Y = y;
    TipBox_Arrow_Phase = 0.75f;
    TipBox_Arrow_Rot = rot_start;
    TipBox_Arrow_RotTarget = rot_end;
    if (TipBox_Visible != 1) return;

    // Above the arrow, or below it when there is no room above.
    TipBox_DrawY = y - TipBox_Height - Box_Spacing;
    if (TipBox_DrawY < Box_Spacing) TipBox_DrawY = y + TipBox_Arrow_H + Box_Spacing;
    // Centred on the arrow's point, kept on the screen.
    TipBox_DrawX = std::max(x + TipBox_Arrow_Reach - TipBox_W / 2, Box_Spacing);
    if (TipBox_DrawX + TipBox_W > Screen_W) TipBox_DrawX = Screen_W - TipBox_W - Box_Spacing;
    if (TipBox_HasArrow == 1) Place_Button();
}

void TipBox_Close() {
    if (TipBox_Visible != 1) return;
    Input_FlushKeys(); // the closing key must not act again below
    TipBox_Visible = 0;
    Mark_Seen(TipBox_TipId);
    Board_SetAlpha(1.0f);
    Draw_SetAlpha(1);
}

void TipBox_CloseIfTip7() {
    if (TipBox_Visible == 1 && TipBox_TipId == 7) TipBox_Close();
}

void TipBox_Draw() {
    if (TipBox_Visible != 1) return;
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_SetColor(255, 255, 255);
    Draw_SetAlpha(1);
    Draw_ImageRect(Img_Fond_Game_Datas, TipBox_DrawX, TipBox_DrawY, TipBox_W, TipBox_Height);

    // The text with a soft shadow two pixels down and right.
    Font_Select(Font_Main);
    const std::string& text = Tip_Texts[TipBox_TipId];
    Draw_SetColor(16, 16, 16);
    Draw_SetAlpha(0.5f);
    DrawTextWrapped(text, TipBox_DrawX + Text_Margin + 2, TipBox_DrawY + Text_Margin + 2,
                    TipBox_Text_W, 0);
    Draw_SetColor(255, 255, 255);
    Draw_SetAlpha(1);
    DrawTextWrapped(text, TipBox_DrawX + Text_Margin, TipBox_DrawY + Text_Margin, TipBox_Text_W, 0);
    Font_Select(Font_Squealer16);

    if (TipBox_HasArrow == 1 && Btn_Continue) Btn_Continue->UpdateDraw();

    if (TipBox_Pointing == 1) {
        // Pulses between alpha 0.5 and 1 and turns toward its target, slowing as it nears it.
        TipBox_Arrow_Phase =
            std::fmod(TipBox_Arrow_Phase + Arrow_Pulse_Rate * FrameTime_Ms, 360.0f);
        TipBox_Arrow_Rot += (TipBox_Arrow_RotTarget - TipBox_Arrow_Rot) * FrameTime_Ms / 1000;
        Draw_SetAlpha(0.75f + 0.25f * float(Cos_Deg(TipBox_Arrow_Phase)));
        Draw_SetRotation(TipBox_Arrow_Rot);
        Draw_Image(Img_Arrow_Yellow, TipBox_Arrow_X, TipBox_Arrow_Y);
        Draw_SetRotation(0);
        Draw_SetAlpha(1);
    }

    if (Input_KeyHit(VK_SPACE) || Input_KeyHit(VK_RETURN) || Input_KeyHit(VK_ESCAPE))
        TipBox_Close();
    Board_SetAlpha(TipBox_Visible == 1 ? 0.75f : 1.0f);
}

void TipBox_ReminderTick() {
    if (Tip_Reminder_Timer == 0) return;
    Tip_Reminder_Timer = Trunc(Tip_Reminder_Timer - FrameTime_Ms);
    if (Tip_Reminder_Timer > 0) return;
    // Due: shown on the main menu with no dialog open, else tried again next pass.
    if (Screen_Crt == SCREEN_MAIN_MENU && Dialog_Active == 0 && TipBox_Open(20, 1, 1) == 1)
        Tip_Reminder_Timer = 0;
    else
        Tip_Reminder_Timer = -1;
}
