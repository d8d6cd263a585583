// The drawing path against raw SDL calls for the same sprites, in the same run:
//   typical frame: the 800x600 background, 300 gems of 43 pixels, a HUD strip and a line of text,
//                  into the back buffer and presented;
//   heavy frame:   10000 alpha-blended 20x20 sprites, each turned and scaled, presented.
// The raw versions make one SDL call per sprite (RenderCopyF / RenderCopyExF), as a direct port
// would; the layer batches runs of one texture and blend into one SDL_RenderGeometry call.
//
// Software renderer:  SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen build/draw_bench
// OpenGL under Xvfb:  SDL_RENDER_DRIVER=opengl xvfb-run -a build/draw_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/sdl_state.h" // the raw comparison reaches the renderer and the textures

namespace {
// Scene() builds this once and both drawing paths read the same sprites, so a layer run and its
// raw counterpart draw the same picture. Sprite positions are centres. The typical frame's scale
// of 0.9 is also written out in Layer_Typical and Raw_Typical, and the three must agree.
struct Bench_Scene {
    Image* background = nullptr;
    Image* gems = nullptr; // 7 colours in one strip
    Image* hud = nullptr;
    Image* spark = nullptr;
    struct Sprite {
        float x, y, angle, scale;
        int frame;
    };
    std::vector<Sprite> gem_sprites, heavy_sprites;
};

// A fixed start value gives the heavy frame the same sprites in each run, so timings can be
// compared between runs.
uint32_t Seed = 12345;
float Rand01() {
    Seed = Seed * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result lies in 0 to just under 1 and never
    // rounds up to 1.
    return float(Seed >> 8) / float(1 << 24);
}

// Calls pixel(x, y, p) for each pixel of one frame, p pointing at its four bytes. Rows are stepped
// by pitch, which may exceed width * 4. The callbacks must set all four bytes.
void Fill(Image* img, int frame, auto pixel) {
    Pixmap_View v;
    Image_LockPixels(img, frame, &v);
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) pixel(x, y, v.pixels + y * v.pitch + x * 4);
    Image_UnlockPixels(img, frame);
}

// A soft disc: opaque inside, fading over the last two pixels.
void Disc(unsigned char* p, int x, int y, int size, int r, int g, int b) {
    // For size 43 the centre is 21 and the edge 21.5. A pixel 19.5 or less from the centre is
    // opaque; the one at x = 0, y = 21 is 21 away and gets (21.5 - 21) / 2 = 0.25, stored as alpha
    // 63.
    float c = (size - 1) * 0.5f, d = std::hypot(x - c, y - c), edge = size * 0.5f;
    float a = std::clamp((edge - d) / 2.0f, 0.0f, 1.0f);
    p[0] = uint8_t(r);
    p[1] = uint8_t(g);
    p[2] = uint8_t(b);
    p[3] = uint8_t(a * 255);
}

// The benchmark library may call a benchmark function several times while it settles the iteration
// count; the static scene makes each call after the first return at once. Callers fetch it before
// their timed loop, so the setup is not measured.
Bench_Scene& Scene() {
    static Bench_Scene s;
    static bool made = false;
    if (made) return s;
    made = true;
    if (!Platform_Init()) std::abort();
    Video_Open(true);
    Video_SetPacing(false);
    s.background = Image_Create(800, 600, 1, IMAGE_FILTERED);
    Fill(s.background, 0, [](int x, int y, unsigned char* p) {
        // The gradients stay within a byte: red ends at 139, green at 129 and blue at 177.
        p[0] = uint8_t(40 + x / 8);
        p[1] = uint8_t(30 + y / 6);
        p[2] = uint8_t(90 + (x + y) / 16);
        p[3] = 255;
    });
    s.gems = Image_Create(43, 43, 7, IMAGE_FILTERED);
    const int colours[7][3] = {{230, 40, 40},  {40, 200, 60},  {50, 90, 240},  {240, 220, 40},
                               {200, 60, 220}, {240, 140, 30}, {230, 230, 230}};
    for (int f = 0; f < 7; ++f)
        Fill(s.gems, f, [&](int x, int y, unsigned char* p) {
            Disc(p, x, y, 43, colours[f][0], colours[f][1], colours[f][2]);
        });
    // Draw positions now mean the gem's centre, which the raw path reproduces by subtracting half
    // the size.
    Image_MidHandle(s.gems);
    s.hud = Image_Create(125, 600, 1, IMAGE_FILTERED);
    Fill(s.hud, 0, [](int x, int y, unsigned char* p) {
        p[0] = 60;
        p[1] = uint8_t(40 + y / 10);
        p[2] = 30;
        p[3] = uint8_t(x < 4 ? 255 : 200);
    });
    s.spark = Image_Create(20, 20, 1, IMAGE_FILTERED);
    Fill(s.spark, 0, [](int x, int y, unsigned char* p) { Disc(p, x, y, 20, 255, 220, 140); });
    Image_MidHandle(s.spark);
    // Fifteen columns by twenty rows: sprite 16 is in column 1, row 1, at (67, 52) with colour 2.
    // The last column is centred at 626, so its gems end left of the HUD at 675.
    for (int i = 0; i < 300; ++i)
        s.gem_sprites.push_back(
            {float(24 + (i % 15) * 43), float(24 + (i / 15) * 28), 0, 0.9f, i % 7});
    // Braced initialisers are evaluated left to right, so the random sequence maps to the same
    // fields with any compiler. Scales from 0.5 to 1.5 give sprites of 10 to 30 pixels.
    for (int i = 0; i < 10000; ++i)
        s.heavy_sprites.push_back(
            {Rand01() * 800, Rand01() * 600, Rand01() * 360, 0.5f + Rand01(), 0});
    // Make every texture before timing.
    Draw_Image(s.background, 0, 0);
    for (int f = 0; f < 7; ++f) Draw_Image(s.gems, 0, 0, f);
    Draw_Image(s.hud, 0, 0);
    Draw_Image(s.spark, 0, 0);
    Draw_Text("warm", 0, 0);
    Video_Flip();
    return s;
}

// --- through the layer -------------------------------------------------------------------------

void Layer_Typical(Bench_Scene& s) {
    Draw_SetBlend(BLEND_SOLID);
    Draw_SetAlpha(1);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    Draw_Image(s.background, 0, 0);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(0.9f, 0.9f);
    for (const auto& g : s.gem_sprites) Draw_Image(s.gems, g.x, g.y, g.frame);
    Draw_SetScale(1, 1);
    Draw_Image(s.hud, 675, 0);
    Draw_Text("Score 123450   Level 17", 690, 20);
    Video_Flip();
}

void Layer_Heavy(Bench_Scene& s) {
    Draw_SetClearColor(20, 16, 40);
    Draw_Cls();
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(0.7f);
    for (const auto& p : s.heavy_sprites) {
        Draw_SetRotation(p.angle);
        Draw_SetScale(p.scale, p.scale);
        Draw_Image(s.spark, p.x, p.y);
    }
    // The draw state outlives the frame, so the last sprite's turn and scale and the 0.7 alpha are
    // put back for whatever is drawn next.
    Draw_SetRotation(0);
    Draw_SetScale(1, 1);
    Draw_SetAlpha(1);
    Video_Flip();
}

// --- raw SDL, one call per sprite ----------------------------------------------------------------

struct Raw_Frame {
    SDL_Texture* tex;
    SDL_Rect src;
};

// Turns the layer's texture fractions into the pixel rectangle SDL wants. Rounding matters: a
// fraction times the width can come out just under a whole number, and truncation would then start
// the frame one pixel early.
Raw_Frame Raw(const Image* img, int frame) {
    Image_Frame_Tex ft;
    Image_FrameTexture(img, frame, TEX_NORMAL, &ft);
    int w, h;
    SDL_QueryTexture(ft.tex, nullptr, nullptr, &w, &h);
    return {ft.tex,
            {int(std::lround(ft.u0 * w)), int(std::lround(ft.v0 * h)), Image_Width(img),
             Image_Height(img)}};
}

void Raw_Present() {
    SDL_Renderer* r = Sdl.renderer;
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, Sdl.back_buffer, nullptr, nullptr);
    SDL_RenderPresent(r);
    // The raw frames draw to whatever target is current, so the back buffer must be selected again
    // before the next one starts.
    SDL_SetRenderTarget(r, Sdl.back_buffer);
}

void Raw_Typical(Bench_Scene& s) {
    SDL_Renderer* r = Sdl.renderer;
    Raw_Frame bg = Raw(s.background, 0);
    SDL_SetTextureBlendMode(bg.tex, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, bg.tex, &bg.src, nullptr);
    // Blend mode belongs to the texture, which the layer also uses, so the opaque setting must not
    // stay behind.
    SDL_SetTextureBlendMode(bg.tex, SDL_BLENDMODE_BLEND);
    Raw_Frame gem[7];
    for (int f = 0; f < 7; ++f) gem[f] = Raw(s.gems, f);
    // Set on the first frame's texture alone, which relies on the seven colours sharing one
    // texture.
    SDL_SetTextureBlendMode(gem[0].tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(gem[0].tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(gem[0].tex, 255);
    for (const auto& g : s.gem_sprites) {
        float w = 43 * 0.9f;
        // A gem is 38.7 pixels wide here, so one centred at 24 starts at 4.65.
        SDL_FRect dst = {g.x - w * 0.5f, g.y - w * 0.5f, w, w};
        SDL_RenderCopyF(r, gem[g.frame].tex, &gem[g.frame].src, &dst);
    }
    Raw_Frame hud = Raw(s.hud, 0);
    SDL_Rect hd = {675, 0, 125, 600};
    SDL_RenderCopy(r, hud.tex, &hud.src, &hd);
    Draw_Text("Score 123450   Level 17", 690, 20); // text is the layer's either way
    // Queued text has to reach the back buffer before Raw_Present switches the target to the
    // window.
    Draw_FlushBatch();
    Raw_Present();
}

void Raw_Heavy(Bench_Scene& s) {
    SDL_Renderer* r = Sdl.renderer;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 20, 16, 40, 255);
    // A fill obeys the clip rectangle, while SDL_RenderClear ignores it, so the calls-only run
    // clips this step too.
    SDL_RenderFillRect(r, nullptr);
    Raw_Frame sp = Raw(s.spark, 0);
    SDL_SetTextureBlendMode(sp.tex, SDL_BLENDMODE_BLEND);
    // The layer's alpha of 0.7 as a byte: 0.7 * 255 = 178.5, rounded up.
    SDL_SetTextureAlphaMod(sp.tex, 179);
    for (const auto& p : s.heavy_sprites) {
        float w = 20 * p.scale;
        SDL_FRect dst = {p.x - w * 0.5f, p.y - w * 0.5f, w, w};
        SDL_FPoint centre = {w * 0.5f, w * 0.5f};
        SDL_RenderCopyExF(r, sp.tex, &sp.src, &dst, p.angle, &centre, SDL_FLIP_NONE);
    }
    SDL_SetTextureAlphaMod(sp.tex, 255);
    Raw_Present();
}

// The calls alone: everything clipped away, so the renderer rasterises nothing.
void Layer_Heavy_Clipped(Bench_Scene& s) {
    Draw_SetViewport(0, 0, 0, 0);
    Layer_Heavy(s);
    Draw_SetViewport(0, 0, 800, 600);
}

void Raw_Heavy_Clipped(Bench_Scene& s) {
    SDL_Rect none = {0, 0, 0, 0};
    // An empty rectangle clips everything; a null pointer would turn clipping off instead.
    SDL_RenderSetClipRect(Sdl.renderer, &none);
    Raw_Heavy(s);
    SDL_Rect all = {0, 0, 800, 600};
    SDL_RenderSetClipRect(Sdl.renderer, &all);
}

// Puts the renderer's name beside the result, since software and OpenGL timings are not
// comparable. Scene() must have run first to create the renderer.
void Label(benchmark::State& state) {
    SDL_RendererInfo info;
    SDL_GetRendererInfo(Sdl.renderer, &info);
    state.SetLabel(info.name);
}

// SPARKVALE_BENCH_FRAMES=<folder> keeps a picture of each frame to look at.
void Keep_Frame(const char* name) {
    // Called after the timed loop, so writing the file costs no measured time. With the variable
    // unset nothing is written.
    if (const char* dir = std::getenv("SPARKVALE_BENCH_FRAMES"))
        Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
}

void BM_TypicalFrame_Layer(benchmark::State& state) {
    Bench_Scene& s = Scene();
    for (auto _ : state) Layer_Typical(s);
    Label(state);
    Keep_Frame("typical_layer");
}
void BM_TypicalFrame_RawSDL(benchmark::State& state) {
    Bench_Scene& s = Scene();
    for (auto _ : state) Raw_Typical(s);
    Label(state);
    Keep_Frame("typical_raw");
}
void BM_HeavyFrame_Layer(benchmark::State& state) {
    Bench_Scene& s = Scene();
    for (auto _ : state) Layer_Heavy(s);
    Label(state);
    Keep_Frame("heavy_layer");
}
void BM_HeavyFrame_RawSDL(benchmark::State& state) {
    Bench_Scene& s = Scene();
    for (auto _ : state) Raw_Heavy(s);
    Label(state);
    Keep_Frame("heavy_raw");
}
// No picture is kept, as the sprites are clipped away.
void BM_HeavyCallsOnly_Layer(benchmark::State& state) {
    Bench_Scene& s = Scene();
    for (auto _ : state) Layer_Heavy_Clipped(s);
    Label(state);
}
void BM_HeavyCallsOnly_RawSDL(benchmark::State& state) {
    Bench_Scene& s = Scene();
    for (auto _ : state) Raw_Heavy_Clipped(s);
    Label(state);
}
} // namespace

// Each benchmark repeats its frame for at least the given seconds: at 5 ms a frame, two seconds is
// about 400 frames.
BENCHMARK(BM_TypicalFrame_Layer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TypicalFrame_RawSDL)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HeavyFrame_Layer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HeavyFrame_RawSDL)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HeavyCallsOnly_Layer)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HeavyCallsOnly_RawSDL)->Unit(benchmark::kMillisecond)->MinTime(1.0);
