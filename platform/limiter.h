// The mixer's last stage: a look-ahead peak limiter for the stereo mix. Everything it passes is
// delayed by Limiter_Latency_Frames; in that time it sees each peak coming and lowers its gain
// towards it along a smooth ramp, so a loud moment (many effects starting together over the
// music) is held at the ceiling without a step in the gain, which would click and leave peaks
// between the samples. Its detector reads those peaks between samples too (the signal
// interpolated to four times the rate), so the ceiling holds for the true peak, as a player's
// converter plays it. Below the ceiling it passes every sample unchanged, only delayed.
#pragma once
#include <cstdint>

inline constexpr float Limiter_Ceiling = 0.8414f;   // -1.5 dBFS, true peak
inline constexpr int Limiter_Lookahead_Frames = 64; // the attack: about 1.5 ms at 44.1 kHz
inline constexpr int Limiter_Detector_Reach = 8;    // frames the detector reads past a frame
inline constexpr int Limiter_Latency_Frames = Limiter_Lookahead_Frames - 1 + Limiter_Detector_Reach;
// After a peak the gain holds this long before it climbs back: dense loud sound (a roar, noise)
// is held at one gain rather than one that wavers from peak to peak.
inline constexpr int Limiter_Hold_Frames = 192;    // about 4.4 ms at 44.1 kHz
inline constexpr float Limiter_Release_Ms = 80.0f; // then the gain climbs back 8.7 dB in this time

// Zero-initialised, a limiter is at rest: silence in its delay line, gain 1.
struct Limiter {
    static constexpr int Ring = 128; // frames of input kept, a power of two above the latency
    float in[2 * Ring] = {};         // the delay line, interpolated by the detector as well
    // Frames taken in so far, counted from Ring so that the frames before the first (silence)
    // have indexes too.
    uint64_t taken = Ring;
    // The gain each detected frame asks for, as a running minimum over the look-ahead and the
    // hold: indexes and gains of the candidates, the oldest (and lowest) first.
    static constexpr int Min_Ring = 512; // a power of two above the look-ahead and the hold
    uint64_t min_at[Min_Ring] = {};
    float min_gain[Min_Ring] = {};
    int min_first = 0, min_count = 0;
    float released = 1; // that minimum, let back up at the release rate
    // How far the released gain lay under 1 in each of the last Limiter_Lookahead_Frames frames,
    // and their sum: 1 less their mean is the gain applied, so a drop in the minimum becomes a
    // straight ramp as long as the look-ahead.
    float box[Ring] = {};
    double box_sum = 0;
    int box_under = 0; // entries of the box above 0: none means the gain is exactly 1
};

// Sets the limiter to its rest state.
void Limiter_Reset(Limiter& lim);
// Limits `frames` interleaved stereo frames in place, at the output rate `rate` (which sets the
// release): what comes out is the input of Limiter_Latency_Frames earlier, scaled by the gain.
// Samples that are not finite are taken as silence.
void Limiter_Process(Limiter& lim, float* stereo, int frames, int rate);
