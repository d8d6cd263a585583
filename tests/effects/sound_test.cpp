// The effect table, the channel pool, delayed sounds and pitch slides, heard through the mixer's
// offline render.
#include "effects/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <set>
#include <vector>

#include "board/table.h"
#include "effects/music.h"
#include "platform/embed.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/mixer.h"
#include "platform/platform.h"
#include "support/true_peak.h"
#include "shell/config.h"
#include "shell/startup.h"

namespace {

struct Levels {
    float peak_l = 0, peak_r = 0;
    double rms_l = 0, rms_r = 0;
    bool finite = true;
};

Levels Measure(const std::vector<float>& out) {
    Levels m;
    const size_t frames = out.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        const float l = out[2 * i], r = out[2 * i + 1];
        if (!std::isfinite(l) || !std::isfinite(r)) m.finite = false;
        m.peak_l = std::max(m.peak_l, std::fabs(l));
        m.peak_r = std::max(m.peak_r, std::fabs(r));
        m.rms_l += double(l) * l;
        m.rms_r += double(r) * r;
    }
    if (frames)
        m.rms_l = std::sqrt(m.rms_l / double(frames)),
        m.rms_r = std::sqrt(m.rms_r / double(frames));
    return m;
}

double Db(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

class Sound_Test : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Platform_SetHeadless(true);
        ASSERT_TRUE(Platform_Init());
        Embed_RegisterAll();
        Audio_Open();
        Sound_LoadAll();
        Sound_LoadOwnSounds();
    }

    void SetUp() override {
        ASSERT_TRUE(Audio_Headless());
        Startup_FillHostAnswers(); // the effects volume is the current player's, as in the game
        Screen_W = 800;
        View_Offset_X = 0;
        Player_Crt = 0;
        Player_Vol_Fx[0] = 1.0f;
        Sound_Disabled = 0;
        FrameTime_Ms = 16;
        Reset_Pool();
    }

    void TearDown() override {
        Reset_Pool();
        Sound_Disabled = 0;
        Player_Vol_Fx[0] = 1.0f;
    }

    // Empties the pool and both queues, then lets the fades die out.
    static void Reset_Pool() {
        for (Channel& ch : Sfx_Channels) {
            Audio_Stop(ch);
            ch = Channel{};
        }
        Snd_Delayed_List.ForEachLink([](TList<Snd_Delayed>::Link* l) {
            delete l->value;
            Snd_Delayed_List.Remove(l);
        });
        Snd_Dynamic_List.ForEachLink([](TList<Snd_Dynamic>::Link* l) {
            delete l->value;
            Snd_Dynamic_List.Remove(l);
        });
        Render_Ms(200);
        Sfx_LastChannel = -1;
    }

    static std::vector<float> Render_Ms(float ms) {
        const int frames = int(std::lround(ms * Audio_OutputRate() / 1000.0f));
        std::vector<float> out(size_t(frames) * 2);
        Audio_Render(out.data(), frames);
        return out;
    }

    // One main-loop pass: the sound upkeep, then a frame's worth of mixing.
    static std::vector<float> Frame() {
        Sound_UpdateDelayed();
        Sound_UpdateDynamic();
        return Render_Ms(FrameTime_Ms);
    }

    static int Slots_In_Use() {
        int n = 0;
        for (Channel ch : Sfx_Channels) n += bool(ch);
        return n;
    }

    static Channel Last() {
        return Sfx_LastChannel >= 0 ? Sfx_Channels[Sfx_LastChannel] : Channel{};
    }

    // A long sound of one level, for pool and pan checks.
    static Sound* Steady() {
        static Sound* snd = [] {
            std::vector<int16_t> pcm(44100 * 20, 8192);
            return Audio_SoundFromPcm(pcm.data(), int(pcm.size()), 1, 44100);
        }();
        return snd;
    }
};

TEST_F(Sound_Test, TableHoldsTheEffectsAndLeavesTheRestEmpty) {
    const int filled[] = {0, 2, 5, 6, 7, 15, 16, 17, 20, 21, 22, 27};
    for (int i = 0; i < Sfx_Table_Size; ++i) {
        const bool want = std::find(std::begin(filled), std::end(filled), i) != std::end(filled);
        EXPECT_EQ(Sfx_Table[i] != nullptr, want) << "slot " << i;
    }
    // The three ambience variants are one sound object.
    EXPECT_EQ(Sfx_Table[20], Sfx_Table[21]);
    EXPECT_EQ(Sfx_Table[20], Sfx_Table[22]);
    // The ambience and music channels are allocated; ambience entry 0 stays empty.
    EXPECT_FALSE(Ambient_Channels[0]);
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(Ambient_Channels[i]) << i;
    EXPECT_TRUE(Music_Channels[0]);
    EXPECT_TRUE(Music_Channels[1]);
    EXPECT_EQ(int(std::size(Sound_Accum)), 28);
}

TEST_F(Sound_Test, EmptyAndOutOfRangeSlotsPlayNothingAndTakeNoSlot) {
    for (int index : {1, 8, 9, 18, 19, 26, -1, 28, 1000}) {
        Sound_Play(index, 0, 1, 1, 0);
        EXPECT_EQ(Sfx_LastChannel, -1) << index;
        Sound_PlayAt(index, 1, 1, 400, 300, 1);
        EXPECT_EQ(Sfx_LastChannel, -1) << index;
    }
    EXPECT_EQ(Slots_In_Use(), 0);
    Sound_PlayObjAtX(nullptr, 1, 1, 400);
    EXPECT_EQ(Sfx_LastChannel, -1);
    EXPECT_EQ(Measure(Render_Ms(50)).peak_l, 0.0f);
}

TEST_F(Sound_Test, NothingPlaysAtEffectsVolumeZeroOrWhenDisabled) {
    struct Case {
        const char* name;
        float fx;
        int disabled;
    } cases[] = {{"effects volume 0", 0.0f, 0}, {"sound disabled", 1.0f, 1}};
    for (const Case& c : cases) {
        Player_Vol_Fx[0] = c.fx;
        Sound_Disabled = c.disabled;
        Sfx_LastChannel = 5;
        Sound_Play(0, 0, 1, 1, 0);
        EXPECT_EQ(Sfx_LastChannel, -1) << c.name;
        Sfx_LastChannel = 5;
        Sound_PlayAt(27, 1, 1, 200, 0, 0);
        EXPECT_EQ(Sfx_LastChannel, -1) << c.name;
        Sfx_LastChannel = 5;
        Sound_PlayObjAtX(Steady(), 1, 1, 300);
        EXPECT_EQ(Sfx_LastChannel, -1) << c.name;
        Sound_PlayDelayed(0, 0.5f, 1, 10, 0, 100, 0);
        Sound_PlayDynamic(17, 0, 1, 0.75f);
        float peak = 0;
        for (int f = 0; f < 5; ++f) peak = std::max(peak, Measure(Frame()).peak_l);
        EXPECT_EQ(peak, 0.0f) << c.name;
        EXPECT_EQ(Slots_In_Use(), 0) << c.name;
        if (c.disabled) {
            // Nothing is even queued while disabled.
            EXPECT_TRUE(Snd_Delayed_List.Empty()) << c.name;
        } else {
            // The queued entries found no channel and left.
            EXPECT_TRUE(Snd_Delayed_List.Empty()) << c.name;
            EXPECT_TRUE(Snd_Dynamic_List.Empty()) << c.name;
        }
        Reset_Pool();
        Player_Vol_Fx[0] = 1.0f;
        Sound_Disabled = 0;
    }
}

TEST_F(Sound_Test, PanFollowsTheBoardPosition) {
    Sfx_Table[3] = Steady(); // an empty slot borrowed for a sound of one level
    struct Case {
        float x;
        int on_screen;
        int view_x;
        float pan;
    } cases[] = {
        {400, 0, 0, 0.0f},     {500, 0, 100, 0.0f},  {0, 1, 0, -1.0f},     {0, 1, 250, -1.0f},
        {600, 1, 0, 0.5f},     {600, 0, 100, 0.25f}, {100, 0, 100, -1.0f}, {800, 1, 0, 1.0f},
        {145, 0, 0, -0.6375f}, // a cell's corner, not its centre
    };
    for (const Case& c : cases) {
        View_Offset_X = c.view_x;
        Sound_PlayAt(3, 1, 1, c.x, 0, c.on_screen);
        ASSERT_GE(Sfx_LastChannel, 0);
        EXPECT_NEAR(Audio_GetPan(Last()), c.pan, 1e-5) << "x " << c.x << " view " << c.view_x;
        const Levels m = Measure(Render_Ms(20));
        const float unit = 0.25f * Mixer_Headroom;
        EXPECT_NEAR(m.peak_l, unit * std::min(1.0f, 1.0f - c.pan), 2e-3) << "x " << c.x;
        EXPECT_NEAR(m.peak_r, unit * std::min(1.0f, 1.0f + c.pan), 2e-3) << "x " << c.x;
        Reset_Pool();
    }
    // Sounds outside the table pan by the screen x, with no scroll correction, at depth 1.
    View_Offset_X = 300;
    Sound_PlayObjAtX(Steady(), 0.5f, 2.0f, 200, 999);
    EXPECT_NEAR(Audio_GetPan(Last()), -0.5f, 1e-6);
    EXPECT_NEAR(Audio_GetVolume(Last()), 0.5f, 1e-6);
    EXPECT_NEAR(Audio_GetRate(Last()), 2.0f, 1e-6);
    EXPECT_NEAR(Audio_GetDepth(Last()), 1.0f, 1e-6);
    Sfx_Table[3] = nullptr;
}

// The refusal sounds at full volume and its own rate whatever the effects volume, and, like every
// effect, not at all while that volume is 0 or sound is off.
TEST_F(Sound_Test, RefusalPlaysAtFullVolumeUnlessEffectsAreSilent) {
    struct Case {
        float fx;
        int disabled;
        bool heard;
    };
    for (const Case& c : {Case{1.0f, 0, true}, Case{0.8f, 0, true}, Case{0.3f, 0, true},
                          Case{0.0f, 0, false}, Case{0.8f, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "effects " << c.fx << ", disabled " << c.disabled);
        Player_Vol_Fx[0] = c.fx;
        Sound_Disabled = c.disabled;
        Sound_PlayRefusal();
        Sound_Disabled = 0;
        if (!c.heard) {
            EXPECT_EQ(Sfx_LastChannel, -1);
            EXPECT_EQ(Slots_In_Use(), 0);
            continue;
        }
        ASSERT_GE(Sfx_LastChannel, 0);
        EXPECT_FLOAT_EQ(Audio_GetVolume(Last()), 1.0f);
        EXPECT_FLOAT_EQ(Audio_GetRate(Last()), 1.0f);
        EXPECT_FLOAT_EQ(Audio_GetPan(Last()), 0.0f);
        EXPECT_TRUE(Audio_Playing(Last()));
        Reset_Pool();
    }
}

TEST_F(Sound_Test, PoolReclaimsFinishedSlotsAndWipesWhenFull) {
    // A finished sound gives its slot back to the next request that passes it.
    Sound_Play(SFX_ERROR, 0, 1, 1, 0);
    EXPECT_EQ(Sfx_LastChannel, 0);
    Sound_Play(SFX_ERROR, 0, 1, 1, 0);
    EXPECT_EQ(Sfx_LastChannel, 1);
    Render_Ms(400); // error1 lasts 0.3 s
    Sound_Play(SFX_ERROR, 0, 1, 1, 0);
    EXPECT_EQ(Sfx_LastChannel, 0);
    EXPECT_EQ(Slots_In_Use(), 2); // slot 1 waits for a scan that passes it
    Reset_Pool();

    // 64 audible effects fill the pool; the 65th silences them all and is silent itself.
    for (int i = 0; i < Sfx_Channel_Count; ++i) {
        Sound_PlayObjAtX(Steady(), 0.01f, 1, 400);
        ASSERT_EQ(Sfx_LastChannel, i);
    }
    Render_Ms(10);
    Sound_PlayObjAtX(Steady(), 0.01f, 1, 400);
    EXPECT_EQ(Sfx_LastChannel, -1);
    EXPECT_EQ(Slots_In_Use(), 0);
    Render_Ms(20); // the stopped channels fade out
    EXPECT_EQ(Measure(Render_Ms(20)).peak_l, 0.0f);
    Sound_PlayObjAtX(Steady(), 0.01f, 1, 400);
    EXPECT_EQ(Sfx_LastChannel, 0);
}

TEST_F(Sound_Test, DelayedSoundsStartAfterTheirDelayWithTheirDepthRamp) {
    struct Case {
        int delay;
        int frames_before_start; // upkeeps in which it is still waiting
    } cases[] = {{0, 0}, {-50, 0}, {1, 0}, {16, 0}, {17, 1}, {100, 6}, {156, 9}};
    for (const Case& c : cases) {
        Sound_PlayDelayed(SFX_HIT, 0.5f, 0.5f, c.delay, 0.001f, 600, 0);
        ASSERT_EQ(Snd_Delayed_List.Count(), 1u);
        Snd_Delayed* d = Snd_Delayed_List.First();
        EXPECT_EQ(d->delay_play, c.delay == 0 ? 1 : c.delay);
        EXPECT_FLOAT_EQ(d->depth, -1.0f);
        EXPECT_FLOAT_EQ(d->pan, 0.5f);
        for (int f = 0; f < c.frames_before_start; ++f) {
            Frame();
            EXPECT_FALSE(d->channel) << "delay " << c.delay << " frame " << f;
        }
        Frame();
        ASSERT_TRUE(d->channel) << "delay " << c.delay;
        EXPECT_EQ(d->delay_play, 0);
        EXPECT_FLOAT_EQ(Audio_GetDepth(d->channel), 1.0f);
        EXPECT_FLOAT_EQ(Audio_GetRate(d->channel), 0.5f);
        EXPECT_FLOAT_EQ(Audio_GetPan(d->channel), 0.5f);
        EXPECT_FLOAT_EQ(Audio_GetVolume(d->channel), 0.5f);
        Frame(); // from the second frame on: -1 plus the ramp
        EXPECT_NEAR(Audio_GetDepth(d->channel), -1.0f + 0.001f * 16, 1e-6);
        // It leaves the list once its sound has finished: 0.28 s at half rate.
        int frames = 0;
        while (!Snd_Delayed_List.Empty() && frames < 100) Frame(), ++frames;
        EXPECT_NEAR(frames * 16, 560, 40) << "delay " << c.delay;
        Reset_Pool();
    }
}

TEST_F(Sound_Test, DelayedSoundsOutliveNothingWhenTheyCannotStart) {
    Sound_PlayDelayed(8, 1, 1, 20, 0, 0, 0); // an empty slot
    Frame();
    EXPECT_EQ(Snd_Delayed_List.Count(), 1u); // still waiting
    Frame();
    EXPECT_TRUE(Snd_Delayed_List.Empty()); // removed in the upkeep in which it failed to start
}

TEST_F(Sound_Test, GameOverSlidesDownOneStepAFrameToAFifth) {
    Sound_PlayDynamic(SFX_GAME_OVER, 0, 1, 0.75f);
    ASSERT_EQ(Snd_Dynamic_List.Count(), 1u);
    Snd_Dynamic* d = Snd_Dynamic_List.First();
    ASSERT_TRUE(d->channel);
    EXPECT_FLOAT_EQ(Audio_GetRate(d->channel), 0.75f);
    EXPECT_EQ(d->timer_change, 16);
    // Long frames still step once each; a short frame may not step at all.
    FrameTime_Ms = 50;
    Frame();
    EXPECT_NEAR(d->rate, 0.7475f, 1e-6);
    FrameTime_Ms = 5;
    Frame();
    EXPECT_NEAR(d->rate, 0.7475f, 1e-6);
    EXPECT_EQ(d->timer_change, 11);
    FrameTime_Ms = 16;
    float lowest = 1;
    int frames = 2;
    while (!Snd_Dynamic_List.Empty() && frames < 1000) {
        lowest = std::min(lowest, d->rate);
        EXPECT_GE(d->rate, 0.2f);
        Frame();
        ++frames;
    }
    EXPECT_FLOAT_EQ(lowest, 0.2f);
    // Heard for about 5.5 s: 3.7 s of slide, then the rest of the source at a fifth.
    const float heard = frames * 16 / 1000.0f;
    std::printf("game-over sound heard for %.2f s\n", heard);
    EXPECT_GT(heard, 4.5f);
    EXPECT_LT(heard, 6.5f);
}

TEST_F(Sound_Test, OtherDynamicSoundsKeepTheirRate) {
    Sound_PlayDynamic(SFX_WIN, 0, 1, 1.0f);
    Snd_Dynamic* d = Snd_Dynamic_List.First();
    ASSERT_TRUE(d && d->channel);
    EXPECT_EQ(d->timer_change, 10000000);
    for (int f = 0; f < 20; ++f) Frame();
    EXPECT_FLOAT_EQ(Audio_GetRate(d->channel), 1.0f);
    // A dynamic entry that got no channel leaves at the next upkeep.
    Reset_Pool();
    Sound_PlayDynamic(9, 0, 1, 1.0f);
    EXPECT_EQ(Snd_Dynamic_List.Count(), 1u);
    Frame();
    EXPECT_TRUE(Snd_Dynamic_List.Empty());
}

// Every effect at the volumes and rates the game plays it: nothing reaches the mixer's limiter,
// and each starts at once and ends quietly.
TEST_F(Sound_Test, NoEffectClipsAtTheRatesTheGamePlaysIt) {
    struct Case {
        const char* name;
        Sound* snd;
        float volume;
        float rate;
    };
    std::vector<Case> cases = {
        {"ding1 first hit", Sfx_Table[0], 0.5f, 1.0f},
        {"ding1 high", Sfx_Table[0], 0.5f, 0.78f},
        {"ding1 low", Sfx_Table[0], 0.5f, 0.30f},
        {"ding1 boulder", Sfx_Table[0], 0.5f, 1.34f},
        {"Shieldout", Sfx_Table[2], 0.5f, 1.0f},
        {"bub_timealarm", Sfx_Table[5], 1.0f, 1.0f},
        {"explo3 launcher", Sfx_Table[6], 0.5f, 1.0f},
        {"explo3 bomb", Sfx_Table[6], 0.3f, 1.0f},
        {"error1", Sfx_Table[7], 1.0f, 1.0f},
        {"WinLevel", Sfx_Table[16], 1.0f, 1.0f},
        {"GameOver", Sfx_Table[17], 1.0f, 0.75f},
        {"glass", Sfx_Table[27], 1.0f, 1.0f},
        {"hammer01", Snd_Hammer1, 1.0f, 1.0f},
        {"hammer02", Snd_Hammer2, 1.0f, 1.0f},
        {"gem_move", Snd_GemMove, 1.0f, 1.0f},
        {"click_gem", Snd_ClickGem, 1.0f, 1.0f},
        {"4gem x4", Snd_4Gem, 0.3f, 2.0f},
        {"4gem x5", Snd_4Gem, 0.8f, 1.5f},
        {"4gem x6", Snd_4Gem, 1.0f, 1.0f},
        {"Boulder", Snd_Boulder, 1.0f, 0.5f},
        {"GetHammer 1", Snd_GetHammer, 1.0f, 1.0f},
        {"GetHammer 3", Snd_GetHammer, 1.0f, 0.75f},
        {"click hover", Snd_Click, 1.0f, 2.0f},
        {"click push", Snd_Click, 1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.snd, nullptr) << c.name;
        Sound_PlayOnFreeChannel(c.snd, c.volume, c.rate, 0, 0);
        const float secs = float(Audio_SoundFrames(c.snd)) / float(Audio_SoundRate(c.snd)) / c.rate;
        std::vector<float> out = Render_Ms(secs * 1000 + 50);
        out.erase(out.begin(),
                  out.begin() + 2 * Mixer_Latency_Frames); // as it comes out of the delay
        const Levels m = Measure(out);
        EXPECT_TRUE(m.finite) << c.name;
        EXPECT_LT(m.peak_l, Mixer_Clip_Knee) << c.name;
        EXPECT_GT(Db(m.peak_l), -40) << c.name << " is all but silent";
        // Starts at once: within 2 ms the sound is above -40 dB of its peak.
        const int onset_frames = Audio_OutputRate() / 500;
        float early = 0;
        for (int i = 0; i < onset_frames; ++i)
            early = std::max(early, std::fabs(out[2 * size_t(i)]));
        EXPECT_GT(early, m.peak_l * 0.01f) << c.name << " has leading silence";
        EXPECT_LT(std::fabs(out[0]), m.peak_l * 0.1f) << c.name << " starts with a click";
        // Ends quietly: the last heard millisecond is far below the peak.
        const size_t end = size_t(secs * Audio_OutputRate());
        float tail = 0;
        for (size_t i = end - 44; i < end; ++i) tail = std::max(tail, std::fabs(out[2 * i]));
        EXPECT_LT(tail, m.peak_l * 0.05f) << c.name << " ends with a click";
        Reset_Pool();
    }
}

// A short scripted cascade as the board plays it: a swap makes a match of three gems on golden
// tiles next to a chained gem, and a cascade match of four follows. It is played twice, at full
// effects volume and at a quarter of it: the quiet run stays far under the limiter's ceiling, so
// the loud one, four times it before the limiter, shows sample by sample what the limiter took.
// Printed for the record.
TEST_F(Sound_Test, ScriptedCascadeStaysCleanAndPlacesItsSounds) {
    Table_X0 = 145, Cell_W = 48;
    struct Run {
        std::vector<float> mix, first, second;
        size_t started = 0;
    };
    auto play = [&](float fx) {
        Reset_Pool();
        Player_Vol_Fx[0] = fx;
        Run run;
        std::set<uint32_t>
            started; // by channel: a finished entry's memory may come back for a new one
        auto frames = [&](int count, std::vector<float>& part) {
            for (int f = 0; f < count; ++f) {
                const std::vector<float> out = Frame();
                // each hit sound starts on its channel with the rate and pan it was queued with
                Snd_Delayed_List.ForEach([&](Snd_Delayed* d) {
                    if (!d->channel || !started.insert(d->channel.id).second)
                        return; // waiting, or checked
                    EXPECT_FLOAT_EQ(Audio_GetPan(d->channel), d->pan);
                    if (d->rate > 0) {
                        EXPECT_FLOAT_EQ(Audio_GetRate(d->channel), d->rate);
                    }
                });
                run.mix.insert(run.mix.end(), out.begin(), out.end());
                part.insert(part.end(), out.begin(), out.end());
            }
        };
        const float vol = Player_Vol_Fx[0];
        // the swap
        Sound_PlayObjAtX(Snd_GemMove, vol, 1.0f, 300);
        frames(15, run.first);
        // match of three in cells (2..4, 5): each hit queues a ding and breaks a tile at once
        float rate = 0;
        int points = 0, hits = 0;
        for (int x = 2; x <= 4; ++x) {
            const int px = Table_X0 + x * Cell_W;
            Sound_PlayDelayed(SFX_HIT, rate, 0.5f * vol, points, 0, float(px), 0);
            rate = std::max(3 * 7 + 30 - (hits + 1), 30) / 100.0f;
            ++hits;
            points += 16;
            Sound_PlayAt(SFX_GLASS, vol, 1.0f, float(px), 0, 0);
            points += 62;
        }
        // the chain accumulator sounds once, at the last broken chain
        Sound_PlayAt(SFX_CHAIN, 0.5f * vol, 1.0f, float(Table_X0 + 5 * Cell_W), 0, 0);
        frames(30, run.first);
        // cascade: a match of four on plain cells, far right
        Sound_PlayObjAtX(Snd_4Gem, 0.3f * vol, 2.0f, 600);
        points = 0;
        for (int y = 1; y <= 4; ++y) {
            Sound_PlayDelayed(SFX_HIT, rate, 0.5f * vol, points, 0, float(Table_X0 + 7 * Cell_W),
                              0);
            rate = std::max(5 * 7 + 30 - (hits + 1), 30) / 100.0f;
            ++hits;
            points += 62;
        }
        frames(90, run.second);
        run.started = started.size();
        // everything has ended and no entry is left behind
        EXPECT_TRUE(Snd_Delayed_List.Empty());
        const Levels tail = Measure(Render_Ms(50));
        EXPECT_LT(tail.peak_l, 1e-3f);
        return run;
    };
    // SPARKVALE_TEST_SOUNDS names a folder to keep the loud mix in, for a listen.
    const char* keep = std::getenv("SPARKVALE_TEST_SOUNDS");
    if (keep) Audio_CaptureStart(std::string(keep) + "/cascade.wav");
    const Run loud = play(1.0f);
    if (keep) Audio_CaptureStop();
    const Run quiet = play(0.25f);
    EXPECT_EQ(loud.started, 7u);
    EXPECT_EQ(quiet.started, 7u);
    ASSERT_EQ(loud.mix.size(), quiet.mix.size());

    const Levels m = Measure(loud.mix);
    const double tp = True_Peak(loud.mix);
    std::printf("cascade: %.2f s, peak L %.1f dBFS R %.1f dBFS, true peak %.1f dBTP, RMS L %.1f dB "
                "R %.1f dB\n",
                loud.mix.size() / 2.0 / Audio_OutputRate(), Db(m.peak_l), Db(m.peak_r), Db(tp),
                Db(m.rms_l), Db(m.rms_r));
    EXPECT_TRUE(m.finite);
    // Nothing is clipped, nor bent by the clipper: the limiter holds every sample under its
    // ceiling, and the peaks between samples under -1 dBTP.
    EXPECT_LE(m.peak_l, Mixer_Clip_Knee);
    EXPECT_LE(m.peak_r, Mixer_Clip_Knee);
    EXPECT_LE(Db(tp), -1.0);
    EXPECT_GT(Db(m.rms_l), -40);
    // The quiet run passed the limiter untouched, and where the loud one is exactly four times
    // it the limiter left the loud one alone too. It only shaves the busiest moment: most of the
    // cascade passes untouched, and where it acts it takes little.
    EXPECT_LT(Db(True_Peak(quiet.mix)), Db(Mixer_Clip_Knee) - 6);
    size_t untouched = 0, read = 0;
    double deepest = 1;
    for (size_t i = 0; i < loud.mix.size(); ++i) {
        const double want = 4.0 * double(quiet.mix[i]);
        untouched += double(loud.mix[i]) == want;
        if (std::fabs(want) < 0.05) continue;
        ++read;
        deepest = std::min(deepest, double(loud.mix[i]) / want);
    }
    std::printf("the limiter left %.1f %% of the samples untouched and took at most %.1f dB\n",
                100.0 * double(untouched) / double(loud.mix.size()), -Db(deepest));
    EXPECT_GT(read, loud.mix.size() / 20);
    EXPECT_GT(double(untouched), 0.8 * double(loud.mix.size()));
    EXPECT_GT(Db(deepest), -6.0);
    // the first match sits on the board's left half, the cascade on its right
    const Levels a = Measure(loud.first), b = Measure(loud.second);
    std::printf("first match RMS L %.1f dB R %.1f dB; cascade RMS L %.1f dB R %.1f dB\n",
                Db(a.rms_l), Db(a.rms_r), Db(b.rms_l), Db(b.rms_r));
    EXPECT_GT(a.rms_l, a.rms_r * 1.1);
    EXPECT_GT(b.rms_r, b.rms_l * 1.1);
}

TEST_F(Sound_Test, ReportStartsWithTheFrameTime) {
    FrameTime_Ms = 17;
    testing::internal::CaptureStdout();
    Sound_Report("  no channel ! ");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "17  no channel ! \n");
}

} // namespace
