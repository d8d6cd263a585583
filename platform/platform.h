// The platform layer: the only code that talks to SDL, libpng, libjpeg, vorbisfile and FreeType.
// Everything above it (board/, effects/, shell/) includes these headers and nothing else from the
// machine. The interface is flat and procedural: plain functions over a few small records, one
// header per facility (drawing, images, fonts, input, sound, files, the clock), so the game runs
// the same on any machine SDL reaches and, headless, the same on every run.
#pragma once

#include "platform/audio.h"
#include "platform/draw.h"
#include "platform/embed.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/list.h"
#include "platform/system.h"
#include "platform/values.h"
#include "platform/video.h"

#include <string>

// Starts SDL's video, audio and timer subsystems. Safe to call more than once. Headless mode is
// chosen by the environment variable SPARKVALE_HEADLESS=1 (tests, CI, the frame-to-PNG tool) or
// by Platform_SetHeadless(true) before the first call: SDL's offscreen/dummy video with the
// software renderer, a device-less audio path whose mixer still advances, an always-active window,
// a virtual clock that advances one fixed frame per present, and scripted input. Outside
// headless mode a machine without a display (only SDL's offscreen or dummy video driver) is
// refused with a message on standard error (and in a message box where one can be shown): false.
// A write to a closed pipe or past the file-size limit fails from then on instead of ending the
// process (SIGPIPE and SIGXFSZ are ignored).
bool Platform_Init();
void Platform_Shutdown();
void Platform_SetHeadless(bool on);
bool Platform_Headless();

// Drains the event queue into the platform's own key, mouse, text, focus and close state. Called
// once per main-loop pass; every query in between answers from that state, so no input arrives in
// the middle of a frame. A hang-up (SIGHUP: the terminal the game was started from closed) is a
// close request like SIGINT and SIGTERM, unless the game was started to ignore it (nohup).
void Platform_PumpEvents();

// Called once when the display goes away for good (the X server ended or the connection broke),
// on the way out: the process then ends with exit code 1. It is the game's last chance to save;
// message boxes only print from then on.
using Platform_LostDisplayHook = void (*)();
void Platform_SetLostDisplayHook(Platform_LostDisplayHook hook);

// Writes what the back buffer holds now as an 800x600 PNG, for tests and the frame-to-PNG tool.
bool Platform_SaveBackBufferPNG(const std::string& path);

// Headless runs: called at the start of every Platform_PumpEvents with the number of pumps so far,
// so a test script can inject the input of that pass (see input.h).
using Platform_PumpHook = void (*)(int pass);
void Platform_SetPumpHook(Platform_PumpHook hook);
