// Everything the board tells the game above it and asks of it: the whole interface upward, in
// one record. The shell fills it in at start-up (Startup_FillHosts in shell/startup.cpp); until
// then, and in the tools and tests that leave it alone, every member does nothing or gives the
// answer of a board on its own (every click allowed, not on the play screen).
#pragma once
#include <string>

// The default of Board_Host::invariant_broken: the fault on standard error, then abort.
[[noreturn]] void Board_StopOnInvariant(const std::string& what);

struct Board_Host {
    // ---- what happened on the board
    // A level's board is set up: Table_PrepareLevel has run every step of the preparation but
    // the last, the start of the reveal wave that fades the board in.
    void (*level_prepared)() = [] {};
    // A match was scored (after its points, before its pieces are hit).
    void (*match_scored)() = [] {};
    // A tile layer broke.
    void (*tile_broken)() = [] {};
    // The charge reached the hammer of `level` 1, 2 or 3.
    void (*hammer_earned)(int level) = [](int) {};
    // A hammer was taken into the hand...
    void (*hammer_taken)() = [] {};
    // ...and left it again, put back or used.
    void (*hammer_released)() = [] {};
    // The board's consistency check found `what` broken (debug and test builds).
    void (*invariant_broken)(const std::string& what) = Board_StopOnInvariant;

    // ---- what the board asks
    // Asked on every press over the board; false swallows the press.
    bool (*click_allowed)() = [] { return true; };
    // True while the play screen is the current one: only then do the last tiles sparkle and
    // the reveal wave fade the board.
    bool (*in_play)() = [] { return false; };
    // True for a player who asked for plain drawing (the SLOW_PC setting): no halos, no match
    // glows.
    bool (*plain_drawing)() = [] { return false; };
};
inline Board_Host Board_Shell;
