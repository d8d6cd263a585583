// The board's pictures: one table of every picture the board draws, with the cells, load options
// and handles the drawing relies on, read by the loader at start-up and by the manifest test.
#include "board/bacteria.h"
#include "board/conttile.h"
#include "board/draw.h"
#include "board/hammer.h"
#include "board/launcher.h"
#include "board/piece.h"
#include "platform/image.h"

namespace {

constexpr int Default = IMAGE_DEFAULT, Filtered = IMAGE_FILTERED, None = IMAGE_NONE;

const Image_Entry Pictures[] = {
    // Tiles, pieces and their overlays.
    {&Img_Tile_Empty, "tile_empty.png"},
    {&Img_Tile_1x40, "tile_1x40.png", 48, 48, 40, Filtered},
    {&Img_Tile_Selected, "tile_selected.png"},
    {&Img_Tile_2x40, "tile_2x40.png", 48, 48, 40},
    {&Img_Multicolor, "multicolor.png", 56, 56, 16},
    {&Img_Tar, "tar.png", 32, 32, 64, Filtered},
    {&Img_Launcher, "launcher.png", 48, 48, 20},
    {&Img_New1, "new1.png", 0, 0, 1, None},
    {&Img_New2, "new2.png", 0, 0, 1, None},
    {&Img_New3, "new3.png", 0, 0, 1, None},
    {&Img_Pumpkin, "pumpkinx9.png", 54, 54, 10},
    {&Img_Flower_Laser, "flower_laser.png", 64, 64, 10},
    {&Img_Golden, "golden.png"},
    {&Img_Halo[0], "pieces/halo0.png"},
    {&Img_Halo[1], "pieces/halo1.png"},
    {&Img_Halo[2], "pieces/halo2.png"},
    {&Img_Halo[3], "pieces/halo3.png"},
    {&Img_Halo[4], "pieces/halo4.png"},
    {&Img_Halo[5], "pieces/halo5.png"},
    {&Img_Halo[6], "pieces/halo6.png"},
    {&Img_Chain1, "chain1.png", 64, 64, 32, Default, true},
    {&Img_Chain2, "chain2.png", 64, 64, 32, Default, true},
    {&Img_Rocket, "rocket.png", 48, 48, 20},
    // Each bacteria kind has its own strip: the red one plays by other rules, so it has its own
    // shape.
    {&Img_Bacteria, "bacteria.png", 48, 48, 16, Filtered},
    {&Img_Bacteria_Red, "bacteria_red.png", 48, 48, 16, Filtered},
    // The hammers, their rings, and their spark sources, read pixel by pixel by the particle pool.
    {&Img_Hammer, "interface/hammer.png", 70, 84, 16, Default, true},
    {&Img_Hammer2, "interface/hammer2.png", 64, 101, 16, Default, true},
    {&Img_Hammer3, "interface/hammer3.png", 76, 108, 16, Default, true},
    {&Img_Ovale_Hammer2, "interface/ovale_hammer2.png", 103, 115, 16},
    {&Img_Ovale_Hammer3, "interface/ovale_hammer3.png", 103, 115, 16},
    {&Img_Map_Hammer, "interface/map_hammer.png", 0, 0, 1, IMAGE_DYNAMIC},
    {&Img_Map_Hammer2, "interface/map_hammer2.png", 0, 0, 1, IMAGE_DYNAMIC},
    {&Img_Map_Hammer3, "interface/map_hammer3.png", 0, 0, 1, IMAGE_DYNAMIC},
    // The contour sets: two corners, two bays and one cross, each with its dark twin.
    {&ContTile_Imgs[0].imgs[0], "ContTile_corner1.png", 0, 0, 1, None},
    {&ContTile_Imgs[0].imgs_dark[0], "ContTile_corner1_dark.png", 0, 0, 1, None},
    {&ContTile_Imgs[0].imgs[1], "ContTile_corner2.png", 0, 0, 1, None},
    {&ContTile_Imgs[0].imgs_dark[1], "ContTile_corner2_dark.png", 0, 0, 1, None},
    {&ContTile_Imgs[1].imgs[0], "ContTile_U1.png", 0, 0, 1, None},
    {&ContTile_Imgs[1].imgs_dark[0], "ContTile_U1_dark.png", 0, 0, 1, None},
    {&ContTile_Imgs[1].imgs[1], "ContTile_U2.png", 0, 0, 1, None},
    {&ContTile_Imgs[1].imgs_dark[1], "ContTile_U2_dark.png", 0, 0, 1, None},
    {&ContTile_Imgs[2].imgs[0], "ContTile_Cross.png", 0, 0, 1, None},
    {&ContTile_Imgs[2].imgs_dark[0], "ContTile_Cross_dark.png", 0, 0, 1, None},
};

} // namespace

std::span<const Image_Entry> Board_Pictures() { return Pictures; }

void Board_LoadImages() {
    for (auto& img : ContTile_Imgs) img = ContTile_Img{};
    Image_LoadTable(Pictures);
    ContTile_Imgs[0].imgs_count = 2;
    ContTile_Imgs[1].imgs_count = 2;
    ContTile_Imgs[2].imgs_count = 1;
    Img_Hammer_Cursor = Img_Hammer;
}
