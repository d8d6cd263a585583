// The hammer panel drawn headless and read back: the charge's level line and the progress ring.
#include "grid_fixture.h"

#include "board/draw.h"
#include "board/hammer.h"
#include "board/hammerpanel.h"
#include "platform/frametimer.h"

namespace {

// A strip whose frame f is filled with grey level 10 + 15 f, so a pixel tells the frame drawn.
Image* Numbered_Strip(int w, int h, int frames) {
    Image* img = Image_Create(w, h, frames, IMAGE_NONE);
    for (int f = 0; f < frames; ++f) {
        Pixmap_View v;
        if (!Image_LockPixels(img, f, &v)) continue;
        for (int y = 0; y < v.height; ++y)
            for (int x = 0; x < v.width; ++x) {
                unsigned char* p = v.pixels + y * v.pitch + x * 4;
                p[0] = p[1] = p[2] = static_cast<unsigned char>(10 + 15 * f);
                p[3] = 255;
            }
        Image_UnlockPixels(img, f);
    }
    return img;
}

int Grey(uint32_t rgb) { return static_cast<int>(rgb & 255); }

class HammerPanel_Draw_Test : public Grid_Display_Test {
  protected:
    void SetUp() override {
        Grid_Display_Test::SetUp();
        Board_Alpha = 1;
        Hammer_Level = 1;
        Hammer_Flash_Timer = 0;
        FrameTime_Sec = 0.016f;
    }
    void TearDown() override {
        Hammer_Points = 0;
        Grid_Display_Test::TearDown();
    }
};

TEST_F(HammerPanel_Draw_Test, ChargeShowsSolidFromTheLevelLineDown) {
    Image* white = Image_Create(70, 84, 1, IMAGE_NONE);
    Pixmap_View v;
    ASSERT_TRUE(Image_LockPixels(white, 0, &v));
    for (int i = 0; i < v.height * v.pitch; ++i) v.pixels[i] = 255;
    Image_UnlockPixels(white, 0);
    Image_MidHandle(white);
    HammerPanel_DrawCharge(white, 734, 471, 25, 50);
    // Box (701, 429) to (767, 506); 38 solid rows above its bottom, the line at y 468.
    EXPECT_GT(Grey(Pixel(734, 490)), 240);
    EXPECT_NEAR(Grey(Pixel(734, 440)), 64, 8); // a quarter of the board's alpha
    EXPECT_GT(Grey(Pixel(734, 470)), 240);
    EXPECT_LT(Grey(Pixel(734, 466)), 100);
    Save_Frame("hammer_charge");
    Image_Free(white);
}

struct Ring_Case {
    int points;
    int solid_frame; // -1 none
};

class HammerPanel_Ring : public HammerPanel_Draw_Test,
                         public ::testing::WithParamInterface<Ring_Case> {};

TEST_P(HammerPanel_Ring, LastWholeStepShowsSolid) {
    static Image* ring = Numbered_Strip(103, 115, 16);
    Hammer_Points = GetParam().points;
    HammerPanel_DrawOval(ring, 100, 100, 50, 120);
    const int g = Grey(Pixel(150, 150));
    if (GetParam().solid_frame < 0)
        EXPECT_EQ(g, 0) << "nothing drawn at the threshold itself";
    else
        EXPECT_NEAR(g, 10 + 15 * GetParam().solid_frame, 2);
}

// f = (points - 50) / 70 x 16: at 85 points f = 8, frame 7 solid over frame 8 at alpha 0.
INSTANTIATE_TEST_SUITE_P(Cases, HammerPanel_Ring,
                         ::testing::Values(Ring_Case{50, -1}, Ring_Case{85, 7},
                                           Ring_Case{119, 14}));

} // namespace
