#include "shell/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "board/hammerpanel.h"
#include "board/levelfile.h"
#include "board/score.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/levelflow.h"
#include "shell/resources.h"
#include "shell/screens.h"
#include "shell/timer.h"

namespace {
constexpr int Sand_Steps = 44;       // frames of each bulb's strip
constexpr int Lower_Bulb_Dy = 58;    // the lower bulb's strip starts below the upper one's
constexpr int Sand_Frames = 20;      // frames of a grain
constexpr float Sand_Gravity = 570;  // pixels per second per second
constexpr float Sand_Fall_Play = 40; // the grains' fall speed limit in the glass...
constexpr float Sand_Fall_End = 160; // ...and once the level has ended

constexpr int Score_X = 714, Score_Y = 387;
// The score box's dark inside, less a pixel at each end: a number's light face, one pixel right
// of its shadow, must end before the rim.
constexpr int Score_Box_Left = 691, Score_Box_Right = 776;

// A number with its shadow: dark, then the light face one pixel up and right.
void Value_Draw(int value, int x, int y, int pass) {
    Draw_Text(std::to_string(value), x + pass, y - pass);
}

// The score starts where the other values do while it fits the box; a longer one moves left to
// end at the box's right, and one wider than the whole box steps down a size and then shrinks,
// so that the millions of a late match never run out over the panel's gold rim.
void Score_Draw(int pass) {
    const std::string text = std::to_string(Match_Score);
    Font* const font = Font_Selected();
    const Caption_Fit fit = Text_FitWidth(text, font, Score_Box_Right - Score_Box_Left - 1);
    Font_Select(fit.font);
    const float w = Text_Width(text) * fit.scale;
    const int x = std::min(Score_X, Trunc(Score_Box_Right - 1 - w)) + pass;
    if (fit.scale < 1.0f)
        DrawText_Scaled(text, fit.scale, float(x), Score_Y - pass + Text_Height() * 0.5f);
    else
        Draw_Text(text, x, Score_Y - pass);
    Font_Select(font);
}
} // namespace

// ---- menu button -------------------------------------------------------------------------------

void HUD_CreateMenuButton() {
    if (!Btn_HudMenu)
        Btn_HudMenu =
            ButtonAnim::CreateType(BUTTON_TYPE_SMALL, 689, 542, Txt_InGame[1], HUD_OnMenu, 0);
}

void HUD_OnMenu() { Screen_Crt = SCREEN_PAUSE; } // at once, without a screen switch's key flush

// ---- the panel ---------------------------------------------------------------------------------

void HUD_Draw() {
    // The dark backing of the hourglass and hammer windows.
    Draw_SetColor(28, 43, 69);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(1);
    Draw_SetScale(1, 1);
    Draw_Rect(685, 112, 95, 145);
    Draw_Rect(686, 418, 97, 107);
    Draw_SetColor(255, 255, 255);
    HammerPanel_Draw();
    if (Relaxed_Mode != 1) Hourglass_Draw(Time_Max + Time_Bought, Time_Left, 0, 678, 128);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_Image(Img_InGame_Interface, 675, 12);

    Font_Select(Font_Squealer16);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 0)
            Draw_SetColor(16, 16, 16);
        else
            Draw_SetColor(118, 183, 215);
        Value_Draw(Level_Crt, 755, 275, pass);
        Value_Draw(Match_Lives, 755, 318, pass);
        Score_Draw(pass);
    }
    if (Btn_HudMenu) Btn_HudMenu->UpdateDraw();
}

// ---- hourglass ---------------------------------------------------------------------------------

void Hourglass_Draw(int total, int left, int no_sand, int x, int y) {
    if (total <= 0 || total < left) return;
    Draw_SetColor(255, 255, 255);
    if (Hourglass_Flash_Active == 1) Hourglass_DrawFlash(x, y); // beneath the glass
    Hourglass_X = x;
    Hourglass_Y = y;
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(0.75f);
    Draw_Image(Img_Hourglass_Back, x, y);
    Draw_SetAlpha(1);

    // The elapsed part in 44 steps, and how far into the current step: the next frame of each
    // bulb cross-fades in over it.
    const int64_t elapsed = int64_t(total) - left;
    const int n = int(std::min<int64_t>(elapsed * Sand_Steps / total, Sand_Steps - 1));
    const int step = total / Sand_Steps;
    const float frac = step > 0 ? float(elapsed - int64_t(n) * total / Sand_Steps) / step : 0.0f;
    if (n < Sand_Steps - 1) {
        Draw_Image(Img_Sand_Anim_Up, x, y, n + 1);
        Draw_SetAlpha(1 - frac);
        Draw_Image(Img_Sand_Anim_Up, x, y, n);
        Draw_SetAlpha(1);
    } else {
        Draw_Image(Img_Sand_Anim_Up, x, y, n);
    }
    Draw_Image(Img_Sand_Anim_Down, x, y + Lower_Bulb_Dy, n);
    if (n < Sand_Steps - 1) {
        Draw_SetAlpha(frac);
        Draw_Image(Img_Sand_Anim_Down, x, y + Lower_Bulb_Dy, n + 1);
    }
    Draw_SetAlpha(1);
    Sand_Draw();

    Draw_SetColor(255, 255, 255);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(0.8f);
    Draw_Image(Img_Hourglass_Front, x, y);
    Draw_SetAlpha(1);

    if (no_sand == 1 || RevealWave_Active == 1 || left <= 0) return;
    // Grains leave the neck onto a heap whose top rises as the time runs out.
    const int c = std::max(1, Trunc(5 * FrameTime_Sec));
    for (int i = 0; i < c + 1 && Sand_List.Count() < Sand_Max; ++i)
        Sand_Spawn(x + 56, y + 57, y + 96 + (-33 * n) / Sand_Steps);
}

void Hourglass_StartFlash(float period, int count) {
    Hourglass_Flash_Active = 1;
    Hourglass_Flash_Time = 0;
    Hourglass_Flash_Step = 360 / period;
    Hourglass_Flash_End = Trunc(period * count);
}

void Hourglass_DrawFlash(int x, int y) {
    Draw_SetBlend(BLEND_LIGHT);
    Draw_SetAlpha(float(std::fabs(Sin_Deg(Hourglass_Flash_Step * Hourglass_Flash_Time))));
    const int hx =
        x + Image_Width(Img_Hourglass_Back) / 2 - Image_Width(Img_Halo_Hourglass_Warning) / 2;
    const int hy =
        y + Image_Height(Img_Hourglass_Back) / 2 - Image_Height(Img_Halo_Hourglass_Warning) / 2;
    Draw_Image(Img_Halo_Hourglass_Warning, hx, hy);
    Hourglass_Flash_Time += FrameTime_Ms; // only while the hourglass is drawn
    if (Hourglass_Flash_Time > Hourglass_Flash_End) Hourglass_Flash_Active = 0;
}

// ---- sand --------------------------------------------------------------------------------------

void Sand_Init() {
    Sand_List.ForEach([](SandPart* s) { delete s; });
    Sand_List.Clear();
}

SandPart* Sand_Spawn(int x, int y, int y_max) {
    SandPart* s = new SandPart;
    s->x = x, s->y = y;
    s->xr = float(x), s->yr = float(y);
    s->y_start = y;
    s->y_max = y_max;
    s->alpha = 1;
    if (Rand(1, 13) == 1) { // a rare grain that glints
        s->blend = BLEND_LIGHT;
        s->scale = 0.8f;
    } else {
        s->blend = BLEND_ALPHA;
        s->scale = float(Rnd(0.3, 1.5));
    }
    s->move_spd_x = float(Rnd(-6, 6));
    Sand_List.Append(s);
    return s;
}

void Sand_Update() {
    const float limit = Screen_Crt == SCREEN_LEVEL_END ? Sand_Fall_End : Sand_Fall_Play;
    const float sec = FrameTime_Sec;
    Sand_List.ForEachLink([&](TList<SandPart>::Link* link) {
        SandPart* s = link->value;
        s->move_spd_y = std::min(s->move_spd_y + Sand_Gravity * sec, limit);
        s->xr += s->move_spd_x * sec;
        s->yr += s->move_spd_y * sec;
        s->x = Trunc(s->xr);
        s->y = Trunc(s->yr);
        if (s->y >= s->y_max) { // on the heap
            Sand_List.Remove(link);
            delete s;
            return;
        }
        if (s->blend != BLEND_LIGHT) {
            const float fallen =
                float(s->y - s->y_start) / float(std::max(1, s->y_max - s->y_start));
            s->alpha = (1 - fallen) * 0.8f + 0.2f; // fades from the neck down onto the heap
        }
        s->anim_time = Trunc(s->anim_time - FrameTime_Ms);
        if (s->anim_time < 0) {
            s->img_id = (s->img_id + 1) % Sand_Frames;
            s->anim_time = 20;
        }
    });
}

void Sand_Draw() {
    Draw_SetColor(255, 255, 255);
    Image_MidHandle(Img_Sand_Part);
    Sand_List.ForEach([](SandPart* s) {
        Draw_SetBlend(s->blend);
        Draw_SetAlpha(s->alpha);
        Draw_SetScale(s->scale, s->scale);
        Draw_Image(Img_Sand_Part, s->x, s->y, s->img_id);
    });
    Draw_SetScale(1, 1);
    Draw_SetAlpha(1);
}
