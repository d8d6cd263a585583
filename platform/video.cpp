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

#include "platform/bands.h"
#include "platform/blit.h"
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

// --- where the back buffer's pixels are -------------------------------------------------------

bool Drawing_In_Window() { return Sdl.back_surface && Sdl.back_surface->pixels != Sdl.own_pixels; }

// The back buffer back in its own pixels, with the picture: SDL frees the window's framebuffer
// when it makes a new one, which it does after the window's size changed.
void Draw_In_Own_Pixels() {
    if (!Drawing_In_Window()) return;
    Draw_Finish();
    SDL_RenderFlush(Sdl.renderer);
    std::memcpy(Sdl.own_pixels, Sdl.back_surface->pixels, size_t(Logical_W) * Logical_H * 4);
    Sdl.back_surface->pixels = Sdl.own_pixels;
}

// --- choosing the renderer -----------------------------------------------------------------------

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
    SDL_Renderer* r =
        SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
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
    const size_t bytes = size_t(Logical_W) * Logical_H * 4;
    Sdl.own_pixels = SDL_SIMDAlloc(bytes);
    if (Sdl.own_pixels) std::memset(Sdl.own_pixels, 0, bytes);
    // Made from pixels it does not own, so that it can draw in the window's framebuffer instead.
    Sdl.back_surface =
        Sdl.own_pixels
            ? SDL_CreateRGBSurfaceWithFormatFrom(Sdl.own_pixels, Logical_W, Logical_H, 32,
                                                 Logical_W * 4, SDL_PIXELFORMAT_ARGB8888)
            : nullptr;
    if (!Sdl.back_surface)
        System_Fatal(std::string("cannot create the back buffer: ") + SDL_GetError());
    SDL_SetSurfaceBlendMode(Sdl.back_surface, SDL_BLENDMODE_NONE);
    Sdl.renderer = SDL_CreateSoftwareRenderer(Sdl.back_surface);
    if (!Sdl.renderer) System_Fatal(std::string("cannot create a renderer: ") + SDL_GetError());
    Bands_SetWorkers(Bands_DefaultWorkers());
}

void Open_Accelerated() {
    Sdl.direct = false;
    if (!Sdl.renderer)
        Sdl.renderer = SDL_CreateRenderer(Sdl.window, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!Sdl.renderer) {
        Open_Direct();
        return;
    }
    Sdl.back_buffer = SDL_CreateTexture(Sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, Logical_W, Logical_H);
    if (!Sdl.back_buffer)
        System_Fatal(std::string("cannot create the back buffer: ") + SDL_GetError());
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
        if (SDL_GetCurrentDisplayMode(d < 0 ? 0 : d, &m) == 0 &&
            (m.refresh_rate == 60 || m.refresh_rate == 59))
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
    Draw_In_Own_Pixels();     // a new size or mode gives the window a new framebuffer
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

// --- the direct present --------------------------------------------------------------------------

bool Same_Layout(const SDL_PixelFormat* a, const SDL_PixelFormat* b) {
    return a->BytesPerPixel == 4 && b->BytesPerPixel == 4 && a->Rmask == b->Rmask &&
           a->Gmask == b->Gmask && a->Bmask == b->Bmask;
}

// A framebuffer the back buffer can draw in: the picture's size, rows and channels, and no lock.
bool Fits_Back_Buffer(const SDL_Surface* fb) {
    const SDL_Surface* bb = Sdl.back_surface;
    return fb->w == bb->w && fb->h == bb->h && fb->pitch == bb->pitch && !SDL_MUSTLOCK(fb) &&
           Same_Layout(bb->format, fb->format);
}

// The picture into `dst` at `box`, scaled by the nearest pixel: every output pixel takes the
// source pixel under its centre. A source row is widened once into a line as wide as the box, by
// runs (each source pixel stored as often as the columns it covers), and the line is copied to
// every output row that falls on that source row: one pass of plain row copies over the output.
void Copy_Nearest(const SDL_Surface* src, SDL_Surface* dst, const SDL_Rect& box) {
    auto row_in = [&](int y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                 size_t(y) * src->pitch);
    };
    auto row_out = [&](int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) +
                                           size_t(box.y + y) * dst->pitch) +
               box.x;
    };
    if (box.w <= 0 || box.h <= 0) return;
    // The source column of each output column, and how many output columns each source column
    // covers; kept while the sizes stay.
    static std::vector<int32_t> columns;
    static std::vector<uint8_t> runs;
    static std::vector<uint32_t> line;
    static int runs_for_w = -1, runs_for_src_w = -1, max_run = 0;
    if (runs_for_w != box.w || runs_for_src_w != src->w) {
        std::vector<int> count(size_t(src->w), 0);
        columns.resize(size_t(box.w));
        for (int x = 0; x < box.w; ++x) {
            columns[size_t(x)] = int32_t((int64_t(2 * x + 1) * src->w) / (2 * int64_t(box.w)));
            ++count[size_t(columns[size_t(x)])];
        }
        max_run = *std::max_element(count.begin(), count.end());
        runs.assign(count.begin(), count.end()); // a run fits a byte below 255-fold scaling
        if (max_run > 255) runs.clear();
        line.assign(size_t(box.w) + size_t(std::max(max_run, 2)), 0); // the last runs' spill
        runs_for_w = box.w;
        runs_for_src_w = src->w;
    }
    auto widen = [&](const uint32_t* in) {
        uint32_t* out = line.data();
        const uint8_t* run = runs.data();
        const int n = src->w;
        // Each source pixel is stored max_run times and the next one starts where its own run
        // ends, overwriting the spill: no branch per pixel.
        if (max_run <= 2)
            for (int x = 0; x < n; ++x) {
                out[0] = out[1] = in[x];
                out += run[x];
            }
        else
            for (int x = 0; x < n; ++x) {
                for (int k = 0; k < run[x]; ++k) out[k] = in[x];
                out += run[x];
            }
    };
    // The framebuffer goes to the display server, not back through our caches: its rows are
    // written past the cache, which spares reading each line in before overwriting it.
    auto put = [&](uint32_t* out, const uint32_t* from) {
        int n = box.w;
#if defined(__SSE2__)
        while (n > 0 && (reinterpret_cast<uintptr_t>(out) & 15) != 0) *out++ = *from++, --n;
        for (; n >= 4; n -= 4, out += 4, from += 4)
            _mm_stream_si128(reinterpret_cast<__m128i*>(out),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
#endif
        std::memcpy(out, from, size_t(n) * 4);
    };
    const bool same_width = box.w == src->w;
    const bool by_runs = !runs.empty();
    int prev_row = -1;
    for (int y = 0; y < box.h; ++y) {
        const int sy = int((int64_t(2 * y + 1) * src->h) / (2 * int64_t(box.h)));
        uint32_t* out = row_out(y);
        if (same_width) {
            put(out, row_in(sy));
            continue;
        }
        if (sy != prev_row) {
            // Eight columns at a time where the processor gathers them; by runs otherwise.
            if (by_runs && Blit_CurrentIsa() < BLIT_ISA_AVX2)
                widen(row_in(sy));
            else
                Blit_PickRow(row_in(sy), src->w, columns.data(), line.data(), box.w);
            prev_row = sy;
        }
        put(out, line.data());
    }
#if defined(__SSE2__)
    _mm_sfence(); // the streamed rows are all in memory before the server is told
#endif
}

// The picture into a framebuffer, scaled to fit and centred; with `full` the bars are painted
// black too.
void Present_Into(SDL_Surface* fb, const SDL_Rect& box, bool full) {
    if (full) SDL_FillRect(fb, nullptr, SDL_MapRGB(fb->format, 0, 0, 0));
    if (Same_Layout(Sdl.back_surface->format, fb->format)) {
        if (SDL_MUSTLOCK(fb)) SDL_LockSurface(fb);
        Copy_Nearest(Sdl.back_surface, fb, box);
        if (SDL_MUSTLOCK(fb)) SDL_UnlockSurface(fb);
    } else {
        SDL_Rect b = box;
        SDL_BlitScaled(Sdl.back_surface, nullptr, fb, &b);
    }
}

// Shows the picture in the window's framebuffer. The bars around a scaled picture are painted
// when the framebuffer is new or was uncovered; each frame only the picture is sent.
//
// A window that shows the picture pixel for pixel is drawn in directly: the back buffer's pixels
// are the framebuffer's, and the present only sends them, which spares copying the whole picture
// every frame. SDL waits for the display server to have read the framebuffer before the present
// returns, so the next frame cannot tear the one being shown.
void Present_Direct() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(Sdl.window, &ww, &wh);
    if (ww != Sdl.present_w || wh != Sdl.present_h) Draw_In_Own_Pixels();
    SDL_Surface* ws = SDL_GetWindowSurface(Sdl.window);
    if (Drawing_In_Window() && (!ws || ws->pixels != Sdl.back_surface->pixels)) {
        // SDL made a new framebuffer unannounced: this frame went with the old one.
        Sdl.back_surface->pixels = Sdl.own_pixels;
        Sdl.present_full = true;
    }
    if (!ws || ws->w <= 0 || ws->h <= 0) return;
    SDL_Rect box = Letterbox(ws->w, ws->h);
    bool full = Sdl.present_full || ws != Sdl.present_surface || ws->w != Sdl.present_w ||
                ws->h != Sdl.present_h;
    Sdl.present_surface = ws;
    Sdl.present_w = ws->w;
    Sdl.present_h = ws->h;
    Sdl.present_full = false;
    if (!Drawing_In_Window()) {
        Present_Into(ws, box, full);
        // From the next frame on, drawn where it is shown.
        if (Fits_Back_Buffer(ws)) Sdl.back_surface->pixels = ws->pixels;
    }
    if (full)
        SDL_UpdateWindowSurface(Sdl.window);
    else
        SDL_UpdateWindowSurfaceRects(Sdl.window, &box, 1);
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
        if (Choose_Direct_Path())
            Open_Direct();
        else
            Open_Accelerated();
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
    Draw_Finish();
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
    Draw_Finish();
    Sdl.draw_calls_last_frame = Sdl.draw_calls;
    Sdl.draw_calls = 0;
    if (Sdl.direct) SDL_RenderFlush(Sdl.renderer); // everything queued is in the back buffer now
    Bands_EndFrame(); // the frame's drawing ends here: the present is not the workers' to share
    if (Sdl.direct) {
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
    Sdl.maximised = (f & SDL_WINDOW_MAXIMIZED) &&
                    !(f & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP));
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
    case SDL_WINDOWEVENT_CLOSE:
        Sdl.close_requested = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Sdl.focused = false;
        Input_ReleaseHeld();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Sdl.focused = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        Sdl.present_full = true;
        break; // the bars may be gone
    default:
        break;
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

bool Video_ClosePending() { return Sdl.close_requested; }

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

bool Video_TestPresentInto(int w, int h, uint32_t* out) {
    if (!Sdl.direct || !Sdl.back_surface || !out || w <= 0 || h <= 0) return false;
    Draw_Finish();
    SDL_RenderFlush(Sdl.renderer);
    SDL_Surface* fb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!fb) return false;
    Present_Into(fb, Letterbox(w, h), true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(fb->pixels) +
                                                           size_t(y) * fb->pitch)[x];
            out[size_t(y) * w + x] = 0xFF000000u | (p & 0xFFFFFFu);
        }
    SDL_FreeSurface(fb);
    return true;
}

bool Video_ReadPixels(int x, int y, int w, int h, uint32_t* out) {
    if (!Sdl.renderer || !out || w <= 0 || h <= 0) return false;
    Draw_Finish();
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
