/*
 * Draws the board and steps its animations in the same pass. One routine lays the cells; the other
 * walks the pieces three times, so that overlays lie above the bodies and flights above both.
 * Scale, alpha, blend and rotation are global drawing settings that carry over from one picture to
 * the next, so the order of the calls matters and several helpers put settings back before they
 * return.
 */
#include "board/draw.h"

#include <algorithm>
#include <cmath>

#include "board/bacteria.h"
#include "board/conttile.h"
#include "board/host.h"
#include "board/piece.h"
#include "board/table.h"
#include "effects/gfx.h"
#include "effects/revealwave.h"
#include "platform/draw.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/values.h"

// Countdowns step by whole milliseconds, truncated toward zero.
static int Countdown(int timer) { return Trunc(timer - FrameTime_Ms); }

static bool Is_Cursor_Cell(int x, int y) { return Cursor_Cell.x == x && Cursor_Cell.y == y; }

static void Contour_Cell_Draw(int x, int y, int px, int py) {
    const ContTile_Entry* t = ContTile_ForCell(x, y);
    if (!t) return;
    // The variant comes from the file: keep it within the pictures the set has.
    const int v = std::clamp(std::min(Table[x][y].background, 1), 0,
                             std::max(t->img_tile->imgs_count - 1, 0));
    // Both sets are indexed by the same variant, so a change of shade keeps the picture's shape
    // choice.
    Image* img = Cell_ContourShade(x, y) > 0 ? t->img_tile->imgs[v] : t->img_tile->imgs_dark[v];
    // The handle moves to the picture's centre so that the rotation turns it in place; the
    // position below therefore adds half a cell.
    Image_MidHandle(img);
    Draw_SetRotation(t->rotation);
    Draw_Image(img, px + 1 + Cell_W / 2, py + 1 + Cell_H / 2);
    Draw_SetRotation(0);
}

// The idle animation of a golden or silver tile: a rare random run through its 40 frames, or a
// continuous one at double speed under the mouse.
static void Tile_Animate(Table_cell& c, bool under_cursor, int cursor_cycles, int chance_above,
                         int period_cursor, int period) {
    // The run count is refilled on each frame under the mouse, so the animation goes on; after the
    // mouse leaves, the runs still counted are played out.
    if (under_cursor) c.Cycle_Cnt = cursor_cycles;
    // A limit of 998 leaves two values in 1000, a 0.2% chance per frame, and 990 leaves 1%. The
    // chance is per drawn frame, so a faster display starts more runs. A hit also cuts a longer
    // count to one run.
    if (Rand(1, 1000) > chance_above) c.Cycle_Cnt = 1;
    if (c.Cycle_Cnt <= 0) return;
    c.anim_timer = Countdown(c.anim_timer);
    if (c.anim_timer > 0) return;
    c.anim_timer = under_cursor ? period_cursor : period;
    // One picture per call at most: when a slow frame overshoots the timer, the excess is dropped
    // and not caught up.
    c.img += 1;
    if (c.img >= 40) {
        c.img = 0;
        c.Cycle_Cnt -= 1;
    }
}

static void Last_Tile_Sparks(Table_cell& c, int x, int y) {
    c.DelayEffect = Countdown(c.DelayEffect);
    if (c.DelayEffect > 0) return;
    // Each cell draws its own wait of 3 to 5 seconds, which keeps the last tiles from sparking in
    // step.
    c.DelayEffect = Trunc(Rnd(3000, 5000));
    const float zoom = Remaining_Tiles <= 2 ? 0.8f : Remaining_Tiles <= 5 ? 0.65f : 0.4f;
    Gfx_BorderRun(Cell_X(x), Cell_Y(y), zoom);
}

void Table_Draw() {
    Draw_SetRotation(0);
    Draw_SetColor(255, 255, 255);
    Draw_SetBlend(BLEND_ALPHA);
    if (Low_Fps_Mode >= 1) Draw_SetViewport(0, 0, Screen_W, Screen_H);
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            Table_cell& c = Table[x][y];
            const int px = Cell_X(x) - View_Offset_X;
            const int py = Cell_Y(y) - View_Offset_Y;
            Draw_SetScale(Board_Scale_X, Board_Scale_Y);
            // The reveal wave replaces the board alpha cell by cell. The last argument is 0 with
            // cell coordinates here, and 1 where pieces pass their pixel position.
            Draw_SetAlpha(RevealWave_Active == 1 ? RevealWave_ValueAt(x, y, 0) : Board_Alpha);
            if (c.is_void) {
                Contour_Cell_Draw(x, y, px, py);
                continue;
            }
            const bool cursor = Is_Cursor_Cell(x, y);
            if (c.background == 0) {
                Draw_Image(Img_Tile_Empty, px, py);
            } else if (c.background == 1) {
                Tile_Animate(c, cursor, 2, 998, 20, 40);
                Draw_Image(Img_Tile_1x40, px, py, c.img);
            } else if (c.background == 2) {
                Tile_Animate(c, cursor, 1, 990, 15, 30);
                Draw_Image(Img_Tile_2x40, px, py, c.img);
            }
            Draw_SetScale(1, 1);
            if (c.background != 0 && Board_Shell.in_play() && Remaining_Tiles <= 10)
                Last_Tile_Sparks(c, x, y);
            // The frame is drawn during its own cell's turn, so cells later in the row order are
            // painted after it.
            if (Selected_Flag == 1 && Selected_Cell.x == x && Selected_Cell.y == y) {
                Draw_SetBlend(BLEND_ALPHA);
                Draw_SetColor(255, 255, 255);
                Draw_SetAlpha(1);
                Draw_SetScale(Board_Scale_X, Board_Scale_Y);
                Draw_Image(Img_Tile_Selected, px, py);
            }
        }
    Draw_SetViewport(0, 0, Screen_W, Screen_H);
}

void Board_SetAlpha(float alpha) { Board_Alpha = alpha; }

// One step of a body animation; a timer already run out advances even with no time passed.
static void Body_Animate(Piece* p) {
    p->anim_timer = Countdown(p->anim_timer);
    if (p->anim_timer > 0) return;
    p->image_id += 1;
    // The negated test also sends a NaN frame back to 0, which a plain >= would let through.
    if (!(p->image_id < p->img_count)) p->image_id = 0;
    p->anim_timer = p->anim_period;
}

// A 10-frame overlay animation at 70 ms a frame.
static void Overlay_Animate(int* frame, int* timer, int frames) {
    *timer = Countdown(*timer);
    if (*timer > 0) return;
    *frame += 1;
    if (*frame >= frames) *frame = 0;
    *timer = 70;
}

// A piece's x and y are the top left of its box in board space; the view offset takes them to the
// screen and half a cell to the centre.
static int Centre_X(const Piece* p) { return p->x - View_Offset_X + Cell_W / 2; }
static int Centre_Y(const Piece* p) { return p->y - View_Offset_Y + Cell_H / 2; }

static void Piece_DrawBody(Piece* p) {
    // Body_Animate is called under three separate conditions in this function. A piece that met
    // two of them would step its timer twice a frame and run too fast.
    if (p->color <= 8 && p->img_count > 1) Body_Animate(p);
    const int cx = Centre_X(p), cy = Centre_Y(p);
    float alpha = Board_Alpha;
    // Only a piece at rest follows the reveal wave; one that falls, flies or has been triggered
    // keeps the board alpha.
    if (RevealWave_Active == 1 && Board_Shell.in_play() && !p->falling && !p->moving_on_bezier &&
        !p->triggered) {
        const float v = RevealWave_ValueAt(p->x, p->y, 1);
        // A value of -1 leaves the board alpha in place.
        if (v != -1) alpha = v;
    }
    Draw_SetAlpha(alpha);
    if (p->color >= 1 && p->color < 8 && !Board_Shell.plain_drawing()) {
        // The halo sets the board alpha, which the body keeps: haloed gems skip the reveal fade.
        p->halo_size += FrameTime_Sec * 150;
        // halo_size is an angle in degrees: at 150 a second a pulse takes 2.4 seconds, and s
        // swings between 0.4 and 0.8.
        const float s = 0.6f + 0.2f * static_cast<float>(Sin_Deg(p->halo_size));
        Draw_SetScale(Board_Scale_X * s * 0.9f, Board_Scale_Y * s * 0.9f);
        // The colour test above keeps this index within the seven halos, 0 to 6.
        Image* halo = Img_Halo[p->color - 1];
        Image_MidHandle(halo);
        Draw_SetBlend(BLEND_LIGHT);
        Draw_SetAlpha(Board_Alpha * 1.0f);
        Draw_Image(halo, cx, cy);
    }
    if (p->color == KIND_LAUNCHER || p->color == KIND_ROCKET) Body_Animate(p);
    Draw_SetScale(Board_Scale_X * 0.9f, Board_Scale_Y * 0.9f);
    if (p->color == KIND_TAR) {
        // Boulders spin at full size; below 10 ms a frame the whole-degree rotation stands still.
        Draw_SetScale(1, 1);
        // The angle is cut to whole degrees on each frame: at 16 ms it gains 1.6 and keeps 1.
        p->Rotation = Trunc(std::fmod(p->Rotation + 0.1 * FrameTime_Ms, 360.0));
        Body_Animate(p);
    }
    Image_MidHandle(p->image);
    Draw_SetRotation(static_cast<float>(p->Rotation));
    Draw_SetBlend(BLEND_ALPHA);
    Draw_Image(p->image, cx, cy, Trunc(p->image_id));
    // Rotation is reset before the rays and the next piece are drawn, or they would inherit this
    // piece's angle.
    Draw_SetRotation(0);
    if (p->color == KIND_BACTERIA_RED || p->color == KIND_BACTERIA) Bacteria_DrawRays(p);
}

static void Piece_DrawOverlays(Piece* p) {
    // The chains set no alpha of their own: they take the alpha in force.
    if (p->shields_count == 1) {
        // A single chain plays 40 frames a second, so its 32 frames loop in 0.8 seconds at a fixed
        // angle. The double chain below plays 200 a second, a loop of 0.16 seconds, and also turns
        // 80 degrees a second.
        p->shield_img += FrameTime_Sec * 40;
        if (p->shield_img >= 32) p->shield_img = 0;
        Piece_DrawShield(p->x, p->y, Img_Chain1, p->shield_img, p->shield1_angle,
                         Board_Scale_X * 0.9f, Board_Scale_Y * 0.9f, 1.0f);
    } else if (p->shields_count == 2) {
        p->shield_img += FrameTime_Sec * 200;
        if (p->shield_img >= 32) p->shield_img = 0;
        p->shield2_angle -= 80 * FrameTime_Sec;
        Piece_DrawShield(p->x, p->y, Img_Chain2, p->shield_img, p->shield2_angle,
                         Board_Scale_X * 0.9f, Board_Scale_Y * 0.9f, 1.0f);
    }
    if (p->bomb != 0) {
        Overlay_Animate(&p->bomb_img_id, &p->bomb_anim_timer, 10);
        Draw_SetAlpha(Board_Alpha);
        Image_MidHandle(Img_Pumpkin);
        Draw_SetScale(Board_Scale_X * 0.8f * 0.9f, Board_Scale_Y * 0.8f * 0.9f);
        Draw_SetBlend(BLEND_ALPHA);
        // The 5-pixel shift is multiplied by the board scale, so it shrinks and grows together
        // with the picture.
        Draw_Image(Img_Pumpkin, Trunc(p->x + 5 * Board_Scale_X - View_Offset_X + Cell_W / 2),
                   Trunc(p->y + 5 * Board_Scale_Y - View_Offset_Y + Cell_H / 2), p->bomb_img_id);
        Draw_SetScale(1, 1);
        Draw_SetAlpha(Board_Alpha);
    }
    if (p->laser != 0) {
        Overlay_Animate(&p->laser_img_id, &p->laser_anim_timer, 10);
        Draw_SetAlpha(Board_Alpha);
        Image_MidHandle(Img_Flower_Laser);
        Draw_SetScale(Board_Scale_X * 0.9f * 0.9f, Board_Scale_Y * 0.9f * 0.9f);
        Draw_SetBlend(BLEND_LIGHT);
        Draw_Image(Img_Flower_Laser, p->x - 2 - View_Offset_X + Cell_W / 2,
                   p->y - 4 - View_Offset_Y + Cell_H / 2, p->laser_img_id);
        Draw_SetScale(1, 1);
        Draw_SetAlpha(Board_Alpha);
    }
    if (p->golden != 0) {
        // With one frame the index returns to 0 at each step, so the picture never changes.
        Overlay_Animate(&p->golden_img_id, &p->golden_anim_timer, 1);
        Draw_SetAlpha(Board_Alpha * 0.35f);
        Image_MidHandle(Img_Golden);
        Draw_SetScale(Board_Scale_X * 0.9f * 0.8f, Board_Scale_Y * 0.9f * 0.8f);
        Draw_SetBlend(BLEND_ALPHA);
        Draw_Image(Img_Golden, Centre_X(p), Centre_Y(p));
        Draw_SetScale(1, 1);
        // The next piece's chain takes the alpha in force, so the golden picture's 0.35 must not
        // be left behind.
        Draw_SetAlpha(Board_Alpha);
    }
}

static void Piece_DrawFlight(Piece* p) {
    // Stretched by its top left: the body fades out along the path.
    const int x0 = Trunc(Centre_X(p) - (p->image_dx / 2) * Board_Scale_X);
    // Half the scaled size is taken off the centre, which keeps the picture centred on its path at
    // any board scale.
    const int y0 = Trunc(Centre_Y(p) - (p->image_dy / 2) * Board_Scale_Y);
    Draw_SetBlend(BLEND_ALPHA);
    // bz_t is 0 at the start of a flight, so the body begins at the board alpha; at 0.5 on a fully
    // opaque board it is half faded.
    Draw_SetAlpha(Board_Alpha - p->bz_t);
    Draw_ImageRect(p->image, x0, y0, p->image_dx * Board_Scale_X, p->image_dy * Board_Scale_Y,
                   Trunc(p->image_id));
}

void Pieces_Draw() {
    Pieces_ForEach([](Piece* p) {
        if (p->moving_on_bezier != 1) Piece_DrawBody(p);
    });
    Draw_SetScale(1, 1);
    Pieces_ForEach([](Piece* p) {
        if (p->moving_on_bezier != 1) Piece_DrawOverlays(p);
    });
    Pieces_ForEach([](Piece* p) {
        if (p->moving_on_bezier != 0) Piece_DrawFlight(p);
    });
    // The last flight leaves its faded alpha in force, so the board alpha is put back for whatever
    // is drawn next.
    Draw_SetAlpha(Board_Alpha);
}

void Piece_DrawShield(int x, int y, Image* image, float frame, float angle, float scale_x,
                      float scale_y, float /*alpha: the alpha in force applies*/) {
    Draw_SetRotation(angle);
    Draw_SetScale(scale_x, scale_y);
    Draw_SetBlend(BLEND_ALPHA);
    // No handle is set here: the picture must already have its handle in the centre, or the chain
    // would sit off the piece.
    Draw_Image(image, x - View_Offset_X + Cell_W / 2, y - View_Offset_Y + Cell_H / 2, Trunc(frame));
    Draw_SetRotation(0);
    Draw_SetScale(1, 1);
}
