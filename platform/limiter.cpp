#include "platform/limiter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr int Mask = Limiter::Ring - 1;
constexpr int Box_Mask = Limiter_Lookahead_Frames - 1;
static_assert((Limiter::Ring & Mask) == 0, "the ring is a power of two");
static_assert((Limiter_Lookahead_Frames & Box_Mask) == 0, "the look-ahead is a power of two");
static_assert(Limiter_Latency_Frames + Limiter_Detector_Reach < Limiter::Ring,
              "the ring holds the delay");
static_assert(Limiter_Lookahead_Frames + Limiter_Hold_Frames < Limiter::Min_Ring,
              "the minimum's ring holds its window");

// The detector's interpolators: the signal a quarter, a half and three quarters of the way to
// the next frame, each from sixteen frames (seven before, the frame, eight after): a sinc under
// a gentle Kaiser window, which keeps the response flat up towards the top of the band, where
// bright effects (glass, sparkles) put their peaks between samples.
constexpr int Taps = 2 * Limiter_Detector_Reach;
constexpr int First_Tap = 1 - Limiter_Detector_Reach; // -7
constexpr double Kaiser_Beta = 2.5;
using Phases = std::array<std::array<float, Taps>, 3>;

double Bessel_I0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 30; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

Phases Make_Phases() {
    constexpr double Pi = 3.14159265358979323846;
    Phases ph{};
    for (int p = 0; p < 3; ++p) {
        const double frac = 0.25 * (p + 1);
        double sum = 0;
        std::array<double, Taps> h{};
        for (int k = 0; k < Taps; ++k) {
            const double t = double(First_Tap + k) - frac;
            const double edge = t / (Taps / 2 + 0.5);
            const double window =
                Bessel_I0(Kaiser_Beta * std::sqrt(std::max(0.0, 1 - edge * edge)));
            h[size_t(k)] = std::sin(Pi * t) / (Pi * t) * window;
            sum += h[size_t(k)];
        }
        for (int k = 0; k < Taps; ++k) ph[size_t(p)][size_t(k)] = float(h[size_t(k)] / sum);
    }
    return ph;
}

// The highest magnitude of frame j of the ring and of the signal between it and the next frame.
float Peak_At(const float* ring, uint64_t j) {
    static const Phases phases = Make_Phases();
    float peak = 0;
    for (int c = 0; c < 2; ++c) {
        float at[Taps];
        for (int k = 0; k < Taps; ++k) at[k] = ring[2 * ((j + uint64_t(First_Tap + k)) & Mask) + c];
        peak = std::max(peak, std::fabs(at[-First_Tap]));
        for (const auto& h : phases) {
            float v = 0;
            for (int k = 0; k < Taps; ++k) v += h[size_t(k)] * at[k];
            peak = std::max(peak, std::fabs(v));
        }
    }
    return peak;
}

// The gain that brings a peak down to the ceiling; a peak too large to measure silences.
float Gain_For(float peak) {
    if (peak <= Limiter_Ceiling) return 1.0f;
    return peak < INFINITY ? Limiter_Ceiling / peak : 0.0f;
}

// The running minimum: frame j asks for gain g; returns the lowest gain asked for by the frames
// of the look-ahead and the hold that end at j.
float Window_Min(Limiter& lim, uint64_t j, float g) {
    constexpr int M = Limiter::Min_Ring - 1;
    while (lim.min_count > 0 && lim.min_gain[(lim.min_first + lim.min_count - 1) & M] >= g)
        --lim.min_count;
    const int back = (lim.min_first + lim.min_count) & M;
    lim.min_at[back] = j;
    lim.min_gain[back] = g;
    ++lim.min_count;
    while (lim.min_at[lim.min_first] + Limiter_Lookahead_Frames + Limiter_Hold_Frames <= j) {
        lim.min_first = (lim.min_first + 1) & M;
        --lim.min_count;
    }
    return lim.min_gain[lim.min_first];
}

// The gain for frame j: 1 less the mean reduction over the look-ahead, with frame j's added.
float Smoothed(Limiter& lim, uint64_t j) {
    float& slot = lim.box[j & Box_Mask];
    const float cut = 1.0f - lim.released;
    lim.box_sum += double(cut) - double(slot);
    lim.box_under += int(cut > 0.0f) - int(slot > 0.0f);
    slot = cut;
    if (lim.box_under == 0) {
        lim.box_sum = 0; // exact again: rounding never builds up
        return 1.0f;
    }
    return float(1.0 - lim.box_sum / Limiter_Lookahead_Frames);
}
} // namespace

void Limiter_Reset(Limiter& lim) { lim = Limiter{}; }

void Limiter_Process(Limiter& lim, float* stereo, int frames, int rate) {
    // The gain climbs back by a constant factor a frame: 8.7 dB (a factor e) per release time.
    const float rise = std::exp(1000.0f / (Limiter_Release_Ms * float(std::max(rate, 1))));
    for (int i = 0; i < frames; ++i) {
        const uint64_t n = lim.taken++;
        float* in = lim.in + 2 * (n & Mask);
        for (int c = 0; c < 2; ++c) {
            const float v = stereo[2 * i + c];
            in[c] = std::isfinite(v) ? v : 0.0f;
        }
        // The detector has the frames it reads around j; the gain it asks for reaches the
        // output Limiter_Lookahead_Frames later, by when the ramp towards it has run its course.
        const uint64_t j = n - Limiter_Detector_Reach;
        const float wanted = Window_Min(lim, j, Gain_For(Peak_At(lim.in, j)));
        // (from a little above silence, so a gain that fell to 0 for a peak beyond measure climbs
        // too)
        lim.released = std::min(wanted, std::min(1.0f, std::max(lim.released, 1e-6f) * rise));
        const float gain = Smoothed(lim, j);
        const float* out = lim.in + 2 * ((n - Limiter_Latency_Frames) & Mask);
        stereo[2 * i] = out[0] * gain;
        stereo[2 * i + 1] = out[1] * gain;
    }
}
