#include "shell/button.h"

#include <cstdio>
#include <vector>

#include "board/levelfile.h"
#include "effects/sound.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/levelflow.h"
#include "shell/resources.h"

namespace {
constexpr float Click_Rate_Hover = 2.0f; // an octave up when the mouse enters
constexpr float Click_Rate_Push = 0.5f;  // an octave down when pushed
constexpr int Caption_Margin = 6;        // pixels kept clear of the rim at each end of a button
} // namespace

// ---- caption fitting ---------------------------------------------------------------------------

Caption_Fit Caption_FitWidth(const std::string& caption, Font* font, int width) {
    return Text_FitWidth(caption, font, width - 2 * Caption_Margin);
}

Caption_Fit Text_FitWidth(const std::string& text, Font* font, int room) {
    Caption_Fit fit{font, 1.0f};
    Font* const sizes[] = {Font_Squealer20, Font_Squealer16, Font_Squealer14}; // largest first
    Font_Select(font);
    bool smaller = false; // only the sizes below the text's own are tried
    for (Font* f : sizes) {
        if (Text_Width(text) <= room) break;
        if (f == font)
            smaller = true;
        else if (smaller && f)
            Font_Select(fit.font = f);
    }
    const int w = Text_Width(text);
    if (w > room && room > 0) fit.scale = float(room) / float(w);
    Font_Select(font);
    return fit;
}

// ---- ButtonAnim --------------------------------------------------------------------------------

ButtonAnim* ButtonAnim::Create(const ButtonAnim_Params& params) {
    ButtonAnim* b = new ButtonAnim;
    b->id = params.id;
    b->x = params.x;
    b->y = params.y;
    b->img_off = params.img_off;
    b->img_on = params.img_on;
    b->img_glow_on = params.img_glow_on;
    b->glow_x = params.glow_x;
    b->glow_y = params.glow_y;
    b->img_count = params.img_count;
    b->img_dx = Image_Width(params.img_off);
    b->img_dy = Image_Height(params.img_off);
    b->anim_time = params.anim_time;
    b->anim_time_crt = 0;
    b->img_id = params.img_count > 0 ? Rand(0, params.img_count - 1) : 0;
    b->caption = params.caption;
    b->caption_font = params.font;
    b->Push_Fn = params.push;
    b->state = 0;
    return b;
}

ButtonAnim* ButtonAnim::CreateType(int type, int x, int y, const std::string& caption,
                                   Button_PushFn push, int id) {
    switch (type) {
    case BUTTON_TYPE_KV:
        return Create({.id = id,
                       .x = x,
                       .y = y,
                       .img_off = Img_Button_KV_Off,
                       .img_on = Img_Button_KV_On,
                       .img_glow_on = Img_Button_KV_Glow,
                       .glow_x = -6,
                       .glow_y = -7,
                       .caption = caption,
                       .font = Font_Squealer16,
                       .push = push});
    case BUTTON_TYPE_PLAY:
        return Create({.id = id,
                       .x = x,
                       .y = y,
                       .img_off = Img_Button_KV_Play_Off,
                       .img_on = Img_Button_KV_Play_On,
                       .img_glow_on = Img_Button_KV_Play_Glow,
                       .glow_x = -5,
                       .glow_y = -5,
                       .caption = caption,
                       .font = Font_Squealer20,
                       .push = push});
    case BUTTON_TYPE_SMALL:
        return Create({.id = id,
                       .x = x,
                       .y = y,
                       .img_off = Img_Button_Anim2_Off,
                       .img_on = Img_Button_Anim2_On,
                       .img_glow_on = Img_Button_Anim2_Glow,
                       .glow_x = -4,
                       .glow_y = -4,
                       .caption = caption,
                       .font = Font_Squealer14,
                       .push = push});
    }
    System_Fatal("ButtonAnim.CreateType: Unknown btn type " + std::to_string(type));
}

void ButtonAnim::Update() {
    // The left column and the right and bottom edges belong to the button, the top row does not.
    const bool over = x <= Mouse_X && Mouse_X <= x + img_dx && y < Mouse_Y && Mouse_Y <= y + img_dy;
    if (!over) {
        state = 0; // a press made inside is forgotten once the mouse leaves
        return;
    }
    if (state == 0)
        Sound_PlayObjAtX(Snd_Click, Player_Vol_Fx[Player_Crt], Click_Rate_Hover, Mouse_X);
    state |= BUTTON_HOVER;
    if (Mouse_Hit > 0) state |= BUTTON_PRESSED;
    if (Mouse_Released > 0 && (state & BUTTON_PRESSED)) {
        // Pushed: code later in this frame must not see the button still held.
        Mouse_ClearHeld();
        if (Push_Fn) {
            Push_Fn();
            Sound_PlayObjAtX(Snd_Click, Player_Vol_Fx[Player_Crt], Click_Rate_Push, Mouse_X);
            state = 0; // so the hover click sounds again on the next Update
        }
    }
}

void ButtonAnim::Draw() {
    anim_time_crt = Trunc(anim_time_crt - FrameTime_Ms);
    if (anim_time_crt < 0) {
        anim_time_crt = anim_time;
        img_id = img_count > 0 ? (img_id + 1) % img_count : 0;
    }
    if (state & BUTTON_HOVER) {
        if (img_glow_on) Draw_Image(img_glow_on, x + glow_x, y + glow_y, 0);
        Draw_Image(img_on, x, y, img_id);
    } else {
        Draw_Image(img_off, x, y, img_id);
    }
    Draw_SetColor(32, 208, 255);
    const Caption_Fit fit = Caption_FitWidth(caption, caption_font, img_dx);
    Font_Select(fit.font);
    if (fit.scale < 1.0f) {
        // Scaled about its top left: placed so that its middle stays on the button's.
        DrawText_Scaled(caption, fit.scale, x + img_dx / 2 - Text_Width(caption) * fit.scale * 0.5f,
                        y + img_dy / 2);
    } else {
        DrawText_Centered(caption, x + img_dx / 2, y + img_dy / 2);
    }
    Font_Select(caption_font);
    Draw_SetColor(255, 255, 255);
}

void ButtonAnim::UpdateDraw() {
    Update();
    Draw();
}

// ---- Button_Interface --------------------------------------------------------------------------

Button_Interface* Button_Create(int x, int y, int id, Image* image, int image_id) {
    Button_Interface* b = new Button_Interface;
    b->x = x;
    b->y = y;
    b->Button_Id = id;
    b->image = image;
    b->image_id = image_id;
    b->image_dx = Image_Width(image);
    b->image_dy = Image_Height(image);
    b->Button_State = BUTTON_IDLE;
    return b;
}

void Button_Interface::CheckMe() {
    Button_State = BUTTON_IDLE;
    image_id = 0;
    // All four edges belong to the button.
    const bool over =
        x <= Mouse_X && Mouse_X <= x + image_dx && y <= Mouse_Y && Mouse_Y <= y + image_dy;
    if (!over) {
        ButtonDown = 0;
        return;
    }
    image_id = 1;
    Button_State = BUTTON_OVER;
    // The held state comes from the platform, not the snapshot: a pushed ButtonAnim earlier in
    // the frame clears the snapshot's, and that release must not click a widget under it.
    if (Input_MouseDown(MOUSE_LEFT)) {
        if (Mouse_Hit == 1) {
            ox = Mouse_X - x;
            oy = Mouse_Y - y;
        }
        ButtonDown = 1; // also when the press began elsewhere and was dragged on
    } else if (ButtonDown == 1) {
        Button_State = BUTTON_CLICKED;
        ButtonDown = 0;
    }
}

// ---- text --------------------------------------------------------------------------------------

void DrawText_Scaled(const std::string& text, float scale, float x, float mid_y) {
    float sx, sy;
    Draw_GetScale(&sx, &sy);
    Draw_SetScale(sx * scale, sy * scale);
    Draw_Text(text, Trunc(x), Trunc(mid_y - Text_Height() * scale * 0.5f));
    Draw_SetScale(sx, sy);
}

void DrawText_Centered(const std::string& text, float x, float y) {
    Draw_Text(text, Trunc(x - Text_Width(text) * 0.5), Trunc(y - Text_Height() * 0.5));
}

std::vector<std::string> Text_WrapLines(const std::string& text, int width) {
    std::vector<std::string> lines;
    const int n = int(text.size());
    std::string line;
    int word_start = -1; // -1: not inside a word
    auto end_line = [&] {
        lines.push_back(line);
        line.clear();
    };
    int i = 0;
    while (i < n) {
        const char c = text[i];
        if (word_start < 0 && c != ' ')
            word_start = i;
        else if (word_start >= 0 && c == ' ')
            word_start = -1;
        if (c == '\r') {
            end_line();
            word_start = -1;
            i += 2; // the line feed after the carriage return
            continue;
        }
        line += c;
        if (Text_Width(line) >= width) {
            const int line_start = i - int(line.size()) + 1;
            if (word_start > line_start) {
                // The word in progress moves down whole and begins the next line.
                line.resize(line.size() - (i - word_start + 1));
                i = word_start;
                word_start = -1;
                end_line();
                continue;
            }
            if (word_start >= 0 && line.size() > 1) {
                // A word wider than the whole line can only be cut where it overflows.
                line.pop_back();
                end_line();
                word_start = i;
                continue;
            }
            end_line(); // ends in a space (kept), or a single character fills the width
        }
        ++i;
    }
    if (n > 1) end_line(); // the remaining line, even when empty
    return lines;
}

int DrawTextWrapped(const std::string& text, int x, int y, int width, int measure) {
    const int line_h = Text_Height();
    int pen = y;
    for (const std::string& line : Text_WrapLines(text, width)) {
        if (!measure) Draw_Text(line, x, pen);
        pen += line_h;
    }
    return pen - y;
}

std::string Time_FormatHMS(int seconds) {
    std::string out;
    const int h = seconds / 3600;
    if (h > 0) {
        out = std::to_string(h) + ":";
        seconds -= h * 3600;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return out + buf;
}

void Debug_DrawLevelInfo() {
    Draw_SetScale(1, 1);
    Draw_SetBlend(BLEND_SOLID);
    Draw_SetColor(255, 255, 255);
    Font_Select(nullptr);
    Draw_SetAlpha(1);
    Draw_Text("'Level Won=" + std::to_string(Level_Won_Count), 2, 380);
    Draw_Text("'Easyness=" + std::to_string(Easyness), 2, 400);
    Draw_Text("Bonus Time(golden) Percent=" + std::to_string(Golden_Percent), 2, 420);
    Draw_Text("Shield Percent=" + std::to_string(Shield_Percent), 2, 440);
    Draw_Text("Hided Time Mult=" + Text_FromFloat9(Level_SpeedFactor), 2, 460);
    Draw_Text("Multicolored=" + std::to_string(Color_Weights[8]), 2, 500);
    Draw_Text("Red Bacteria=" + std::to_string(Color_Weights[12]), 2, 540);
}
