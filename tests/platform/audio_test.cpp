// The mixer heard through the offline render: what the game asks of its channels, sample-exact.
#include "platform/audio.h"
#include "platform/embed.h"
#include "platform/files.h"
#include "platform/mixer.h"
#include "platform/platform.h"
#include "support/temp_dir.h"
#include "support/true_peak.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr double Pi = 3.14159265358979323846;
const std::string Fixtures = std::string(SPARKVALE_SOURCE_DIR) + "/tests/platform/fixtures/";

std::vector<int16_t> Sine(double hz, int rate, int frames, double amp = 0.5) {
    std::vector<int16_t> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[size_t(i)] = int16_t(std::lround(amp * 32767 * std::sin(2 * Pi * hz * i / rate)));
    return out;
}

// A RIFF/WAVE file around raw PCM bytes, with an optional chunk before "fmt " as real files have.
std::string Wav_Bytes(int channels, int rate, int bits, const std::string& pcm, int format = 1,
                      bool extra_chunk = false) {
    auto le32 = [](uint32_t v) {
        return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    };
    auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string body = "WAVE";
    if (extra_chunk) body += "LIST" + le32(3) + "abc" + std::string(1, '\0'); // odd size, padded
    body += "fmt " + le32(16) + le16(uint16_t(format)) + le16(uint16_t(channels)) +
            le32(uint32_t(rate)) + le32(uint32_t(rate * channels * bits / 8)) +
            le16(uint16_t(channels * bits / 8)) + le16(uint16_t(bits));
    body += "data" + le32(uint32_t(pcm.size())) + pcm;
    return "RIFF" + le32(uint32_t(body.size())) + body;
}

std::string Pcm16(const std::vector<int16_t>& s) {
    std::string out;
    for (int16_t v : s) out += {char(v & 0xFF), char((v >> 8) & 0xFF)};
    return out;
}

// Embedded test files must outlive the registry entry.
std::deque<std::string> Fixture_Store;
Sound* Load_Bytes(const std::string& name, const std::string& bytes) {
    const std::string& kept = Fixture_Store.emplace_back(bytes);
    Embed_Register(name.c_str(), kept.data(), kept.size());
    return Audio_LoadSound(name);
}

std::vector<float> Render(int frames) {
    std::vector<float> out(size_t(frames) * 2);
    Audio_Render(out.data(), frames);
    return out;
}

// The mix comes out of the limiter's delay Mixer_Latency_Frames after the voices make it: the
// next `frames` frames the voices make from now on, as they are heard. The voices go on for the
// delay as well.
std::vector<float> Heard(int frames) {
    std::vector<float> out = Render(frames + Mixer_Latency_Frames);
    out.erase(out.begin(), out.begin() + 2 * Mixer_Latency_Frames);
    return out;
}
constexpr size_t Delay = size_t(Mixer_Latency_Frames);

// Zero crossings upwards per second on one side of a render.
double Frequency(const std::vector<float>& out, int side, int rate) {
    int crossings = 0;
    const size_t frames = out.size() / 2;
    for (size_t i = 1; i < frames; ++i)
        if (out[2 * (i - 1) + side] <= 0 && out[2 * i + side] > 0) ++crossings;
    return double(crossings) * rate / double(frames);
}

double Peak(const std::vector<float>& out, int side, size_t from = 0, size_t to = SIZE_MAX) {
    double peak = 0;
    for (size_t i = from; i < std::min(to, out.size() / 2); ++i)
        peak = std::max(peak, double(std::fabs(out[2 * i + side])));
    return peak;
}

// Every test starts with a quiet mixer and releases what it made.
class Audio : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Audio_Headless()) << "tests need the headless mixer";
        rate = Audio_OutputRate();
        Render(rate); // a second of silence lets the limiter recover from an earlier test
    }
    void TearDown() override {
        for (Channel ch : channels) Audio_Stop(ch);
        for (Sound* s : sounds) Audio_FreeSound(s);
    }
    Sound* Keep(Sound* s) {
        sounds.push_back(s);
        return s;
    }
    Channel Cue(Sound* s) {
        Channel ch = Audio_Cue(s);
        channels.push_back(ch);
        return ch;
    }
    // Stops a channel and lets its fade-out pass, so the next measurement hears nothing of it.
    void Stop_And_Fade(Channel ch) {
        Audio_Stop(ch);
        Render(rate / 100);
    }
    Channel Alloc() {
        Channel ch = Audio_AllocChannel();
        channels.push_back(ch);
        return ch;
    }
    // A mono sound holding one level: the render shows the gains exactly.
    Sound* Constant(int16_t level, int frames) {
        std::vector<int16_t> pcm(size_t(frames), level);
        return Keep(Audio_SoundFromPcm(pcm.data(), frames, 1, rate));
    }
    int rate = 44100;
    std::vector<Channel> channels;
    std::vector<Sound*> sounds;
};
} // namespace

TEST_F(Audio, BalancePanLaw) {
    const struct {
        float volume, pan, left, right;
    } cases[] = {
        {1.0f, 0.0f, 1.0f, 1.0f},  {1.0f, -1.0f, 1.0f, 0.0f},  {1.0f, 1.0f, 0.0f, 1.0f},
        {0.5f, 0.5f, 0.25f, 0.5f}, {0.8f, -0.25f, 0.8f, 0.6f}, {1.0f, -3.0f, 1.0f, 0.0f}, // clamped
        {1.0f, 7.5f, 0.0f, 1.0f},  {2.0f, 0.0f, 1.0f, 1.0f},   {-1.0f, 0.0f, 0.0f, 0.0f},
    };
    Sound* snd = Constant(8192, 4000); // 0.25 full scale
    for (const auto& c : cases) {
        Channel ch = Cue(snd);
        Audio_SetPan(ch, c.pan);
        Audio_SetVolume(ch, c.volume);
        Audio_Resume(ch);
        const std::vector<float> out = Heard(64);
        Stop_And_Fade(ch);
        const float unit = 0.25f * Mixer_Headroom;
        EXPECT_NEAR(out[10], unit * c.left, 1e-6) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_NEAR(out[11], unit * c.right, 1e-6) << "volume " << c.volume << " pan " << c.pan;
    }
}

TEST_F(Audio, StereoSourcesAreBalancedPerSide) {
    std::vector<int16_t> pcm;
    for (int i = 0; i < 1000; ++i) pcm.insert(pcm.end(), {8192, -8192});
    Sound* snd = Keep(Audio_SoundFromPcm(pcm.data(), 1000, 2, rate));
    Channel ch = Cue(snd);
    Audio_SetPan(ch, 0.5f);
    Audio_Resume(ch);
    const std::vector<float> out = Heard(16);
    EXPECT_NEAR(out[4], 0.25f * 0.5f * Mixer_Headroom, 1e-6);
    EXPECT_NEAR(out[5], -0.25f * Mixer_Headroom, 1e-6);
}

TEST_F(Audio, RateIsAMultipleOfTheSoundsOwnRate) {
    const struct {
        int sound_rate;
        float rate, hz; // hz: what a 1 kHz recording measures at that rate
    } cases[] = {
        {44100, 1.0f, 1000}, {44100, 2.0f, 2000},  {44100, 0.5f, 500},
        {44100, 0.0f, 1000}, {44100, -3.0f, 1000}, {22050, 1.0f, 1000},
        {22050, 1.5f, 1500}, {48000, 0.3f, 300},   {44100, 100.0f, 8000}, // clamped
    };
    for (const auto& c : cases) {
        const std::vector<int16_t> pcm = Sine(1000, c.sound_rate, c.sound_rate * 2);
        Sound* snd = Keep(Audio_SoundFromPcm(pcm.data(), int(pcm.size()), 1, c.sound_rate));
        EXPECT_EQ(Audio_SoundRate(snd), c.sound_rate);
        Channel ch = Cue(snd);
        Audio_SetRate(ch, c.rate);
        Audio_Resume(ch);
        const std::vector<float> out = Render(rate / 4);
        Stop_And_Fade(ch);
        EXPECT_NEAR(Frequency(out, 0, rate), c.hz, c.hz * 0.02)
            << c.sound_rate << " Hz at rate " << c.rate;
    }
}

TEST_F(Audio, SlowRatesInterpolateBetweenSamples) {
    const int16_t pcm[] = {0, 16384, 0, -16384};
    Sound* snd = Keep(Audio_SoundFromPcm(pcm, 4, 1, rate));
    Channel ch = Cue(snd);
    Audio_SetRate(ch, 0.5f);
    Audio_Resume(ch);
    const std::vector<float> out = Heard(9);
    const float expected[] = {0,      0.25f, 0.5f,   0.25f, 0,
                              -0.25f, -0.5f, -0.25f, 0}; // last: towards silence
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(out[2 * size_t(i)], expected[i] * Mixer_Headroom, 1e-6) << "frame " << i;
    EXPECT_FALSE(Audio_Playing(ch));
}

TEST_F(Audio, RateSetsHowSoonASoundEnds) {
    Sound* snd = Constant(8192, 1000);
    Channel ch = Cue(snd);
    Audio_SetRate(ch, 2.0f);
    EXPECT_EQ(Audio_GetRate(ch), 2.0f);
    Audio_Resume(ch);
    Render(499);
    EXPECT_TRUE(Audio_Playing(ch));
    Render(1);
    EXPECT_FALSE(Audio_Playing(ch)); // 1000 source frames at two per output frame: 500 frames
}

TEST_F(Audio, CuedChannelWaitsPausedAndStartsAtItsLevel) {
    Sound* snd = Constant(8192, 2000);
    Channel ch = Cue(snd);
    EXPECT_TRUE(ch);
    EXPECT_FALSE(Audio_Playing(ch)); // cued is not playing
    EXPECT_EQ(Audio_GetVolume(ch), 1.0f);
    EXPECT_EQ(Audio_GetPan(ch), 0.0f);
    EXPECT_EQ(Audio_GetRate(ch), 1.0f);
    EXPECT_EQ(Audio_GetDepth(ch), 0.0f);
    std::vector<float> out = Render(1000);
    EXPECT_EQ(Peak(out, 0), 0.0) << "a cued channel is silent";

    Audio_SetRate(ch, 1.0f);
    Audio_SetPan(ch, -1.0f);
    Audio_SetVolume(ch, 0.5f);
    Audio_SetDepth(ch, -1.0f);
    EXPECT_EQ(Audio_GetDepth(ch), -1.0f);
    Audio_Resume(ch);
    EXPECT_TRUE(Audio_Playing(ch));
    out = Render(2000);
    // The very first sample is at the set level: no fade-in from silence.
    EXPECT_EQ(Peak(out, 0, 0, Delay), 0.0) << "the limiter's delay";
    EXPECT_NEAR(out[2 * Delay], 0.25f * 0.5f * Mixer_Headroom, 1e-6);
    EXPECT_EQ(out[2 * Delay + 1], 0.0f);
    // The whole sound played from position 0 despite the wait: it ends exactly now.
    EXPECT_FALSE(Audio_Playing(ch));
}

TEST_F(Audio, AudibleTestIgnoresVolume) {
    Sound* snd = Constant(8192, 4410);
    Channel ch = Cue(snd);
    Audio_Resume(ch);
    for (float v : {0.0f, 0.001f, 1.0f}) {
        Audio_SetVolume(ch, v);
        Render(100);
        EXPECT_TRUE(Audio_Playing(ch)) << "volume " << v;
    }
    Audio_Pause(ch);
    EXPECT_FALSE(Audio_Playing(ch)); // paused is not playing
    Render(10000);
    Audio_Resume(ch);
    EXPECT_TRUE(Audio_Playing(ch)); // a pause holds the position
    Render(4410);
    EXPECT_FALSE(Audio_Playing(ch)); // at its end: no looping
    EXPECT_EQ(Peak(Render(100), 0), 0.0);
}

TEST_F(Audio, StaleHandlesAreHarmless) {
    Sound* snd = Constant(8192, 20000);
    Channel old = Cue(snd);
    Audio_Resume(old);
    Audio_Stop(old); // stop releases: the handle is dead
    EXPECT_FALSE(Audio_Playing(old));

    // The freed voice is taken by the next cue; the old handle must not reach it.
    Channel fresh = Cue(snd);
    Audio_SetVolume(fresh, 0.5f);
    Audio_Resume(fresh);
    EXPECT_NE(old.id, fresh.id);
    Audio_SetVolume(old, 1.0f);
    Audio_SetRate(old, 3.0f);
    Audio_SetPan(old, 1.0f);
    Audio_Pause(old);
    Audio_PlaySound(snd, old);
    Audio_Stop(old);
    EXPECT_TRUE(Audio_Playing(fresh));
    EXPECT_EQ(Audio_GetVolume(fresh), 0.5f);
    EXPECT_EQ(Audio_GetRate(fresh), 1.0f);
    EXPECT_EQ(Audio_GetPan(fresh), 0.0f);
    EXPECT_EQ(Audio_GetVolume(old), 0.0f);
    EXPECT_EQ(Audio_GetRate(old), 1.0f);

    // No channel at all, and made-up handles.
    for (Channel bogus : {Channel{}, Channel{0xFFFFFFFFu}, Channel{fresh.id + 256}}) {
        EXPECT_FALSE(Audio_Playing(bogus));
        Audio_SetVolume(bogus, 0.1f);
        Audio_Resume(bogus);
        Audio_Stop(bogus);
    }
    EXPECT_TRUE(Audio_Playing(fresh));
    const std::vector<float> out = Heard(10);
    EXPECT_NEAR(out[0], 0.25f * 0.5f * Mixer_Headroom, 1e-6);
}

TEST_F(Audio, AllocatedChannelRestartsAndKeepsItsSettings) {
    Sound* a = Constant(8192, 1000);
    Sound* b = Constant(-8192, 3000);
    Channel ch = Alloc();
    EXPECT_FALSE(Audio_Playing(ch)); // idle until something plays on it
    Audio_SetVolume(ch, 0.5f);
    Audio_SetPan(ch, 1.0f);
    Audio_SetRate(ch, 2.0f);
    Audio_PlaySound(a, ch);
    EXPECT_TRUE(Audio_Playing(ch));
    EXPECT_EQ(Audio_GetVolume(ch), 0.5f);
    EXPECT_EQ(Audio_GetRate(ch), 2.0f);
    std::vector<float> out = Render(100);
    EXPECT_EQ(out[2 * Delay], 0.0f);
    EXPECT_NEAR(out[2 * Delay + 1], 0.25f * 0.5f * Mixer_Headroom, 1e-6);
    Render(400);
    EXPECT_FALSE(Audio_Playing(ch)); // finished; the channel stays allocated
    Audio_PlaySound(b, ch);          // and plays again from the start
    EXPECT_TRUE(Audio_Playing(ch));
    out = Heard(10);
    EXPECT_NEAR(out[1], -0.25f * 0.5f * Mixer_Headroom, 1e-6);
    Audio_PlaySound(b, ch); // a restart while playing starts over (the old content fades out)
    Render(1499);
    EXPECT_TRUE(Audio_Playing(ch));
    Render(1);
    EXPECT_FALSE(Audio_Playing(ch));
}

// The music and the ambience repeat by queueing their own sound behind themselves: the mixer goes
// from the last frame of one to the first of the next in consecutive samples, wherever the seam
// falls in the blocks the device asks for.
TEST_F(Audio, AQueuedSoundFollowsTheLastFrameInTheNextSample) {
    struct Case {
        const char* name;
        int first_frames, block;
    };
    const Case cases[] = {
        {"the seam inside a block", 1000, 512},
        {"the seam on a block edge", 1024, 512},
        {"one frame a block", 300, 1},
        {"a sound shorter than a block", 100, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rising steps on both sounds, so a lost, doubled or moved frame shows.
        std::vector<int16_t> a(size_t(c.first_frames)), b(700);
        for (size_t i = 0; i < a.size(); ++i) a[i] = int16_t(100 + i);
        for (size_t i = 0; i < b.size(); ++i) b[i] = int16_t(-100 - int(i));
        Sound* sa = Keep(Audio_SoundFromPcm(a.data(), int(a.size()), 1, rate));
        Sound* sb = Keep(Audio_SoundFromPcm(b.data(), int(b.size()), 1, rate));
        Channel ch = Alloc();
        Audio_PlaySound(sa, ch);
        Audio_QueueSound(ch, sb);
        std::vector<float> heard;
        for (size_t made = 0; made < Delay + a.size() + b.size() + 50; made += size_t(c.block)) {
            const std::vector<float> part = Render(c.block);
            heard.insert(heard.end(), part.begin(), part.end());
            if (made + size_t(c.block) < a.size() + b.size()) {
                ASSERT_TRUE(Audio_Playing(ch)) << made;
            }
        }
        for (size_t i = 0; i < a.size() + b.size() + 50; ++i) {
            const int16_t want = i < a.size()              ? a[i]
                                 : i < a.size() + b.size() ? b[i - a.size()]
                                                           : 0;
            ASSERT_EQ(heard[2 * (Delay + i)], float(want) / 32768.0f * Mixer_Headroom)
                << "frame " << i;
        }
        EXPECT_FALSE(Audio_Playing(ch)) << "nothing was queued behind the second sound";
        EXPECT_EQ(Audio_TakeRestarts(ch), 1);
        EXPECT_EQ(Audio_TakeRestarts(ch), 0) << "taken once";
    }
}

TEST_F(Audio, WhatIsQueuedGoesWithARestartAStopOrAClear) {
    Sound* a = Constant(8192, 200);
    Sound* b = Constant(-8192, 200);
    Channel ch = Alloc();
    Audio_PlaySound(a, ch);
    Audio_QueueSound(ch, b);
    Audio_PlaySound(a, ch); // started afresh: nothing queued
    Render(300);
    EXPECT_FALSE(Audio_Playing(ch));
    EXPECT_EQ(Audio_TakeRestarts(ch), 0);

    Audio_PlaySound(a, ch);
    Audio_QueueSound(ch, b);
    Audio_QueueSound(ch, nullptr);
    Render(300);
    EXPECT_FALSE(Audio_Playing(ch));

    Audio_PlaySound(a, ch);
    Audio_QueueSound(ch, b);
    Audio_Stop(ch);
    Render(600);
    EXPECT_FALSE(Audio_Playing(ch));
    Audio_QueueSound(ch, b); // a dead handle: harmless
    EXPECT_EQ(Audio_TakeRestarts(ch), 0);
    Audio_QueueSound(Channel{}, b);
}

TEST_F(Audio, RestartingASoundingChannelFadesTheOldContentOut) {
    // The music's channel restarted with another track, an ambient loop restarted over itself:
    // the old content must not stop dead. Here the old is loud and the new one silent, so the
    // render shows the old fade alone.
    Sound* loud = Constant(16384, 44100);
    Sound* quiet = Constant(0, 44100);
    const float full = 0.5f * Mixer_Headroom;
    const size_t ramp = size_t(Mixer_Ramp_Ms * rate / 1000);
    for (bool paused_fade : {false, true}) {
        SCOPED_TRACE(paused_fade ? "restarted while its pause fades" : "restarted while playing");
        Channel ch = Alloc();
        Audio_PlaySound(loud, ch);
        Render(100);
        if (paused_fade) Audio_Pause(ch);
        Audio_PlaySound(quiet, ch);
        EXPECT_TRUE(Audio_Playing(ch)) << "the channel plays its new sound at once";
        const std::vector<float> out = Heard(int(ramp) + 10);
        if (!paused_fade) {
            EXPECT_GT(out[0], full * 0.9f) << "no cut to silence";
            EXPECT_GT(out[2 * (ramp / 2)], full * 0.3f);
            EXPECT_LT(out[2 * (ramp / 2)], full * 0.7f);
        }
        double biggest_step = std::fabs(out[0] - (paused_fade ? out[0] : full));
        for (size_t i = 1; i < ramp + 10; ++i)
            biggest_step = std::max(biggest_step, double(std::fabs(out[2 * i] - out[2 * (i - 1)])));
        EXPECT_LT(biggest_step, full / 50);
        EXPECT_EQ(out[2 * (ramp + 1)], 0.0f);
        Audio_Stop(ch);
        Render(int(ramp) + 10);
    }
}

TEST_F(Audio, VolumeChangesGlideInsteadOfClicking) {
    Sound* snd = Constant(16384, 44100);
    Channel ch = Cue(snd);
    Audio_Resume(ch);
    Render(100);
    Audio_SetVolume(ch, 0.0f); // the way the game mutes everything at once
    const std::vector<float> out = Heard(1000);
    const float full = 0.5f * Mixer_Headroom;
    EXPECT_GT(out[0], full * 0.9f);
    double biggest_step = 0;
    for (size_t i = 1; i < 500; ++i)
        biggest_step = std::max(biggest_step, double(std::fabs(out[2 * i] - out[2 * (i - 1)])));
    EXPECT_LT(biggest_step, full / 100);
    const size_t ramp = size_t(Mixer_Ramp_Ms * rate / 1000);
    EXPECT_GT(out[2 * (ramp / 2)], 0.0f);
    EXPECT_EQ(out[2 * (ramp + 1)], 0.0f);
    EXPECT_TRUE(Audio_Playing(ch));
}

TEST_F(Audio, StopAndPauseFadeOutButAnswerAtOnce) {
    Sound* snd = Constant(16384, 44100);
    const float full = 0.5f * Mixer_Headroom;
    const size_t ramp = size_t(Mixer_Ramp_Ms * rate / 1000);
    for (bool stop : {true, false}) {
        Channel ch = Cue(snd);
        Audio_Resume(ch);
        Render(100);
        if (stop)
            Audio_Stop(ch);
        else
            Audio_Pause(ch);
        EXPECT_FALSE(Audio_Playing(ch)) << (stop ? "stop" : "pause") << " answers at once";
        if (stop) {
            // The fading slot is not handed out again while it fades.
            Channel next = Cue(snd);
            EXPECT_NE(next.id & 0xFF, ch.id & 0xFF);
            Audio_Stop(next);
        }
        const std::vector<float> out = Heard(int(ramp) + 10);
        EXPECT_GT(out[0], full * 0.9f) << "no cut to silence";
        EXPECT_GT(out[2 * (ramp / 2)], full * 0.3f);
        EXPECT_LT(out[2 * (ramp / 2)], full * 0.7f);
        EXPECT_EQ(out[2 * (ramp + 1)], 0.0f);
        if (!stop) {
            Audio_Resume(ch); // and back in without a click
            const std::vector<float> back = Heard(int(ramp) + 10);
            EXPECT_LT(back[0], full * 0.1f);
            EXPECT_NEAR(back[2 * (ramp + 1)], full, 1e-6);
            EXPECT_TRUE(Audio_Playing(ch));
        }
    }
}

TEST_F(Audio, LoudSumsStayWithinFullScale) {
    // 69 coherent full-scale square waves: far beyond 1 before the clipper.
    std::vector<int16_t> pcm(4410);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = (i / 50) % 2 ? 32767 : -32768;
    Sound* snd = Keep(Audio_SoundFromPcm(pcm.data(), int(pcm.size()), 1, rate));
    for (int i = 0; i < 69; ++i) Audio_Resume(Cue(snd));
    std::vector<float> out = Render(4410);
    for (float v : out) {
        ASSERT_LE(v, 1.0f);
        ASSERT_GE(v, -1.0f);
    }
    // The limiter holds the sum at its ceiling rather than squaring it off at full scale, and
    // holds it there for the peaks between the samples too: a square wave's edges overshoot
    // its samples as a converter plays them, so the samples stay under the ceiling by that much.
    EXPECT_LE(Peak(out, 0), Mixer_Clip_Knee);
    EXPECT_NEAR(True_Peak(out), Mixer_Clip_Knee, 0.02);
    for (Channel ch : channels) Audio_Stop(ch);

    // Then it lets go: a quiet sound a while later plays at its own level again.
    Render(rate / 2);
    Sound* quiet = Constant(8192, 1000);
    Audio_Resume(Cue(quiet));
    out = Heard(10);
    EXPECT_NEAR(out[0], 0.25f * Mixer_Headroom, 1e-6);

    // The clipper: exact below its knee, continuous and rising above it, never past 1.
    const float k = Mixer_Clip_Knee;
    EXPECT_EQ(Mixer_SoftClip(0.5f), 0.5f);
    EXPECT_EQ(Mixer_SoftClip(-k), -k);
    EXPECT_NEAR(Mixer_SoftClip(k + 1e-4f), k + 1e-4f, 1e-6);
    EXPECT_LT(Mixer_SoftClip(0.9f), 0.9f);
    EXPECT_LT(Mixer_SoftClip(0.9f), Mixer_SoftClip(1.5f));
    EXPECT_LE(Mixer_SoftClip(1e9f), 1.0f);
    EXPECT_EQ(Mixer_SoftClip(-INFINITY), -1.0f);
    EXPECT_EQ(Mixer_SoftClip(NAN), 0.0f);
}

TEST_F(Audio, EmptySoundsNeverPlay) {
    Sound* missing = Keep(Audio_LoadSound("incbin::.\\sounds\\no_such_sound.ogg"));
    Sound* garbage = Keep(Load_Bytes("incbin::_test_garbage.wav", "RIFF\x10\0\0\0WAVEjunkjunk"));
    Sound* broken_ogg =
        Keep(Load_Bytes("incbin::_test_broken.ogg", "OggS" + std::string(200, 'x')));
    const int16_t one = 1;
    Sound* bad_pcm = Keep(Audio_SoundFromPcm(&one, 1, 3, rate));
    for (Sound* s : {missing, garbage, broken_ogg, bad_pcm, static_cast<Sound*>(nullptr)}) {
        EXPECT_EQ(Audio_SoundFrames(s), 0);
        Channel ch = Cue(s);
        EXPECT_TRUE(ch) << "the handle still works";
        Audio_SetVolume(ch, 1.0f);
        Audio_Resume(ch);
        EXPECT_FALSE(Audio_Playing(ch));
        Channel alloc = Alloc();
        Audio_PlaySound(s, alloc);
        EXPECT_FALSE(Audio_Playing(alloc));
    }
    EXPECT_EQ(Peak(Render(100), 0), 0.0);
}

TEST_F(Audio, FreeingAPlayingSoundSilencesItsChannels) {
    Sound* snd = Audio_SoundFromPcm(Sine(440, rate, 10000).data(), 10000, 1, rate);
    Channel ch = Cue(snd);
    Audio_Resume(ch);
    Render(100);
    Audio_FreeSound(snd);
    EXPECT_FALSE(Audio_Playing(ch));
    EXPECT_EQ(Peak(Render(100), 0, Delay), 0.0) << "once what was in the limiter's delay is out";
}

TEST_F(Audio, WavDecoding) {
    const struct {
        int channels, bits;
        std::string pcm;
        int frames;
        float left, right; // the first frame, full scale 1
        bool extra_chunk;
    } cases[] = {
        {1, 8, std::string("\xC0\xC0\xC0\xC0", 4), 4, 0.5f, 0.5f, false},
        {1, 8, std::string("\x40\x40", 2), 2, -0.5f, -0.5f, true},
        {2, 8, std::string("\xC0\x40\xC0\x40", 4), 2, 0.5f, -0.5f, false},
        {1, 16, Pcm16({16384, 16384, 16384}), 3, 0.5f, 0.5f, true},
        {2, 16, Pcm16({16384, -8192, 16384, -8192}), 2, 0.5f, -0.25f, false},
        {2, 16, Pcm16({16384, -8192, 16384}), 1, 0.5f, -0.25f, false}, // a trailing half frame
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "incbin::.\\sounds\\_test_" + std::to_string(n++) + ".wav";
        Sound* snd =
            Keep(Load_Bytes(name, Wav_Bytes(c.channels, 22050, c.bits, c.pcm, 1, c.extra_chunk)));
        EXPECT_EQ(Audio_SoundFrames(snd), c.frames) << name;
        EXPECT_EQ(Audio_SoundRate(snd), 22050) << name;
        Channel ch = Cue(snd);
        Audio_SetRate(ch, 2.0f); // 22050 Hz at twice its rate: one source frame per output frame
        Audio_Resume(ch);
        const std::vector<float> out = Heard(8);
        Stop_And_Fade(ch);
        EXPECT_NEAR(out[0], c.left * Mixer_Headroom, 1e-6) << name;
        EXPECT_NEAR(out[1], c.right * Mixer_Headroom, 1e-6) << name;
    }
    // Formats we do not read decode to the empty sound.
    EXPECT_EQ(Audio_SoundFrames(Keep(Load_Bytes(
                  "incbin::_test_float.wav", Wav_Bytes(1, 44100, 32, std::string(16, '\0'), 3)))),
              0);
    EXPECT_EQ(Audio_SoundFrames(Keep(Load_Bytes("incbin::_test_24.wav",
                                                Wav_Bytes(1, 44100, 24, std::string(12, '\0'))))),
              0);
    EXPECT_EQ(Audio_SoundFrames(Keep(Load_Bytes("incbin::_test_6ch.wav",
                                                Wav_Bytes(6, 44100, 16, std::string(24, '\0'))))),
              0);
    // A chunk length running past the end of the file.
    std::string cut = Wav_Bytes(1, 44100, 16, Pcm16({1000, 2000, 3000, 4000}));
    cut.resize(cut.size() - 3);
    EXPECT_EQ(Audio_SoundFrames(Keep(Load_Bytes("incbin::_test_cut.wav", cut))), 2);
}

TEST_F(Audio, OggVorbisDecoding) {
    // Fixtures made with sox and oggenc: 0.25 s of 1 kHz mono, and of 500 Hz left, 1 kHz right.
    Sound* mono = Keep(Audio_LoadSound(Fixtures + "sine_1k_mono.ogg"));
    EXPECT_EQ(Audio_SoundRate(mono), 44100);
    EXPECT_NEAR(Audio_SoundFrames(mono), 11025, 64);

    std::string bytes;
    ASSERT_TRUE(File_ReadText(Fixtures + "sine_500_1k_stereo.ogg", &bytes));
    Sound* stereo = Keep(Load_Bytes("incbin::.\\sounds\\_test_stereo.ogg", bytes));
    EXPECT_NEAR(Audio_SoundFrames(stereo), 11025, 64);

    Channel a = Cue(mono);
    Audio_Resume(a);
    std::vector<float> out = Render(8000);
    Stop_And_Fade(a);
    EXPECT_NEAR(Frequency(out, 0, rate), 1000, 20);
    EXPECT_NEAR(Frequency(out, 1, rate), 1000, 20);
    EXPECT_NEAR(Peak(out, 0, 1000), 0.5 * Mixer_Headroom, 0.05);

    Channel b = Cue(stereo);
    Audio_Resume(b);
    out = Render(8000);
    EXPECT_NEAR(Frequency(out, 0, rate), 500, 15);
    EXPECT_NEAR(Frequency(out, 1, rate), 1000, 20);
    Render(4000);
    EXPECT_FALSE(Audio_Playing(b));
}

namespace {
// The whole of a Vorbis file as 16-bit PCM, decoded here independently of the game's loader.
std::vector<int16_t> Decode_All(const std::string& bytes, int* channels, int* rate) {
    struct Reader {
        const std::string* b;
        size_t pos = 0;
    } r{&bytes};
    ov_callbacks cb{};
    cb.read_func = [](void* p, size_t sz, size_t n, void* src) -> size_t {
        auto* rd = static_cast<Reader*>(src);
        const size_t k = std::min(n, (rd->b->size() - rd->pos) / std::max<size_t>(sz, 1));
        std::memcpy(p, rd->b->data() + rd->pos, k * sz);
        rd->pos += k * sz;
        return k;
    };
    OggVorbis_File vf;
    std::vector<int16_t> out;
    if (ov_open_callbacks(&r, &vf, nullptr, 0, cb) != 0) return out;
    *channels = std::min(ov_info(&vf, -1)->channels, 2);
    *rate = int(ov_info(&vf, -1)->rate);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long got = ov_read_float(&vf, &pcm, 4096, &section);
        if (got == OV_HOLE) continue;
        if (got <= 0) break;
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < *channels; ++c)
                out.push_back(int16_t(std::lround(std::clamp(pcm[c][i], -1.0f, 1.0f) * 32767.0f)));
    }
    ov_clear(&vf);
    return out;
}

const Embedded_File* Menu_Track() {
    Embed_RegisterAll();
    return Embed_Find("incbin::.\\sounds\\qz01.ogg");
}
} // namespace

TEST_F(Audio, LongVorbisSoundsStreamAndSoundAsIfDecodedWhole) {
    const Embedded_File* track = Menu_Track();
    ASSERT_NE(track, nullptr) << "the menu music is not embedded";
    Sound* streamed = Keep(Audio_LoadSound("incbin::.\\sounds\\qz01.ogg"));
    EXPECT_NE(streamed->codec, nullptr);
    EXPECT_TRUE(streamed->samples.empty()) << "no PCM is held for a streamed track";
    int channels = 0, track_rate = 0;
    const std::vector<int16_t> pcm =
        Decode_All(std::string(reinterpret_cast<const char*>(track->data), track->size), &channels,
                   &track_rate);
    const int frames = int(pcm.size()) / channels;
    EXPECT_EQ(Audio_SoundFrames(streamed), frames);
    EXPECT_EQ(Audio_SoundRate(streamed), track_rate);
    Sound* whole = Keep(Audio_SoundFromPcm(pcm.data(), frames, channels, track_rate));

    // Sample for sample the same mix, across many refills of the decoded window, at the track's
    // own rate and at one that reads between samples; a restart plays from the beginning again.
    for (float play_rate : {1.0f, 1.37f}) {
        SCOPED_TRACE(play_rate);
        std::vector<float> heard[2];
        Sound* sounds[2] = {streamed, whole};
        for (int k = 0; k < 2; ++k) {
            Channel ch = Alloc();
            Audio_SetVolume(ch, 0.5f);
            Audio_SetRate(ch, play_rate);
            Audio_PlaySound(sounds[k], ch);
            heard[k] = Render(3 * rate);
            Stop_And_Fade(ch);
        }
        ASSERT_EQ(heard[0].size(), heard[1].size());
        EXPECT_TRUE(heard[0] == heard[1]);
        EXPECT_GT(Peak(heard[0], 0), 0.01);
    }
}

// A streamed track queued behind itself repeats sample for sample as the whole decoded track
// does, its last frame followed by its first.
TEST_F(Audio, AStreamedTrackQueuedBehindItselfLoopsWithoutAGap) {
    const Embedded_File* track = Menu_Track();
    ASSERT_NE(track, nullptr) << "the menu music is not embedded";
    Sound* streamed = Keep(Audio_LoadSound("incbin::.\\sounds\\qz01.ogg"));
    int channels = 0, track_rate = 0;
    const std::vector<int16_t> pcm =
        Decode_All(std::string(reinterpret_cast<const char*>(track->data), track->size), &channels,
                   &track_rate);
    ASSERT_EQ(track_rate, rate);
    const int frames = int(pcm.size()) / channels;
    Channel ch = Alloc();
    Audio_PlaySound(streamed, ch);
    Audio_QueueSound(ch, streamed);
    const int around = rate / 4; // what is compared on each side of the seam
    for (int made = 0; made < frames - around;) {
        const int n = std::min(512, frames - around - made);
        Render(n);
        made += n;
    }
    const std::vector<float> heard = Heard(2 * around);
    EXPECT_TRUE(Audio_Playing(ch));
    EXPECT_EQ(Audio_TakeRestarts(ch), 1);
    for (int i = 0; i < 2 * around; ++i) {
        const int at = (frames - around + i) % frames;
        for (int c = 0; c < 2; ++c) {
            const int16_t want = pcm[size_t(at) * channels + size_t(std::min(c, channels - 1))];
            ASSERT_EQ(heard[2 * size_t(i) + c], float(want) / 32768.0f * Mixer_Headroom)
                << "frame " << i - around << " from the seam, side " << c;
        }
    }
}

TEST_F(Audio, TwoChannelsOnOneStreamedTrackKeepTheirOwnPlaces) {
    ASSERT_NE(Menu_Track(), nullptr) << "the menu music is not embedded";
    Sound* track = Keep(Audio_LoadSound("incbin::.\\sounds\\qz01.ogg"));
    Channel first = Alloc();
    Audio_PlaySound(track, first);
    const std::vector<float> alone = Render(rate);
    Stop_And_Fade(first);

    Channel a = Alloc(), b = Alloc();
    Audio_PlaySound(track, a);
    Render(rate / 2); // a is half a second in when b starts
    Audio_SetVolume(a, 0.0f);
    Render(rate / 100); // a's glide down to silence
    Audio_PlaySound(track, b);
    const std::vector<float> b_heard = Render(rate);
    EXPECT_TRUE(b_heard == alone) << "b starts at the beginning, whatever a is doing";
    EXPECT_TRUE(Audio_Playing(a));
}

TEST_F(Audio, ACutOffStreamedTrackEndsWhereItsDataEnds) {
    const Embedded_File* track = Menu_Track();
    ASSERT_NE(track, nullptr) << "the menu music is not embedded";
    // The first third of the file: its pages announce the frames they hold, and decoding stops
    // with the data; with junk in the middle the decoder skips to the next good page.
    const std::string bytes(reinterpret_cast<const char*>(track->data), track->size);
    std::string cut = bytes.substr(0, bytes.size() / 3);
    std::string holed = bytes;
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 5000; ++i) holed[i] = char(i * 7);
    for (const std::string* b : {&cut, &holed}) {
        Sound* snd = Keep(Load_Bytes(
            "incbin::.\\sounds\\_test_damaged_" + std::to_string(b == &cut) + ".ogg", *b));
        const int frames = Audio_SoundFrames(snd);
        ASSERT_GT(frames, rate * 10);
        Channel ch = Alloc();
        Audio_SetRate(ch, 8.0f); // the quickest way to the end
        Audio_PlaySound(snd, ch);
        Render(frames / 8 - rate / 4);
        if (b == &holed) {
            EXPECT_TRUE(Audio_Playing(ch));
        }
        Render(rate);
        EXPECT_FALSE(Audio_Playing(ch)) << "a damaged track still comes to its end";
        Stop_And_Fade(ch);
    }
}

TEST_F(Audio, HeadlessMainLoopAdvancesByFrameTime) {
    EXPECT_TRUE(Audio_DeviceOpen()) << "headless runs are not silent: the game keeps its sound";
    Sound* snd = Constant(8192, rate / 10); // 100 ms
    Channel ch = Cue(snd);
    Audio_Resume(ch);
    for (int i = 0; i < 5; ++i) Audio_AdvanceMs(16.0f);
    EXPECT_TRUE(Audio_Playing(ch));
    // Thirds of a millisecond carry over instead of being lost.
    for (int i = 0; i < 59; ++i) Audio_AdvanceMs(1.0f / 3.0f);
    EXPECT_TRUE(Audio_Playing(ch));
    Audio_AdvanceMs(1.0f);
    EXPECT_FALSE(Audio_Playing(ch));
    Audio_AdvanceMs(-5.0f);
    Audio_AdvanceMs(NAN);
}

TEST_F(Audio, CaptureWritesWhatTheMixerMade) {
    const Temp_Dir tmp("sparkvale_capture");
    ASSERT_TRUE(tmp.Made());
    const std::string path = tmp.Path("capture.wav");
    ASSERT_TRUE(Audio_CaptureStart(path));
    Sound* snd = Keep(Audio_SoundFromPcm(Sine(1000, rate, rate).data(), rate, 1, rate));
    Channel ch = Cue(snd);
    Audio_SetPan(ch, -1.0f);
    Audio_Resume(ch);
    Audio_AdvanceMs(100.0f);
    Audio_CaptureStop();
    EXPECT_FALSE(Audio_CaptureStart("/no/such/folder/x.wav"));

    Sound* back = Keep(Audio_LoadSound(path));
    EXPECT_EQ(Audio_SoundFrames(back), rate / 10);
    EXPECT_EQ(Audio_SoundRate(back), rate);
    Stop_And_Fade(ch);
    Channel replay = Cue(back);
    Audio_Resume(replay);
    std::vector<float> out = Heard(rate / 10);
    // the recording holds what came out: the limiter's delay, then the tone
    EXPECT_EQ(Peak(out, 0, 0, Delay), 0.0);
    out.erase(out.begin(), out.begin() + 2 * Delay);
    EXPECT_NEAR(Frequency(out, 0, rate), 1000, 20);
    EXPECT_EQ(Peak(out, 1), 0.0);
}

namespace {
// Runs in a child process: it changes how the audio opens, which the other tests must not see.
void Reopen_Without_Headless(const char* driver) {
    Audio_Close();
    while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", driver, 1);
    Platform_SetHeadless(false);
    Audio_Open();
}
} // namespace

TEST(AudioDeath, WithoutADeviceTheGameRunsSilent) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Reopen_Without_Headless("no_such_driver");
            std::vector<int16_t> pcm(1000, 8192);
            Sound* snd = Audio_SoundFromPcm(pcm.data(), 1000, 1, 44100);
            Channel ch = Audio_Cue(snd);
            Audio_SetVolume(ch, 0.5f);
            Audio_Resume(ch);
            Channel alloc = Audio_AllocChannel();
            Audio_PlaySound(snd, alloc);
            const bool ok = !Audio_DeviceOpen() && !Audio_Headless() && ch && alloc &&
                            !Audio_Playing(ch) && !Audio_Playing(alloc) &&
                            Audio_GetVolume(ch) == 0.5f;
            Audio_Stop(ch);
            Audio_Stop(alloc);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AudioDeath, ARealDeviceMixesInItsOwnThread) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Reopen_Without_Headless("dummy");
            std::vector<int16_t> pcm(22050, 8192); // half a second, long enough to catch playing
            Sound* snd = Audio_SoundFromPcm(pcm.data(), 22050, 1, 44100);
            Channel ch = Audio_Cue(snd);
            Audio_Resume(ch);
            bool ok = Audio_DeviceOpen() && !Audio_Headless() && Audio_Playing(ch);
            Audio_AdvanceMs(10000.0f); // the device keeps its own time: no effect
            for (int i = 0; i < 1000 && Audio_Playing(ch); ++i) SDL_Delay(10);
            ok = ok && !Audio_Playing(ch);
            Audio_Close();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {
int Lost_Calls = 0;
void Count_Lost() { ++Lost_Calls; }
} // namespace

// The device goes away under a playing sound (headphones pulled out): the default device takes
// over and the sound plays on from where it was, and the game is not told to go silent.
TEST(AudioDeath, ALostDeviceIsReplacedByTheDefaultOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Reopen_Without_Headless("dummy");
            Audio_SetDeviceLostHook(Count_Lost);
            std::vector<int16_t> pcm(44100, 8192); // a second: long enough to outlive the loss
            Sound* snd = Audio_SoundFromPcm(pcm.data(), 44100, 1, 44100);
            Channel ch = Audio_Cue(snd);
            Audio_Resume(ch);
            bool ok = Audio_Playing(ch);
            Audio_TestCloseDevice();
            ok = ok && Audio_Playing(ch) && Audio_DeviceOpen() && Lost_Calls == 0;
            for (int i = 0; i < 1000 && Audio_Playing(ch); ++i) SDL_Delay(10);
            ok = ok && !Audio_Playing(ch); // the new device mixed it to its end
            Audio_Close();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// No device can be opened after the loss: every channel ends, the mix runs silent and the game's
// hook is called once, however often the game asks afterwards.
TEST(AudioDeath, ADeviceLostForGoodGoesSilentOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Reopen_Without_Headless("dummy");
            Audio_SetDeviceLostHook(Count_Lost);
            std::vector<int16_t> pcm(44100, 8192);
            Sound* snd = Audio_SoundFromPcm(pcm.data(), 44100, 1, 44100);
            Channel ch = Audio_Cue(snd);
            Audio_Resume(ch);
            bool ok = Audio_Playing(ch);
            Audio_TestCloseDevice();
            while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
            for (int frame = 0; frame < 120; ++frame) ok = ok && !Audio_Playing(ch);
            ok = ok && !Audio_DeviceOpen() && Lost_Calls == 1;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "audio device lost: running silent");
}
