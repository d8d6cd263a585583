/*
 * Shows the hammer charge in the HUD and runs the sparks of the hammer panel. Each draw picks one
 * of four looks from Hammer_Points: a filling icon, two animated icons with a ring, or the last
 * icon alone. The icon's frame position is shared state from board/hammer.h, so it carries on from
 * one frame and one hammer level to the next. Sparks take a separate path: a spawn function sets
 * speeds and delays, then the update function walks the particle through its phases and draws it.
 */
#include "board/hammerpanel.h"

#include "board/draw.h"
#include "board/hammer.h"
#include "effects/particles.h"
#include "platform/draw.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/values.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int Icon_Frames = 16;

// Phases (the particles' `state`) of the hammer's sparks, both the drift and the burst.
enum Hammer_Spark_State {
    HAMMER_SPARK_APPEARING = Particle_Starting, // hidden for its delay, then fades in and grows
    HAMMER_SPARK_HOLDING = 2,                   // still at full light for its second delay
    HAMMER_SPARK_FLYING_OUT = 3,                // moves off fading, until it turns and drops
    HAMMER_SPARK_FALLING = 4,                   // drops, fading and shrinking, until it is gone
};

// Into 0 ... 360.
float Normalised(float a) {
    // fmod keeps the sign, so a negative angle still needs the 360 added: -400 becomes -40, then
    // 320.
    if (std::fabs(a) >= 360) a = std::fmod(a, 360.0f);
    if (a < 0) a += 360;
    return a;
}

void Icon_Draw(Image* img) {
    Draw_SetAlpha(Board_Alpha);
    Draw_Image(img, static_cast<float>(Hammer_Panel_X), static_cast<float>(Hammer_Panel_Y),
               Trunc(Hammer_Blink_Alpha));
}

// Gravity is a vertical speed kept apart from the speed along the angle, so a spark can curve down
// while its angle stays the same.
void Move(Particle* p, float s) {
    p->speed += p->accel * s;
    Particle_MoveAlongAngle(p);
    p->y += p->Gravity * s;
    p->Gravity += p->Gravity_accel * s;
}

bool Off_Screen(const Particle* p) {
    return p->x < -p->img_dx || p->x > Screen_W + p->img_dx || p->y < -p->img_dy ||
           p->y > Screen_H + p->img_dy;
}

} // namespace

void HammerPanel_Draw() {
    if (Hammer_Disabled == 1) return;
    const int points = Hammer_Points;
    // A threshold belongs to the higher look: 49 points still fill the faint icon, 50 show the
    // first hammer with its ring at zero.
    if (points < Hammer_Level1_Points) {
        Draw_SetAlpha(Board_Alpha);
        HammerPanel_DrawCharge(Img_Hammer, Hammer_Panel_X, Hammer_Panel_Y, points,
                               Hammer_Level1_Points);
    } else if (points < Hammer_Level2_Points) {
        HammerPanel_DrawOval(Img_Ovale_Hammer2, Hammer_Oval2_X, Hammer_Oval2_Y,
                             Hammer_Level1_Points, Hammer_Level2_Points);
        HammerPanel_Blink(20);
        Icon_Draw(Img_Hammer);
    } else if (points < Hammer_Level3_Points) {
        HammerPanel_DrawOval(Img_Ovale_Hammer3, Hammer_Oval3_X, Hammer_Oval3_Y,
                             Hammer_Level2_Points, Hammer_Level3_Points);
        HammerPanel_Blink(17);
        Icon_Draw(Img_Hammer2);
    } else {
        HammerPanel_Blink(15);
        Icon_Draw(Img_Hammer3);
    }
    Draw_SetAlpha(Board_Alpha);
}

// At 90 points between 50 and 120, f is 40 / 70 x 16 = 9.14: cell 8 is drawn solid and cell 9 at
// alpha 0.1, the fraction cut to tenths. Hammer_Points must be at least lo and below hi, or the
// cell index leaves 0 to 15.
void HammerPanel_DrawOval(Image* img, int x, int y, int lo, int hi) {
    const float f =
        static_cast<float>(Hammer_Points - lo) / static_cast<float>(hi - lo) * Icon_Frames;
    const int n = Trunc(f);
    const float a = Trunc((f - n) * 10) * 0.1f;
    // Not dimmed with the board: the ring stays readable under a tip.
    Draw_SetAlpha(a);
    Draw_Image(img, static_cast<float>(x), static_cast<float>(y), n);
    if (n >= 1) {
        Draw_SetAlpha(1);
        Draw_Image(img, static_cast<float>(x), static_cast<float>(y), n - 1);
    }
}

void HammerPanel_Blink(float rate) {
    Hammer_Blink_Cnt = Trunc(Hammer_Blink_Cnt - FrameTime_Sec); // one down per frame
    if (Hammer_Blink_Cnt > 0) return;
    if (Hammer_Blink_Dir == 0) {
        Hammer_Blink_Alpha += rate * FrameTime_Sec;
        // 16 would be past the last cell, so the position snaps to 15 before it turns. At rate 20
        // the way up takes about 0.8 s.
        if (Hammer_Blink_Alpha >= Icon_Frames) {
            Hammer_Blink_Alpha = Icon_Frames - 1;
            Hammer_Blink_Dir = 1;
        }
    } else {
        Hammer_Blink_Alpha -= rate * FrameTime_Sec;
        if (Hammer_Blink_Alpha <= 0) {
            Hammer_Blink_Alpha = 0;
            Hammer_Blink_Dir = 0;
        }
    }
}

void HammerPanel_DrawCharge(Image* img, int x, int y, int value, int max) {
    Hammer_Flash_Timer -= FrameTime_Sec;
    if (Hammer_Flash_Timer > 0) Draw_SetColor(200, 30, 0);
    // Must come before the level line and the viewport, which are placed by the icon box.
    Hammer_UpdateIconBox();
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    Draw_SetAlpha(Board_Alpha / 4);
    Draw_Image(img, fx, fy, 0);

    int vx, vy, vw, vh;
    Draw_GetViewport(&vx, &vy, &vw, &vh);
    // 25 of 50 points give 38 pixels; with the box top at 436 the line lies at 436 + 77 - 38 =
    // 475. A max of 0 counts as no charge instead of dividing by zero.
    const int h = max > 0 ? Trunc(77.0 * value / max) : 0;
    const int line = Hammer_Icon_Y + Hammer_Icon_H - h;
    Draw_SetViewport(Hammer_Icon_X, line, Hammer_Icon_W, Hammer_Icon_H);
    const float x0 = static_cast<float>(Hammer_Icon_X),
                x1 = static_cast<float>(Hammer_Icon_X + Hammer_Icon_W);
    Draw_SetAlpha(Board_Alpha * 0.5f);
    Draw_SetColor(255, 255, 0);
    Draw_SetLineWidth(1);
    Draw_Line(x0, static_cast<float>(line), x1, static_cast<float>(line));
    Draw_SetAlpha(Board_Alpha * 0.2f);
    Draw_Line(x0, static_cast<float>(line + 1), x1, static_cast<float>(line + 1));
    Draw_Line(x0, static_cast<float>(line - 1), x1, static_cast<float>(line - 1));
    Draw_SetAlpha(Board_Alpha);
    Draw_SetColor(255, 255, 255);
    Draw_Image(img, fx, fy, 0); // solid from the level line down
    Draw_SetViewport(vx, vy, vw, vh);
    Draw_SetColor(255, 255, 255);
}

Particle* HammerFx_SpawnDrift(int px, int py) {
    Particle* p = Particles_Acquire(px, py);
    if (!p) return nullptr;
    p->alpha = 0;
    p->alpha_inc_speed = static_cast<float>(Rnd(7, 20));
    p->angle = 200; // all together, to the left and a little up
    p->speed = 100;
    p->accel = static_cast<float>(Rand(4, 8));
    p->Gravity = 0;
    p->Gravity_accel = 0;
    p->delay1 = 100 + Rand(1, 100);
    // Both waits add up to 200 ms, so a spark that appears late holds for less and all set off at
    // nearly the same time: 130 ms hidden leaves 70 ms of holding.
    p->delay2 = 200 - p->delay1;
    return p;
}

Particle* HammerFx_SpawnBurst(int px, int py) {
    Particle* p = Particles_Acquire(px, py);
    if (!p) return nullptr;
    p->alpha = 0;
    p->alpha_inc_speed = static_cast<float>(Rnd(15, 20));
    // Away from a point on the picture's right edge, so the burst opens toward the board.
    const double a =
        std::atan2(py - 0.7 * Particles_Src_H, static_cast<double>(px - Particles_Src_W));
    // For px 0 and py 0 in a 66 x 84 picture the arguments are -58.8 and -66, which gives about
    // -138 degrees, made 222: left and up.
    p->angle = Normalised(static_cast<float>(a * 180.0 / 3.14159265358979));
    p->speed = static_cast<float>(Rand(2, 170));
    p->accel = static_cast<float>(Rand(10, 20));
    p->Gravity = 0;
    p->Gravity_accel = 4;
    p->delay1 = 100 + Rand(1, 150);
    p->delay2 = 400 + Rand(1, 100);
    return p;
}

void HammerFx_UpdateParticle(Particle* p) {
    const float s = FrameTime_Sec, ms = FrameTime_Ms;
    // With alpha_inc_speed 10 this adds 1.0 per second to a normal fade of 0.2 or 0.25, so moving
    // sparks are finished much sooner.
    const float slow = Fps_Inst < 30 ? 0.1f * p->alpha_inc_speed * s : 0; // fade faster when slow
    switch (p->state) {
    case HAMMER_SPARK_APPEARING:
        if (p->delay1 > 0) {
            p->delay1 = Trunc(p->delay1 - ms);
            return; // hidden until it appears
        }
        p->alpha += p->alpha_inc_speed * s;
        p->scale = std::min(2.0f, p->scale + 0.4f * s);
        if (p->alpha >= 1) {
            p->state = HAMMER_SPARK_HOLDING;
            // delay1 is the running timer of both waits, so the second wait is loaded into it
            // here.
            p->delay1 = p->delay2;
        }
        break;
    case HAMMER_SPARK_HOLDING:
        p->delay1 = Trunc(p->delay1 - ms);
        if (p->delay1 <= 0) p->state = HAMMER_SPARK_FLYING_OUT;
        break;
    case HAMMER_SPARK_FLYING_OUT:
        Move(p, s);
        p->alpha -= 0.02f * p->alpha_inc_speed * s;
        // At alpha_inc_speed 10 the fade from 1 to 0.7 takes about 1.5 s. The state changes in the
        // same step, so the turn and the new random speed are applied once.
        if (p->alpha < 0.7f) {
            // Turns a little, slows down and drops.
            p->angle = Normalised(p->angle + Rand(-30, 30));
            p->Gravity_accel = 150;
            p->Gravity = 0;
            p->speed = static_cast<float>(50 + Rand(1, 100));
            p->accel = static_cast<float>(-Rand(10, 50));
            p->state = HAMMER_SPARK_FALLING;
        }
        p->alpha -= slow;
        p->scale = std::min(2.0f, p->scale + 0.25f * s);
        if (p->alpha <= 0 || Off_Screen(p)) p->state = Particle_Finished;
        break;
    case HAMMER_SPARK_FALLING:
        Move(p, s);
        p->alpha -= 0.025f * p->alpha_inc_speed * s + slow;
        p->scale = std::max(0.1f, p->scale - 0.3f * s);
        if (p->alpha <= 0 || Off_Screen(p)) p->state = Particle_Finished;
        break;
    default:
        break;
    }
    Particle_Draw(p);
}
