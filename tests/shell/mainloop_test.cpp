// The main loop's passes on the virtual clock with scripted input: screen switching, the
// window-lost states, the close request, the maximise switch and Esc+E.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

#include "board/levelfile.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/options.h"
#include "shell/screens.h"
#include "support/started_fixture.h"

namespace {
class MainLoop_Test : public Started_Test {};
} // namespace

TEST_F(MainLoop_Test, StartUpEndsOnTheMainMenuAndEscWithEQuitsAtTheEndOfThePass) {
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    for (int i = 0; i < 5; ++i) MainLoop_Pass();
    EXPECT_EQ(Quit_Requested, 0);
    Pass_With_Keys({VK_ESCAPE});
    EXPECT_EQ(Quit_Requested, 0);
    Pass_With_Keys({VK_ESCAPE, 'E'});
    EXPECT_EQ(Quit_Requested, 1);
}

TEST_F(MainLoop_Test, ScreenSetForgetsKeysAndDirectWritesKeepThem) {
    Input_InjectKey(VK_SPACE, true);
    Input_InjectKey(VK_SPACE, false);
    Platform_PumpEvents();
    Screen_Crt = SCREEN_PAUSE; // a direct write, as pausing does
    EXPECT_EQ(Input_KeyHit(VK_SPACE), 1);

    Input_InjectKey(VK_SPACE, true);
    Input_InjectKey(VK_SPACE, false);
    Platform_PumpEvents();
    Screen_Set(SCREEN_LEVEL_MAP);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
    EXPECT_EQ(Input_KeyHit(VK_SPACE), 0);
}

TEST_F(MainLoop_Test, EnteringTheLevelIntroLoadsTheCurrentLevel) {
    Level_Crt = 7;
    Screen_Set(SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_File_Path, "incbin::levels/level_007.qzl");
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    // Numbers outside the table run no enter routine and are stored as they are; the loop then
    // runs the main menu's frame.
    Screen_Set(42);
    EXPECT_EQ(Screen_Crt, 42);
    MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, 42);
}

TEST_F(MainLoop_Test, AMinimisedWindowShowsTheLostScreenAndComesBackToItsScreen) {
    Windowed_Mode = 1;
    Level_Crt = 1; // a level on the board, so that the play frame's clock has a level to run
    Screen_Set(SCREEN_LEVEL_INTRO);
    Screen_Set(SCREEN_PLAY);
    Video_TestSetState(false, true, false, true);
    const uint64_t t0 = System_Millisecs();
    MainLoop_Pass();
    EXPECT_EQ(Window_Lost, 1);
    EXPECT_EQ(Screen_Crt, SCREEN_WINDOW_LOST);
    EXPECT_EQ(Screen_Saved, SCREEN_PLAY);
    EXPECT_EQ(System_Millisecs() - t0, 110u); // slept, and nothing presented
    MainLoop_Pass();
    EXPECT_EQ(Screen_Saved, SCREEN_PLAY);

    Video_TestSetState(true, false, false, true);
    MainLoop_Pass();
    EXPECT_EQ(Window_Lost, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
}

TEST_F(MainLoop_Test, FocusLostTableOfWindowStates) {
    struct Case {
        int windowed;
        bool minimised, visible;
        int lost, screen;
    } cases[] = {
        {1, false, true, 2, SCREEN_LEVEL_MAP},   // a visible window keeps running its screen
        {0, false, true, 1, SCREEN_WINDOW_LOST}, // full screen always loses its window
        {1, false, false, 1, SCREEN_WINDOW_LOST},
        {1, true, true, 1, SCREEN_WINDOW_LOST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lost);
        Windowed_Mode = c.windowed;
        Screen_Crt = SCREEN_LEVEL_MAP;
        Window_Lost = 0;
        Video_TestSetState(false, c.minimised, false, c.visible);
        MainLoop_Pass();
        EXPECT_EQ(Window_Lost, c.lost);
        EXPECT_EQ(Screen_Crt, c.screen);
        Video_TestSetState(true, false, false, true);
        MainLoop_Pass();
        EXPECT_EQ(Window_Lost, 0);
        EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
    }
}

TEST_F(MainLoop_Test, AnActivePassPresentsOneFrame) {
    const uint64_t t0 = System_Millisecs();
    MainLoop_Pass();
    EXPECT_GT(System_Millisecs(), t0);
    EXPECT_LT(System_Millisecs() - t0, 100u);
}

TEST_F(MainLoop_Test, ACloseRequestQuitsAndTheProgressIsSaved) {
    Player_BestTime[0][5] = 1234;
    Video_TestRequestClose();
    MainLoop_Run();
    EXPECT_EQ(Quit_Requested, 1);
    EXPECT_EQ(Size("kv_config.bin"), 62288);
    EXPECT_EQ(Int_At("kv_config.bin", 33880 + 5 * 4), 1234);
}

TEST_F(MainLoop_Test, AFailedSaveAtTheEndTellsThePlayer) {
    const std::string before = Read("kv_config.bin");
    Player_BestTime[0][5] = 1234;
    Video_TestRequestClose();
    // A file size limit stands in for a full disk: the progress file no longer fits, while the
    // few lines of standard error that the test captures in a file still do.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    MainLoop_Run();
    const std::string err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    // Headless, the message box goes to standard error under the window title; it names the
    // folder and says why.
    EXPECT_NE(err.find("Sparkvale: Your progress could not be saved in the game's folder\n" + dir +
                       "\n(kv_config.bin: the disk is full)"),
              std::string::npos)
        << err;
    EXPECT_EQ(Read("kv_config.bin"), before); // the last good file stays whole

    // A progress file known to be read-only from the start was reported then: no second message.
    Config_BinWritable = 0;
    Quit_Requested = 0;
    Video_TestRequestClose();
    testing::internal::CaptureStderr();
    MainLoop_Run();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("could not be saved"), std::string::npos);
}

TEST_F(MainLoop_Test, ATapOnAButtonQuickerThanAFramePushesIt) {
    First_Run = 0;                   // a returning player: the menu offers Play
    Input_InjectMouseMove(600, 150); // over Play
    MainLoop_Pass();
    ASSERT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    // A touchpad tap: press and release reach the game between two passes.
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Input_InjectMouseButton(MOUSE_LEFT, false);
    for (int i = 0; i < 3; ++i) MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
}

TEST_F(MainLoop_Test, MaximisingSwitchesToFullScreenAndStoresIt) {
    Windowed_Mode = 1;
    Graphics_Open(Windowed_Mode);
    Config_SetValue("WINDOWED_MODE", "1");
    Video_TestSetState(true, false, true, true);
    MainLoop_Pass();
    EXPECT_EQ(Windowed_Mode, 0);
    EXPECT_EQ(Options_Windowed, 0);
    EXPECT_TRUE(Video_Fullscreen());
    EXPECT_EQ(Config_GetValue(Read("kv_config.txt"), "WINDOWED_MODE"), "0");
    // Full screen is not maximised, so the next pass does not switch again.
    EXPECT_FALSE(Video_Maximised());
}

// A dialog that swallows input forgets the held keys before the loop looks at Esc and E, so
// while it is open Esc+E does not quit; it does again once the dialog is closed.
TEST_F(MainLoop_Test, ASwallowingDialogHidesEscAndE) {
    Dialog_Open([] {}, [] {}, 0);
    Input_InjectKey(VK_ESCAPE, true);
    MainLoop_Pass();
    Pass_With_Keys({'E'});
    Input_InjectKey(VK_ESCAPE, false);
    Pass_With_Keys({VK_ESCAPE, 'E'});
    EXPECT_EQ(Quit_Requested, 0);
    Dialog_Close();
    Pass_With_Keys({VK_ESCAPE, 'E'});
    EXPECT_EQ(Quit_Requested, 1);
}
