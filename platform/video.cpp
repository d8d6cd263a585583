#include "platform/video.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __linux__
#include <dirent.h>
#include <unistd.h>
#endif

#include "platform/platform.h"
#include "platform/sdl_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr double Frame_Ms = 1000.0 / 60.0;
// A present that vsync really holds back comes at most one refresh after the one before; a long
// run of quicker ones means the driver only pretends to wait (a software rasteriser, a virtual
// display), and the game paces itself again.
constexpr double Vsync_Quick_Ms = 10.0;
constexpr int Vsync_Quick_Limit = 30;
std::string Window_Title = "Sparkvale";

// Where the 800x600 picture lands in an output of ow x oh: scaled to fit, centred, letterboxed.
SDL_Rect Letterbox(int ow, int oh) {
    if (ow <= 0 || oh <= 0) return {0, 0, Logical_W, Logical_H};
    double s = std::min(double(ow) / Logical_W, double(oh) / Logical_H);
    int w = int(Logical_W * s + 0.5), h = int(Logical_H * s + 0.5);
    return {(ow - w) / 2, (oh - h) / 2, w, h};
}

// --- choosing the renderer ------------------------------------------------------------------------

// A hardware OpenGL driver needs a device node; without one Mesa can only offer its software
// rasteriser, so the accelerated renderer is not even tried (trying costs a tenth of a second
// and 70 MB that are never given back).
bool Gpu_Device_Present() {
#ifdef __linux__
    if (access("/dev/nvidia0", F_OK) == 0) return true;
    DIR* dir = opendir("/dev/dri");
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir))
        if (std::strncmp(e->d_name, "card", 4) == 0 || std::strncmp(e->d_name, "renderD", 7) == 0)
            found = true;
    closedir(dir);
    return found;
#else
    return true;
#endif
}

// The accelerated renderer when it really runs on a GPU; null when SDL has none or it turns out
// to be a software rasteriser, which draws slower than SDL's own software renderer and keeps a
// thread per core busy.
SDL_Renderer* Gpu_Renderer(SDL_Window* w) {
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) return nullptr;
    SDL_RendererInfo info{};
    bool soft = SDL_GetRendererInfo(r, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED);
    if (!soft && info.name && std::strncmp(info.name, "opengl", 6) == 0) {
        using Get_String = const unsigned char* (*)(unsigned);
        auto get = reinterpret_cast<Get_String>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = get ? get(0x1F01) : nullptr; // GL_RENDERER
        soft = name && Video_IsSoftwareRasteriser(reinterpret_cast<const char*>(name));
    }
    if (soft) {
        SDL_DestroyRenderer(r);
        return nullptr;
    }
    return r;
}

// Headless runs and machines without a GPU take the direct path; a driver named in
// SDL_RENDER_DRIVER is taken as asked ("software" being the direct path).
bool Choose_Direct_Path() {
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    if (driver && *driver) return SDL_strcasecmp(driver, "software") == 0;
    if (Sdl.headless || !Gpu_Device_Present()) return true;
    Sdl.renderer = Gpu_Renderer(Sdl.window);
    return Sdl.renderer == nullptr;
}

void Open_Direct() {
    Sdl.direct = true;
    Sdl.back_surface = SDL_CreateRGBSurfaceWithFormat(0, Logical_W, Logical_H, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!Sdl.back_surface) System_Fatal(std::string("cannot create the back buffer: ") + SDL_GetError());
    SDL_SetSurfaceBlendMode(Sdl.back_surface, SDL_BLENDMODE_NONE);
    Sdl.renderer = SDL_CreateSoftwareRenderer(Sdl.back_surface);
    if (!Sdl.renderer) System_Fatal(std::string("cannot create a renderer: ") + SDL_GetError());
}

void Open_Accelerated() {
    Sdl.direct = false;
    if (!Sdl.renderer)
        Sdl.renderer = SDL_CreateRenderer(Sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!Sdl.renderer) {
        Open_Direct();
        return;
    }
    Sdl.back_buffer = SDL_CreateTexture(Sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, Logical_W, Logical_H);
    if (!Sdl.back_buffer) System_Fatal(std::string("cannot create the back buffer: ") + SDL_GetError());
    SDL_SetTextureBlendMode(Sdl.back_buffer, SDL_BLENDMODE_NONE);
    // Smooth when full screen stretches the picture; a window shows it pixel for pixel.
    SDL_SetTextureScaleMode(Sdl.back_buffer, SDL_ScaleModeLinear);
}

void Apply_Vsync() {
    Sdl.vsync = false;
    Sdl.quick_presents = 0;
    // Only a GPU renderer waits for the vertical blank, and only when the display really runs at
    // 60 Hz: a 144 Hz monitor must not speed the game up. Otherwise the present sleeps to the
    // next 1/60 s.
    if (Sdl.direct) return;
    bool want = false;
    if (Sdl.fullscreen && !Sdl.headless) {
        SDL_DisplayMode m;
        int d = SDL_GetWindowDisplayIndex(Sdl.window);
        if (SDL_GetCurrentDisplayMode(d < 0 ? 0 : d, &m) == 0 && (m.refresh_rate == 60 || m.refresh_rate == 59))
            want = true;
    }
    if (SDL_RenderSetVSync(Sdl.renderer, want ? 1 : 0) == 0) Sdl.vsync = want;
}

// True while vsync paces the presents; after a run of presents it did not hold back, it is
// switched off and the game's own pacing takes over.
bool Vsync_Paces(double now) {
    if (!Sdl.vsync) return false;
    Sdl.quick_presents = now - Sdl.last_present_ms < Vsync_Quick_Ms ? Sdl.quick_presents + 1 : 0;
    if (Sdl.quick_presents < Vsync_Quick_Limit) return true;
    SDL_RenderSetVSync(Sdl.renderer, 0);
    Sdl.vsync = false;
    return false;
}

void Set_Mode(bool windowed) {
    Sdl.fullscreen = !windowed;
    if (Sdl.headless) return; // no window manager to ask
    if (windowed) {
        SDL_SetWindowFullscreen(Sdl.window, 0);
        SDL_RestoreWindow(Sdl.window);
        SDL_SetWindowSize(Sdl.window, Logical_W, Logical_H);
        SDL_SetWindowPosition(Sdl.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        // Restore first, so the maximised flag cannot come back when full screen is left.
        SDL_RestoreWindow(Sdl.window);
        // 800x600 itself where the display offers it: the monitor scales, for nothing.
        SDL_DisplayMode mode = {SDL_PIXELFORMAT_RGB888, Logical_W, Logical_H, 60, nullptr};
        bool ok = SDL_SetWindowDisplayMode(Sdl.window, &mode) == 0 &&
                  SDL_SetWindowFullscreen(Sdl.window, SDL_WINDOW_FULLSCREEN) == 0;
        if (!ok) SDL_SetWindowFullscreen(Sdl.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    SDL_SetWindowResizable(Sdl.window, SDL_TRUE);
    Sdl.present_full = true;
}

// --- the direct present ------------------------------------------------------------------------------
//
// Most of a frame's picture is what the last frame showed (the background, the board's frame, the
// HUD round the moving hourglass), so a present sends only the rows that changed, each narrowed to
// the columns that changed: every row of the picture is compared with a copy of what the window
// shows, and runs of changed rows go out as rectangles, scaled and copied into the window's
// framebuffer and handed to the window system as such. The whole picture goes whenever the
// framebuffer may not show the copy: a new, resized or lost framebuffer, a mode switch, an expose.

bool Same_Layout(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    return a->BytesPerPixel == 4 && b->BytesPerPixel == 4 && a->Rmask == b->Rmask &&
           a->Gmask == b->Gmask && a->Bmask == b->Bmask;
}

// A part of the 800x600 picture: columns x0..x1-1 of rows y0..y1-1.
struct Area {
    int x0, y0, x1, y1;
    int Size() const { return (x1 - x0) * (y1 - y0); }
};

// The nearest-pixel scaling of a w x h picture onto a box of box_w x box_h: every output pixel
// takes the source pixel under its centre, so source column s covers the output columns
// col[s]..col[s + 1] - 1 (none when scaling down skips it), and rows alike.
struct Scale_Map {
    int src_w = -1, src_h = -1, box_w = -1, box_h = -1;
    std::vector<int> col, row;  // src_w + 1 and src_h + 1 entries, the last one the box's size
    std::vector<uint8_t> runs;  // col[s + 1] - col[s], while every run fits a byte
    int max_run = 0;
    std::vector<uint32_t> line; // a source row widened to the box, and the spill of its last run

    static std::vector<int> Starts(int src, int out) {
        std::vector<int> start(size_t(src) + 1, 0);
        for (int o = 0; o < out; ++o) ++start[size_t((int64_t(2 * o + 1) * src) / (2 * int64_t(out))) + 1];
        for (int s = 0; s < src; ++s) start[size_t(s) + 1] += start[size_t(s)];
        return start;
    }

    void Fit(int sw, int sh, int bw, int bh) {
        if (sw == src_w && sh == src_h && bw == box_w && bh == box_h) return;
        src_w = sw, src_h = sh, box_w = bw, box_h = bh;
        col = Starts(sw, bw);
        row = Starts(sh, bh);
        max_run = 0;
        runs.resize(size_t(sw));
        for (int s = 0; s < sw; ++s) {
            const int run = col[size_t(s) + 1] - col[size_t(s)];
            max_run = std::max(max_run, run);
            runs[size_t(s)] = uint8_t(std::min(run, 255));
        }
        if (max_run > 255) runs.clear(); // past 255-fold scaling: a lookup per output pixel
        line.assign(size_t(bw) + size_t(std::max(max_run, 2)), 0);
    }
};

// Columns x0..x1-1 of one source row into the line, each pixel stored as often as the columns it
// covers. Each is stored max_run times (twice at most when scaling by up to 2) and the next one
// starts where its own run ends, overwriting the spill: no branch per pixel.
void Widen(Scale_Map& m, const uint32_t* in, int x0, int x1) {
    uint32_t* out = m.line.data() + m.col[size_t(x0)];
    if (m.runs.empty()) {
        for (int o = m.col[size_t(x0)]; o < m.col[size_t(x1)]; ++o)
            m.line[size_t(o)] = in[(int64_t(2 * o + 1) * m.src_w) / (2 * int64_t(m.box_w))];
        return;
    }
    const uint8_t* run = m.runs.data();
    if (m.max_run <= 2)
        for (int x = x0; x < x1; ++x) {
            out[0] = out[1] = in[x];
            out += run[x];
        }
    else
        for (int x = x0; x < x1; ++x) {
            for (int k = 0; k < run[x]; ++k) out[k] = in[x];
            out += run[x];
        }
}

// Plain stores: rows streamed past the cache were at times not what the display server read for
// the rectangles handed over after them, and with only the changes sent a lost row stays wrong.
void Put_Row(uint32_t* out, const uint32_t* from, int n) { std::memcpy(out, from, size_t(n) * 4); }

const uint32_t* Row_Of(const SDL_Surface* s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
}

// One area of the picture into `dst` at `box`, scaled by the nearest pixel: each of its source
// rows is widened once and copied to every output row that falls on it. Returns the rectangle of
// the framebuffer it covers (empty when scaling down skips the whole area).
SDL_Rect Copy_Nearest(const SDL_Surface* src, SDL_Surface* dst, const SDL_Rect& box, const Area& a,
                      Scale_Map& m) {
    m.Fit(src->w, src->h, box.w, box.h);
    const int ox0 = m.col[size_t(a.x0)], ox1 = m.col[size_t(a.x1)];
    const SDL_Rect covered = {box.x + ox0, box.y + m.row[size_t(a.y0)], ox1 - ox0,
                              m.row[size_t(a.y1)] - m.row[size_t(a.y0)]};
    if (covered.w <= 0 || covered.h <= 0) return {0, 0, 0, 0};
    auto row_out = [&](int oy) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + size_t(box.y + oy) * dst->pitch) +
               box.x + ox0;
    };
    const bool same_size = box.w == src->w && box.h == src->h;
    for (int sy = a.y0; sy < a.y1; ++sy) {
        const int oy0 = m.row[size_t(sy)], oy1 = m.row[size_t(sy) + 1];
        if (oy0 == oy1) continue;
        if (same_size) {
            Put_Row(row_out(oy0), Row_Of(src, sy) + a.x0, covered.w);
            continue;
        }
        Widen(m, Row_Of(src, sy), a.x0, a.x1);
        for (int oy = oy0; oy < oy1; ++oy) Put_Row(row_out(oy), m.line.data() + ox0, covered.w);
    }
    return covered;
}

// The columns in which two rows differ, to whole groups of four pixels: {0, 0} when the rows
// are the same. Most rows are, and cost one pass that compares sixteen pixels a step.
std::pair<int, int> Changed_Columns(const uint32_t* a, const uint32_t* b, int n) {
#if defined(__SSE2__)
    auto diff4 = [&](int x) {
        return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x)));
    };
    auto differ4 = [&](int x) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(diff4(x), _mm_setzero_si128())) != 0xFFFF;
    };
    auto differ16 = [&](int x) {
        const __m128i d = _mm_or_si128(_mm_or_si128(diff4(x), diff4(x + 4)), _mm_or_si128(diff4(x + 8), diff4(x + 12)));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(d, _mm_setzero_si128())) != 0xFFFF;
    };
#else
    auto differ4 = [&](int x) { return std::memcmp(a + x, b + x, 16) != 0; };
    auto differ16 = [&](int x) { return std::memcmp(a + x, b + x, 64) != 0; };
#endif
    const int blocks = n / 16, tail = blocks * 16;
    const bool tail_differs = std::memcmp(a + tail, b + tail, size_t(n - tail) * 4) != 0;
    int first = 0;
    while (first < blocks && !differ16(first * 16)) ++first;
    if (first == blocks) return tail_differs ? std::pair{tail, n} : std::pair{0, 0};
    int x0 = first * 16;
    while (!differ4(x0)) x0 += 4;
    if (tail_differs) return {x0, n};
    int last = blocks - 1;
    while (last > first && !differ16(last * 16)) --last;
    int x1 = last * 16 + 16;
    while (!differ4(x1 - 4)) x1 -= 4;
    return {x0, x1};
}

// A framebuffer the picture is presented into: the copy of the picture it shows, and the
// rectangles of its last present.
struct Present_Target {
    std::vector<uint32_t> shown; // Logical_W x Logical_H, as last sent
    std::vector<SDL_Rect> sent;
    Scale_Map map;
};

// Two areas are sent as one when that costs at most this many pixels more than sending them
// apart: a few rows' worth is cheaper than another rectangle for the window system.
constexpr int Merge_Slack = 2 * Logical_W;
// So many rectangles at most a frame; the last one takes in whatever changed below it.
constexpr int Max_Areas = 48;

// The parts of the picture that differ from what the target shows, in runs of changed rows, each
// as wide as its rows' changes; the copy is brought up to date on the way.
void Changed_Areas(const SDL_Surface* src, Present_Target& t, std::vector<Area>* areas) {
    areas->clear();
    for (int y = 0; y < src->h; ++y) {
        const uint32_t* in = Row_Of(src, y);
        uint32_t* shown = t.shown.data() + size_t(y) * src->w;
        const auto [x0, x1] = Changed_Columns(in, shown, src->w);
        if (x0 == x1) continue;
        std::memcpy(shown + x0, in + x0, size_t(x1 - x0) * 4);
        const Area row = {x0, y, x1, y + 1};
        if (!areas->empty()) {
            Area& last = areas->back();
            const Area both = {std::min(last.x0, x0), last.y0, std::max(last.x1, x1), y + 1};
            if (both.Size() <= last.Size() + row.Size() + Merge_Slack || int(areas->size()) == Max_Areas) {
                last = both;
                continue;
            }
        }
        areas->push_back(row);
    }
}

// Presents the picture into `fb` at `box`. With `full` the whole framebuffer is painted (bars
// black) and sent; otherwise only what changed since the target's last present. The rectangles
// sent are left in t.sent.
void Present_Changes(Present_Target& t, SDL_Surface* fb, const SDL_Rect& box, bool full) {
    const SDL_Surface* src = Sdl.back_surface;
    t.sent.clear();
    const size_t pixels = size_t(src->w) * size_t(src->h);
    if (!Same_Layout(src->format, fb->format)) {
        // Another pixel layout: SDL converts, the whole picture every frame.
        if (full) SDL_FillRect(fb, nullptr, SDL_MapRGB(fb->format, 0, 0, 0));
        SDL_Rect b = box;
        SDL_BlitScaled(Sdl.back_surface, nullptr, fb, &b);
        t.sent.push_back(full ? SDL_Rect{0, 0, fb->w, fb->h} : box);
        return;
    }
    static std::vector<Area> areas;
    if (full || t.shown.size() != pixels) {
        SDL_FillRect(fb, nullptr, SDL_MapRGB(fb->format, 0, 0, 0));
        t.shown.resize(pixels);
        for (int y = 0; y < src->h; ++y)
            std::memcpy(t.shown.data() + size_t(y) * src->w, Row_Of(src, y), size_t(src->w) * 4);
        areas.assign(1, Area{0, 0, src->w, src->h});
        full = true;
    } else {
        Changed_Areas(src, t, &areas);
        if (areas.empty()) return;
    }
    if (SDL_MUSTLOCK(fb)) SDL_LockSurface(fb);
    for (const Area& a : areas) {
        const SDL_Rect r = Copy_Nearest(src, fb, box, a, t.map);
        if (r.w > 0 && !full) t.sent.push_back(r);
    }
    if (SDL_MUSTLOCK(fb)) SDL_UnlockSurface(fb);
    if (full) t.sent.push_back({0, 0, fb->w, fb->h});
}

Present_Target Window_Target;

// Shows the picture in the window's framebuffer: the whole of it when the framebuffer is new,
// resized, or may have lost what it showed; otherwise only what changed.
void Present_Direct() {
    SDL_Surface* ws = SDL_GetWindowSurface(Sdl.window);
    if (!ws || ws->w <= 0 || ws->h <= 0) {
        Sdl.present_full = true;
        return;
    }
    const bool full = Sdl.present_full || ws != Sdl.present_surface || ws->w != Sdl.present_w ||
                      ws->h != Sdl.present_h;
    Sdl.present_surface = ws;
    Sdl.present_w = ws->w;
    Sdl.present_h = ws->h;
    Sdl.present_full = false;
    Present_Changes(Window_Target, ws, Letterbox(ws->w, ws->h), full);
    const std::vector<SDL_Rect>& sent = Window_Target.sent;
    if (sent.empty()) return;
    const int failed = full ? SDL_UpdateWindowSurface(Sdl.window)
                            : SDL_UpdateWindowSurfaceRects(Sdl.window, sent.data(), int(sent.size()));
    if (failed != 0) Sdl.present_full = true; // the surface went away: the next present sends all
}

void Present_Accelerated() {
    SDL_SetRenderTarget(Sdl.renderer, nullptr);
    SDL_SetRenderDrawColor(Sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(Sdl.renderer);
    int ow = Logical_W, oh = Logical_H;
    SDL_GetRendererOutputSize(Sdl.renderer, &ow, &oh);
    SDL_Rect dst = Letterbox(ow, oh);
    SDL_RenderCopy(Sdl.renderer, Sdl.back_buffer, nullptr, &dst);
    SDL_RenderPresent(Sdl.renderer);
    SDL_SetRenderTarget(Sdl.renderer, Sdl.back_buffer);
    Draw_ApplyTargetState();
}
} // namespace

bool Video_IsSoftwareRasteriser(const std::string& gl_renderer) {
    std::string name = gl_renderer;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

bool Video_Direct() { return Sdl.renderer && Sdl.direct; }

double Video_NowMs() {
    return double(SDL_GetPerformanceCounter()) * 1000.0 / double(SDL_GetPerformanceFrequency());
}

void Video_Open(bool windowed) {
    if (!Sdl.initialised && !Platform_Init()) System_Fatal("cannot start SDL");
    const bool created = !Sdl.window;
    if (!Sdl.window) {
        // Hidden until its mode is set: a full-screen start must not first flash up as a
        // decorated 800x600 window with whatever the splash has drawn so far.
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
        Sdl.window = SDL_CreateWindow(Window_Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, Logical_W, Logical_H, flags);
        if (!Sdl.window) System_Fatal(std::string("cannot open the window: ") + SDL_GetError());
        if (Choose_Direct_Path()) Open_Direct();
        else Open_Accelerated();
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(Sdl.renderer, &info) == 0) {
            // The software renderer reports no limit.
            Sdl.max_texture_w = info.max_texture_width > 0 ? info.max_texture_width : 16384;
            Sdl.max_texture_h = info.max_texture_height > 0 ? info.max_texture_height : 16384;
        }
        Sdl.real_max_texture_w = Sdl.max_texture_w;
        Sdl.real_max_texture_h = Sdl.max_texture_h;
        SDL_SetRenderTarget(Sdl.renderer, Sdl.back_buffer); // null: the direct path's own surface
        SDL_SetRenderDrawColor(Sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(Sdl.renderer);
        Draw_NoteSdlDrawing();
        SDL_StartTextInput();
        Sdl.next_frame_ms = Video_NowMs() + Frame_Ms;
        if (Sdl.headless) {
            Sdl.focused = Sdl.visible = true;
            Sdl.minimised = Sdl.maximised = false;
        }
    }
    Draw_FlushBatch();
    Set_Mode(windowed);
    Apply_Vsync();
    Draw_SetViewport(0, 0, Logical_W, Logical_H);
    Draw_SetClearColor(0, 0, 0);
    if (!Sdl.headless) {
        if (created) {
            // Black, not what the window system had there, until the first frame is presented.
            SDL_SetRenderTarget(Sdl.renderer, nullptr);
            SDL_SetRenderDrawColor(Sdl.renderer, 0, 0, 0, 255);
            SDL_RenderClear(Sdl.renderer);
            SDL_RenderPresent(Sdl.renderer);
            SDL_SetRenderTarget(Sdl.renderer, Sdl.back_buffer);
            Draw_ApplyTargetState();
        }
        SDL_ShowWindow(Sdl.window);
        SDL_RaiseWindow(Sdl.window);
        Video_RefreshWindowState();
    }
}

bool Video_IsOpen() { return Sdl.window != nullptr; }

void Video_SetTitle(const char* title) {
    Window_Title = title ? title : "";
    if (Sdl.window) SDL_SetWindowTitle(Sdl.window, Window_Title.c_str());
}

void Video_SetResizable(bool on) {
    if (Sdl.window) SDL_SetWindowResizable(Sdl.window, on ? SDL_TRUE : SDL_FALSE);
}

void Video_SetPacing(bool on) { Sdl.pacing = on; }

long Video_Presents() { return Sdl.presents; }

void Video_Flip() {
    if (!Sdl.renderer) return;
    Sdl.presents++;
    Draw_FlushBatch();
    Sdl.draw_calls_last_frame = Sdl.draw_calls;
    Sdl.draw_calls = 0;
    if (Sdl.direct) {
        SDL_RenderFlush(Sdl.renderer); // everything queued is in the back buffer now
        if (!Sdl.headless) Present_Direct(); // headless: nobody looks, tests read the buffer
    } else {
        Present_Accelerated();
    }
    Draw_EndFrame();

    if (Sdl.headless) {
        Sdl.virtual_ms += uint64_t(Sdl.frame_step_ms);
        return;
    }
    double now = Video_NowMs();
    const bool vsync_paced = Vsync_Paces(now);
    Sdl.last_present_ms = now;
    if (!Sdl.pacing || vsync_paced) return;
    if (now < Sdl.next_frame_ms) {
        SDL_Delay(Uint32(Sdl.next_frame_ms - now));
        now = Video_NowMs();
    }
    Sdl.next_frame_ms += Frame_Ms;
    // More than a frame behind (a stall, a load): start the rhythm again from now.
    if (now > Sdl.next_frame_ms) Sdl.next_frame_ms = now + Frame_Ms;
}

void Video_DesktopSize(int* w, int* h) {
    int dw = 1920, dh = 1080;
    if (!Platform_Headless()) {
        if (!Sdl.initialised) Platform_Init();
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(0, &m) == 0) {
            dw = m.w;
            dh = m.h;
        }
    }
    if (w) *w = dw;
    if (h) *h = dh;
}

void Video_RefreshWindowState() {
    if (!Sdl.window || Sdl.headless) return;
    Uint32 f = SDL_GetWindowFlags(Sdl.window);
    Sdl.minimised = (f & SDL_WINDOW_MINIMIZED) != 0;
    Sdl.maximised = (f & SDL_WINDOW_MAXIMIZED) && !(f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
    Sdl.visible = (f & SDL_WINDOW_SHOWN) && !(f & SDL_WINDOW_HIDDEN);
    Sdl.focused = (f & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Video_HandleEvent(const SDL_Event& e) {
    if (e.type == SDL_QUIT) {
        Sdl.close_requested = true;
        return;
    }
    if (e.type == SDL_RENDER_DEVICE_RESET) {
        // Every texture lost its pixels (Direct3D after a device loss): remake them on demand.
        Image_ReleaseAllTextures();
        Font_ReleaseAllTextures();
        return;
    }
    if (e.type != SDL_WINDOWEVENT || !Sdl.window) return;
    if (e.window.windowID != SDL_GetWindowID(Sdl.window)) return;
    switch (e.window.event) {
    case SDL_WINDOWEVENT_CLOSE: Sdl.close_requested = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Sdl.focused = false;
        Input_ReleaseHeld();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: Sdl.focused = true; break;
    // The window's pixels may be gone or its framebuffer remade: the next present sends all.
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: Sdl.present_full = true; break;
    default: break;
    }
}

void Video_WindowToLogicalPoint(int win_w, int win_h, int wx, int wy, int* lx, int* ly) {
    SDL_Rect box = Letterbox(win_w, win_h);
    if (box.w <= 0 || box.h <= 0) box = {0, 0, Logical_W, Logical_H};
    *lx = int(std::floor((wx - box.x) * double(Logical_W) / box.w));
    *ly = int(std::floor((wy - box.y) * double(Logical_H) / box.h));
}

void Video_WindowToLogical(int wx, int wy, int* lx, int* ly) {
    int ww = Logical_W, wh = Logical_H;
    if (Sdl.window && !Sdl.headless) SDL_GetWindowSize(Sdl.window, &ww, &wh);
    Video_WindowToLogicalPoint(ww, wh, wx, wy, lx, ly);
}

bool Video_Minimised() { return Sdl.minimised; }
bool Video_Maximised() { return Sdl.maximised && !Sdl.fullscreen; }
bool Video_Visible() { return Sdl.visible; }
bool Video_Focused() { return Sdl.focused; }
bool Video_AppInactive() { return !Sdl.focused || Sdl.minimised || !Sdl.visible; }

bool Video_CloseRequested() {
    bool r = Sdl.close_requested;
    Sdl.close_requested = false;
    return r;
}

void* Video_WindowHandle() { return Sdl.window; }

bool Video_Fullscreen() { return Sdl.window && Sdl.fullscreen; }

void Video_TestSetState(bool focused, bool minimised, bool maximised, bool visible) {
    if (Sdl.focused && !focused) Input_ReleaseHeld();
    Sdl.focused = focused;
    Sdl.minimised = minimised;
    Sdl.maximised = maximised;
    Sdl.visible = visible;
}

void Video_TestRequestClose() { Sdl.close_requested = true; }

void Video_TestSetMaxTextureSize(int w, int h) {
    if (w > 0 && h > 0) {
        Sdl.max_texture_w = w;
        Sdl.max_texture_h = h;
    } else {
        Sdl.max_texture_w = Sdl.real_max_texture_w;
        Sdl.max_texture_h = Sdl.real_max_texture_h;
    }
}

namespace {
void Read_Framebuffer(const SDL_Surface* fb, uint32_t* out) {
    for (int y = 0; y < fb->h; ++y) {
        const uint32_t* row = Row_Of(fb, y);
        for (int x = 0; x < fb->w; ++x) out[size_t(y) * fb->w + x] = 0xFF000000u | (row[x] & 0xFFFFFFu);
    }
}

bool Ready_For_Test_Present(int w, int h, const void* out) {
    if (!Sdl.direct || !Sdl.back_surface || !out || w <= 0 || h <= 0) return false;
    Draw_FlushBatch();
    SDL_RenderFlush(Sdl.renderer);
    return true;
}

// The framebuffer of Video_TestPresentChanges, kept from call to call as a window's is.
struct Test_Framebuffer {
    SDL_Surface* fb = nullptr;
    Present_Target target;
} Test_Fb;
} // namespace

bool Video_TestPresentInto(int w, int h, uint32_t* out) {
    if (!Ready_For_Test_Present(w, h, out)) return false;
    SDL_Surface* fb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!fb) return false;
    Present_Target fresh;
    Present_Changes(fresh, fb, Letterbox(w, h), true);
    Read_Framebuffer(fb, out);
    SDL_FreeSurface(fb);
    return true;
}

bool Video_TestPresentChanges(int w, int h, uint32_t* out, std::vector<Video_Rect>* sent) {
    if (!Ready_For_Test_Present(w, h, out)) return false;
    const bool renewed = !Test_Fb.fb || Test_Fb.fb->w != w || Test_Fb.fb->h != h;
    if (renewed) {
        if (Test_Fb.fb) SDL_FreeSurface(Test_Fb.fb);
        Test_Fb.fb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (!Test_Fb.fb) return false;
    }
    Present_Changes(Test_Fb.target, Test_Fb.fb, Letterbox(w, h), renewed);
    Read_Framebuffer(Test_Fb.fb, out);
    if (sent) {
        sent->clear();
        for (const SDL_Rect& r : Test_Fb.target.sent) sent->push_back({r.x, r.y, r.w, r.h});
    }
    return true;
}

bool Video_ReadPixels(int x, int y, int w, int h, uint32_t* out) {
    if (!Sdl.renderer || !out || w <= 0 || h <= 0) return false;
    Draw_FlushBatch();
    SDL_Rect r = {x, y, w, h};
    return SDL_RenderReadPixels(Sdl.renderer, &r, SDL_PIXELFORMAT_ARGB8888, out, w * 4) == 0;
}

bool Platform_SaveBackBufferPNG(const std::string& path) {
    std::vector<uint32_t> px(size_t(Logical_W) * Logical_H);
    if (!Video_ReadPixels(0, 0, Logical_W, Logical_H, px.data())) return false;
    std::vector<unsigned char> rgba(px.size() * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        rgba[i * 4 + 0] = (px[i] >> 16) & 255;
        rgba[i * 4 + 1] = (px[i] >> 8) & 255;
        rgba[i * 4 + 2] = px[i] & 255;
        rgba[i * 4 + 3] = 255; // the screen is opaque
    }
    return Image_WritePNG(path, Logical_W, Logical_H, rgba.data(), Logical_W * 4, 4);
}
