// Keyboard and mouse state, filled from SDL events (and scripted input) once per pump and read
// by polling. Keys are Windows virtual-key codes, as the game's logic names them.
#include "platform/input.h"

#include <deque>
#include <vector>

#include "platform/sdl_state.h"

namespace {
// The one store behind every polling function: the event and script handlers write it, and the
// queries read it. Hit counters add up until they are read or flushed, while the down flags follow
// the latest press or release.
struct Input_State {
    int key_hits[VK_COUNT] = {};
    bool key_down[VK_COUNT] = {};
    std::deque<int> chars;
    int mouse_x = 0, mouse_y = 0;
    // Indexed directly by button number, 1 to 3, so element 0 stays unused here and in the other
    // button arrays.
    int mouse_hits[4] = {};
    bool mouse_down[4] = {};
    // A click quicker than a frame (a touchpad tap sends its press and release together) comes
    // in as a press and a release in one pump. The button then reads held for that pump, so every
    // poll sees it go down once and come up at the next pump, as with any other click.
    int pump_presses[4] = {};
    bool mouse_latched[4] = {};
};
Input_State In;

// Bounds the queue when nobody reads typed text; once it is full, new characters are dropped and
// the older ones kept.
constexpr size_t Max_Queued_Chars = 256;

enum Injected_Kind { INJ_MOVE, INJ_BUTTON, INJ_KEY, INJ_CHAR };
// One scripted step. A move holds x and y, a button or key step holds its code and 1 or 0 for
// down, and a character step uses only a.
struct Injected {
    Injected_Kind kind;
    int a, b;
};
std::vector<Injected> Script;

// Gives the side-neutral code for a left or right modifier, and 0 for any other key, which the
// caller takes as "no second counter to raise".
int Generic_Of(int vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return 0;
    }
}

// Translates by key symbol, so the result follows the keyboard layout rather than the physical
// position. Unmapped keys give 0, which Key_Event discards.
int Vk_From_Keycode(SDL_Keycode k) {
    // SDL letter codes are lowercase while virtual-key codes are uppercase: 'c' is 2 past 'a',
    // giving 'A' + 2 = 67.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    // SDL places keypad 0 after keypad 9, so only 1 to 9 can be mapped as a run and 0 has its own
    // case below. Keypad 5 gives 96 + 1 + 4 = 101.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_CAPSLOCK:
        return VK_CAPITAL;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_KP_0:
        return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
        return VK_MULTIPLY;
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
        return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
        return VK_DIVIDE;
    case SDLK_LSHIFT:
        return VK_LSHIFT;
    case SDLK_RSHIFT:
        return VK_RSHIFT;
    case SDLK_LCTRL:
        return VK_LCONTROL;
    case SDLK_RCTRL:
        return VK_RCONTROL;
    case SDLK_LALT:
        return VK_LMENU;
    case SDLK_RALT:
        return VK_RMENU;
    case SDLK_SEMICOLON:
        return VK_OEM_1;
    case SDLK_EQUALS:
        return VK_OEM_PLUS;
    case SDLK_COMMA:
        return VK_OEM_COMMA;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_PERIOD:
        return VK_OEM_PERIOD;
    case SDLK_SLASH:
        return VK_OEM_2;
    case SDLK_BACKQUOTE:
        return VK_OEM_3;
    case SDLK_LEFTBRACKET:
        return VK_OEM_4;
    case SDLK_BACKSLASH:
        return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
        return VK_OEM_6;
    case SDLK_QUOTE:
        return VK_OEM_7;
    default:
        return 0;
    }
}

void Queue_Char(int c) {
    // Zero is refused because Input_GetChar returns it to mean an empty queue.
    if (c <= 0 || c > 255 || In.chars.size() >= Max_Queued_Chars) return;
    In.chars.push_back(c);
}

void Key_Event(int vk, bool down, bool repeat) {
    if (vk <= 0 || vk >= VK_COUNT) return;
    if (down) {
        // Editing keys also type a control character, as a text field expects.
        if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) Queue_Char(vk);
        // Auto-repeat may type another control character above, but it counts no hit and leaves
        // the held state alone. A key still held after Input_FlushKeys therefore reads as up until
        // it is really pressed again.
        if (repeat) return;
        In.key_hits[vk]++;
        // A sided modifier raises two independent counters, so reading hits of VK_SHIFT leaves
        // those of VK_LSHIFT in place.
        if (int g = Generic_Of(vk)) In.key_hits[g]++;
    }
    In.key_down[vk] = down;
}

int Which_Button(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT:
        return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE:
        return MOUSE_MIDDLE;
    default:
        return 0;
    }
}

void On_Mouse_Button(int button, bool down) {
    if (button < 1 || button > 3) return;
    // The two counts have different lives: mouse_hits lasts until it is queried or flushed,
    // pump_presses only until the next pump begins.
    if (down) In.mouse_hits[button]++, In.pump_presses[button]++;
    In.mouse_down[button] = down;
}

// Decodes UTF-8 typed text; characters outside Latin-1 cannot be typed into the game.
void On_Typed_Text(const char* s) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        int c = *p, extra = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0) {
            // The lead byte keeps just its payload bits, and each following byte adds six. For C3
            // A9, 0xC3 leaves 3, then 3 * 64 + 41 = 233, which is é in Latin-1.
            c &= 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            c &= 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an invalid lead byte is skipped alone, and decoding
            // resumes at the next byte.
            ++p;
            continue;
        }
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // The terminating zero also fails this test, so a sequence cut short never runs past
            // the end of the string. The offending byte is not consumed; the outer loop reads it
            // afresh as a lead byte.
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
        }
        // Control characters are left out here because Key_Event queues the editing ones itself.
        if (ok && c >= 32 && c != 127 && c <= 255) Queue_Char(c);
    }
}

// With no window open this is false for every id, so keyboard, text and mouse events are all
// ignored.
bool Own_Window(Uint32 id) { return Sdl.window && id == SDL_GetWindowID(Sdl.window); }
} // namespace

void Input_HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!Own_Window(e.key.windowID)) return;
        Key_Event(Vk_From_Keycode(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
    case SDL_TEXTINPUT:
        if (!Own_Window(e.text.windowID)) return;
        On_Typed_Text(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        if (!Own_Window(e.motion.windowID)) return;
        Video_WindowToLogical(e.motion.x, e.motion.y, &In.mouse_x, &In.mouse_y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (!Own_Window(e.button.windowID)) return;
        // The position is updated before the button, so a click is recorded together with the
        // place where it happened, even if no motion event came first.
        Video_WindowToLogical(e.button.x, e.button.y, &In.mouse_x, &In.mouse_y);
        On_Mouse_Button(Which_Button(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        break;
    default:
        break;
    }
}

// Replays the script in the order it was queued, through the same handlers as real events but
// without the window check or coordinate mapping. It must run between Input_BeginPump and
// Input_EndPump for a scripted quick click to be latched.
void Input_ApplyInjected() {
    for (const Injected& i : Script) {
        switch (i.kind) {
        case INJ_MOVE:
            In.mouse_x = i.a;
            In.mouse_y = i.b;
            break;
        case INJ_BUTTON:
            On_Mouse_Button(i.a, i.b != 0);
            break;
        case INJ_KEY:
            Key_Event(i.a, i.b != 0, false);
            break;
        case INJ_CHAR:
            Queue_Char(i.a);
            break;
        }
    }
    Script.clear();
}

void Input_BeginPump() {
    for (int& n : In.pump_presses) n = 0;
    for (bool& l : In.mouse_latched) l = false;
}

// Runs after all of the pump's events. Press and release together leave a count of 1 with the
// button up, so it latches; a press still held needs no latch, and a release of an earlier press
// has a count of 0.
void Input_EndPump() {
    for (int b = 1; b <= 3; ++b) In.mouse_latched[b] = In.pump_presses[b] > 0 && !In.mouse_down[b];
}

// Lets go of everything held but keeps unread hits and typed characters, unlike the flush
// functions.
void Input_ReleaseHeld() {
    for (bool& d : In.key_down) d = false;
    for (bool& d : In.mouse_down) d = false;
    for (bool& l : In.mouse_latched) l = false;
}

int Input_KeyHit(int vk) {
    if (vk <= 0 || vk >= VK_COUNT) return 0;
    int n = In.key_hits[vk];
    In.key_hits[vk] = 0;
    return n;
}

bool Input_KeyDown(int vk) {
    if (vk <= 0 || vk >= VK_COUNT) return false;
    switch (vk) {
    case VK_SHIFT:
        // Real events set only the sided flags, while scripted input may set the generic one, so
        // all three are checked.
        return In.key_down[VK_SHIFT] || In.key_down[VK_LSHIFT] || In.key_down[VK_RSHIFT];
    case VK_CONTROL:
        return In.key_down[VK_CONTROL] || In.key_down[VK_LCONTROL] || In.key_down[VK_RCONTROL];
    case VK_MENU:
        return In.key_down[VK_MENU] || In.key_down[VK_LMENU] || In.key_down[VK_RMENU];
    default:
        return In.key_down[vk];
    }
}

int Input_GetChar() {
    if (In.chars.empty()) return 0;
    int c = In.chars.front();
    In.chars.pop_front();
    return c;
}

void Input_FlushKeys() {
    for (int& h : In.key_hits) h = 0;
    for (bool& d : In.key_down) d = false;
    In.chars.clear();
}

int Input_MouseHit(int button) {
    if (button < 1 || button > 3) return 0;
    int n = In.mouse_hits[button];
    In.mouse_hits[button] = 0;
    return n;
}

bool Input_MouseDown(int button) {
    return button >= 1 && button <= 3 && (In.mouse_down[button] || In.mouse_latched[button]);
}

// Forgets presses and held buttons but keeps the pointer position.
void Input_FlushMouse() {
    for (int& h : In.mouse_hits) h = 0;
    for (bool& d : In.mouse_down) d = false;
    for (bool& l : In.mouse_latched) l = false;
}

int Input_MouseX() { return In.mouse_x; }
int Input_MouseY() { return In.mouse_y; }

void Input_ShowPointer(bool show) {
    // Before SDL is initialised the request is dropped, not remembered.
    if (Sdl.initialised) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void Input_InjectMouseMove(int x, int y) { Script.push_back({INJ_MOVE, x, y}); }
void Input_InjectMouseButton(int button, bool down) {
    Script.push_back({INJ_BUTTON, button, down});
}
void Input_InjectKey(int vk, bool down) { Script.push_back({INJ_KEY, vk, down}); }
void Input_InjectChar(int latin1) { Script.push_back({INJ_CHAR, latin1, 0}); }
