// Auto-play in the running game, through the real main loop, headless: Left Ctrl + P + A turns it
// on and off and the move hint stands still meanwhile; turned on after entering level 1 through
// the main menu, the map and the intro, it plays the level to a win and goes straight on to
// level 2 without the end screen; the time cheat wins a level at 65 seconds left. The board's
// invariants are checked on every board frame.
#include <gtest/gtest.h>

#include <string>

#include "board/autoplay.h"
#include "board/host.h"
#include "board/invariants.h"
#include "board/levelfile.h"
#include "board/movehint.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/revealwave.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/levelmap.h"
#include "shell/mainloop.h"
#include "shell/mainmenu.h"
#include "shell/menuintro.h"
#include "shell/players.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "support/started_fixture.h"
#include "support/play_input.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

namespace {

class AutoPlay_Game_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        Board_Checks_On = true;
        Board_Shell.invariant_broken = [](const std::string& what) {
            ADD_FAILURE() << "board invariant: " << what;
        };
        AutoPlay_TimeCheat = AutoPlay_UseHammer = AutoPlay_UseLaunchers = 1;
        Park_Mouse();
    }
    void TearDown() override {
        AutoPlay_On = 0;
        Board_Shell.invariant_broken = Board_StopOnInvariant;
        Started_Test::TearDown();
    }

    // Off the board, the HUD's menu button and the hammer icon.
    static void Park_Mouse() { Input_InjectMouseMove(790, 590); }

    // One pass; a tip that holds the board is closed as a player would.
    void Pass() {
        if (TipBox_Visible)
            Pass_With_Keys({VK_SPACE});
        else
            MainLoop_Pass();
    }
    // A click in a button's middle; the pointer leaves it afterwards.
    void Click_Button(const ButtonAnim* b) {
        Click(b->x + b->img_dx / 2, b->y + b->img_dy / 2);
        Park_Mouse();
    }
    void AutoPlay_Keys() {
        Input_InjectKey(VK_LCONTROL, true);
        Input_InjectKey('P', true);
        Pass_With_Keys({'A'});
        Input_InjectKey('P', false);
        Input_InjectKey(VK_LCONTROL, false);
        MainLoop_Pass();
    }
    // Straight into a level's play screen, as the level map's start does.
    void Enter_Level(int level) {
        Level_Crt = level;
        Screen_Set(SCREEN_LEVEL_INTRO);
        Screen_Set(SCREEN_PLAY);
    }
};

TEST_F(AutoPlay_Game_Test, KeysTurnItOnAndOffAndTheHintStandsStill) {
    Enter_Level(3);
    for (int i = 0; i < 150; ++i) Pass(); // the reveal wave
    ASSERT_EQ(Screen_Crt, SCREEN_PLAY);

    // A with only one of the two held keys does nothing.
    Input_InjectKey(VK_LCONTROL, true);
    Pass_With_Keys({'A'});
    Input_InjectKey(VK_LCONTROL, false);
    Input_InjectKey('P', true);
    Pass_With_Keys({'A'});
    Input_InjectKey('P', false);
    EXPECT_EQ(AutoPlay_On, 0);

    AutoPlay_Keys();
    ASSERT_EQ(AutoPlay_On, 1);
    // A scored match re-arms the hint's delay; between matches it does not count down.
    const int moves = Moves_Count;
    int hint = MoveHint_Timer, counted_down = 0;
    for (int i = 0; i < 400 && Screen_Crt == SCREEN_PLAY; ++i) {
        Pass();
        counted_down += MoveHint_Timer != hint && MoveHint_Timer != MoveHint_Delay();
        hint = MoveHint_Timer;
    }
    EXPECT_EQ(counted_down, 0) << "the hint waits while auto-play plays";
    EXPECT_GT(Moves_Count, moves + 5) << "a swap every half second or so";

    AutoPlay_Keys();
    EXPECT_EQ(AutoPlay_On, 0);
    const int moves_off = Moves_Count;
    for (int i = 0; i < 120; ++i) {
        Pass();
        counted_down += MoveHint_Timer < hint;
        hint = MoveHint_Timer;
    }
    EXPECT_GT(counted_down, 100) << "the hint counts down again";
    // Swaps already started may still match; no new ones are made.
    for (int i = 0; i < 300; ++i) Pass();
    EXPECT_LE(Moves_Count, moves_off + 2);
}

TEST_F(AutoPlay_Game_Test, PlaysLevelOneToAWinAndGoesOnToLevelTwo) {

    // Level 1 through the menus, as a player starts it.
    for (int i = 0; i < 6000 && Screen_Crt != SCREEN_PLAY; ++i) {
        MainLoop_Pass();
        if (Screen_Crt == SCREEN_MAIN_MENU && Dialog_Active == 1) { // the first run's name
            if (Name_Edit_Text.empty()) {
                if (i % 30 == 0)
                    for (char c : std::string("Auto")) Input_InjectChar(c);
            } else {
                Pass_With_Keys({VK_RETURN}); // typed in one pass, confirmed in the next
            }
        } else if (Screen_Crt == SCREEN_MAIN_MENU && Dialog_Active == 0 && First_Run != 1 &&
                   MenuIntro_Stage == INTRO_DONE) {
            Click_Button(MainMenu_Buttons.First()); // Play
        } else if (Screen_Crt == SCREEN_LEVEL_MAP) {
            Click_Button(Btn_Map_Start);
        } else if (Screen_Crt == SCREEN_LEVEL_INTRO && i % 30 == 0) {
            Pass_With_Keys({VK_SPACE});
        }
    }
    ASSERT_EQ(Screen_Crt, SCREEN_PLAY);
    ASSERT_EQ(Level_Crt, 1);
    AutoPlay_Keys();
    ASSERT_EQ(AutoPlay_On, 1);

    // The time cheat wins it by 65 s left at the latest.
    bool end_screen = false;
    for (int i = 0; i < 12000 && Level_Crt == 1; ++i) {
        Pass();
        end_screen |= Screen_Crt == SCREEN_LEVEL_END;
    }
    EXPECT_FALSE(end_screen) << "auto-play goes on without the end screen";
    ASSERT_EQ(Level_Crt, 2);
    EXPECT_EQ(Level_File_Path, Level_FileName(2));
    EXPECT_EQ(Size("match_0.qzm"), 48);
    EXPECT_EQ(Int_At("match_0.qzm", 16), 2) << "the match is saved at the next level";
    EXPECT_EQ(Size("kv_config.bin"), 62288);

    // Level 2 is being played: its tiles are there and go, the clock runs.
    for (int i = 0; i < 200; ++i) Pass(); // its reveal wave
    const int time_left = Time_Left, layers = [] {
        int n = 0;
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y) n += Table[x][y].is_void ? 0 : Table[x][y].background;
        return n;
    }();
    EXPECT_GT(layers, 0);
    for (int i = 0; i < 600; ++i) Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    EXPECT_EQ(Level_Crt, 2);
    EXPECT_LT(Time_Left, time_left);
    EXPECT_GT(Moves_Count, 0);
}

TEST_F(AutoPlay_Game_Test, TimeCheatWinsAtSixtyFiveSecondsAndTheNextLevelPlays) {
    Match_New();
    Enter_Level(5);
    for (int i = 0; i < 150; ++i) Pass();
    AutoPlay_Keys();
    ASSERT_EQ(AutoPlay_On, 1);
    const int score = Match_Score;
    Time_Left = 65000 + 5 * 20; // a few frames above the cheat
    bool end_screen = false;
    for (int i = 0; i < 60 && Level_Crt == 5; ++i) {
        Pass();
        end_screen |= Screen_Crt == SCREEN_LEVEL_END;
    }
    EXPECT_FALSE(end_screen);
    ASSERT_EQ(Level_Crt, 6)
        << "the level comes from the saved match, not from the 2 the win sets first";
    EXPECT_EQ(Level_File_Path, Level_FileName(6));
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    EXPECT_GE(Match_Score, score + 1000 + 64 * 20) << "the win's 1000 points and its time bonus";
}

} // namespace

// Each level auto-play wins goes straight on at the next, saved in the match record: on disk
// that level is open in the progress file too, so a kill at any moment never leaves a record
// naming a locked level. Auto-play's wins themselves are not booked.
TEST_F(AutoPlay_Game_Test, TheRecordNeverNamesALevelTheProgressFileKeepsLocked) {
    Match_New();
    Enter_Level(5);
    for (int i = 0; i < 150; ++i) Pass();
    AutoPlay_Keys();
    ASSERT_EQ(AutoPlay_On, 1);
    for (int level = 5; level < 8; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(Player_LevelState[0][level + 1], 0);
        Time_Left = 65000 + 5 * 20; // a few frames above the time cheat
        for (int i = 0; i < 60 && Level_Crt == level; ++i) Pass();
        ASSERT_EQ(Level_Crt, level + 1);
        EXPECT_EQ(Int_At("match_0.qzm", 16), level + 1);
        EXPECT_EQ(Int_At("kv_config.bin", 17000 + (level + 1) * 4), -1) << "open on disk";
        EXPECT_EQ(Int_At("kv_config.bin", 17000 + level * 4), -1) << "won, but not booked";
        for (int i = 0; i < 150; ++i) Pass(); // the next level's reveal wave
    }
}
