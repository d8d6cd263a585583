/*
 * Brings the game up headless once per process and gives the fuzz targets a private folder, input
 * files, mouse presses and a way to fail. Fuzz_StartGame runs Fuzz_StartPlatform first, which runs
 * Make_Dir, so the folder and the environment variables are in place before Platform_Init.
 * Fuzz_Dir also makes the folder on demand, so a file can be written before either start.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "board/table.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "shell/mainloop.h"
#include "shell/startup.h"

namespace {
std::string Dir;

void Remove_Dir() {
    // The error_code overload reports failure without throwing; an exception leaving an atexit
    // handler would terminate the process.
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
}

void Make_Dir() {
    if (!Dir.empty()) return;
    // Memory-backed when the machine has it: the readers go through real files many times a second.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string templ = std::string(base) + "/sparkvale_fuzz_XXXXXX";
    // mkdtemp replaces the six X's in place, so templ holds the real path only after this call.
    if (!mkdtemp(templ.data())) Fuzz_Fail("cannot make a private folder");
    Dir = templ;
    setenv("SPARKVALE_DATA_DIR", Dir.c_str(), 1);
    std::atexit(Remove_Dir);
}
} // namespace

void Fuzz_StartPlatform() {
    static bool started = false;
    if (started) return;
    started = true;
    Make_Dir();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Platform_SetHeadless(true);
    if (!Platform_Init()) Fuzz_Fail("the platform does not start");
    Embed_RegisterAll();
    Video_Open(true);
}

void Fuzz_StartGame() {
    static bool started = false;
    if (started) return;
    started = true;
    Fuzz_StartPlatform();
    // Standard output stays on /dev/null for the rest of the process; Fuzz_Fail writes to standard
    // error and is still seen.
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout); // the start-up's diagnostic lines
    Startup_Run();
    (void)quiet;
    Quit_Requested = 0;
}

const std::string& Fuzz_Dir() {
    Make_Dir();
    return Dir;
}

std::string Fuzz_WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = Fuzz_Dir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty input skips fwrite, as its data may be null. fclose is checked because buffered
    // bytes may fail to reach the file only then.
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        Fuzz_Fail("cannot write " + path);
    return path;
}

void Fuzz_Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

namespace {
// The mouse over cell (x, y), as the snapshot holds it.
void Mouse_To_Cell(int x, int y) {
    const int mx = Table_X0 + x * Cell_W + Cell_Half_W - View_Offset_X;
    const int my = Table_Y0 + y * Cell_H + Cell_Half_H - View_Offset_Y;
    // Compared before the old position is overwritten below.
    Mouse_Moved = mx != Mouse_X || my != Mouse_Y;
    Mouse_X = mx;
    Mouse_Y = my;
}
} // namespace

void Fuzz_PressOnBoard(int frame) {
    if (frame % 5 == 0) {
        Mouse_To_Cell(Rand(0, Table_W - 1), Rand(0, Table_H - 1));
        Mouse_Hit = Mouse_Down = 1;
    } else if (frame % 5 == 2) {
        // A drag goes sideways or up and down, not diagonally: dx = 1 keeps the row, dx = 0 lets
        // the row change. Clamping turns a step off the edge into a release on the edge cell.
        const int dx = Rand(-1, 1);
        Mouse_To_Cell(
            std::min(std::max(Cursor_Cell.x + dx, 0), Table_W - 1),
            std::min(std::max(Cursor_Cell.y + (dx == 0 ? Rand(-1, 1) : 0), 0), Table_H - 1));
        Mouse_Released = 1;
        Mouse_Down = 0;
    }
}
