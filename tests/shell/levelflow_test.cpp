// The flow round one level: the easing from the failure count when play begins, the booking of
// the finish with the advance, the pause left and re-entered by direct writes, the intro's keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/draw.h"
#include "board/levelfile.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/background.h"
#include "effects/music.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/resources.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "support/started_fixture.h"
#include "support/play_input.h"
#include "shell/timer.h"

namespace {
class Level_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        Player_Crt = 0;
        Level_Crt = 1;
        Screen_Set(SCREEN_LEVEL_INTRO);
    }
};
} // namespace

TEST_F(Level_Test, FailuresEaseTheRefillChancesAndTheClock) {
    struct Case {
        int fails, golden; // from a level file's 20 %
        float speed;
    } cases[] = {{0, 20, 1.0f}, {1, 16, 0.98f}, {2, 13, 0.94f}, {3, 10, 0.91f},
                 {6, 1, 0.82f}, {9, 1, 0.75f},  {40, 1, 0.75f}};
    for (const Case& c : cases) {
        Player_LevelFails[0][1] = c.fails;
        Golden_Percent = 20;
        Shield_Percent = 0;
        Level_BeginPlay();
        EXPECT_EQ(Easyness, c.fails);
        EXPECT_EQ(Golden_Percent, c.golden) << c.fails << " failures";
        EXPECT_EQ(Shield_Percent, 0) << "a chance of 0 stays 0";
        EXPECT_FLOAT_EQ(Level_SpeedFactor, c.speed) << c.fails << " failures";
    }
}

// A replay of a won level keeps its win: the win is the only record that the level was beaten.
TEST_F(Level_Test, StartingPlayBooksTheStartAndKeepsACompletedLevelWon) {
    Player_LevelState[0][1] = 1;
    Player_LevelPlays[0][1] = 4;
    Level_Score = 77;
    Board_Alpha = 0.05f;
    Level_NewStarted = 1;
    InGame_OnStart();
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    EXPECT_EQ(Level_Result, 0);
    EXPECT_EQ(Player_LevelPlays[0][1], 5);
    EXPECT_EQ(Player_LevelState[0][1], 1);
    EXPECT_EQ(Player_LevelCrt[0], 1);
    EXPECT_EQ(Level_StartMs, static_cast<int64_t>(System_Millisecs()));
    EXPECT_EQ(Level_Score, 0);
    EXPECT_EQ(Board_Alpha, 1.0f);
    EXPECT_EQ(Level_NewStarted, 0);
    EXPECT_EQ(Remaining_Tiles, Table_W * Table_H);
}

// Starting a level opens it when it was locked (the developer's key on the map starts one), and
// leaves an open one open.
TEST_F(Level_Test, StartingPlayOpensALockedLevel) {
    for (int before : {0, -1}) {
        Level_Crt = 9;
        Player_LevelState[0][9] = before;
        Screen_Set(SCREEN_LEVEL_INTRO);
        InGame_OnStart();
        EXPECT_EQ(Player_LevelState[0][9], -1) << before;
    }
}

// A lost replay of a won level counts its failure, so the level eases, but keeps the win; a level
// never won stays open. On disk at once, as every finish is.
TEST_F(Level_Test, ALostReplayOfAWonLevelKeepsTheWin) {
    struct Case {
        int state_before, state_after;
    } cases[] = {{1, 1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state_before);
        Level_Crt = 4;
        Player_LevelState[0][4] = c.state_before;
        Player_LevelFails[0][4] = 2;
        Screen_Set(SCREEN_LEVEL_INTRO);
        InGame_OnStart();
        Level_Result = 2;
        Screen_Set(SCREEN_LEVEL_END);
        EXPECT_EQ(Player_LevelState[0][4], c.state_after);
        EXPECT_EQ(Player_LevelFails[0][4], 3);
        EXPECT_EQ(Int_At("kv_config.bin", 17000 + 4 * 4), c.state_after);
        EXPECT_EQ(Int_At("kv_config.bin", 53804 + 4 * 4), 3);
    }
}

TEST_F(Level_Test, SpaceOrEnterOnTheIntroStartsPlay) {
    for (int key : {VK_SPACE, VK_RETURN}) {
        Screen_Set(SCREEN_LEVEL_INTRO);
        Background_Fading = 0;
        Hit_Key(key);
        LevelIntro_Frame();
        EXPECT_EQ(Screen_Crt, SCREEN_PLAY) << key;
    }
}

TEST_F(Level_Test, AWinBooksTimeStateAndFailures) {
    InGame_OnStart();
    Player_LevelFails[0][1] = 4;
    Player_BestTime[0][1] = 0;
    const int total = Level_TotalTime[1], won = Level_Won_Count;
    Level_StartMs = static_cast<int64_t>(System_Millisecs()) - 65000;
    Level_Result = 1;
    Screen_Set(SCREEN_LEVEL_END);
    EXPECT_EQ(Level_PlayMs, 65000);
    EXPECT_EQ(Level_TotalTime[1], total + 65000);
    EXPECT_EQ(Player_BestTime[0][1], 65000);
    EXPECT_EQ(Player_LevelState[0][1], 1);
    EXPECT_EQ(Player_LevelFails[0][1], 0);
    EXPECT_EQ(Level_Won_Count, won + 1);
    EXPECT_EQ(Level_LastPlayed, 1);
    EXPECT_EQ(Level_Crt, 2);
    EXPECT_EQ(Player_LevelState[0][2], -1); // the next level opens
    EXPECT_EQ(Player_LevelCrt[0], 2);
    EXPECT_EQ(LevelEnd_Win_Timer, 1000);
    EXPECT_EQ(LevelEnd_Lose_Timer, 3000);
    EXPECT_EQ(Ambient_State, AMBIENT_FADING_OUT);

    // A slower win keeps the best time.
    Level_Crt = 1;
    Screen_Set(SCREEN_LEVEL_INTRO);
    InGame_OnStart();
    Level_StartMs = static_cast<int64_t>(System_Millisecs()) - 90000;
    Level_Result = 1;
    Screen_Set(SCREEN_LEVEL_END);
    EXPECT_EQ(Player_BestTime[0][1], 65000);
}

TEST_F(Level_Test, ALostMatchOpensTheNextLevelAndReplayGoesBack) {
    Level_Crt = 12;
    Screen_Set(SCREEN_LEVEL_INTRO);
    InGame_OnStart();
    Player_LevelFails[0][12] = 2;
    Player_LevelState[0][13] = 0;
    Level_Result = 2;
    Screen_Set(SCREEN_LEVEL_END);
    EXPECT_EQ(Player_LevelFails[0][12], 3);
    EXPECT_EQ(Player_LevelState[0][12], -1);
    EXPECT_EQ(Level_Crt, 13);
    EXPECT_EQ(Player_LevelState[0][13], -1);
    InGame_OnReplayLevel();
    EXPECT_EQ(Level_Crt, 12);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_File_Path, "incbin::levels/level_012.qzl");
}

// The finish writes the progress file after its booking: a crash on the level-end screen keeps
// the won level, the failure of a lost one and the level each opened.
TEST_F(Level_Test, TheFinishIsOnDiskAtOnce) {
    auto state_on_disk = [this](int level) { return Int_At("kv_config.bin", 17000 + level * 4); };
    auto fails_on_disk = [this](int level) { return Int_At("kv_config.bin", 53804 + level * 4); };
    InGame_OnStart();
    Level_Result = 1;
    Screen_Set(SCREEN_LEVEL_END);
    EXPECT_EQ(state_on_disk(1), 1);
    EXPECT_EQ(state_on_disk(2), -1);
    EXPECT_EQ(Int_At("kv_config.bin", 8520), 2); // the player's current level

    Level_Crt = 5;
    Player_LevelState[0][6] = 0;
    Screen_Set(SCREEN_LEVEL_INTRO);
    InGame_OnStart();
    TimeBonus_Shown = 800; // left over from a win whose count was cut short
    Level_Result = 2;
    Screen_Set(SCREEN_LEVEL_END);
    EXPECT_EQ(fails_on_disk(5), 1);
    EXPECT_EQ(state_on_disk(6), -1);
    EXPECT_EQ(TimeBonus_Shown, 0); // a lost match has no bonus to count
}

TEST_F(Level_Test, TheLastLevelWrapsToTheFirstOnTheFirstMapPage) {
    Player_MapPage[0] = 4;
    Level_Crt = Level_Last;
    Level_Advance();
    EXPECT_EQ(Level_Crt, 1);
    EXPECT_EQ(Player_MapPage[0], 0);
    EXPECT_EQ(Player_LevelCrt[0], 1);
    EXPECT_EQ(Level_NextOf(Level_Last - 1), Level_Last);
    EXPECT_EQ(Level_NextOf(Levels_Max - 1), 1); // a number past the tables never indexes them
}

TEST_F(Level_Test, PauseAndResumeAreDirectWritesThatKeepTheKeys) {
    InGame_OnStart();
    Hit_Key(VK_ESCAPE);
    MainLoop_Pass(); // the play frame pauses on Esc
    ASSERT_EQ(Screen_Crt, SCREEN_PAUSE);

    // Esc on the pause screen does nothing, and is dropped there: play, which reads Esc before
    // anything else, must not pause again the moment "Resume Game" returns to it. Other keys
    // pressed while paused are still pending in play.
    Hit_Key(VK_ESCAPE);
    Hit_Key(VK_SPACE);
    MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_PAUSE);
    EXPECT_EQ(Board_Alpha, 0.5f);
    const int plays = Player_LevelPlays[0][1];
    InGame_OnResume();
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    EXPECT_EQ(Board_Alpha, 1.0f);
    EXPECT_EQ(Player_LevelPlays[0][1], plays); // no fresh start of play
    EXPECT_EQ(Input_KeyHit(VK_SPACE), 1);
    MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY) << "Resume Game paused again at once";
}

TEST_F(Level_Test, MainMenuFromThePauseLeavesTheMatch) {
    InGame_OnStart();
    Screen_Crt = SCREEN_PAUSE;
    Match_Score = 0;
    Match_Lives = 3;
    InGame_OnMainMenu();
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    EXPECT_EQ(Dialog_Active, 0);
}

// Level 3 from its intro through Start into play, then paused and under the time dialogs, each
// saved for a look when SPARKVALE_TEST_FRAMES names a folder.
TEST_F(Level_Test, ALevelRunsFromItsIntroIntoPlayAndThePause) {
    const char* dir = std::getenv("SPARKVALE_TEST_FRAMES");
    auto save = [dir](const char* name) {
        if (dir) Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
    };
    Level_Crt = 3;
    Tips_Seen[Player_Crt][5] = 1; // the level's tip has been read: this run is about its flow
    Match_New();
    Screen_Set(SCREEN_LEVEL_INTRO);
    for (int i = 0; i < 40; ++i) MainLoop_Pass();
    save("intro_transition");
    for (int i = 0; i < 2000 && Background_Fading == 1; ++i) MainLoop_Pass();
    for (int i = 0; i < 90; ++i) MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Background_Fading, 0);
    EXPECT_GT(LevelIntro_TextAlpha, 1.0f); // the Start button and captions are fully in
    save("intro");

    Hit_Key(VK_RETURN);
    MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    const int start = Time_Left;
    for (int i = 0; i < 240; ++i) MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    EXPECT_LT(Time_Left, start); // the clock runs once the board is revealed
    save("play");

    Hit_Key(VK_ESCAPE);
    for (int i = 0; i < 3; ++i) MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_PAUSE);
    save("pause");
    InGame_OnResume();

    Time_Left = LowTime_Threshold + 10;
    LowTime_Offer_Done = 0;
    for (int i = 0; i < 3; ++i) MainLoop_Pass();
    EXPECT_EQ(Dialog_Active, 1);
    save("lowtime");
    LowTimeDialog_Close();

    Time_Left = 10;
    Bonus_Time_Pool = 0;
    for (int i = 0; i < 3; ++i) MainLoop_Pass();
    EXPECT_EQ(Dialog_Active, 1);
    save("timeout");
    TimeOutDialog_Close();
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);

    // Won with 50 s left: the level-done dialog over the standing board.
    Time_Left = 50000;
    Match_Score = 12340;
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) Table[x][y].background = 0;
    Level_UpdateTimer();
    EXPECT_EQ(Level_Result, 1);
    LevelDoneDialog_Open();
    Pause_Frame();
    LevelDoneDialog_Draw();
    save("leveldone");
    Dialog_Close();
}

// The intro's captions fade in with the panel they stand on, at its alpha (twice the board's plus
// a quarter of the Start button's), so they take about four seconds to show fully, as the panel
// does, while the Start button is whole after one. Drawn over nothing, a pixel the captions'
// letters cover whole is their alpha of white.
TEST_F(Level_Test, TheIntroCaptionsFadeInWithTheirPanel) {
    Image* const panel = Img_Fond_Game_Datas;
    Img_Fond_Game_Datas = nullptr; // the captions alone
    Background_Index = -1;         // over a black screen
    Background_Fading = 0;
    Draw_SetClearColor(0, 0, 0);
    // "Level 1" and "Initial Time:   ..." below the Start button, as white as they are drawn.
    const auto captions = [](float button_alpha) {
        LevelIntro_Alpha = 0.05f; // the board's share, full after a second
        LevelIntro_TextAlpha = button_alpha;
        FrameTime_Ms = 0, FrameTime_Sec = 0;
        LevelIntro_Frame();
        std::vector<uint32_t> px(300 * 50);
        EXPECT_TRUE(Video_ReadPixels(250, Btn_Start->y + 168, 300, 50, px.data()));
        std::vector<int> white(px.size());
        for (size_t i = 0; i < px.size(); ++i)
            white[i] =
                std::min({int(px[i] >> 16 & 0xFF), int(px[i] >> 8 & 0xFF), int(px[i] & 0xFF)});
        return white;
    };
    const std::vector<int> whole = captions(10.0f);
    struct Case {
        float button_alpha, caption_alpha;
    } cases[] = {{0.4f, 0.2f}, {1.0f, 0.35f}, {2.0f, 0.6f}, {3.6f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button_alpha);
        const std::vector<int> now = captions(c.button_alpha);
        int covered = 0, faintest = 255; // where letters overlap, their alphas add up
        for (size_t i = 0; i < now.size(); ++i)
            if (whole[i] == 255) covered += 1, faintest = std::min(faintest, now[i]);
        ASSERT_GT(covered, 50);
        EXPECT_NEAR(faintest, 255 * c.caption_alpha, 8);
    }
    Img_Fond_Game_Datas = panel;
}
