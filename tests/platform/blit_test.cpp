// The direct path's blitters against SDL's own software blits of the same pixels: equal to the
// last bit for every blend and modulation the game draws with.
#include "platform/blit.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace {
uint32_t Seed = 99;
uint32_t Next() {
    Seed = Seed * 1664525u + 1013904223u;
    return Seed;
}

// Pixels whose alphas include the 0 and 255 that take their own ways through SDL's blitters.
std::vector<uint32_t> Random_Pixels(int n) {
    std::vector<uint32_t> px(static_cast<size_t>(n));
    for (uint32_t& p : px) {
        p = Next();
        const uint32_t pick = Next() % 4;
        if (pick == 0) p &= 0x00FFFFFFu;
        if (pick == 1) p |= 0xFF000000u;
    }
    return px;
}
} // namespace

TEST(Blit, EveryBlendAndModulationMatchesSdlsSoftwareBlit) {
    struct Case {
        int op;
        SDL_BlendMode mode;
    };
    const Case ops[] = {{BLIT_COPY, SDL_BLENDMODE_NONE}, {BLIT_BLEND, SDL_BLENDMODE_BLEND}, {BLIT_ADD, SDL_BLENDMODE_ADD}};
    const int mods[][4] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {200, 100, 50, 255},
                           {28, 43, 69, 255},    {255, 0, 255, 7},     {0, 0, 0, 0}};
    const int w = 23, h = 41; // tails past each group of four pixels
    for (const Case& c : ops)
        for (const auto& m : mods) {
            SCOPED_TRACE("op " + std::to_string(c.op) + " mod " + std::to_string(m[0]) + "," +
                         std::to_string(m[1]) + "," + std::to_string(m[2]) + "," + std::to_string(m[3]));
            std::vector<uint32_t> src = Random_Pixels(w * h), dst = Random_Pixels(w * h);
            std::vector<uint32_t> ours = dst, sdls = dst;
            Blit_Block(src.data(), w * 4, ours.data(), w * 4, w, h, c.op, m[0], m[1], m[2], m[3]);
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(src.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* d = SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_TRUE(s && d);
            SDL_SetSurfaceBlendMode(s, c.mode);
            SDL_SetSurfaceColorMod(s, Uint8(m[0]), Uint8(m[1]), Uint8(m[2]));
            SDL_SetSurfaceAlphaMod(s, Uint8(m[3]));
            ASSERT_EQ(SDL_BlitSurface(s, nullptr, d, nullptr), 0);
            SDL_FreeSurface(s);
            SDL_FreeSurface(d);
            for (size_t i = 0; i < ours.size(); ++i)
                if (ours[i] != sdls[i]) {
                    ADD_FAILURE() << std::hex << "pixel " << i << ": src " << src[i] << " dst " << dst[i]
                                  << " ours " << ours[i] << " SDL's " << sdls[i];
                    break;
                }
        }
}
