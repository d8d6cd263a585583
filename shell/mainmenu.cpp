#include "shell/mainmenu.h"

#include <string>

#include "effects/music.h"
#include "effects/particles.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/highscores.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/menuintro.h"
#include "shell/players.h"
#include "shell/resources.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

namespace {
constexpr int Chain_X = 490; // the chain the buttons hang from
constexpr int Intro_Finished = 6;

void Add_Button(int type, int x, int y, const std::string& caption, Button_PushFn push) {
    ButtonAnim* b = ButtonAnim::CreateType(type, x, y, caption, push, 0);
    MainMenu_Buttons.Append(b);
    if (push == MainMenu_OnPlayers) Btn_Players = b;
}

// Both play buttons: a saved match is offered for resuming, in the mode of the button pushed now.
void Start_Play(int relaxed) {
    Relaxed_Mode = relaxed;
    if (First_Run == 1 && !Match_Exists()) return; // the buttons are hidden on a first run anyway
    if (Match_Exists()) {
        Match_Load(); // also loads the mode the match was saved in...
        // A relaxed match's clock runs on below zero to no effect: played timed now, the level's
        // clock is marked spent, and the resume starts it afresh instead of timing out at once.
        if (Relaxed_Mode == 1 && relaxed == 0) Clock_Set(0, 0);
        Relaxed_Mode = relaxed; // ...but the button chosen now decides
        Match_Save(Level_Crt);
        MatchDialog_Open();
        return;
    }
    // A record that can be opened but names no level to go on at is damaged: it is dropped with
    // a word, and the map starts a fresh match.
    if (File_CanWrite(Match_RecordPath())) {
        System_MessageBox("The saved match is damaged and cannot be resumed: a new match begins.");
        Match_New();
    }
    Screen_Set(SCREEN_LEVEL_MAP);
}

void Dev_Overlay_Draw() {
    Draw_SetScale(1, 1);
    Draw_SetBlend(BLEND_SOLID);
    Draw_SetColor(255, 255, 255);
    Font_Select(nullptr);
    Draw_Text("  Dialog:  " + std::to_string(Dialog_Active), 2, 20);
    Draw_Text("inst FPS=" + std::to_string(Fps_Inst), 2, 50);
    Draw_Text("Avg FPS=" + std::to_string(Fps_Window_Avg), 2, 68);
}
} // namespace

void MainMenu_CreateButtons() {
    if (MainMenu_Buttons_Built) return;
    MainMenu_Buttons_Built = 1;
    const int x = Screen_W - 271; // the column of the ordinary buttons
    Add_Button(BUTTON_TYPE_PLAY, Screen_W - 256, 111, Txt_MainMenu[1], MainMenu_OnPlay);
    Add_Button(BUTTON_TYPE_KV, x, 198, Txt_MainMenu[7], MainMenu_OnPlayRelaxed);
    Add_Button(BUTTON_TYPE_KV, x, 251, Txt_MainMenu[2], MainMenu_OnPlayers);
    Add_Button(BUTTON_TYPE_KV, x, 305, Txt_MainMenu[3], MainMenu_OnOptions);
    Add_Button(BUTTON_TYPE_KV, x, 359, Txt_MainMenu[6], MainMenu_OnHighscores);
    Add_Button(BUTTON_TYPE_KV, x, 415, Txt_MainMenu[4], MainMenu_OnQuit);
}

void MainMenu_Enter() {
    Input_ShowPointer(true);
    Ambient_FadeOutFromFull(); // the level ambience fades out
    MainMenu_Title_X = Screen_W - 420;
    MainMenu_Title_Y = 4;
    if (Btn_Players) Btn_Players->caption = Txt_MainMenu[9] + Player_Names[Player_Crt];
    // The first visit shows the landscape alone: the intro assembles the castle onto it.
    MainMenu_Bckg = MainMenu_NoCastle == 1 ? Img_Bckg_Main_Menu_NoCastle : Img_Bckg_Main_Menu;
    Particles_Clear();
    TipBox_PlaceTop();
    MenuIntro_Start();
    MainMenu_NoCastle = 0;
}

void MainMenu_Leave() { MenuIntro_Stop(); }

void MainMenu_Frame() {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Draw_SetAlpha(1);
    if (Screen_W == 800)
        Draw_Image(MainMenu_Bckg, 0, 0);
    else
        Draw_ImageRect(MainMenu_Bckg, 0, 0, Screen_W, Screen_H);

    // While a dialog is open, or before the first player has a name, the buttons are neither
    // drawn nor clickable.
    if (!Dialog_Active && First_Run != 1) {
        Draw_SetBlend(BLEND_ALPHA);
        Draw_SetAlpha(1);
        Draw_Image(Img_Chain_KV, Chain_X, 0);
        MainMenu_Buttons.ForEach([](ButtonAnim* b) { b->UpdateDraw(); });
    }

    if (MenuIntro_Stage != Intro_Finished)
        MenuIntro_Update();
    else
        Particles_UpdateDraw();
    Ambient_Update();
    Draw_SetScale(1, 1);

    if (MenuIntro_Stage == Intro_Finished) {
        Draw_SetBlend(BLEND_ALPHA);
        Draw_Image(Img_Title, MainMenu_Title_X, MainMenu_Title_Y);
        if (MenuIntro_Done == 1) {
            if (!Music_Sounds[0]) Music_LoadTrack(0, 0);
            if (First_Run == 1) NameDialog_Open(0); // clears First_Run
        }
    }

    Font_Select(nullptr);
    if (Input_KeyDown(VK_F1) && Input_KeyDown('1')) Dev_Overlay_Draw();
    if (TipBox_Visible == 1) TipBox_Draw();
    // Esc does nothing here but close a tip. Its hits are dropped at the end of each frame, so a
    // dialog opened from the menu (the quit question, say) does not find an old one and close as
    // it opens; a dialog that keeps the menu's input has read its own in its update already.
    Input_KeyHit(VK_ESCAPE);
}

void MainMenu_OnPlay() { Start_Play(0); }
void MainMenu_OnPlayRelaxed() { Start_Play(1); }
void MainMenu_OnPlayers() { Screen_Set(SCREEN_PLAYERS); }

void MainMenu_OnOptions() {
    Screen_Set(SCREEN_OPTIONS);
    Tip_Reminder_Timer = 0; // the player found the brightness setting: no reminder this run
}

void MainMenu_OnHighscores() { HighscoresDialog_Open(-1); }

void MainMenu_OnQuit() {
    Dialog_DropKeys({VK_ESCAPE});
    Dialog_Open(QuitDialog_Update, QuitDialog_Draw, 1);
}

// ---- quit dialog -------------------------------------------------------------------------------

void QuitDialog_Update() {
    Dialog_Buttons.ForEach([](ButtonAnim* b) {
        b->Update();
        if (!(b->state & BUTTON_PRESSED) || Mouse_Released <= 0) return;
        // Y and N count only together with a release over a button; Esc works alone below.
        if (b->id == Dialog_Id_Yes || Input_KeyDown('Y')) {
            Quit_Requested = 1;
            Dialog_Close();
        } else if (b->id == Dialog_Id_No || Input_KeyDown('N')) {
            Dialog_Close();
        }
    });
    if (Input_KeyHit(VK_ESCAPE)) Dialog_Close();
}

void QuitDialog_Draw() {
    Draw_ImageRect(Img_Frame, Dialog_X, Dialog_Y, Dialog_W, Dialog_H);
    Font_Select(Font_Squealer20);
    Draw_Text(Txt_MainMenu[8], Dialog_X + 48, Dialog_Y + 40);
    Dialog_Buttons.ForEach([](ButtonAnim* b) { b->Draw(); });
}
