// The mix's look-ahead limiter on its own: what it lets through unchanged, what it holds at the
// ceiling, and how its gain moves between the two.
#include "platform/limiter.h"
#include "support/true_peak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr int Rate = 44100;
constexpr size_t Delay = size_t(Limiter_Latency_Frames);

// Runs a stereo signal through a fresh limiter in blocks of `block` frames, followed by enough
// silence to bring out what the delay holds.
std::vector<float> Limited(std::vector<float> in, int block) {
    in.resize(in.size() + 2 * Delay, 0.0f);
    Limiter lim;
    const int frames = int(in.size() / 2);
    for (int at = 0; at < frames; at += block)
        Limiter_Process(lim, in.data() + 2 * at, std::min(block, frames - at), Rate);
    return in;
}

// Both sides of a signal given as a function of the frame.
template <class F> std::vector<float> Signal(int frames, F f) {
    std::vector<float> out(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        out[2 * size_t(i)] = float(f(i, 0));
        out[2 * size_t(i) + 1] = float(f(i, 1));
    }
    return out;
}

double Sample_Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    double peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, double(std::fabs(s[i])));
    return peak;
}

// Something like a mix: chords of a few tones, a little noise, a slow swell.
std::vector<float> Music(int frames, double peak, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, 0.05);
    std::vector<float> out = Signal(frames, [&](int i, int c) {
        const double t = double(i) / Rate;
        return (0.3 * std::sin(2 * Pi * 220 * t + c) + 0.2 * std::sin(2 * Pi * 277.2 * t) +
                0.15 * std::sin(2 * Pi * 3300 * t + 0.5 * c) + noise(rng)) *
               (0.6 + 0.4 * std::sin(2 * Pi * 0.7 * t));
    });
    const double scale = peak / True_Peak(out);
    for (float& v : out) v = float(v * scale);
    return out;
}
} // namespace

// Under the ceiling the limiter is a pure delay: every sample comes out exactly as it went in,
// Limiter_Latency_Frames later, in whatever blocks it is given.
TEST(Limiter, BelowTheCeilingEverySamplePassesUnchangedOnlyDelayed) {
    const std::vector<float> in = Music(Rate, Limiter_Ceiling * 0.97, 1);
    for (int block : {1, 64, 1000, 4096}) {
        SCOPED_TRACE(block);
        const std::vector<float> out = Limited(in, block);
        for (size_t i = 0; i < 2 * Delay; ++i) ASSERT_EQ(out[i], 0.0f) << "the delay starts silent";
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(out[i + 2 * Delay], in[i]) << "sample " << i;
    }
}

// Whatever comes in, no sample goes out above the ceiling, nor a peak between samples above
// -1 dBTP (the detector interpolates from sixteen frames, and the gain moves under a burst of
// noise: within half a dB of the ceiling), and a held signal comes out close to the ceiling, not
// far under it.
TEST(Limiter, AFullScaleBurstIsHeldAtTheCeilingIncludingBetweenSamples) {
    struct Case {
        const char* name;
        std::vector<float> in;
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> uniform(-1, 1);
    const int n = Rate / 2;
    auto burst = [](int i) { return i >= Rate / 8 && i < 3 * Rate / 8; }; // 125 ms in the middle
    const Case cases[] = {
        {"noise four times full scale",
         Signal(n, [&](int i, int) { return (burst(i) ? 4.0 : 0.1) * uniform(rng); })},
        {"coherent square waves",
         Signal(n, [&](int i, int) { return (burst(i) ? 8.0 : 0.05) * ((i / 50) % 2 ? 1 : -1); })},
        // a tone at a quarter of the rate, sampled halfway between its peaks: its samples read
        // 3 dB under the peak a converter plays
        {"a tone whose peaks fall between samples",
         Signal(n, [&](int i,
                       int) { return (burst(i) ? 2.0 : 0.1) * std::sin(Pi / 2 * i + Pi / 4); })},
        {"a single spike", Signal(n, [&](int i, int) { return i == Rate / 4 ? 10.0 : 0.0; })},
        {"one side only", Signal(n,
                                 [&](int i, int c) {
                                     return c == 1 && burst(i)
                                                ? 3.0 * std::sin(2 * Pi * 1000 * i / Rate)
                                                : 0.0;
                                 })},
        {"a long band-limited roar", Music(n, 6.0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int block : {1, 512}) {
            SCOPED_TRACE(block);
            const std::vector<float> out = Limited(c.in, block);
            EXPECT_LE(Sample_Peak(out), Limiter_Ceiling * 1.0001);
            const double tp = True_Peak(out);
            EXPECT_LE(20 * std::log10(tp), -1.0) << "true peak";
            EXPECT_GE(20 * std::log10(tp), 20 * std::log10(Limiter_Ceiling) - 1.0)
                << "held far under";
        }
    }
}

// The gain never steps: a loud tone arriving on a quiet one is turned down along a ramp that
// ends as it arrives, frame by frame no steeper than a straight ramp across the look-ahead, so
// the loud tone comes out at the ceiling without a click; after it the gain climbs back steadily
// to 1, and the quiet tone is again exactly itself.
TEST(Limiter, TheGainGlidesDownBeforeALoudOnsetAndClimbsBackWithoutClicks) {
    const int period = 220; // whole periods: the tone changes level at its zero crossings
    const double hz = double(Rate) / period, quiet = 0.1, loud = 4.0;
    const int on = 40 * period, off = 80 * period; // a loud stretch of 40 periods
    const int n = Rate;
    const std::vector<float> in = Signal(n, [&](int i, int) {
        return (i >= on && i < off ? loud : quiet) * std::sin(2 * Pi * hz * i / Rate);
    });
    const std::vector<float> out = Limited(in, 256);
    // the gain each frame was given, where the signal is large enough to read it by
    double worst_move = 0, lowest = 1, last = 1;
    int last_at = -2;
    bool fell_after = false;
    for (int i = 0; i < n; ++i) {
        const double x = in[2 * size_t(i)];
        if (std::fabs(x) < 0.02) continue;
        const double g = out[2 * (size_t(i) + Delay)] / x;
        if (last_at == i - 1) {
            worst_move = std::max(worst_move, std::fabs(g - last));
            if (i > off && g < last - 1e-6) fell_after = true;
        }
        lowest = std::min(lowest, g);
        last = g, last_at = i;
    }
    EXPECT_NEAR(lowest * loud, Limiter_Ceiling, Limiter_Ceiling * 0.05)
        << "the loud tone at the ceiling";
    EXPECT_LE(worst_move, (1 - lowest) / Limiter_Lookahead_Frames * 1.01) << "the gain steps";
    EXPECT_FALSE(fell_after) << "the release wavers";
    EXPECT_LE(Sample_Peak(out), Limiter_Ceiling * 1.0001);
    // a quarter of a second after the loud stretch the quiet tone is back, sample for sample
    for (int i = off + Rate / 4; i < n; ++i)
        ASSERT_EQ(out[2 * (size_t(i) + Delay)], in[2 * size_t(i)]) << i;
}

// Samples that are not numbers (a fault upstream) come out as silence and leave nothing behind:
// the limiter is transparent again once they have passed.
TEST(Limiter, SamplesThatAreNotFiniteDoNotStick) {
    std::vector<float> in = Music(2 * Rate, 0.5, 5);
    in[2000] = NAN;
    in[2001] = INFINITY;
    in[4001] = -INFINITY;
    in[6000] = 1e38f, in[6002] = -1e38f;
    const std::vector<float> out = Limited(in, 512);
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LE(Sample_Peak(out), Limiter_Ceiling * 1.0001);
    // the largest of them asked for a gain near 0, which climbs back at the release rate
    const size_t after = 2 * size_t(3 * Rate / 2);
    for (size_t i = after; i < in.size(); ++i)
        ASSERT_EQ(out[i + 2 * Delay], in[i]) << "sample " << i;
}
