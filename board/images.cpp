// The board's pictures, loaded once at start-up with the options and handles the drawing relies on.
#include "board/bacteria.h"
#include "board/conttile.h"
#include "board/hammer.h"
#include "board/launcher.h"
#include "board/draw.h"
#include "board/piece.h"
#include "platform/image.h"

static Image* Load(const char* file, int flags) {
    return Image_Load(std::string("incbin::images/") + file, flags);
}

static Image* Strip(const char* file, int cell_w, int cell_h, int count, int flags) {
    return Image_LoadAnim(std::string("incbin::images/") + file, cell_w, cell_h, 0, count, flags);
}

void Board_LoadImages() {
    Img_Tile_Empty = Load("tile_empty.png", IMAGE_DEFAULT);
    Img_Tile_1x40 = Strip("tile_1x40.png", 48, 48, 40, IMAGE_FILTERED);
    Img_Tile_Selected = Load("tile_selected.png", IMAGE_DEFAULT);
    Img_Tile_2x40 = Strip("tile_2x40.png", 48, 48, 40, IMAGE_DEFAULT);
    Img_Multicolor = Strip("multicolor.png", 56, 56, 16, IMAGE_DEFAULT);
    Img_Tar = Strip("tar.png", 32, 32, 64, IMAGE_FILTERED);
    Img_Launcher = Strip("launcher.png", 48, 48, 20, IMAGE_DEFAULT);
    Img_New1 = Load("new1.png", IMAGE_NONE);
    Img_New2 = Load("new2.png", IMAGE_NONE);
    Img_New3 = Load("new3.png", IMAGE_NONE);
    Img_Pumpkin = Strip("pumpkinx9.png", 54, 54, 10, IMAGE_DEFAULT);
    Img_Flower_Laser = Strip("flower_laser.png", 64, 64, 10, IMAGE_DEFAULT);
    Img_Golden = Load("golden.png", IMAGE_DEFAULT);
    for (int i = 0; i < 7; ++i)
        Img_Halo[i] = Load(("pieces/halo" + std::to_string(i) + ".png").c_str(), IMAGE_DEFAULT);
    Img_Chain1 = Strip("chain1.png", 64, 64, 32, IMAGE_DEFAULT);
    Image_MidHandle(Img_Chain1);
    Img_Chain2 = Strip("chain2.png", 64, 64, 32, IMAGE_DEFAULT);
    Image_MidHandle(Img_Chain2);
    Img_Rocket = Strip("rocket.png", 48, 48, 20, IMAGE_DEFAULT);
    Bacteria_LoadImages();
    Hammer_LoadImages();
}

void ContTile_LoadImages() {
    struct Set {
        const char* light[2];
        const char* dark[2];
        int count;
    };
    static const Set sets[3] = {
        {{"ContTile_corner1.png", "ContTile_corner2.png"},
         {"ContTile_corner1_dark.png", "ContTile_corner2_dark.png"}, 2},
        {{"ContTile_U1.png", "ContTile_U2.png"}, {"ContTile_U1_dark.png", "ContTile_U2_dark.png"}, 2},
        {{"ContTile_Cross.png", nullptr}, {"ContTile_Cross_dark.png", nullptr}, 1},
    };
    for (auto& img : ContTile_Imgs) img = ContTile_Img{};
    for (int s = 0; s < 3; ++s) {
        ContTile_Imgs[s].imgs_count = sets[s].count;
        for (int v = 0; v < sets[s].count; ++v) {
            ContTile_Imgs[s].imgs[v] = Load(sets[s].light[v], IMAGE_NONE);
            ContTile_Imgs[s].imgs_dark[v] = Load(sets[s].dark[v], IMAGE_NONE);
        }
    }
}
