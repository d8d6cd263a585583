// One window and one renderer for the whole run. "Opening" the display again is a mode switch, so
// every texture stays valid. All drawing goes to a persistent 800x600 back buffer that is copied to
// the window on Video_Flip, so a frame that draws nothing shows the previous one again. On a GPU
// the copy is the renderer's; without one the software renderer draws into the back buffer in
// memory and the copy goes straight into the window's framebuffer, scaled by the nearest pixel
// when the window or the full screen is larger than 800x600.
#pragma once
#include <cstdint>
#include <string>

// Creates the window on the first call; later calls switch between windowed and full screen.
void Video_Open(bool windowed);
bool Video_IsOpen();
void Video_SetTitle(const char* title);

// Presents the back buffer, paced to 60 frames per second by sleeping (or by a vsync that
// really waits, on a GPU at 60 Hz full screen).
void Video_Flip();
// True when drawing takes the direct path: SDL's software renderer straight into the back
// buffer, shown by copying it into the window's framebuffer. Headless runs and machines without
// a GPU take it; a GPU takes the accelerated renderer.
bool Video_Direct();
// Whether an OpenGL renderer string names a software rasteriser (llvmpipe, softpipe, swrast).
bool Video_IsSoftwareRasteriser(const std::string& gl_renderer);
// Frames presented since the window opened.
long Video_Presents();
// Benchmarks and tools present as fast as they can.
void Video_SetPacing(bool on);
// The window manager offers maximise only on a resizable window; a drag-resize scales the picture.
void Video_SetResizable(bool on);
bool Video_Fullscreen();

// Desktop size, readable before the window opens (headless: a large desktop, 1920x1080).
void Video_DesktopSize(int* w, int* h);

// Window state, as pumped by Platform_PumpEvents.
bool Video_Minimised();
bool Video_Maximised(); // maximised and not full screen
bool Video_Visible();
bool Video_Focused();
// True while the game should treat itself as in the background: unfocused, minimised or hidden.
bool Video_AppInactive();
// A close request (close box, SIGINT, SIGTERM, SIGHUP) since the last call; reading clears it.
bool Video_CloseRequested();
bool Video_ClosePending(); // the same without clearing it
// A point of a window of win_w x win_h pixels in logical 800x600 pixels: the picture is scaled to
// fit and centred, so points on the black bars lie outside 0-799 x 0-599.
void Video_WindowToLogicalPoint(int win_w, int win_h, int wx, int wy, int* lx, int* ly);
// Opaque handle of the game's own window (null before the first Video_Open).
void* Video_WindowHandle();

// Headless tests: simulate the window manager.
void Video_TestSetState(bool focused, bool minimised, bool maximised, bool visible);
void Video_TestRequestClose();
// Pretends the renderer's largest texture is w x h (0, 0: the real limit), so tests can see long
// strips split across texture pages. Call before the images concerned are first drawn.
void Video_TestSetMaxTextureSize(int w, int h);
// Tests, on the direct path: what a window framebuffer of w x h would show, as 0xAARRGGBB.
bool Video_TestPresentInto(int w, int h, uint32_t* out);
// Tests and tools: back-buffer pixels as 0xAARRGGBB, row by row (what has been drawn so far).
bool Video_ReadPixels(int x, int y, int w, int h, uint32_t* out);
