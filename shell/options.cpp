/*
 * Fills caption, tip and help text tables and runs the options screen with its settings, help and
 * credits panels. Options_CreateWidgets builds the tabs, knobs, boxes and arrows, Options_Enter
 * moves the knobs to the current player's values, and Options_Frame draws the tabs and hands over
 * to the panel named by Options_Tab. A knob under the mouse goes into Options_Slider_Grab;
 * Drag_Knob then moves it and stores its value in memory, and passes the value to the
 * configuration when the mouse button is up. The knob table, the widget ids and the widget slots
 * share one order, so they have to change together.
 */
#include "shell/options.h"

#include <algorithm>
#include <string>
#include <vector>

#include "effects/music.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/levelmap.h"
#include "shell/resources.h"
#include "shell/screens.h"

namespace {
constexpr int Tabs_X = 114;
constexpr int Panel_X = 344, Panel_Y = 127; // the frame and the settings picture
constexpr int Knob_Grab_Above = 5;          // the band a dragged knob follows the mouse in
constexpr int Knob_Grab_Below = 40;

// The lines of a text, joined the way the help panel's wrapping expects them.
std::string Lines(const std::vector<std::string>& lines) {
    // The separator goes before each line but the first, so an empty entry becomes a blank line:
    // {"a", "", "b"} gives "a", a break, a break, "b". An empty list gives an empty text.
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// Writes the entries to consecutive slots from `first` on; with the default of 1, slot 0 is left
// untouched. Nothing checks the size, so the table must have at least `first` plus the number of
// entries.
void Fill(std::string* table, std::initializer_list<const char*> entries, int first = 1) {
    for (const char* e : entries) table[first++] = e;
}

// ---- the settings a knob moves -----------------------------------------------------------------
struct Knob_Setting {
    const char* key;
    // A function rather than a plain pointer, because the address of a volume depends on
    // Player_Crt at the moment of use. A stored pointer would go on changing the volume of the
    // player who was current when the table was made.
    float* (*value)(); // where the setting lives now (the volumes follow the current player)
    bool inverted;     // the brightness knob: left is full brightness
};

float* Music() { return &Player_Vol_Music[Player_Crt]; }
float* Fx() { return &Player_Vol_Fx[Player_Crt]; }
float* Ambient() { return &Player_Vol_Ambient[Player_Crt]; }
float* Light() { return &Bg_Light; }

// The index is the button id less OPTIONS_KNOB_MUSIC, and also the slot in Options_Widgets and in
// the table of heights in Options_CreateWidgets. A row moved here alone would tie a knob to the
// wrong setting.
const Knob_Setting Knob_Settings[Options_Knob_Count] = {
    {"MUSIC_VOL", Music, false},
    {"FX_VOL", Fx, false},
    {"AMBIENT_VOL", Ambient, false},
    {"BG_LIGHT", Light, true},
};

// Meaningful only for a widget that passes Is_Knob; the ids of the two boxes would give an index
// outside Knob_Settings.
int Knob_Index(const Button_Interface* w) { return w->Button_Id - OPTIONS_KNOB_MUSIC; }
bool Is_Knob(const Button_Interface* w) {
    return w->Button_Id >= OPTIONS_KNOB_MUSIC &&
           w->Button_Id < OPTIONS_KNOB_MUSIC + Options_Knob_Count;
}

// The knob's position along its bar for the setting it stands for.
float Knob_Position(int k) {
    // For the inverted brightness knob, a Bg_Light of 0.25 gives position 0.75, a quarter of the
    // bar from its right end.
    const float v = *Knob_Settings[k].value();
    return Knob_Settings[k].inverted ? 1 - v : v;
}

// The reverse of Knob_Position: position 0.75 of the brightness knob stores 1 - 0.75 = 0.25. This
// changes the value in memory only; Knob_Write passes it to the configuration.
void Knob_Store(int k, float position) {
    *Knob_Settings[k].value() = Knob_Settings[k].inverted ? 1 - position : position;
}

void Knob_Write(int k) {
    // The setting itself is written, not the knob's position, so the brightness knob at its left
    // end writes 1.
    Config_SetValue(Knob_Settings[k].key, Config_FormatReal(*Knob_Settings[k].value()));
}

void Record_Click(const Button_Interface* w) {
    // The same pair of globals that the level map uses for its clicked level button.
    Button_Chosen_Id = w->Button_Id;
    Button_Chosen_State = w->Button_State;
}

void Toggle_FullScreen() {
    // Windowed_Mode and Options_Windowed have to stay equal: the first opens the graphics, the
    // second picks the frame of the box. MainLoop_Pass also sets both when the window is
    // maximised.
    Options_Windowed = Options_Windowed == 1 ? 0 : 1;
    Windowed_Mode = Options_Windowed;
    Graphics_Open(Windowed_Mode);
    Config_SetValue("WINDOWED_MODE", std::to_string(Windowed_Mode));
}

void Toggle_SlowPc() {
    // The exclusive or swaps 0 and 1, and Slow_Pc must hold one of these, since it also serves as
    // the frame number of its box.
    Slow_Pc = Slow_Pc ^ 1;
    Config_SetValue("SLOW_PC", std::to_string(Slow_Pc));
}

// The taken knob follows the mouse while the button is held inside its band; once the button is
// up its setting is written and it is let go.
void Drag_Knob(Button_Interface* knob) {
    const int k = Knob_Index(knob);
    // Checked before the band, so a button let go outside the band still gets its value written.
    if (!Input_MouseDown(MOUSE_LEFT)) {
        Knob_Write(k);
        Options_Slider_Grab = nullptr;
        return;
    }
    // A knob at y 195 is held from 190 to 235. The next one, at 267, has its band from 262, so the
    // bands do not overlap.
    if (Mouse_Y > knob->y + Knob_Grab_Below || Mouse_Y < knob->y - Knob_Grab_Above) {
        Options_Slider_Grab = nullptr; // out of the band: let go, and nothing written yet
        return;
    }
    // With no sideways movement the value is left alone. Storing it anyway would replace it by one
    // read back from the knob's whole pixel, which can differ slightly from the value set before.
    if (Mouse_DX == 0) return;
    // The knob moves by the mouse's step instead of jumping to the pointer, so it keeps the offset
    // at which it was taken. The clamp holds it on the bar and thereby the stored position within
    // 0 to 1.
    knob->x = std::clamp(knob->x + Mouse_DX, Options_Knob_X0, Options_Knob_X0 + Options_Knob_Span);
    Knob_Store(k, Options_KnobValue(knob->x));
}

void Widget_Draw(const Button_Interface* w, int frame) {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_Image(w->image, w->x, w->y, frame);
}

// Where each help page draws its picture and text.
struct Help_Page {
    // The address of the global picture pointer, not the picture: the table can be set up before
    // the pictures are loaded, and the pointer is read at each draw. Null means a page of text
    // alone.
    Image** picture;
    int picture_x;
    int text_x, text_w;
};
const Help_Page Help_Pages[Options_Help_Pages] = {
    {&Img_Help01, 364, 434, 280}, {&Img_Help02, 364, 434, 280}, {&Img_Help03, 368, 434, 280},
    {nullptr, 0, 444, 248},       {nullptr, 0, 372, 320},
};
constexpr int Help_Y = 151, Help_Text_Y = 153;
// The right arrow is offered only below this page index, so it turns from page 0 to 1 and from 1
// to 2.
constexpr int Help_Last_Reachable = 2;
} // namespace

// ---- texts -------------------------------------------------------------------------------------

void Texts_Init() {
    // Slots 1 to 9, read by number in the main menu: "Relaxed Play" is 7, the quit question 8, and
    // "User " 9, whose trailing space parts it from the player's name. MainMenu_CreateButtons
    // takes its captions from here, so this has to run first.
    Fill(Txt_MainMenu, {"Start", "Select Player", "Options", "Exit", "Bonus Level", "Highscores",
                        "Relaxed Play", "Really want to quit ?", "User "});
    Fill(Txt_SymbolSet, {"Change Symbol Set", "Random Symbol Set"});
    Txt_Level = "Level";
    Txt_BonusLevel = "Bonus Level";
    Txt_InitialTime = "Initial Time:   ";
    Fill(Txt_InGame,
         {"Main Menu", "Replay Level", "Next Level", "Skip Level", "Resume Game", "Continue"});
    Fill(Txt_PlayerMenu, {"Delete", "Continue", "Main Menu"});

    // Filled from index 0, unlike the tables above. Neighbouring literals without a comma join
    // into one tip, so a comma lost or added shifts the number of every later tip.
    Fill(Tip_Texts,
         {"Match 3 in a row to remove them from the board. Click on adjacent pieces to swap them.",
          "To finish a level, make matches over the golden tiles and remove them from the board.",
          "Well done. Break all golden tiles to finish the level.",
          "The time to remove all golden tiles is limited. Clear the board before the sand of the "
          "hourglass runs completely down.",
          "",
          "After making a certain number of matches, the hammer becomes available.",
          "The hammer is now available. Click on it to change your cursor into a hammer.",
          "Click on this piece and the hammer removes it from the board.",
          "Making bigger matches makes more points for the highscore and you get the hammer "
          "faster.",
          "You can use this hammer now, or gain more points to get a more powerful hammer.",
          "This hammer destroys a gem and the background tile behind the gem. Use it, or gain "
          "more points for an even more powerful hammer.",
          "This is the most powerful hammer. It destroys all gems of the same color with their "
          "background tiles.",
          "Destroy the chain by making a match. The gems will fall down in the empty area.",
          "The Pearl matches with every gem to make 3 in a row.",
          "You must make matches over the golden tiles to break them and clear the board. Try to "
          "make matches near the tile until you can make a match over it.",
          "This Gem is double locked. To unlock this gem it must be part of a match twice.",
          "Silver tiles cover golden tiles. To free this background, you have to make two "
          "matches over the tiles.",
          "Some gems are actually bombs. They explode when they are part of a match and they "
          "will remove the tile behind the gem completely, no matter if it is silver or gold. "
          "Also tiles and chains next to the explosion will be destroyed.",
          "Making a match of 3 boulders will rebuild the tiles behind them. This can be avoided "
          "when the boulders fall into a match instead of being moved into a match.",
          "The launcher removes a full line of gems with the background tiles. To activate the "
          "launcher, just click on it.",
          "You can change the background picture's brightness and other sound and video settings "
          "in the Options menu."},
         0);

    // Blank lines leave room beside the icons of the help pictures.
    Txt_HelpPages[0] = Lines({
        "Match three gems in a row to remove them from the board. Click on adjacent pieces to "
        "swap them. Each match makes points for the highscore. Making bigger matches scores more "
        "points.",
        "To finish a level, make matches over the golden tiles and remove all of them from the "
        "board. Some golden tiles are covered by silver tiles. To free these backgrounds, there "
        "have to be two matches over these tiles. The time to remove all golden tiles is limited.",
        "",
        "Clear the board before the sand of the hourglass runs completely down.",
        "",
        "",
        "",
        "Some gems are locked by chains. Destroy the chains by making matches with the locked "
        "gem. There are even double-locked gems. Two matches are needed to remove the chains.",
    });
    Txt_HelpPages[1] = Lines({
        "After making a certain number of matches, the hammer becomes available. Click on the "
        "hammer to use it. There are three different hammers.",
        "",
        "The first hammer simply removes a gem from the board. The gem must not be locked by a "
        "chain, nor will the hammer remove a golden tile behind the gem.",
        "",
        "To gain access to the next hammer, score more points and do not use the first hammer.",
        "The second hammer is more powerful, it destroys a gem and the background tile behind "
        "the gem.",
        "",
        "To get the third and most powerful hammer, do not use the second hammer and gain more "
        "points.",
        "",
        "The third hammer will destroy all gems of the same color with their background tiles.",
    });
    Txt_HelpPages[2] = Lines({
        "There are some special items:",
        "",
        "Pearls match with every gem to make three in a row.",
        "",
        "",
        "",
        "",
        "",
        "Bombs explode when they are part of a match. The explosion will remove the tile behind "
        "the gem, no matter If it is silver or gold. Also tiles and chains next to the explosion "
        "will be destroyed.",
        "",
        "",
        "Launchers remove a full line of gems and their backgrounds.",
        "",
        "",
        "Making a match of 3 boulders will rebuild the tiles behind them. This can be avoided "
        "when the boulders fall into a match instead of being moved into a match.",
    });
    Txt_HelpPages[3] = "";
    Txt_HelpPages[4] = Lines({
        "Audio/Video/Misc:",
        "",
        "That panel will allow you to adjust the Audio volumes of ambient sounds and game sounds.",
    });
}

// ---- building ----------------------------------------------------------------------------------

int Options_KnobX(float value) {
    // A value outside 0 to 1 puts the knob at the nearer end of the bar: 1.3 counts as 1 and gives
    // Options_Knob_X0 + Options_Knob_Span. Fractions of a pixel are cut off.
    return Trunc(Options_Knob_X0 + Options_Knob_Span * std::clamp(value, 0.0f, 1.0f));
}

// The inverse of Options_KnobX, without a clamp: x must already lie on the bar, as Drag_Knob
// ensures. The cast comes before the division to keep the fraction.
float Options_KnobValue(int x) { return float(x - Options_Knob_X0) / Options_Knob_Span; }

void Options_CreateWidgets() {
    struct Tab {
        int y;
        const std::string& caption;
        Button_PushFn push;
        int id;
    };
    // The id is the Options_Tab value that the tab stands for; Options_Frame compares the two to
    // highlight the open tab.
    const Tab tabs[4] = {
        {348, Txt_Options[1], Options_OnTabSettings, OPTIONS_SETTINGS},
        {405, Txt_Options[2], Options_OnTabAbout, OPTIONS_CREDITS},
        {462, Txt_Options[3], Options_OnTabHelp, OPTIONS_HELP},
        {519, Txt_Options[4], Options_OnBack, -1}, // never highlighted
    };
    for (int i = 0; i < 4; ++i)
        Options_Tabs[i] = ButtonAnim::CreateType(BUTTON_TYPE_KV, Tabs_X, tabs[i].y, tabs[i].caption,
                                                 tabs[i].push, tabs[i].id);

    const int knob_y[Options_Knob_Count] = {195, 267, 339, 411};
    for (int k = 0; k < Options_Knob_Count; ++k)
        Options_Widgets[k] = Button_Create(Options_KnobX(Knob_Position(k)), knob_y[k],
                                           OPTIONS_KNOB_MUSIC + k, Img_Opt_Cursor, 0);
    // Slots 4 and 5 follow the four knobs, and Options_UpdateSettings fetches the two boxes by
    // these numbers.
    Options_Widgets[4] = Button_Create(584, 513, OPTIONS_BOX_FULLSCREEN, Img_Opt_Check, 0);
    Options_Widgets[5] = Button_Create(584, 468, OPTIONS_BOX_SLOWPC, Img_Opt_Check, 0);
    Options_HelpArrows[0] = Button_Create(369, 528, OPTIONS_ARROW_LEFT, Img_Opt_Arrow_Left, 0);
    Options_HelpArrows[1] = Button_Create(649, 528, OPTIONS_ARROW_RIGHT, Img_Opt_Arrow_Right, 0);
    Options_Windowed = Windowed_Mode;
}

// ---- the screen --------------------------------------------------------------------------------

void Options_Enter() {
    Options_HelpPage = 0;
    Options_Slider_Grab = nullptr;
    // The volumes belong to the current player, who may have changed since the knobs were last
    // placed. Options_Tab is not reset, so the screen opens on the tab last shown, while the help
    // starts again at its first page.
    for (int k = 0; k < Options_Knob_Count; ++k)
        if (Options_Widgets[k]) Options_Widgets[k]->x = Options_KnobX(Knob_Position(k));
    Ambient_StartMenu();
}

void Options_Frame() {
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(1);
    // The castle picture at the chosen brightness, so a dragged knob darkens it at once.
    int r, g, b;
    // The drawing colour tints what is drawn after it, so it is saved and put back; otherwise the
    // tabs and the panel would darken with the picture. A Bg_Light of 0.5 gives Trunc(127.5) = 127
    // for each channel.
    Draw_GetColor(&r, &g, &b);
    const int c = Trunc(255 * std::clamp(Bg_Light, 0.0f, 1.0f));
    Draw_SetColor(c, c, c);
    Draw_Image(Img_Bckg_Main_Menu, 0, 0);
    Draw_SetColor(r, g, b);

    for (ButtonAnim* tab : Options_Tabs) {
        if (!tab) continue;
        tab->Update();
        tab->Draw();
        if (tab->id == Options_Tab) {
            // The highlight is laid over the drawn tab at a third of the current alpha, which is
            // then restored for the tabs that follow.
            const float alpha = Draw_GetAlpha();
            Draw_SetAlpha(alpha / 3);
            Draw_Image(Img_Button_KV_Selected, tab->x, tab->y);
            Draw_SetAlpha(alpha);
        }
    }

    if (Input_KeyHit(VK_ESCAPE)) {
        Screen_Set(SCREEN_MAIN_MENU);
        // Returning here keeps the panel from acting on a click or moving a knob in the frame that
        // leaves the screen.
        return;
    }

    Draw_SetBlend(BLEND_ALPHA);
    Draw_Image(Img_Frame, Panel_X, Panel_Y);
    switch (Options_Tab) {
    case OPTIONS_SETTINGS:
        Options_UpdateSettings();
        break;
    case OPTIONS_HELP:
        Options_UpdateHelp();
        break;
    case OPTIONS_CREDITS:
        Options_DrawAbout();
        break;
    default:
        break;
    }
    // A visible window without the focus still gets its frames, while the main loop mutes the
    // sounds. The menu ambience is therefore kept going only while the program is active.
    if (!Video_AppInactive()) Ambient_KeepMenu();
}

void Options_UpdateSettings() {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_Image(Img_Opt_Settings, Panel_X, Panel_Y);

    for (Button_Interface* w : Options_Widgets) {
        if (!w) continue;
        // Refreshes Button_State, which the box and knob checks below rely on, so this loop has to
        // come first. The boxes are drawn before a click is handled, so a changed setting shows in
        // the next frame.
        w->CheckMe();
        int frame = w->image_id; // a knob lights up while the mouse is over it
        // The box stands for full screen but the flag for windowed, hence the reversal:
        // Options_Windowed 1 gives frame 0, and 0 gives frame 1.
        if (w->Button_Id == OPTIONS_BOX_FULLSCREEN) frame = 1 - Options_Windowed;
        if (w->Button_Id == OPTIONS_BOX_SLOWPC) frame = Slow_Pc;
        Widget_Draw(w, frame);
    }

    Button_Interface* full = Options_Widgets[4];
    if (full && full->Button_State == BUTTON_CLICKED) {
        Record_Click(full);
        Toggle_FullScreen();
    }
    Button_Interface* slow = Options_Widgets[5];
    if (slow && slow->Button_State == BUTTON_CLICKED) {
        Toggle_SlowPc();
        Record_Click(slow);
    }

    // A knob under the mouse is taken, even by a press that began elsewhere.
    for (Button_Interface* w : Options_Widgets) {
        // Is_Knob skips the two boxes, which share the array. Should several knobs be active at
        // once, the last one in the array is taken.
        if (!w || !Is_Knob(w) || w->Button_State == BUTTON_IDLE) continue;
        Options_Slider_Grab = w;
        Record_Click(w);
    }
    // Runs for the held knob even when the pointer has slipped off its picture, so a quick drag is
    // not lost while the mouse stays in the band.
    if (Options_Slider_Grab) Drag_Knob(Options_Slider_Grab);
}

void Options_UpdateHelp() {
    // The page number indexes both Help_Pages and Txt_HelpPages, so it is brought into range
    // before either is read.
    Options_HelpPage = std::clamp(Options_HelpPage, 0, Options_Help_Pages - 1);
    const Help_Page& page = Help_Pages[Options_HelpPage];
    Draw_SetBlend(BLEND_ALPHA);
    if (page.picture) Draw_Image(*page.picture, page.picture_x, Help_Y);
    Font_Select(Font_Small);
    DrawTextWrapped(Txt_HelpPages[Options_HelpPage], page.text_x, Help_Text_Y, page.text_w, 0);

    // No way back from the first page and none on from the last reachable one.
    const bool shown[2] = {Options_HelpPage > 0, Options_HelpPage < Help_Last_Reachable};
    const int step[2] = {-1, 1};
    for (int i = 0; i < 2; ++i) {
        Button_Interface* arrow = Options_HelpArrows[i];
        // A hidden arrow is not checked either, so it cannot be clicked, and its Button_State from
        // an earlier frame is not acted on.
        if (!arrow || !shown[i]) continue;
        arrow->CheckMe();
        Widget_Draw(arrow, arrow->image_id);
        if (arrow->Button_State == BUTTON_CLICKED) {
            // The picture and text of this frame are already drawn, so the new page appears in the
            // next one.
            Options_HelpPage += step[i];
            Record_Click(arrow);
        }
    }
}

void Options_DrawAbout() {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_Image(Img_Opt_Credits, 404, 169);
    // Null selects the built-in font, as in the frame rate overlay.
    Font_Select(nullptr);
    Draw_Text("Sparkvale Version 1.4", 367, 545);
}

void Options_OnTabSettings() { Options_Tab = OPTIONS_SETTINGS; }
void Options_OnTabHelp() { Options_Tab = OPTIONS_HELP; }
void Options_OnTabAbout() { Options_Tab = OPTIONS_CREDITS; }
void Options_OnBack() { Screen_Set(SCREEN_MAIN_MENU); }
