// Images decoded from PNG and JPEG into CPU pixel maps at load time, so they can be loaded before
// the window opens; textures are made on first draw. An image is whole or an animation strip cut
// into equal cells counted row by row. Null images are valid everywhere and draw nothing.
#pragma once
#include <cstddef>
#include <span>
#include <string>

struct Image;

enum Image_Flags {
    IMAGE_NONE = 0,
    IMAGE_MASKED = 1,    // in a picture without alpha, pure black (0,0,0) becomes transparent
    IMAGE_FILTERED = 2,  // bilinear scaling
    IMAGE_MIPMAPPED = 4, // filtered at every scale
    IMAGE_DYNAMIC = 8,   // pixels stay readable (and writable) after loading
    IMAGE_DEFAULT = -1,  // masked and filtered
};

enum Pixel_Format { PIXEL_RGB888 = 1, PIXEL_RGBA8888 = 2 };

// name: "incbin::..." for an embedded file, otherwise a path on disk. A missing, corrupt,
// unreadable or oversized (over 4096 on a side) picture gives null, never aborts.
Image* Image_Load(const std::string& name, int flags);
// Cells of cell_w x cell_h counted row by row from the top left; frames first .. first+count-1.
Image* Image_LoadAnim(const std::string& name, int cell_w, int cell_h, int first, int count,
                      int flags);
// A blank (transparent) RGBA image of `frames` cells, to be filled through Image_LockPixels;
// null for sizes outside 1-4096.
Image* Image_Create(int width, int height, int frames, int flags);
void Image_Free(Image* img);

int Image_Width(const Image* img);  // of one cell; 0 for null
int Image_Height(const Image* img); // of one cell; 0 for null
int Image_Frames(const Image* img); // 0 for null

// One picture of a layer's start-up table: the slot it is loaded into, its embedded name after
// "incbin::images/", its cells (cell_w 0: the whole picture is one frame), its load options and
// whether its handle goes to the centre of a cell. Each layer keeps one table of its pictures,
// read by its loader and by the manifest test.
struct Image_Entry {
    Image** slot = nullptr;
    const char* file = nullptr;
    int cell_w = 0, cell_h = 0, frames = 1;
    int flags = IMAGE_DEFAULT;
    bool centred = false;
};
// Loads every entry of a table into its slot, in the table's order.
void Image_LoadTable(std::span<const Image_Entry> table);

void Image_SetHandle(Image* img, float x, float y);
void Image_MidHandle(Image* img); // handle at the centre of a cell
float Image_HandleX(const Image* img);
float Image_HandleY(const Image* img);

struct Pixmap_View {
    int width = 0, height = 0, pitch = 0; // pitch in bytes
    int format = 0;                       // Pixel_Format: 24-bit pictures stay RGB888
    unsigned char* pixels = nullptr;
};
// The pixels of a frame as decoded. Returns false for a null image or a bad frame.
bool Image_LockPixels(Image* img, int frame, Pixmap_View* out);
// After changing locked pixels: the texture is rebuilt before the next draw.
void Image_UnlockPixels(Image* img, int frame);
// Bytes of decoded pixels the picture holds besides its textures. An embedded picture lets them
// go once its texture is made (at load when the display is open) and decodes them again when a
// texture must be remade or its pixels are locked; from a lock on it keeps them.
size_t Image_PixelBytes(const Image* img);

// Writes 8-bit pixels (channels 3: RGB, 4: RGBA; pitch in bytes) as a picture file, for the asset
// generators, the frame tool and tests. JPEG drops alpha. False when the file cannot be written.
bool Image_WritePNG(const std::string& path, int width, int height, const unsigned char* pixels,
                    int pitch, int channels = 4);
bool Image_WriteJPEG(const std::string& path, int width, int height, const unsigned char* pixels,
                     int pitch, int channels = 3, int quality = 90);
