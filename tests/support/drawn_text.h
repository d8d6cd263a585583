// What a text drawn over a picture did to the back buffer, for the tests of the screens that
// write over their pictures: the pixels of a box before and after, and whether every pixel that
// changed moved straight toward the text's colour (a rim or a shadow in another colour does not).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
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
