/*
 * Turns the pixels of a picture into moving sprites and runs them until the last one ends.
 * Particles_FromImage copies the burst into shared source variables and scans the picture; the
 * spawn callback can then call Particles_Acquire, which reads those variables to fill the next
 * slot. Particles_UpdateDraw later calls each slot's update callback, which can use the move and
 * draw helpers here. Particles_Init has to run before any angle lookup, since the sine and cosine
 * tables are filled there.
 */
#include "effects/particles.h"

#include <cmath>
#include <string>

#include "platform/draw.h"
#include "platform/frametimer.h"
#include "platform/image.h"
#include "platform/system.h"
#include "platform/values.h"

void Particle_NoUpdate(Particle*) {}

void Particles_Init() {
    for (int d = 0; d <= 360; d++) {
        Sin_Table[d] = float(Sin_Deg(d));
        Cos_Table[d] = float(Cos_Deg(d));
    }
    for (Particle& p : Particles) p = Particle{};
    Particles_Count = 0;
}

void Particles_Clear() { Particles_Count = 0; }

static int Wrap_Degrees(float degrees) {
    // The remainder keeps the sign of the angle, so -30 gives -30 and then 330, while 725 gives 5;
    // the result always fits the tables.
    int d = Trunc(degrees) % 360;
    return d < 0 ? d + 360 : d;
}
float Sin_Of(float degrees) { return Sin_Table[Wrap_Degrees(degrees)]; }
float Cos_Of(float degrees) { return Cos_Table[Wrap_Degrees(degrees)]; }

// The numbers the game's pixel-format message names formats by.
static int Format_Number(int platform_format) {
    // clang-format off
    switch (platform_format) {
    case PIXEL_RGB888: return 4;
    case PIXEL_RGBA8888: return 6;
    default: return platform_format;
    }
    // clang-format on
}

namespace {
// Holds a picture's pixels for the length of one scan, released on every way out.
class Pixel_Lock {
  public:
    Pixel_Lock(Image* img, int frame) : img_(img), frame_(frame) {
        locked_ = Image_LockPixels(img, frame, &view_);
    }
    ~Pixel_Lock() {
        if (locked_) Image_UnlockPixels(img_, frame_);
    }
    // A copy would unlock the same frame a second time when it is destroyed.
    Pixel_Lock(const Pixel_Lock&) = delete;
    Pixel_Lock& operator=(const Pixel_Lock&) = delete;
    bool Locked() const { return locked_; }
    const Pixmap_View& View() const { return view_; }

  private:
    Image* img_;
    int frame_;
    bool locked_ = false;
    Pixmap_View view_;
};
} // namespace

void Particles_FromImage(const Particles_Burst& burst) {
    Image* const image = burst.image;
    Particles_Src_X = burst.x0;
    Particles_Src_Y = burst.y0;
    Particles_Src_Spacing = burst.spacing;
    Particles_Src_W = Image_Width(image);
    Particles_Src_H = Image_Height(image);
    Particles_Img = burst.particle_image;
    Particles_Img_Frames = burst.frames > 1 ? burst.frames : 1;
    Particles_Scale = burst.scale;
    Particles_Anim_Period = burst.anim_period;
    // The pool calls this pointer without a null check. Particles with the do-nothing update don't
    // finish by themselves, so they hold the pool until it is cleared.
    Particles_Update_Fn = burst.update_fn ? burst.update_fn : Particle_NoUpdate;

    // Runs after the source variables are set, so it can read or change them, and before the
    // picture is locked.
    if (burst.init_fn) burst.init_fn();

    Pixel_Lock lock(image, 0);
    if (!lock.Locked()) return; // no picture: nothing to sample
    const Pixmap_View& pm = lock.View();
    if (pm.format != PIXEL_RGB888) {
        System_MessageBox("not PF_RGB888! fmt=" + std::to_string(Format_Number(pm.format)));
        System_MessageBox("PF_RGB888=4");
        System_MessageBox("PF_BGR888=3");
        System_MessageBox("PF_RGBA8888=6");
        System_MessageBox("PF_BGRA8888=5");
        return;
    }
    if (!burst.spawn_fn) return;
    for (int y = 0; y < pm.height; y++) {
        const unsigned char* row = pm.pixels + size_t(y) * size_t(pm.pitch);
        for (int x = 0; x < pm.width; x++) {
            if (row[x * 3] == 0) continue; // only the red byte decides
            if (Rand(1, burst.n) == 1) burst.spawn_fn(x, y);
        }
    }
}

// Slots are reused without being reset: alpha, speed, angle, delays and the other fields not set
// here still hold an earlier particle's values.
Particle* Particles_Acquire(int px, int py) {
    if (Particles_Count >= Particles_Max) return nullptr;
    Particle* p = &Particles[Particles_Count];
    p->x = Particles_Src_X + px * Particles_Src_Spacing;
    p->y = Particles_Src_Y + py * Particles_Src_Spacing;
    p->state = Particle_Starting;
    p->img = Particles_Img;
    p->img_max = Particles_Img_Frames;
    p->img_frame = Rand(0, Particles_Img_Frames - 1);
    p->img_dx = Image_Width(Particles_Img);
    p->img_dy = Image_Height(Particles_Img);
    p->scale = Particles_Scale;
    p->anim_timer = 0;
    p->anim_period = Particles_Anim_Period;
    p->Update_fn = Particles_Update_Fn;
    Particles_Count++;
    return p;
}

void Particle_Draw(Particle* p) {
    Draw_SetScale(p->scale, p->scale);
    Draw_SetAlpha(p->alpha);
    Draw_SetBlend(BLEND_LIGHT);
    Draw_Image(p->img, p->x, p->y, p->img_frame);
    // With a period of 30 and 16 ms frames the timer goes 30, 14, -2, then back to 30. The
    // overshoot is dropped, and a long frame still advances only one image.
    p->anim_timer = Trunc(p->anim_timer - FrameTime_Ms);
    if (p->anim_timer < 0) {
        p->anim_timer = p->anim_period;
        p->img_frame++;
        if (p->img_frame >= p->img_max) p->img_frame = 0;
    }
}

void Particle_MoveAlongAngle(Particle* p) {
    const int a = Wrap_Degrees(p->angle);
    p->x += p->speed * Cos_Table[a] * FrameTime_Sec;
    p->y += p->speed * Sin_Table[a] * FrameTime_Sec;
}

void Particles_UpdateDraw() {
    if (Particles_Count == 0) return;
    Draw_SetBlend(BLEND_ALPHA);
    const float old_alpha = Draw_GetAlpha();
    float old_sx = 1, old_sy = 1;
    Draw_GetScale(&old_sx, &old_sy);
    // Read after the switch to alpha blending, so the restore at the end gives alpha, not the
    // caller's mode.
    const int old_blend = Draw_GetBlend();

    // Slots 0 .. count - 1 only: the slot at the count is not in use (it may be empty, or hold a
    // stale particle of an earlier burst that must not keep the pool alive).
    bool all_finished = true;
    const int count = Particles_Count;
    for (int i = 0; i < count; i++) {
        Particle* p = &Particles[i];
        // Finished particles are still called until the whole pool empties, so a callback must
        // handle that state.
        p->Update_fn(p);
        if (p->state != Particle_Finished) all_finished = false;
    }
    // Slots aren't freed one by one: a single live particle keeps all the finished ones counted
    // against Particles_Max.
    if (all_finished) Particles_Clear();

    Draw_SetAlpha(old_alpha);
    Draw_SetScale(old_sx, old_sy);
    Draw_SetBlend(old_blend);
}
