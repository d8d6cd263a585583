// The busiest effect scenes, a frame at a time, with a fixed seed and a fixed 16-ms frame:
//   hammer strike: a level-3 hammer blasting 44 gems of one colour, a blow every 50 ms, each
//                  blow a blast (fragments, glitter) and a double tile break (shards, sparks,
//                  glitter) - thousands of live objects;
//   bomb chain:    bombs going off two frames apart, each clearing its cell and four neighbours,
//                  with two rockets sweeping their row and leaving a trail;
//   particles:     the pool full at 10000, every particle moving, fading and drawn.
// Each scene reports, per frame, the update (our logic: Gfx_UpdateAll or the particle logic) and
// the draw (our calls plus the renderer: the layers and the present) separately, as counters
// update_us and draw_us. Scale 2 doubles the objects, for the aim that the cost at most doubles.
// The closed-loop runs feed each frame's measured time back as the frame rate, as the game does,
// and report the frame rate the scene settles at and the low-detail class it would set.
//
// Software renderer:  SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen build/effects_bench
// OpenGL under Xvfb:  SDL_RENDER_DRIVER=opengl xvfb-run -a build/effects_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/table.h"
#include "effects/gfx.h"
#include "effects/particles.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "process_cpu.h"

namespace {

using Clock = std::chrono::steady_clock;
double Us_Since(Clock::time_point t) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

void Fill(Image* img, int frames, int size_w, int size_h, int r, int g, int b) {
    for (int f = 0; f < frames; f++) {
        Pixmap_View v;
        if (!Image_LockPixels(img, f, &v)) continue;
        for (int y = 0; y < v.height; y++)
            for (int x = 0; x < v.width; x++) {
                const float dx = (x + 0.5f) / size_w * 2 - 1, dy = (y + 0.5f) / size_h * 2 - 1;
                const float k = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
                unsigned char* p = v.pixels + y * v.pitch + x * 4;
                p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b),
                p[3] = uint8_t(255 * k * k);
            }
        Image_UnlockPixels(img, f);
    }
}

Image* Sprite(int w, int h, int frames, int r = 255, int g = 255, int b = 255) {
    Image* img = Image_Create(w, h, frames, IMAGE_FILTERED);
    Fill(img, frames, w, h, r, g, b);
    Image_MidHandle(img);
    return img;
}

void Setup_Once() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!Platform_Init()) std::abort();
    Video_Open(true);
    Video_SetPacing(false);
    Img_Spark1 = Sprite(20, 20, 1);
    Img_Spark2 = Sprite(14, 14, 1, 255, 200, 255);
    Img_Spark6 = Sprite(20, 20, 32, 255, 230, 160);
    Img_Spark7 = Sprite(8, 8, 1);
    Img_Spark9 = Sprite(16, 16, 32);
    Img_Tile_Part1 = Sprite(24, 24, 20, 230, 200, 90);
    Img_Maillon = Sprite(28, 20, 15, 180, 180, 190);
    Particles_Init();
    Gfx_Init();
}

// An 18 x 17 board filling the board area, as in the largest levels.
void Board_Geometry() {
    Table_W = 18, Table_H = 17;
    Cell_W = Cell_H = 32, Cell_Half_W = Cell_Half_H = 16;
    Table_Pix_W = 18 * 32, Table_Pix_H = 17 * 32;
    Table_X0 = 50, Table_Y0 = 18;
    View_W = 675, View_H = 580;
    View_Offset_X = View_Offset_Y = 0;
    Board_Scale_X = Board_Scale_Y = 32.0f / 48;
}

void Fixed_Frame(float ms) {
    FrameTime_Ms = ms;
    FrameTime_Sec = ms / 1000;
    Fps_Inst = int(1000 / ms);
}

int Centre_X(int x) { return Table_X0 + x * Cell_W + Cell_Half_W; }
int Centre_Y(int y) { return Table_Y0 + y * Cell_H + Cell_Half_H; }

// What one blast of a piece on a tiled cell throws, as the board rules call it.
void Blast_Cell(int x, int y, bool tile_breaks) {
    Gfx_Debris(float(Table_X0 + x * Cell_W), float(Table_Y0 + y * Cell_H), 0.1f);
    Gfx_Glitter(Centre_X(x), Centre_Y(y));
    if (tile_breaks) {
        Gfx_Explosion(Centre_X(x), Centre_Y(y));
        Gfx_Glitter(Centre_X(x), Centre_Y(y));
    }
}

// ---- scenes: one call advances the scene's own script by a frame -------------------------------
// The scripts run on the frame time, as the game does: at a low frame rate the same blows and
// bombs come in fewer, longer frames.

struct Scene {
    int frame = 0;
    float t_ms = 0; // time into the scene
    int scale = 1;
    virtual ~Scene() = default;
    virtual void Script(float from_ms, float to_ms) = 0; // the board's calls in this span
};

// Whether a periodic event at start + k x period (k >= 0, below count) falls in [from, to).
int Events_In(float from, float to, float start, float period, int count, int* first) {
    int n = 0;
    *first = -1;
    for (int k = 0; k < count; k++) {
        const float t = start + k * period;
        if (t >= from && t < to) {
            if (*first < 0) *first = k;
            n++;
        }
    }
    return n;
}

// A level-3 hammer on an 18 x 17 board: 44 gems of its colour, a blow every 50 ms, each a blast
// (fragments, glitter) and the double break of a silver tile (shards, sparks, glitter). The
// strike takes 2.2 s and starts again every 2.4 s.
struct Hammer_Strike : Scene {
    void Script(float from, float to) override {
        const float cycle = 2400;
        const float base = float(int(from / cycle)) * cycle;
        int first = 0;
        const int n = Events_In(from - base, to - base, 0, 50, 44, &first);
        for (int b = first; b < first + n; b++)
            for (int k = 0; k < scale; k++) {
                const int blow = (b * scale + k) % 44;
                const int x = (blow * 7) % 18, y = 16 - (blow * 5) % 17;
                Blast_Cell(x, y, true);                  // the blast and the first layer
                Gfx_Explosion(Centre_X(x), Centre_Y(y)); // the second layer
            }
    }
};

// A chain of eight bombs going off 100 ms apart, each clearing its cell and its four neighbours
// with their tiles, while the two rockets of a launcher sweep their row both ways, blasting the
// piece of each cell they reach (one every 64 ms) and trailing a fragment a frame. The chain
// starts again every 2.4 s, once its effects have about died down.
struct Bomb_Chain : Scene {
    void Script(float from, float to) override {
        const float cycle = 2400;
        const int chain = int(from / cycle);
        const float base = float(chain) * cycle;
        for (int k = 0; k < scale; k++) {
            int first = 0;
            const int bombs = Events_In(from - base, to - base, 0, 100, 8, &first);
            for (int b = first; b < first + bombs; b++) {
                const int bomb = chain * 8 + b + k * 3;
                const int bx = 1 + (bomb * 5) % 16, by = 1 + (bomb * 3) % 15;
                const int nx[5] = {0, -1, 1, 0, 0}, ny[5] = {0, 0, 0, -1, 1};
                for (int i = 0; i < 5; i++) Blast_Cell(bx + nx[i], by + ny[i], true);
            }
            const int row = (chain * 5 + k * 7) % 17;
            const int cells = Events_In(from - base, to - base, 0, 64, 9, &first);
            for (int c = first; c < first + cells; c++)
                for (int side : {-1, 1}) Blast_Cell(9 + side * c, row, false);
            if (to - base < 9 * 64) {
                const int reach = std::min(int((to - base) / 64), 8);
                for (int side : {-1, 1})
                    Gfx_Debris(float(Table_X0 + (9 + side * reach) * Cell_W),
                               float(Table_Y0 + row * Cell_H), 0.005f);
            }
        }
    }
};

bool Clip_All = false; // the calls alone: everything clipped away, the renderer rasterises nothing

void Play_Frame(Scene& s, double* update_us, double* draw_us) {
    auto t0 = Clock::now();
    s.Script(s.t_ms, s.t_ms + FrameTime_Ms);
    s.t_ms += FrameTime_Ms;
    Gfx_UpdateAll();
    *update_us = Us_Since(t0);
    t0 = Clock::now();
    Draw_SetBlend(BLEND_SOLID);
    Draw_Cls();
    if (Clip_All) Draw_SetViewport(0, 0, 0, 0);
    Gfx_DrawLayerBack();
    Gfx_DrawLayerMid();
    Draw_SetRotation(0);
    Gfx_DrawLayerTop();
    if (Clip_All) Draw_SetViewport(0, 0, 800, 600);
    Video_Flip();
    *draw_us = Us_Since(t0);
    s.frame++;
}

template <class S> void BM_Scene(benchmark::State& state) {
    Setup_Once();
    Clip_All = state.range(1) == 1;
    Board_Geometry();
    Rand_Seed(1);
    Gfx_ClearAll();
    Fixed_Frame(16);
    S scene;
    scene.scale = int(state.range(0));
    double u = 0, d = 0;
    for (int i = 0; i < 150; i++) Play_Frame(scene, &u, &d); // up to its steady peak
    double total_u = 0, total_d = 0, objects = 0, peak_u = 0, peak_d = 0, peak_objects = 0;
    const double cpu0 = Process_Cpu_Seconds();
    for (auto _ : state) {
        Play_Frame(scene, &u, &d);
        total_u += u;
        total_d += d;
        objects += double(Gfx_List.Count());
        peak_u = std::max(peak_u, u);
        peak_d = std::max(peak_d, d);
        peak_objects = std::max(peak_objects, double(Gfx_List.Count()));
        state.SetIterationTime((u + d) / 1e6);
    }
    const double n = double(state.iterations());
    // Every thread's time, the band workers' too: what sharing a frame out costs in all.
    state.counters["cpu_ms"] = 1000 * (Process_Cpu_Seconds() - cpu0) / n;
    state.counters["update_us"] = total_u / n;
    state.counters["draw_us"] = total_d / n;
    state.counters["objects"] = objects / n;
    state.counters["update_ns_per_obj"] = total_u * 1000 / objects;
    state.counters["peak_update_us"] = peak_u;
    state.counters["peak_draw_us"] = peak_d;
    state.counters["peak_objects"] = peak_objects;
    Gfx_ClearAll();
    Clip_All = false;
}
// 150 frames: a whole cycle of each scene. Arguments: the scale (2 doubles the objects), and 1
// for the calls alone (draw_us is then our drawing calls without the rasterising).
BENCHMARK_TEMPLATE(BM_Scene, Hammer_Strike)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Iterations(150)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Scene, Bomb_Chain)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Iterations(150)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same scenes with the frame rate fed back from the measured frame, as the game's frame timer
// does: a slow frame makes the next bursts smaller. The scene first builds up to its peak at a
// fixed 60 frames per second; then each frame's time becomes the next frame's. Reports the frame
// rate at the peak, over the first 39-frame window, where it settles, and the low-detail class
// that window would set if it were the level's first.
template <class S> void BM_Scene_ClosedLoop(benchmark::State& state) {
    Setup_Once();
    Board_Geometry();
    for (auto _ : state) {
        Rand_Seed(1);
        Gfx_ClearAll();
        Fixed_Frame(16);
        S scene;
        scene.scale = int(state.range(0));
        double u = 0, d = 0;
        for (int f = 0; f < 150; f++) Play_Frame(scene, &u, &d);
        double window_ms = 0, settled_ms = 0, peak_ms = 0, last_ms = 16;
        int low_fps_mode = 0;
        for (int f = 0; f < 300; f++) {
            Fixed_Frame(float(std::clamp(last_ms, 5.0, 200.0)));
            Play_Frame(scene, &u, &d);
            const double ms = (u + d) / 1000;
            if (f == 0) peak_ms = ms;
            if (f < 39) window_ms += ms;
            if (f == 38) {
                const int avg = int(38000 / std::max(window_ms, 1.0));
                low_fps_mode = avg > 40 ? 0 : (1000 / std::max(ms, 1.0) <= 30 ? 2 : 1);
            }
            if (f >= 150) settled_ms += ms; // a whole cycle
            last_ms = ms;
        }
        state.counters["peak_fps"] = 1000 / std::max(peak_ms, 0.001);
        state.counters["window_fps"] = 39000 / window_ms;
        state.counters["settled_fps"] = 1000 / (settled_ms / 150);
        state.counters["low_fps_mode"] = low_fps_mode;
        state.counters["objects_settled"] = double(Gfx_List.Count());
    }
    Gfx_ClearAll();
}
BENCHMARK_TEMPLATE(BM_Scene_ClosedLoop, Hammer_Strike)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Scene_ClosedLoop, Bomb_Chain)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- the particle pool full --------------------------------------------------------------------

// A hammer-burst-like particle that never finishes: flies along its angle under gravity, fading
// and wrapping round the screen, so the pool stays full.
void Particle_Logic(Particle* p) {
    Particle_MoveAlongAngle(p);
    p->speed += p->accel * FrameTime_Sec;
    p->Gravity += p->Gravity_accel * FrameTime_Sec;
    p->y += p->Gravity * FrameTime_Sec;
    p->alpha -= p->alpha_inc_speed * FrameTime_Sec;
    if (p->alpha < 0.2f) p->alpha = 1;
    if (p->y > 620) p->y -= 640, p->Gravity = 0;
    if (p->x < -20) p->x += 840;
    if (p->x > 820) p->x -= 840;
}
void Particle_Full(Particle* p) {
    Particle_Logic(p);
    Particle_Draw(p);
}

Particle* Spawn_Burst(int px, int py) {
    Particle* p = Particles_Acquire(px, py);
    if (!p) return nullptr;
    p->alpha = 1;
    p->alpha_inc_speed = float(Rnd(0.2, 0.6));
    p->speed = float(Rnd(20, 120));
    p->angle = float(Rand(0, 359));
    p->accel = -5;
    p->Gravity_accel = 40;
    return p;
}

void Fill_Pool(Particle_Update_Fn fn) {
    static Image* source = nullptr;
    if (!source) {
        // A 100 x 100 red picture, 24-bit as the pool wants it: every pixel a particle.
        std::vector<unsigned char> rgb(100 * 100 * 3, 0);
        for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 255;
        // Written to a private folder of its own and read back; the folder goes once loaded.
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::string dir = (base / "sparkvale_effects_bench_XXXXXX").string();
        if (mkdtemp(dir.data())) {
            const std::string path = dir + "/source.png";
            Image_WritePNG(path, 100, 100, rgb.data(), 300, 3);
            source = Image_Load(path, IMAGE_DYNAMIC);
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
    Particles_Clear();
    Particles_FromImage({.image = source,
                         .spawn_fn = Spawn_Burst,
                         .update_fn = fn,
                         .x0 = 150,
                         .y0 = 50,
                         .spacing = 5,
                         .particle_image = Img_Spark6,
                         .frames = 32,
                         .scale = 0.6f,
                         .anim_period = 30});
}

// Our logic alone: the pass over 10000 slots with the particles' motion and fading.
void BM_ParticlePool_Update(benchmark::State& state) {
    Setup_Once();
    Rand_Seed(1);
    Fixed_Frame(16);
    Fill_Pool(Particle_Logic);
    for (auto _ : state) Particles_UpdateDraw();
    state.counters["particles"] = Particles_Count;
}
BENCHMARK(BM_ParticlePool_Update)->Unit(benchmark::kMicrosecond);

// The same with every particle drawn and the frame presented: update plus draw.
void BM_ParticlePool_UpdateDraw(benchmark::State& state) {
    Setup_Once();
    Rand_Seed(1);
    Fixed_Frame(16);
    Fill_Pool(Particle_Full);
    for (auto _ : state) {
        Draw_SetBlend(BLEND_SOLID);
        Draw_Cls();
        Particles_UpdateDraw();
        Video_Flip();
    }
    state.counters["particles"] = Particles_Count;
}
BENCHMARK(BM_ParticlePool_UpdateDraw)->Unit(benchmark::kMillisecond);

} // namespace
