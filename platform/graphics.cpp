#include "platform/graphics.h"

#include "platform/platform.h"

void Graphics_Open(int windowed) {
    Screen_W = 800;
    Screen_H = 600;
    Screen_Hz = 60;
    Screen_Depth = windowed == 1 ? 0 : 32;
    Video_Open(Screen_Depth == 0);
    Window_Handle = Video_WindowHandle();
    // Both boxes in both modes: maximising the window is how the player asks for full screen.
    Window_AddMinimizeBox(Window_Handle);
    Window_AddMaximizeBox(Window_Handle);
    Draw_SetClearColor(0, 0, 0);
    Draw_SetViewport(0, 0, Screen_W, Screen_H);
    Active_ViewPort.X1 = 0;
    Active_ViewPort.X2 = Screen_W;
    Active_ViewPort.Y1 = 0;
    Active_ViewPort.Y2 = Screen_H;
    Screen_CX = int(Screen_W * 0.5);
    Screen_CY = int(Screen_H * 0.5);
}

void Desktop_GetResolution() { Video_DesktopSize(&Desktop_Width, &Desktop_Height); }

// Window managers always give a window its minimise box.
void Window_AddMinimizeBox(void*) {}

// Window managers offer maximise only on a resizable window.
void Window_AddMaximizeBox(void* handle) {
    if (handle) Video_SetResizable(true);
}
