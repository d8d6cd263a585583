/*
 * The code brings the board's global state to a known start before each test and turns colours,
 * integers and text boards into the bytes the game reads. Grid_Display_Test opens a headless
 * display and resets the drawing state, then runs Grid_Test::SetUp, which fills the settings,
 * seeds the random numbers and initialises tile sets, pieces and table in that order. Pictures and
 * level files are built in memory by small helpers that share the same byte layouts.
 */
#include "grid_fixture.h"

#include "support/png_fixture.h"
#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "board/conttile.h"
#include "board/draw.h"
#include "board/levelfile.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/tileset.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "shell/config.h"
#include "shell/levelflow.h"
#include "shell/screens.h"
#include "shell/startup.h"

const char* const Fixture_Tiles_Txt =
    "; gem strips: key=frame width,frame height,frames,frames per second\r\n"
    "Gem0=44,34,40,15\r\nGem1=50,47,40,35\r\nGem2=40,44,32,15\r\nGem3=36,42,64,30\r\n"
    "Gem4=36,38,64,30\r\nGem5=45,45,40,15\r\nGem6=45,45,40,20\r\n"
    "ShadowGem0=40,30,40,15\r\nShadowGem1=40,30,40,15\r\nShadowGem2=40,30,40,15\r\n"
    "ShadowGem3=40,30,40,15\r\nShadowGem4=40,30,40,15\r\nShadowGem5=40,30,40,15\r\n"
    "ShadowGem6=40,30,40,15\r\n";

void Fixture_Register(const std::string& name, const std::string& bytes) {
    Fixture_RegisterBytes(name, bytes);
}

// The colour carries red in its top byte and alpha in its lowest, so 0xFFFF00FF is opaque yellow.
// Pixel returns 0xRRGGBB without alpha, so the two forms cannot be compared directly.
void Fixture_RegisterPng(const std::string& name, int w, int h, uint32_t rgba) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = (rgba >> 24) & 255;
        px[i + 1] = (rgba >> 16) & 255;
        px[i + 2] = (rgba >> 8) & 255;
        px[i + 3] = rgba & 255;
    }
    Fixture_Register(name, Fixture_EncodePng(w, h, px, 4));
}

// Bytes are taken by shifting, lowest first, so the result does not depend on the machine: 64
// gives 40 00 00 00 and -1 gives four FF bytes.
std::string Ints_Bytes(const std::vector<int32_t>& ints) {
    std::string out;
    for (int32_t v : ints) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((u >> (8 * b)) & 255));
    }
    return out;
}

std::vector<int32_t> Bytes_Ints(const std::string& bytes) {
    std::vector<int32_t> out;
    // One to three bytes left over at the end are dropped: ten bytes give two integers.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        uint32_t u = 0;
        // The uint8_t step stops a byte of 0x80 or more from being sign-extended and filling the
        // higher bits.
        for (int b = 0; b < 4; ++b) u |= uint32_t(uint8_t(bytes[i + b])) << (8 * b);
        out.push_back(static_cast<int32_t>(u));
    }
    return out;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string Read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write_File(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Runs of spaces and trailing spaces produce no empty cells, so callers may read the first
// character of each one.
static std::vector<std::string> Split(const std::string& row) {
    std::vector<std::string> cells;
    size_t p = 0;
    while (p < row.size()) {
        while (p < row.size() && row[p] == ' ') ++p;
        size_t e = row.find(' ', p);
        if (e == std::string::npos) e = row.size();
        if (e > p) cells.push_back(row.substr(p, e - p));
        p = e;
    }
    return cells;
}

// The layout is a header of 16 integers, the weights, then 16 integers per cell, row by row. With
// the default 16 weights a 2 x 1 board takes (16 + 16 + 2 x 16) x 4 = 256 bytes.
std::string Level_Bytes(const Level_Spec& spec) {
    const int h = static_cast<int>(spec.rows.size());
    // The width comes from the first row alone, while each row writes as many cells as it holds,
    // so all rows must have the same length.
    const int w = h ? static_cast<int>(Split(spec.rows[0]).size()) : 0;
    std::vector<int32_t> ints = {64,         w,           h,         spec.time, 64, spec.shield,
                                 spec.laser, spec.golden, spec.bomb, 0,         0,  0,
                                 0,          0,           0,         0};
    ints.insert(ints.end(), spec.weights.begin(), spec.weights.end());
    for (int y = 0; y < h; ++y) {
        const std::vector<std::string> row = Split(spec.rows[y]);
        std::vector<std::string> tile_row;
        if (y < static_cast<int>(spec.tiles.size())) tile_row = Split(spec.tiles[y]);
        for (size_t x = 0; x < row.size(); ++x) {
            const std::string& c = row[x];
            int is_void = 0, color = 0;
            // Layers need spaces between them, as in "2 0"; a missing row, a missing cell or
            // another character counts as one layer.
            int bg = x < tile_row.size() && tile_row[x][0] >= '0' && tile_row[x][0] <= '2'
                         ? tile_row[x][0] - '0'
                         : 1;
            // Only the first character decides; a '.' or an unknown letter leaves colour 0, an
            // empty cell.
            const char k = c[0];
            if (k == '#')
                is_void = 1, bg = 0;
            else if (k >= '1' && k <= '9')
                color = k - '0';
            else if (k == 'P')
                color = 8;
            else if (k == 'T')
                color = 15;
            const int contour = is_void ? -1 : 0;
            // The layer count is written twice, as the second and the tenth integer, and both must
            // agree.
            std::vector<int32_t> cell = {
                is_void, bg, color, 0, contour, y == 0 ? 1 : 0, 0, 0, 0, bg, 0, 0, 0, 0, 0, 0};
            ints.insert(ints.end(), cell.begin(), cell.end());
        }
    }
    return Ints_Bytes(ints);
}

void Grid_Test::SetUp() {
    Startup_FillHostAnswers(); // the board sees the settings and the screen as in the game
    Rand_Seed(12345);
    Screen_W = 800;
    Screen_H = 600;
    Screen_Crt = 0;
    Slow_Pc = 0;
    Easyness = 0;
    // Milliseconds and seconds are separate globals, so a test that changes the frame length may
    // need to set both.
    FrameTime_Ms = 16;
    FrameTime_Sec = 0.016f;
    Board_Alpha = 1.0f;
    // The list has to be registered before Tilesets_Init runs.
    Fixture_Register(Tiles_List_Name, Fixture_Tiles_Txt);
    Tilesets_Init();
    Pieces_Init();
    Color_Last = 0; // no colour drawn yet, as at start-up: the next draw need not differ from one
    Table_Init();
    ContTile_BuildSet();
    temp_dir_ = Test_MakeTempDir("sparkvale_board");
    ASSERT_FALSE(temp_dir_.empty());
}

void Grid_Test::TearDown() {
    Pieces_Clear();
    std::error_code ec;
    // The name is empty when set-up stopped early, for instance because the platform did not
    // start. The error code keeps a failed removal from throwing.
    if (!temp_dir_.empty()) std::filesystem::remove_all(temp_dir_, ec);
}

std::string Grid_Test::Temp_Path(const std::string& name) const { return temp_dir_ + "/" + name; }

void Grid_Display_Test::SetUp() {
    Platform_SetHeadless(true);
    ASSERT_TRUE(Platform_Init());
    Video_Open(true);
    // Drawing state is global and may be left over from the previous test. The clear colour is set
    // before Draw_Cls, so the frame starts black, which the tests expect outside the board.
    Draw_SetColor(255, 255, 255);
    Draw_SetAlpha(1);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_SetViewport(0, 0, 800, 600);
    Draw_SetClearColor(0, 0, 0);
    Draw_Cls();
    Grid_Test::SetUp();
}

uint32_t Grid_Display_Test::Pixel(int x, int y) {
    // Starting at 0 gives a defined black if the read fails, which is also recorded as a test
    // failure.
    uint32_t p = 0;
    EXPECT_TRUE(Video_ReadPixels(x, y, 1, 1, &p));
    return p & 0xFFFFFF;
}

void Grid_Display_Test::Save_Frame(const std::string& name) {
    // Frames are written only when this variable names a folder; no test result depends on them.
    if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
        Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
}
