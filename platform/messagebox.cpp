// The message box, drawn by the platform itself in a small window of its own and waited for in
// this process. A close request while it is up (the game window's close box, SIGINT, SIGTERM,
// SIGHUP) closes it at once and stays for the main loop to read. SDL's own box is not used: under
// X it runs in a forked copy of the game that the game waits on, deaf to signals, and a killed
// game leaves that copy behind, still holding the game's folder lock.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/sdl_state.h"

namespace {
// Layout in pixels and colours as 0xRRGGBB, after the desktop's own message boxes: the text on
// white beside the icon, the OK button at the right of a grey band.
constexpr int Margin = 24, Icon_Size = 32, Icon_Gap = 14, Text_Max_W = 440, Min_W = 300;
constexpr int Band_H = 46, Button_W = 88, Button_H = 26, Button_Margin = 12;
constexpr uint32_t Paper = 0xFFFFFF, Band = 0xF0F0F0, Ink = 0x1A1A1A;
constexpr uint32_t Button_Face = 0xE1E1E1, Button_Edge = 0xADADAD, Accent = 0x0078D7;
constexpr uint32_t Hover_Face = 0xE5F1FB, Pressed_Face = 0xCCE4F7, Pressed_Edge = 0x005499;
constexpr uint32_t Information_Blue = 0x0067C0, Error_Red = 0xC42B1C;

std::string Font_Name;
int Font_Size = 0;
Font* Loaded_Font = nullptr;
bool Font_Tried = false;

// The box's font, or null for the built-in one, which is then drawn at twice its size.
Font* Box_Font() {
    if (!Font_Tried && !Font_Name.empty()) {
        Font_Tried = true;
        Loaded_Font = Font_Load(Font_Name, Font_Size);
    }
    return Loaded_Font;
}

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    void Fill(int x, int y, int rw, int rh, uint32_t rgb) {
        for (int j = std::max(y, 0); j < std::min(y + rh, h); ++j)
            for (int i = std::max(x, 0); i < std::min(x + rw, w); ++i) px[size_t(j) * w + i] = rgb;
    }
    void Frame(int x, int y, int rw, int rh, uint32_t rgb) {
        Fill(x, y, rw, 1, rgb);
        Fill(x, y + rh - 1, rw, 1, rgb);
        Fill(x, y, 1, rh, rgb);
        Fill(x + rw - 1, y, 1, rh, rgb);
    }
    void Blend(int x, int y, uint32_t rgb, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        uint32_t& out = px[size_t(y) * w + x];
        uint32_t mixed = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const float from = float((out >> shift) & 255), to = float((rgb >> shift) & 255);
            mixed |= uint32_t(std::lround(from + (to - from) * std::min(a, 1.0f))) << shift;
        }
        out = mixed;
    }
};

// A shape given by its distance at a point (negative inside), drawn anti-aliased over a box.
template <class Distance>
void Draw_Shape(Canvas* c, int x0, int y0, int size, uint32_t rgb, Distance inside) {
    constexpr int Samples = 4;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < Samples; ++sy)
                for (int sx = 0; sx < Samples; ++sx)
                    if (inside(x + (sx + 0.5f) / Samples, y + (sy + 0.5f) / Samples) < 0) ++hits;
            c->Blend(x, y, rgb, float(hits) / (Samples * Samples));
        }
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by), less the stroke's half width.
float Stroke(float px, float py, float ax, float ay, float bx, float by, float half) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) - half;
}

// A round badge: white "i" on blue for information, white cross on red for an error.
void Draw_Icon(Canvas* c, int kind, int x, int y) {
    const float cx = x + Icon_Size / 2.0f, cy = y + Icon_Size / 2.0f, r = Icon_Size / 2.0f - 0.5f;
    const bool error = kind == BOX_ERROR;
    Draw_Shape(c, x, y, Icon_Size, error ? Error_Red : Information_Blue,
               [&](float px, float py) { return std::hypot(px - cx, py - cy) - r; });
    Draw_Shape(c, x, y, Icon_Size, 0xFFFFFF, [&](float px, float py) {
        if (error)
            return std::min(Stroke(px, py, cx - 6, cy - 6, cx + 6, cy + 6, 1.7f),
                            Stroke(px, py, cx + 6, cy - 6, cx - 6, cy + 6, 1.7f));
        return std::min(std::hypot(px - cx, py - (cy - 7.5f)) - 2.3f,
                        Stroke(px, py, cx, cy - 2, cx, cy + 8, 1.9f));
    });
}

struct Box {
    int kind = BOX_INFORMATION;
    int scale = 1; // the built-in font is drawn at twice its size
    int line_h = 0;
    std::vector<std::string> lines;
    int w = 0, h = 0, text_x = 0, text_y = 0;
    SDL_Rect button{};
    bool hover = false, pressed = false, focused = true;
};

int Width(const Box& b, const std::string& s) { return Text_Width(s) * b.scale; }

// The longest start of `word` that fits in `room`, cut after a '/' where one fits (paths); at
// least one character.
size_t Fitting_Part(const Box& b, const std::string& word, int room) {
    size_t n = 1;
    while (n < word.size() && Width(b, word.substr(0, n + 1)) <= room) ++n;
    const size_t slash = word.rfind('/', n - 1);
    if (n < word.size() && slash != std::string::npos && slash > 0) n = slash + 1;
    return n;
}

// Each line of the text, broken between words to fit the width; a word longer than a line is cut.
void Wrap(Box* b, const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string para = text.substr(start, end - start);
        std::string line;
        size_t i = 0;
        while (i < para.size()) {
            // A word with the blanks after it.
            size_t j = para.find(' ', i);
            if (j == std::string::npos) j = para.size();
            const std::string word = para.substr(i, j - i);
            size_t k = para.find_first_not_of(' ', j);
            if (k == std::string::npos) k = para.size();
            if (!line.empty() && Width(*b, line + word) > Text_Max_W) {
                b->lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
                line.clear();
            }
            std::string rest = word;
            while (line.empty() && Width(*b, rest) > Text_Max_W) {
                const size_t n = Fitting_Part(*b, rest, Text_Max_W);
                b->lines.push_back(rest.substr(0, n));
                rest.erase(0, n);
            }
            line += rest + para.substr(j, k - j);
            i = k;
        }
        b->lines.push_back(line);
        start = end + 1;
    }
    while (b->lines.size() > 1 && b->lines.back().empty()) b->lines.pop_back();
}

void Lay_Out(Box* b, const std::string& text) {
    Wrap(b, text);
    b->line_h = Text_Height() * b->scale;
    int text_w = 0;
    for (const std::string& l : b->lines) text_w = std::max(text_w, Width(*b, l));
    const int text_h = int(b->lines.size()) * b->line_h;
    b->text_x = Margin + Icon_Size + Icon_Gap;
    b->w = std::max(Min_W, b->text_x + text_w + Margin);
    const int body_h = std::max(Icon_Size, text_h);
    b->text_y = Margin + (body_h - text_h) / 2;
    b->h = Margin + body_h + Margin + Band_H;
    b->button = {b->w - Button_Margin - Button_W, b->h - Band_H + (Band_H - Button_H) / 2, Button_W,
                 Button_H};
}

void Paint(const Box& b, SDL_Window* win) {
    Canvas c;
    c.w = b.w;
    c.h = b.h;
    c.px.assign(size_t(c.w) * c.h, Paper);
    c.Fill(0, b.h - Band_H, b.w, Band_H, Band);
    Draw_Icon(&c, b.kind, Margin, Margin); // beside the first lines of a long text
    for (size_t i = 0; i < b.lines.size(); ++i)
        Font_DrawTextInto(b.lines[i], b.text_x, b.text_y + int(i) * b.line_h, b.scale, Ink,
                          c.px.data(), c.w, c.h);
    const SDL_Rect& k = b.button;
    const bool down = b.pressed && b.hover;
    c.Fill(k.x, k.y, k.w, k.h, down ? Pressed_Face : b.hover ? Hover_Face : Button_Face);
    // The one button is the default: its edge is drawn in the accent while the box has the focus.
    c.Frame(k.x, k.y, k.w, k.h, down ? Pressed_Edge : b.hover || b.focused ? Accent : Button_Edge);
    if (b.focused && !b.hover) c.Frame(k.x + 1, k.y + 1, k.w - 2, k.h - 2, Accent);
    const std::string ok = "OK";
    Font_DrawTextInto(ok, k.x + (k.w - Width(b, ok)) / 2, k.y + (k.h - b.line_h) / 2, b.scale, Ink,
                      c.px.data(), c.w, c.h);

    SDL_Surface* ws = SDL_GetWindowSurface(win);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormatFrom(c.px.data(), c.w, c.h, 32, c.w * 4,
                                                          SDL_PIXELFORMAT_RGB888);
    if (ws && pic) {
        SDL_BlitSurface(pic, nullptr, ws, nullptr);
        SDL_UpdateWindowSurface(win);
    }
    SDL_FreeSurface(pic);
}

bool Game_Window_Shown() {
    if (!Sdl.window) return false;
    const Uint32 f = SDL_GetWindowFlags(Sdl.window);
    return (f & SDL_WINDOW_SHOWN) && !(f & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

// A hint set for the time the box is up, then put back as it was.
struct Hint_While {
    const char* name;
    std::string old;
    bool had;
    Hint_While(const char* n, const char* value) : name(n) {
        const char* v = SDL_GetHint(n);
        had = v != nullptr;
        if (had) old = v;
        SDL_SetHint(n, value);
    }
    ~Hint_While() {
        if (had)
            SDL_SetHint(name, old.c_str());
        else
            SDL_ResetHint(name);
    }
    Hint_While(const Hint_While&) = delete;
    Hint_While& operator=(const Hint_While&) = delete;
};

bool In_Button(const Box& b, int x, int y) {
    const SDL_Point p{x, y};
    return SDL_PointInRect(&p, &b.button);
}

// One event while the box is up; true when it answers the box. Everything else the game window
// is sent (its input waits with the game) goes to the window's own handling: a close request,
// the focus, the exposure.
bool Box_Event(Box* b, Uint32 id, const SDL_Event& e, bool* dirty) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.windowID != id) break;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            return true;
        case SDL_WINDOWEVENT_LEAVE:
            b->hover = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            b->focused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            b->focused = false;
            b->pressed = false;
            break;
        default:
            break;
        }
        *dirty = true;
        return false;
    case SDL_KEYDOWN:
        if (e.key.windowID != id || e.key.repeat) return false;
        switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_RETURN2:
        case SDLK_ESCAPE:
        case SDLK_SPACE:
            return true;
        default:
            return false;
        }
    case SDL_MOUSEMOTION:
        if (e.motion.windowID != id) return false;
        if (In_Button(*b, e.motion.x, e.motion.y) != b->hover) {
            b->hover = !b->hover;
            *dirty = true;
        }
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) return false;
        const bool inside = In_Button(*b, e.button.x, e.button.y);
        b->hover = inside;
        *dirty = true;
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            b->pressed = inside;
            return false;
        }
        const bool answered = b->pressed && inside;
        b->pressed = false;
        return answered;
    }
    default:
        break;
    }
    Video_HandleEvent(e);
    // The game draws nothing while it waits: uncovered, its window shows its picture again.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED && Sdl.window &&
        e.window.windowID == SDL_GetWindowID(Sdl.window) && Sdl.direct)
        SDL_UpdateWindowSurface(Sdl.window);
    return false;
}
} // namespace

void Box_SetFont(const std::string& name, int pixel_size) {
    Font_Name = name;
    Font_Size = pixel_size;
    Loaded_Font = nullptr;
    Font_Tried = false;
}

bool Box_Show(int kind, const std::string& title, const std::string& text) {
    const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)
        return false;
    Box b;
    b.kind = kind;
    Font* const was = Font_Selected();
    Font* const font = Box_Font();
    Font_Select(font);
    if (!font) b.scale = 2;
    Lay_Out(&b, text);

    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    const bool over_game = Game_Window_Shown();
    if (over_game) {
        int gx = 0, gy = 0, gw = 0, gh = 0;
        SDL_GetWindowPosition(Sdl.window, &gx, &gy);
        SDL_GetWindowSize(Sdl.window, &gw, &gh);
        x = gx + (gw - b.w) / 2;
        y = gy + (gh - b.h) / 2;
    }
    // Neither the box's own close nor the game window's focus going to it may end or hide the
    // game: only the close requests the box hands on do.
    const Hint_While no_quit(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    const Hint_While no_minimise(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_Window* win = nullptr;
    {
        const Hint_While dialog(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
        win = SDL_CreateWindow(title.c_str(), x, y, b.w, b.h, SDL_WINDOW_HIDDEN);
    }
    if (!win) {
        Font_Select(was);
        return false;
    }
    // Kept above the game's window, also a full-screen one, by the window manager.
    if (over_game) SDL_SetWindowModalFor(win, Sdl.window);
    const bool game_had_focus =
        Sdl.window && (SDL_GetWindowFlags(Sdl.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    const int pointer = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_ShowWindow(win);
    SDL_RaiseWindow(win);
    // The keys go to the box also where no window manager hands out the focus.
    SDL_SetWindowInputFocus(win);
    const Uint32 id = SDL_GetWindowID(win);
    bool dirty = true, answered = false;
    while (!answered && !Sdl.close_requested) {
        if (dirty) {
            Paint(b, win);
            dirty = false;
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, 50)) {
            answered = Box_Event(&b, id, e, &dirty);
            while (!answered && SDL_PollEvent(&e)) answered = Box_Event(&b, id, e, &dirty);
        }
        Platform_TakeHangUp();
    }
    SDL_DestroyWindow(win);
    if (game_had_focus && Game_Window_Shown()) SDL_SetWindowInputFocus(Sdl.window);
    SDL_ShowCursor(pointer);
    Font_Select(was);
    // Nothing held when the box came up is still held: its release went to the box.
    Input_ReleaseHeld();
    Sdl.present_full = true;
    return true;
}
