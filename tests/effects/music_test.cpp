// The ambience and the music tracks, heard through the mixer's offline render: fades, crossfades,
// restarts of ended loops and tracks, the inactive-window muting, volume 0 and Sound_Disabled.
#include "effects/music.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/background.h"
#include "effects/sound.h"
#include "platform/embed.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/mixer.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/screens.h"
#include "shell/startup.h"

namespace {

constexpr float Vol = 0.8f; // the player's music and ambient volume in these tests

class Music_Test : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Platform_SetHeadless(true);
        ASSERT_TRUE(Platform_Init());
        Embed_RegisterAll();
        Audio_Open();
        Video_Open(true);
        Sound_LoadAll();
        Ambient_Loop = Sfx_Table[SFX_AMBIENT_1];
    }

    void SetUp() override {
        ASSERT_TRUE(Audio_Headless());
        Startup_FillHostAnswers(); // the music follows the screen and the player as in the game
        Rand_Seed(777);
        Screen_W = 800, Screen_H = 600, Screen_CX = 400, Screen_CY = 300;
        Player_Crt = 0;
        Player_Vol_Music[0] = Vol;
        Player_Vol_Ambient[0] = Vol;
        Sound_Disabled = 0;
        Screen_Crt = SCREEN_MAIN_MENU;
        Frame_Ms(16);
        for (Channel& ch : Music_Channels) Audio_Stop(ch), ch = Audio_AllocChannel();
        for (int i = 1; i <= 3; ++i)
            Audio_Stop(Ambient_Channels[i]), Ambient_Channels[i] = Audio_AllocChannel();
        // A channel stopped while it sounded fades out over the mixer's ramp: let the last test's
        // fade pass here, or the first mix this test listens to hears it.
        Render(2 * Mixer_Ramp_Ms);
        Music_Channel_Crt = 0, Music_Channel_Old = 1;
        Music_Track = 0;
        Music_FadeInVol = Music_FadeOutVol = 0;
        Music_JustLoaded = 0;
        for (int& n : Music_PlayCounts) n = 0;
        for (int t = 0; t < Music_Track_Count; ++t) Use_Track(t, Tone(60));
        Ambient_State = AMBIENT_STOPPED;
        Ambient_FadeIn = Ambient_Fade = 0;
        Ambient_VariantA = Ambient_VariantB = 0;
        Set_Ambient_Loop(Ambient_Loop);
        Bckg_CurrentId = 1, Bckg_NextId = 0;
        Background_Alpha[0] = 0, Background_Alpha[1] = 1, Background_Alpha[2] = 1;
    }

    void TearDown() override {
        for (int t = 0; t < Music_Track_Count; ++t) Use_Track(t, nullptr);
        Set_Ambient_Loop(Ambient_Loop);
        for (Sound* s : Made) Audio_FreeSound(s);
        Made.clear();
        Sound_Disabled = 0;
    }

    static void Frame_Ms(float ms) {
        FrameTime_Ms = ms;
        FrameTime_Sec = ms / 1000;
    }

    // A steady mono tone of the given length, freed after the test.
    Sound* Tone(float seconds) {
        std::vector<int16_t> pcm(size_t(44100 * seconds), 6000);
        Sound* s = Audio_SoundFromPcm(pcm.data(), int(pcm.size()), 1, 44100);
        Made.push_back(s);
        return s;
    }

    // Puts a sound in a track's entry; a track loaded from its file is freed when replaced.
    void Use_Track(int t, Sound* s) {
        if (Music_Sounds[t] && !Is_Made(Music_Sounds[t])) Audio_FreeSound(Music_Sounds[t]);
        Music_Sounds[t] = s;
    }
    bool Is_Made(Sound* s) const {
        for (Sound* m : Made)
            if (m == s) return true;
        return false;
    }

    static void Set_Ambient_Loop(Sound* s) {
        Sfx_Table[SFX_AMBIENT_1] = Sfx_Table[SFX_AMBIENT_2] = Sfx_Table[SFX_AMBIENT_3] = s;
    }

    // A main-loop pass of the music upkeep and a frame's worth of mixing.
    static void Music_Frames(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            Music_Update();
            Render(FrameTime_Ms);
        }
    }
    static void Ambient_Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Ambient_Update();
            Render(FrameTime_Ms);
        }
    }
    static void Render(float ms) {
        const int frames = int(ms * float(Audio_OutputRate()) / 1000.0f);
        std::vector<float> out(size_t(frames) * 2);
        Audio_Render(out.data(), frames);
    }

    static Channel Crt() { return Music_Channels[Music_Channel_Crt]; }
    static Channel Old() { return Music_Channels[Music_Channel_Old]; }
    static Channel Amb_A() { return Ambient_Channels[1]; }
    static Channel Amb_B() { return Ambient_Channels[2]; }

    static inline Sound* Ambient_Loop = nullptr;
    std::vector<Sound*> Made;
};

// ---- music -------------------------------------------------------------------------------------

TEST_F(Music_Test, FirstTrackOfTheRunRisesFromSilence) {
    Music_SetTrack(0);
    ASSERT_TRUE(Audio_Playing(Crt()));
    EXPECT_EQ(Music_PlayCounts[0], 1);
    Frame_Ms(100); // 0.003 a frame
    Music_Frames(1);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Crt()), 0.0f); // the fade-in level is 0 only at the start
    Music_Frames(100);                             // 10 s
    EXPECT_NEAR(Audio_GetVolume(Crt()), 0.300f, 0.001f);
    EXPECT_NEAR(Music_FadeInVol, 0.303f, 0.001f);
    Music_Frames(170); // 27 s in all: the full volume, and it stays there
    EXPECT_FLOAT_EQ(Music_FadeInVol, Vol);
    Music_Frames(5);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Crt()), Vol);
    EXPECT_EQ(Music_Track, 0);
}

// The first track is silent from its first sample, before any upkeep pass: start-up starts it and
// the menu is entered before the first pass turns it down to the fade-in level.
TEST_F(Music_Test, FirstTrackMakesNoSoundBeforeItsFadeInBegins) {
    Music_SetTrack(0);
    ASSERT_TRUE(Audio_Playing(Crt()));
    EXPECT_FLOAT_EQ(Audio_GetVolume(Crt()), 0.0f);
    std::vector<float> out(size_t(Audio_OutputRate() / 10) * 2, 1.0f); // 100 ms of mix
    Audio_Render(out.data(), int(out.size() / 2));
    float loudest = 0;
    for (float v : out) loudest = std::max(loudest, std::abs(v));
    EXPECT_EQ(loudest, 0.0f);

    // A track switched to during the fade-in joins it at the fade's level, not above.
    Music_FadeInVol = 0.25f;
    Screen_Crt = SCREEN_PLAY;
    Music_SetTrack(1);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Crt()), 0.25f);
}

TEST_F(Music_Test, TrackThatHadToLoadTakesTheOtherChannelWhileTheOldOneFadesOut) {
    Use_Track(2, nullptr); // qz03.ogg comes from its embedded file
    Music_SetTrack(0);
    Music_FadeInVol = Vol;
    const Channel first = Crt();

    Screen_Crt = SCREEN_PLAY;
    Music_SetTrack(2);
    ASSERT_NE(Music_Sounds[2], nullptr);
    EXPECT_EQ(Music_JustLoaded, 1);
    EXPECT_EQ(Music_Track, 2);
    EXPECT_EQ(Music_Channel_Crt, 1);
    EXPECT_EQ(Music_Channel_Old, 0);
    EXPECT_EQ(Old().id, first.id);
    EXPECT_TRUE(Audio_Playing(Crt()));
    EXPECT_TRUE(Audio_Playing(Old())); // the menu track goes on under the new one

    // New track at full volume at once; the old one loses 0.05 a second.
    Frame_Ms(100);
    struct Step {
        int frames;
        float old_vol;
    } steps[] = {{1, Vol}, {40, 0.6f}, {80, 0.2f}};
    for (const Step& s : steps) {
        Music_Frames(s.frames);
        EXPECT_FLOAT_EQ(Audio_GetVolume(Crt()), Vol);
        EXPECT_NEAR(Audio_GetVolume(Old()), s.old_vol, 0.006f) << "after " << s.frames;
    }
    Music_Frames(40); // 16 s in all: faded out, so the old channel is stopped and replaced
    EXPECT_FLOAT_EQ(Music_FadeOutVol, 0.0f);
    Music_Frames(1);
    EXPECT_FALSE(Audio_Playing(Old()));
    EXPECT_TRUE(Old());
    EXPECT_NE(Old().id, first.id);

    // A track already loaded switches at once on the current channel.
    const Channel crt = Crt();
    Music_SetTrack(1);
    EXPECT_EQ(Crt().id, crt.id);
    EXPECT_EQ(Music_PlayCounts[1], 1);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Crt()), Vol);
}

TEST_F(Music_Test, LoadingOverlayShadesTheLastFrameOnceForANewTrack) {
    Draw_SetViewport(0, 0, 800, 600);
    Draw_SetClearColor(200, 200, 200);
    Draw_Cls();
    Draw_SetAlpha(0.5f); // whatever the screen left, the shade is full
    Use_Track(3, nullptr);
    EXPECT_EQ(Music_LoadTrack(3, MUSIC_OVERLAY_SHADE), 1);
    EXPECT_EQ(Music_JustLoaded, 1);
    uint32_t p = 0;
    ASSERT_TRUE(Video_ReadPixels(10, 10, 1, 1, &p));
    EXPECT_NEAR(int((p >> 16) & 255), 200 * 50 / 255, 2);
    EXPECT_NEAR(int(p & 255), 200 * 155 / 255, 2);
    // The text sits in the middle: some pixel there is brighter than the shade.
    std::vector<uint32_t> mid(200 * 40);
    ASSERT_TRUE(Video_ReadPixels(300, 280, 200, 40, mid.data()));
    int bright = 0;
    for (uint32_t m : mid) bright += ((m >> 8) & 255) > 150;
    EXPECT_GT(bright, 10);

    Draw_Cls();
    EXPECT_EQ(Music_LoadTrack(3, 2), 1); // loaded already, and mode 2 draws nothing
    EXPECT_EQ(Music_JustLoaded, 0);
    ASSERT_TRUE(Video_ReadPixels(10, 10, 1, 1, &p));
    EXPECT_EQ(int((p >> 16) & 255), 200);
}

// A track that ends starts again in the very next sample, on the menu and on a level screen
// alike: the frames of the upkeep never open a hole at the seam. Each restart is counted, and a
// level screen reports it.
TEST_F(Music_Test, TrackThatEndedStartsAgainWithoutAGap) {
    struct Case {
        int screen, track;
        const char* report;
    };
    for (const Case& c :
         {Case{SCREEN_MAIN_MENU, 0, ""}, Case{SCREEN_PLAY, 1, "16  no channel ! \n"}}) {
        SCOPED_TRACE(c.screen);
        Screen_Crt = c.screen;
        Use_Track(c.track, Tone(0.1f)); // the seams fall at 100 ms, 200 ms, ... inside the frames
        Music_FadeInVol = Vol;
        Music_SetTrack(c.track);
        const int before = Music_PlayCounts[c.track];
        std::vector<float> heard;
        std::string reports;
        for (int f = 0; f < 25; ++f) { // 400 ms: three restarts
            testing::internal::CaptureStdout();
            Music_Update();
            const std::string out = testing::internal::GetCapturedStdout();
            if (f > 0) reports += out;
            std::vector<float> part(size_t(16 * Audio_OutputRate() / 1000) * 2);
            Audio_Render(part.data(), int(part.size() / 2));
            heard.insert(heard.end(), part.begin(), part.end());
        }
        const float level = 6000.0f / 32768.0f * Vol * Mixer_Headroom;
        size_t quiet = 0;
        // (from the first sample out of the limiter's delay on)
        for (size_t i = Mixer_Latency_Frames; i < heard.size() / 2; ++i)
            quiet += heard[2 * i] < 0.99f * level;
        EXPECT_EQ(quiet, 0u) << "samples under the tone's level, a hole at a seam";
        EXPECT_TRUE(Audio_Playing(Crt()));
        EXPECT_EQ(Music_Track, c.track);
        EXPECT_EQ(Music_PlayCounts[c.track] - before, 3);
        std::string want;
        for (int k = 0; k < 3; ++k) want += c.report;
        EXPECT_EQ(reports, want);
    }
}

// A track whose restart was not queued (the upkeep did not run through a whole play of it, as
// while the window was lost) has ended when the upkeep comes back, and starts again then.
TEST_F(Music_Test, TrackThatEndedUnseenStartsAgainAtTheNextPass) {
    Use_Track(0, Tone(0.1f));
    Music_SetTrack(0);
    Render(250); // the queued restart played, then the track ended
    ASSERT_FALSE(Audio_Playing(Crt()));
    Music_Frames(1); // the menu: restarted at once, no report
    EXPECT_TRUE(Audio_Playing(Crt()));
    EXPECT_EQ(Music_PlayCounts[0], 2);

    Screen_Crt = SCREEN_PLAY;
    Use_Track(1, Tone(0.1f));
    Music_SetTrack(1);
    Render(250);
    testing::internal::CaptureStdout();
    Music_Frames(1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "16  no channel ! \n");
    EXPECT_TRUE(Audio_Playing(Crt()));
    EXPECT_EQ(Music_Track, 1);
    EXPECT_EQ(Music_PlayCounts[1], 2);
}

TEST_F(Music_Test, EachScreenAsksForItsKindOfTrack) {
    const int menus[] = {SCREEN_MAIN_MENU, SCREEN_LEVEL_MAP, SCREEN_PLAYERS, SCREEN_OPTIONS};
    for (int s : menus) {
        Music_SetTrack(2);
        Screen_Crt = s;
        Music_Frames(1);
        EXPECT_EQ(Music_Track, 0) << "screen " << s;
    }
    const int levels[] = {SCREEN_LEVEL_INTRO, SCREEN_PLAY, SCREEN_PAUSE, SCREEN_LEVEL_END};
    for (int s : levels) {
        Music_SetTrack(0);
        Screen_Crt = s;
        Music_Frames(1);
        EXPECT_GE(Music_Track, 1) << "screen " << s;
        EXPECT_LE(Music_Track, 3) << "screen " << s;
    }
    // The window-lost screen leaves the music as it is.
    Music_SetTrack(0);
    Screen_Crt = SCREEN_WINDOW_LOST;
    Music_Frames(3);
    EXPECT_EQ(Music_Track, 0);
}

TEST_F(Music_Test, NextLevelMovesThroughTheLevelTracksOnly) {
    const int order[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}};
    for (const auto& o : order) {
        Music_Track = o[0];
        Music_NextTrack();
        EXPECT_EQ(Music_Track, o[1]) << "after " << o[0];
        EXPECT_TRUE(Audio_Playing(Crt()));
    }
}

TEST_F(Music_Test, InactiveWindowMutesBothMusicChannelsAndAmbienceAOnly) {
    Music_SetTrack(0);
    Music_FadeInVol = Vol;
    Use_Track(3, nullptr);
    Music_SetTrack(3); // the menu track now fades out on the other channel
    Ambient_StartMenu();
    Audio_PlaySound(Ambient_Loop, Amb_B());
    Audio_SetVolume(Amb_B(), 0.5f);
    Screen_Crt = SCREEN_PLAY;
    Music_Frames(2);
    const float old_vol = Audio_GetVolume(Old());
    ASSERT_GT(old_vol, 0.0f);

    Sound_MuteAll();
    EXPECT_FLOAT_EQ(Audio_GetVolume(Crt()), 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Old()), 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_B()), 0.5f);

    // Active again: the upkeep of each layer brings its volume back.
    Music_Frames(1);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Crt()), Vol);
    EXPECT_NEAR(Audio_GetVolume(Old()), old_vol, 0.002f);
    Ambient_KeepMenu();
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), Vol);
}

TEST_F(Music_Test, MusicVolumeZeroPlaysNothingAndKeepsTheTrack) {
    Player_Vol_Music[0] = 0;
    Music_Track = 2;
    EXPECT_EQ(Music_PlayTrack(1), -1);
    Music_SetTrack(1);
    Music_NextTrack();
    EXPECT_EQ(Music_Track, 2);
    EXPECT_EQ(Music_PlayCounts[1] + Music_PlayCounts[3], 0);
    Screen_Crt = SCREEN_PLAY;
    testing::internal::CaptureStdout();
    Music_Frames(3); // the silent channel is reported on every frame, as the restart fails
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "16  no channel ! \n16  no channel ! \n16  no channel ! \n");
    EXPECT_FALSE(Audio_Playing(Music_Channels[0]));
    EXPECT_FALSE(Audio_Playing(Music_Channels[1]));
}

TEST_F(Music_Test, SoundDisabledSilencesBothLayers) {
    Sound_Disabled = 1;
    EXPECT_EQ(Music_PlayTrack(0), -1);
    Music_Frames(3);
    Screen_Crt = SCREEN_PLAY;
    Music_Frames(3);
    EXPECT_EQ(Music_Track, 0);
    Ambient_Start();
    Ambient_StartMenu();
    Ambient_Frames(3);
    Ambient_KeepMenu();
    for (Channel ch : {Music_Channels[0], Music_Channels[1], Amb_A(), Amb_B()})
        EXPECT_FALSE(Audio_Playing(ch));
}

// ---- ambience ----------------------------------------------------------------------------------

TEST_F(Music_Test, AmbienceFadesInOverAboutThreeSecondsThenFollowsTheBackgroundAlpha) {
    Background_Alpha[1] = 0.5f;
    Ambient_Start();
    EXPECT_EQ(Ambient_State, AMBIENT_FADING_IN);
    EXPECT_EQ(Ambient_VariantA, 1);
    EXPECT_EQ(Ambient_VariantB, 0);
    EXPECT_TRUE(Audio_Playing(Amb_A()));
    EXPECT_FALSE(Audio_Playing(Amb_B())); // variant 0 plays nothing
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), 0.001f);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_B()), 0.001f);

    Ambient_Frames(100); // 1.6 s: fade-in level 0.48
    EXPECT_NEAR(Audio_GetVolume(Amb_A()), 0.48f * 0.5f * Vol, 0.002f);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_B()), 0.001f); // never exactly silent
    Ambient_Frames(108);
    EXPECT_EQ(Ambient_State, AMBIENT_FADING_IN);
    Ambient_Frames(1); // 209 frames of 16 ms: past 1
    EXPECT_EQ(Ambient_State, AMBIENT_PLAYING);
    EXPECT_FLOAT_EQ(Ambient_Fade, 1.0f);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), 0.5f * Vol);
    Background_Alpha[1] = 1.0f;
    Ambient_Frames(1);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), Vol);
}

TEST_F(Music_Test, AmbienceLoopThatEndedStartsAgainInEveryStateButStopped) {
    Set_Ambient_Loop(Tone(0.05f));
    const int states[] = {AMBIENT_FADING_IN, AMBIENT_PLAYING, AMBIENT_FADING_OUT};
    for (int s : states) {
        Ambient_VariantA = 1;
        Ambient_State = s;
        Ambient_Fade = 1;
        Ambient_PlayA();
        Render(100);
        ASSERT_FALSE(Audio_Playing(Amb_A()));
        Ambient_Update();
        EXPECT_TRUE(Audio_Playing(Amb_A())) << "state " << s;
    }
    Ambient_State = AMBIENT_STOPPED;
    Render(100);
    Ambient_Update();
    EXPECT_FALSE(Audio_Playing(Amb_A()));
}

// Under the level screens' upkeep and the options screen's alike, the loop goes on from its last
// sample to its first with no frame of silence between.
TEST_F(Music_Test, AmbienceLoopRepeatsWithoutAGap) {
    for (bool options : {false, true}) {
        SCOPED_TRACE(options ? "options screen" : "play");
        Set_Ambient_Loop(Tone(0.05f));
        if (options) {
            Ambient_StartMenu();
        } else {
            Ambient_State = AMBIENT_PLAYING;
            Ambient_VariantA = 1;
            Ambient_PlayA();
        }
        size_t quiet = 0;
        for (int f = 0; f < 20; ++f) { // 320 ms: six seams
            if (options)
                Ambient_KeepMenu();
            else
                Ambient_Update();
            std::vector<float> part(size_t(16 * Audio_OutputRate() / 1000) * 2);
            Audio_Render(part.data(), int(part.size() / 2));
            const float level = 6000.0f / 32768.0f * Vol * Mixer_Headroom;
            // (from the first sample out of the limiter's delay on)
            for (size_t i = f == 0 ? Mixer_Latency_Frames : 0; i < part.size() / 2; ++i)
                quiet += part[2 * i] < 0.99f * level;
        }
        EXPECT_EQ(quiet, 0u);
        Audio_Stop(Amb_A());
        Ambient_Channels[1] = Audio_AllocChannel();
        Render(2 * Mixer_Ramp_Ms);
    }
}

TEST_F(Music_Test, AmbienceFadeOutEndsStoppedAndThenLeavesTheChannelsAlone) {
    Ambient_Start();
    Ambient_Frames(220);
    ASSERT_EQ(Ambient_State, AMBIENT_PLAYING);
    Ambient_Fade = 1.0f; // entering the main menu
    Ambient_State = AMBIENT_FADING_OUT;
    Ambient_Frames(100);
    EXPECT_NEAR(Audio_GetVolume(Amb_A()), 0.52f * Vol, 0.002f);
    Ambient_Frames(109);
    EXPECT_EQ(Ambient_State, AMBIENT_STOPPED);
    EXPECT_FLOAT_EQ(Ambient_FadeIn, 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), 0.001f); // still faintly audible
    Audio_SetVolume(Amb_A(), 0.3f);
    Ambient_Frames(5);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), 0.3f);
}

TEST_F(Music_Test, AmbienceStartWhileAFadeOutWasCutShortComesInAtFullVolume) {
    Ambient_Start();
    Ambient_Frames(220);
    Ambient_State = AMBIENT_FADING_OUT, Ambient_Fade = 1.0f;
    Ambient_Frames(20);
    Ambient_State = AMBIENT_STOPPED; // the next level intro
    Ambient_Start();
    Ambient_Frames(1);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), Vol);
    // Already playing: the loop restarts at once at the ambient volume.
    Ambient_State = AMBIENT_PLAYING;
    Render(500);
    Ambient_Start();
    EXPECT_EQ(Ambient_State, AMBIENT_PLAYING);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), Vol);
}

TEST_F(Music_Test, AmbientVolumeZeroStartsNothingButKeepsTheFloor) {
    Player_Vol_Ambient[0] = 0;
    Ambient_Start();
    Ambient_StartMenu();
    EXPECT_FALSE(Audio_Playing(Amb_A()));
    Ambient_Frames(3);
    EXPECT_FALSE(Audio_Playing(Amb_A()));
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), 0.001f);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_B()), 0.001f);
}

TEST_F(Music_Test, OptionsScreenKeepsTheLoopGoing) {
    Set_Ambient_Loop(Tone(0.05f));
    Ambient_StartMenu();
    EXPECT_EQ(Ambient_State, AMBIENT_PLAYING);
    EXPECT_EQ(Ambient_VariantA, 1);
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), Vol);
    Render(100);
    ASSERT_FALSE(Audio_Playing(Amb_A()));
    Player_Vol_Ambient[0] = 0.4f;
    Ambient_KeepMenu();
    EXPECT_TRUE(Audio_Playing(Amb_A()));
    EXPECT_FLOAT_EQ(Audio_GetVolume(Amb_A()), 0.4f);
}

} // namespace
