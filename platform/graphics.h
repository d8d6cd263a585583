// The game's one 800x600 display, windowed or full screen, and the screen globals every placement
// on the screen uses.
#pragma once

// The game's visible rectangle; a point is inside when strictly between the edges.
class activeViewPort {
  public:
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    bool Inside(float x, float y) const { return X1 < x && x < X2 && Y1 < y && y < Y2; }
};

// Display globals: 0 until the first Graphics_Open.
inline int Screen_W = 0;              // 800
inline int Screen_H = 0;              // 600
inline int Screen_Hz = 0;             // 60, the refresh rate asked for
inline int Screen_Depth = 0;          // 0 in a window, 32 full screen
inline int Screen_CX = 0;             // Int(Screen_W * 0.5)
inline int Screen_CY = 0;             // Int(Screen_H * 0.5)
inline void* Window_Handle = nullptr; // the game's own window, taken again at every open
inline activeViewPort Active_ViewPort;

// Desktop size, read once at start-up before the display opens.
inline int Desktop_Width = 0;
inline int Desktop_Height = 0;

// Opens the display, windowed (1) or full screen (0), or switches its mode when it is open
// (every image and font stays valid), and sets the screen globals.
void Graphics_Open(int windowed);
void Desktop_GetResolution();
void Window_AddMinimizeBox(void* handle);
void Window_AddMaximizeBox(void* handle);
