#include "platform/platform_fixture.h"

TEST_F(Display_Test, SmokeRect) {
    Draw_SetColor(255, 0, 0);
    Draw_Rect(10, 10, 20, 20);
    EXPECT_EQ(Pixel(15, 15), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(9, 15), (Rgb{0, 0, 0}));
    EXPECT_EQ(Pixel(29, 29), (Rgb{255, 0, 0}));
    EXPECT_EQ(Pixel(30, 30), (Rgb{0, 0, 0}));
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    Image* img = Image_Load(Register_Png("white4.png", 4, 4, px), IMAGE_NONE);
    ASSERT_NE(img, nullptr);
    Draw_SetColor(0, 255, 0);
    Draw_Image(img, 100, 100);
    EXPECT_EQ(Pixel(101, 101), (Rgb{0, 255, 0}));
    Save_Frame("smoke");
}
