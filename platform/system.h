// Process-level services: message box, date, clock, exit, memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Modal message box captioned with the window title ("Sparkvale"), with an OK button that Enter,
// Esc and Space answer too, over the game's window when there is one (full screen too), and in a
// window of its own before it opens. The box waits in this process: a close request while it is
// up (the window's close box, SIGINT, SIGTERM, SIGHUP) closes it and is left for the main loop,
// which ends the game as it would have without the box; while one waits to be read, boxes only
// print. Without a display (headless runs, none found, or lost) the text goes to standard error
// and the call returns at once.
void System_MessageBox(const std::string& text);
// A failure the player must see (the game cannot go on as it should, or is about to end): the
// line always goes to standard error, and where a box can be shown an error box shows it too.
// Usable before the platform is started (standard error only).
void System_ErrorBox(const std::string& text);
// The font message boxes are written in, loaded when the first box is shown; until one is named,
// or when it cannot be loaded, the built-in font at twice its size.
void System_SetBoxFont(const std::string& name, int pixel_size);
void System_SetTitle(const std::string& title); // caption of message boxes and the window
const std::string& System_Title();

std::string System_Date(); // today as "%d %b %Y", e.g. "15 Dec 2026"

// Milliseconds since start. Headless: a virtual clock that advances one frame per Video_Flip
// and by the full amount of every System_Delay.
uint64_t System_Millisecs();
void System_Delay(int ms);          // negative or zero: returns at once
void System_SetFrameStepMs(int ms); // virtual clock step per present (headless), default 16

[[noreturn]] void System_Exit(int code);
// A fatal error: the message to standard error, exit code -1.
[[noreturn]] void System_Fatal(const std::string& message);

size_t System_MemoryBytes(); // resident memory of the process
