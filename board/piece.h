// Pieces: every gem or item that lies on the board and can move, and the factories that make them.
//
// Lifetime: cells, swap partners, the hammer queue and rockets hold plain pointers to pieces that
// may already have left the board. Piece_Remove only unlinks a piece from Pieces_List and marks it
// `removed`; its memory is reclaimed when the level's pieces are cleared (Pieces_Clear), so no
// pointer held during a level ever dangles.
#pragma once
#include "board/table.h"
#include "platform/list.h"

struct Image;

// Piece kinds (`color`) beyond the seven gem colours.
enum Piece_Kind {
    KIND_PEARL = 8,    // matches with every colour
    KIND_LAUNCHER = 9, // fires a rocket each way along its row when clicked
    KIND_ITEM1 = 10,   // click items
    KIND_ITEM2 = 11,
    KIND_BACTERIA_RED = 12,
    KIND_BACTERIA = 13,
    KIND_ITEM3 = 14,
    KIND_TAR = 15,    // boulder
    KIND_ROCKET = 40, // fired by a launcher; lives only in the list, never in a cell
};

struct Piece {
    int unique_id = 0;
    int x = 0, y = 0;     // board-space corner of the cell-sized box the piece is drawn in
    int color = 0;        // kind: 1-7 gem colours, or a Piece_Kind
    float xr = 0, yr = 0; // the same position with fractions; movement integrates these
    float speed = 0;      // fall speed, px/s
    float speed_max = 0;
    float accel_grav = 0;                 // px/s^2
    int x_cell_src = 0, y_cell_src = 0;   // the cell it comes from or rests in
    int x_cell_dest = 0, y_cell_dest = 0; // the cell a fall, slide or swap takes it to
    Image* image = nullptr;               // body animation strip
    float image_id = 0;                   // current body frame
    int image_dx = 0, image_dy = 0;       // body size, for the stretched Bezier flight drawing
    int anim_timer = 0;                   // ms to the next body frame
    int anim_period = 0;                  // ms per body frame
    int img_count = 0;                    // body frames
    float halo_size = 0;                  // halo pulse phase, degrees
    int triggered = 0;                    // 1 once hit and its special action fired
    int falling = 0;            // 0 resting, 1 down, 2 sliding down-left, 3 sliding down-right
    int fall_y = 0, fall_x = 0; // corner of the destination cell of a fall or slide
    int entering_table = 0;
    int shields_count = 0; // chains: 0, 1 or 2
    float shield1_angle = 0;
    float shield2_angle = 0;
    float shield_img = 0; // chain overlay frame, 0 to below 32
    int antigrav = 0;     // once landed it stays where it is
    float antigrav_angle = 0;
    int antigrav_first_hit =
        0; // landings owed before a chained or antigravity piece is held (bits 1, 2)
    int gstar = 0;
    int bacteria_timer = 0, bacteria_spawn_dir = 0, bacteria_state = 0, bacteria_infected_cnt = 0;
    // Bezier flight. bz_pt3 points at the piece's own end point until a flight makes it share
    // the group's end (Bezier_End), so moving that end retargets every piece in flight.
    Point bz_pt0, bz_pt1, bz_pt2, bz_pt3_own;
    Point* bz_pt3 = &bz_pt3_own;
    float bz_t = 0;
    int moving_on_bezier = 0;
    int Rotation = 0; // body rotation, degrees
    int swap_state = 0;
    Piece* swap_pair = nullptr;
    float swap_dist = 0;
    int swap_dir_x = 0, swap_dir_y = 0;
    Image* shadow_image = nullptr; // never loaded: gems have no shadow
    int shadow_img_id = 0, shadow_imgs_count = 0, shadow_anim_period = 0, shadow_anim_timer = 0;
    int bomb = 0, bomb_img_id = 0, bomb_anim_timer = 0;
    int laser = 0, laser_img_id = 0, laser_anim_timer = 0;
    int golden = 0, golden_img_id = 0, golden_anim_timer = 0;
    int stop_moving = 0; // bits: 1 blocked below, 2 blocked for diagonal slides

    // Bookkeeping of the list, not game state.
    int removed = 0; // 1 once Piece_Remove has unlinked it
    TList<Piece>::Link* link = nullptr;

    Piece() = default;
    Piece(const Piece&) = delete; // bz_pt3 may point into the piece itself
    Piece& operator=(const Piece&) = delete;
};

// ---- the pieces and their creation defaults ------------------------------------------------
inline TList<Piece> Pieces_List; // live pieces in creation order; drawing walks it
inline int Piece_Next_Id = 1;    // never reset
inline float Piece_Speed_Init = 1000.0f;
inline float Piece_Accel = 1500.0f;
inline float Piece_Speed_Max_Cur = 1000.0f; // cap given to new pieces
inline int Column_Entry[Table_Max] = {};    // per column, pieces entering from above
inline int Color_Last = 0; // previous Color_Random result, shared with the reshuffle
inline int Colors_Count_Default = 3;

// ---- special piece images (loaded at start-up) ---------------------------------------------
inline Image* Img_Multicolor = nullptr; // pearl, 16 cells of 56 x 56
inline Image* Img_Launcher = nullptr;   // 20 cells of 48 x 48
inline Image* Img_New1 = nullptr;       // click items
inline Image* Img_New2 = nullptr;
inline Image* Img_New3 = nullptr;
inline Image* Img_Tar = nullptr; // boulder, 64 cells of 32 x 32

void Pieces_Init();
// Removes every piece and reclaims the memory of all pieces of the level, removed ones included.
void Pieces_Clear();

// The base factory: listed at once, touches no cell.
Piece* Piece_Create(int x, int y, int kind, Image* image, int frame, int dx, int dy);
// A gem of colour c; the caller places it.
Piece* Piece_CreateColor(int x, int y, int c);
// The special kinds place themselves in the cell under (x, y) when it lies on the level.
Piece* Piece_CreateItem(int x, int y, int kind, Image* image);
Piece* Piece_CreateMulticolor(int x, int y);
Piece* Piece_CreateTar(int x, int y);
Piece* Piece_CreateLauncher(int x, int y);
Piece* Piece_CreateKind(int x, int y, int k);
// The refill piece with its chain, golden, antigravity, bomb and laser rolls; the caller places it.
Piece* Piece_SpawnRandom(int x, int y);
void Piece_OnSpawn();
// A kind drawn from the level's pick list; never the previous one when three or more are in play.
int Color_Random();
// Unlinks p from Pieces_List; the caller clears any cell that refers to it.
void Piece_Remove(Piece* p);

// Calls f(Piece*) for every live piece in list order; f may remove and create pieces.
template <class F> void Pieces_ForEach(F&& f) {
    Pieces_List.ForEach([&](Piece* p) {
        if (!p->removed) f(p);
    });
}
