// The direct path's blitters against SDL's own software blits of the same pixels: equal to the
// last bit for every blend and modulation the game draws with.
#include "platform/blit.h"
#include "platform/software_renderer_fixture.h"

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

// Every width of the blitters the processor can run, the widest last (what the game uses).
std::vector<int> Isas() {
    std::vector<int> isas;
    for (int isa = BLIT_ISA_SCALAR; isa <= Blit_BestIsa(); ++isa) isas.push_back(isa);
    return isas;
}

struct Isa_Scope { // the best width again after each test
    ~Isa_Scope() { Blit_UseIsa(-1); }
};
} // namespace

TEST(Blit, EveryBlendAndModulationMatchesSdlsSoftwareBlit) {
    struct Case {
        int op;
        SDL_BlendMode mode;
    };
    const Case ops[] = {{BLIT_COPY, SDL_BLENDMODE_NONE},
                        {BLIT_BLEND, SDL_BLENDMODE_BLEND},
                        {BLIT_ADD, SDL_BLENDMODE_ADD}};
    const int mods[][4] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {200, 100, 50, 255},
                           {28, 43, 69, 255},    {255, 0, 255, 7},     {0, 0, 0, 0}};
    const int w = 23, h = 41; // tails past each group of eight and four pixels
    // Random pixels, and a soft disc: whole runs of clear and of opaque pixels, as pictures have.
    std::vector<uint32_t> disc = Random_Pixels(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f) / w * 2 - 1, dy = (y + 0.5f) / h * 2 - 1,
                        r = std::sqrt(dx * dx + dy * dy);
            const uint32_t a = r >= 1 ? 0 : r < 0.6f ? 255 : uint32_t((1 - r) / 0.4f * 255);
            disc[size_t(y) * w + x] = (disc[size_t(y) * w + x] & 0xFFFFFFu) | a << 24;
        }
    Isa_Scope scope;
    // The target as wide as the block, and wider: the rows' last pixels may then be read and
    // written whole, those past the block written back as they were.
    for (int extra : {0, 9})
        for (const Case& c : ops)
            for (const auto& m : mods)
                for (bool round : {false, true}) {
                    SCOPED_TRACE("op " + std::to_string(c.op) + " mod " + std::to_string(m[0]) +
                                 "," + std::to_string(m[1]) + "," + std::to_string(m[2]) + "," +
                                 std::to_string(m[3]) + (round ? ", a disc" : "") + " target " +
                                 std::to_string(extra) + " wider");
                    const int tw = w + extra;
                    std::vector<uint32_t> src = round ? disc : Random_Pixels(w * h),
                                          dst = Random_Pixels(tw * h);
                    std::vector<uint32_t> sdls = dst;
                    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(src.data(), w, h, 32, w * 4,
                                                                        SDL_PIXELFORMAT_ARGB8888);
                    SDL_Surface* d = SDL_CreateRGBSurfaceWithFormatFrom(
                        sdls.data(), tw, h, 32, tw * 4, SDL_PIXELFORMAT_ARGB8888);
                    ASSERT_TRUE(s && d);
                    SDL_SetSurfaceBlendMode(s, c.mode);
                    SDL_SetSurfaceColorMod(s, Uint8(m[0]), Uint8(m[1]), Uint8(m[2]));
                    SDL_SetSurfaceAlphaMod(s, Uint8(m[3]));
                    ASSERT_EQ(SDL_BlitSurface(s, nullptr, d, nullptr), 0);
                    SDL_FreeSurface(s);
                    SDL_FreeSurface(d);
                    for (int isa : Isas()) {
                        SCOPED_TRACE("width " + std::to_string(isa));
                        Blit_UseIsa(isa);
                        std::vector<uint32_t> ours = dst;
                        Blit_Block(src.data(), w * 4, ours.data(), tw * 4, w, h, c.op, m[0], m[1],
                                   m[2], m[3], tw);
                        for (size_t i = 0; i < ours.size(); ++i)
                            if (ours[i] != sdls[i]) {
                                ADD_FAILURE()
                                    << std::hex << "pixel " << i << ": src " << src[i] << " dst "
                                    << dst[i] << " ours " << ours[i] << " SDL's " << sdls[i];
                                break;
                            }
                    }
                }
}

namespace {
// SDL's software renderer drawing one quad of a texture as two triangles, into a copy of
// `background`; the same quad by Blit_Triangle at every width, compared pixel by pixel. Returns
// the pixels SDL changed.
int Compare_Quad(const std::vector<uint32_t>& tex, int tw, int th,
                 const std::vector<uint32_t>& background, int w, int h, const SDL_Rect& clip,
                 const SDL_Vertex (&verts)[4], int op, SDL_BlendMode mode) {
    const std::vector<uint32_t> sdls =
        Sdl_Draws_Quad(tex, tw, th, background, w, h, clip, verts, mode);
    Blit_Point s[4], d[4];
    for (int k = 0; k < 4; ++k) {
        s[k] = {int(verts[k].tex_coord.x * tw), int(verts[k].tex_coord.y * th)};
        d[k] = {int(verts[k].position.x), int(verts[k].position.y)};
    }
    const SDL_Color m = verts[0].color;
    int drawn = 0;
    for (size_t i = 0; i < sdls.size(); ++i) drawn += sdls[i] != background[i];
    for (int isa : Isas()) {
        SCOPED_TRACE("width " + std::to_string(isa));
        Blit_UseIsa(isa);
        std::vector<uint32_t> ours = background;
        for (const std::array<int, 3>& tri :
             {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}})
            Blit_Triangle(tex.data(), tw * 4, s[tri[0]], s[tri[1]], s[tri[2]], ours.data(), w * 4,
                          w, h, {clip.x, clip.y, clip.w, clip.h}, d[tri[0]], d[tri[1]], d[tri[2]],
                          op, m.r, m.g, m.b, m.a);
        int differ = 0;
        for (size_t i = 0; i < ours.size(); ++i) differ += ours[i] != sdls[i];
        EXPECT_EQ(differ, 0) << "of " << drawn << " pixels SDL drew";
    }
    return drawn;
}
} // namespace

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
    const Case ops[] = {{BLIT_COPY, SDL_BLENDMODE_NONE},
                        {BLIT_BLEND, SDL_BLENDMODE_BLEND},
                        {BLIT_ADD, SDL_BLENDMODE_ADD}};
    const SDL_Color mods[] = {{255, 255, 255, 255}, {200, 90, 255, 140}};
    Isa_Scope scope;
    int total_drawn = 0;
    for (int n = 0; n < 40; ++n) {
        const float angle = float(Next() % 3600) / 10.0f,
                    scale = 0.3f + float(Next() % 200) / 100.0f;
        const float cx = float(int(Next() % 200) - 20) + float(Next() % 100) / 100.0f;
        const float cy = float(int(Next() % 160) - 20) + float(Next() % 100) / 100.0f;
        const Case& c = ops[n % 3];
        const SDL_Color m = mods[(n / 3) % 2];
        SCOPED_TRACE("angle " + std::to_string(angle) + " scale " + std::to_string(scale) + " op " +
                     std::to_string(c.op));
        // Corners of the turned box about its centre, and a cell of the texture.
        const float hw = 17 * scale, hh = 11 * scale, co = std::cos(angle * 0.0174533f),
                    si = std::sin(angle * 0.0174533f);
        const float lx[4] = {-hw, hw, hw, -hw}, ly[4] = {-hh, -hh, hh, hh};
        const float u[4] = {3.0f / tw, 37.0f / tw, 37.0f / tw, 3.0f / tw},
                    v[4] = {4.0f / th, 4.0f / th, 26.0f / th, 26.0f / th};
        SDL_Vertex verts[4];
        for (int k = 0; k < 4; ++k)
            verts[k] = {
                {cx + lx[k] * co - ly[k] * si, cy + lx[k] * si + ly[k] * co}, m, {u[k], v[k]}};
        total_drawn +=
            Compare_Quad(tex, tw, th, Random_Pixels(w * h), w, h, clip, verts, c.op, c.mode);
    }
    EXPECT_GT(total_drawn, 40 * 200) << "the boxes are mostly on the target";
}

TEST(Blit, TurnedPicturesOfEverySizeMatchSdlsSoftwareTriangles) {
    // Spans of many registers, slivers a pixel wide, pictures far larger than the target, texels
    // clear over whole registers, a clear modulation: each turned about a point of a 400 x 300
    // target, against SDL's software renderer.
    struct Case {
        const char* what;
        int tw, th;
        float scale_x, scale_y, angle, cx, cy;
        int op;
        SDL_Color mod;
        bool clear_half; // the texture's left half fully transparent
    };
    const Case cases[] = {
        {"wide spans",
         160,
         90,
         1.3f,
         1.1f,
         31,
         200.4f,
         150.7f,
         BLIT_BLEND,
         {255, 255, 255, 255},
         false},
        {"wide, added",
         160,
         90,
         1.9f,
         0.8f,
         203,
         180.2f,
         140.1f,
         BLIT_ADD,
         {190, 250, 90, 200},
         false},
        {"wide, copied",
         120,
         70,
         1.0f,
         1.0f,
         77,
         210.9f,
         160.3f,
         BLIT_COPY,
         {255, 255, 255, 255},
         false},
        {"sliver",
         40,
         30,
         0.03f,
         2.5f,
         12,
         100.5f,
         100.5f,
         BLIT_BLEND,
         {255, 255, 255, 255},
         false},
        {"sliver, across",
         40,
         30,
         3.0f,
         0.04f,
         95,
         300.2f,
         60.8f,
         BLIT_ADD,
         {255, 255, 255, 180},
         false},
        {"far larger than the target",
         40,
         30,
         80,
         60,
         18,
         200,
         150,
         BLIT_BLEND,
         {255, 255, 255, 255},
         false},
        {"far larger, added, off a corner",
         40,
         30,
         60,
         70,
         243,
         -500,
         900,
         BLIT_ADD,
         {120, 200, 255, 255},
         false},
        {"clear texels",
         64,
         64,
         2.2f,
         2.2f,
         140,
         200.5f,
         150.5f,
         BLIT_BLEND,
         {255, 255, 255, 255},
         true},
        {"clear texels, added",
         64,
         64,
         1.7f,
         2.1f,
         320,
         150.5f,
         120.5f,
         BLIT_ADD,
         {255, 120, 60, 230},
         true},
        {"clear modulation",
         50,
         40,
         1.5f,
         1.5f,
         60,
         200,
         150,
         BLIT_BLEND,
         {255, 255, 255, 0},
         false},
        {"clear modulation, copied",
         50,
         40,
         1.5f,
         1.5f,
         60,
         200,
         150,
         BLIT_COPY,
         {255, 255, 255, 0},
         false},
    };
    const int w = 400, h = 300;
    const SDL_Rect clip = {0, 0, w, h};
    Isa_Scope scope;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> tex = Random_Pixels(c.tw * c.th);
        if (c.clear_half)
            for (int y = 0; y < c.th; ++y)
                for (int x = 0; x < c.tw / 2; ++x) tex[size_t(y) * c.tw + x] &= 0x00FFFFFFu;
        const float hw = c.tw * 0.5f * c.scale_x, hh = c.th * 0.5f * c.scale_y;
        const float co = std::cos(c.angle * 0.0174533f), si = std::sin(c.angle * 0.0174533f);
        const float lx[4] = {-hw, hw, hw, -hw}, ly[4] = {-hh, -hh, hh, hh};
        const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        SDL_Vertex verts[4];
        for (int k = 0; k < 4; ++k)
            verts[k] = {{c.cx + lx[k] * co - ly[k] * si, c.cy + lx[k] * si + ly[k] * co},
                        c.mod,
                        {u[k], v[k]}};
        const SDL_BlendMode mode = c.op == BLIT_COPY  ? SDL_BLENDMODE_NONE
                                   : c.op == BLIT_ADD ? SDL_BLENDMODE_ADD
                                                      : SDL_BLENDMODE_BLEND;
        const int drawn =
            Compare_Quad(tex, c.tw, c.th, Random_Pixels(w * h), w, h, clip, verts, c.op, mode);
        if (c.mod.a != 0 || c.op == BLIT_COPY) {
            EXPECT_GT(drawn, 0) << "the quad reaches the target";
        }
    }
}

TEST(Blit, EveryWidthDrawsTheTurnedPixelsOfOnePixelAtATime) {
    // Thousands of random triangles, from a few pixels to hundreds, from cells of pictures up to
    // a strip of frames 700 texels wide: the wide versions' two ways of keeping texel numbers
    // (exact remainders, or fixed point for the small ones, whose exactness rests on a bound that
    // these sizes cross) against the one-pixel version, the one compared with SDL above.
    const int w = 320, h = 240, tw = 700, th = 40;
    const std::vector<uint32_t> tex = Random_Pixels(tw * th), background = Random_Pixels(w * h);
    Isa_Scope scope;
    int drawn = 0;
    for (int n = 0; n < 3000; ++n) {
        const int size = 2 + int(Next() % (n % 3 == 0 ? 300u : 40u));
        const int cx = int(Next() % (w + 40)) - 20, cy = int(Next() % (h + 40)) - 20;
        Blit_Point d[3], s[3];
        for (int k = 0; k < 3; ++k) {
            d[k] = {cx + int(Next() % uint32_t(size)) - size / 2,
                    cy + int(Next() % uint32_t(size)) - size / 2};
            const int cell = 1 + int(Next() % 40u);
            s[k] = {int(Next() % uint32_t(tw - cell)) + (k ? cell : 0), int(Next() % uint32_t(th))};
        }
        const int op = int(Next() % 3u);
        const int r = int(Next() % 256u), g = int(Next() % 256u), b = int(Next() % 256u),
                  a = 1 + int(Next() % 255u);
        const Blit_Rect clip = {int(Next() % 20u), int(Next() % 20u), w - 30, h - 30};
        std::vector<uint32_t> one = background;
        Blit_UseIsa(BLIT_ISA_SCALAR);
        Blit_Triangle(tex.data(), tw * 4, s[0], s[1], s[2], one.data(), w * 4, w, h, clip, d[0],
                      d[1], d[2], op, r, g, b, a);
        for (size_t i = 0; i < one.size(); ++i) drawn += one[i] != background[i];
        for (int isa : Isas()) {
            if (isa == BLIT_ISA_SCALAR) continue;
            Blit_UseIsa(isa);
            std::vector<uint32_t> wide = background;
            Blit_Triangle(tex.data(), tw * 4, s[0], s[1], s[2], wide.data(), w * 4, w, h, clip,
                          d[0], d[1], d[2], op, r, g, b, a);
            size_t differ = 0;
            for (size_t i = 0; i < one.size(); ++i) differ += one[i] != wide[i];
            ASSERT_EQ(differ, 0u) << "triangle " << n << " at width " << isa << ": (" << d[0].x
                                  << "," << d[0].y << ") (" << d[1].x << "," << d[1].y << ") ("
                                  << d[2].x << "," << d[2].y << ")";
        }
    }
    EXPECT_GT(drawn, 100000) << "the triangles are mostly on the target";
}
