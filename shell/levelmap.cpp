#include "shell/levelmap.h"

#include <algorithm>
#include <string>

#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/levelflow.h"
#include "shell/resources.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "shell/startup.h"

namespace {
constexpr float Thumb_Scale = 0.9f; // the thumbnail shrinks about its middle inside the frame
constexpr int Label_Dy = 71;        // the number sits just under the slot
constexpr int Tooltip_Dy = 16;      // the tooltip floats this far above the mouse

int Gap_X() { return (Screen_W - LevelMap_Cols * LevelMap_Slot_W) / 7; }
int Gap_Y() { return (Screen_H - LevelMap_Rows * LevelMap_Slot_H) / 9; }

bool On_Page(int level) {
    const int first = LevelMap_PerPage * LevelMap_Page + 1;
    return first <= level && level < first + LevelMap_PerPage;
}

// Calls f(level, x, y) for levels 1-210, page by page, each page row by row, left to right.
template <class F> void For_Each_Slot(F&& f) {
    int level = 1;
    for (int page = 0; page < LevelMap_Pages; ++page)
        for (int r = 0; r < LevelMap_Rows; ++r)
            for (int c = 0; c < LevelMap_Cols; ++c)
                f(level++, LevelMap_SlotX(c), LevelMap_SlotY(r));
}

// The state tables are indexed by level 0-210; anything outside reads as locked.
bool Slot_Open(int level) {
    return level > 0 && level < Levels_Max && Player_LevelState[Player_Crt][level] != 0;
}

// The frame of a level button after CheckMe: hovering shows frame 1, a locked level frame 2
// always; away from the mouse the current-level frame beats the skipped frame, both beat locked.
int Slot_Frame(const Button_Interface* b) {
    const int p = Player_Crt;
    const int level = b->Button_Id;
    int frame = b->image_id;
    if (!Slot_Open(level)) frame = LEVELMAP_FRAME_LOCKED;
    if (b->Button_State == BUTTON_IDLE) {
        if (Player_LevelSkipped[p][level] > 0) frame = LEVELMAP_FRAME_SKIPPED;
        if (Player_LevelCrt[p] == level) frame = LEVELMAP_FRAME_CURRENT;
    }
    return frame;
}

bool Developer_Key() { return Input_KeyDown(VK_LCONTROL) && Input_KeyDown('X'); }

void Update_Draw(ButtonAnim* b) {
    if (!b) return;
    b->Update();
    b->Draw();
}
} // namespace

int LevelMap_SlotX(int c) { return Gap_X() + c * (Gap_X() + LevelMap_Slot_W); }
int LevelMap_SlotY(int r) { return Gap_Y() + 10 + r * (Gap_Y() + LevelMap_Slot_H); }

// ---- creation ----------------------------------------------------------------------------------

void LevelMap_CreateThumbnails() {
    if (!LevelMap_Thumbs.Empty()) return;
    For_Each_Slot([](int level, int x, int y) {
        if (Level_Thumbnails[level])
            LevelMap_Thumbs.Append(Button_Create(x, y, level, Level_Thumbnails[level], 0));
    });
}

void LevelMap_CreateLevelButtons() {
    if (!LevelMap_Buttons.Empty()) return;
    For_Each_Slot([](int level, int x, int y) {
        LevelMap_Buttons.Append(Button_Create(x, y, level, Img_Button_Choose_Level, 1));
    });
}

void LevelMap_CreateButtons() {
    if (Btn_Map_MainMenu) return;
    const int y = Screen_H - 60;
    const int w = Button_KV_W + 16;
    Btn_Map_MainMenu =
        ButtonAnim::CreateType(BUTTON_TYPE_KV, 16, y, Txt_LevelMap[1], LevelMap_OnMainMenu, 0);
    Btn_Map_Prev = ButtonAnim::CreateType(BUTTON_TYPE_KV, Screen_W - 2 * w, y, Txt_LevelMap[2],
                                          LevelMap_PrevPage, 0);
    Btn_Map_Next = ButtonAnim::CreateType(BUTTON_TYPE_KV, Screen_W - w, y, Txt_LevelMap[3],
                                          LevelMap_NextPage, 0);
    Btn_Map_Start = ButtonAnim::CreateType(BUTTON_TYPE_KV, Screen_CX - Button_KV_W / 2, y,
                                           Txt_LevelMap[4], LevelMap_OnStart, 0);
}

// ---- the screen --------------------------------------------------------------------------------

void LevelMap_Enter() {
    Level_Crt = std::max(Level_Crt, 1);
    // The stored page comes from the progress file: keep it to the pages there are.
    LevelMap_Page = std::clamp(Player_MapPage[Player_Crt], LevelMap_PageFirst, LevelMap_PageLast);
    LevelMap_RefreshPage();
}

void LevelMap_Frame() {
    Draw_SetBlend(BLEND_SOLID);
    Draw_SetColor(255, 255, 255);
    Draw_SetAlpha(1);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_Cls();
    if (Screen_W == 800)
        Draw_Image(Img_Bckg_Main_Menu, 0, 0);
    else
        Draw_ImageRect(Img_Bckg_Main_Menu, 0, 0, Screen_W, Screen_H);

    LevelMap_UpdateDrawButtons();
    LevelMap_DrawThumbnails();
    LevelMap_DrawLevelButtons();
    if (Button_Chosen_State == 1) LevelMap_StartLevel(Button_Chosen_Id);
}

void LevelMap_UpdateDrawButtons() {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Update_Draw(Btn_Map_MainMenu);
    Update_Draw(Btn_Map_Start);
    // A button not drawn is not updated either: it cannot be pushed.
    if (LevelMap_Page < LevelMap_PageLast) Update_Draw(Btn_Map_Next);
    if (LevelMap_Page > LevelMap_PageFirst) Update_Draw(Btn_Map_Prev);
}

void LevelMap_DrawThumbnails() {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetColor(255, 255, 255);
    Draw_SetAlpha(1);
    Draw_SetScale(Thumb_Scale, Thumb_Scale);
    LevelMap_Thumbs.ForEach([](Button_Interface* t) {
        if (!On_Page(t->Button_Id) || !t->image) return;
        // The pictures are shared with other screens: put their handle back afterwards.
        const float hx = Image_HandleX(t->image), hy = Image_HandleY(t->image);
        Image_MidHandle(t->image);
        Draw_Image(t->image, t->x + Image_Width(t->image) / 2, t->y + Image_Height(t->image) / 2,
                   t->image_id);
        Image_SetHandle(t->image, hx, hy);
    });
    Draw_SetScale(1, 1);
}

void LevelMap_DrawLevelButtons() {
    Button_Chosen_Id = 0;
    Button_Chosen_State = 0;
    bool tooltip = false;
    int tip_x = 0, tip_y = 0;
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetColor(255, 255, 255);
    Draw_SetAlpha(1);
    Draw_SetScale(1, 1);
    Font_Select(Font_Main);
    LevelMap_Buttons.ForEach([&](Button_Interface* b) {
        const int level = b->Button_Id;
        if (!On_Page(level)) return;
        b->CheckMe();
        b->image_id = Slot_Frame(b);
        Draw_Image(b->image, b->x, b->y, b->image_id);
        const bool open = Slot_Open(level);
        if (b->Button_State == BUTTON_OVER && !open) {
            tooltip = true;
            tip_x = Mouse_X;
            tip_y = Mouse_Y - Tooltip_Dy;
        }
        Font_Select(Font_Main);
        DrawText_Centered("-" + std::to_string(level) + "-", Trunc(b->x + LevelMap_Slot_W * 0.5),
                          b->y + Label_Dy);
        if (b->Button_State == BUTTON_CLICKED && (open || Developer_Key())) {
            Button_Chosen_Id = level;
            Button_Chosen_State = 1;
        }
    });
    if (tooltip) {
        Font_Select(Font_Small);
        DrawText_Centered("Not available yet !", tip_x, tip_y);
    }
}

// ---- the buttons -------------------------------------------------------------------------------

void LevelMap_NextPage() {
    int& page = Player_MapPage[Player_Crt];
    page = std::min(page + 1, LevelMap_PageLast);
    LevelMap_Page = page;
    LevelMap_RefreshPage();
}

void LevelMap_PrevPage() {
    int& page = Player_MapPage[Player_Crt];
    page = std::max(page - 1, LevelMap_PageFirst);
    LevelMap_Page = page;
    LevelMap_RefreshPage();
}

void LevelMap_OnMainMenu() { Screen_Set(SCREEN_MAIN_MENU); }

// The current level, whatever page is shown: the quick way back into the game.
void LevelMap_OnStart() {
    if (Level_Crt > 0) LevelMap_StartLevel(Level_Crt);
}

void LevelMap_RefreshPage() {
    const int p = Player_Crt;
    for (int i = 1; i <= LevelMap_PerPage; ++i) {
        const int l = LevelMap_PerPage * LevelMap_Page + i;
        int slot = 0;
        if (l < Levels_Max && Level_Exists[l] != 0) slot = Slot_Open(l) ? 2 : 1;
        Player_MapSlots[p][i] = slot;
    }
}

void LevelMap_StartLevel(int level) {
    Level_Crt = level;
    Player_LevelCrt[Player_Crt] = level;
    Level_NewStarted = 1;
    Screen_Set(SCREEN_LEVEL_INTRO);
    if (!Match_Exists()) Match_New();
    Match_SaveAll(level, 0); // a saved match goes on: score and lives carry into this level
}
