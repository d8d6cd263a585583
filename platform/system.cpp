#include "platform/system.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "platform/platform.h"
#include "platform/sdl_state.h"

namespace {
std::string Title = "Sparkvale";
}

void System_SetTitle(const std::string& title) {
    Title = title;
    Video_SetTitle(title.c_str());
}

const std::string& System_Title() { return Title; }

namespace {
void To_Stderr(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), text.c_str());
    std::fflush(stderr);
}

// A box needs a display: none in headless runs, and none once the display was lost. Nor is one
// shown on the way out: a close request that waits to be read ends the game at the next pass.
bool Can_Show_Box() { return !Platform_Headless() && !Sdl.display_lost && !Sdl.close_requested; }
} // namespace

void System_MessageBox(const std::string& text) {
    if (Can_Show_Box()) {
        if (!Sdl.initialised) Platform_Init();
        if (Box_Show(BOX_INFORMATION, Title, text)) return;
    }
    To_Stderr(text);
}

void System_ErrorBox(const std::string& text) {
    To_Stderr(text);
    if (Can_Show_Box() && Sdl.initialised) Box_Show(BOX_ERROR, Title, text);
}

void System_SetBoxFont(const std::string& name, int pixel_size) { Box_SetFont(name, pixel_size); }

std::string System_Date() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Month names in English whatever the user's locale.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&local, "%d %b %Y");
    return out.str();
}

uint64_t System_Millisecs() {
    if (!Platform_Headless()) return SDL_GetTicks64();
    // A loop that waits on the clock without presenting or sleeping would never end on the
    // virtual clock: after many readings of one instant, time moves on by a millisecond.
    if (Sdl.virtual_ms != Sdl.clock_last_read) {
        Sdl.clock_last_read = Sdl.virtual_ms;
        Sdl.clock_same_reads = 0;
    } else if (++Sdl.clock_same_reads >= 100000) {
        Sdl.virtual_ms++;
        Sdl.clock_last_read = Sdl.virtual_ms;
        Sdl.clock_same_reads = 0;
    }
    return Sdl.virtual_ms;
}

void System_Delay(int ms) {
    if (ms <= 0) return;
    if (Platform_Headless()) {
        Sdl.virtual_ms += uint64_t(ms);
        return;
    }
    SDL_Delay(Uint32(ms));
}

void System_SetFrameStepMs(int ms) { Sdl.frame_step_ms = ms < 0 ? 0 : ms; }

void System_Exit(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(code);
}

void System_Fatal(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    std::exit(-1);
}

size_t System_MemoryBytes() {
    // Resident set size, from the second field of /proc/self/statm (pages).
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long size = 0, resident = 0;
    int n = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    if (n != 2) return 0;
    long page = sysconf(_SC_PAGESIZE);
    return size_t(resident) * size_t(page > 0 ? page : 4096);
}
