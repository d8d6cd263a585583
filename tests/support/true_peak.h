// The true peak of a stereo render, measured apart from the limiter's own detector: each side
// interpolated to four times its rate by a long windowed sinc (as a converter reconstructs it),
// the largest magnitude at any of those points.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

inline double True_Peak(const std::vector<float>& stereo) {
    constexpr double Pi = 3.14159265358979323846;
    constexpr int Factor = 4, Half = 32; // taps either side of the point, per phase
    std::vector<std::vector<double>> phases;
    for (int p = 1; p < Factor; ++p) {
        std::vector<double> h;
        for (int k = -Half + 1; k <= Half; ++k) {
            const double t = k - double(p) / Factor;
            const double w =
                0.42 + 0.5 * std::cos(Pi * t / Half) + 0.08 * std::cos(2 * Pi * t / Half);
            h.push_back(std::sin(Pi * t) / (Pi * t) * w);
        }
        phases.push_back(h);
    }
    const long frames = long(stereo.size() / 2);
    double peak = 0;
    for (int c = 0; c < 2; ++c)
        for (long i = 0; i < frames; ++i) {
            peak = std::max(peak, double(std::fabs(stereo[size_t(2 * i + c)])));
            for (const std::vector<double>& h : phases) {
                double v = 0;
                for (int k = -Half + 1; k <= Half; ++k) {
                    const long at = i + k;
                    if (at >= 0 && at < frames)
                        v += h[size_t(k + Half - 1)] * stereo[size_t(2 * at + c)];
                }
                peak = std::max(peak, std::fabs(v));
            }
        }
    return peak;
}
