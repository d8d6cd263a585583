// What a text drawn over a picture did to the back buffer, for the tests of the screens that
// write over their pictures: the pixels of a box before and after, whether every pixel that
// changed moved straight toward the text's colour (a rim or a shadow in another colour does not),
// and how the text's colour stands out from the picture under it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

// A box of the back buffer, row by row.
inline std::vector<uint32_t> Drawn_Box(int x, int y, int w, int h) {
    std::vector<uint32_t> px(size_t(w) * h);
    EXPECT_TRUE(Video_ReadPixels(x, y, w, h, px.data()));
    return px;
}

inline int Drawn_Byte(uint32_t p, int shift) { return int(p >> shift & 0xFF); }

struct Drawn_Change {
    int changed = 0; // pixels that differ
    int astray = 0;  // of those, pixels not between the one under them and the text's colour
};

// The same box without and with a text in (r, g, b) over it; blending may round by one.
inline Drawn_Change Drawn_Toward(const std::vector<uint32_t>& under,
                                 const std::vector<uint32_t>& over, int r, int g, int b) {
    Drawn_Change d;
    const int target[3] = {r, g, b}, shift[3] = {16, 8, 0};
    for (size_t i = 0; i < under.size() && i < over.size(); ++i) {
        if ((under[i] & 0xFFFFFF) == (over[i] & 0xFFFFFF)) continue;
        ++d.changed;
        for (int k = 0; k < 3; ++k) {
            const int from = Drawn_Byte(under[i], shift[k]), to = Drawn_Byte(over[i], shift[k]);
            if (to < std::min(from, target[k]) - 1 || to > std::max(from, target[k]) + 1) {
                ++d.astray;
                break;
            }
        }
    }
    return d;
}

// WCAG contrast of a text's colour against the picture under its ink and the pixel round it:
// against the middle of those pixels, and against the worst tenth of them (the lightest for a
// light text, the darkest for a dark one).
struct Drawn_Contrast {
    double median = 0, worst = 0;
};

inline double Drawn_Luminance(int r, int g, int b) {
    auto lin = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

// `under` and `over` are the same w-wide box without and with the text; its ink is where some
// channel moved by more than a faint change (a glow, a shade) would move it.
inline bool Drawn_Inked(uint32_t under, uint32_t over) {
    for (int shift : {16, 8, 0})
        if (std::abs(Drawn_Byte(under, shift) - Drawn_Byte(over, shift)) > 12) return true;
    return false;
}

inline Drawn_Contrast Drawn_Readability(const std::vector<uint32_t>& under,
                                        const std::vector<uint32_t>& over, int w, int r, int g,
                                        int b) {
    const int h = int(under.size()) / w;
    std::vector<double> lum;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool near_ink = false;
            for (int dy = -1; dy <= 1 && !near_ink; ++dy)
                for (int dx = -1; dx <= 1 && !near_ink; ++dx) {
                    const int yy = y + dy, xx = x + dx;
                    if (yy < 0 || yy >= h || xx < 0 || xx >= w) continue;
                    const size_t i = size_t(yy) * w + xx;
                    near_ink = Drawn_Inked(under[i], over[i]);
                }
            if (!near_ink) continue;
            const uint32_t p = under[size_t(y) * w + x];
            lum.push_back(Drawn_Luminance(Drawn_Byte(p, 16), Drawn_Byte(p, 8), Drawn_Byte(p, 0)));
        }
    Drawn_Contrast c;
    if (lum.empty()) return c;
    std::sort(lum.begin(), lum.end());
    const double text = Drawn_Luminance(r, g, b);
    const double mid = lum[lum.size() / 2];
    const bool light = text > mid;
    const double worst = light ? lum[lum.size() * 9 / 10] : lum[lum.size() / 10];
    auto ratio = [text](double l) {
        return (std::max(text, l) + 0.05) / (std::min(text, l) + 0.05);
    };
    c.median = ratio(mid);
    c.worst = ratio(worst);
    return c;
}
