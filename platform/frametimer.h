// The measured length of a frame, which scales every movement, animation and timer, the frame-rate
// windows behind the low-detail decision, and the once-a-pass snapshot of the mouse.
#pragma once
#include <cstdint>

// Frame time.
inline float FrameTime_Ms = 0;           // the previous pass in ms, clamped to 5-200; 0 when < 1 ms
inline float FrameTime_Sec = 0;          // the same in seconds, before the clamp
inline int64_t FrameTime_Last_Ms = 0;    // clock reading the next measurement starts from
inline int FrameTimer_Pending_Reset = 1; // the first update resets instead of measuring

// Frame rates.
inline int Fps_Inst = 0;          // Int(1000 / measured ms)
inline int Fps_Window_Frames = 0; // frames in the current 39-frame window
inline int Fps_Window_Ms = 0;     // their milliseconds, summed
inline int Fps_Window_Avg = 0;    // 38000 div Fps_Window_Ms of the last completed window
inline int Fps_Windows_Done = 0;  // windows completed since the last level set-up
inline int Low_Fps_Mode = 0;      // 0 normal detail, 1 slow machine, 2 very slow machine

// Mouse snapshot, in logical window pixels, written by Mouse_Poll once per pass.
inline int Mouse_X = 0, Mouse_Y = 0;
inline int Mouse_X_Prev = 0, Mouse_Y_Prev = 0;
inline int Mouse_DX = 0, Mouse_DY = 0;
inline int Mouse_Moved = 0;
inline int Mouse_Down = 0, Mouse_Down_Prev = 0;
inline int Mouse_Hit = 0, Mouse_Released = 0;
inline int Mouse_Right_Down = 0, Mouse_Right_Down_Prev = 0;
inline int Mouse_Right_Hit = 0, Mouse_Right_Released = 0;

// Once per main-loop pass, after the frame is presented.
void FrameTimer_Update();
void FrameTimer_Reset();
// The frame-rate windows start over (every level's set-up), so the low-detail decision is made
// again from the level's first frames.
void FrameTimer_ResetWindows();

// Once per main-loop pass, before the dialog and screen logic.
void Mouse_Poll();
// What the code of a pass does to the snapshot it reads; the next Mouse_Poll takes the real
// mouse again.
// No press, hold, release or movement of the left button (a level's set-up; the right button's
// state stays).
void Mouse_ClearLeft();
// No fresh press or movement for the code that runs after this in the pass; a release and the
// held state stay, so a drag begun before still ends where it should (an open dialog).
void Mouse_ClearFresh();
// The left button no longer held, nor held the pass before (a pushed button, so that code later
// in the pass does not see it held).
void Mouse_ClearHeld();
// A press of the left button for the rest of the pass, as if the player had pressed (auto-play).
void Mouse_SetHit();
// The presses of both buttons in this pass, taken: both read 0 afterwards.
int Mouse_TakeHits();
