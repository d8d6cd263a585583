/*
 * Sets the globals the effects read to known values, then lets a test step effect frames and
 * inspect the result through the object list or single pixels. SetUp brings up the platform and
 * the display before it creates the effect state, and TearDown empties the effects and particles
 * so that none reach the next test. The free functions paint small pictures in memory, encode them
 * as PNG and register them under names that Load_Sprites passes to the image loader.
 */
#include "support/effects_fixture.h"

#include "support/png_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <vector>

#include "board/table.h"
#include "platform/frametimer.h"
#include "shell/startup.h"

void Effects_Test::SetUp() {
    Startup_FillHostAnswers(); // the effects see the settings and the screen as in the game
    Platform_SetHeadless(true);
    ASSERT_TRUE(Platform_Init());
    Video_Open(true);
    Rand_Seed(12345);
    Set_Frame_Ms(20);
    Low_Fps_Mode = 0;
    // These sizes depend on one another and must change together: 8 cells of 48 pixels make a
    // board of 384, and half a cell is 24.
    Table_W = 8, Table_H = 8;
    Cell_W = Cell_H = 48, Cell_Half_W = Cell_Half_H = 24;
    Table_Pix_W = Table_Pix_H = 8 * 48;
    Table_X0 = 145, Table_Y0 = 98;
    View_Offset_X = View_Offset_Y = 0;
    View_W = 675, View_H = 580;
    Board_Scale_X = Board_Scale_Y = 1;
    Gfx_SetGlowTarget(738, 474); // the first hammer's icon, as every level starts
    Particles_Init();
    RevealWave_Create();
    Gfx_Init();
    Clear_Screen();
}

void Effects_Test::TearDown() {
    Gfx_ClearAll();
    Particles_Clear();
}

void Effects_Test::Set_Frame_Ms(float ms) {
    FrameTime_Ms = ms;
    FrameTime_Sec = ms / 1000;
    // Truncated to a whole number: 20 ms gives 50, 16 ms gives 62 (from 62.5). A time of zero
    // would divide by zero.
    Fps_Inst = int(1000 / ms);
}

void Effects_Test::Play_Frame() {
    // Drawing is part of the step even when no test looks at the picture, because some effects age
    // as they are drawn.
    Gfx_UpdateAll();
    Gfx_DrawLayerBack();
    Gfx_DrawLayerMid();
    Gfx_DrawLayerTop();
}

int Effects_Test::Count_Kind(int kind) {
    int n = 0;
    Gfx_List.ForEach([&](Gfx_Obj* o) { n += o->name == kind; });
    return n;
}

int Effects_Test::Frames_Until_Gone(int kind, int max) {
    // Counts from 1, so objects that vanish during the first frame give 1, and so does a kind that
    // was never there.
    for (int f = 1; f <= max; f++) {
        Play_Frame();
        if (Count_Kind(kind) == 0) return f;
    }
    return max + 1;
}

Gfx_Obj* Effects_Test::Nth(int n) {
    Gfx_Obj* found = nullptr;
    int i = 0;
    // The walk has no early exit; i keeps counting past the match, so found is set at most once
    // and stays null for an n outside the list.
    Gfx_List.ForEach([&](Gfx_Obj* o) {
        if (i++ == n) found = o;
    });
    return found;
}

void Effects_Test::Clear_Screen() {
    Draw_SetViewport(0, 0, 800, 600);
    Draw_SetClearColor(0, 0, 0);
    Draw_Cls();
    Draw_SetColor(255, 255, 255);
    Draw_SetAlpha(1);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_SetLineWidth(1);
}

void Effects_Test::Save_Frame(const std::string& name) {
    if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
        Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
}

Rgb Pixel_At(int x, int y) {
    uint32_t p = 0;
    EXPECT_TRUE(Video_ReadPixels(x, y, 1, 1, &p));
    // Unpacks red, green and blue from the high byte down and drops the top byte: 0xFF208001 gives
    // 32, 128, 1.
    return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
}

namespace {
std::string Encode(int w, int h, const std::vector<uint8_t>& px, int channels) {
    return Fixture_EncodePng(w, h, px, channels);
}

std::string Register(const std::string& name, std::string bytes) {
    std::string full = "incbin::test/" + name;
    Fixture_RegisterBytes(full, std::move(bytes));
    return full;
}

std::string Register_Art(const std::string& name, const char* const* rows, int h, int channels) {
    // The first row sets the width for all h rows, so no later row may be shorter.
    const int w = int(std::strlen(rows[0]));
    std::vector<uint8_t> px(size_t(w * h * channels), 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* p = &px[size_t((y * w + x) * channels)];
            switch (rows[y][x]) {
            case '#':
                p[0] = 255;
                break;
            case '+':
                p[0] = 1;
                break;
            case 'b':
                p[2] = 255;
                break;
            default:
                break;
            }
            if (channels == 4) p[3] = 255;
        }
    return Register(name, Encode(w, h, px, channels));
}
} // namespace

std::string Register_Glow(const std::string& name, int size, int frames) {
    const int w = size * frames;
    std::vector<uint8_t> px(size_t(w * size * 4), 0);
    for (int f = 0; f < frames; f++)
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) {
                // Measured from pixel centres, which keeps the glow symmetric: at size 8, x = 0
                // gives -0.875 and x = 7 gives 0.875.
                const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
                float v = 1 - std::sqrt(dx * dx + dy * dy);
                if (v < 0) v = 0;
                // Frames of a strip differ a little, so animation shows.
                const float k = 0.7f + 0.3f * float(f % 4) / 3;
                // Frames lie side by side in one strip: at size 16, pixel x = 3 of frame 2 in the
                // top row is pixel 35, byte 140.
                uint8_t* p = &px[size_t((y * w + f * size + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                // v and k never exceed 1, so the product fits a byte; v = 0.5 with k = 0.7 gives
                // 44.
                p[3] = uint8_t(255 * v * v * k);
            }
    return Register(name, Encode(w, size, px, 4));
}

std::string Register_Rgb_Art(const std::string& name, const char* const* rows, int h) {
    return Register_Art(name, rows, h, 3);
}
std::string Register_Rgba_Art(const std::string& name, const char* const* rows, int h) {
    return Register_Art(name, rows, h, 4);
}

void Effects_Test::Load_Sprites() {
    static bool loaded = false;
    static Image *s1, *s2, *s4, *s5, *s6, *s7, *s9, *part, *link;
    if (!loaded) {
        loaded = true;
        s1 = Image_Load(Register_Glow("spark1.png", 20, 1), IMAGE_NONE);
        s2 = Image_Load(Register_Glow("spark2.png", 14, 1), IMAGE_NONE);
        s4 = Image_Load(Register_Glow("spark4.png", 64, 1), IMAGE_NONE);
        s5 = Image_Load(Register_Glow("spark5.png", 16, 1), IMAGE_NONE);
        s6 = Image_LoadAnim(Register_Glow("spark6.png", 20, 32), 20, 20, 0, 32, IMAGE_NONE);
        s7 = Image_Load(Register_Glow("spark7.png", 8, 1), IMAGE_NONE);
        s9 = Image_LoadAnim(Register_Glow("spark9.png", 16, 32), 16, 16, 0, 32, IMAGE_NONE);
        part = Image_LoadAnim(Register_Glow("tile_part1.png", 24, 20), 24, 24, 0, 20, IMAGE_NONE);
        link = Image_LoadAnim(Register_Glow("maillon.png", 28, 15), 28, 20, 0, 15, IMAGE_NONE);
        for (Image* i : {s1, s2, s4, s5, s6, s7, s9, part, link}) Image_MidHandle(i);
    }
    // Assigned on every call, while the loading above happens once per process, so a test gets
    // these sprites back even if the globals changed in between.
    Img_Spark1 = s1, Img_Spark2 = s2, Img_Spark4 = s4, Img_Spark5 = s5, Img_Spark6 = s6;
    Img_Spark7 = s7, Img_Spark9 = s9, Img_Tile_Part1 = part, Img_Maillon = link;
}
