// Polled input, derived from the events of Platform_PumpEvents. Keys are addressed by Windows
// virtual-key codes (letters 'A'-'Z', digits '0'-'9', the VK_ values below), with left and right
// Shift, Ctrl and Alt distinct; the generic VK_SHIFT, VK_CONTROL and VK_MENU are down when either
// side is. Held keys and buttons are released when the window loses the focus.
#pragma once

enum Virtual_Key {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_PAUSE = 19,
    VK_CAPITAL = 20,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_PRIOR = 33,
    VK_NEXT = 34,
    VK_END = 35,
    VK_HOME = 36,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_INSERT = 45,
    VK_DELETE = 46,
    VK_NUMPAD0 = 96,
    VK_MULTIPLY = 106,
    VK_ADD = 107,
    VK_SUBTRACT = 109,
    VK_DECIMAL = 110,
    VK_DIVIDE = 111,
    VK_F1 = 112,
    VK_F2,
    VK_F3,
    VK_F4,
    VK_F5,
    VK_F6,
    VK_F7,
    VK_F8,
    VK_F9,
    VK_F10,
    VK_F11,
    VK_F12,
    VK_LSHIFT = 160,
    VK_RSHIFT = 161,
    VK_LCONTROL = 162,
    VK_RCONTROL = 163,
    VK_LMENU = 164,
    VK_RMENU = 165,
    VK_OEM_1 = 186,
    VK_OEM_PLUS = 187,
    VK_OEM_COMMA = 188,
    VK_OEM_MINUS = 189,
    VK_OEM_PERIOD = 190,
    VK_OEM_2 = 191,
    VK_OEM_3 = 192,
    VK_OEM_4 = 219,
    VK_OEM_5 = 220,
    VK_OEM_6 = 221,
    VK_OEM_7 = 222,
    VK_COUNT = 256,
};

int Input_KeyHit(int vk);   // presses since the last query of this key; reading clears it
bool Input_KeyDown(int vk); // held now
int Input_GetChar();        // next typed character as a Latin-1 code, 0 when none is queued
void Input_FlushKeys();     // forget every key press, held key and typed character

enum Mouse_Button { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 3 };
int Input_MouseHit(int button); // presses since the last query; reading clears it
// Held now; also held until the next pump when it was pressed and released within this one, so
// a click quicker than a frame is never missed by code that compares held states.
bool Input_MouseDown(int button);
void Input_FlushMouse();
int Input_MouseX(); // logical 800x600 pixels, last reported position
int Input_MouseY();
void Input_ShowPointer(bool show);

// Scripted input for headless runs and tests: queued and applied as events at the next pump.
void Input_InjectMouseMove(int x, int y);
void Input_InjectMouseButton(int button, bool down);
void Input_InjectKey(int vk, bool down);
void Input_InjectChar(int latin1);
