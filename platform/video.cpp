#include "platform/video.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl_state.h"

namespace {
constexpr double Frame_Ms = 1000.0 / 60.0;
std::string Window_Title = "Sparkvale";

// Where the 800x600 picture lands in an output of ow x oh: scaled to fit, centred, letterboxed.
SDL_Rect Letterbox(int ow, int oh) {
    if (ow <= 0 || oh <= 0) return {0, 0, Logical_W, Logical_H};
    double s = std::min(double(ow) / Logical_W, double(oh) / Logical_H);
    int w = int(Logical_W * s + 0.5), h = int(Logical_H * s + 0.5);
    return {(ow - w) / 2, (oh - h) / 2, w, h};
}

SDL_Renderer* Create_Renderer(SDL_Window* w) {
    SDL_Renderer* r = nullptr;
    // Headless runs draw with the software renderer so tests read back exact pixels, unless
    // a driver is named explicitly (the OpenGL benchmark under Xvfb).
    bool software = Sdl.headless && !std::getenv("SDL_RENDER_DRIVER");
    if (!software) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    return r;
}

void Apply_Vsync() {
    // Vsync only when the display really runs at 60 Hz: a 144 Hz monitor must not speed the
    // game up. Otherwise the present sleeps to the next 1/60 s.
    bool want = false;
    if (Sdl.fullscreen && !Sdl.headless) {
        SDL_DisplayMode m;
        int d = SDL_GetWindowDisplayIndex(Sdl.window);
        if (SDL_GetCurrentDisplayMode(d < 0 ? 0 : d, &m) == 0 && (m.refresh_rate == 60 || m.refresh_rate == 59))
            want = true;
    }
    if (SDL_RenderSetVSync(Sdl.renderer, want ? 1 : 0) == 0) Sdl.vsync = want;
    else Sdl.vsync = false;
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
        SDL_DisplayMode mode = {SDL_PIXELFORMAT_RGB888, Logical_W, Logical_H, 60, nullptr};
        bool ok = SDL_SetWindowDisplayMode(Sdl.window, &mode) == 0 &&
                  SDL_SetWindowFullscreen(Sdl.window, SDL_WINDOW_FULLSCREEN) == 0;
        if (!ok) SDL_SetWindowFullscreen(Sdl.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    SDL_SetWindowResizable(Sdl.window, SDL_TRUE);
}
} // namespace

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
        Sdl.renderer = Create_Renderer(Sdl.window);
        if (!Sdl.renderer) System_Fatal(std::string("cannot create a renderer: ") + SDL_GetError());
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(Sdl.renderer, &info) == 0) {
            // The software renderer reports no limit.
            Sdl.max_texture_w = info.max_texture_width > 0 ? info.max_texture_width : 16384;
            Sdl.max_texture_h = info.max_texture_height > 0 ? info.max_texture_height : 16384;
        }
        Sdl.real_max_texture_w = Sdl.max_texture_w;
        Sdl.real_max_texture_h = Sdl.max_texture_h;
        Sdl.back_buffer = SDL_CreateTexture(Sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_TARGET, Logical_W, Logical_H);
        if (!Sdl.back_buffer) System_Fatal(std::string("cannot create the back buffer: ") + SDL_GetError());
        SDL_SetTextureBlendMode(Sdl.back_buffer, SDL_BLENDMODE_NONE);
        // Smooth when full screen stretches the picture; a window shows it pixel for pixel.
        SDL_SetTextureScaleMode(Sdl.back_buffer, SDL_ScaleModeLinear);
        SDL_SetRenderTarget(Sdl.renderer, Sdl.back_buffer);
        SDL_SetRenderDrawColor(Sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(Sdl.renderer);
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

void Video_Flip() {
    if (!Sdl.renderer) return;
    Draw_FlushBatch();
    Sdl.draw_calls_last_frame = Sdl.draw_calls;
    Sdl.draw_calls = 0;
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

    if (Sdl.headless) {
        Sdl.virtual_ms += uint64_t(Sdl.frame_step_ms);
        return;
    }
    if (!Sdl.pacing || Sdl.vsync) return;
    double now = Video_NowMs();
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
