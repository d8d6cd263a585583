#include "support/started_fixture.h"

#include "platform/platform.h"
#include "shell/dialog.h"
#include "shell/mainloop.h"
#include "shell/startup.h"
#include "shell/timer.h"

void Started_Test::SetUp() {
    Folder_Test::SetUp();
    // The headless window outlives a test: it starts each one as a new window does, shown and
    // focused, neither minimised nor maximised, whatever an earlier test made of it.
    Video_TestSetState(true, false, false, true);
    // A program starts with no dialog open; one an earlier test left up would swallow the input.
    Dialog_Close();
    // And timed: only the main menu's buttons choose relaxed play, and a level reached another way
    // (the first player's name, a test entering it directly) must not inherit an earlier test's.
    Relaxed_Mode = 0;
    testing::internal::CaptureStdout();
    Startup_Run();
    testing::internal::GetCapturedStdout();
    Quit_Requested = 0;
}

void Started_Test::Pass_With_Keys(std::initializer_list<int> keys) {
    for (int k : keys) Input_InjectKey(k, true);
    MainLoop_Pass();
    for (int k : keys) Input_InjectKey(k, false);
}
