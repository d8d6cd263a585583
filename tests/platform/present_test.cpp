// The direct present sends the window only what changed since its last frame. Whatever the
// frames, the window must end up showing exactly what a present of the whole picture would.
#include <random>

#include "platform/platform_fixture.h"

namespace {

// What a window system shows: the framebuffer's pixels inside the rectangles it was handed, and
// what it showed before everywhere else.
struct Screen_Model {
    int w, h;
    std::vector<uint32_t> shown;

    // Takes the sent rectangles from the framebuffer; false when one lies outside it.
    bool Take(const std::vector<uint32_t>& fb, const std::vector<Video_Rect>& sent) {
        for (const Video_Rect& r : sent) {
            if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > w || r.y + r.h > h) return false;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) shown[size_t(y) * w + x] = fb[size_t(y) * w + x];
        }
        return true;
    }
};

long Area_Of(const std::vector<Video_Rect>& sent) {
    long a = 0;
    for (const Video_Rect& r : sent) a += long(r.w) * r.h;
    return a;
}

// Pixels where the model differs from a present of the whole picture into a new framebuffer.
int Wrong_Pixels(const Screen_Model& screen) {
    std::vector<uint32_t> full(size_t(screen.w) * screen.h);
    EXPECT_TRUE(Video_TestPresentInto(screen.w, screen.h, full.data()));
    int wrong = 0;
    for (size_t i = 0; i < full.size(); ++i) wrong += full[i] != screen.shown[i];
    return wrong;
}

} // namespace

TEST_F(Display_Test, PresentingOnlyTheChangesShowsWhatAWholePresentWould) {
    // A busy first picture: bands of colour, so a change anywhere shows.
    for (int y = 0; y < 600; y += 6) {
        Draw_SetColor(y % 256, (y * 7) % 256, 90);
        Draw_Rect(0, float(y), 800, 6);
    }
    const std::pair<int, int> sizes[] = {{800, 600}, {1920, 1080}, {1366, 768}, {1024, 768},
                                         {640, 480}, {250, 190}};
    std::mt19937 rng(20);
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const long whole = long(w) * h;
        Screen_Model screen{w, h, std::vector<uint32_t>(size_t(whole), 0xFF123456u)};
        std::vector<uint32_t> fb(static_cast<size_t>(whole));
        std::vector<Video_Rect> sent;
        // A framebuffer of a new size is sent whole.
        ASSERT_TRUE(Video_TestPresentChanges(w, h, fb.data(), &sent));
        ASSERT_TRUE(screen.Take(fb, sent));
        EXPECT_EQ(Area_Of(sent), whole);
        EXPECT_EQ(Wrong_Pixels(screen), 0);

        // Nothing drawn: nothing sent.
        ASSERT_TRUE(Video_TestPresentChanges(w, h, fb.data(), &sent));
        EXPECT_TRUE(sent.empty());

        // One small square: a small part of the window is sent.
        Draw_SetColor(250, 250, 250);
        Draw_Rect(395, 295, 10, 10);
        ASSERT_TRUE(Video_TestPresentChanges(w, h, fb.data(), &sent));
        ASSERT_TRUE(screen.Take(fb, sent));
        EXPECT_GT(Area_Of(sent), 0);
        EXPECT_LT(Area_Of(sent), whole / 100);
        EXPECT_EQ(Wrong_Pixels(screen), 0);

        // Varied frames: the picture's corners and edges, single pixels, far-apart changes on one
        // row and on rows far apart, many small ones, and now and then the whole picture.
        for (int frame = 0; frame < 24; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            auto colour = [&] { Draw_SetColor(int(rng() % 256), int(rng() % 256), int(rng() % 256)); };
            if (frame % 8 == 7) {
                colour();
                Draw_Rect(0, 0, 800, 600);
            }
            const int changes = 1 + int(rng() % 60);
            for (int i = 0; i < changes; ++i) {
                colour();
                switch (rng() % 4) {
                case 0: Draw_Rect(float(rng() % 800), float(rng() % 600), 1, 1); break;
                case 1: Draw_Rect(float(rng() % 800), float(rng() % 600), float(1 + rng() % 120), float(1 + rng() % 40)); break;
                case 2: Draw_Rect(frame % 2 ? 799 : 0, float(rng() % 600), 1, float(1 + rng() % 5)); break;
                default: Draw_Rect(float(rng() % 800), frame % 2 ? 599 : 0, float(1 + rng() % 9), 1); break;
                }
            }
            ASSERT_TRUE(Video_TestPresentChanges(w, h, fb.data(), &sent));
            ASSERT_TRUE(screen.Take(fb, sent));
            ASSERT_EQ(Wrong_Pixels(screen), 0);
        }
    }
}
