#include "board/piece.h"

#include <vector>

#include "board/bacteria.h"
#include "board/levelfile.h"
#include "board/resolve.h"
#include "board/table.h"
#include "board/tileset.h"
#include "platform/image.h"
#include "platform/values.h"

// Every piece made since the last Pieces_Clear, listed or not: removal only unlinks, so pointers
// held by cells, swaps and rockets stay valid until the level ends.
static std::vector<Piece*> Pieces_Owned;

void Pieces_Init() {
    Colors_Count_Default = 3;
    Piece_Speed_Init = 1000.0f;
    Piece_Accel = 1500.0f;
    Piece_Next_Id = 1;
    Pieces_Clear();
}

void Pieces_Clear() {
    Pieces_List.Clear();
    for (Piece* p : Pieces_Owned) delete p;
    Pieces_Owned.clear();
    for (int& slot : Column_Entry) slot = 0;
    Piece_Speed_Max_Cur = Piece_Speed_Init;
}

Piece* Piece_Create(int x, int y, int kind, Image* image, int frame, int dx, int dy) {
    Piece* p = new Piece;
    Pieces_Owned.push_back(p);
    p->link = Pieces_List.Append(p);
    p->unique_id = Piece_Next_Id++;
    p->x = x;
    p->y = y;
    p->xr = static_cast<float>(x);
    p->yr = static_cast<float>(y);
    p->color = kind;
    p->image = image;
    p->image_id = static_cast<float>(frame);
    p->image_dx = dx;
    p->image_dy = dy;
    p->img_count = 1;
    p->halo_size = static_cast<float>(Rand(1, 150));
    p->speed = Piece_Speed_Init;
    p->speed_max = Piece_Speed_Max_Cur;
    p->accel_grav = Piece_Accel;
    return p;
}

Piece* Piece_CreateColor(int x, int y, int c) {
    const Tile* t = Tileset_TileForColor(c);
    Piece* p = Piece_Create(x, y, c, t->image, 0, t->img_dx, t->img_dy);
    p->anim_period = t->anim_period;
    p->img_count = t->img_count;
    if (c >= 1 && c <= Tileset_Max_Tiles) {
        const Tile& shadow = Shadow_Tileset.tiles[c - 1];
        p->shadow_image = shadow.image;
        p->shadow_imgs_count = shadow.img_count;
        p->shadow_anim_period = shadow.anim_period;
        if (p->shadow_image) Image_MidHandle(p->shadow_image);
    }
    return p;
}

// The special kinds take over the cell under their position when it lies on the level.
static Piece* Piece_CreatePlaced(int x, int y, int kind, Image* image, int dx, int dy) {
    const int cx = (x - Table_X0) / Cell_W;
    const int cy = (y - Table_Y0) / Cell_H;
    Piece* p = Piece_Create(x, y, kind, image, 0, dx, dy);
    if (Table_Inside(cx, cy)) {
        Table_cell& cell = Table[cx][cy];
        if (cell.piece_id) Piece_Remove(cell.piece_id);
        cell.piece_id = p;
    }
    p->anim_timer = 0;
    return p;
}

Piece* Piece_CreateItem(int x, int y, int kind, Image* image) {
    return Piece_CreatePlaced(x, y, kind, image, Image_Width(image), Image_Height(image));
}

Piece* Piece_CreateMulticolor(int x, int y) {
    // Its cells are 56 pixels, but it flies and scales as a 64-pixel body.
    Piece* p = Piece_CreatePlaced(x, y, KIND_PEARL, Img_Multicolor, 64, 64);
    p->img_count = 16;
    p->anim_period = 40;
    p->image_id = static_cast<float>(Rand(1, 16));
    return p;
}

Piece* Piece_CreateTar(int x, int y) {
    Piece* p = Piece_CreatePlaced(x, y, KIND_TAR, Img_Tar, 64, 64);
    p->img_count = 64;
    p->anim_period = 10;
    p->image_id = static_cast<float>(Rand(1, 64));
    return p;
}

Piece* Piece_CreateLauncher(int x, int y) {
    // 19 of the strip's 20 cells are shown; a start frame of 20 wraps to 0 before it is drawn.
    Piece* p = Piece_CreatePlaced(x, y, KIND_LAUNCHER, Img_Launcher, 48, 48);
    p->img_count = 19;
    p->anim_period = 10;
    p->image_id = static_cast<float>(Rand(1, 20));
    return p;
}

Piece* Piece_CreateKind(int x, int y, int k) {
    switch (k) {
    case KIND_BACTERIA_RED:
        return Piece_CreateBacteria(x, y, 1);
    case KIND_BACTERIA:
        return Piece_CreateBacteria(x, y, 0);
    case KIND_PEARL:
        return Piece_CreateMulticolor(x, y);
    case KIND_TAR:
        return Piece_CreateTar(x, y);
    case KIND_LAUNCHER:
        return Piece_CreateLauncher(x, y);
    case KIND_ITEM1:
        return Piece_CreateItem(x, y, k, Img_New1);
    case KIND_ITEM2:
        return Piece_CreateItem(x, y, k, Img_New2);
    case KIND_ITEM3:
        return Piece_CreateItem(x, y, k, Img_New3);
    default:
        return Piece_CreateColor(x, y, k);
    }
}

void Piece_OnSpawn() {}

Piece* Piece_SpawnRandom(int x, int y) {
    const int k = Color_Random();
    Piece* p = Piece_CreateKind(x, y, k);
    Piece_OnSpawn();
    // All five rolls are always drawn, in this order, so the random sequence does not depend on
    // the percentages.
    const double chain = Rnd(0, 100), golden = Rnd(0, 100), antigrav = Rnd(0, 100),
                 bomb = Rnd(0, 100), laser = Rnd(0, 100);
    if (!p) return nullptr;
    if (chain < Shield_Percent && k != KIND_PEARL) {
        p->shields_count = 1;
        p->antigrav_first_hit = 3;
    }
    if (golden < Golden_Percent) p->golden = 1;
    if (antigrav < Antigrav_Percent) {
        p->antigrav = 1;
        p->antigrav_first_hit = 3;
    }
    if (bomb < Bomb_Percent) p->bomb = 1;
    if (laser < Laser_Percent) p->laser = 1;
    return p;
}

int Color_Random() {
    // An empty pick list (a damaged level) still gives a plain gem.
    if (Color_PickCnt <= 0) return Color_Last = 1;
    auto draw = [] {
        int i = Trunc(Rnd(0, Color_PickCnt));
        if (i >= Color_PickCnt) i = Color_PickCnt - 1;
        return Color_PickList[i];
    };
    int k = draw();
    // The bound only matters when the counts disagree with the list (a kind listed once).
    if (Colors_Count > 2)
        for (int tries = 0; k == Color_Last && tries < 10000; ++tries) k = draw();
    Color_Last = k;
    return k;
}

void Piece_Remove(Piece* p) {
    if (!p || p->removed || !p->link) return;
    Piece_ReleaseCells(p); // a piece leaving mid-fall or mid-swap strands nothing
    Pieces_List.Remove(p->link);
    p->removed = 1;
}
