// Picture decoding, the load options, strip cutting and pixel access.
#include <filesystem>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/platform_fixture.h"
#include "platform/sdl_state.h" // Image_ReleaseAllTextures: what a device reset does
#include "support/temp_dir.h"

namespace {
// A 2 x 1 picture: a black pixel and a red one.
std::vector<uint8_t> Black_Red_Rgb() { return {0, 0, 0, 255, 0, 0}; }
// The same two pixels with full alpha on both, for the case where the file brings its own alpha
// channel.
std::vector<uint8_t> Black_Red_Rgba() { return {0, 0, 0, 255, 255, 0, 0, 255}; }

// Binary mode keeps every byte as stored, which the cut and damaged pictures depend on. A file
// that can't be opened gives an empty string.
std::string Read_All(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// Draws frame 0 scaled up ten times over grey; gives the colours of its two pixels.
std::pair<Rgb, Rgb> Drawn_Pair(Image* img) {
    Draw_SetClearColor(90, 90, 90);
    Draw_Cls();
    // At ten times the size the black pixel covers x 100 to 109 and the red one 110 to 119. The
    // samples at 101 and 118 keep to the outer ends, away from the middle where filtering may
    // blend the two.
    Draw_SetScale(10, 10);
    Draw_Image(img, 100, 100);
    // Scale is shared drawing state, so it goes back to 1 before anything else draws.
    Draw_SetScale(1, 1);
    uint32_t a = 0, b = 0;
    Video_ReadPixels(101, 105, 1, 1, &a);
    Video_ReadPixels(118, 105, 1, 1, &b);
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the top byte is ignored.
    auto rgb = [](uint32_t p) { return Rgb{int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)}; };
    return {rgb(a), rgb(b)};
}
} // namespace

// The grey background tells the outcomes apart: a left pixel that reads grey was made transparent,
// one that reads black was drawn. The same black stays solid with IMAGE_DEFAULT when the file has
// alpha.
TEST_F(Display_Test, BlackBecomesTransparentOnlyInMaskedPicturesWithoutAlpha) {
    const Rgb grey{90, 90, 90}, black{0, 0, 0}, red{255, 0, 0};
    std::string rgb = Register_Png_Rgb("black_red_rgb.png", 2, 1, Black_Red_Rgb());
    std::string rgba = Register_Png("black_red_rgba.png", 2, 1, Black_Red_Rgba());
    struct Case {
        const std::string* name;
        int flags;
        Rgb left;
    };
    const Case cases[] = {
        {&rgb, IMAGE_DEFAULT, grey},   {&rgb, IMAGE_MASKED, grey},     {&rgb, IMAGE_NONE, black},
        {&rgb, IMAGE_FILTERED, black}, {&rgb, IMAGE_MIPMAPPED, black}, {&rgb, IMAGE_DYNAMIC, black},
        {&rgba, IMAGE_DEFAULT, black}, {&rgba, IMAGE_NONE, black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.name + " flags " + std::to_string(c.flags));
        Image* img = Image_Load(*c.name, c.flags);
        ASSERT_NE(img, nullptr);
        auto [left, right] = Drawn_Pair(img);
        EXPECT_EQ(left, c.left);
        // Red must survive with every flag, which shows that masking removes black and nothing
        // else.
        EXPECT_EQ(right, red);
        Image_Free(img);
    }
}

// Three-channel files stay three bytes per pixel and four-channel files four, so callers must go
// by the view's format and pitch instead of assuming RGBA.
TEST_F(Display_Test, PixelsReadableInTheirDecodedFormat) {
    Image* rgb = Image_Load(Register_Png_Rgb("fmt_rgb.png", 2, 1, Black_Red_Rgb()), IMAGE_DEFAULT);
    Image* rgba =
        Image_Load(Register_Png("fmt_rgba.png", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}), IMAGE_NONE);
    ASSERT_TRUE(rgb && rgba);
    Pixmap_View v;
    ASSERT_TRUE(Image_LockPixels(rgb, 0, &v));
    EXPECT_EQ(v.format, PIXEL_RGB888);
    // Two pixels of 3 bytes with no padding. The second pixel therefore starts at byte 3, where
    // its red of 255 is read below.
    EXPECT_EQ(v.pitch, 6);
    EXPECT_EQ((std::vector<int>{v.pixels[0], v.pixels[3], v.pixels[4]}),
              (std::vector<int>{0, 255, 0}));
    ASSERT_TRUE(Image_LockPixels(rgba, 0, &v));
    EXPECT_EQ(v.format, PIXEL_RGBA8888);
    EXPECT_EQ(v.pitch, 8);
    EXPECT_EQ(std::vector<int>(v.pixels, v.pixels + 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // A single image has frame 0 only, so frame 1 is refused, and so is a null image.
    EXPECT_FALSE(Image_LockPixels(rgba, 1, &v));
    EXPECT_FALSE(Image_LockPixels(nullptr, 0, &v));

    // Changed pixels show at the next draw.
    ASSERT_TRUE(Image_LockPixels(rgb, 0, &v));
    // Bytes 3 and 5 are the red and blue of the second pixel, turning it from (255, 0, 0) to (0,
    // 0, 255). The unlock comes before the draw that must show the change.
    v.pixels[3] = 0;
    v.pixels[5] = 255;
    Image_UnlockPixels(rgb, 0);
    EXPECT_EQ(Drawn_Pair(rgb).second, (Rgb{0, 0, 255}));
    Image_Free(rgb);
    Image_Free(rgba);
}

// JPEG is lossy, so the colours are compared within 6 of what was written instead of exactly.
TEST_F(Display_Test, JpegDecodesAsRgbFromDiskWithBackslashPaths) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 16 * 16; ++i) px.insert(px.end(), {200, 40, 40});
    const Temp_Dir tmp("sparkvale_image");
    ASSERT_TRUE(tmp.Made());
    std::string path = tmp.Path("red.jpg");
    ASSERT_TRUE(Image_WriteJPEG(path, 16, 16, px.data(), 16 * 3, 3, 95));
    // Only the separators differ from the path the file was written to, so a successful load shows
    // that backslashes are accepted.
    std::string dos = path;
    for (char& c : dos)
        if (c == '/') c = '\\';
    Image* img = Image_Load(dos, IMAGE_DEFAULT);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(Image_Width(img), 16);
    Pixmap_View v;
    ASSERT_TRUE(Image_LockPixels(img, 0, &v));
    EXPECT_EQ(v.format, PIXEL_RGB888);
    EXPECT_NEAR(v.pixels[0], 200, 6);
    EXPECT_NEAR(v.pixels[1], 40, 6);
    Image_Free(img);
}

// Valid files are built first and kept as bytes, then cut or altered one way per case. Each must
// give null from the loader instead of ending the program.
TEST_F(Display_Test, BadPicturesAreNullNeverFatal) {
    const Temp_Dir tmp("sparkvale_image");
    ASSERT_TRUE(tmp.Made());
    std::vector<uint8_t> px(8 * 8 * 4, 128);
    std::string png_bytes;
    {
        std::string p = tmp.Path("good.png");
        ASSERT_TRUE(Image_WritePNG(p, 8, 8, px.data(), 32, 4));
        png_bytes = Read_All(p);
        std::remove(p.c_str());
    }
    std::string jpg_bytes;
    {
        std::vector<uint8_t> rgb(64 * 64 * 3, 77);
        // The wrapping pattern gives the encoder detail to store, where a flat colour would shrink
        // to very little, so half the file is a real loss of picture data.
        for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7);
        std::string p = tmp.Path("good.jpg");
        ASSERT_TRUE(Image_WriteJPEG(p, 64, 64, rgb.data(), 64 * 3, 3, 90));
        jpg_bytes = Read_All(p);
        std::remove(p.c_str());
    }
    std::string wide;
    {
        // One pixel past the 4096 limit and a single row high, so width is the only thing wrong
        // with it.
        std::vector<uint8_t> row(4097 * 4, 255);
        std::string p = tmp.Path("wide.png");
        ASSERT_TRUE(Image_WritePNG(p, 4097, 1, row.data(), 4097 * 4, 4));
        wide = Read_All(p);
        std::remove(p.c_str());
    }
    // The untouched bytes must load; otherwise the nulls below could come from bad source files
    // and not from the damage.
    ASSERT_NE(Image_Load(Register_Bytes("ok.png", png_bytes), IMAGE_NONE), nullptr);
    ASSERT_NE(Image_Load(Register_Bytes("ok.jpg", jpg_bytes), IMAGE_NONE), nullptr);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string flipped = png_bytes;
    flipped[40] ^= 0x55; // inside the image data: the CRC no longer matches
    const Case cases[] = {
        {"empty", ""},
        {"not a picture", "hello, world"},
        {"png signature only", png_bytes.substr(0, 8)},
        {"png cut short", png_bytes.substr(0, png_bytes.size() / 2)},
        {"png with a damaged chunk", flipped},
        {"jpeg cut short", jpg_bytes.substr(0, jpg_bytes.size() / 2)},
        {"jpeg header only", jpg_bytes.substr(0, 20)},
        {"wider than 4096", wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is registered under a name of its own, made from its label, so no case can
        // pick up the bytes of another.
        EXPECT_EQ(Image_Load(Register_Bytes(std::string("bad_") + c.what, c.bytes), IMAGE_DEFAULT),
                  nullptr);
    }
    // A name that was never registered, then a disk path with no file behind it: both are plain
    // nulls too.
    EXPECT_EQ(Image_Load("incbin::no/such/picture.png", IMAGE_DEFAULT), nullptr);
    EXPECT_EQ(Image_Load(tmp.Path("missing.png"), IMAGE_DEFAULT), nullptr);
    {
        // The splash picture is read from the player's folder: a huge file there is no picture.
        const std::string p = tmp.Path("logo_pub.jpg");
        ASSERT_TRUE(File_WriteText(p, jpg_bytes));
        // The file still begins with a valid JPEG, so its size of 64 GiB is what must get it
        // refused. The cast matters because 64 << 30 doesn't fit in an int.
        std::filesystem::resize_file(p, uintmax_t(64) << 30);
        EXPECT_EQ(Image_Load(p, IMAGE_DEFAULT), nullptr);
        std::remove(p.c_str());
    }
    // The picture itself is valid here; a cell width of 0 is what makes the strip impossible to
    // cut.
    EXPECT_EQ(Image_LoadAnim(Register_Bytes("anim_ok.png", png_bytes), 0, 4, 0, 1, 0), nullptr);
}

TEST_F(Display_Test, StripsAreCutRowByRowAndSplitAcrossTexturePages) {
    // A 5 x 2 grid of 20 x 20 cells; cell n has red n * 20 and green 100.
    const int cw = 20, ch = 20, cols = 5, rows = 2;
    std::vector<uint8_t> px;
    for (int y = 0; y < rows * ch; ++y)
        for (int x = 0; x < cols * cw; ++x) {
            // Cells count along a row, then down: pixel (45, 25) is in row 1, column 2, so n is 1
            // * 5 + 2 = 7 and its red is 140. The highest cell, 9, gives 180, which still fits a
            // byte.
            int n = (y / ch) * cols + x / cw;
            px.insert(px.end(), {uint8_t(n * 20), 100, 0, 255});
        }
    std::string name = Register_Png("grid.png", cols * cw, rows * ch, px);
    // At 64 the 100 pixel wide grid can't go into one texture as it is. The frames must look the
    // same either way.
    for (int max_tex : {0, 64}) {
        SCOPED_TRACE("largest texture " + std::to_string(max_tex));
        Video_TestSetMaxTextureSize(max_tex, max_tex);
        // Seven frames starting at cell 2, so frame f shows cell f + 2: frame 0 has red 40 and
        // frame 6 has red 160. Frame 3 is cell 5, the first of the second row, which checks the
        // step from one row to the next.
        Image* img = Image_LoadAnim(name, cw, ch, 2, 7, IMAGE_FILTERED);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(Image_Frames(img), 7);
        EXPECT_EQ(Image_Width(img), cw);
        EXPECT_EQ(Image_Height(img), ch);
        for (int f = 0; f < 7; ++f) {
            Pixmap_View v;
            ASSERT_TRUE(Image_LockPixels(img, f, &v));
            EXPECT_EQ(v.pixels[0], (f + 2) * 20) << "frame " << f;
            Draw_Cls();
            Draw_Image(img, 300, 300, f);
            // Filtered, the border of each cell repeats its own edge: nothing of the neighbour.
            EXPECT_EQ(Pixel(300, 300), (Rgb{(f + 2) * 20, 100, 0})) << "frame " << f;
            // 319 is the last pixel of a 20 pixel cell drawn at 300, so both opposite corners are
            // checked for colour bleeding in.
            EXPECT_EQ(Pixel(319, 319), (Rgb{(f + 2) * 20, 100, 0})) << "frame " << f;
        }
        Image_Free(img);
    }
    // Puts the limit back, since it would otherwise carry over to later tests.
    Video_TestSetMaxTextureSize(0, 0);
}

TEST_F(Display_Test, HandlesTopLeftCentredOrSet) {
    std::vector<uint8_t> px(10 * 6 * 4, 255);
    Image* img = Image_Load(Register_Png("handle.png", 10, 6, px), IMAGE_NONE);
    EXPECT_EQ(Image_HandleX(img), 0);
    Image_MidHandle(img);
    // Half of 10 x 6.
    EXPECT_EQ(Image_HandleX(img), 5);
    EXPECT_EQ(Image_HandleY(img), 3);
    Image_SetHandle(img, 1, 2);
    EXPECT_EQ(Image_HandleX(img), 1);
    EXPECT_EQ(Image_HandleY(img), 2);
    Image_Free(img);
}

TEST_F(Display_Test, CreatedImagesStartClearAndTakeWrittenPixels) {
    Image* img = Image_Create(4, 4, 2, IMAGE_NONE);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(Image_Frames(img), 2);
    // A zero width and a height over 4096 are both refused with null.
    EXPECT_EQ(Image_Create(0, 4, 1, 0), nullptr);
    EXPECT_EQ(Image_Create(4, 5000, 1, 0), nullptr);
    Draw_SetClearColor(9, 9, 9);
    Draw_Cls();
    Draw_Image(img, 10, 10, 1);
    // The background shows through, so a new image starts transparent and not black.
    EXPECT_EQ(Pixel(11, 11), (Rgb{9, 9, 9}));
    Pixmap_View v;
    ASSERT_TRUE(Image_LockPixels(img, 1, &v));
    EXPECT_EQ(v.format, PIXEL_RGBA8888);
    // All 16 pixels get green and alpha only. Red and blue rely on the image starting at zero, and
    // without the alpha the green would not show.
    for (int i = 0; i < 16; ++i) {
        v.pixels[i * 4 + 1] = 255;
        v.pixels[i * 4 + 3] = 255;
    }
    Image_UnlockPixels(img, 1);
    Draw_Image(img, 10, 10, 1);
    EXPECT_EQ(Pixel(11, 11), (Rgb{0, 255, 0}));
    Image_Free(img);
}

// Follows the memory held by three images from one file: after loading, after their textures are
// lost, and after a lock. An unchanged picture can be decoded again from its source, but an edited
// one can't, so its pixels have to stay.
TEST_F(Display_Test, EmbeddedPicturesLetTheirPixelsGoOnceInTheirTextureAndGetThemBack) {
    // 8 x 8: red on the left half, blue on the right, a transparent bottom row.
    std::vector<uint8_t> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            px.insert(px.end(), {uint8_t(x < 4 ? 200 : 0), 0, uint8_t(x < 4 ? 0 : 200),
                                 uint8_t(y < 7 ? 255 : 0)});
    const std::string name = Register_Png("let_go.png", 8, 8, px);
    Image* img = Image_Load(name, IMAGE_NONE);
    // Two cells of 4 x 8 cut the picture down the middle: cell 0 is the red half and cell 1 the
    // blue half.
    Image* strip = Image_LoadAnim(name, 4, 8, 0, 2, IMAGE_NONE);
    Image* dynamic = Image_Load(name, IMAGE_DYNAMIC);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(Image_PixelBytes(img), 0u) << "the display is open: only the texture is kept";
    EXPECT_EQ(Image_PixelBytes(strip), 0u);
    EXPECT_EQ(Image_PixelBytes(dynamic), 8u * 8 * 4) << "the game reads these back";
    EXPECT_EQ(Image_Frames(strip), 2);
    Draw_Image(img, 100, 100);
    Draw_Image(strip, 200, 100, 1);
    EXPECT_EQ(Pixel(101, 101), (Rgb{200, 0, 0}));
    EXPECT_EQ(Pixel(105, 101), (Rgb{0, 0, 200}));
    EXPECT_EQ(Pixel(201, 101), (Rgb{0, 0, 200})) << "the strip's second cell";

    // Textures lost (a device reset): the pictures decode again and draw as before.
    Image_ReleaseAllTextures();
    // Clears the earlier drawing, so the colours read next must come from the new draws.
    Draw_Cls();
    Draw_Image(img, 100, 100);
    Draw_Image(strip, 200, 100, 1);
    EXPECT_EQ(Pixel(101, 101), (Rgb{200, 0, 0}));
    EXPECT_EQ(Pixel(201, 101), (Rgb{0, 0, 200}));
    // Decoding again for the texture doesn't leave a copy of the pixels behind.
    EXPECT_EQ(Image_PixelBytes(img), 0u);

    // Read back: the pixels come again, and stay, with any change made through the lock.
    Pixmap_View v;
    // No pixels were held at this point, so the lock has to bring them back before it can fill the
    // view.
    ASSERT_TRUE(Image_LockPixels(img, 0, &v));
    EXPECT_EQ(v.pixels[0], 200);
    // Row 7, fourth byte of its first pixel. It shows that the transparency comes back along with
    // the colours.
    EXPECT_EQ(v.pixels[7 * v.pitch + 3], 0) << "alpha of the bottom row";
    v.pixels[0] = 0, v.pixels[1] = 150; // the top-left pixel turns green
    Image_UnlockPixels(img, 0);
    Draw_Image(img, 100, 100);
    EXPECT_EQ(Pixel(100, 100), (Rgb{0, 150, 0}));
    Image_ReleaseAllTextures();
    Draw_Image(img, 100, 100);
    // A fresh decode would give the file's red of 200 here, so green proves that the texture was
    // rebuilt from the edited pixels.
    EXPECT_EQ(Pixel(100, 100), (Rgb{0, 150, 0})) << "a changed picture is never decoded afresh";
    // The full 256 bytes are still held after that draw, unlike the unedited picture above.
    EXPECT_EQ(Image_PixelBytes(img), 8u * 8 * 4);
    for (Image* i : {img, strip, dynamic}) Image_Free(i);
}
