// The particle pool: a fixed table of 10000 small sprites that turns the pixels of a picture into
// particles. A caller names a picture, a spawn callback and an update callback; every sampled
// pixel (red byte not 0) becomes a particle at its screen position, which then lives by its
// callback until every particle of the pool has finished and the pool is emptied in one go.
// Whole-degree sine and cosine tables for the callbacks live here too.
#pragma once

struct Image;
struct Particle;

using Particle_Update_Fn = void (*)(Particle* p);        // advance, finish and draw
using Particle_Spawn_Fn = Particle* (*)(int px, int py); // pixel coordinates in the picture
using Particle_Init_Fn = void (*)();

// The two phases (the `state` field) the pool itself knows; each callback names its own phases,
// the first of them Particle_Starting and the others from 2 up.
constexpr int Particle_Finished = 0; // done: the pool empties once every particle in use is
constexpr int Particle_Starting = 1; // the phase Particles_Acquire gives a new particle

// The shared do-nothing update, standing for "none".
void Particle_NoUpdate(Particle* p);

struct Particle {
    float x = 0, y = 0; // screen position of the image's handle
    float alpha = 0;
    float alpha_inc_speed = 0;  // fade rate per second
    float speed = 0;            // along angle
    float angle = 0;            // degrees, 0 = +x, 90 = down; read as a table index 0..359
    float accel = 0;            // speed per second
    float Gravity = 0;          // extra downward speed, pixels per second
    float Gravity_accel = 0;    // Gravity per second
    int delay1 = 0, delay2 = 0; // ms countdowns
    Image* img = nullptr;
    int img_frame = 0, img_max = 0;
    int img_dx = 0, img_dy = 0; // size of one frame, for off-screen tests
    float scale = 0;
    int anim_period = 0, anim_timer = 0;
    int state = Particle_Finished; // Particle_Finished, or one of the callback's own phases
    Particle_Update_Fn Update_fn = Particle_NoUpdate;
    float dist = 0, dist_max = 0; // distance left and at the start (particles flying to a target)
};

// ---- the pool: slots 0 .. Particles_Count - 1 are in use; the slots keep their fields -----------
constexpr int Particles_Max = 10000;
inline Particle Particles[Particles_Max];
inline int Particles_Count = 0;

// Whole degrees 0..360.
inline float Sin_Table[361];
inline float Cos_Table[361];

// ---- the source of the last Particles_FromImage, read by the spawn callbacks -------------------
inline int Particles_Src_X = 0, Particles_Src_Y = 0; // screen position of the picture's top left
inline float Particles_Src_Spacing = 1;              // screen distance between neighbouring pixels
inline int Particles_Src_W = 0, Particles_Src_H = 0;
inline Image* Particles_Img = nullptr;
inline int Particles_Img_Frames = 1;
inline float Particles_Scale = 1;
inline int Particles_Anim_Period = 0;
inline Particle_Update_Fn Particles_Update_Fn = Particle_NoUpdate;

// Start-up: the tables, and the pool empty.
void Particles_Init();
void Particles_Clear();
// What one Particles_FromImage call samples and how its particles start. The callers name only
// what they set, e.g. {.image = Img_Map_Hourglass, .spawn_fn = ..., .n = 50, ...}.
struct Particles_Burst {
    Image* image = nullptr;                 // the picture sampled (frame 0)
    Particle_Init_Fn init_fn = nullptr;     // called once before the scan; null: none
    Particle_Spawn_Fn spawn_fn = nullptr;   // called for every sampled pixel
    Particle_Update_Fn update_fn = nullptr; // each particle's callback; null: do nothing
    int n = 1;                              // one candidate pixel in n spawns, at random
    int x0 = 0, y0 = 0;                     // screen position of the picture's top left
    float spacing = 1;                      // screen distance between neighbouring pixels
    Image* particle_image = nullptr;        // the strip drawn for every particle
    int frames = 1;                         // frames of that strip (below 1 counts as 1)
    float scale = 1;                        // drawing scale of the particles
    int anim_period = 0;                    // ms per animation frame
};
// Stores the burst's source parameters for the spawn callbacks, then samples every pixel of
// frame 0 of the picture whose red byte is not 0, one in n at random, and calls spawn_fn for
// each. The picture must be 24-bit RGB; any other is refused with a message.
void Particles_FromImage(const Particles_Burst& burst);
// Once per frame: every particle in use through its callback; the pool empties on the frame its
// last particle finishes. Leaves blend alpha, and the alpha and scale it found.
void Particles_UpdateDraw();

// ---- helpers for the spawn and update callbacks ------------------------------------------------
// The next free slot with the common fields set from the source parameters (position of the pixel,
// Particle_Starting, image, random frame, scale, animation, update callback); null when the pool
// is full. The caller sets the motion and fade fields and may move the position.
Particle* Particles_Acquire(int px, int py);
// The common drawing: scale, alpha, light blend, the frame at (x, y), then the animation timer.
void Particle_Draw(Particle* p);
// Moves along `angle` at `speed` pixels per second for this frame.
void Particle_MoveAlongAngle(Particle* p);
// Table lookups by whole degree, any angle (wrapped into 0..359).
float Sin_Of(float degrees);
float Cos_Of(float degrees);
