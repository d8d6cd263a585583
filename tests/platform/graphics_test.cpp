// Opening the display: the screen globals, the viewport, mode switches that keep every image.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "support/temp_dir.h"
#include "platform/graphics.h"
#include "platform/platform.h"

namespace {
// Opens the display headless and checks what Graphics_Open leaves in the shared globals and
// whether images survive it being called again. The fixture switches headless mode on before
// Platform_Init, and tests that need a display then call Graphics_Open themselves. The globals and
// the drawing state outlive a test, so each test sets or clears what it depends on.
class Graphics_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform_SetHeadless(true);
        ASSERT_TRUE(Platform_Init());
    }
};
} // namespace

TEST_F(Graphics_Test, OpenSetsTheScreenGlobalsInEitherMode) {
    struct Case {
        int windowed, depth;
        bool fullscreen;
    };
    // Going windowed, fullscreen and back to windowed makes the last case prove that depth returns
    // from 32 to 0 rather than staying behind.
    for (Case c : {Case{1, 0, false}, Case{0, 32, true}, Case{1, 0, false}}) {
        SCOPED_TRACE(c.windowed);
        Graphics_Open(c.windowed);
        EXPECT_EQ(Screen_W, 800);
        EXPECT_EQ(Screen_H, 600);
        EXPECT_EQ(Screen_Hz, 60);
        EXPECT_EQ(Screen_Depth, c.depth);
        EXPECT_EQ(Screen_CX, 400);
        EXPECT_EQ(Screen_CY, 300);
        EXPECT_EQ(Video_Fullscreen(), c.fullscreen);
        EXPECT_EQ(Window_Handle, Video_WindowHandle());
        EXPECT_NE(Window_Handle, nullptr);
        EXPECT_EQ(Active_ViewPort.X1, 0);
        EXPECT_EQ(Active_ViewPort.Y1, 0);
        EXPECT_EQ(Active_ViewPort.X2, 800);
        EXPECT_EQ(Active_ViewPort.Y2, 600);
        int x, y, w, h;
        Draw_GetViewport(&x, &y, &w, &h);
        EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 800, 600}));
    }
}

TEST_F(Graphics_Test, ImagesStayUsableAcrossReopening) {
    Graphics_Open(1);
    void* first = Window_Handle;
    // Opaque white, so the tint alone decides the colour drawn. The 32 passed to the writer is the
    // row pitch: 8 pixels of 4 bytes.
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    const std::string path = Test_MakeTempFile("sparkvale_graphics", ".png");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(Image_WritePNG(path, 8, 8, px.data(), 32));
    Image* img = Image_Load(path, IMAGE_NONE);
    ASSERT_NE(img, nullptr);
    // Drawn once before the switches, so they happen to an image already in use.
    Draw_Image(img, 0, 0);
    Graphics_Open(0);
    Graphics_Open(1);
    EXPECT_EQ(Window_Handle, first); // one window for the whole run
    // The drawing state is the process's: whatever an earlier test left, draw the plain way.
    Draw_SetViewport(0, 0, 800, 600);
    Draw_SetAlpha(1);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_SetClearColor(0, 0, 0);
    Draw_Cls();
    Draw_SetColor(0, 255, 0);
    Draw_Image(img, 20, 20);
    uint32_t p = 0;
    // The image covers 20 to 27 on both axes, so (24, 24) is well inside it. The mask below drops
    // the top byte.
    ASSERT_TRUE(Video_ReadPixels(24, 24, 1, 1, &p));
    EXPECT_EQ(p & 0xFFFFFF, 0x00FF00u);
    Draw_SetColor(255, 255, 255);
    Image_Free(img);
    std::remove(path.c_str());
}

// The edges themselves count as outside: for 800 x 600, x runs from 1 to 799 and y from 1 to 599.
TEST_F(Graphics_Test, ViewportInsideIsStrict) {
    Graphics_Open(1);
    EXPECT_TRUE(Active_ViewPort.Inside(1, 1));
    EXPECT_TRUE(Active_ViewPort.Inside(799, 599));
    EXPECT_FALSE(Active_ViewPort.Inside(0, 300));
    EXPECT_FALSE(Active_ViewPort.Inside(800, 300));
    EXPECT_FALSE(Active_ViewPort.Inside(400, 600));
    EXPECT_FALSE(Active_ViewPort.Inside(400, -5));
}

TEST_F(Graphics_Test, DesktopResolutionIsReadBeforeOpening) {
    // Zeroed first, so the values checked can only come from the call.
    Desktop_Width = Desktop_Height = 0;
    Desktop_GetResolution();
    EXPECT_EQ(Desktop_Width, 1920);
    EXPECT_EQ(Desktop_Height, 1080);
}
