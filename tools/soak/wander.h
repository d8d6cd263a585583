// The wander: the real start-up and main loop, headless, in a fresh program folder, driven by
// random input over every screen (moves, clicks and drags, keys, typed characters, now and then a
// developer key) for a given time, while the memory the process holds is sampled at a fixed
// interval. It never asks to quit: no Esc with E, and no Yes in the quit dialog. The report says
// where the time went (screens, dialogs, the options' panels, the levels played) and how the
// resident size, the heap and the cache of stretched pictures moved.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/soak/memory.h"

struct Wander_Options {
    int minutes = 10;    // how long the run lasts, on the wall clock
    long passes = 0;     // above 0: the run ends after this many main-loop passes instead, so two
                         // runs with one seed make the same input and differ only in length
    int sample_s = 60;   // a sample of the memory every this many seconds of the wall clock
    uint32_t seed = 1;   // the input's generator and the game's, set once the program has started
    std::string folder;  // the program folder; empty: a fresh one in TMPDIR, removed after
    bool window = false; // a real window on the display, paced at 60 frames a second, as a
                         // player sees it; otherwise headless, as fast as the machine goes
    bool quiet = false;  // no line per sample on standard error
};

struct Wander_Result {
    std::vector<Memory_Sample> samples; // the first at the main menu, just after start-up
    long passes = 0;
    long screen_passes[9] = {};                        // passes spent on each screen
    long screen_entries[9] = {};                       // how often each screen was come to
    std::vector<std::pair<std::string, long>> dialogs; // dialogs opened, by kind
    long tips = 0;                                     // tips shown
    long options_panels[3] = {};                       // passes on each options panel
    int help_pages_seen = 0;                           // bit i: help page i was shown
    long clicks = 0, keys = 0, chars = 0, chords = 0;
    long wins = 0, losses = 0; // level ends
    size_t peak_effects = 0, peak_pieces = 0, peak_delayed_sounds = 0;
    int peak_particles = 0;
    std::vector<std::string> findings; // what broke; the run ends at the first
};

Wander_Result Wander_Run(const Wander_Options& options);
std::string Wander_Report(const Wander_Options& options, const Wander_Result& result);
