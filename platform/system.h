// Process-level services: message box, date, clock, exit, memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Modal message box captioned with the window title ("Sparkvale"). In headless runs the text goes
// to standard error and the call returns at once.
void System_MessageBox(const std::string& text);
// A failure the player must see (the game cannot go on as it should, or is about to end): the
// line always goes to standard error, and outside headless runs an error box shows it too, over
// the window when there is one. Usable before the platform is started.
void System_ErrorBox(const std::string& text);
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
