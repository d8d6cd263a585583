// The real play frame beside draw_bench's synthetic ones: the started program on a shipped level,
// through the real main loop after the board's reveal wave, a pass at a time - the board update,
// the background picture, the tiles, every gem with its pulsing halo, the HUD with the hourglass
// pouring, the effect layers and the present - on the renderer the game would pick (headless: the
// software renderer straight into the back buffer). A 60 Hz frame is 16.7 ms; the counter
// cores_at_60 is the share of one core that 60 such passes a second take.
//
//   SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build/play_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/autoplay.h"
#include "effects/revealwave.h"
#include "platform/platform.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "shell/tipbox.h"
#include "process_cpu.h"

namespace {

void Start_Once() {
    static bool started = false;
    if (started) return;
    started = true;
    char dir[] = "/tmp/sparkvale_play_bench_XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    setenv("SPARKVALE_DATA_DIR", dir, 1);
    Platform_SetHeadless(true);
    Startup_Run();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(std::getenv("SPARKVALE_DATA_DIR"), ec);
    });
}

// Into play on `level`, past the reveal wave and any tip that holds the board.
void Enter_Play(int level) {
    Level_Crt = level;
    Screen_Set(SCREEN_LEVEL_INTRO);
    Screen_Set(SCREEN_PLAY);
    for (int i = 0; i < 600 && (RevealWave_Active == 1 || TipBox_Visible); ++i) {
        const bool tip = TipBox_Visible;
        if (tip) Input_InjectKey(VK_SPACE, true);
        MainLoop_Pass();
        if (tip) Input_InjectKey(VK_SPACE, false);
    }
    for (int i = 0; i < 120; ++i) MainLoop_Pass(); // the hourglass's sand under way
}

void BM_PlayFrame(benchmark::State& state) {
    Start_Once();
    Enter_Play(int(state.range(0)));
    const double cpu0 = Process_Cpu_Seconds();
    for (auto _ : state) MainLoop_Pass();
    state.counters["cores_at_60"] =
        60.0 * (Process_Cpu_Seconds() - cpu0) / double(state.iterations());
    state.counters["screen"] = Screen_Crt;
    state.counters["draw_calls"] = Draw_CallsLastFrame();
}
// Level 1 (7 x 9 cells of 48 pixels) and level 20 (a larger board of smaller cells). A few
// seconds of play each, well within the level clock.
BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(20)->Iterations(600)->Unit(benchmark::kMillisecond);

// Busy play: auto-play swapping, cascades, bombs and hammers going off on a full board, the
// frames a player remembers. The virtual clock and the seed it gives make every run play the
// same moves, so two builds can be compared frame for frame (under callgrind, instruction for
// instruction).
void BM_BusyPlay(benchmark::State& state) {
    Start_Once();
    Enter_Play(int(state.range(0)));
    if (!AutoPlay_On) AutoPlay_Toggle();
    for (int i = 0; i < 300; ++i) MainLoop_Pass(); // the first cascades under way
    const double cpu0 = Process_Cpu_Seconds();
    double worst_ms = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        MainLoop_Pass();
        worst_ms = std::max(worst_ms, std::chrono::duration<double, std::milli>(
                                          std::chrono::steady_clock::now() - t0)
                                          .count());
    }
    state.counters["cores_at_60"] =
        60.0 * (Process_Cpu_Seconds() - cpu0) / double(state.iterations());
    state.counters["worst_ms"] = worst_ms; // a stall in one frame shows here, not in the mean
    state.counters["screen"] = Screen_Crt;
    AutoPlay_Toggle();
}
BENCHMARK(BM_BusyPlay)->Arg(75)->Iterations(1200)->Unit(benchmark::kMillisecond);

} // namespace
