// The soak: the real start-up and main loop, headless, in a fresh program folder, with a player's
// input: Play on the main menu, Start on the map, Space on the intro, then Left Ctrl + P + A to
// start auto-play, Space now and then for the tips, the mouse parked in the corner. Auto-play then
// plays level after level while every pass is checked: the board's invariants, that no piece
// stays in motion and empty spawn cells refill, that a level ends in its time, the sizes of the
// piece, effect, sound and particle lists, the files after every save, and the memory held.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/soak/memory.h"

struct Soak_Options {
    int first = 1;           // the level the run starts on
    int levels = 3;          // levels to finish (won or timed out) before the run ends
    bool time_cheat = false; // true: auto-play as the developer keys start it, winning every
                             // level 65 s before its end; false: a level is won only by its play
    int play_for_s = 0;      // above 0: after this many seconds of a level's clock the run wins
                             // it with the developer key Left Ctrl + W, so every level is
                             // played for a while at a bounded cost
    int charge_every_s = 0;  // above 0: every this many seconds of the clock the run charges the
                             // hammer with the developer key Left Ctrl + H (64 points), so short
                             // plays reach the launcher pass and the third hammer too
    uint32_t seed = 1;       // the generator's seed, set once the program has started
    std::string folder; // the program folder; empty: a fresh one in the temporary folder (TMPDIR),
                        // removed after
    bool quiet = false; // no line per level on standard error
    int minutes = 0;    // above 0: the run also ends after this many minutes of wall time
    int sample_s = 0;   // above 0: the memory held is sampled every this many seconds of wall time
};

struct Soak_Level {
    int level = 0;
    bool won = false;     // false: the time ran out
    bool by_key = false;  // won through Left Ctrl + W after the play-for time
    int passes = 0;       // main-loop passes from the level's first board frame to its end
    int board_passes = 0; // of them, the passes no tip held the board in
    int game_ms = 0;      // the clock time used (Time_Max - Time_Left at the end)
    int time_max = 0;
    int tiles_left = 0;   // tiles at a time-out
    int swaps = 0;        // swaps that made a match
    int launchers = 0;    // launchers fired
    int hammers = 0;      // third-hammer strikes
    int reshuffles = 0;   // gems the no-move check changed
    size_t rss_end = 0;   // bytes the program held when the level ended
    size_t heap_end = 0;  // of them, bytes the game's own allocations held, less the cache
                          // of stretched pictures
    size_t cache_end = 0; // bytes in that cache
};

struct Soak_Result {
    std::vector<Soak_Level> levels;
    long passes = 0;
    double wall_s = 0;
    size_t rss_first = 0;      // bytes held when the first level began
    size_t heap_first = 0;     // of them, bytes the game's own allocations held, less the cache
                               // of stretched pictures
    size_t rss_peak = 0;       // the largest resident size the process reached
    int longest_motion_ms = 0; // the longest a piece kept falling, swapping or flying
    size_t peak_pieces = 0, peak_effects = 0, peak_delayed_sounds = 0;
    int peak_particles = 0;
    int saves_checked = 0; // progress and match files checked after a save
    int match_saves = 0;   // of them, saves of the match file
    int wins_went_on = 0;  // wins after which auto-play went on to the next level by itself
    std::vector<std::string> findings;  // what broke, in order; empty for a clean run
    std::vector<Memory_Sample> samples; // with sample_s: the first as auto-play starts
};

// Runs the soak. A finding ends the run (a broken board cannot be trusted to go on).
Soak_Result Soak_Run(const Soak_Options& options);
// The result as the Markdown the long run's record keeps.
std::string Soak_Report(const Soak_Options& options, const Soak_Result& result);

// Runs `run` (giving a result with its findings) with the program folder `folder`, or a fresh one
// in the temporary folder (TMPDIR) named from `prefix` and removed after.
template <class Result, class Run>
Result Soak_InFolder(const std::string& folder, const char* prefix, Run run) {
    namespace fs = std::filesystem;
    std::string dir = folder;
    if (folder.empty()) {
        dir = (fs::temp_directory_path() / (std::string(prefix) + "_XXXXXX")).string();
        if (!mkdtemp(dir.data())) {
            Result r;
            r.findings.push_back("cannot make a program folder");
            return r;
        }
    }
    setenv("SPARKVALE_DATA_DIR", dir.c_str(), 1);
    Result r = run();
    if (folder.empty()) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return r;
}
