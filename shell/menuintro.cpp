#include "shell/menuintro.h"

#include <algorithm>
#include <cmath>

#include "effects/particles.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/mainmenu.h"
#include "shell/resources.h"

namespace {

constexpr float Intro_Fade_Rate = 0.75f; // alpha per second of the pictures and the landed sparks
constexpr float Castle_Spacing = 2.5f, Title_Spacing = 2.0f;
constexpr int Castle_X = 0, Castle_Y = 27;

// Phases (the particles' `state`) of the castle's sparks.
enum Castle_Spark_State {
    CASTLE_SPARK_FLYING_IN = Particle_Starting, // flies in along its angle to its pixel
    CASTLE_SPARK_HOLDING = 2,                   // landed: waits out the rest of its flight time
    CASTLE_SPARK_FADING_OUT = 3, // fades as the castle fades in, and ends when it is gone
};
// Phases of the title's sparks.
enum Title_Spark_State {
    TITLE_SPARK_FLYING_IN = Particle_Starting, // waits unseen, then flies to its pixel
    TITLE_SPARK_GLOWING = 2,                   // landed: glows until the title starts fading in
    TITLE_SPARK_FADING_OUT = 3,                // fades, and ends when it is gone
};
// Phases of the hourglass burst's sparks.
enum Hourglass_Spark_State {
    HOURGLASS_SPARK_APPEARING = Particle_Starting, // hidden for its delay, then fades in and grows
    HOURGLASS_SPARK_HOLDING = 2,    // still at full light until the burst's wait is over
    HOURGLASS_SPARK_FLYING_OFF = 3, // flies off and drops, fading and shrinking, until it is gone
};

// Each stage starts from the same drawing state and the background of its part of the intro.
void Stage_Begin() {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Draw_SetAlpha(1);
    MainMenu_Bckg =
        MenuIntro_Stage <= INTRO_CASTLE_FADE_IN ? Img_Bckg_Main_Menu_NoCastle : Img_Bckg_Main_Menu;
}

void Count_Down(int& timer) { timer = Trunc(timer - FrameTime_Ms); }

// A part of the intro begins: sparks from one in n of the lit pixels of its map, the map's top
// left at (x0, y0) and its pixels `spacing` apart on the screen, then the part assembles.
void Start_Part(Image* map, Particle_Spawn_Fn spawn, Particle_Update_Fn update, int n, int x0,
                int y0, float spacing, int assemble_stage) {
    Stage_Begin();
    Particles_FromImage({.image = map,
                         .spawn_fn = spawn,
                         .update_fn = update,
                         .n = n,
                         .x0 = x0,
                         .y0 = y0,
                         .spacing = spacing,
                         .particle_image = Img_Spark6b,
                         .frames = 32,
                         .scale = 1.0f,
                         .anim_period = 5});
    MenuIntro_Stage = assemble_stage;
}

// The sparks fly until every one has landed; then the part's picture fades in.
void Assemble_Part(int fade_stage) {
    Stage_Begin();
    MenuIntro_Done = 1;
    Particles_UpdateDraw();
    if (MenuIntro_Done == 1) {
        MenuIntro_Stage = fade_stage;
        MenuIntro_Fade = 0;
    }
}

// Whole degrees 0 to 359 pointing from (x, y) to (tx, ty).
int Angle_To(float x, float y, float tx, float ty) {
    int a = Trunc(std::atan2(ty - y, tx - x) * 180.0 / M_PI);
    return a < 0 ? a + 360 : a;
}

} // namespace

// ---- driving -----------------------------------------------------------------------------------

void MenuIntro_Start() {
    MenuIntro_Stage = MainMenu_NoCastle == 1 ? INTRO_CASTLE_START : INTRO_TITLE_START;
}

void MenuIntro_Stop() {
    MenuIntro_Stage = INTRO_DONE;
    Particles_Clear();
}

void MenuIntro_Update() {
    switch (MenuIntro_Stage) {
    case INTRO_CASTLE_START:
        MenuIntro_CastleStart();
        break;
    case INTRO_CASTLE_ASSEMBLE:
        MenuIntro_CastleAssemble();
        break;
    case INTRO_CASTLE_FADE_IN:
        MenuIntro_CastleFadeIn();
        break;
    case INTRO_TITLE_START:
        MenuIntro_TitleStart();
        break;
    case INTRO_TITLE_ASSEMBLE:
        MenuIntro_TitleAssemble();
        break;
    case INTRO_TITLE_FADE_IN:
        MenuIntro_TitleFadeIn();
        break;
    default:
        break;
    }
}

// ---- the castle (first visit only) -------------------------------------------------------------

void MenuIntro_CastleStart() {
    Start_Part(Img_Map_Castle, MenuIntro_CastleSpawn, MenuIntro_CastleParticle, 10, Castle_X,
               Castle_Y, Castle_Spacing, INTRO_CASTLE_ASSEMBLE);
}

void MenuIntro_CastleAssemble() { Assemble_Part(INTRO_CASTLE_FADE_IN); }

void MenuIntro_CastleFadeIn() {
    Stage_Begin();
    Draw_SetAlpha(MenuIntro_Fade);
    Draw_Image(Img_Bckg_Main_Menu_OnlyCastle, 0, 0);
    Draw_SetAlpha(1);
    MenuIntro_Fade += Intro_Fade_Rate * FrameTime_Sec;
    Particles_UpdateDraw(); // the landed sparks fade out as the castle fades in
    if (MenuIntro_Fade >= 1) {
        MenuIntro_Stage = INTRO_TITLE_START;
        MainMenu_Bckg = Img_Bckg_Main_Menu;
    }
}

Particle* MenuIntro_CastleSpawn(int px, int py) {
    Particle* p = Particles_Acquire(px, py);
    if (!p) return nullptr;
    const int tx = Trunc(Particles_Src_X + px * Particles_Src_Spacing);
    const int ty = Trunc(Particles_Src_Y + py * Particles_Src_Spacing);
    const int a = Rand(1, 360) - 1;
    const int d = Rand(Screen_W, Screen_W + 100);
    p->dist = p->dist_max = float(d);
    p->angle = float(a);
    // Start d pixels away on the far side, so the straight flight along `angle` ends on the target.
    const int back = (a + 180) % 360;
    p->x = tx + d * Cos_Table[back];
    p->y = ty + d * Sin_Table[back];
    p->state = CASTLE_SPARK_FLYING_IN;
    p->speed = 350;
    p->delay1 = Trunc(d * 1000.0 / 350 + 1);
    p->alpha = 1.0f;
    p->alpha_inc_speed = Intro_Fade_Rate;
    return p;
}

void MenuIntro_CastleParticle(Particle* p) {
    const float s = FrameTime_Sec;
    switch (p->state) {
    case CASTLE_SPARK_FLYING_IN: // fast at first, slowing to 60 px/s at the target, shrinking
        p->speed = 60 + 950 * p->dist / p->dist_max;
        Particle_MoveAlongAngle(p);
        p->dist -= p->speed * s;
        if (p->dist < 0) p->state = CASTLE_SPARK_HOLDING;
        p->scale = 0.3f + 0.7f * p->dist / p->dist_max;
        Count_Down(p->delay1);
        MenuIntro_Done = 0;
        break;
    case CASTLE_SPARK_HOLDING:
        Count_Down(p->delay1);
        if (p->delay1 <= 0) p->state = CASTLE_SPARK_FADING_OUT;
        break;
    case CASTLE_SPARK_FADING_OUT:
        p->alpha -= p->alpha_inc_speed * s;
        if (p->alpha <= 0) p->state = Particle_Finished;
        break;
    default:
        break;
    }
    Particle_Draw(p);
}

// ---- the title (every visit) -------------------------------------------------------------------

void MenuIntro_TitleStart() {
    Start_Part(Img_Map_Title, MenuIntro_TitleSpawn, MenuIntro_TitleParticle, 8, MainMenu_Title_X,
               MainMenu_Title_Y, Title_Spacing, INTRO_TITLE_ASSEMBLE);
}

void MenuIntro_TitleAssemble() { Assemble_Part(INTRO_TITLE_FADE_IN); }

void MenuIntro_TitleFadeIn() {
    Stage_Begin();
    MenuIntro_Fade += Intro_Fade_Rate * FrameTime_Sec;
    if (MenuIntro_Fade < 1) {
        Draw_SetAlpha(MenuIntro_Fade);
        Draw_Image(Img_Title, float(MainMenu_Title_X), float(MainMenu_Title_Y));
        Draw_SetAlpha(1);
    }
    Particles_UpdateDraw();
    if (MenuIntro_Fade >= 1) MenuIntro_Stage = INTRO_DONE;
}

Particle* MenuIntro_TitleSpawn(int px, int py) {
    Particle* p = Particles_Acquire(px, py);
    if (!p) return nullptr;
    const float tx = float(Trunc(Particles_Src_X + px * Particles_Src_Spacing));
    const float ty = float(Trunc(Particles_Src_Y + py * Particles_Src_Spacing));
    // Thrown out of a small square around (176, 240).
    p->x = float(172 + Rand(1, 8));
    p->y = float(236 + Rand(1, 8));
    p->angle = float(Angle_To(p->x, p->y, tx, ty));
    p->dist = p->dist_max =
        float(Trunc(std::sqrt((ty - p->y) * (ty - p->y) + (tx - p->x) * (tx - p->x))));
    p->state = TITLE_SPARK_FLYING_IN;
    p->speed = Rnd(0.8, 1.4);  // a speed factor
    p->delay2 = Rand(1, 1000); // the wait before taking off
    p->delay1 = 2000 - p->delay2;
    p->alpha = 0;
    p->alpha_inc_speed = Intro_Fade_Rate;
    return p;
}

void MenuIntro_TitleParticle(Particle* p) {
    const float s = FrameTime_Sec;
    switch (p->state) {
    case TITLE_SPARK_FLYING_IN: {
        MenuIntro_Done = 0;
        if (p->delay2 > 0) { // not yet taken off: invisible
            Count_Down(p->delay2);
            return;
        }
        // Speeds up from 30 to 400 px/s until a third of the way is left, then slows to 30.
        const float f = p->dist_max > 0 ? p->dist / p->dist_max : 0;
        const float v = f > 0.33f ? 582.2388f - 370 * p->dist / (0.67f * p->dist_max)
                                  : 370 * p->dist / (0.33f * p->dist_max) + 30;
        const float step = v * p->speed * s;
        p->x += Cos_Of(p->angle) * step;
        p->y += Sin_Of(p->angle) * step;
        p->dist -= step;
        if (p->dist < 0) p->state = TITLE_SPARK_GLOWING;
        p->scale = p->dist_max > 0 ? 0.3f + 0.7f * (p->dist_max - p->dist) / p->dist_max : 1.0f;
        if (p->alpha < 1) p->alpha += 0.1f * s;
        Count_Down(p->delay1);
        break;
    }
    case TITLE_SPARK_GLOWING:
        // Landed: glowing until stage 5 has begun and 2 s have passed since the spawn.
        if (p->alpha < 1) p->alpha += 0.1f * s;
        if (p->delay1 > 0)
            Count_Down(p->delay1);
        else if (MenuIntro_Stage == INTRO_TITLE_FADE_IN)
            p->state = TITLE_SPARK_FADING_OUT;
        break;
    case TITLE_SPARK_FADING_OUT:
        p->alpha -= p->alpha_inc_speed * s;
        if (p->alpha <= 0) p->state = Particle_Finished;
        break;
    default:
        break;
    }
    Particle_Draw(p);
}

// ---- the hourglass burst -----------------------------------------------------------------------

Particle* HourglassFx_Spawn(int px, int py) {
    Particle* p = Particles_Acquire(px, py);
    if (!p) return nullptr;
    p->x = Particles_Src_X + px * Particles_Src_Spacing;
    p->y = Particles_Src_Y + py * Particles_Src_Spacing;
    p->state = HOURGLASS_SPARK_APPEARING;
    p->alpha = 0;
    p->alpha_inc_speed = Rnd(10, 30);
    p->speed = 60;
    // Away from the picture's centre.
    double a = std::atan2(double(py - Particles_Src_H / 2), double(px - Particles_Src_W / 2)) *
               180.0 / M_PI;
    if (std::fabs(a) >= 360) a = std::fmod(a, 360.0);
    if (a < 0) a += 360;
    p->angle = float(a);
    p->accel = float(Rand(5, 12));
    p->Gravity = 0;
    p->Gravity_accel = 100;
    p->delay1 = Rand(1, 500);
    p->delay2 = 1700 - p->delay1;
    p->img_max = std::max(Particles_Img_Frames, 1);
    return p;
}

void HourglassFx_Particle(Particle* p) {
    const float s = FrameTime_Sec;
    switch (p->state) {
    case HOURGLASS_SPARK_APPEARING:
        if (p->delay1 > 0) {
            Count_Down(p->delay1);
            return;
        }
        p->alpha += p->alpha_inc_speed * s;
        p->scale = std::min(1.0f, p->scale + 0.25f * s);
        if (p->alpha >= 1) p->state = HOURGLASS_SPARK_HOLDING, p->delay1 = p->delay2;
        break;
    case HOURGLASS_SPARK_HOLDING: // every spark leaves its place about 1.7 s after the burst began
        Count_Down(p->delay1);
        if (p->delay1 <= 0) p->state = HOURGLASS_SPARK_FLYING_OFF;
        break;
    case HOURGLASS_SPARK_FLYING_OFF: {
        p->speed += p->accel * s;
        Particle_MoveAlongAngle(p);
        p->y += p->Gravity * s;
        p->Gravity += p->Gravity_accel * s;
        if (p->x < -p->img_dx || p->x > Screen_W + p->img_dx || p->y < -p->img_dy ||
            p->y > Screen_H + p->img_dy)
            p->state = Particle_Finished;
        p->alpha -= 0.045f * p->alpha_inc_speed * s;
        if (Fps_Inst < 30)
            p->alpha -= 0.1f * p->alpha_inc_speed * s; // slow machines: fewer, sooner
        if (p->alpha <= 0) p->state = Particle_Finished;
        p->scale = std::max(0.1f, p->scale - 0.07f * s);
        break;
    }
    default:
        break;
    }
    if (p->img_max > 0) {
        Particle_Draw(p);
    } else {
        Draw_SetScale(p->scale, p->scale);
        Draw_SetAlpha(p->alpha);
        Draw_SetBlend(BLEND_LIGHT);
        Draw_Image(p->img, p->x, p->y, p->img_frame);
    }
}
