// Drawing read back as pixels from the software renderer's back buffer.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/platform_fixture.h"
#include "platform/bands.h"
#include "platform/blit.h"
#include "platform/sdl_state.h"
#include "platform/software_renderer_fixture.h"

namespace {
// A w x h picture of one colour and alpha.
Image* Solid_Image(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b,
                   uint8_t a = 255, int flags = IMAGE_NONE) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
    return Image_Load(Register_Png(name, w, h, px), flags);
}

bool Near(const Rgb& a, const Rgb& b, int tol = 2) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

void Fill_Screen(int r, int g, int b) {
    Draw_SetClearColor(r, g, b);
    Draw_Cls();
}

// A screen of one opaque colour, as Fill_Screen leaves it.
std::vector<uint32_t> Screen_Of(int r, int g, int b) {
    return std::vector<uint32_t>(size_t(800) * 600,
                                 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
}

// SDL's blend mode for the game's blends the direct path draws.
SDL_BlendMode Sdl_Blend(int blend) {
    return blend == BLEND_SOLID   ? SDL_BLENDMODE_NONE
           : blend == BLEND_LIGHT ? SDL_BLENDMODE_ADD
                                  : SDL_BLENDMODE_BLEND;
}
} // namespace

TEST_F(Display_Test, EachBlendModeCombinesSourceAndTarget) {
    // Source (200, 50, 0) at alpha 0.5 over a target of (100, 100, 100).
    struct Case {
        int blend;
        float alpha;
        Rgb expect;
    };
    const Case cases[] = {
        {BLEND_SOLID, 0.5f, {200, 50, 0}},
        {BLEND_ALPHA, 0.5f, {150, 75, 50}},
        {BLEND_LIGHT, 0.5f, {200, 125, 100}},
        {BLEND_SHADE, 0.5f, {89, 60, 50}},   // half way to the product src * dst / 255
        {BLEND_SHADE, 1.0f, {78, 20, 0}},    // the product
        {BLEND_MASK, 0.5f, {200, 50, 0}},    // opaque where the alpha test passes
        {BLEND_MASK, 0.4f, {100, 100, 100}}, // dropped below one half
    };
    Image* img = Solid_Image("white8.png", 8, 8, 255, 255, 255);
    ASSERT_NE(img, nullptr);
    for (const Case& c : cases) {
        for (int shape = 0; shape < 2; ++shape) {
            SCOPED_TRACE("blend " + std::to_string(c.blend) + " alpha " + std::to_string(c.alpha) +
                         (shape ? " rect" : " image"));
            Reset_Draw_State();
            Fill_Screen(100, 100, 100);
            Draw_SetBlend(c.blend);
            Draw_SetAlpha(c.alpha);
            Draw_SetColor(200, 50, 0);
            if (shape)
                Draw_Rect(10, 10, 8, 8);
            else
                Draw_Image(img, 10, 10);
            Rgb got = Pixel(13, 13);
            EXPECT_TRUE(Near(got, c.expect)) << got << " expected " << c.expect;
            EXPECT_EQ(Pixel(30, 30), (Rgb{100, 100, 100}));
        }
    }
    Image_Free(img);
}

TEST_F(Display_Test, MaskDropsTexelsBelowHalfAlpha) {
    // Left half alpha 127, right half alpha 128.
    std::vector<uint8_t> px;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) px.insert(px.end(), {0, 0, 255, uint8_t(x < 4 ? 127 : 128)});
    Image* img = Image_Load(Register_Png("mask_edge.png", 8, 4, px), IMAGE_NONE);
    ASSERT_NE(img, nullptr);
    Fill_Screen(50, 50, 50);
    Draw_SetBlend(BLEND_MASK);
    Draw_Image(img, 100, 100);
    EXPECT_EQ(Pixel(101, 101), (Rgb{50, 50, 50}));
    EXPECT_EQ(Pixel(106, 101), (Rgb{0, 0, 255}));
    // The same picture alpha-blended shows both halves.
    Draw_SetBlend(BLEND_ALPHA);
    Draw_Image(img, 200, 100);
    EXPECT_NE(Pixel(201, 101), (Rgb{50, 50, 50}));
    Image_Free(img);
}

TEST_F(Display_Test, ImagesLandThroughTheirHandleScaledAndTurned) {
    // A 20 x 10 red bar; each case lists pixels inside and outside it.
    struct Case {
        const char* what;
        bool mid_handle;
        float scale, degrees;
        std::vector<std::pair<int, int>> inside, outside;
    };
    const Case cases[] = {
        {"top-left handle",
         false,
         1,
         0,
         {{200, 100}, {219, 109}},
         {{199, 100}, {220, 105}, {210, 110}}},
        {"centred",
         true,
         1,
         0,
         {{190, 95}, {209, 104}},
         {{189, 100}, {210, 100}, {200, 94}, {200, 105}}},
        {"centred, scale 2",
         true,
         2,
         0,
         {{181, 91}, {218, 108}},
         {{178, 100}, {221, 100}, {200, 88}, {200, 111}}},
        // Clockwise a quarter turn: the bar stands upright about its centre.
        {"centred, 90 degrees",
         true,
         1,
         90,
         {{200, 91}, {200, 108}, {196, 100}, {203, 100}},
         {{210, 100}, {189, 100}, {200, 112}}},
        // About the top-left handle a clockwise quarter turn swings the bar down and to the left.
        {"top-left, 90 degrees", false, 1, 90, {{195, 102}, {195, 118}}, {{205, 105}, {195, 98}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image* img = Solid_Image("bar.png", 20, 10, 255, 0, 0);
        ASSERT_NE(img, nullptr);
        if (c.mid_handle) Image_MidHandle(img);
        Reset_Draw_State();
        Fill_Screen(0, 0, 0);
        Draw_SetScale(c.scale, c.scale);
        Draw_SetRotation(c.degrees);
        Draw_Image(img, 200, 100);
        for (auto [x, y] : c.inside) EXPECT_EQ(Pixel(x, y), (Rgb{255, 0, 0})) << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_EQ(Pixel(x, y), (Rgb{0, 0, 0})) << x << "," << y;
        Image_Free(img);
    }
}

TEST_F(Display_Test, ViewportClipsWithoutMovingTheOrigin) {
    Fill_Screen(0, 0, 0);
    Draw_SetViewport(50, 50, 100, 100);
    Draw_SetClearColor(0, 0, 80);
    Draw_Cls(); // only the viewport
    Draw_SetColor(0, 255, 0);
    Draw_Rect(120, 120, 100, 100); // partly outside
    EXPECT_EQ(Pixel(40, 40), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(60, 60), (Rgb{0, 0, 80}));
    EXPECT_EQ(Pixel(130, 130), (Rgb{0, 255, 0})); // drawn where asked, not shifted by (50, 50)
    EXPECT_EQ(Pixel(149, 149), (Rgb{0, 255, 0}));
    EXPECT_EQ(Pixel(151, 151), (Rgb{0, 0, 0})); // clipped
    int x, y, w, h;
    Draw_GetViewport(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{50, 50, 100, 100}));
    // The clip survives a present.
    Video_Flip();
    Draw_Rect(0, 0, 800, 600);
    EXPECT_EQ(Pixel(40, 40), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(60, 60), (Rgb{0, 255, 0}));
    Save_Frame("viewport");
}

TEST_F(Display_Test, ColourAndAlphaCarryOverAndAreClamped) {
    Image* img = Solid_Image("white_cc.png", 4, 4, 255, 255, 255);
    Fill_Screen(0, 0, 0);
    Draw_SetColor(300, -5, 128); // clamped to (255, 0, 128)
    int r, g, b;
    Draw_GetColor(&r, &g, &b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{255, 0, 128}));
    Draw_SetAlpha(1.7f); // clamped to 1
    EXPECT_FLOAT_EQ(Draw_GetAlpha(), 1.0f);
    Draw_Image(img, 10, 10);
    Draw_Image(img, 20, 10); // the state persists from call to call
    Draw_Rect(30, 10, 4, 4);
    for (int x : {11, 21, 31}) EXPECT_EQ(Pixel(x, 11), (Rgb{255, 0, 128}));
    Draw_SetAlpha(-0.3f); // clamped to 0: nothing shows
    EXPECT_FLOAT_EQ(Draw_GetAlpha(), 0.0f);
    Draw_SetColor(0, 255, 0);
    Draw_Image(img, 10, 10);
    EXPECT_EQ(Pixel(11, 11), (Rgb{255, 0, 128}));
    Image_Free(img);
}

TEST_F(Display_Test, StretchedImageIgnoresHandleAndRotation) {
    Image* img = Solid_Image("stretch.png", 4, 4, 0, 200, 200);
    Image_MidHandle(img);
    Fill_Screen(0, 0, 0);
    Draw_SetRotation(45);
    Draw_ImageRect(img, 300, 300, 40, 10);
    EXPECT_EQ(Pixel(300, 300), (Rgb{0, 200, 200}));
    EXPECT_EQ(Pixel(339, 309), (Rgb{0, 200, 200}));
    EXPECT_EQ(Pixel(340, 305), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(320, 310), (Rgb{0, 0, 0}));
    Image_Free(img);
}

TEST_F(Display_Test, LinesReachBothEndsAtTheirWidth) {
    Fill_Screen(0, 0, 0);
    Draw_Line(10, 200, 20, 200);
    EXPECT_EQ(Pixel(10, 200), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(20, 200), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(21, 200), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(15, 201), (Rgb{0, 0, 0}));
    Draw_SetLineWidth(3);
    Draw_Line(10, 300, 30, 300);
    EXPECT_EQ(Pixel(15, 299), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(15, 301), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(15, 303), (Rgb{0, 0, 0}));
    Draw_Plot(500, 500);
    EXPECT_EQ(Pixel(500, 500), (Rgb{255, 255, 255}));
    EXPECT_EQ(Pixel(501, 500), (Rgb{0, 0, 0}));
}

TEST_F(Display_Test, BackBufferPersistsAcrossPresents) {
    Fill_Screen(0, 0, 0);
    Draw_SetColor(10, 20, 30);
    Draw_Rect(0, 0, 50, 50);
    Video_Flip();
    Video_Flip(); // frames that draw nothing show the last one again
    EXPECT_EQ(Pixel(25, 25), (Rgb{10, 20, 30}));
}

TEST_F(Display_Test, NullAndMissingImagesDrawNothing) {
    Fill_Screen(0, 0, 0);
    Draw_Image(nullptr, 10, 10);
    Draw_ImageRect(nullptr, 10, 10, 5, 5);
    Image* img = Solid_Image("one_frame.png", 4, 4, 255, 255, 255);
    Draw_Image(img, 10, 10, 1); // no frame 1
    Draw_Image(img, 10, 10, -1);
    EXPECT_EQ(Pixel(11, 11), (Rgb{0, 0, 0}));
    EXPECT_EQ(Image_Width(nullptr), 0);
    EXPECT_EQ(Image_Frames(nullptr), 0);
    Image_Free(img);
    Image_Free(nullptr);
}

TEST_F(Display_Test, BatchedSpritesKeepTheirOrder) {
    // Alternating textures and blend modes must still stack in call order.
    Image* red = Solid_Image("order_red.png", 10, 10, 255, 0, 0);
    Image* blue = Solid_Image("order_blue.png", 10, 10, 0, 0, 255);
    Fill_Screen(0, 0, 0);
    for (int i = 0; i < 50; ++i) {
        Draw_SetBlend(i % 3 == 0 ? BLEND_SOLID : BLEND_ALPHA);
        Draw_Image(i % 2 ? blue : red, float(100 + i), 100);
    }
    EXPECT_EQ(Pixel(100, 105), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(149 + 9, 105), (Rgb{0, 0, 255})); // the last (i = 49, blue) is on top
    EXPECT_EQ(Pixel(148 + 5, 105), (Rgb{0, 0, 255}));
    Image_Free(red);
    Image_Free(blue);
}

TEST_F(Display_Test, ShadeLeavesTheTargetAloneWhereThePictureIsClear) {
    // Left half clear, right half opaque (128, 128, 128); filtered, as most pictures are.
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) px.insert(px.end(), {128, 128, 128, uint8_t(x < 8 ? 0 : 255)});
    Image* img = Image_Load(Register_Png("shade_half.png", 16, 8, px), IMAGE_FILTERED);
    Fill_Screen(200, 100, 50);
    Draw_SetBlend(BLEND_SHADE);
    Draw_Image(img, 100, 100);
    EXPECT_EQ(Pixel(102, 104), (Rgb{200, 100, 50}));
    EXPECT_TRUE(Near(Pixel(113, 104), Rgb{100, 50, 25})) << Pixel(113, 104);
    Image_Free(img);
}

TEST_F(Display_Test, RunsOfOneTextureAndBlendAreOneBatch) {
    Image* a = Solid_Image("batch_a.png", 20, 20, 255, 255, 255);
    Image* b = Solid_Image("batch_b.png", 20, 20, 255, 0, 0);
    Image_MidHandle(a);
    Video_Flip();
    struct Case {
        const char* what;
        int calls;
        void (*draw)(Image* a, Image* b);
    };
    const Case cases[] = {
        {"10000 turned, scaled alpha sprites of one image", 1,
         [](Image* a, Image*) {
             Draw_SetAlpha(0.5f);
             for (int i = 0; i < 10000; ++i) {
                 Draw_SetRotation(float(i % 360));
                 Draw_SetScale(0.5f + float(i % 10) * 0.1f, 1);
                 Draw_SetColor(i % 256, 128, 255);
                 Draw_Image(a, float(i % 800), float(i % 600));
             }
         }},
        {"a change of blend starts a batch", 2,
         [](Image* a, Image*) {
             for (int i = 0; i < 100; ++i) Draw_Image(a, 10, 10);
             Draw_SetBlend(BLEND_LIGHT);
             for (int i = 0; i < 100; ++i) Draw_Image(a, 10, 10);
         }},
        {"so does a change of image", 4,
         [](Image* a, Image* b) {
             for (int i = 0; i < 4; ++i) Draw_Image(i % 2 ? b : a, 10, 10);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Draw_State();
        c.draw(a, b);
        Video_Flip();
        EXPECT_EQ(Draw_CallsLastFrame(), c.calls);
    }
    Image_Free(a);
    Image_Free(b);
}

TEST_F(Display_Test, ScaledFilteredPicturesLookTheSameEveryTimeTheyAreDrawnAgain) {
    // A soft-edged 24 x 24 disc with a colour ramp, filtered, drawn at 0.9, 0.55 and 1.7.
    std::vector<uint8_t> px;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const float d = std::hypot(x - 11.5f, y - 11.5f);
            px.insert(px.end(), {uint8_t(x * 10), uint8_t(y * 10), 180,
                                 uint8_t(std::clamp(12.0f - d, 0.0f, 1.0f) * 255)});
        }
    Image* img = Image_Load(Register_Png("scaled_again.png", 24, 24, px), IMAGE_FILTERED);
    ASSERT_NE(img, nullptr);
    Image_MidHandle(img);
    auto frame = [&](float scale, int blend, float alpha) {
        Draw_SetClearColor(40, 60, 80);
        Draw_Cls();
        Draw_SetBlend(blend);
        Draw_SetAlpha(alpha);
        Draw_SetColor(255, 200, 150);
        Draw_SetScale(scale, scale);
        Draw_Image(img, 100.4f, 100.7f);
        Draw_Image(img, 160, 100);
        Reset_Draw_State();
        std::vector<uint32_t> out(size_t(120) * 60);
        EXPECT_TRUE(Video_ReadPixels(70, 70, 120, 60, out.data()));
        Video_Flip();
        return out;
    };
    for (float scale : {0.9f, 0.55f, 1.7f})
        for (int blend : {BLEND_ALPHA, BLEND_LIGHT})
            for (float alpha : {1.0f, 0.6f}) {
                SCOPED_TRACE(std::to_string(scale) + " blend " + std::to_string(blend) + " alpha " +
                             std::to_string(alpha));
                const std::vector<uint32_t> first = frame(scale, blend, alpha);
                for (int again = 0; again < 3; ++again)
                    EXPECT_TRUE(frame(scale, blend, alpha) == first);
            }
    // Changed pixels show at once, at a size drawn before as well.
    const std::vector<uint32_t> before = frame(0.9f, BLEND_ALPHA, 1);
    Pixmap_View v;
    ASSERT_TRUE(Image_LockPixels(img, 0, &v));
    for (int i = 0; i < 24 * 24; ++i) v.pixels[i * 4 + 2] = 0; // no blue any more
    Image_UnlockPixels(img, 0);
    const std::vector<uint32_t> after = frame(0.9f, BLEND_ALPHA, 1);
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(frame(0.9f, BLEND_ALPHA, 1) == after);
    Image_Free(img);
}

// A picture drawn turned in one of the blends the game draws turned pictures with.
struct Turned_Case {
    float degrees, scale, alpha;
    int blend;
};

class Turned_Picture_Test : public Display_Test {
  protected:
    // Draws `img` (w x h, its handle in the middle) turned as `c` says, at a point off the pixel grid,
    // inside the viewport `view` and in part outside it, and compares the screen with the same quad,
    // colour and texels drawn by SDL's own software renderer into a copy of it. Returns the pixels
    // SDL's drawing changed.
    static int Expect_Turned_As_Sdl_Draws(Image* img, int w, int h, const Turned_Case& c,
                                          SDL_Rect view, float x, float y) {
        SCOPED_TRACE("degrees " + std::to_string(c.degrees) + " scale " + std::to_string(c.scale) +
                     " alpha " + std::to_string(c.alpha) + " blend " + std::to_string(c.blend));
        Reset_Draw_State();
        Fill_Screen(40, 60, 80);
        Draw_SetViewport(view.x, view.y, view.w, view.h);
        Draw_SetBlend(c.blend);
        Draw_SetAlpha(c.alpha);
        Draw_SetColor(230, 180, 255);
        Draw_SetScale(c.scale, c.scale);
        Draw_SetRotation(c.degrees);
        Draw_Image(img, x, y);
        std::vector<uint32_t> ours(size_t(800) * 600);
        EXPECT_TRUE(Video_ReadPixels(0, 0, 800, 600, ours.data()));

        Image_Frame_Tex ft;
        EXPECT_TRUE(Image_FrameTexture(img, 0, Texture_VariantFor(c.blend), &ft));
        int tw = 0, th = 0;
        const std::vector<uint32_t> copy = Texels_Of(ft.tex, &tw, &th);
        Draw_Quad q{};
        Draw_Transform(x, y, float(w), float(h), Image_HandleX(img), Image_HandleY(img), c.scale,
                       c.scale, c.degrees, &q);
        const SDL_Color m = Draw_ModColor();
        const float u[4] = {ft.u0, ft.u1, ft.u1, ft.u0}, v[4] = {ft.v0, ft.v0, ft.v1, ft.v1};
        SDL_Vertex verts[4];
        for (int k = 0; k < 4; ++k) verts[k] = {{q.x[k], q.y[k]}, m, {u[k], v[k]}};
        const std::vector<uint32_t> sdls = Sdl_Draws_Quad(copy, tw, th, Screen_Of(40, 60, 80), 800,
                                                          600, view, verts, Sdl_Blend(c.blend));
        int differ = 0, drawn = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            differ += (ours[i] & 0xffffff) != (sdls[i] & 0xffffff);
            drawn += (sdls[i] & 0xffffff) != 0x283c50u;
        }
        EXPECT_EQ(differ, 0) << "of " << drawn << " pixels drawn";
        return drawn;
    }
};

TEST_F(Turned_Picture_Test, TurnedPicturesLandExactlyWhereSdlWouldDrawThem) {
    // A 30 x 18 picture of random colours and alphas, drawn turned, scaled, in part outside the
    // viewport, in each blend the game draws turned pictures with.
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffffff; };
    std::vector<uint8_t> px;
    for (int i = 0; i < 30 * 18; ++i)
        px.insert(px.end(), {uint8_t(next()), uint8_t(next()), uint8_t(next()),
                             uint8_t(i % 7 ? next() : 255)});
    Image* img = Image_Load(Register_Png("turned_exact.png", 30, 18, px), IMAGE_NONE);
    ASSERT_NE(img, nullptr);
    Image_MidHandle(img);
    const Turned_Case cases[] = {{17, 1, 1, BLEND_ALPHA},
                                 {133.5f, 2.3f, 0.6f, BLEND_ALPHA},
                                 {250, 0.7f, 1, BLEND_LIGHT},
                                 {301, 1.4f, 0.8f, BLEND_LIGHT},
                                 {45, 1.9f, 1, BLEND_SOLID},
                                 // A quarter and three quarters round, as the contour tiles are
                                 // drawn: SDL takes neither for a rectangle and draws the two
                                 // triangles.
                                 {90, 1, 1, BLEND_ALPHA},
                                 {270, 0.88f, 0.7f, BLEND_ALPHA},
                                 {90, 1.3f, 1, BLEND_LIGHT},
                                 // Half round, which SDL copies flipped both ways.
                                 {180, 1, 1, BLEND_ALPHA}};
    for (const Turned_Case& c : cases) {
        EXPECT_GT(Expect_Turned_As_Sdl_Draws(img, 30, 18, c, {150, 120, 90, 70}, 190.3f, 150.6f),
                  200);
        Save_Frame("turned_exact");
    }
    Image_Free(img);
}

// A glow fades out towards a rim of texels too faint to add anything at the alphas it is drawn
// at, or clear: the direct path leaves out the part of a turned glow where they land, and the
// pixels must come out as SDL draws them all the same, at every angle, size, alpha and blend,
// across the viewport's edge too.
TEST_F(Turned_Picture_Test, TurnedGlowsComeOutWholeThoughTheirFaintRimsAreLeftOut) {
    constexpr int Size = 40;
    std::vector<uint8_t> px;
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const double r = std::hypot(x - 13.5, y - 21.5) / 16; // off centre, so not symmetric
            const double glow = std::max(0.0, 1 - r);
            px.insert(px.end(), {uint8_t(255 * glow), uint8_t(200 * glow), uint8_t(120),
                                 uint8_t(255 * glow * glow * glow)});
        }
    Image* img = Image_Load(Register_Png("turned_glow.png", Size, Size, px), IMAGE_NONE);
    ASSERT_NE(img, nullptr);
    Image_MidHandle(img);
    for (float degrees : {0.0f, 12.0f, 45.0f, 97.5f, 200.0f, 333.0f})
        for (float scale : {0.6f, 1.0f, 2.7f})
            for (float alpha : {0.08f, 0.45f, 1.0f})
                for (int blend : {BLEND_LIGHT, BLEND_ALPHA}) {
                    Expect_Turned_As_Sdl_Draws(img, Size, Size, {degrees, scale, alpha, blend},
                                               {100, 100, 600, 400}, 110.4f, 300.7f);
                    if (HasFailure()) return Image_Free(img);
                }
    Save_Frame("turned_glow");
    // The rim made opaque: what showed of the picture before must not hold any more.
    Pixmap_View v;
    ASSERT_TRUE(Image_LockPixels(img, 0, &v));
    for (int i = 0; i < Size * Size; ++i) v.pixels[i * 4 + 3] = 255;
    Image_UnlockPixels(img, 0);
    for (int blend : {BLEND_LIGHT, BLEND_ALPHA})
        Expect_Turned_As_Sdl_Draws(img, Size, Size, {45, 2.7f, 0.45f, blend}, {100, 100, 600, 400},
                                   110.4f, 300.7f);
    Image_Free(img);
}

// Every level draws its pieces at its own cell size, so over a long session the stretched copies
// of pictures would pile up without the cache's budget: it holds however many sizes are drawn.
TEST_F(Display_Test, StretchedCopiesStayWithinTheirBudgetWhateverSizesAreDrawn) {
    std::vector<uint8_t> px(size_t(256) * 256 * 4, 200);
    Image* img = Image_Load(Register_Png("many_sizes.png", 256, 256, px), IMAGE_FILTERED);
    ASSERT_NE(img, nullptr);
    size_t most = 0;
    for (int i = 0; i < 60; ++i)
        for (int again = 0; again < 2; ++again) { // a copy is made the second time a size is drawn
            Draw_SetScale(1.4f + i * 0.01f, 1.4f + i * 0.01f);
            Draw_Image(img, 0, 0);
            Reset_Draw_State();
            Video_Flip();
            most = std::max(most, Draw_ScaledCopyBytes());
            ASSERT_LE(Draw_ScaledCopyBytes(), Draw_ScaledCopyBudget()) << "after size " << i;
        }
    EXPECT_GT(most, Draw_ScaledCopyBudget() / 2)
        << "the copies were made and kept up to the budget";
    Image_Free(img);
}

// Pictures drawn in every frame are found through the table of recent copies, never through the
// copies' own records: the trims still see them drawn, and keep their copies while the sizes drawn
// longest ago go.
TEST_F(Display_Test, StretchedCopiesDrawnEveryFrameOutlastTheTrims) {
    std::vector<uint8_t> px(size_t(256) * 256 * 4, 200);
    Image* img = Image_Load(Register_Png("kept_sizes.png", 256, 256, px), IMAGE_FILTERED);
    ASSERT_NE(img, nullptr);
    auto draw_at = [&](float scale) {
        Draw_SetScale(scale, scale);
        Draw_Image(img, 0, 0);
        Reset_Draw_State();
    };
    auto draw_every_frame = [&] {
        for (int k = 0; k < 6; ++k) draw_at(1.1f + k * 0.05f);
    };
    int trims = 0;
    size_t before = 0;
    for (int i = 0; i < 200 && trims < 2; ++i)
        for (int again = 0; again < 2; ++again) {
            draw_every_frame();
            draw_at(1.4f + i * 0.01f);
            Video_Flip();
            trims += Draw_ScaledCopyBytes() < before;
            before = Draw_ScaledCopyBytes();
        }
    ASSERT_EQ(trims, 2) << "the sizes drawn went over the budget";
    // Had a trim dropped one of their copies, the second of these frames would make it again.
    for (int frame = 0; frame < 2; ++frame) {
        draw_every_frame();
        Video_Flip();
        EXPECT_EQ(Draw_ScaledCopyBytes(), before) << "frame " << frame;
    }
    Image_Free(img);
}

// SDL stretches a picture drawn past the target's edges at another size into a block as large as
// the whole stretch, and frees it after the draw: the "game over" banner, 480 x 98 shrinking from
// eight times its size, takes up to 12 MB a frame. Those blocks go back to the system, so the
// heap holds no more once the banner has shrunk than after its first frame. The sanitizers'
// allocators keep books of their own, so their builds have no such test.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST_F(Display_Test, PicturesStretchedPastTheScreenLeaveTheHeapAsItWas) {
    std::vector<uint8_t> px(size_t(480) * 98 * 4, 200);
    Image* img = Image_Load(Register_Png("banner_past_edges.png", 480, 98, px), IMAGE_FILTERED);
    ASSERT_NE(img, nullptr);
    Image_MidHandle(img);
    auto draw_at = [&](float scale) {
        Draw_SetScale(scale, scale);
        Draw_Image(img, 400, 196);
        Reset_Draw_State();
        Video_Flip();
    };
    auto held = [] {
        const struct mallinfo2 m = mallinfo2();
        return m.arena + m.hblkhd; // from the system: the arenas and the blocks mapped on their own
    };
    draw_at(8); // the texture and whatever else a picture's first draw makes and keeps
    const size_t before = held();
    for (int step = 1; step <= 50; ++step) draw_at(8 - step * 0.1f);
    EXPECT_LT(held(), before + (size_t(1) << 20))
        << "the heap kept " << (held() - before) / 1048576.0 << " MB of the stretches";
    Image_Free(img);
}
#endif

// A frame of 3000 pictures for the band workers: turned, scaled (filtered and not) and upright, in
// every blend, with SDL's own fills, text, a picture changed mid-frame and a viewport changed
// twice; the first pictures crowd into a few rows, so the bands cut after them are uneven.
class Band_Frame_Test : public Display_Test {
  protected:
    void SetUp() override {
        Display_Test::SetUp();
        uint32_t seed = 777;
        auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffffff; };
        std::vector<uint8_t> px;
        for (int i = 0; i < 24 * 20; ++i)
            px.insert(px.end(), {uint8_t(next()), uint8_t(next()), uint8_t(next()),
                                 uint8_t(i % 5 ? next() : 0)});
        sprite = Image_Load(Register_Png("bands_sprite.png", 24, 20, px), IMAGE_FILTERED);
        changing = Solid_Image("bands_changing.png", 40, 40, 200, 80, 40, 180);
        ASSERT_TRUE(sprite && changing);
        Image_MidHandle(sprite);
        workers = Bands_Workers();
        Bands_SetWorkers(0);
        Frame(); // the stretched copies made (a size's first drawing goes to SDL)
        one_thread = Frame();
    }
    void TearDown() override {
        Bands_HoldWorkers(false);
        Bands_SetBudget(-1);
        Bands_SetWorkers(workers);
        Image_Free(sprite);
        Image_Free(changing);
    }

    std::vector<uint32_t> Frame() {
        uint32_t s = 4242;
        auto r = [&](int n) { return s = s * 1664525u + 1013904223u, int((s >> 8) % uint32_t(n)); };
        Reset_Draw_State();
        Fill_Screen(30, 40, 50);
        for (int i = 0; i < 3000; ++i) {
            const int kind = r(10);
            Draw_SetBlend(kind < 4 ? BLEND_LIGHT : kind < 8 ? BLEND_ALPHA : BLEND_SOLID);
            Draw_SetAlpha(0.2f + r(80) / 100.0f);
            Draw_SetColor(155 + r(100), 155 + r(100), 155 + r(100));
            Draw_SetRotation(kind % 3 == 0 ? 0 : float(r(360)));
            const float scale = kind % 2 ? 1 : 0.5f + r(150) / 100.0f;
            Draw_SetScale(scale, scale);
            Draw_Image(sprite, float(r(840) - 20), float(i < 1000 ? 250 + r(60) : r(640) - 20));
            if (i % 7 == 3) { // an unfiltered picture at another size
                Draw_SetRotation(0);
                Draw_SetScale(0.6f + r(160) / 100.0f, 0.6f + r(160) / 100.0f);
                Draw_Image(changing, float(r(840) - 20), float(r(640) - 20));
            }
            if (i % 500 ==
                250) { // SDL draws in between, and a picture the queue still reads changes
                Draw_SetRotation(0);
                Draw_SetScale(1, 1);
                Draw_SetBlend(BLEND_ALPHA);
                Draw_Rect(float(r(700)), float(r(500)), 80, 60);
                Pixmap_View v;
                EXPECT_TRUE(Image_LockPixels(changing, 0, &v));
                v.pixels[0] = uint8_t(i);
                Image_UnlockPixels(changing, 0);
                Draw_Image(changing, float(r(700)), float(r(500)));
                Draw_SetViewport(100, 100 + r(200), 500, 150);
            }
            if (i % 500 == 499) Draw_SetViewport(0, 0, 800, 600);
        }
        Draw_SetBlend(BLEND_ALPHA);
        Draw_SetRotation(0);
        Draw_SetScale(1, 1);
        Draw_Text("Bands", 300, 290);
        std::vector<uint32_t> out(size_t(800) * 600);
        EXPECT_TRUE(Video_ReadPixels(0, 0, 800, 600, out.data()));
        return out;
    }
    // The pixels of a frame that differ from the frame drawn on one thread.
    size_t Differ(const std::vector<uint32_t>& frame) const {
        size_t n = 0;
        for (size_t i = 0; i < one_thread.size(); ++i) n += one_thread[i] != frame[i];
        return n;
    }

    Image* sprite = nullptr;
    Image* changing = nullptr;
    int workers = 0;
    std::vector<uint32_t> one_thread;
};

// The band workers draw the direct path's pictures row by row in the order they were queued; a
// frame drawn with them is the frame drawn on one thread, bit for bit, however the drawing mixes
// its pictures, and however the bands are cut where the pictures crowd.
TEST_F(Band_Frame_Test, BandWorkersDrawTheSameFrameAsOneThread) {
    // The workers from the frame's start, and joining it after its first jobs: with a budget of a
    // microsecond the first frame after the workers start is joined at the first reading of the
    // clock, and the next, after a frame over the budget, is shared out from its start.
    for (double budget_ms : {0.0, 0.001}) {
        Bands_SetBudget(budget_ms);
        for (int n : {1, 3, 5}) {
            SCOPED_TRACE(std::to_string(n) + " workers, a budget of " + std::to_string(budget_ms) +
                         " ms");
            Bands_SetWorkers(n);
            ASSERT_EQ(Bands_Workers(), n);
            for (int again = 0; again < 2; ++again) { // the second with the bands the first cut
                Video_Flip();                         // the frame starts on the drawing thread
                EXPECT_EQ(Differ(Frame()), 0u);
            }
        }
    }
    Save_Frame("bands");
}

// Workers the system does not run (stopped, or pinned to a core another program holds) claim no
// jobs; the drawing thread takes their bands back whenever it has to wait for them (SDL draws, a
// picture changes, the frame is read), so the frame still finishes, bit for bit the same, and the
// workers let go afterwards find nothing left to draw. The ring of jobs goes round while they are
// held. Should the drawing thread wait for them instead, a guard lets them go after a minute with
// no frame finished, and the test fails rather than hangs.
TEST_F(Band_Frame_Test, BandsNoWorkerClaimsAreDrawnByTheDrawingThread) {
    std::atomic<int> frames{0};
    std::atomic<bool> over{false}, let_go{false};
    std::thread guard([&] {
        int seen = -1, still = 0;
        for (; !over.load(); std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
            const int now = frames.load();
            still = now == seen ? still + 1 : 0;
            seen = now;
            if (still >= 600) {
                let_go = true;
                Bands_HoldWorkers(false);
                still = 0;
            }
        }
    });
    for (double budget_ms : {0.0, 0.001})
        for (int n : {1, 5}) {
            if (let_go) break;
            SCOPED_TRACE(std::to_string(n) + " workers, a budget of " + std::to_string(budget_ms) +
                         " ms");
            Bands_SetBudget(budget_ms);
            Bands_SetWorkers(n);
            Bands_HoldWorkers(true);
            for (int again = 0; again < 12; ++again) {
                Video_Flip();
                EXPECT_EQ(Differ(Frame()), 0u) << "held, frame " << again;
                ++frames;
            }
            Bands_HoldWorkers(false);
            Video_Flip();
            EXPECT_EQ(Differ(Frame()), 0u) << "let go";
            ++frames;
            Bands_SetWorkers(0);
        }
    over = true;
    guard.join();
    EXPECT_FALSE(let_go.load()) << "a frame waited for workers that were not run";
}

TEST_F(Display_Test, ScaledUnfilteredPicturesLandExactlyWhereSdlWouldDrawThem) {
    // An unfiltered 30 x 18 picture of random colours and alphas, drawn upright at other sizes,
    // up and down, in each blend, inside the viewport, across its edges and across the screen's
    // (where SDL stretches into a picture of its own first); the same quad drawn by SDL's own
    // software renderer into a copy of the screen must give the same pixels.
    uint32_t seed = 4711;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xffffff; };
    std::vector<uint8_t> px;
    for (int i = 0; i < 30 * 18; ++i)
        px.insert(px.end(), {uint8_t(next()), uint8_t(next()), uint8_t(next()),
                             uint8_t(i % 7 == 0   ? 255
                                     : i % 5 == 0 ? 0
                                                  : next())});
    Image* img = Image_Load(Register_Png("scaled_nearest.png", 30, 18, px), IMAGE_NONE);
    ASSERT_NE(img, nullptr);
    Image_MidHandle(img);
    struct Case {
        const char* what;
        float x, y, scale_x, scale_y, alpha;
        int blend;
        int r, g, b;
    };
    const SDL_Rect view = {100, 80, 600, 440};
    const Case cases[] = {
        {"larger", 400.3f, 300.6f, 2.3f, 2.3f, 1, BLEND_ALPHA, 255, 255, 255},
        {"smaller", 402.7f, 299.2f, 0.45f, 0.45f, 1, BLEND_ALPHA, 255, 255, 255},
        {"wider, faded", 380.5f, 310.5f, 3.7f, 0.6f, 0.55f, BLEND_ALPHA, 255, 255, 255},
        {"tinted, added", 410.1f, 290.9f, 1.6f, 2.9f, 0.8f, BLEND_LIGHT, 200, 120, 255},
        {"copied", 390, 305, 1.9f, 1.3f, 1, BLEND_SOLID, 255, 255, 255},
        {"copied, tinted", 390, 305, 2.4f, 0.7f, 1, BLEND_SOLID, 90, 255, 160},
        {"across the viewport's top left", 112.4f, 85.3f, 2.1f, 1.8f, 1, BLEND_ALPHA, 255, 255,
         255},
        {"across the viewport's bottom right", 690.8f, 515.2f, 1.7f, 2.6f, 0.7f, BLEND_LIGHT, 255,
         255, 255},
        {"across the screen's left", 8.6f, 300.1f, 2.5f, 2.5f, 1, BLEND_ALPHA, 255, 255, 255},
        {"across the screen's bottom right", 795.2f, 596.7f, 3.1f, 1.4f, 0.9f, BLEND_LIGHT, 180,
         255, 200},
        {"across the screen's top, copied", 300.5f, 3.5f, 1.3f, 2.2f, 1, BLEND_SOLID, 255, 255,
         255},
    };
    for (const Case& c : cases) {
        for (int isa = BLIT_ISA_SCALAR; isa <= Blit_BestIsa(); ++isa) {
            for (bool viewport : {true, false}) {
                SCOPED_TRACE(std::string(c.what) +
                             (viewport ? ", in the viewport" : ", on the whole screen") +
                             ", width " + std::to_string(isa));
                Blit_UseIsa(isa);
                Reset_Draw_State();
                Fill_Screen(40, 60, 80);
                const SDL_Rect clip = viewport ? view : SDL_Rect{0, 0, 800, 600};
                Draw_SetViewport(clip.x, clip.y, clip.w, clip.h);
                Draw_SetBlend(c.blend);
                Draw_SetAlpha(c.alpha);
                Draw_SetColor(c.r, c.g, c.b);
                Draw_SetScale(c.scale_x, c.scale_y);
                Draw_Image(img, c.x, c.y);
                std::vector<uint32_t> ours(size_t(800) * 600);
                ASSERT_TRUE(Video_ReadPixels(0, 0, 800, 600, ours.data()));
                Blit_UseIsa(-1);

                Image_Frame_Tex ft;
                ASSERT_TRUE(Image_FrameTexture(img, 0, Texture_VariantFor(c.blend), &ft));
                int tw = 0, th = 0;
                const std::vector<uint32_t> copy = Texels_Of(ft.tex, &tw, &th);
                Draw_Quad q{};
                Draw_Transform(c.x, c.y, 30, 18, Image_HandleX(img), Image_HandleY(img), c.scale_x,
                               c.scale_y, 0, &q);
                const SDL_Color m = Draw_ModColor();
                const float u[4] = {ft.u0, ft.u1, ft.u1, ft.u0},
                            v[4] = {ft.v0, ft.v0, ft.v1, ft.v1};
                SDL_Vertex verts[4];
                for (int k = 0; k < 4; ++k) verts[k] = {{q.x[k], q.y[k]}, m, {u[k], v[k]}};
                const std::vector<uint32_t> sdls = Sdl_Draws_Quad(
                    copy, tw, th, Screen_Of(40, 60, 80), 800, 600, clip, verts, Sdl_Blend(c.blend));

                int differ = 0, drawn = 0;
                for (size_t i = 0; i < ours.size(); ++i) {
                    differ += (ours[i] & 0xffffff) != (sdls[i] & 0xffffff);
                    drawn += (sdls[i] & 0xffffff) != 0x283c50u;
                }
                EXPECT_EQ(differ, 0) << "of " << drawn << " pixels drawn";
                if (!viewport) {
                    EXPECT_GT(drawn, 50);
                }
            }
        }
    }
    Image_Free(img);
}
