// Everything the board tells the game above it and asks of it: the whole interface upward, in
// one record. The shell fills it in at start-up (Startup_FillHosts in shell/startup.cpp); until
// then, and in the tools and tests that leave it alone, every member does nothing or gives the
// answer of a board on its own (every click allowed, not on the play screen).
#pragma once
#include <string>

// The default of Board_Host::invariant_broken: the fault on standard error, then abort.
[[noreturn]] void Board_StopOnInvariant(const std::string& what);

struct Board_Host {
    // ---- what a level's preparation (Table_PrepareLevel) has the game do, each at its step
    // With the clock's bonus and bought time: no low-time offer or time warning given yet.
    void (*reset_warnings)() = [] {};
    // After the hammer's reset: the HUD's menu button, made on the first level and kept.
    void (*make_menu_button)() = [] {};
    // After the combo's reset: no warning flash round the hourglass.
    void (*stop_hourglass_flash)() = [] {};
    // Once the cells, the pieces and the effects are cleared, before the reveal wave starts: the
    // hourglass without its sand.
    void (*empty_hourglass)() = [] {};
    // After the tile and move counts: the tip box closed and back at the top.
    void (*place_tip_box)() = [] {};

    // ---- what happened on the board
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
