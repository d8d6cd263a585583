#include "shell/players.h"

#include <algorithm>
#include <string>

#include "board/draw.h"
#include "effects/sound.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/resources.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "shell/timer.h"

namespace {
constexpr int Slots_Left = 250;   // the column of name buttons
constexpr int Slot_Step = 41 + 8; // a button's height and the gap below it
constexpr int Side_X = 550;       // Delete, Continue and Main menu, one above the other
constexpr int Side_Y[3] = {270, 320, 370};
constexpr int Prompt_Y = 30; // "Enter your name", above the column
constexpr int Caret_W = 12;
constexpr int Field_Margin = 6; // the edit field keeps this clear of its button's rim
constexpr int Skips_New = 5;    // level skips of a fresh profile

bool Hit(int vk) { return Input_KeyHit(vk) != 0; }

void Error_Sound() { Sound_PlayRefusal(); }

bool Slot_Valid(int p) { return p >= 0 && p < Players_Max; }

// A player who has won any level is established: selecting the slot never resets it. A slot that
// never won anything is a new player, whatever name it carries.
bool Established(int p) {
    if (!Slot_Valid(p)) return false;
    for (int l = 1; l < Levels_Max; ++l)
        if (Player_LevelState[p][l] == 1) return true;
    return false;
}

bool Name_Taken(const std::string& text) {
    if (text.empty()) return false;
    for (const std::string& n : Player_Names)
        if (n == text) return true; // letter case counts: "ann" is not "Ann"
    return false;
}

// ---- the name field, shared by the screen and the dialog ---------------------------------------
enum Name_Key { NAME_KEY_NONE, NAME_KEY_ENTER, NAME_KEY_ESCAPE };

// One editing key a frame, in a fixed order; the keys not looked at stay pending. Backspace,
// Delete and Tab forget every key state, typed characters included. Enter, and Esc when the field
// listens to it, are left to the caller.
int Name_EditKey(std::string& text, int& caret, bool escape) {
    const int len = int(text.size());
    caret = std::clamp(caret, 0, len);
    if (Hit(VK_RIGHT)) {
        caret = std::min(caret + 1, len);
    } else if (Hit(VK_LEFT)) {
        caret = std::max(caret - 1, 0);
    } else if (Hit(VK_END)) {
        caret = len;
    } else if (Hit(VK_HOME)) {
        caret = 0;
    } else if (Hit(VK_BACK)) {
        if (caret > 0 && !text.empty()) text.erase(--caret, 1);
        Input_FlushKeys();
    } else if (Hit(VK_DELETE)) {
        if (caret < len) text.erase(caret, 1);
        Input_FlushKeys();
    } else if (Hit(VK_TAB)) {
        Input_FlushKeys();
    } else if (Hit(VK_RETURN)) {
        return NAME_KEY_ENTER;
    } else if (escape && Hit(VK_ESCAPE)) {
        return NAME_KEY_ESCAPE;
    }
    return NAME_KEY_NONE;
}

// Typed characters into the text at the caret, while it has room; `refused` ends the intake for
// this frame. Only printable Latin-1 is inserted: the Enter, Esc, Tab and Backspace codes the
// keys also type are dropped, so they never reach the configuration or the highscores.
template <class Refuse> void Name_TakeChars(std::string& text, int& caret, Refuse refused) {
    while (int(text.size()) < Player_Name_Len) {
        const int c = Input_GetChar();
        if (c == 0 || refused(c, text)) return;
        if (!Name_CharAllowed(c)) continue;
        caret = std::clamp(caret, 0, int(text.size()));
        text.insert(text.begin() + caret, char(c));
        caret = std::min(caret + 1, Player_Name_Len);
    }
}

void Caret_Blink() {
    Name_Caret_Timer = int(Name_Caret_Timer - FrameTime_Ms);
    if (Name_Caret_Timer < 0) {
        Name_Caret_On = 1 - Name_Caret_On;
        Name_Caret_Timer = Name_Caret_Blink_Ms;
    }
}

// The block caret (its width unscaled) and over it the text with its top left at (left, top),
// drawn at `scale` about that corner, both in the field's colour.
void Name_DrawField(const std::string& text, int caret, int left, int top, float scale = 1.0f) {
    const int at = std::clamp(caret, 0, int(text.size()));
    const int cx = Trunc(left + Text_Width(text.substr(0, at)) * scale);
    const int cy = Trunc(top + 4 * scale), ch = Trunc((Text_Height() - 8) * scale);
    Draw_SetColor(250, 250, 150);
    Draw_SetScale(1, 1);
    if (Name_Caret_On == 1) Draw_Rect(cx, cy, Caret_W, ch);
    Draw_SetScale(scale, scale);
    Draw_Text(text, left, top);
    Draw_SetScale(1, 1);
    Draw_SetColor(255, 255, 255);
}

void Highlight_Draw(const ButtonAnim* b) {
    const float alpha = Draw_GetAlpha();
    Draw_SetAlpha(alpha / 3);
    Draw_Image(Img_Button_KV_Selected, b->x, b->y);
    Draw_SetAlpha(alpha);
}

} // namespace

// ---- the screen --------------------------------------------------------------------------------

void Players_CreateButtons() {
    if (!Players_Buttons.Empty()) return;
    const int top = Screen_CY + 30 - Slot_Step * Players_Max / 2;
    for (int i = 0; i < Players_Max; ++i)
        Players_Buttons.Append(ButtonAnim::CreateType(
            BUTTON_TYPE_KV, Slots_Left, top + Slot_Step * i, Player_Names[i], Players_OnSlot, i));
    Btn_Players_Delete =
        ButtonAnim::CreateType(BUTTON_TYPE_KV, Side_X, Side_Y[0], "Delete", Players_OnDelete, 0);
    Btn_Players_Continue =
        ButtonAnim::CreateType(BUTTON_TYPE_KV, Side_X, Side_Y[1], "Continue", Players_OnPlay, 0);
    Btn_Players_MainMenu =
        ButtonAnim::CreateType(BUTTON_TYPE_KV, Side_X, Side_Y[2], "Main menu", Players_OnBack, 0);
}

void Players_Enter() {
    // A current player outside the ten slots would leave the screen without a current button.
    if (!Slot_Valid(Player_Crt)) Player_Crt = 0;
    Players_Btn_Edit = nullptr;
    Name_Edit_Text = Player_Names[Player_Crt];
    Name_Duplicate = 0;
    Players_Btn_Current = nullptr;
    Players_Buttons.ForEach([](ButtonAnim* b) {
        b->caption = Player_Names[b->id];
        if (b->id == Player_Crt) Players_Btn_Current = b;
    });
}

void Players_Frame() {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(1);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_SetColor(255, 255, 255);
    if (Screen_W == 800)
        Draw_Image(Img_Bckg_Main_Menu, 0, 0);
    else
        Draw_ImageRect(Img_Bckg_Main_Menu, 0, 0, Screen_W, Screen_H);

    Players_DrawButtons();

    // With no name there is nothing to go on with: a name must be typed first.
    if (!Name_Edit_Text.empty()) {
        if (!Players_Btn_Edit && Btn_Players_Delete) Btn_Players_Delete->UpdateDraw();
        if (!Name_Duplicate && Btn_Players_Continue) Btn_Players_Continue->UpdateDraw();
        if (!Players_Btn_Edit && Btn_Players_MainMenu) Btn_Players_MainMenu->UpdateDraw();
    }

    if (Players_Btn_Edit) {
        Font_Select(Font_Squealer20);
        Draw_SetColor(0, 0, 50);
        DrawText_Centered("Enter your name", Players_Btn_Edit->x + Button_KV_W / 2, Prompt_Y);
        Draw_SetColor(255, 255, 255);
    } else if (Hit(VK_ESCAPE)) {
        Players_Back();
    }
}

void Players_DrawButtons() {
    Font_Select(Font_Squealer16);
    Players_Buttons.ForEach([](ButtonAnim* b) {
        Players_Btn_Updating = b;
        b->Update(); // Players_OnSlot may run now
        Draw_SetBlend(BLEND_ALPHA);
        b->Draw();
    });
    Font_Select(Font_Squealer16);
    // Taken first: a commit in Players_EditName ends the typing.
    if (ButtonAnim* edited = Players_Btn_Edit) {
        Players_EditName();
        Players_DrawEditField(edited);
    } else if (Players_Btn_Current) {
        Highlight_Draw(Players_Btn_Current);
    }
}

void Players_EditName() {
    Players_CheckDuplicate();
    if (Name_EditKey(Name_Edit_Text, Name_Caret_Pos, false) == NAME_KEY_ENTER &&
        !Name_Edit_Text.empty() && !Name_Duplicate) {
        Players_CommitName();
        Input_FlushKeys();
    }
    // Enter, a space or Esc cannot begin a name, nor go on a name already taken.
    Name_TakeChars(Name_Edit_Text, Name_Caret_Pos, [](int c, const std::string& text) {
        return (c == VK_RETURN || c == VK_SPACE || c == VK_ESCAPE) &&
               (text.empty() || Name_Taken(text));
    });
    Caret_Blink();
}

void Players_DrawEditField(const ButtonAnim* button) {
    if (!button) return;
    // The widest names step the font down, then shrink, so that the name and a caret standing
    // after either end of it stay on the button.
    Font* const font = Font_Selected();
    const Caption_Fit fit =
        Text_FitWidth(Name_Edit_Text, font, Button_KV_W - 2 * Field_Margin - 2 * Caret_W);
    Font_Select(fit.font);
    const float w = Text_Width(Name_Edit_Text) * fit.scale, h = Text_Height() * fit.scale;
    Name_DrawField(Name_Edit_Text, Name_Caret_Pos, Trunc(button->x + Button_KV_W / 2 - w / 2),
                   Trunc(button->y + Button_KV_H / 2 - h / 2), fit.scale);
    Font_Select(font);
}

void Players_CheckDuplicate() {
    Name_Duplicate = Name_Taken(Name_Edit_Text) ? 1 : 0;
    if (Name_Duplicate == 1 && Players_Btn_Edit) {
        Draw_SetColor(200, 0, 0);
        Draw_Text("This name is already in use", 8, Players_Btn_Edit->y + 2);
        Draw_SetColor(255, 255, 255);
    }
}

void Players_CommitName() {
    if (Name_Duplicate == 1) {
        Error_Sound();
        return;
    }
    ButtonAnim* b = Players_Btn_Edit;
    if (!b || Name_Edit_Text.empty()) return;
    Player_Names[b->id] = Name_Edit_Text;
    b->caption = Name_Edit_Text;
    Config_SetValue("PLAYER" + std::to_string(b->id), Name_Edit_Text);
    Players_Btn_Edit = nullptr;
}

// ---- push functions ----------------------------------------------------------------------------

void Players_OnSlot() {
    if (Players_Btn_Edit || Dialog_Active) return;
    Player_Select(Players_Btn_Updating);
}

void Players_OnPlay() {
    if (Name_Duplicate == 1 || Dialog_Active) {
        Error_Sound();
        return;
    }
    if (Players_Btn_Edit) {
        Players_CommitName();
        Input_FlushKeys();
        return;
    }
    if (Match_Exists()) {
        Match_Resume();
        MatchDialog_Open();
        return;
    }
    Relaxed_Mode = 0;
    Screen_Set(SCREEN_LEVEL_MAP);
}

void Players_OnBack() {
    if (Dialog_Active) {
        Error_Sound();
        return;
    }
    Players_Back();
}

void Players_Back() {
    const int p = Player_Crt;
    if (!Established(p)) Level_Crt = 1;
    if (Slot_Valid(p)) Player_LevelCrt[p] = Level_Crt;
    Screen_Set(SCREEN_MAIN_MENU);
}

void Players_OnDelete() {
    // The resume dialog keeps the screen's input: the buttons under it answer with the error sound.
    if (Dialog_Active) {
        Error_Sound();
        return;
    }
    // The shared buttons may still hold a press from the last yes/no dialog.
    Dialog_Buttons.ForEach([](ButtonAnim* b) { b->state = 0; });
    Dialog_DropKeys({VK_ESCAPE});
    Dialog_Open(DeleteDialog_Update, DeleteDialog_Draw, 0);
}

// ---- the player's profile ----------------------------------------------------------------------

void Player_Select(ButtonAnim* button) {
    if (!button || !Slot_Valid(button->id)) return;
    const int p = button->id;
    Player_Crt = p;
    Config_SetValue("PLAYER_CRT", std::to_string(p));
    Players_Btn_Current = button;
    if (Established(p)) {
        Players_Btn_Edit = nullptr;
        // The player goes on where they left off, not at the level the previous player was on.
        const int own = Player_LevelCrt[p];
        Level_Crt = own >= 1 && own <= Levels_Shipped ? own : 1;
        return;
    }
    Player_ResetProfile();
    button->caption.clear();
    Players_Btn_Edit = button;
    Name_Edit_Text.clear();
    Name_Caret_Pos = 0;
    Name_Caret_Timer = Name_Caret_Blink_Ms;
    Name_Caret_On = 0;
    Input_FlushKeys();
}

void Player_ResetProfile() {
    const int p = Player_Crt;
    if (!Slot_Valid(p)) return;
    for (int l = 0; l < Levels_Max; ++l) {
        Player_LevelState[p][l] = 0;
        Player_LevelSkipped[p][l] = 0;
    }
    Player_LevelState[p][1] = -1; // level 1 open
    std::fill(std::begin(Tips_Seen[p]), std::end(Tips_Seen[p]), 0);
    Player_SkipsLeft[p] = Skips_New;
    Player_Vol_Music[p] = Default_Vol_Music;
    Player_Vol_Fx[p] = Default_Vol_Fx;
    Player_Vol_Ambient[p] = Default_Vol_Ambient;
    Config_SetValue("MUSIC_VOL", Config_FormatReal(Default_Vol_Music));
    Config_SetValue("FX_VOL", Config_FormatReal(Default_Vol_Fx));
    Config_SetValue("AMBIENT_VOL", Config_FormatReal(Default_Vol_Ambient));
    Player_LevelCrt[p] = 1;
    // In memory only: the file keeps the old name until a new one is committed.
    if (Players_Btn_Current) Player_Names[Players_Btn_Current->id].clear();
    Match_New();
    Level_Crt = 1;
    Player_LevelCrt[p] = 1;
}

void Player_ResetAndSelect() {
    Player_ResetProfile();
    Player_Select(Players_Btn_Current);
}

// ---- the delete dialog -------------------------------------------------------------------------

void DeleteDialog_Update() {
    Dialog_Buttons.ForEach([](ButtonAnim* b) {
        if (!Dialog_Active) return;
        b->Update();
        if (!(b->state & BUTTON_PRESSED) || Mouse_Released <= 0) return;
        if (b->id == Dialog_Id_Yes || Hit('Y')) {
            Player_ResetAndSelect();
            Dialog_Close();
        } else if (b->id == Dialog_Id_No || Hit('N') || Hit(VK_ESCAPE)) {
            Dialog_Close();
        }
    });
    if (Hit(VK_ESCAPE)) Dialog_Close();
}

void DeleteDialog_Draw() {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(1);
    Draw_SetColor(255, 255, 255);
    Draw_ImageRect(Img_Frame, Dialog_X, Dialog_Y, Dialog_W, Dialog_H);
    Font_Select(Font_Squealer20);
    Draw_Text("Delete player ?", Dialog_X + 48, Dialog_Y + 40);
    Dialog_Buttons.ForEach([](ButtonAnim* b) { b->Draw(); });
}

// ---- the name dialog ---------------------------------------------------------------------------

void NameDialog_Open(int withCancel) {
    NameDialog_X = Screen_CX - NameDialog_W / 2;
    NameDialog_Y = Screen_CY - NameDialog_H / 2;
    const int y = NameDialog_Y + NameDialog_H - Button_KV_H - 20;
    if (!Btn_NameDialog_Ok)
        Btn_NameDialog_Ok = ButtonAnim::CreateType(BUTTON_TYPE_KV, 0, 0, "OK!", NameDialog_OnOk, 0);
    Btn_NameDialog_Ok->x = NameDialog_X + 40;
    Btn_NameDialog_Ok->y = y;
    NameDialog_WithCancel = withCancel != 0;
    if (NameDialog_WithCancel) {
        if (!Btn_NameDialog_Cancel)
            Btn_NameDialog_Cancel =
                ButtonAnim::CreateType(BUTTON_TYPE_KV, 0, 0, "Cancel", Dialog_Close, 0);
        Btn_NameDialog_Cancel->x = NameDialog_X + NameDialog_W - Button_KV_W - 40;
        Btn_NameDialog_Cancel->y = y;
    }
    Name_Edit_Text.clear();
    NameDialog_Caret_Pos = 0;
    Name_Caret_Timer = Name_Caret_Blink_Ms;
    Name_Caret_On = 0;
    First_Run = 0;
    Dialog_Open(NameDialog_Update, NameDialog_Draw, 0);
}

void NameDialog_Update() {
    Btn_NameDialog_Ok->Update();
    if (NameDialog_WithCancel && Btn_NameDialog_Cancel) Btn_NameDialog_Cancel->Update();
    if (!Dialog_Active) return; // a button ended it
    switch (Name_EditKey(Name_Edit_Text, NameDialog_Caret_Pos, true)) {
    case NAME_KEY_ENTER:
        if (Name_Edit_Text.empty()) break;
        Input_FlushKeys();
        NameDialog_OnOk();
        return;
    case NAME_KEY_ESCAPE: // there is no way past the dialog but a name
        Input_FlushKeys();
        return;
    default:
        break;
    }
    // No duplicates to fear here: only Enter and a space cannot begin the name.
    Name_TakeChars(Name_Edit_Text, NameDialog_Caret_Pos, [](int c, const std::string& text) {
        return (c == VK_RETURN || c == VK_SPACE) && text.empty();
    });
    Caret_Blink();
}

void NameDialog_Draw() {
    const int x = NameDialog_X, y = NameDialog_Y;
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(1);
    Draw_SetColor(255, 255, 255);
    Draw_ImageRect(Img_Frame, x, y, NameDialog_W, NameDialog_H);
    Font_Select(Font_Squealer20);
    Draw_Text("Enter your name", x + 40, y + 40);
    Name_DrawField(Name_Edit_Text, NameDialog_Caret_Pos, x + 70, y + 80);
    Btn_NameDialog_Ok->Draw();
    if (NameDialog_WithCancel && Btn_NameDialog_Cancel) Btn_NameDialog_Cancel->Draw();
    Draw_SetAlpha(Board_Alpha);
}

void NameDialog_OnOk() {
    if (Name_Edit_Text.empty()) return;
    Player_Crt = 0; // the first player always takes slot 0
    Player_Names[0] = Name_Edit_Text;
    Config_SetValue("PLAYER0", Name_Edit_Text);
    Config_SetValue("PLAYER_CRT", "0");
    Level_Crt = 1;
    Player_LevelCrt[0] = 1;
    Dialog_Close();
    Match_New();
    Screen_Set(SCREEN_LEVEL_INTRO); // the first player starts level 1 at once
}
