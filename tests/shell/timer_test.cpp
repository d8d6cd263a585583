// The level clock with a fixed frame time: its speed, the buy-time offer, the spent bonus pool,
// the time-out that costs a life and restarts the level, and the win with its bonus.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board/levelfile.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "effects/sound.h"
#include "platform/audio.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "support/started_fixture.h"
#include "support/play_input.h"
#include "shell/timer.h"

namespace {
class Timer_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        Player_Crt = 0;
        Level_Crt = 1;
        Screen_Set(SCREEN_LEVEL_INTRO);
        InGame_OnStart();
        Match_Lives = 3;
        Match_Score = 0;
        Relaxed_Mode = 0;
        Level_SpeedFactor = 1.0f;
        Step_Ms(100);
        ASSERT_GT(Tiles_On_Board(), 0);
    }
    void TearDown() override {
        Dialog_Close();
        Relaxed_Mode = 0;
        Started_Test::TearDown();
    }
    static void Step_Ms(float ms) {
        FrameTime_Ms = ms;
        FrameTime_Sec = ms / 1000;
    }
    static int Tiles_On_Board() {
        int n = 0;
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y)
                n += Table[x][y].background > 0 && Table[x][y].is_void == 0;
        return n;
    }
    static void Clear_Tiles() {
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y) Table[x][y].background = 0;
    }
    // A clock far from every warning and offer.
    static void Calm_Clock(int left) {
        Time_Left = left;
        Warn90_Done = Warn30_Done = 1;
        LowTime_Offer_Done = 1;
        Bonus_Time_Pool = 0;
    }
};
} // namespace

// The board's preparation of a level tells the shell, which clears its offer and warnings and
// the hourglass's flash for the new level.
TEST_F(Timer_Test, ANewLevelStartsWithoutOfferWarningsOrFlash) {
    Warn90_Done = Warn30_Done = LowTime_Offer_Done = 1;
    Hourglass_Flash_Active = 1;
    Level_LoadCurrent();
    EXPECT_EQ(Warn90_Done, 0);
    EXPECT_EQ(Warn30_Done, 0);
    EXPECT_EQ(LowTime_Offer_Done, 0);
    EXPECT_EQ(Hourglass_Flash_Active, 0);
}

TEST_F(Timer_Test, TheClockRunsAtTheEasedSpeedAndCountsTheTiles) {
    struct Case {
        float speed;
        int passed; // ms off the clock for a 100 ms frame
    } cases[] = {{1.0f, 100}, {0.98f, 98}, {0.94f, 94}, {0.75f, 75}, {0.0f, 100}};
    for (const Case& c : cases) {
        Calm_Clock(200000);
        Level_SpeedFactor = c.speed;
        Remaining_Tiles = -1;
        Level_UpdateTimer();
        EXPECT_EQ(Time_Left, 200000 - c.passed) << c.speed;
        EXPECT_EQ(Remaining_Tiles, Tiles_On_Board());
        EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    }
}

TEST_F(Timer_Test, NothingRunsWhileThePauseScreenIsUp) {
    Calm_Clock(200000);
    Screen_Crt = SCREEN_PAUSE;
    Level_UpdateTimer();
    EXPECT_EQ(Time_Left, 200000);
}

// Each warning is the hourglass flashing six times, the second one quicker: it starts in the step
// that crosses its mark and not again.
TEST_F(Timer_Test, TheWarningsComeOnceAt90And30Seconds) {
    struct Case {
        int mark;     // ms left
        int* done;    // the warning's flag
        int flash_ms; // six pulses
        float step;   // degrees of the pulse per ms
    } cases[] = {{90000, &Warn90_Done, 4500, 360 / 750.0f},
                 {30000, &Warn30_Done, 3000, 360 / 500.0f}};
    Calm_Clock(90150);
    Warn90_Done = Warn30_Done = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mark);
        Time_Left = c.mark + 150;
        Hourglass_Flash_Active = 0;
        Level_UpdateTimer();
        EXPECT_EQ(*c.done, 0);
        EXPECT_EQ(Hourglass_Flash_Active, 0);
        Level_UpdateTimer();
        EXPECT_EQ(*c.done, 1);
        EXPECT_EQ(Hourglass_Flash_Active, 1);
        EXPECT_EQ(Hourglass_Flash_End, c.flash_ms);
        EXPECT_FLOAT_EQ(Hourglass_Flash_Step, c.step);
        EXPECT_FLOAT_EQ(Hourglass_Flash_Time, 0);
        Hourglass_Flash_Active = 0; // drawn to its end
        Level_UpdateTimer();
        EXPECT_EQ(Hourglass_Flash_Active, 0) << "the warning came again";
    }
}

TEST_F(Timer_Test, TheOfferComesBelowTheThresholdAndBuyingReArmsIt) {
    // A one-minute level offers at half its time.
    Time_Max = 60000;
    LowTime_Threshold = 30000;
    Calm_Clock(30150);
    LowTime_Offer_Done = 0;
    Level_UpdateTimer();
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    Level_UpdateTimer();
    EXPECT_EQ(Screen_Crt, SCREEN_PAUSE); // the pause screen lies under the dialog
    EXPECT_EQ(Dialog_Active, 1);
    EXPECT_EQ(LowTime_Offer_Done, 1);
    Level_UpdateTimer(); // the clock stands still under the dialog
    EXPECT_EQ(Time_Left, 29950);

    LowTimeDialog_OnBuy();
    EXPECT_EQ(Time_Left, 149950);
    EXPECT_EQ(Time_Bought, 120000);
    EXPECT_EQ(Match_Lives, 2);
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(LowTime_Offer_Done, 0);

    Time_Left = 29000;
    Level_UpdateTimer();
    EXPECT_EQ(Dialog_Active, 1); // offered again
}

TEST_F(Timer_Test, DecliningWithEscOrRiskItEndsTheOfferForTheLevel) {
    for (int by_esc = 0; by_esc < 2; ++by_esc) {
        Calm_Clock(LowTime_Threshold + 150);
        LowTime_Offer_Done = 0;
        Level_UpdateTimer();
        Level_UpdateTimer();
        ASSERT_EQ(Dialog_Active, 1);
        if (by_esc) {
            Hit_Key(VK_ESCAPE);
            LowTimeDialog_Update();
        } else {
            LowTimeDialog_Close(); // the "Risk it" button's push
        }
        EXPECT_EQ(Dialog_Active, 0);
        EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
        EXPECT_EQ(Match_Lives, 3);
        Time_Left = LowTime_Threshold - 5000;
        Level_UpdateTimer();
        EXPECT_EQ(Dialog_Active, 0) << "offered again after declining";
    }
}

TEST_F(Timer_Test, NoOfferWithoutALife) {
    Match_Lives = 0;
    Calm_Clock(LowTime_Threshold - 1000);
    LowTime_Offer_Done = 0;
    Level_UpdateTimer();
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(LowTime_Offer_Done, 0);
}

TEST_F(Timer_Test, TheBonusPoolIsSpentBeforeTheTimeRunsOut) {
    Calm_Clock(-900); // -1000 after this frame
    Bonus_Time_Pool = 3000;
    Level_UpdateTimer();
    EXPECT_EQ(Time_Left, 2000);
    EXPECT_EQ(Bonus_Time_Pool, 0);
    EXPECT_EQ(Match_Lives, 3);
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
}

TEST_F(Timer_Test, TimeOutCostsALifeAndRestartsTheLevelOnTheSpot) {
    Calm_Clock(50);
    Table[0][0].background = 0; // a board with fewer tiles than the file's
    Level_UpdateTimer();
    EXPECT_EQ(Match_Lives, 2);
    EXPECT_EQ(Screen_Crt, SCREEN_PAUSE);
    ASSERT_EQ(Dialog_Active, 1);
    // The game-over sound plays, low, and slides from there.
    const Snd_Dynamic* sound = Snd_Dynamic_List.Last();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->snd, SFX_GAME_OVER);
    EXPECT_FLOAT_EQ(sound->rate, 0.75f);
    EXPECT_TRUE(Audio_Playing(sound->channel));

    Hit_Key(VK_RETURN);
    TimeOutDialog_Update();
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY); // no intro: straight back into the reloaded level
    EXPECT_EQ(Time_Left, Time_Max);
    EXPECT_EQ(Match_Lives, 2);
    EXPECT_EQ(Level_Crt, 1);
    EXPECT_EQ(Level_Result, 0);
}

TEST_F(Timer_Test, TheLastTimeOutLosesTheMatch) {
    Match_Lives = 1;
    Calm_Clock(50);
    Level_UpdateTimer();
    EXPECT_EQ(Match_Lives, 0);
    testing::internal::CaptureStdout();
    TimeOutDialog_Close();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("-1\n"), std::string::npos); // the rank, none without a table
    EXPECT_EQ(Level_Result, 2);
    EXPECT_EQ(LevelDone_Delay, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
    EXPECT_EQ(Level_LastPlayed, 1);
    EXPECT_EQ(Player_LevelFails[0][1], 1);
}

TEST_F(Timer_Test, ATimeOutBeatsTheLastTileInTheSameStep) {
    Calm_Clock(50);
    Clear_Tiles();
    Level_UpdateTimer();
    EXPECT_EQ(Remaining_Tiles, 0);
    EXPECT_EQ(Level_Result, 0);
    EXPECT_EQ(Match_Lives, 2);
    EXPECT_EQ(Screen_Crt, SCREEN_PAUSE);
}

TEST_F(Timer_Test, ClearingTheBoardWinsWithTheTimeBonus) {
    struct Case {
        int left, bought, points, bonus;
    } cases[] = {
        {50100, 0, 2000, 1000},    // 50 s left: 1000 + 20 points a second
        {100100, 120000, 1000, 0}, // bought time earns nothing
        {60100, 30000, 1600, 600},
    };
    for (const Case& c : cases) {
        Screen_Crt = SCREEN_PLAY;
        Level_Crt = 1;
        Match_Score = 500;
        Score_Start_Level = 500;
        Calm_Clock(c.left);
        Time_Bought = c.bought;
        Clear_Tiles();
        Level_UpdateTimer();
        EXPECT_EQ(Level_Result, 1);
        EXPECT_EQ(TimeBonus_Points, c.bonus);
        EXPECT_EQ(TimeBonus_Shown, c.bonus);
        EXPECT_EQ(LevelDone_Score, c.points);
        EXPECT_EQ(LevelDone_Delay, 4000);
        EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
        EXPECT_EQ(Level_LastPlayed, 1);
        EXPECT_EQ(Level_Crt, 2);
        EXPECT_EQ(Player_LevelState[0][1], 1);
        Screen_Set(SCREEN_LEVEL_INTRO);
        Level_Crt = 1;
        Screen_Set(SCREEN_LEVEL_INTRO);
    }
}

TEST_F(Timer_Test, TheRelaxedModeNeverRunsOutAndWinsWithoutPoints) {
    Relaxed_Mode = 1;
    Calm_Clock(50);
    LowTime_Offer_Done = Warn90_Done = Warn30_Done = 0;
    Level_UpdateTimer();
    EXPECT_EQ(Time_Left, -50); // it runs on, to no effect
    EXPECT_EQ(Match_Lives, 3);
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Warn90_Done, 0);
    Match_Score = 0;
    Clear_Tiles();
    Level_UpdateTimer();
    EXPECT_EQ(Level_Result, 1);
    EXPECT_EQ(Match_Score, 0);
    EXPECT_EQ(TimeBonus_HourglassFull, 0); // no clock left to scale the hourglass by
}

TEST_F(Timer_Test, TheLastTwentySecondsTickAsEachListedSecondIsCrossed) {
    std::vector<int> burst, heard; // whole seconds left in the steps that burst or sounded
    Calm_Clock(21150);
    while (Time_Left > 1000) {
        const int before = Particles_Count;
        Sfx_LastChannel = -1;
        Level_UpdateTimer();
        if (Particles_Count > before) burst.push_back(Time_Left / 1000);
        if (Sfx_LastChannel >= 0 && Audio_Playing(Sfx_Channels[Sfx_LastChannel]))
            heard.push_back(Time_Left / 1000);
    }
    EXPECT_EQ(burst, (std::vector<int>{20, 15, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(heard, burst); // each tick is the alarm too

    // No ticks while bonus seconds are still saved up.
    Calm_Clock(5050);
    Bonus_Time_Pool = 1;
    const int before = Particles_Count;
    Sfx_LastChannel = -1;
    Level_UpdateTimer();
    EXPECT_EQ(Particles_Count, before);
    EXPECT_EQ(Sfx_LastChannel, -1);
}

// The clock crossing the offer's threshold in the very step that clears the board: the level is
// won once. No buy-time dialog is left over the level-end screen, whose closing would send the
// won level back into play to be scored and booked a second time.
TEST_F(Timer_Test, NoOfferOverABoardClearedInTheSameStep) {
    Calm_Clock(LowTime_Threshold + 50);
    LowTime_Offer_Done = 0;
    Match_Score = Score_Start_Level = 500;
    Clear_Tiles();
    Level_UpdateTimer();
    EXPECT_EQ(Level_Result, 1);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
    EXPECT_EQ(Dialog_Active, 0);
    const int score = Match_Score;

    // Esc, the natural answer to a dialog, now leaves the level end for the menu.
    Hit_Key(VK_ESCAPE);
    for (int i = 0; i < 3; ++i) MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    EXPECT_EQ(Match_Score, score);
    EXPECT_EQ(Level_Crt, 2);
    EXPECT_EQ(Player_LevelState[0][2], -1) << "the next level was booked as won unplayed";
}

// Enter and the release of a press on "Ok" in one frame close the time-out dialog once: a lost
// match stays lost, on the level-end screen, and a late second close does nothing.
TEST_F(Timer_Test, ALostMatchClosesItsTimeOutDialogOnce) {
    Match_Lives = 1;
    Calm_Clock(50);
    Level_UpdateTimer();
    ASSERT_EQ(Dialog_Active, 1);
    const int ok_x = Screen_CX, ok_y = Screen_CY + 150 - 41 - 20 + 20; // the "Ok" button
    Input_InjectMouseMove(ok_x, ok_y);
    MainLoop_Pass();
    Input_InjectMouseButton(MOUSE_LEFT, true);
    MainLoop_Pass();
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Pass_With_Keys({VK_RETURN});
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
    EXPECT_EQ(Level_Result, 2);
    EXPECT_EQ(Level_Crt, 2);
    EXPECT_EQ(Match_Exists(), 0); // the lost match is gone with its files

    TimeOutDialog_Close();
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
    EXPECT_EQ(Level_Result, 2);
    EXPECT_EQ(Match_Exists(), 0) << "a second close restarted the next level in a new match";
}

// Esc declines the offer; a release on "Buy Time" in the same frame, or a late push, buys nothing.
TEST_F(Timer_Test, ADeclinedOfferBuysNothingLater) {
    Calm_Clock(LowTime_Threshold + 50);
    LowTime_Offer_Done = 0;
    Level_UpdateTimer();
    ASSERT_EQ(Dialog_Active, 1);
    const int buy_x = Screen_CX - 200 + 40 + 70, buy_y = Screen_CY + 150 - 41 - 20 + 20;
    Input_InjectMouseMove(buy_x, buy_y);
    MainLoop_Pass();
    Input_InjectMouseButton(MOUSE_LEFT, true);
    MainLoop_Pass();
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Pass_With_Keys({VK_ESCAPE});
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    EXPECT_EQ(Match_Lives, 3);
    EXPECT_EQ(Time_Bought, 0);

    LowTimeDialog_OnBuy();
    EXPECT_EQ(Match_Lives, 3);
    EXPECT_EQ(Time_Bought, 0);
    EXPECT_EQ(LowTime_Offer_Done, 1);
}

// A win in the step that brings the clock to exactly 0 ms, and one just above the bought time:
// the level-done dialog has no hourglass, or a tiny one, and is drawn without a division by zero.
TEST_F(Timer_Test, AWinWithTheClockAtZeroOrBarelyAboveTheBoughtTime) {
    struct Case {
        int left, bought, bonus; // left before the frame
    } cases[] = {{100, 0, 0}, {120150, 120000, 1}};
    for (const Case& c : cases) {
        Screen_Crt = SCREEN_PLAY;
        Level_Crt = 1;
        Match_Score = Score_Start_Level = 0;
        Calm_Clock(c.left); // this 100 ms frame takes it to c.left - 100
        Time_Bought = c.bought;
        Clear_Tiles();
        Level_UpdateTimer();
        ASSERT_EQ(Level_Result, 1);
        EXPECT_EQ(TimeBonus_Points, c.bonus);
        const int64_t full =
            c.left - 100 > 0 ? int64_t(c.bonus) * (Time_Max + c.bought) / (c.left - 100) : 0;
        EXPECT_EQ(TimeBonus_HourglassFull, full);
        EXPECT_EQ(Match_Score, 1000 + c.bonus);
        LevelDoneDialog_Open();
        LevelDoneDialog_Draw();
        Dialog_Close();
        Level_Crt = 1;
        Screen_Set(SCREEN_LEVEL_INTRO);
    }
}

// An Enter pressed during play long before the time runs out (to close a tip, say) is never read
// by the play screen; the time-out dialog must still wait for an answer given after it showed,
// with a life left or with the last one.
TEST_F(Timer_Test, AnEnterPressedLongBeforeTheTimeOutDoesNotCloseItsDialog) {
    for (int& seen : Tips_Seen[0]) seen = 1; // no tip holds the board
    for (int lives : {3, 1}) {
        SCOPED_TRACE(lives);
        Match_Lives = lives;
        Step_Ms(16);
        for (int i = 0; i < 2000 && RevealWave_Active == 1; ++i) MainLoop_Pass(); // the clock runs
        Calm_Clock(200000);
        Pass_With_Keys({VK_RETURN});
        for (int i = 0; i < 5; ++i) MainLoop_Pass();
        ASSERT_EQ(Screen_Crt, SCREEN_PLAY);
        Calm_Clock(10); // runs out in the next pass
        for (int i = 0; i < 30; ++i) MainLoop_Pass();
        EXPECT_EQ(Dialog_Active, 1);
        EXPECT_EQ(Dialog_UpdateFn, TimeOutDialog_Update);
        EXPECT_EQ(Screen_Crt, SCREEN_PAUSE);
        EXPECT_EQ(Match_Lives, lives - 1);

        testing::internal::CaptureStdout();
        Pass_With_Keys({VK_RETURN}); // the answer
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(Dialog_Active, 0);
        EXPECT_EQ(Screen_Crt, lives > 1 ? SCREEN_PLAY : SCREEN_LEVEL_END);
    }
}
