// The dialog slot: what the screen below still sees, and when the hooks run; and the game's own
// dialogs, which never take a key pressed before they opened as their answer.
#include "shell/dialog.h"

#include "shell/button.h"
#include "shell/highscores.h"
#include "shell/mainmenu.h"
#include "shell/players.h"
#include "shell/savedmatch.h"
#include "support/started_fixture.h"
#include "shell/timer.h"
#include "shell/ui_fixture.h"

namespace {
int Updates = 0, Draws = 0, Other_Updates = 0;
int Keys_Seen_By_Update = 0;
void Count_Update() {
    ++Updates;
    Keys_Seen_By_Update += Input_KeyDown('A');
}
void Count_Draw() { ++Draws; }
void Other_Update() { ++Other_Updates; }
void Close_Self() {
    ++Updates;
    Dialog_Close();
}

class Dialog_Test : public Ui_Test {
  protected:
    void SetUp() override {
        Ui_Test::SetUp();
        Updates = Draws = Other_Updates = Keys_Seen_By_Update = 0;
        Dialog_Close();
    }
    void TearDown() override { Dialog_Close(); }
    // One pass as the main loop runs it: the mouse, the dialog's update, the screen, the draw.
    static void Pass() {
        Dialog_Update();
        Dialog_Draw();
    }
};
} // namespace

TEST_F(Dialog_Test, ClosedSlotLeavesTheInputToTheScreen) {
    Press_At(100, 100);
    Key_Press('A');
    Pass();
    EXPECT_EQ(Mouse_Hit, 1);
    EXPECT_EQ(Mouse_Moved, 1);
    EXPECT_EQ(Mouse_Down_Prev, 0);
    EXPECT_TRUE(Input_KeyDown('A'));
    EXPECT_EQ(Input_KeyHit('A'), 1);
    EXPECT_EQ(Updates + Draws, 0);
}

// The name dialog's case: the screen below sees no press, key or move, but still the release.
TEST_F(Dialog_Test, SwallowingDialogKeepsOnlyReleasesAndTheHeldButton) {
    Dialog_Open(Count_Update, Count_Draw, 0);
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Input_InjectMouseButton(MOUSE_RIGHT, true);
    Key_Press('A');
    Mouse_At(100, 100, 1, 1, 1);
    Mouse_Down_Prev = 1;
    Mouse_Right_Hit = 1;
    Pass();
    EXPECT_EQ(Updates, 1);
    EXPECT_EQ(Draws, 1);
    EXPECT_EQ(Keys_Seen_By_Update, 1); // the dialog itself saw the key first
    EXPECT_EQ(Mouse_Hit, 0);
    EXPECT_EQ(Mouse_Moved, 0);
    EXPECT_EQ(Mouse_Down_Prev, 0);
    EXPECT_EQ(Mouse_Released, 1);
    EXPECT_EQ(Mouse_Down, 1);
    EXPECT_EQ(Mouse_Right_Hit, 1);
    EXPECT_EQ(Mouse_X, 100);
    EXPECT_FALSE(Input_KeyDown('A'));
    EXPECT_EQ(Input_KeyHit('A'), 0);
    EXPECT_EQ(Input_MouseHit(MOUSE_LEFT), 0);
    EXPECT_EQ(Input_MouseHit(MOUSE_RIGHT), 0);
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Input_InjectMouseButton(MOUSE_RIGHT, false);
    Platform_PumpEvents();
}

// The quit dialog's case: the menu below still gets clicks and keys.
TEST_F(Dialog_Test, DialogThatKeepsInputLeavesEverything) {
    Dialog_Open(Count_Update, Count_Draw, 1);
    Key_Press('A');
    Press_At(100, 100);
    Pass();
    EXPECT_EQ(Updates, 1);
    EXPECT_EQ(Mouse_Hit, 1);
    EXPECT_EQ(Mouse_Moved, 1);
    EXPECT_EQ(Input_KeyHit('A'), 1);
}

TEST_F(Dialog_Test, DialogClosingItselfStillSwallowsThatFrameAndIsNotDrawn) {
    Dialog_Open(Close_Self, Count_Draw, 0);
    Press_At(100, 100);
    Key_Press('A');
    Pass();
    EXPECT_EQ(Updates, 1);
    EXPECT_EQ(Draws, 0);
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Mouse_Hit, 0);
    EXPECT_EQ(Input_KeyHit('A'), 0);
    Press_At(100, 100);
    Pass();
    EXPECT_EQ(Updates, 1); // not updated again
    EXPECT_EQ(Mouse_Hit, 1);
}

// The level-complete dialog only draws.
TEST_F(Dialog_Test, DrawOnlyDialogRunsNoUpdate) {
    Dialog_Open(nullptr, Count_Draw, 1);
    Press_At(100, 100);
    Pass();
    Pass();
    EXPECT_EQ(Draws, 2);
    EXPECT_EQ(Updates, 0);
    EXPECT_EQ(Mouse_Hit, 1);
}

TEST_F(Dialog_Test, OpeningReplacesWhateverWasOpen) {
    Dialog_Open(Other_Update, nullptr, 1);
    Dialog_Open(Count_Update, Count_Draw, 0);
    Press_At(100, 100);
    Pass();
    EXPECT_EQ(Other_Updates, 0);
    EXPECT_EQ(Updates, 1);
    EXPECT_EQ(Mouse_Hit, 0); // the new one's flag holds
    Dialog_Close();
    EXPECT_EQ(Dialog_Active, 0);
    Pass();
    EXPECT_EQ(Updates, 1);
    EXPECT_EQ(Draws, 1);
}

TEST_F(Dialog_Test, YesAndNoStandOnTheCentredPanel) {
    Dialog_CreateYesNo();
    Dialog_CreateYesNo(); // a second build replaces, never doubles
    ASSERT_EQ(Dialog_Buttons.Count(), 2u);
    EXPECT_EQ(Dialog_X, 200);
    EXPECT_EQ(Dialog_Y, 185);
    ButtonAnim* yes = Dialog_Buttons.First();
    ButtonAnim* no = Dialog_Buttons.Last();
    EXPECT_EQ(yes->id, 1000);
    EXPECT_EQ(yes->caption, "Yes");
    EXPECT_EQ(yes->x, 248);
    EXPECT_EQ(yes->y, 354);
    EXPECT_EQ(no->id, 1001);
    EXPECT_EQ(no->caption, "No");
    EXPECT_EQ(no->x, 412);
    EXPECT_EQ(no->y, 354);
    EXPECT_EQ(yes->Push_Fn, nullptr);
    EXPECT_EQ(no->Push_Fn, nullptr);
    EXPECT_EQ(yes->img_dx, 140);
}

// ---- dialogs of the game, after a real start-up ------------------------------------------------

namespace {
class Game_Dialog_Test : public Started_Test {
  protected:
    void TearDown() override {
        Dialog_Close();
        Started_Test::TearDown();
    }
};
} // namespace

// Each dialog that closes on a key waits for a press made after it opened: one pressed earlier,
// never read by the screen below, is no answer to it.
TEST_F(Game_Dialog_Test, AKeyPressedBeforeADialogOpensDoesNotCloseIt) {
    struct Case {
        const char* name;
        int key;
        void (*open)();
        Dialog_Fn update;
    } cases[] = {
        {"low time, Esc", VK_ESCAPE, LowTimeDialog_Open, LowTimeDialog_Update},
        {"time out, Esc", VK_ESCAPE, TimeOutDialog_Open, TimeOutDialog_Update},
        {"time out, Enter", VK_RETURN, TimeOutDialog_Open, TimeOutDialog_Update},
        {"resume", VK_ESCAPE, MatchDialog_Open, MatchDialog_Update},
        {"highscores", VK_ESCAPE, [] { HighscoresDialog_Open(-1); }, HighscoresDialog_Update},
        {"quit", VK_ESCAPE, MainMenu_OnQuit, QuitDialog_Update},
        {"delete player", VK_ESCAPE, Players_OnDelete, DeleteDialog_Update},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog_Close();
        Input_FlushKeys();
        Input_InjectKey(c.key, true);
        Input_InjectKey(c.key, false);
        Platform_PumpEvents();
        c.open();
        for (int i = 0; i < 3; ++i) Dialog_Update();
        EXPECT_EQ(Dialog_Active, 1);
        EXPECT_EQ(Dialog_UpdateFn, c.update);
        // A press made now answers it.
        Input_InjectKey(c.key, true);
        Input_InjectKey(c.key, false);
        Platform_PumpEvents();
        Dialog_Update();
        EXPECT_EQ(Dialog_Active, 0);
    }
}
