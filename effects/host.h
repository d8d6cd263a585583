// Everything the effects layer asks of the game above it, and the one moment it reports: the
// whole interface upward, in one record. The shell fills it in at start-up (Startup_FillHosts in
// shell/startup.cpp); until then, and in the tools and tests that leave it alone, every member
// gives a harmless answer (full volume, the music as it is, the built-in font) or does nothing.
#pragma once

struct Font;

// The three volumes a player sets.
enum Volume_Kind {
    VOLUME_FX = 0,      // sound effects
    VOLUME_MUSIC = 1,   // the music tracks
    VOLUME_AMBIENT = 2, // the level ambience
};

// Which music the screen being run calls for; menus and levels each have theirs.
enum Music_Mode {
    MUSIC_KEEP = 0,   // neither (the window-lost screen): the current track plays on
    MUSIC_MENUS = 1,  // the main menu, the level map, the players and the options screens
    MUSIC_LEVELS = 2, // the level intro, play, pause and the level end
};

struct Effects_Host {
    // ---- what the effects ask
    // The current player's volume of a Volume_Kind, 0-1.
    float (*volume)(int kind) = [](int) { return 1.0f; };
    // The Music_Mode of the screen being run.
    int (*music_mode)() = [] { return int(MUSIC_KEEP); };
    // The face of the "Loading..." caption; null draws it in the built-in font.
    Font* (*font)() = []() -> Font* { return nullptr; };
    // The brightness the background pictures are drawn at, 0-1 (the BG_LIGHT setting).
    float (*brightness)() = [] { return 1.0f; };

    // ---- what happened
    // The reveal wave has uncovered the whole board.
    void (*board_revealed)() = [] {};
};
inline Effects_Host Effects_Shell;
