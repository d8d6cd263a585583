// Font metrics and text drawing, with the built-in font and a TrueType font from the system.
#include <algorithm>
#include <fstream>

#include "platform/platform_fixture.h"

namespace {
// The path is fixed, so tests that measure or draw with this font ask Have_Dejavu first and are
// skipped where the file is absent.
const char* Dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool Have_Dejavu() { return std::ifstream(Dejavu).good(); }

// Bounding box of the non-black pixels in a region.
struct Box {
    // The box starts inside out, so the first lit pixel sets all four edges. If none is found x1
    // stays -1, which is what empty() looks for.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};
// The edges are screen coordinates and inclusive, so a width is x1 - x0 + 1. Any colour but black
// counts as ink, so the region must have been cleared to black first.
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
    // Each \xE9 is one byte and one character, so this is three cells of 6 pixels, the same as
    // "abc".
    EXPECT_EQ(Text_Width("\xE9t\xE9"), 18); // Latin-1 "été"
    EXPECT_EQ(Text_Height(), 11);
    Draw_Cls();
    Draw_Text("Hg", 100, 100);
    // The region starts 10 pixels left of and above the text, so ink that strays outside its box
    // is seen too.
    Box b = Ink(90, 90, 40, 40);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.x0, 100);
    EXPECT_EQ(b.y0, 101);     // one blank row above the capitals
    EXPECT_EQ(b.y1, 100 + 9); // the descender of g
    // Two 6-pixel cells from x = 100 cover columns 100 to 111.
    EXPECT_LE(b.x1, 100 + 11);
    Draw_Cls();
    Draw_SetScale(2, 2);
    Draw_Text("H", 100, 100);
    b = Ink(90, 90, 40, 40);
    // At scale 2 the H's 5 by 7 pixels become 10 by 14.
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
    // Equality holds only if no kerning is applied between the letters.
    EXPECT_EQ(Text_Width("AB"), a + b);
    EXPECT_EQ(Text_Width("AAAA"), 4 * a);
    EXPECT_GT(Text_Width("\xE9"), 0); // Latin-1 é
    int h20 = Text_Height();
    EXPECT_GE(h20, 20);
    EXPECT_LE(h20, 26);
    Font_Select(f40);
    // Twice the size need not give exactly twice the metrics once they are whole pixels, hence the
    // tolerances.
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
    // y1 is the last inked row, so it must stay below the text's height.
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

// A caption fitted to its button is drawn scaled every frame. The first frame at a size is drawn
// as SDL stretches each glyph, the later ones from the glyphs' kept copies: all must be alike.
TEST_F(Display_Test, ScaledTextLooksTheSameEveryTimeItIsDrawnAgain) {
    if (!Have_Dejavu()) GTEST_SKIP() << "no DejaVu font on this machine";
    Font* f = Font_Load(Dejavu, 22);
    ASSERT_NE(f, nullptr);
    // Sets colour, scale, blend and font anew on each call, so two calls with the same arguments
    // can differ only in how the glyphs were produced. The pixels are read before the flip, while
    // the frame just drawn is still the current one.
    auto frame = [&](float scale, int blend) {
        Draw_SetClearColor(30, 50, 70);
        Draw_Cls();
        Font_Select(f);
        Draw_SetBlend(blend);
        Draw_SetColor(32, 208, 255);
        Draw_SetScale(scale, scale);
        Draw_Text("Main Menu", 100.6f, 100.3f);
        Reset_Draw_State();
        std::vector<uint32_t> out(size_t(200) * 50);
        EXPECT_TRUE(Video_ReadPixels(90, 90, 200, 50, out.data()));
        Video_Flip();
        return out;
    };
    // Taken as a baseline, since copies may already be held before this test draws.
    const size_t kept = Draw_ScaledCopyBytes();
    for (float scale : {0.93f, 0.71f, 1.25f})
        for (int blend : {BLEND_ALPHA, BLEND_LIGHT}) {
            SCOPED_TRACE(std::to_string(scale) + " blend " + std::to_string(blend));
            const std::vector<uint32_t> first = frame(scale, blend);
            // 0x1e3246 is the clear colour 30, 50, 70. Requiring over 100 other pixels keeps blank
            // frames from passing as equal.
            EXPECT_GT(std::count_if(first.begin(), first.end(),
                                    [](uint32_t p) { return (p & 0xffffff) != 0x1e3246u; }),
                      100);
            for (int again = 0; again < 3; ++again) EXPECT_TRUE(frame(scale, blend) == first);
        }
    EXPECT_GT(Draw_ScaledCopyBytes(), kept) << "the glyphs' stretched copies are kept";
    Font_Select(nullptr);
}

TEST_F(Display_Test, FontsThatCannotLoadAreNull) {
    EXPECT_EQ(Font_Load("incbin::.\\fonts\\missing.ttf", 16), nullptr);
    // These bytes are registered and can be found, so the null comes from their content, unlike
    // the missing name above.
    EXPECT_EQ(Font_Load(Register_Bytes("not_a_font.ttf", "definitely not a font"), 16), nullptr);
    if (Have_Dejavu()) {
        // The same file loads at size 20 elsewhere, so here the zero size alone is refused.
        EXPECT_EQ(Font_Load(Dejavu, 0), nullptr);
    }
}
