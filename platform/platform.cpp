#include "platform/platform.h"

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bands.h"
#include "platform/sdl_state.h"

struct _XDisplay; // Xlib's Display, only ever passed through

namespace {
Platform_PumpHook Pump_Hook = nullptr;
Platform_LostDisplayHook Lost_Display_Hook = nullptr;
volatile sig_atomic_t Hung_Up = 0;

// No window can be opened: the line goes to standard error (no box can be drawn without one).
void Refuse_Display(const std::string& why) {
    System_ErrorBox("Sparkvale cannot open its window: no display was found (" + why +
                    ").\nStart the game from a graphical desktop session.");
}

void On_Hang_Up(int) { Hung_Up = 1; }

// SDL turns SIGINT and SIGTERM into a quit event; a hang-up would end the game unsaved.
void Catch_Hang_Up() {
    struct sigaction old {};
    if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction on {};
    on.sa_handler = On_Hang_Up;
    sigemptyset(&on.sa_mask);
    on.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &on, nullptr);
}

pid_t Display_Owner = 0; // the game's process, not a copy of it made by fork

// Xlib's own answer to a broken connection prints a line and ends the process on the spot.
int On_Display_Lost(_XDisplay*) {
    if (getpid() != Display_Owner) _exit(1); // a copy made by fork: the game itself saves
    if (!Sdl.display_lost) {
        Sdl.display_lost = true;
        std::fprintf(stderr, "Sparkvale: the connection to the display was lost\n");
        if (Lost_Display_Hook) Lost_Display_Hook();
    }
    std::fflush(nullptr);
    _exit(1); // the display is gone: nothing that ran at a normal exit can be trusted now
}

void Catch_Display_Loss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    // SDL has Xlib loaded; it is asked for, not linked, so other systems build and run unchanged.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return;
    using Handler = int (*)(_XDisplay*);
    Display_Owner = getpid();
    if (auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetIOErrorHandler")))
        set(On_Display_Lost);
    dlclose(x11);
}

bool Env_Headless() {
    const char* v = std::getenv("SPARKVALE_HEADLESS");
    return v && *v && std::strcmp(v, "0") != 0;
}

// Writing never ends the game: a closed standard output (the game piped into a program that has
// ended) makes a diagnostic line fail, and a file-size limit makes a save fail as a full disk does,
// which the save reports. Left to their default, SIGPIPE and SIGXFSZ end the game unsaved.
void Ignore_Write_Signals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    sigaction(SIGXFSZ, &ignore, nullptr);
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
    Ignore_Write_Signals(); // before anything is written, the refusal of a missing display too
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
    if (!Sdl.headless &&
        (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        Refuse_Display(std::string("only the \"") + (driver ? driver : "none") +
                       "\" video driver is available");
        SDL_Quit();
        return false;
    }
    Catch_Hang_Up();
    if (!Sdl.headless) Catch_Display_Loss();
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
    if (Sdl.back_surface) SDL_FreeSurface(Sdl.back_surface); // its pixels are not its own
    SDL_SIMDFree(Sdl.own_pixels);
    if (Sdl.window) SDL_DestroyWindow(Sdl.window);
    Sdl.back_buffer = nullptr;
    Sdl.back_surface = nullptr;
    Sdl.own_pixels = nullptr;
    Sdl.present_surface = nullptr;
    Sdl.direct = false;
    Sdl.renderer = nullptr;
    Sdl.window = nullptr;
    SDL_Quit();
    Sdl.initialised = false;
}

void Platform_SetPumpHook(Platform_PumpHook hook) { Pump_Hook = hook; }

void Platform_SetLostDisplayHook(Platform_LostDisplayHook hook) { Lost_Display_Hook = hook; }

void Platform_TakeHangUp() {
    if (!Hung_Up) return;
    Hung_Up = 0;
    Sdl.close_requested = true;
}

void Platform_PumpEvents() {
    if (!Sdl.initialised) Platform_Init();
    Platform_TakeHangUp();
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
