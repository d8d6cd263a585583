#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bands.h"
#include "platform/sdl_state.h"

namespace {
Platform_PumpHook Pump_Hook = nullptr;

// No window can be opened. A message box is tried (it may have a display of its own to go to);
// standard error always gets the line.
void Refuse_Display(const std::string& why) {
    const std::string text = "Sparkvale cannot open its window: no display was found (" + why +
                             ").\nStart the game from a graphical desktop session.";
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Sparkvale", text.c_str(), nullptr);
}

bool Env_Headless() {
    const char* v = std::getenv("SPARKVALE_HEADLESS");
    return v && *v && std::strcmp(v, "0") != 0;
}
} // namespace

void Platform_SetHeadless(bool on) {
    Sdl.headless = on;
    Sdl.headless_chosen = true;
}

bool Platform_Headless() {
    if (!Sdl.initialised && !Sdl.headless_chosen) return Env_Headless();
    return Sdl.headless;
}

bool Platform_Init() {
    if (Sdl.initialised) return true;
    if (!Sdl.headless_chosen) Sdl.headless = Env_Headless();
    if (Sdl.headless) {
        // Offscreen video unless the caller picked a driver (the OpenGL benchmark under Xvfb).
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (!std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // The window's framebuffer is plain memory that the software renderer's picture is copied
    // into, not an OpenGL texture: without a GPU that texture alone costs half a core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Ctrl+C and SIGTERM arrive as SDL_QUIT, so the game saves on the way out.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        Refuse_Display(SDL_GetError());
        return false;
    }
    // Without a desktop SDL falls back to a video driver that draws nowhere: the game would run
    // unseen for ever. Only headless runs (tests, tools) may use one.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!Sdl.headless && (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        Refuse_Display(std::string("only the \"") + (driver ? driver : "none") + "\" video driver is available");
        SDL_Quit();
        return false;
    }
    // Without a sound card the game runs silent; the audio layer copes with a missing device.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        std::fprintf(stderr, "no audio: %s\n", SDL_GetError());
    Sdl.initialised = true;
    Sdl.focused = Sdl.visible = true;
    Sdl.minimised = Sdl.maximised = false;
    return true;
}

void Platform_Shutdown() {
    if (!Sdl.initialised) return;
    Draw_ReleaseTextures();
    Bands_SetWorkers(0);
    Image_ReleaseAllTextures();
    Font_ReleaseAllTextures();
    if (Sdl.back_buffer) SDL_DestroyTexture(Sdl.back_buffer);
    if (Sdl.renderer) SDL_DestroyRenderer(Sdl.renderer);
    if (Sdl.back_surface) SDL_FreeSurface(Sdl.back_surface);
    if (Sdl.window) SDL_DestroyWindow(Sdl.window);
    Sdl.back_buffer = nullptr;
    Sdl.back_surface = nullptr;
    Sdl.present_surface = nullptr;
    Sdl.direct = false;
    Sdl.renderer = nullptr;
    Sdl.window = nullptr;
    SDL_Quit();
    Sdl.initialised = false;
}

void Platform_SetPumpHook(Platform_PumpHook hook) { Pump_Hook = hook; }

void Platform_PumpEvents() {
    if (!Sdl.initialised) Platform_Init();
    if (Pump_Hook) Pump_Hook(Sdl.pump_count);
    Sdl.pump_count++;
    Input_BeginPump();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A headless window has no window manager: it stays focused and shown.
        if (Sdl.headless && e.type == SDL_WINDOWEVENT) continue;
        Video_HandleEvent(e);
        Input_HandleEvent(e);
    }
    Input_ApplyInjected();
    Input_EndPump();
    Video_RefreshWindowState();
}
