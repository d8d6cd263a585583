// Effect objects: short-lived sparks, fragments, smoke, glowing lines, shards, glitter, chain
// links and match glows. Every live effect is one Gfx_Obj in Gfx_List; its kind (`name`) alone
// decides how it moves, how it is drawn and when it ends. The screens that show effects call
// Gfx_UpdateAll once per frame and draw the three layers at fixed points of their drawing order.
//
// Drawing state (colour, rotation) is deliberately not restored between objects: each kind sets
// only what it needs, so an object is drawn in the colour and rotation the one before it left.
#pragma once
#include <span>

#include "effects/grid.h" // Point, and the cell geometry the board effects are placed by
#include "platform/list.h"

struct Image;
struct Image_Entry;

// Kinds (the `name` field).
enum Gfx_Kind {
    GFX_LINE_FLASH = 4,  // glowing bands across the board through a cell (laser)
    GFX_DEBRIS = 5,      // light fragment falling under gravity, shedding trail sparks
    GFX_BORDER_RUN = 6,  // purple spark running round a cell (last tiles)
    GFX_TRAIL_SPARK = 7, // small spark shed by a fragment
    GFX_SPARKLE = 8,     // sparkle along a move-hint arrow
    GFX_SMOKE = 9,       // dark smoke puff shedding blue sparks (boulder)
    GFX_FIRE_SPARK = 10, // small blue spark shed by a puff
    GFX_STAR_3D = 11,    // star flying out in space (level end)
    GFX_SPIRAL_3D = 12,  // tumbling gem in space (level end)
    GFX_TILE_FLY = 14,   // board tile flying off (level end)
    GFX_WIN_BANNER = 15, // small coloured win banner (level end)
    GFX_SHARD = 16,      // tile shard
    GFX_SPARK = 17,      // spark of a breaking tile or of the intro transition
    GFX_GLITTER = 18,    // glitter of a blast
    GFX_MATCH_GLOW = 19, // coloured glow flying to the hammer icon
    GFX_CHAIN_LINK = 20, // chain link tumbling away in depth
};

// Phases (the `state` field) of the kinds that come in and then go; each starts in phase 1.
// Kind 6 (the sparkles, kind 8, share its creator and ignore it).
enum Gfx_BorderRun_State {
    BORDER_RUN_GROWING = 1,   // brightens and grows to full light
    BORDER_RUN_SHRINKING = 2, // fades and shrinks, and ends when it is gone
};
// Kinds 7 and 10, the sparks shed by fragments and smoke.
enum Gfx_DriftSpark_State {
    DRIFT_SPARK_GROWING = 1, // grows while it fades a little
    DRIFT_SPARK_FADING = 2,  // fades out at its full size, and ends when it is gone
};
// Kind 12 (stars, kind 11, share its creator and ignore it).
enum Gfx_3D_State {
    GFX_3D_FADING_IN = 1,
    GFX_3D_FADING_OUT = 2, // ends when it is gone
};
// Kind 15.
enum Gfx_WinBanner_State {
    WIN_BANNER_FADING_IN = 1,
    WIN_BANNER_FADING_OUT = 2, // ends when it is all but gone
};

// Layers (the `z_order` field); any other value is updated but never drawn.
constexpr int Gfx_Layer_Back = -10; // between the board and the pieces
constexpr int Gfx_Layer_Mid = 10;   // over the pieces
constexpr int Gfx_Layer_Top = 20;   // over the HUD

// One effect. Every field but its place in the list starts at 0 or null; the creator sets what
// its kind needs.
struct Gfx_Obj {
    // What every walk of the list reads, first: the kind, the layer, the delay.
    int name = 0;           // the kind
    int z_order = 0;        // layer
    int delay_start = 0;    // ms before the object starts
    int slot = -1;          // its place in Gfx_List, for removal without a search
    Image* image = nullptr; // one of the start-up images, never owned
    float img_id = 0;       // animation frame; Int(img_id) is drawn
    int x = 0, y = 0;       // draw position, truncated from xr, yr
    float xr = 0, yr = 0;   // precise position; kinds 11, 12: in space about the screen centre
    float zr = 0;           // depth (kinds 11, 12, 20)
    float move_speed = 0;   // pixels per second; kind 15: red
    float move_accel = 0;   // per second; kinds 5, 7, 9, 10: gravity; kind 15: green
    float move_angle = 0;   // degrees, 0 right, 90 down; kind 15: blue
    float rotate_speed = 0;
    float rotate_accel = 0;
    float rotate_angle = 0; // drawing rotation in degrees
    float zoom_x = 0, zoom_y = 0;
    float alpha = 0;   // may lie above 1: drawing clamps it
    float Fadeout = 0; // fade divisor of a sparkle
    float width = 0;   // band width of a line flash
    float step_x = 0,
          step_y = 0; // pixels added on every update (fixed at the creating frame's rate)
    float step_z = 0;
    int state = 0;                      // phase: the kind's own _State enum
    int img_count = 0;                  // animation frames
    int anim_timer = 0;                 // ms to the next frame
    int anim_period = 0;                // ms per frame
    float spd_x = 0, spd_y = 0;         // direction or velocity
    float scale = 0;                    // drawing scale of a match glow
    float Red = 0, Green = 0, Blue = 0; // colour of a match glow, 0-255 before clamping
};

// ---- the effect list ---------------------------------------------------------------------------
inline TSlotList<Gfx_Obj> Gfx_List; // every live effect in creation order; owns its objects

// Effects make at most this many objects per call however fast the frames: the counts follow
// Fps_Inst, which reaches 1000 on 1-ms frames.
constexpr int Gfx_Count_Fps_Max = 120;

// ---- effect images (loaded once at start-up, handles centred unless noted) ----------------------
inline Image* Img_Spark1 = nullptr;     // "images/spark1.png": soft glow (fragments, smoke, sparks)
inline Image* Img_Spark2 = nullptr;     // "images/spark2.png": border-run spark
inline Image* Img_Spark3 = nullptr;     // "images/spark3.png": loaded, never drawn
inline Image* Img_Spark4 = nullptr;     // "images/spark4.png": level-end star
inline Image* Img_Spark5 = nullptr;     // "images/spark5.png": hint sparkle
inline Image* Img_Spark6 = nullptr;     // "images/spark6.png": 32 frames of 20 x 20, spark
inline Image* Img_Spark7 = nullptr;     // "images/spark7.png": glitter
inline Image* Img_Spark9 = nullptr;     // "images/spark9.png": 32 frames of 16 x 16, match glow
inline Image* Img_Tile_Part1 = nullptr; // "images/tile_part1.png": 20 frames of 24 x 24, shard
inline Image* Img_Maillon = nullptr;    // "images/maillon_28x20_15.png": 15 frames, chain link
inline Image* Img_YouWin = nullptr;     // "images/interface/youwin.png": win banner
// The table of these pictures (effects/images.cpp), and its loading at start-up, before the
// display opens.
std::span<const Image_Entry> Gfx_Pictures();
void Gfx_LoadImages();

// ---- the list and the frame --------------------------------------------------------------------
// Start-up: an empty list, and the handles of the spark pictures centred.
void Gfx_Init();
// Ends every effect at once (start-up and every level set-up).
void Gfx_ClearAll();
// Ends one effect: out of the list and freed. Safe during a walk, also for the current object.
void Gfx_Remove(Gfx_Obj* obj);
// A new zeroed object appended to the list, with the given kind, position, delay and layer.
Gfx_Obj* Gfx_Create(int kind, int x, int y, int delay_start, int z_order);
// The same in the middle layer.
Gfx_Obj* Gfx_CreateSimple(int kind, int x, int y);
// A new zeroed object appended to the list, for the creators that set every field themselves.
Gfx_Obj* Gfx_New(int kind);

// Once per frame: delays count down, then every kind takes its update step.
void Gfx_UpdateAll();
// Draws one object, running the fades, zooms and removals its kind does while drawing.
void Gfx_Draw(Gfx_Obj* obj);
void Gfx_DrawLayerBack();
void Gfx_DrawLayerMid();
void Gfx_DrawLayerTop();
// Draws the objects of one layer value; the three above are this with -10, 10 and 20.
void Gfx_DrawLayer(int z_order);

// ---- board sparks, debris and smoke ------------------------------------------------------------
// Glowing bands along the row and the column of the cell whose board-space corner is (x, y).
void Gfx_LineFlash(int x, int y);
// Light fragments from the cell whose corner is (x, y); amount x Fps_Inst of them, at least one.
void Gfx_Debris(float x, float y, float amount);
// Sparks running clockwise round the cell whose board-space corner is (x, y).
void Gfx_BorderRun(float x, float y, float zoom);
Gfx_Obj* Gfx_AddMover(int kind, int x, int y, float step_x, float step_y, int delay, float alpha,
                      float zoom);
// A small spark shed by a fragment at (x, y).
void Gfx_TrailSpark(float x, float y);
// Sparkles one cell long from board-space (x, y) along the unit step (dx, dy).
void Gfx_SparkleLine(int x, int y, int dx, int dy);
Gfx_Obj* Gfx_AddMoverImage(Image* image, int kind, int x, int y, float step_x, float step_y,
                           int delay, float alpha, float Fadeout, float zoom);
// Dark smoke from the cell whose corner is (x, y); amount x Fps_Inst puffs, at least one.
void Gfx_SmokeBurst(float x, float y, float amount);
// A small blue spark shed by a puff at (x, y).
void Gfx_FireSpark(float x, float y);

// ---- shards, glitter, chain links and match glows ----------------------------------------------
// Tile shards and sparks from a breaking tile; (x, y) is the cell centre on the screen.
void Gfx_Explosion(int x, int y);
void Gfx_AddKind16(int x, int y, float angle, float speed, float accel);
void Gfx_AddKind17(int x, int y, float angle, float speed, float accel);
// Sparks along a row from (x, y), width pixels long, every step_min to step_max pixels.
void Gfx_SparkRow(int x, int y, int width, int step_min, int step_max);
// Glitter from a blasted cell; (x, y) is the cell centre on the screen.
void Gfx_Glitter(int x, int y);
void Gfx_AddKind18(int x, int y, float angle, float speed, float accel);
// Where the match glows fly, fading as they near it: the hammer icon's centre, which the board
// keeps here whenever the icon's box is placed.
inline int Gfx_Glow_Target_X = 738, Gfx_Glow_Target_Y = 474;
void Gfx_SetGlowTarget(int x, int y);
// The hammer's glows after a long match: count + 1 from each cell of the match (`cells`, in board
// coordinates) to the glow target, in the colour of the match's gem `color`.
void Gfx_MatchSparks(float scale, int count, std::span<const Point> cells, int color);
// Chain links from a broken chain; (x, y) is the piece centre in board space.
void Gfx_ChainLinks(int x, int y);
void Gfx_AddKind20(int x, int y, float angle, float speed, float accel);

void Gfx_UpdateKind16(Gfx_Obj* obj);
void Gfx_UpdateKind17(Gfx_Obj* obj);
void Gfx_UpdateKind18(Gfx_Obj* obj);
void Gfx_UpdateKind19(Gfx_Obj* obj);
void Gfx_UpdateKind20(Gfx_Obj* obj);
void Gfx_DrawKind16(Gfx_Obj* obj);
void Gfx_DrawKind17(Gfx_Obj* obj);
void Gfx_DrawKind18(Gfx_Obj* obj);
void Gfx_DrawKind19(Gfx_Obj* obj);
void Gfx_DrawKind20(Gfx_Obj* obj);

// ---- level-end effects -------------------------------------------------------------------------
// The level end: the tile of every cell of the level that is not a hole (`is_void`) flies off,
// drawn with `tile` from the board's alpha `alpha`; a cell whose screen corner lies outside the
// viewport keeps its tile.
void Gfx_BoardTilesFlyOff(Image* tile, float alpha, bool (*is_void)(int x, int y));
void Gfx_WinBannerSwarm();
// A celebration gem: its animation strip and frame count.
struct Gfx_Gem {
    Image* image = nullptr;
    int frames = 0;
};
// The tumbling gems, each one of the three given at random.
void Gfx_Spiral3D(const Gfx_Gem (&gems)[3]);
void Gfx_StarBurst3D();
// A ring of fragments thrown out from the screen point (x, y).
void Gfx_DebrisSpin(float x, float y, float amount);
Gfx_Obj* Gfx_Add3D(Image* image, int kind, int x, int y, int z, float step_x, float step_y,
                   float step_z, int delay, float alpha);
Gfx_Obj* Gfx_Add3DAnim(Image* image, int img_count, int anim_period, int kind, int x, int y, int z,
                       float step_x, float step_y, float step_z, int delay, float alpha);
