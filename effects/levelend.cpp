// Level-end effects: the board's tiles flying off, the win banners swarming out, the celebration
// gems tumbling in depth, the star bursts and the rings of fragments. Stars and gems live in a
// space whose origin is the screen centre and are drawn projected onto the screen.
#include <algorithm>
#include <cmath>

#include "effects/gfx.h"
#include "effects/gfx_kinds.h"
#include "effects/particles.h"
#include "platform/draw.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/values.h"

// ---- projection ---------------------------------------------------------------------------------

// Objects end before their depth reaches the eye (a fast frame rate gets them there within their
// life), so the division below is always by more than 1.
static bool Near_Eye(const Gfx_Obj* obj) { return !(obj->zr > 1); }

// Kept to a range an int holds whatever the position, so the conversion is always defined.
static int Clamped_Coord(double v) { return int(std::clamp(v, -1.0e6, 1.0e6)); }

// Perspective division: a point keeps its direction from the screen centre and moves outward as
// its depth shrinks. With xr 20, depth 200 gives 50 pixels right of centre and depth 100 gives
// 100. At a depth of 1 or less, x and y keep their last values.
static void Project(Gfx_Obj* obj) {
    if (Near_Eye(obj)) return;
    obj->x = Clamped_Coord(Screen_CX + obj->xr / obj->zr * 500.0);
    obj->y = Clamped_Coord(Screen_CY + obj->yr / obj->zr * 500.0);
}

// ---- kind 14: board tiles flying off ------------------------------------------------------------

static void Tile_FlyOff(int px, int py, Image* tile, float alpha) {
    // The tile's top-left corner decides: with that corner outside the viewport no object is made,
    // even if part of the tile would show.
    if (!Active_ViewPort.Inside(float(px), float(py))) return;
    Gfx_Obj* obj = Gfx_New(GFX_TILE_FLY);
    obj->image = tile; // top-left handle: scaled about its corner
    obj->alpha = alpha;
    obj->xr = float(px);
    obj->yr = float(py);
    obj->x = px;
    obj->y = py;
    obj->z_order = Gfx_Layer_Back;
    obj->delay_start = Rand(1, 3000);
    // Nearly straight up, leaning away from the screen's middle.
    obj->move_angle = float(ATan2_Deg(-2000, px - Screen_CX));
    // Pixels per second, growing with the distance from the screen's middle column and from row
    // 500. A tile at row 100, 300 pixels off the middle, starts at (400 + 300) * 0.05 = 35, and
    // move_accel then adds 300 for each second of flight.
    obj->move_speed = float(std::abs(py - 500) + std::abs(px - Screen_CX)) * 0.05f;
    obj->move_accel = 300;
    obj->zoom_x = Board_Scale_X;
    obj->zoom_y = Board_Scale_Y;
}

// Row by row, each from the left: the order their delays are drawn in.
void Gfx_BoardTilesFlyOff(Image* tile, float alpha, bool (*is_void)(int x, int y)) {
    // Grid_SetSize stores the level's size unclamped, so Table_Max is applied here to keep is_void
    // from being asked about cells beyond the grid.
    for (int y = 0; y < Table_H && y < Table_Max; y++)
        for (int x = 0; x < Table_W && x < Table_Max; x++)
            if (!is_void(x, y))
                Tile_FlyOff(Cell_X(x) - View_Offset_X, Cell_Y(y) - View_Offset_Y, tile, alpha);
}

void Gfx_UpdateFlyingTile(Gfx_Obj* obj) {
    const float ms = FrameTime_Ms;
    obj->move_speed += obj->move_accel * ms / 1000;
    // The position builds up in floats and is truncated to pixels afterwards. At 35 pixels a
    // second a 16 ms frame moves about 0.56 pixel, which integer coordinates alone would lose.
    obj->xr += float(Cos_Deg(obj->move_angle)) * obj->move_speed * ms / 1000;
    obj->yr += float(Sin_Deg(obj->move_angle)) * obj->move_speed * ms / 1000;
    obj->x = int(obj->xr);
    obj->y = int(obj->yr);
    // About 0.01 of scale a second, with a floor that keeps the size positive. The vertical zoom
    // can follow the horizontal one because cells are square, so both start equal.
    obj->zoom_x = std::max(obj->zoom_x - 0.00001f * ms, 0.1f);
    obj->zoom_y = obj->zoom_x;
}

// Drawn in its cell from the first frame, fading whether it has started to fly or not.
void Gfx_DrawFlyingTile(Gfx_Obj* obj) {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(obj->alpha);
    // Full alpha lasts 2.5 s, counted from creation rather than take-off, so a tile whose delay
    // outlasts its fade is removed without having flown.
    obj->alpha -= 0.0004f * FrameTime_Ms;
    Draw_SetScale(obj->zoom_x, obj->zoom_y);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    Draw_SetScale(1, 1);
    if (obj->alpha <= 0) Gfx_Remove(obj);
}

// ---- kind 15: win banners -----------------------------------------------------------------------

void Gfx_WinBannerSwarm() {
    // One to three banners a call: 20 fps gives int(1.4) + 1 = 2, and from about 29 fps the cap
    // holds it at 3.
    const int n = int(std::min(Gfx_CountFps() * 0.07f, 2.0f)) + 1;
    for (int i = 0; i < n; i++) {
        Gfx_Obj* obj = Gfx_New(GFX_WIN_BANNER);
        // The colour rides in the movement fields.
        obj->move_speed = float(Rnd(0, 155) + 50);
        obj->move_accel = float(Rnd(0, 155) + 50);
        obj->move_angle = float(Rnd(0, 255));
        obj->state = WIN_BANNER_FADING_IN;
        obj->x = int(Rnd(200, Screen_W - 200));
        obj->y = int(Rnd(200, Screen_H - 200));
        obj->xr = float(obj->x);
        obj->yr = float(obj->y);
        // Direction from the screen centre to the start point. Its cosine and sine form a vector
        // of length 1, so the speed is the same at any angle, but it follows the frame rate.
        const double angle = ATan2_Deg(obj->y - Screen_CY, obj->x - Screen_CX);
        obj->step_x = float(Cos_Deg(angle)); // a pixel a frame away from the centre
        obj->step_y = float(Sin_Deg(angle));
        obj->zoom_x = 0.1f;
        obj->delay_start = int(Rnd(0, 1500));
        obj->z_order = Gfx_Layer_Back;
        obj->image = Img_YouWin;
        obj->alpha = 0;
    }
}

void Gfx_UpdateWinBanner(Gfx_Obj* obj) {
    obj->xr += obj->step_x;
    obj->yr += obj->step_y;
    obj->x = int(obj->xr);
    obj->y = int(obj->yr);
}

void Gfx_DrawWinBanner(Gfx_Obj* obj) {
    // The fade and the growth are both advanced below, so leaving here holds them at their
    // starting values until the delay is over.
    if (obj->delay_start > 0) return;
    const float ms = FrameTime_Ms;
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(obj->alpha);
    obj->zoom_x += 0.0005f * ms;
    // These fields are free to hold red, green and blue because the banner's update moves it by
    // step_x and step_y alone.
    Draw_SetColor(int(obj->move_speed), int(obj->move_accel), int(obj->move_angle));
    Draw_SetScale(obj->zoom_x, obj->zoom_x);
    // Rotation is drawing state shared between objects, and a tumbling gem leaves its own set, so
    // it is cleared here to keep the banner upright.
    Draw_SetRotation(0);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    Draw_SetColor(255, 255, 255);
    // Roughly 0.67 s to appear and 1.4 s to vanish; over that time the zoom climbs from 0.1 to
    // about 1.1.
    if (obj->state == WIN_BANNER_FADING_IN) {
        obj->alpha += 0.0015f * ms;
        if (obj->alpha >= 1) {
            obj->state = WIN_BANNER_FADING_OUT;
            obj->alpha = 1;
        }
    } else if (obj->state == WIN_BANNER_FADING_OUT) {
        obj->alpha -= 0.0007f * ms;
        if (obj->alpha <= 0.01f) Gfx_Remove(obj);
    }
}

// ---- kind 11: stars, kind 12: tumbling gems -----------------------------------------------------

Gfx_Obj* Gfx_Add3D(Image* image, int kind, int x, int y, int z, float step_x, float step_y,
                   float step_z, int delay, float alpha) {
    Gfx_Obj* obj = Gfx_New(kind);
    obj->state = GFX_3D_FADING_IN;
    obj->xr = float(x);
    obj->yr = float(y);
    obj->zr = float(z);
    // Needs xr, yr and zr already set. It gives the object a screen position before its first
    // update.
    Project(obj);
    obj->step_x = step_x;
    obj->step_y = step_y;
    obj->step_z = step_z;
    obj->delay_start = delay;
    obj->z_order = Gfx_Layer_Back;
    obj->image = image;
    obj->alpha = alpha;
    return obj;
}

Gfx_Obj* Gfx_Add3DAnim(Image* image, int img_count, int anim_period, int kind, int x, int y, int z,
                       float step_x, float step_y, float step_z, int delay, float alpha) {
    // About an even chance of turning either way. Despite the field's name, rotate_accel is the
    // turning rate: the draw step adds it to the angle per millisecond, then raises it.
    const float spin = Rnd(0, 100) > 50 ? 0.01f : -0.01f;
    Gfx_Obj* obj = Gfx_Add3D(image, kind, x, y, z, step_x, step_y, step_z, delay, alpha);
    obj->rotate_accel = spin;
    obj->img_count = img_count;
    obj->anim_period = anim_period;
    obj->anim_timer = 0;
    return obj;
}

// The stars of one burst share a starting point and scatter in random directions. Two angles give
// a unit vector, stretched so that the depth speed reaches twice the sideways speed.
void Gfx_StarBurst3D() {
    const int cx = int(Rnd(-100, 100)), cy = int(Rnd(-100, 100));
    // Scales with the frame rate: 60 fps gives 31 stars, and the added one means a burst is never
    // empty.
    const int n = int(Gfx_CountFps() * 0.5f) + 1;
    for (int i = 0; i < n; i++) {
        const int delay = int(Rnd(0, 10));
        const double a = Rnd(0, 360), b = Rnd(0, 360);
        const float sx = float(Cos_Deg(a) * Cos_Deg(b) * 0.05);
        const float sy = float(Cos_Deg(a) * Sin_Deg(b) * 0.05);
        const float sz = float(Sin_Deg(a) * 0.1);
        const float alpha = float(0.75 + Rnd(0, 0.25));
        Gfx_Add3D(Img_Spark4, GFX_STAR_3D, cx, cy, 200, sx, sy, sz, delay, alpha);
    }
}

void Gfx_UpdateStar3D(Gfx_Obj* obj) {
    // A fixed step a frame, up to 1 unit in depth. From depth 200 a star heading for the eye needs
    // about 200 frames, which a high frame rate can fit into its fade of at most 1.4 s.
    obj->xr += obj->step_x * 10;
    obj->yr += obj->step_y * 10;
    obj->zr += obj->step_z * 10;
    // Tested before projecting, and the return matters: the object must not be used once it has
    // been removed.
    if (Near_Eye(obj)) {
        Gfx_Remove(obj);
        return;
    }
    Project(obj);
}

void Gfx_DrawStar3D(Gfx_Obj* obj) {
    if (obj->delay_start > 0) return;
    Draw_SetBlend(BLEND_LIGHT);
    Draw_SetAlpha(obj->alpha);
    // Picked anew on each draw, so a star flickers through its life instead of keeping one colour.
    const int r = int(150 + 50 * Rnd(0, 2));
    const int g = int(200 + 50 * Rnd(0, 2));
    const int b = int(50 + Rnd(0, 50));
    Draw_SetColor(r, g, b);
    obj->zoom_x += 0.0005f * FrameTime_Ms;
    // Perspective size, 0.5 at depth 200 and 1 at depth 100, less zoom_x, which grows by 0.5 a
    // second. The star therefore shrinks as it ages, and the clamp stops the scale from turning
    // negative.
    const float sc = Near_Eye(obj) ? 0.0f : std::max(100 / obj->zr - obj->zoom_x, 0.0f);
    Draw_SetScale(sc, sc);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    Draw_SetColor(255, 255, 255);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    obj->alpha -= 0.0007f * FrameTime_Ms;
    if (obj->alpha <= 0) Gfx_Remove(obj);
}

void Gfx_Spiral3D(const Gfx_Gem (&gems)[3]) {
    int n = 0;
    // clang-format off
    switch (Low_Fps_Mode) {
    // The loop below runs to n inclusive, so 60 fps makes 31 gems, the cap of 40 allows 41, and
    // the default case still makes one.
    case 0: n = int(std::min(Gfx_CountFps() * 0.5f, 40.0f)); break;
    case 1: n = int(Gfx_CountFps() * 0.35f); break;
    case 2: n = int(Gfx_CountFps() * 0.15f); break;
    default: n = 0; break;
    }
    // clang-format on
    for (int i = 0; i <= n; i++) {
        const int delay = int(Rnd(0, 1000));
        const int x = int(Rnd(-100, 100)), y = int(Rnd(-100, 100)), z = int(Rnd(0, 100) + 100);
        // Truncation yields 0, 1 or 2; the clamp covers a draw of exactly 3, which would index
        // past the array.
        const Gfx_Gem& gem = gems[std::clamp(int(Rnd(0, 3)), 0, 2)];
        const double a = Rnd(0, 359), b = Rnd(0, 359);
        const float sx = float(Cos_Deg(a) * Cos_Deg(b) * 0.01);
        const float sy = float(Cos_Deg(a) * Sin_Deg(b) * 0.01);
        const float sz = float(Sin_Deg(a) * 0.05);
        Gfx_Add3DAnim(gem.image, gem.frames, Rand(10, 20), GFX_SPIRAL_3D, x, y, z, sx, sy, sz,
                      delay, 0);
    }
}

void Gfx_UpdateTumblingGem(Gfx_Obj* obj) {
    obj->xr += obj->step_x * 5;
    obj->yr += obj->step_y * 5;
    obj->zr += obj->step_z * 5;
    if (Near_Eye(obj)) {
        Gfx_Remove(obj);
        return;
    }
    Project(obj);
    // Truncated to whole milliseconds. At most one picture is advanced per update and any
    // overshoot is dropped, so with a period of 15 and 16 ms frames the picture changes each
    // frame.
    obj->anim_timer = int(obj->anim_timer - FrameTime_Ms);
    if (obj->anim_timer < 0) {
        obj->img_id += 1;
        if (obj->img_id >= obj->img_count) obj->img_id = 0;
        obj->anim_timer = obj->anim_period;
    }
}

// Spins ever faster; its rotation stays set after it.
void Gfx_DrawTumblingGem(Gfx_Obj* obj) {
    if (obj->delay_start > 0) return;
    const float ms = FrameTime_Ms;
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(obj->alpha);
    obj->zoom_x += 0.0005f * ms;
    // Here zoom_x is added, unlike for the stars, so a gem keeps swelling even when it drifts away
    // from the eye.
    const float sc = Near_Eye(obj) ? 0.0f : std::max(12 / obj->zr + obj->zoom_x, 0.0f);
    Draw_SetScale(sc, sc);
    obj->rotate_angle += obj->rotate_accel * ms;
    // Applied per drawn frame, not per millisecond: the spin doubles in about 70 frames, sooner in
    // time at a higher frame rate.
    obj->rotate_accel *= 1.01f;
    Draw_SetRotation(obj->rotate_angle);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    // One second from alpha 0 to full, then about 1.4 s down to removal.
    if (obj->state == GFX_3D_FADING_IN) {
        obj->alpha += 0.001f * ms;
        if (obj->alpha >= 1) {
            obj->state = GFX_3D_FADING_OUT;
            obj->alpha = 1;
        }
    } else if (obj->state == GFX_3D_FADING_OUT) {
        obj->alpha -= 0.0007f * ms;
        if (obj->alpha <= 0) Gfx_Remove(obj);
    }
}

// ---- kind 5 rings -------------------------------------------------------------------------------

void Gfx_DebrisSpin(float x, float y, float amount) {
    // Turns pixels per second into the fixed step a frame that the falling update uses. At 1/60 s,
    // 301 to 400 pixels a second become about 5 to 6.7 pixels a frame.
    const float s = FrameTime_Sec;
    // The amount is a share of the frame rate: 0.5 at 60 fps makes 30 fragments, and a tiny or
    // zero amount still makes one.
    const int n = int(std::max(amount * Gfx_CountFps(), 1.0f));
    for (int i = 0; i < n; i++) {
        Gfx_Obj* obj = Gfx_New(GFX_DEBRIS);
        obj->x = int(x + Cell_Half_W * Board_Scale_X + Rnd(-8, 8));
        obj->y = int(y + Cell_Half_H * Board_Scale_Y + Rnd(-8, 8));
        obj->xr = float(obj->x);
        obj->yr = float(obj->y);
        obj->rotate_angle = float(Rand(1, 359)); // the launch direction, not drawn
        // A whole degree from 1 to 359 indexes the tables directly. The two axes draw their speeds
        // separately, so the ring comes out slightly ragged.
        const int a = int(obj->rotate_angle);
        obj->step_x = Cos_Table[a] * float(Rand(1, 100) + 300) * s;
        obj->step_y = Sin_Table[a] * float(Rand(1, 100) + 300) * s;
        // Between 0.2 and 0.4, so fragments launched alike still drift apart as they fall.
        obj->move_accel = 0.2f + 0.002f * float(Rnd(0, 100));
        obj->zoom_x = obj->zoom_y = 1.7f;
        obj->delay_start = int(Rnd(0, 50));
        obj->z_order = Gfx_Layer_Back;
        obj->image = Img_Spark1;
        obj->alpha = 1;
    }
}
