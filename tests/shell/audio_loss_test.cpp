// The game's music with its sound device lost in the middle of a level: it plays on through the
// default device, or goes silent once, instead of restarting its track on every frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "effects/music.h"
#include "effects/sound.h"
#include "platform/platform.h"
#include "shell/screens.h"
#include "shell/startup.h"

namespace {
// In a child process: the game's sounds on a real (dummy) device, with a level track playing on
// a level screen.
bool Play_On_A_Device() {
    Startup_FillHostAnswers(); // the music follows the screen as in the game
    Platform_SetHeadless(true);
    if (!Platform_Init()) return false;
    Embed_RegisterAll();
    Audio_Close();
    while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Platform_SetHeadless(false); // the audio opens as on a desktop; everything else stays headless
    Audio_Open();
    Platform_SetHeadless(true);
    Sound_LoadAll();
    Sound_Disabled = 0;
    Screen_Crt = SCREEN_PLAY;
    Music_LoadTrack(1, -1); // no overlay
    Music_SetTrack(1);
    Music_Update();
    return Audio_DeviceOpen() && !Audio_Headless() &&
           Audio_Playing(Music_Channels[Music_Channel_Crt]);
}

// "no channel !" lines written by 120 frames of the music upkeep.
int Lost_Channel_Lines() {
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 120; ++frame) Music_Update();
    const std::string out = testing::internal::GetCapturedStdout();
    int lines = 0;
    for (size_t at = out.find("no channel !"); at != std::string::npos;
         at = out.find("no channel !", at + 1))
        ++lines;
    return lines;
}
} // namespace

TEST(Audio_Loss, MusicPlaysOnThroughTheDefaultDevice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = Play_On_A_Device();
            Audio_TestCloseDevice();
            ok = ok && Lost_Channel_Lines() == 0 && Sound_Disabled == 0 &&
                 Audio_Playing(Music_Channels[Music_Channel_Crt]);
            std::exit(ok ? 3 : 0);
        },
        testing::ExitedWithCode(3), "");
}

TEST(Audio_Loss, WithNoDeviceLeftTheGameGoesSilentOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = Play_On_A_Device();
            Audio_TestCloseDevice();
            while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
            // The frame that finds the loss may report it; no frame after it does.
            ok = ok && Lost_Channel_Lines() <= 1 && Sound_Disabled == 1;
            std::exit(ok ? 3 : 0);
        },
        testing::ExitedWithCode(3), "");
}
