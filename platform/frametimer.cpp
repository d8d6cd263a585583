/*
 * Turns differences between clock readings into a frame length, and averages frames in windows to
 * pick the detail level. Separately, Mouse_Poll compares the mouse with its last snapshot to find
 * movement, presses and releases. The other mouse functions edit that snapshot, and the next poll
 * takes the edited held state as its previous one.
 */
#include "platform/frametimer.h"

#include "platform/platform.h"

namespace {
int64_t Clock() { return int64_t(System_Millisecs()); }
} // namespace

void FrameTimer_Reset() {
    FrameTime_Last_Ms = Clock();
    FrameTime_Ms = 16;
    FrameTime_Sec = 0.016f;
    Fps_Window_Frames = 0;
    Fps_Window_Ms = 0;
}

void FrameTimer_ResetWindows() {
    Fps_Window_Frames = 0;
    Fps_Window_Ms = 0;
    Fps_Windows_Done = 0;
}

void FrameTimer_Update() {
    // Without this, the first length would be measured from a last reading of 0.
    if (FrameTimer_Pending_Reset == 1) {
        FrameTimer_Reset();
        FrameTimer_Pending_Reset = 0;
        return;
    }
    FrameTime_Ms = float(Clock() - FrameTime_Last_Ms);
    FrameTime_Sec = FrameTime_Ms / 1000;
    // Under a millisecond: the next measurement starts from the same instant.
    if (FrameTime_Ms == 0) return;
    Fps_Inst = int(1000 / FrameTime_Ms);
    FrameTime_Last_Ms = Clock();
    Fps_Window_Ms = int(Fps_Window_Ms + FrameTime_Ms);
    Fps_Window_Frames++;
    if (Fps_Window_Frames > 38) {
        // 39 frames of 20 ms sum to 780, giving 48.
        Fps_Window_Avg = 38000 / Fps_Window_Ms;
        Fps_Window_Frames = 0;
        Fps_Window_Ms = 0;
        Fps_Windows_Done++;
    }
    // Re-decided on every frame of the second window; the last decision stays.
    if (Fps_Windows_Done == 1) {
        // With an average of 40 or less the latest frame decides: 33 ms gives 30 and mode 2, 32 ms
        // gives 31 and mode 1.
        if (Fps_Window_Avg > 40)
            Low_Fps_Mode = 0;
        else if (Fps_Inst <= 30)
            Low_Fps_Mode = 2;
        else
            Low_Fps_Mode = 1;
    }
    // Clamped last, so the rates above use the measured length.
    if (FrameTime_Ms > 200)
        FrameTime_Ms = 200;
    else if (FrameTime_Ms < 5)
        FrameTime_Ms = 5;
}

void Mouse_Poll() {
    Mouse_X_Prev = Mouse_X;
    Mouse_Y_Prev = Mouse_Y;
    Mouse_X = Input_MouseX();
    Mouse_Y = Input_MouseY();
    Mouse_Moved = (Mouse_X != Mouse_X_Prev || Mouse_Y != Mouse_Y_Prev) ? 1 : 0;
    Mouse_Down_Prev = Mouse_Down;
    Mouse_Down = Input_MouseDown(MOUSE_LEFT) ? 1 : 0;
    Mouse_Hit = (Mouse_Down == 1 && Mouse_Down_Prev == 0) ? 1 : 0;
    Mouse_Released = (Mouse_Down == 0 && Mouse_Down_Prev == 1) ? 1 : 0;
    Mouse_Right_Down_Prev = Mouse_Right_Down;
    Mouse_Right_Down = Input_MouseDown(MOUSE_RIGHT) ? 1 : 0;
    Mouse_Right_Hit = (Mouse_Right_Down == 1 && Mouse_Right_Down_Prev == 0) ? 1 : 0;
    Mouse_Right_Released = (Mouse_Right_Down == 0 && Mouse_Right_Down_Prev == 1) ? 1 : 0;
    Mouse_DX = Mouse_X - Mouse_X_Prev;
    Mouse_DY = Mouse_Y - Mouse_Y_Prev;
}

void Mouse_ClearLeft() {
    Mouse_Moved = 0;
    Mouse_Down_Prev = 0;
    // A button still down therefore counts as a new hit at the next poll.
    Mouse_Down = 0;
    Mouse_Hit = 0;
    Mouse_Released = 0;
}

void Mouse_ClearFresh() {
    Mouse_Moved = 0;
    Mouse_Down_Prev = 0;
    Mouse_Hit = 0;
}

void Mouse_ClearHeld() {
    Mouse_Down = 0;
    Mouse_Down_Prev = 0;
}

void Mouse_SetHit() { Mouse_Hit = 1; }

int Mouse_TakeHits() {
    // 0 to 2; the held states stay, so a held button is not counted again.
    const int hits = Mouse_Hit + Mouse_Right_Hit;
    Mouse_Hit = 0;
    Mouse_Right_Hit = 0;
    return hits;
}
