// Shards, glitter, chain links and match glows: the tile shards and sparks of a breaking tile, the
// glitter of a blast, the chain links of a broken chain tumbling away in depth, and the coloured
// glows that rise from a long match and fly to the hammer icon.
#include <algorithm>
#include <cmath>

#include "effects/gfx.h"
#include "effects/gfx_kinds.h"
#include "platform/draw.h"
#include "platform/frametimer.h"
#include "platform/image.h"
#include "platform/values.h"

// ---- kind 16: tile shards, kind 17: sparks ------------------------------------------------------

static Gfx_Obj* New_At(int kind, int x, int y) {
    Gfx_Obj* obj = Gfx_New(kind);
    obj->x = x;
    obj->y = y;
    obj->xr = float(x);
    obj->yr = float(y);
    obj->z_order = Gfx_Layer_Mid;
    return obj;
}

// The angle comes as its cosine and sine.
static void New_Shard(int x, int y, double cos_a, double sin_a, float speed, float accel,
                      float frame) {
    Gfx_Obj* obj = New_At(GFX_SHARD, x, y);
    obj->spd_x = float(cos_a) * speed;
    obj->spd_y = float(sin_a) * speed;
    obj->move_accel = accel; // gravity
    obj->alpha = 1;
    obj->image = Img_Tile_Part1;
    obj->img_id = frame;
    obj->anim_period = 30;
    obj->anim_timer = 0;
}

static void New_Spark(int x, int y, float angle, double cos_a, double sin_a, float speed,
                      float accel, int alpha_tenths) {
    Gfx_Obj* obj = New_At(GFX_SPARK, x, y);
    obj->move_speed = speed;
    obj->move_angle = angle;
    obj->move_accel = accel;
    obj->spd_x = float(cos_a);
    obj->spd_y = float(sin_a);
    obj->alpha = 0.1f * alpha_tenths;
    obj->image = Img_Spark6;
    obj->anim_period = 30;
}

// A whole board breaking at once throws thousands of these in one frame. The draws come from one
// burst of the generator, in the order Gfx_AddKind16 and Gfx_AddKind17 would make them, and the
// angles, whole degrees, are looked up: the same pieces as those adders would make.
void Gfx_Explosion(int x, int y) {
    Image_MidHandle(Img_Tile_Part1);
    const Whole_Deg_Table deg = Whole_Deg_Lookup();
    const int n = int(std::min(Gfx_CountFps() * 0.5f, 50.0f));
    Rand_Burst rng;
    for (int i = 0; i < 5; i++) {
        int a = rng.Rand(1, 360) - 1;
        if (rng.Rand(1, 100) > 80) a = -rng.Rand(40, 140); // one in five flies upward
        const float speed = float(rng.Rnd(50, 120));
        const float accel = float(rng.Rnd(100, 200));
        New_Shard(x, y, deg.cos[a], deg.sin[a], speed, accel, float(rng.Rnd(0, 20)));
    }
    for (int i = 0; i < n; i++) {
        const int a = rng.Rand(1, 360) - 1;
        const float speed = float(rng.Rnd(50, 100));
        const float accel = float(-rng.Rnd(100, 300));
        New_Spark(x, y, float(a), deg.cos[a], deg.sin[a], speed, accel, rng.Rand(5, 10));
    }
}

void Gfx_AddKind16(int x, int y, float angle, float speed, float accel) {
    Image_MidHandle(Img_Tile_Part1);
    New_Shard(x, y, Cos_Deg(angle), Sin_Deg(angle), speed, accel, float(Rnd(0, 20)));
}

// Falls, fades in 2 s, and tumbles ever faster.
void Gfx_UpdateKind16(Gfx_Obj* obj) {
    const float s = FrameTime_Sec;
    obj->spd_y += obj->move_accel * s;
    obj->xr += obj->spd_x * s;
    obj->yr += obj->spd_y * s;
    obj->x = int(obj->xr);
    obj->y = int(obj->yr);
    obj->alpha -= 0.5f * s;
    if (obj->alpha <= 0 || Gfx_OutsideView(obj->x, obj->y)) {
        Gfx_Remove(obj);
        return;
    }
    obj->anim_timer = int(obj->anim_timer - 2 * FrameTime_Ms);
    if (obj->anim_timer < 0) {
        obj->img_id += 1;
        if (obj->img_id >= 20) obj->img_id = 0;
        obj->anim_timer = obj->anim_period;
        obj->anim_period = std::max(obj->anim_period - 5, 5);
    }
}

void Gfx_DrawKind16(Gfx_Obj* obj) {
    Draw_SetAlpha(obj->alpha);
    const float sc = 0.3f + 0.8f * obj->alpha; // shrinks as it fades
    Draw_SetScale(sc, sc);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
}

static void Set_Flyer(Gfx_Obj* obj, float angle, float speed, float accel) {
    obj->move_speed = speed;
    obj->move_angle = angle;
    obj->move_accel = accel;
    obj->spd_x = float(Cos_Deg(angle));
    obj->spd_y = float(Sin_Deg(angle));
}

void Gfx_AddKind17(int x, int y, float angle, float speed, float accel) {
    New_Spark(x, y, angle, Cos_Deg(angle), Sin_Deg(angle), speed, accel, Rand(5, 10));
}

// Sparks and glitter: braking to a stop, fading by 1 a second, gone outside the view.
// Returns false when the object has ended.
static bool Fly_And_Fade(Gfx_Obj* obj) {
    const float s = FrameTime_Sec;
    obj->move_speed = std::max(obj->move_speed + obj->move_accel * s, 0.0f);
    const float d = obj->move_speed * s;
    obj->xr += obj->spd_x * d;
    obj->yr += obj->spd_y * d;
    obj->x = int(obj->xr);
    obj->y = int(obj->yr);
    obj->alpha -= s;
    if (obj->alpha <= 0 || Gfx_OutsideView(obj->x, obj->y)) {
        Gfx_Remove(obj);
        return false;
    }
    return true;
}

void Gfx_UpdateKind17(Gfx_Obj* obj) {
    if (!Fly_And_Fade(obj)) return;
    obj->anim_timer = int(obj->anim_timer - 3 * FrameTime_Ms);
    if (obj->anim_timer < 0) {
        obj->img_id += 1;
        if (obj->img_id >= 32) obj->img_id = 0;
        obj->anim_timer = obj->anim_period;
    }
}

void Gfx_DrawKind17(Gfx_Obj* obj) {
    Draw_SetAlpha(obj->alpha);
    Draw_SetBlend(BLEND_LIGHT);
    const float sc = std::max(obj->alpha * 0.7f, 0.1f);
    Draw_SetScale(sc, sc);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
}

void Gfx_SparkRow(int x, int y, int width, int step_min, int step_max) {
    const int per = Fps_Inst > 50 ? 2 : 1;
    int pos = 0;
    while (pos < width) {
        for (int k = 0; k < per; k++) {
            Gfx_Obj* obj = New_At(GFX_SPARK, x + pos, y);
            obj->move_speed = float(Rnd(30, 100));
            obj->move_accel = float(-Rnd(10, 50));
            obj->spd_x = float(Rnd(-3, 3));
            obj->spd_y = float(Rnd(-3, 3));
            obj->alpha = 0.1f * Rand(5, 10);
            obj->image = Img_Spark6;
            obj->anim_period = 30;
        }
        pos += std::max(Rand(step_min, step_max), 1); // a row always moves on
    }
}

// ---- kind 18: glitter ---------------------------------------------------------------------------

void Gfx_Glitter(int x, int y) {
    const int n = std::max(Gfx_CountFps(), 50);
    for (int i = 0; i < n; i++) {
        const float angle = float(Rand(1, 360) - 1);
        const float speed = float(Rnd(30, 70));
        Gfx_AddKind18(x, y, angle, speed, float(-Rnd(50, 100)));
    }
}

void Gfx_AddKind18(int x, int y, float angle, float speed, float accel) {
    Gfx_Obj* obj = New_At(GFX_GLITTER, x, y);
    Set_Flyer(obj, angle, speed, accel);
    obj->alpha = 0.1f * Rand(8, 10);
    obj->image = Img_Spark7;
    obj->anim_period = 30;
}

void Gfx_UpdateKind18(Gfx_Obj* obj) { Fly_And_Fade(obj); }

// Its rotation stays set after it.
void Gfx_DrawKind18(Gfx_Obj* obj) {
    Draw_SetAlpha(obj->alpha);
    Draw_SetBlend(BLEND_LIGHT);
    const float sc = std::max(obj->alpha, 0.1f);
    Draw_SetScale(sc, sc);
    Draw_SetRotation(obj->rotate_angle);
    obj->rotate_angle += 3 * FrameTime_Sec;
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
}

// ---- kind 19: match glows -----------------------------------------------------------------------

struct Glow_Colour {
    int r, g, b;
};
static Glow_Colour Glow_Base(int match_color) {
    switch (match_color) {
    case 2:
        return {255, 60, 60};
    case 3:
        return {220, 150, 50};
    case 4:
        return {220, 220, 50};
    case 5:
        return {50, 250, 70};
    case 6:
        return {22, 80, 250};
    case 7:
        return {250, 50, 250};
    default:
        return {255, 255, 255};
    }
}

void Gfx_SetGlowTarget(int x, int y) {
    Gfx_Glow_Target_X = x;
    Gfx_Glow_Target_Y = y;
}

void Gfx_MatchSparks(float scale, int count, std::span<const Point> cells, int color) {
    const Glow_Colour base = Glow_Base(color);
    const int tx = Gfx_Glow_Target_X, ty = Gfx_Glow_Target_Y;
    for (const Point& cell : cells) {
        // Board space: the view offset is not applied.
        const int cx = cell.x * Cell_W + Table_X0 + Cell_Half_W;
        const int cy = cell.y * Cell_H + Table_Y0 + Cell_Half_H;
        const float angle = float(ATan2_Deg(ty - cy, tx - cx) + Rand(-1, 1));
        for (int j = 0; j <= count; j++) {
            Gfx_Obj* obj = Gfx_New(GFX_MATCH_GLOW);
            // Each axis either on the centre or 17 to 32 pixels off it.
            const int sx = Rand(-1, 1);
            obj->xr = float(cx + sx * (Rand(1, 16) + 16));
            const int sy = Rand(-1, 1);
            obj->yr = float(cy + sy * (Rand(1, 16) + 16));
            obj->x = int(obj->xr);
            obj->y = int(obj->yr);
            obj->z_order = Gfx_Layer_Top;
            obj->Red = float(base.r + Rand(-50, 50));
            obj->Green = float(base.g + Rand(-50, 50));
            obj->Blue = float(base.b + Rand(-50, 50));
            obj->delay_start = int(Rnd(0, 500) + 1000);
            obj->move_angle = angle;
            obj->spd_x = float(Cos_Deg(angle));
            obj->spd_y = float(Sin_Deg(angle));
            obj->move_speed = float(Rnd(300, 400));
            obj->step_x = 0.004f * Rand(-100, 100);
            obj->step_y = 0.004f * Rand(-100, 100);
            obj->alpha = 0.5f + 0.01f * Rand(1, 50);
            // Keeps the hammer's scales 0.75 and 1; at 1.5 one glow in seven gets 0.5.
            obj->scale = scale - float(Rand(1, int(scale * 5)) / 7);
            obj->img_count = 32;
            obj->img_id = float(Rand(0, 31));
            obj->image = Img_Spark9;
            obj->anim_timer = 0;
            obj->anim_period = 5;
        }
    }
}

// Drifts out from its cell while delayed (braking until it creeps back), then flies to the icon.
void Gfx_DrawKind19(Gfx_Obj* obj) {
    const float s = FrameTime_Sec;
    if (obj->delay_start > 0) {
        const float d = obj->move_speed * s;
        obj->xr += obj->step_x * d;
        obj->yr += obj->step_y * d;
        obj->x = int(obj->xr);
        obj->y = int(obj->yr);
        obj->move_speed = std::max(obj->move_speed - 800 * s, -20.0f);
    } else {
        obj->move_speed = 600;
    }
    Draw_SetAlpha(obj->alpha);
    Draw_SetBlend(BLEND_LIGHT);
    Draw_SetScale(obj->scale, obj->scale);
    Draw_SetColor(int(obj->Red), int(obj->Green), int(obj->Blue));
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    Draw_SetColor(255, 255, 255);
    obj->anim_timer = int(obj->anim_timer - FrameTime_Ms);
    if (obj->anim_timer < 0) {
        obj->img_id += 1;
        if (obj->img_id >= obj->img_count) obj->img_id = 0;
        obj->anim_timer = obj->anim_period;
    }
}

// Fades as it nears the icon; ends when it leaves the view.
void Gfx_UpdateKind19(Gfx_Obj* obj) {
    const float d = obj->move_speed * FrameTime_Sec;
    obj->xr += obj->spd_x * d;
    obj->yr += obj->spd_y * d;
    obj->x = int(obj->xr);
    obj->y = int(obj->yr);
    if (Gfx_OutsideView(obj->x, obj->y)) {
        Gfx_Remove(obj);
        return;
    }
    const int tx = Gfx_Glow_Target_X, ty = Gfx_Glow_Target_Y;
    obj->alpha = std::min(float(std::abs(tx - obj->x) + std::abs(ty - obj->y)) * 0.0005f, 1.0f);
}

// ---- kind 20: chain links -----------------------------------------------------------------------

void Gfx_ChainLinks(int x, int y) {
    const int n = int(std::max(Gfx_CountFps() * 0.3f, 20.0f));
    for (int i = 0; i < n; i++) {
        const float angle = float(360 - (Rand(1, 90) + 90));
        const float speed = float(Rnd(70, 130));
        Gfx_AddKind20(x, y, angle, speed, float(-Rnd(30, 50)));
    }
}

void Gfx_AddKind20(int x, int y, float angle, float speed, float accel) {
    Gfx_Obj* obj = New_At(GFX_CHAIN_LINK, x, y);
    obj->zr = 0;
    obj->move_speed = speed;
    obj->move_angle = angle;
    obj->move_accel = accel;
    // A unit direction in space.
    const double a = Rnd(0, angle), b = Rnd(0, angle);
    obj->step_x = float(Cos_Deg(a) * Cos_Deg(b));
    obj->step_y = float(Cos_Deg(a) * Sin_Deg(b));
    obj->step_z = float(Sin_Deg(a));
    obj->spd_y = 0;
    obj->alpha = 2; // fully opaque for its first 1.25 s
    obj->image = Img_Maillon;
    obj->img_id = float(Rand(0, 14));
    obj->rotate_angle = float(Rand(1, 359));
    obj->anim_period = 30;
}

void Gfx_UpdateKind20(Gfx_Obj* obj) {
    const float s = FrameTime_Sec;
    obj->move_speed = std::max(obj->move_speed + obj->move_accel * s, 0.0f);
    const float d = obj->move_speed * s;
    obj->xr += obj->step_x * d;
    obj->yr += obj->step_y * d;
    obj->zr += 1.5f * obj->step_z * d;
    obj->yr += obj->spd_y * s;
    obj->spd_y += 80 * s; // gravity
    obj->x = int(obj->xr);
    obj->y = int(obj->yr);
    obj->alpha -= 0.8f * s;
    // It turns faster the farther it is from depth 0.
    obj->img_id += std::max(std::abs(obj->zr), 7.0f) * 0.75f * s;
    if (obj->img_id > 14) obj->img_id = 0;
    obj->rotate_angle += std::max(std::abs(obj->zr), 20.0f) * 3 * s;
    if (obj->alpha <= 0 || Gfx_OutsideView(obj->x, obj->y)) Gfx_Remove(obj);
}

// Its rotation stays set after it.
void Gfx_DrawKind20(Gfx_Obj* obj) {
    Draw_SetAlpha(obj->alpha);
    Draw_SetBlend(BLEND_ALPHA);
    const float sc = obj->zr < 0 ? 0.41f - 0.003f * std::abs(std::max(obj->zr, -100.0f))
                                 : 0.41f + 0.002f * std::min(obj->zr, 700.0f);
    Draw_SetScale(sc, sc);
    Draw_SetRotation(obj->rotate_angle);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
}
