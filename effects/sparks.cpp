// Board sparks, debris and smoke: the laser's glowing bands, the fragments of removed pieces with
// their trail sparks, the last tiles' running sparks, the move hint's sparkles, and the boulder's
// smoke with its blue sparks.
#include <algorithm>

#include "effects/gfx.h"
#include "effects/gfx_kinds.h"
#include "platform/draw.h"
#include "platform/frametimer.h"
#include "platform/values.h"

// Trail and blue sparks are shed only on machines fast enough to afford them.
constexpr int Shed_Min_Fps = 20;

// ---- kind 4: glowing bands through a cell -------------------------------------------------------

void Gfx_LineFlash(int x, int y) {
    const int jx = Rand(-5, 5);
    const int jy = Rand(-5, 5);
    Gfx_Obj* obj = Gfx_Create(GFX_LINE_FLASH, int(x + (Board_Scale_X * Cell_Half_W + jx)),
                              int(y + (Board_Scale_Y * Cell_Half_H + jy)), 0, Gfx_Layer_Mid);
    obj->alpha = 0.75f;
    obj->width = 0.1f;
}

// The band widens to 8 lines, then narrows back to its core while it fades.
void Gfx_UpdateLineFlash(Gfx_Obj* obj) {
    if (obj->width > 8) {
        obj->alpha -= 0.4f * FrameTime_Ms / 1000;
        if (obj->alpha < 0) {
            Gfx_Remove(obj);
            return;
        }
    }
    obj->width = std::min(obj->width + 15 * FrameTime_Ms / 1000, 16.0f);
}

// The offsets of one band W lines wide and their alphas: the core, the inner lines alternating
// either side, three soft lines past each edge.
static int Band_Lines(int W, float alpha, int* offsets, float* alphas) {
    int n = 0;
    offsets[n] = 0, alphas[n++] = alpha;
    for (int i = 2; i <= W; i++) offsets[n] = (i % 2 == 1) ? -(i / 2) : i / 2, alphas[n++] = alpha;
    int b = W / 2;
    const float soft[3] = {0.8f, 0.6f, 0.4f};
    for (int k = 0; k < 3; k++) offsets[n] = k + 1 + b, alphas[n++] = alpha * soft[k];
    if (W % 2 == 0) b -= 1;
    for (int k = 0; k < 3; k++) offsets[n] = -(k + 1 + b), alphas[n++] = alpha * soft[k];
    return n;
}

void Gfx_DrawLineFlash(Gfx_Obj* obj) {
    Draw_SetBlend(BLEND_LIGHT);
    Draw_SetColor(255, 200, 64);
    Draw_SetRotation(0);
    const int W = obj->width <= 8 ? int(obj->width) : int(16 - obj->width);
    int offsets[32];
    float alphas[32];
    const int n = Band_Lines(std::clamp(W, 0, 16), obj->alpha, offsets, alphas);
    for (int i = 0; i < n; i++) {
        Draw_SetAlpha(alphas[i]);
        const float y = float(obj->y + offsets[i]);
        Draw_Line(float(Table_X0), y, float(Table_X0 + Table_Pix_W), y);
    }
    for (int i = 0; i < n; i++) {
        Draw_SetAlpha(alphas[i]);
        const float x = float(obj->x + offsets[i]);
        Draw_Line(x, float(Table_Y0), x, float(Table_Y0 + Table_Pix_H));
    }
    Draw_SetAlpha(1);
    Draw_SetColor(255, 255, 255);
}

// ---- kind 5: light fragments -------------------------------------------------------------------

void Gfx_Debris(float x, float y, float amount) {
    const float s = FrameTime_Sec;
    const int n = int(std::max(amount * Gfx_CountFps(), 1.0f));
    for (int i = 0; i < n; i++) {
        Gfx_Obj* obj = Gfx_New(GFX_DEBRIS);
        obj->x = int(x + Cell_Half_W * Board_Scale_X + Rnd(-8, 8));
        obj->y = int(y + Cell_Half_H * Board_Scale_Y + Rnd(-8, 8));
        obj->xr = float(obj->x);
        obj->yr = float(obj->y);
        obj->step_x = float(Rnd(-60, 60)) * s;
        obj->step_y = float(Rnd(-60, 60)) * s;
        obj->move_accel = 0.6f + 0.002f * float(Rnd(0, 100));
        obj->zoom_x = obj->zoom_y = 1.5f;
        obj->delay_start = int(Rnd(0, 50));
        obj->z_order =
            Rnd(0, 10) >= 7 ? Gfx_Layer_Back : Gfx_Layer_Mid; // some go behind the pieces
        obj->image = Img_Spark1;
        obj->alpha = 1;
    }
}

// Fragments, puffs and blue sparks: a fixed step per frame, gravity added to the fall.
void Gfx_UpdateFalling(Gfx_Obj* obj) {
    obj->xr += obj->step_x;
    obj->yr += obj->step_y;
    obj->step_y += obj->move_accel * FrameTime_Sec;
    obj->x = int(obj->xr);
    obj->y = int(obj->yr);
}

void Gfx_DrawDebris(Gfx_Obj* obj) {
    Draw_SetBlend(BLEND_LIGHT);
    Draw_SetAlpha(obj->alpha);
    Draw_SetScale(obj->zoom_x, obj->zoom_y);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    // A fresh fragment sheds a trail spark every frame, a half-faded one every other frame.
    if (Fps_Inst > Shed_Min_Fps && Rand(1, 100) > (1 - obj->alpha) * 100)
        Gfx_TrailSpark(float(obj->x), float(obj->y));
    obj->alpha -= FrameTime_Ms / 2500;
    obj->zoom_x -= FrameTime_Ms / 2500;
    obj->zoom_y = obj->zoom_x;
    if (obj->alpha <= 0 || obj->zoom_x <= 0.05f) Gfx_Remove(obj);
}

// ---- kind 7: trail sparks ----------------------------------------------------------------------

namespace {
// Trail and blue sparks start alike: a small glow drifting down from where it was shed; they
// differ only in kind, how fast they speed up and how bright they start.
void Drift_Spark(int kind, float x, float y, float accel_base, float alpha) {
    const float s = FrameTime_Sec;
    Gfx_Obj* obj = Gfx_New(kind);
    obj->x = int(x);
    obj->y = int(y);
    obj->xr = float(obj->x);
    obj->yr = float(obj->y);
    obj->step_x = float(Rnd(-2, 2)) * s;
    obj->step_y = float(Rnd(0, 2) + 1) * s;
    obj->move_accel = accel_base + 0.5f * float(Rnd(0, 2));
    obj->zoom_x = obj->zoom_y = 0.4f;
    obj->state = DRIFT_SPARK_GROWING;
    obj->z_order = Gfx_Layer_Mid;
    obj->image = Img_Spark1;
    obj->alpha = alpha;
}
} // namespace

void Gfx_TrailSpark(float x, float y) { Drift_Spark(GFX_TRAIL_SPARK, x, y, 1, 0.7f); }

void Gfx_UpdateTrailSpark(Gfx_Obj* obj) {
    obj->xr += obj->step_x;
    obj->yr += obj->step_y;
    obj->step_y += obj->move_accel * FrameTime_Sec;
    obj->x = int(obj->xr - View_Offset_X);
    obj->y = int(obj->yr - View_Offset_Y);
}

// Grows while it fades a little, then fades out.
void Gfx_DrawTrailSpark(Gfx_Obj* obj) {
    if (obj->delay_start > 0) return;
    Draw_SetBlend(BLEND_LIGHT);
    Draw_SetAlpha(obj->alpha);
    Draw_SetScale(obj->zoom_x, obj->zoom_y);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    if (obj->state == DRIFT_SPARK_GROWING) {
        obj->alpha -= FrameTime_Ms / 1500;
        obj->zoom_x += 1.5f * FrameTime_Sec;
        obj->zoom_y = obj->zoom_x;
        if (obj->zoom_x >= 0.9f) obj->state = DRIFT_SPARK_FADING;
    } else if (obj->state == DRIFT_SPARK_FADING) {
        obj->alpha -= FrameTime_Ms / 500;
        if (obj->alpha <= 0) Gfx_Remove(obj);
    }
}

// ---- kind 6: sparks running round a cell --------------------------------------------------------

Gfx_Obj* Gfx_AddMover(int kind, int x, int y, float step_x, float step_y, int delay, float alpha,
                      float zoom) {
    Gfx_Obj* obj = Gfx_New(kind);
    obj->state = BORDER_RUN_GROWING;
    obj->x = x;
    obj->y = y;
    obj->xr = float(x);
    obj->yr = float(y);
    obj->zoom_x = obj->zoom_y = zoom;
    obj->step_x = step_x;
    obj->step_y = step_y;
    obj->delay_start = delay;
    obj->z_order = Gfx_Layer_Back;
    obj->image = Img_Spark2;
    obj->alpha = alpha;
    return obj;
}

// One spark every 4 pixels, lit one after another 20 ms apart, clockwise from the top-left corner,
// each drifting on along its edge.
void Gfx_BorderRun(float x, float y, float zoom) {
    const float v = 0.01f * FrameTime_Ms;
    int d = 1;
    for (int i = 1; i <= Cell_W; i += 4, d += 20)
        Gfx_AddMover(GFX_BORDER_RUN, int(x + i), int(y), v, 0, d, 0, zoom);
    for (int i = 1; i <= Cell_H; i += 4, d += 20)
        Gfx_AddMover(GFX_BORDER_RUN, int(x + Cell_W), int(y + i), 0, v, d, 0, zoom);
    for (int i = Cell_W; i >= 1; i -= 4, d += 20)
        Gfx_AddMover(GFX_BORDER_RUN, int(x + i), int(y + Cell_H), -v, 0, d, 0, zoom);
    for (int i = Cell_H; i >= 1; i -= 4, d += 20)
        Gfx_AddMover(GFX_BORDER_RUN, int(x), int(y + i), 0, -v, d, 0, zoom);
}

// Border sparks and sparkles keep a board-space position and are shown through the view.
void Gfx_UpdateBoardDrift(Gfx_Obj* obj) {
    obj->xr += obj->step_x;
    obj->yr += obj->step_y;
    obj->x = int(obj->xr - View_Offset_X);
    obj->y = int(obj->yr - View_Offset_Y);
}

void Gfx_DrawBorderRun(Gfx_Obj* obj) {
    if (obj->delay_start > 0) return;
    Draw_SetBlend(BLEND_LIGHT);
    Draw_SetColor(175, 15, 200);
    Draw_SetAlpha(obj->alpha);
    Draw_SetScale(obj->zoom_x, obj->zoom_y);
    Draw_SetRotation(obj->rotate_angle);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    // A smaller solid core over the glow.
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(obj->zoom_x * 0.5f, obj->zoom_y * 0.5f);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_SetColor(255, 255, 255);
    if (obj->state == BORDER_RUN_GROWING) {
        obj->alpha += FrameTime_Ms / 500;
        obj->zoom_x += FrameTime_Ms / 500;
        obj->zoom_y = obj->zoom_x;
        if (obj->alpha >= 1) obj->state = BORDER_RUN_SHRINKING;
    } else if (obj->state == BORDER_RUN_SHRINKING) {
        obj->alpha -= FrameTime_Ms / 700;
        obj->zoom_x -= FrameTime_Ms / 1000;
        obj->zoom_y = obj->zoom_x;
        if (obj->alpha <= 0) Gfx_Remove(obj);
    }
}

// ---- kind 8: sparkles along a hint arrow --------------------------------------------------------

Gfx_Obj* Gfx_AddMoverImage(Image* image, int kind, int x, int y, float step_x, float step_y,
                           int delay, float alpha, float Fadeout, float zoom) {
    Gfx_Obj* obj = Gfx_AddMover(kind, x, y, step_x, step_y, delay, alpha, zoom);
    obj->image = image;
    obj->Fadeout = Fadeout;
    return obj;
}

void Gfx_SparkleLine(int x, int y, int dx, int dy) {
    for (int i = 0; i <= Cell_W; i += 3)
        Gfx_AddMoverImage(Img_Spark5, GFX_SPARKLE, x + dx * i, y + dy * i, 0, 0, int(Rnd(0, 1000)),
                          1.0f, 32.0f, 0.75f);
}

void Gfx_DrawSparkle(Gfx_Obj* obj) {
    if (obj->delay_start > 0) return;
    Draw_SetBlend(BLEND_LIGHT);
    Draw_SetAlpha(obj->alpha);
    Draw_SetScale(obj->zoom_x, obj->zoom_y);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    Draw_SetScale(1, 1);
    // The fade follows the frame rate; without a measured rate (a stall of a second or more)
    // the sparkle ends at once rather than dividing by nothing.
    const float divisor = float(Fps_Inst) * obj->Fadeout;
    if (divisor <= 0) {
        Gfx_Remove(obj);
        return;
    }
    obj->alpha -= FrameTime_Ms / divisor;
    if (obj->alpha <= 0) Gfx_Remove(obj);
}

// ---- kind 9: smoke puffs ------------------------------------------------------------------------

void Gfx_SmokeBurst(float x, float y, float amount) {
    const float s = FrameTime_Sec;
    const int n = int(std::max(amount * Gfx_CountFps(), 1.0f));
    for (int i = 0; i < n; i++) {
        Gfx_Obj* obj = Gfx_New(GFX_SMOKE);
        obj->x = int(x + Cell_Half_W * Board_Scale_X + Rnd(-2, 2));
        obj->y = int(y + Cell_Half_H * Board_Scale_Y + Rnd(-2, 2));
        obj->xr = float(obj->x);
        obj->yr = float(obj->y);
        obj->step_x = float(Rnd(-30, 30)) * s;
        obj->step_y = float(Rnd(-30, 30)) * s;
        obj->zoom_x = obj->zoom_y = 1.5f;
        obj->delay_start = int(Rnd(0, 20));
        obj->z_order = Gfx_Layer_Mid;
        obj->image = Img_Spark1;
        obj->alpha = 0.5f;
    }
}

// The smoke's colour stays set after it, tinting what is drawn next.
void Gfx_DrawSmoke(Gfx_Obj* obj) {
    Draw_SetColor(50, 50, 100);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(obj->alpha);
    Draw_SetScale(obj->zoom_x, obj->zoom_y);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    if (Rand(1, 100) > 50 && Fps_Inst > Shed_Min_Fps) Gfx_FireSpark(float(obj->x), float(obj->y));
    obj->alpha -= FrameTime_Ms / 2500;
    obj->zoom_x -= FrameTime_Ms / 1000;
    obj->zoom_y = obj->zoom_x;
    if (obj->alpha <= 0 || obj->zoom_x <= 0.1f) Gfx_Remove(obj);
}

// ---- kind 10: blue sparks -----------------------------------------------------------------------

void Gfx_FireSpark(float x, float y) { Drift_Spark(GFX_FIRE_SPARK, x, y, 2, 0.2f); }

// A new blue every frame, left set after it.
void Gfx_DrawFireSpark(Gfx_Obj* obj) {
    if (obj->delay_start > 0) return;
    Draw_SetBlend(BLEND_ALPHA);
    const int r = int(Rnd(0, 2) * 50);
    const int g = int(Rnd(0, 50) + 20);
    const int b = int(Rnd(0, 100) + 150);
    Draw_SetColor(r, g, b);
    Draw_SetAlpha(obj->alpha);
    Draw_SetScale(obj->zoom_x, obj->zoom_y);
    Draw_Image(obj->image, float(obj->x), float(obj->y), int(obj->img_id));
    if (obj->state == DRIFT_SPARK_GROWING) {
        obj->alpha -= FrameTime_Ms / 700;
        obj->zoom_x += 1.5f * FrameTime_Sec;
        obj->zoom_y = obj->zoom_x;
        if (obj->zoom_x >= 0.9f) obj->state = DRIFT_SPARK_FADING;
    } else if (obj->state == DRIFT_SPARK_FADING) {
        obj->alpha -= FrameTime_Ms / 1000;
        if (obj->alpha <= 0) Gfx_Remove(obj);
    }
}
