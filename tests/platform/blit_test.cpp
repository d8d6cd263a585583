// The direct path's blitters against SDL's own software blits of the same pixels: equal to the
// last bit for every blend and modulation the game draws with.
#include "platform/blit.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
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

TEST(Blit, TurnedPicturesMatchSdlsSoftwareTriangles) {
    // A 40 x 30 texture of random pixels drawn turned, scaled, in part off the target and the
    // clip rectangle, by SDL's software renderer and by Blit_Triangle.
    const int tw = 40, th = 30, w = 160, h = 120;
    std::vector<uint32_t> tex = Random_Pixels(tw * th);
    const SDL_Rect clip = {5, 8, 140, 100};
    struct Case {
        int op;
        SDL_BlendMode mode;
    };
    const Case ops[] = {{BLIT_COPY, SDL_BLENDMODE_NONE}, {BLIT_BLEND, SDL_BLENDMODE_BLEND}, {BLIT_ADD, SDL_BLENDMODE_ADD}};
    const SDL_Color mods[] = {{255, 255, 255, 255}, {200, 90, 255, 140}};
    int total_drawn = 0;
    for (int n = 0; n < 40; ++n) {
        const float angle = float(Next() % 3600) / 10.0f, scale = 0.3f + float(Next() % 200) / 100.0f;
        const float cx = float(int(Next() % 200) - 20) + float(Next() % 100) / 100.0f;
        const float cy = float(int(Next() % 160) - 20) + float(Next() % 100) / 100.0f;
        const Case& c = ops[n % 3];
        const SDL_Color m = mods[(n / 3) % 2];
        SCOPED_TRACE("angle " + std::to_string(angle) + " scale " + std::to_string(scale) + " op " + std::to_string(c.op));
        // Corners of the turned box about its centre, and a cell of the texture.
        const float hw = 17 * scale, hh = 11 * scale, co = std::cos(angle * 0.0174533f), si = std::sin(angle * 0.0174533f);
        const float lx[4] = {-hw, hw, hw, -hw}, ly[4] = {-hh, -hh, hh, hh};
        const float u[4] = {3.0f / tw, 37.0f / tw, 37.0f / tw, 3.0f / tw}, v[4] = {4.0f / th, 4.0f / th, 26.0f / th, 26.0f / th};
        SDL_Vertex verts[4];
        for (int k = 0; k < 4; ++k)
            verts[k] = {{cx + lx[k] * co - ly[k] * si, cy + lx[k] * si + ly[k] * co}, m, {u[k], v[k]}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};

        std::vector<uint32_t> background = Random_Pixels(w * h);
        std::vector<uint32_t> sdls = background, ours = background;
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
        ASSERT_NE(r, nullptr);
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
        SDL_UpdateTexture(t, nullptr, tex.data(), tw * 4);
        SDL_SetTextureBlendMode(t, c.mode);
        SDL_RenderSetClipRect(r, &clip);
        SDL_RenderGeometry(r, t, verts, 4, indices, 6);
        SDL_RenderFlush(r);
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);

        Blit_Point s[4], d[4];
        for (int k = 0; k < 4; ++k) {
            s[k] = {int(u[k] * tw), int(v[k] * th)};
            d[k] = {int(verts[k].position.x), int(verts[k].position.y)};
        }
        for (const std::array<int, 3>& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}})
            Blit_Triangle(tex.data(), tw * 4, s[tri[0]], s[tri[1]], s[tri[2]], ours.data(), w * 4, w, h,
                          {clip.x, clip.y, clip.w, clip.h}, d[tri[0]], d[tri[1]], d[tri[2]], c.op, m.r, m.g, m.b, m.a);
        int differ = 0, drawn = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            differ += ours[i] != sdls[i];
            drawn += sdls[i] != background[i];
        }
        EXPECT_EQ(differ, 0) << "of " << drawn << " pixels SDL drew";
        total_drawn += drawn;
    }
    EXPECT_GT(total_drawn, 40 * 200) << "the boxes are mostly on the target";
}
