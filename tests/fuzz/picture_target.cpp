/*
 * Loads one input three ways, twice as a plain picture under different flags and once as a strip,
 * and passes each result through Use before freeing it. Bytes that give no picture are an accepted
 * outcome; only a loaded one must have a size and frames that match it.
 */
#include "fuzz/picture_target.h"

#include "fuzz/fuzz_support.h"
#include "platform/platform.h"

namespace {
void Use(Image* img) {
    if (!img) return;
    const int w = Image_Width(img), h = Image_Height(img), frames = Image_Frames(img);
    FUZZ_CHECK(w > 0 && h > 0 && frames > 0, "a loaded picture without size");
    // At most eight frames are used, which bounds the time spent on an input with many.
    for (int f = 0; f < frames && f < 8; ++f) {
        Draw_Image(img, 10, 10, f);
        Pixmap_View px;
        if (Image_LockPixels(img, f, &px)) {
            FUZZ_CHECK(px.width == w && px.height == h, "a frame's pixels of another size");
            Image_UnlockPixels(img, f);
        }
    }
}
} // namespace

void Fuzz_Picture(const std::string& name, const uint8_t* data, size_t size) {
    Fuzz_StartPlatform();
    const std::string path = Fuzz_WriteFile(name, data, size);
    for (int flags : {IMAGE_DEFAULT, IMAGE_NONE}) {
        Image* img = Image_Load(path, flags);
        Use(img);
        Image_Free(img);
    }
    // The same bytes as a strip of animation cells, as the gem and spark strips are cut.
    Image* strip = Image_LoadAnim(path, 16, 8, 0, 4, IMAGE_DEFAULT);
    Use(strip);
    Image_Free(strip);
    Video_Flip();
}
