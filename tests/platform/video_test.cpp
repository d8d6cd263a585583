// The one window: mode switches that keep textures, window state, close requests, screenshots.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/blit.h"
#include "platform/platform_fixture.h"
#include "support/temp_dir.h"

TEST_F(Display_Test, ReopeningSwitchesModeAndKeepsWindowAndTextures) {
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    Image* img = Image_Load(Register_Png("keep.png", 4, 4, px), IMAGE_NONE);
    Draw_Image(img, 10, 10); // texture made now
    void* window = Video_WindowHandle();
    ASSERT_NE(window, nullptr);
    Video_Open(false);
    EXPECT_TRUE(Video_Fullscreen());
    Video_Open(true);
    EXPECT_FALSE(Video_Fullscreen());
    EXPECT_EQ(Video_WindowHandle(), window);
    Draw_Cls();
    Draw_SetColor(0, 0, 255);
    Draw_Image(img, 10, 10);
    EXPECT_EQ(Pixel(11, 11), (Rgb{0, 0, 255}));
    Image_Free(img);
}

TEST_F(Display_Test, InactiveWhenUnfocusedMinimisedOrHidden) {
    struct Case {
        bool focused, minimised, maximised, visible, inactive;
    };
    const Case cases[] = {
        {true, false, false, true, false}, {false, false, false, true, true},
        {true, true, false, true, true}, // some window managers keep the focus when minimised
        {true, false, false, false, true}, {true, false, true, true, false},
    };
    for (const Case& c : cases) {
        Video_TestSetState(c.focused, c.minimised, c.maximised, c.visible);
        EXPECT_EQ(Video_AppInactive(), c.inactive);
        EXPECT_EQ(Video_Minimised(), c.minimised);
        EXPECT_EQ(Video_Maximised(), c.maximised);
        EXPECT_EQ(Video_Visible(), c.visible);
        EXPECT_EQ(Video_Focused(), c.focused);
    }
    Video_TestSetState(true, false, false, true);
    Platform_PumpEvents();
    EXPECT_FALSE(Video_AppInactive()); // pumping leaves a headless window active
}

TEST_F(Display_Test, CloseRequestClearsOnReading) {
    EXPECT_FALSE(Video_CloseRequested());
    Video_TestRequestClose();
    EXPECT_TRUE(Video_CloseRequested());
    EXPECT_FALSE(Video_CloseRequested());
}

TEST_F(Display_Test, HeadlessDesktopIsLarge) {
    int w = 0, h = 0;
    Video_DesktopSize(&w, &h);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
}

TEST_F(Display_Test, BackBufferSavesAsPng) {
    Draw_SetClearColor(0, 0, 0);
    Draw_Cls();
    Draw_SetColor(12, 34, 56);
    Draw_Rect(700, 500, 10, 10);
    const Temp_Dir tmp("sparkvale_video");
    ASSERT_TRUE(tmp.Made());
    const std::string path = tmp.Path("shot.png");
    ASSERT_TRUE(Platform_SaveBackBufferPNG(path));
    Image* shot = Image_Load(path, IMAGE_NONE);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(Image_Width(shot), 800);
    EXPECT_EQ(Image_Height(shot), 600);
    Pixmap_View v;
    ASSERT_TRUE(Image_LockPixels(shot, 0, &v));
    const unsigned char* p = v.pixels + 505 * v.pitch + 705 * (v.format == PIXEL_RGB888 ? 3 : 4);
    EXPECT_EQ((Rgb{p[0], p[1], p[2]}), (Rgb{12, 34, 56}));
    Image_Free(shot);
    EXPECT_FALSE(Platform_SaveBackBufferPNG("/no/such/folder/shot.png"));
}

TEST(Video, WindowPointsMapThroughTheLetterbox) {
    struct Case {
        int win_w, win_h, wx, wy, lx, ly;
    };
    const Case cases[] = {
        {800, 600, 0, 0, 0, 0},
        {800, 600, 799, 599, 799, 599},
        {1600, 1200, 1599, 1199, 799, 599},
        {1600, 1200, 801, 3, 400, 1},
        {1920, 1080, 240, 0, 0, 0}, // 1440 x 1080 centred: 240-pixel bars at the sides
        {1920, 1080, 1679, 1079, 799, 599},
        {1920, 1080, 100, 540, -78, 300}, // on the left bar
        {800, 1000, 400, 200, 400, 0},    // 800 x 600 centred: 200-pixel bars above and below
        {800, 1000, 400, 100, 400, -100},
        {0, 0, 5, 6, 5, 6}, // no size yet: as is
    };
    for (const Case& c : cases) {
        int lx = 0, ly = 0;
        Video_WindowToLogicalPoint(c.win_w, c.win_h, c.wx, c.wy, &lx, &ly);
        EXPECT_EQ(lx, c.lx) << c.win_w << "x" << c.win_h << " at " << c.wx << "," << c.wy;
        EXPECT_EQ(ly, c.ly) << c.win_w << "x" << c.win_h << " at " << c.wx << "," << c.wy;
    }
}

TEST_F(Display_Test, HeadlessRunsDrawOnTheDirectPath) {
    EXPECT_TRUE(Video_Direct());
    // The back buffer keeps what was drawn across presents, as on a GPU.
    Draw_SetColor(10, 200, 30);
    Draw_Rect(100, 100, 8, 8);
    Video_Flip();
    EXPECT_EQ(Pixel(103, 103), (Rgb{10, 200, 30}));
    Video_Flip();
    EXPECT_EQ(Pixel(103, 103), (Rgb{10, 200, 30}));
}

TEST(Video, SoftwareRasterisersAreToldByTheirOpenGLRendererName) {
    struct Case {
        const char* name;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer (swrast)", true},
        {"SWRAST", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false}, // LLVM alone is no sign
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Video_IsSoftwareRasteriser(c.name), c.software) << c.name;
}

TEST_F(Display_Test, ALargerFramebufferShowsTheWholePictureScaledAndCentred) {
    // Four quadrants of distinct colours and a one-pixel white frame round the picture.
    const Rgb quad[4] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}};
    for (int i = 0; i < 4; ++i) {
        Draw_SetColor(quad[i].r, quad[i].g, quad[i].b);
        Draw_Rect(float(i % 2 * 400), float(i / 2 * 300), 400, 300);
    }
    Draw_SetColor(255, 255, 255);
    Draw_Rect(0, 0, 800, 1);
    Draw_Rect(0, 599, 800, 1);
    Draw_Rect(0, 0, 1, 600);
    Draw_Rect(799, 0, 1, 600);
    struct Case {
        int w, h;
        int x0, y0, x1, y1; // the picture's box in the framebuffer
    };
    const Case cases[] = {
        {800, 600, 0, 0, 800, 600},
        {1920, 1080, 240, 0, 1680, 1080}, // 1.8 times, bars at the sides
        {1600, 1200, 0, 0, 1600, 1200},   // exactly twice
        {1024, 600, 112, 0, 912, 600},    // wider window: bars, no scaling
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        std::vector<uint32_t> fb(size_t(c.w) * c.h);
        ASSERT_TRUE(Video_TestPresentInto(c.w, c.h, fb.data()));
        auto at = [&](int x, int y) {
            uint32_t p = fb[size_t(y) * c.w + x];
            return Rgb{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
        };
        const int bw = c.x1 - c.x0, bh = c.y1 - c.y0;
        for (int i = 0; i < 4; ++i) // the middle of each quadrant
            EXPECT_EQ(at(c.x0 + bw / 4 + i % 2 * bw / 2, c.y0 + bh / 4 + i / 2 * bh / 2), quad[i]);
        // The frame's edges land on the box's edges: nothing of the picture is cut off.
        EXPECT_EQ(at(c.x0, c.y0 + bh / 2), (Rgb{255, 255, 255}));
        EXPECT_EQ(at(c.x1 - 1, c.y0 + bh / 2), (Rgb{255, 255, 255}));
        EXPECT_EQ(at(c.x0 + bw / 3, c.y0), (Rgb{255, 255, 255}));
        EXPECT_EQ(at(c.x0 + bw / 3, c.y1 - 1), (Rgb{255, 255, 255}));
        if (c.x0 > 0) { // black bars beside the picture
            EXPECT_EQ(at(c.x0 - 1, c.h / 2), (Rgb{0, 0, 0}));
            EXPECT_EQ(at(c.x1, c.h / 2), (Rgb{0, 0, 0}));
        }
    }
}

// Every pixel of the scaled picture is the source pixel under its centre, at any size, up or
// down: rows coded by their y on the left half, columns by their x on the right.
TEST_F(Display_Test, ScaledPictureTakesTheSourcePixelUnderEachCentre) {
    for (int y = 0; y < 600; ++y) {
        Draw_SetColor(y & 255, 0x80 | (y >> 8), 0x55);
        Draw_Rect(0, float(y), 400, 1);
    }
    for (int x = 400; x < 800; ++x) {
        Draw_SetColor(0x33, x & 255, 0xC0 | (x >> 8));
        Draw_Rect(float(x), 0, 1, 600);
    }
    std::vector<uint32_t> src(800 * 600);
    ASSERT_TRUE(Video_ReadPixels(0, 0, 800, 600, src.data()));
    const std::pair<int, int> sizes[] = {{1920, 1080}, {1366, 768},  {1024, 768}, {640, 480},
                                         {801, 601},   {3840, 2160}, {250, 190}};
    // At every width of the row copies the processor can run.
    for (int isa = BLIT_ISA_SCALAR; isa <= Blit_BestIsa(); ++isa)
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", width " +
                         std::to_string(isa));
            Blit_UseIsa(isa);
            std::vector<uint32_t> fb(size_t(w) * h);
            const bool presented = Video_TestPresentInto(w, h, fb.data());
            Blit_UseIsa(-1);
            ASSERT_TRUE(presented);
            const double s = std::min(w / 800.0, h / 600.0);
            const int bw = int(800 * s + 0.5), bh = int(600 * s + 0.5);
            const int x0 = (w - bw) / 2, y0 = (h - bh) / 2;
            int wrong = 0;
            for (int y = 0; y < bh; ++y)
                for (int x = 0; x < bw; ++x) {
                    const int sx = int((int64_t(2 * x + 1) * 800) / (2 * int64_t(bw)));
                    const int sy = int((int64_t(2 * y + 1) * 600) / (2 * int64_t(bh)));
                    const uint32_t want = src[size_t(sy) * 800 + sx] & 0xFFFFFFu;
                    wrong += (fb[size_t(y0 + y) * w + x0 + x] & 0xFFFFFFu) != want;
                }
            EXPECT_EQ(wrong, 0);
        }
}

// Outside headless mode a machine without a display is refused at once, rather than running the
// game on a video driver that draws nowhere. A child process, as it restarts SDL its own way.
TEST(VideoDeath, WithoutADisplayTheGameRefusesToStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* driver : {"offscreen", "dummy"}) {
        EXPECT_EXIT(
            {
                Platform_Shutdown();
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
                setenv("SDL_VIDEODRIVER", driver, 1);
                Platform_SetHeadless(false);
                const bool refused = !Platform_Init() && !Video_IsOpen();
                Platform_SetHeadless(true); // the same machine is fine for a headless run
                std::exit(refused && Platform_Init() ? 3 : 0);
            },
            testing::ExitedWithCode(3),
            std::string("cannot open its window: no display was found.*") + driver);
    }
}

namespace {
// What the window looked like the moment it first appeared on the screen.
struct First_Shown {
    bool seen = false;
    Uint32 flags = 0;
};

int Watch_Shown(void* data, SDL_Event* e) {
    auto* first = static_cast<First_Shown*>(data);
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_SHOWN && !first->seen) {
        first->seen = true;
        first->flags = SDL_GetWindowFlags(SDL_GetWindowFromID(e->window.windowID));
    }
    return 0;
}
} // namespace

// A full-screen start appears full screen: the window is created hidden and shown only once its
// mode is set. A child process drives the window path (as on a desktop) on the offscreen driver.
TEST(VideoDeath, AFullScreenStartNeverShowsAWindowedFrameFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Platform_SetHeadless(true);
            if (!Platform_Init()) std::exit(1);
            Platform_SetHeadless(false); // past the display check: what follows is the desktop path
            First_Shown first;
            SDL_AddEventWatch(Watch_Shown, &first);
            Video_Open(false);
            const bool ok = first.seen && (first.flags & SDL_WINDOW_FULLSCREEN) != 0 &&
                            (SDL_GetWindowFlags(static_cast<SDL_Window*>(Video_WindowHandle())) &
                             SDL_WINDOW_SHOWN);
            std::fprintf(stderr, "first shown: %d, flags %x\n", int(first.seen),
                         unsigned(first.flags));
            std::exit(ok ? 3 : 0);
        },
        testing::ExitedWithCode(3), "first shown: 1");
}

namespace {
// Whether the window's framebuffer shows `picture` (800x600) scaled to fit and centred, every
// pixel the source pixel under its centre; `why` says where it first differs.
bool Window_Shows(const std::vector<uint32_t>& picture, std::string* why) {
    SDL_Surface* ws = SDL_GetWindowSurface(static_cast<SDL_Window*>(Video_WindowHandle()));
    if (!ws) return *why = "no framebuffer", false;
    const double s = std::min(ws->w / 800.0, ws->h / 600.0);
    const int bw = int(800 * s + 0.5), bh = int(600 * s + 0.5);
    const int x0 = (ws->w - bw) / 2, y0 = (ws->h - bh) / 2;
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x) {
            const int sx = int((int64_t(2 * x + 1) * 800) / (2 * int64_t(bw)));
            const int sy = int((int64_t(2 * y + 1) * 600) / (2 * int64_t(bh)));
            const uint32_t got = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(ws->pixels) + size_t(y0 + y) * ws->pitch)[x0 + x];
            if ((got & 0xFFFFFFu) != (picture[size_t(sy) * 800 + sx] & 0xFFFFFFu)) {
                *why = std::to_string(ws->w) + "x" + std::to_string(ws->h) + " differs at " +
                       std::to_string(x0 + x) + "," + std::to_string(y0 + y);
                return false;
            }
        }
    *why = std::to_string(ws->w) + "x" + std::to_string(ws->h) + " shows the picture";
    return true;
}
} // namespace

// A window that shows the picture pixel for pixel is drawn in directly, and the picture stays on
// the screen through everything that gives the window a new framebuffer: the player dragging its
// border, full screen and back. Frames that draw nothing show the last picture drawn. A child
// process drives the window path (as on a desktop) on the offscreen driver.
TEST(VideoDeath, ThePictureStaysShownThroughEveryNewFramebuffer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Platform_SetHeadless(true);
            if (!Platform_Init()) std::exit(1);
            Platform_SetHeadless(false);
            setenv("SDL_RENDER_DRIVER", "software", 1);
            Video_SetPacing(false);
            Video_Open(true);
            std::vector<uint32_t> picture(800 * 600);
            std::string why;
            auto step = [&](const char* what, bool shown) {
                std::fprintf(stderr, "%s: %s\n", what, why.c_str());
                if (!shown) std::exit(1);
            };
            auto draw = [&](int r, int g, int b, float x, float y) {
                Draw_SetColor(r, g, b);
                Draw_Rect(x, y, 300, 200);
                Video_ReadPixels(0, 0, 800, 600, picture.data());
                Video_Flip();
            };
            draw(200, 40, 40, 10, 10); // copied to the window, which is drawn in from now on
            step("first frame", Window_Shows(picture, &why));
            draw(40, 200, 40, 450, 350);
            step("drawn in the window", Window_Shows(picture, &why));
            auto* window = static_cast<SDL_Window*>(Video_WindowHandle());
            SDL_SetWindowSize(window, 1000, 700); // as a window manager does
            Video_Flip();
            step("resized", Window_Shows(picture, &why) && why.rfind("1000x700", 0) == 0);
            Video_Open(false);
            Video_Flip();
            step("full screen", Window_Shows(picture, &why));
            Video_Open(true);
            Video_Flip();
            step("windowed again", Window_Shows(picture, &why) && why.rfind("800x600", 0) == 0);
            draw(40, 40, 200, 250, 200);
            step("drawn again", Window_Shows(picture, &why));
            std::exit(3);
        },
        testing::ExitedWithCode(3), "drawn again: 800x600 shows the picture");
}
