// The main menu's buttons and the quit dialog, driven by scripted mouse passes.
#include "shell/mainmenu.h"

#include "effects/music.h"
#include "effects/particles.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/menuintro.h"
#include "shell/options.h"
#include "shell/screens.h"
#include "shell/timer.h"
#include "shell/tipbox.h"
#include "shell/ui_fixture.h"

namespace {
class MainMenu_Test : public Ui_Test {
  protected:
    void SetUp() override {
        Ui_Test::SetUp();
        Texts_Init();
        MainMenu_CreateButtons();
        Dialog_CreateYesNo();
        Dialog_Close();
        First_Run = 0;
        Quit_Requested = 0;
        Player_Crt = 0;
        Player_Names[0] = "Rosa";
        Screen_Crt = SCREEN_MAIN_MENU;
        MainMenu_Enter();
    }
    void TearDown() override {
        Dialog_Close();
        Input_FlushKeys();
    }
    // One main-loop pass over the menu: the dialog first, the screen, the dialog on top.
    static void Pass() {
        Dialog_Update();
        MainMenu_Frame();
        Dialog_Draw();
    }
    // Press and release over (x, y), one pass each.
    static void Click(int x, int y) {
        Mouse_At(x, y);
        Pass();
        Press_At(x, y);
        Pass();
        Release_At(x, y);
        Pass();
    }
    static ButtonAnim* Nth(int n) {
        ButtonAnim* found = nullptr;
        int i = 0;
        MainMenu_Buttons.ForEach([&](ButtonAnim* b) {
            if (i++ == n) found = b;
        });
        return found;
    }
    static void Click_Button(int n) { Click(Nth(n)->x + 50, Nth(n)->y + 20); }
};
} // namespace

TEST_F(MainMenu_Test, SixButtonsHangInTheirColumn) {
    struct Case {
        int x, y, w, h;
        const char* caption;
    };
    const Case cases[] = {
        {544, 111, 112, 74, "Start"},      {529, 198, 140, 41, "Relaxed Play"},
        {529, 251, 140, 41, "User Rosa"},  {529, 305, 140, 41, "Options"},
        {529, 359, 140, 41, "Highscores"}, {529, 415, 140, 41, "Exit"},
    };
    MainMenu_CreateButtons(); // built once: a second call adds nothing
    ASSERT_EQ(MainMenu_Buttons.Count(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ButtonAnim* b = Nth(i);
        EXPECT_EQ(b->x, cases[i].x);
        EXPECT_EQ(b->y, cases[i].y);
        EXPECT_EQ(b->img_dx, cases[i].w);
        EXPECT_EQ(b->img_dy, cases[i].h);
        EXPECT_EQ(b->caption, cases[i].caption);
        EXPECT_EQ(b->id, 0);
    }
    EXPECT_EQ(Btn_Players, Nth(2));
}

TEST_F(MainMenu_Test, EnteringAgainShowsTheCurrentPlayerAndTheCastle) {
    EXPECT_EQ(MainMenu_NoCastle, 0);
    Player_Names[3] = "Tomas";
    Player_Crt = 3;
    MainMenu_Enter();
    EXPECT_EQ(Btn_Players->caption, "User Tomas");
    EXPECT_EQ(MainMenu_Bckg, Img_Bckg_Main_Menu);
    EXPECT_EQ(MainMenu_Title_X, 380);
    EXPECT_EQ(MainMenu_Title_Y, 4);
    EXPECT_EQ(Ambient_State, 3); // the level ambience fades out
    EXPECT_FLOAT_EQ(Ambient_Fade, 1.0f);
}

TEST_F(MainMenu_Test, ExitOpensTheQuitDialogKeepingTheMenuInput) {
    Click_Button(5);
    EXPECT_EQ(Dialog_Active, 1);
    EXPECT_EQ(Dialog_UpdateFn, QuitDialog_Update);
    EXPECT_EQ(Dialog_DrawFn, QuitDialog_Draw);
    EXPECT_EQ(Dialog_KeepInput, 1);
    EXPECT_EQ(Quit_Requested, 0);
}

TEST_F(MainMenu_Test, PlayButtonsChooseTheModeAndOpenTheMap) {
    Click_Button(1);
    EXPECT_EQ(Relaxed_Mode, 1);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
    Screen_Crt = SCREEN_MAIN_MENU;
    Click_Button(0);
    EXPECT_EQ(Relaxed_Mode, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
}

TEST_F(MainMenu_Test, OptionsSwitchOffTheBrightnessReminder) {
    Tip_Reminder_Timer = 30000;
    Click_Button(3);
    EXPECT_EQ(Screen_Crt, SCREEN_OPTIONS);
    EXPECT_EQ(Tip_Reminder_Timer, 0);
}

// While a dialog is open, and before the first player is named, the buttons cannot be pushed.
TEST_F(MainMenu_Test, ButtonsAreDeadUnderADialogAndOnTheFirstRun) {
    Tip_Reminder_Timer = 30000;
    Dialog_Open(nullptr, nullptr, 1);
    Click_Button(3);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    Dialog_Close();
    First_Run = 1;
    MenuIntro_Stage = 4; // the title still assembling
    Click_Button(3);
    Click_Button(0);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    EXPECT_EQ(Tip_Reminder_Timer, 30000);
    EXPECT_EQ(First_Run, 1);
    // Once the intro has finished, the first player is asked for a name, which ends the first run.
    MenuIntro_Stage = 6;
    MenuIntro_Done = 1;
    // Its particles have landed too: with the title picture loaded (by any earlier test that ran
    // a start-up) the passes above launched title particles, and one still flying would hold the
    // intro unfinished.
    Particles_Clear();
    Pass();
    EXPECT_EQ(First_Run, 0);
    Dialog_Close(); // the name typed
    Click_Button(3);
    EXPECT_EQ(Screen_Crt, SCREEN_OPTIONS);
}

TEST_F(MainMenu_Test, QuitDialogAnswers) {
    enum Act { RELEASE_YES, RELEASE_NO, ESC, NOTHING };
    struct Case {
        const char* name;
        int key_held; // 0: none
        Act act;
        int open_after, quit;
    };
    const Case cases[] = {
        {"yes", 0, RELEASE_YES, 0, 1},
        {"no", 0, RELEASE_NO, 0, 0},
        {"esc", 0, ESC, 0, 0},
        {"Y alone does nothing", 'Y', NOTHING, 1, 0},
        {"N alone does nothing", 'N', NOTHING, 1, 0},
        {"No released while Y is held quits", 'Y', RELEASE_NO, 0, 1},
        {"Yes released while N is held quits", 'N', RELEASE_YES, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quit_Requested = 0;
        MainMenu_OnQuit();
        if (c.key_held) Key_Press(c.key_held);
        const int x = c.act == RELEASE_NO ? 480 : 320;
        if (c.act == ESC) {
            Key_Press(VK_ESCAPE);
            Pass();
        } else if (c.act == NOTHING) {
            Mouse_At(20, 20);
            Pass();
            Pass();
        } else {
            Click(x, 370);
        }
        EXPECT_EQ(Dialog_Active, c.open_after);
        EXPECT_EQ(Quit_Requested, c.quit);
        if (c.key_held) Key_Release(c.key_held);
        Key_Release(VK_ESCAPE);
        Input_FlushKeys();
        Dialog_Close();
    }
}

// Esc does nothing on the menu, and an Esc pressed there earlier is not still waiting to close
// the quit dialog in the frame after it opens.
TEST_F(MainMenu_Test, AnEarlierEscDoesNotCloseTheQuitDialog) {
    Key_Press(VK_ESCAPE);
    Key_Release(VK_ESCAPE);
    Mouse_At(20, 20);
    Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    Click_Button(5);
    ASSERT_EQ(Dialog_Active, 1);
    Mouse_At(20, 20);
    Pass();
    EXPECT_EQ(Dialog_Active, 1) << "the quit dialog closed in the frame after it opened";
    Key_Press(VK_ESCAPE); // an Esc pressed while it is open still closes it
    Pass();
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Quit_Requested, 0);
    Key_Release(VK_ESCAPE);
}

// A release that did not start on the button is no answer.
TEST_F(MainMenu_Test, QuitDialogIgnoresAPressMadeElsewhere) {
    MainMenu_OnQuit();
    Press_At(20, 20);
    Pass();
    Mouse_At(320, 370, 0, 0, 1);
    Pass();
    Release_At(320, 370);
    Pass();
    EXPECT_EQ(Dialog_Active, 1);
    EXPECT_EQ(Quit_Requested, 0);
}

// Frames to look at: the menu with the mouse on "Options", and the quit dialog over it.
TEST_F(MainMenu_Test, MenuAndQuitDialogAreDrawn) {
    Clear_Screen();
    Mouse_At(600, 325);
    Pass();
    Save_Frame("main_menu");
    const uint32_t bckg = Pixel(20, 300);
    EXPECT_NE(bckg, 0u);                         // the landscape
    EXPECT_NE(Pixel(597, 325), Pixel(597, 480)); // a button over the chain's end
    MainMenu_OnQuit();
    Clear_Screen();
    Mouse_At(320, 370);
    Pass();
    Save_Frame("main_menu_quit");
    EXPECT_NE(Pixel(400, 200), bckg);
    EXPECT_EQ(Dialog_Active, 1);
}
