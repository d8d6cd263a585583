// Every sound the game loads is embedded under its exact name, in the format its name says, and
// decodes with the game's own decoder to the length it was designed for. Heard through the game's
// mixer at the volumes and rates the game plays them, the effects keep the loudness of their
// role, and the music and the ambience run on from their last sample into their first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/embed.h"
#include "platform/mixer.h"
#include "platform/platform.h"

namespace {

struct Expected {
    const char* file; // after "incbin::.\sounds\"
    double min_s, max_s;
};

// Lengths as designed for how the game plays each sound (see tools/sound/effects.py).
const Expected Sounds[] = {
    {"ding1.wav", 0.25, 0.30},           {"Shieldout.wav", 0.40, 0.60},
    {"bub_timealarm.ogg", 0.30, 0.60},   {"explo3.wav", 0.80, 1.20},
    {"error1.wav", 0.25, 0.35},          {"triangle1.wav", 0.30, 1.00},
    {"WinLevel.ogg", 3.00, 4.00},        {"GameOver.ogg", 1.80, 2.20},
    {"glass_breaking2.ogg", 0.50, 0.80}, {"hammer01.ogg", 0.30, 0.50},
    {"hammer02.ogg", 0.60, 0.90},        {"gem_move.ogg", 0.15, 0.30},
    {"click_gem.ogg", 0.05, 0.12},       {"4gem.ogg", 0.70, 1.00},
    {"Boulder.ogg", 0.40, 0.60},         {"GetHammer.ogg", 1.00, 1.50},
    {"click.wav", 0.04, 0.08},           {"loop_e.ogg", 90.0, 120.0},
    {"qz01.ogg", 120.0, 180.0},          {"qz02.ogg", 120.0, 180.0},
    {"qz03.ogg", 120.0, 180.0},          {"qz04.ogg", 120.0, 180.0},
};

const std::string Prefix = "incbin::.\\sounds\\";

class Sound_Manifest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Platform_SetHeadless(true);
        ASSERT_TRUE(Platform_Init());
        Embed_RegisterAll();
    }
};

bool Ends_With(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

TEST_F(Sound_Manifest, EverySoundDecodesToItsDesignedLength) {
    for (const Expected& e : Sounds) {
        const std::string name = Prefix + e.file;
        const Embedded_File* f = Embed_Find(name);
        ASSERT_NE(f, nullptr) << name << " is not embedded";
        ASSERT_GT(f->size, 4u) << name;
        // The format its name says: PCM WAV or Ogg Vorbis.
        const std::string magic(reinterpret_cast<const char*>(f->data), 4);
        EXPECT_EQ(magic, Ends_With(name, ".wav") ? "RIFF" : "OggS") << name;

        Sound* snd = Audio_LoadSound(name);
        ASSERT_NE(snd, nullptr) << name;
        ASSERT_GT(Audio_SoundFrames(snd), 0) << name << " does not decode";
        EXPECT_EQ(Audio_SoundRate(snd), 44100) << name;
        const double secs = double(Audio_SoundFrames(snd)) / Audio_SoundRate(snd);
        EXPECT_GE(secs, e.min_s) << name;
        EXPECT_LE(secs, e.max_s) << name;
        Audio_FreeSound(snd);
    }
}

TEST_F(Sound_Manifest, NoSoundIsEmbeddedThatTheGameDoesNotLoad) {
    std::set<std::string> known;
    for (const Expected& e : Sounds) known.insert(Prefix + e.file);
    for (int i = 0; i < Embed_Count(); ++i) {
        const std::string name = Embed_At(i)->name;
        if (name.rfind(Prefix, 0) == 0) {
            EXPECT_TRUE(known.count(name)) << name << " is not loaded by the game";
        }
    }
}

// ---- loudness as the game plays it -------------------------------------------------------------

// ITU-R BS.1770 K-weighting at 44.1 kHz: a high shelf for the head, then a 38 Hz high-pass.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Step(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

std::vector<Biquad> K_Filter(double sr) {
    double k = std::tan(M_PI * 1681.974450955533 / sr), q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0,
                 (vh - vb * k / q + k * k) / a0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(M_PI * 38.13547087602444 / sr), q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    Biquad high_pass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    return {shelf, high_pass};
}

// The loudest 400 ms (LUFS, blocks 100 ms apart) of an interleaved stereo render.
double Momentary_Max(const std::vector<float>& stereo, int rate) {
    const size_t frames = stereo.size() / 2;
    std::vector<double> power(frames, 0.0);
    for (int side = 0; side < 2; ++side) {
        std::vector<Biquad> k = K_Filter(rate);
        for (size_t i = 0; i < frames; ++i) {
            const double y = k[1].Step(k[0].Step(stereo[2 * i + side]));
            power[i] += y * y;
        }
    }
    const size_t window = size_t(rate) * 4 / 10, step = size_t(rate) / 10;
    double best = 0;
    for (size_t at = 0; at + window <= frames; at += step) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += power[i];
        best = std::max(best, sum / double(window));
    }
    return -0.691 + 10 * std::log10(std::max(best, 1e-24));
}

// An effect as a caller plays it: centred, at its volume factor and rate, through the game's
// mixer, with silence after it so a short sound is heard over a whole 400 ms window.
double Loudness_As_Played(const std::string& file, float volume, float rate) {
    Sound* snd = Audio_LoadSound(Prefix + file);
    const int out_rate = Audio_OutputRate();
    std::vector<float> quiet(size_t(out_rate) * 2);
    Audio_Render(quiet.data(), out_rate); // a second of silence lets the limiter settle
    Channel ch = Audio_Cue(snd);
    Audio_SetRate(ch, rate);
    Audio_SetVolume(ch, volume);
    Audio_Resume(ch);
    const int frames = int(double(Audio_SoundFrames(snd)) / rate) + out_rate / 2;
    std::vector<float> out(size_t(frames) * 2);
    Audio_Render(out.data(), frames);
    Audio_Stop(ch);
    Audio_FreeSound(snd);
    // The mixer's master headroom is the same for every sound; take it back off.
    return Momentary_Max(out, out_rate) - 20 * std::log10(Mixer_Headroom);
}

// The levels by role (tools/sound/generate.py), each for the use the generator levels first.
struct Played {
    const char* file;
    float volume, rate; // the factor the game's caller passes, and its rate
    double lufs;        // its role's loudness at full effects volume
};
const Played Effect_Levels[] = {
    {"click.wav", 1.0f, 2.0f, -19},           // ui: a button's hover click
    {"click_gem.ogg", 1.0f, 1.0f, -17},       // select
    {"gem_move.ogg", 1.0f, 1.0f, -17},        // select
    {"glass_breaking2.ogg", 1.0f, 1.0f, -17}, // tile: one per broken layer, stacked
    {"ding1.wav", 0.5f, 0.5f, -15},           // hit: one per matched gem
    {"Shieldout.wav", 0.5f, 1.0f, -11},       // board
    {"4gem.ogg", 0.8f, 1.5f, -11},            // board: a match of five
    {"bub_timealarm.ogg", 1.0f, 1.0f, -10},   // warning
    {"error1.wav", 1.0f, 1.0f, -14.9},        // refusal: at full volume at every effects volume
    {"explo3.wav", 0.3f, 1.0f, -15},          // blast: a bomb
    {"hammer01.ogg", 1.0f, 1.0f, -8.5},       // impact
    {"hammer02.ogg", 1.0f, 1.0f, -8.5},       // impact
    {"Boulder.ogg", 1.0f, 0.5f, -8.5},        // impact
    {"GetHammer.ogg", 1.0f, 1.0f, -7},        // fanfare
    {"WinLevel.ogg", 1.0f, 1.0f, -7},         // fanfare
    {"GameOver.ogg", 1.0f, 0.75f, -7},        // fanfare: where its slide starts
};

TEST_F(Sound_Manifest, EffectsAsPlayedKeepTheLoudnessOfTheirRole) {
    for (const Played& p : Effect_Levels) {
        EXPECT_NEAR(Loudness_As_Played(p.file, p.volume, p.rate), p.lufs, 1.0)
            << p.file << " at volume " << p.volume << ", rate " << p.rate;
    }
    // The balance the levels are for: a bomb, though its caller passes 0.3, lands above a gem
    // being picked up; and at a first run's effects volume (0.8), which scales every effect but
    // the refusal, the refusal sounds under the median effect of the table.
    EXPECT_GT(Loudness_As_Played("explo3.wav", 0.3f, 1.0f),
              Loudness_As_Played("click_gem.ogg", 1.0f, 1.0f) + 1);
    const float default_fx = 0.8f;
    std::vector<double> all;
    for (const Played& p : Effect_Levels) {
        const bool refusal = std::string(p.file) == "error1.wav";
        all.push_back(Loudness_As_Played(p.file, p.volume * (refusal ? 1.0f : default_fx), p.rate));
    }
    std::nth_element(all.begin(), all.begin() + long(all.size() / 2), all.end());
    EXPECT_LE(Loudness_As_Played("error1.wav", 1.0f, 1.0f), all[all.size() / 2]);
}

// ---- loops -------------------------------------------------------------------------------------

// Level of `frames` frames from `from` of interleaved PCM with `channels` channels.
double Rms_Db(const std::vector<int16_t>& pcm, int channels, int from, int frames) {
    double sum = 0;
    const int n = frames * channels;
    for (int i = 0; i < n; ++i) {
        const double v = pcm[size_t(from * channels + i)] / 32768.0;
        sum += v * v;
    }
    return 10 * std::log10(std::max(sum / n, 1e-24));
}

// The game plays a loop's first sample right after its last, so neither end is faded: the join
// is a step like any other between neighbouring samples, and the 100 ms on either side of it are
// no more than 3 dB under the loop's median 100 ms (the music runs on through the turn as through
// any bar line). Above it the ambience, a steady bed, stays as close; the music may land on its
// first downbeat with an accent like those of its other bars.
TEST_F(Sound_Manifest, LoopsRunOnFromTheirLastSampleIntoTheirFirst) {
    struct Loop {
        const char* file;
        double louder_db; // how far above the median the 100 ms either side of the join may be
    };
    const double quieter_db = 3.0;
    for (const Loop& l : {Loop{"loop_e.ogg", 3.0}, Loop{"qz01.ogg", 6.0}, Loop{"qz02.ogg", 6.0},
                          Loop{"qz03.ogg", 6.0}, Loop{"qz04.ogg", 6.0}}) {
        SCOPED_TRACE(l.file);
        Sound* snd = Audio_LoadSound(Prefix + l.file);
        ASSERT_GT(snd->frames, snd->rate);
        // The long tracks stream as they play: the whole of one, decoded here to study it.
        const std::vector<int16_t> pcm = Audio_SoundPcm(snd);
        const int ch = snd->channels;
        const int n = snd->frames;
        ASSERT_EQ(pcm.size(), size_t(n) * ch);
        const int tenth = snd->rate / 10;
        std::vector<double> levels;
        for (int at = 0; at + tenth <= n; at += tenth) levels.push_back(Rms_Db(pcm, ch, at, tenth));
        std::nth_element(levels.begin(), levels.begin() + long(levels.size() / 2), levels.end());
        const double median = levels[levels.size() / 2];
        for (int at : {0, n - tenth}) {
            const char* which = at == 0 ? "the first 100 ms" : "the last 100 ms";
            EXPECT_GE(Rms_Db(pcm, ch, at, tenth), median - quieter_db) << which;
            EXPECT_LE(Rms_Db(pcm, ch, at, tenth), median + l.louder_db) << which;
        }
        // The step from the last frame to the first, against the steps within the loop.
        std::vector<int> steps;
        for (int i = 1; i < n; ++i)
            for (int c = 0; c < ch; ++c)
                steps.push_back(std::abs(pcm[size_t(i * ch + c)] - pcm[size_t((i - 1) * ch + c)]));
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 999 / 1000),
                         steps.end());
        const int usual = steps[steps.size() * 999 / 1000];
        for (int c = 0; c < ch; ++c)
            EXPECT_LE(std::abs(pcm[size_t(c)] - pcm[size_t((n - 1) * ch + c)]), usual)
                << "side " << c;
        Audio_FreeSound(snd);
    }
}

// K-weighted power per frame, both sides summed, of a loop laid as its last `pad` frames, the
// whole loop and its first `pad` frames: the filter runs into the loop point as the game plays it.
// Returned as running sums, so any window's mean is one subtraction.
std::vector<double> Circular_Power_Sums(const std::vector<int16_t>& pcm, int channels, int n,
                                        int pad, int rate) {
    std::vector<double> power(size_t(n + 2 * pad), 0.0);
    for (int c = 0; c < channels; ++c) {
        std::vector<Biquad> k = K_Filter(rate);
        for (int i = 0; i < n + 2 * pad; ++i) {
            const int at = ((i - pad) % n + n) % n;
            const double y = k[1].Step(k[0].Step(pcm[size_t(at * channels + c)] / 32768.0));
            power[size_t(i)] += y * y;
        }
    }
    std::vector<double> sums(power.size() + 1, 0.0);
    for (size_t i = 0; i < power.size(); ++i) sums[i + 1] = sums[i] + power[i];
    return sums;
}

double Window_Lufs(const std::vector<double>& sums, int from, int frames) {
    const double mean = (sums[size_t(from + frames)] - sums[size_t(from)]) / frames;
    return -0.691 + 10 * std::log10(std::max(mean, 1e-24));
}

// Across its loop point a loop sounds as one piece: the 400 ms after the join are as loud as the
// 400 ms before it, within 1.5 dB, and the quietest 400 ms within a second either side of the
// join is no quieter than it is in three of four other such stretches of the loop (no hole before
// the turn).
TEST_F(Sound_Manifest, LoopsKeepTheirLoudnessAcrossTheJoin) {
    for (const char* file : {"loop_e.ogg", "qz01.ogg", "qz02.ogg", "qz03.ogg", "qz04.ogg"}) {
        SCOPED_TRACE(file);
        Sound* snd = Audio_LoadSound(Prefix + file);
        ASSERT_GT(snd->frames, 10 * snd->rate);
        const std::vector<int16_t> pcm = Audio_SoundPcm(snd);
        const int rate = snd->rate, n = snd->frames;
        const int side = rate * 4 / 10, reach = rate, pad = 3 * rate;
        const std::vector<double> sums = Circular_Power_Sums(pcm, snd->channels, n, pad, rate);
        const int join = pad + n;
        EXPECT_NEAR(Window_Lufs(sums, join, side), Window_Lufs(sums, join - side, side), 1.5);
        auto quietest = [&](int at) {
            double q = 1e9;
            for (int from = at - reach; from + side <= at + reach; from += rate / 100)
                q = std::min(q, Window_Lufs(sums, from, side));
            return q;
        };
        const double at_join = quietest(join);
        int quieter = 0, stretches = 0;
        for (int at = pad; at < pad + n; at += rate / 2, ++stretches)
            quieter += quietest(at) < at_join;
        EXPECT_GE(double(quieter) / stretches, 0.25)
            << "the quietest 400 ms by the join is quieter than in " << stretches - quieter
            << " of " << stretches << " stretches of the loop";
        Audio_FreeSound(snd);
    }
}

} // namespace
