// Font metrics and text drawing, with the built-in font and a TrueType font from the system.
#include <fstream>

#include "platform/platform_fixture.h"

namespace {
const char* Dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool Have_Dejavu() { return std::ifstream(Dejavu).good(); }

// Bounding box of the non-black pixels in a region.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};
Box Ink(int x, int y, int w, int h) {
    std::vector<uint32_t> px(size_t(w) * h);
    Video_ReadPixels(x, y, w, h, px.data());
    Box b;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (px[size_t(j) * w + i] & 0xFFFFFF) {
                b.x0 = std::min(b.x0, x + i);
                b.y0 = std::min(b.y0, y + j);
                b.x1 = std::max(b.x1, x + i);
                b.y1 = std::max(b.y1, y + j);
            }
    return b;
}
} // namespace

TEST_F(Display_Test, BuiltInFontMetricsAndGlyphs) {
    Font_Select(nullptr);
    EXPECT_EQ(Font_Selected(), nullptr);
    EXPECT_EQ(Text_Width(""), 0);
    EXPECT_EQ(Text_Width("abc"), 18);
    EXPECT_EQ(Text_Width("\xE9t\xE9"), 18); // Latin-1 "été"
    EXPECT_EQ(Text_Height(), 11);
    Draw_Cls();
    Draw_Text("Hg", 100, 100);
    Box b = Ink(90, 90, 40, 40);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.x0, 100);
    EXPECT_EQ(b.y0, 101);     // one blank row above the capitals
    EXPECT_EQ(b.y1, 100 + 9); // the descender of g
    EXPECT_LE(b.x1, 100 + 11);
    Draw_Cls();
    Draw_SetScale(2, 2);
    Draw_Text("H", 100, 100);
    b = Ink(90, 90, 40, 40);
    EXPECT_EQ(b.x1 - b.x0 + 1, 10);
    EXPECT_EQ(b.y1 - b.y0 + 1, 14);
    Save_Frame("builtin_font");
}

TEST_F(Display_Test, TrueTypeMetricsAreSumsOfAdvances) {
    if (!Have_Dejavu()) GTEST_SKIP() << "no DejaVu font on this machine";
    Font* f20 = Font_Load(Dejavu, 20);
    Font* f40 = Font_Load(Dejavu, 40);
    Font* mono = Font_Load(Dejavu, 20, false);
    ASSERT_TRUE(f20 && f40 && mono);
    Font_Select(f20);
    EXPECT_EQ(Font_Selected(), f20);
    int a = Text_Width("A"), b = Text_Width("B");
    EXPECT_GT(a, 5);
    EXPECT_EQ(Text_Width("AB"), a + b);
    EXPECT_EQ(Text_Width("AAAA"), 4 * a);
    EXPECT_GT(Text_Width("\xE9"), 0); // Latin-1 é
    int h20 = Text_Height();
    EXPECT_GE(h20, 20);
    EXPECT_LE(h20, 26);
    Font_Select(f40);
    EXPECT_NEAR(Text_Height(), 2 * h20, 2);
    EXPECT_NEAR(Text_Width("AB"), 2 * (a + b), 3);

    // Ink lands inside the text's box, top left at the given point.
    Font_Select(f20);
    Draw_Cls();
    Draw_SetColor(255, 255, 0);
    Draw_Text("Sparkvale", 200, 200);
    Box box = Ink(180, 180, 200, 60);
    ASSERT_FALSE(box.empty());
    EXPECT_GE(box.x0, 200);
    EXPECT_LE(box.x0, 203);
    EXPECT_GE(box.y0, 200);
    EXPECT_LT(box.y1, 200 + Text_Height());
    EXPECT_LE(box.x1, 200 + Text_Width("Sparkvale"));
    Font_Select(mono);
    Draw_Text("Sparkvale \xC9t\xE9 40%", 200, 240);
    Font_Select(f40);
    Draw_Text("Sparkvale", 200, 280);
    Font_Select(nullptr);
    Draw_Text("built-in: Sparkvale 0123456789 !?", 200, 340);
    Save_Frame("fonts");
}

TEST_F(Display_Test, FontsThatCannotLoadAreNull) {
    EXPECT_EQ(Font_Load("incbin::.\\fonts\\missing.ttf", 16), nullptr);
    EXPECT_EQ(Font_Load(Register_Bytes("not_a_font.ttf", "definitely not a font"), 16), nullptr);
    if (Have_Dejavu()) {
        EXPECT_EQ(Font_Load(Dejavu, 0), nullptr);
    }
}
