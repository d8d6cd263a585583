// The effects' pictures: one table of every picture the effect kinds draw, with the cells, load
// options and handles they rely on, read by the loader at start-up and by the manifest test.
#include "effects/gfx.h"
#include "platform/image.h"

namespace {

constexpr int None = IMAGE_NONE, Filtered = IMAGE_FILTERED, Mip = IMAGE_MIPMAPPED;

const Image_Entry Pictures[] = {
    {&Img_Maillon, "maillon_28x20_15.png", 28, 20, 15, Mip, true},
    {&Img_Spark1, "spark1.png", 0, 0, 1, None, true},
    {&Img_Spark2, "spark2.png", 0, 0, 1, None, true},
    {&Img_Spark3, "spark3.png", 0, 0, 1, None, true},
    {&Img_Spark4, "spark4.png", 0, 0, 1, None, true},
    {&Img_Spark5, "spark5.png", 0, 0, 1, None, true},
    {&Img_YouWin, "interface/youwin.png", 0, 0, 1, Filtered, true},
    {&Img_Spark6, "spark6.png", 20, 20, 32, Mip, true},
    {&Img_Spark7, "spark7.png", 0, 0, 1, IMAGE_DEFAULT, true},
    {&Img_Spark9, "spark9.png", 16, 16, 32, Filtered, true},
    {&Img_Tile_Part1, "tile_part1.png", 24, 24, 20, Mip, true},
};

} // namespace

std::span<const Image_Entry> Gfx_Pictures() { return Pictures; }

void Gfx_LoadImages() { Image_LoadTable(Pictures); }
