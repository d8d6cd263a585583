// The shell's two widgets and its text helpers. Both widgets are polled: their owner calls the
// update and draw once per frame, in the order it chooses, and they read the frame's mouse
// snapshot (platform/frametimer.h).
//  - ButtonAnim: the animated image button with a caption, a hover glow, click sounds and a push
//    function, used by every screen and dialog.
//  - Button_Interface: a plain picture that only reports hover and click through its state (the
//    level map's levels, the options screen's sliders, boxes and arrows).
#pragma once
#include <string>
#include <vector>

struct Image;
struct Font;

using Button_PushFn = void (*)(); // null: the button has no push function

// Bits of ButtonAnim::state.
enum ButtonAnim_State {
    BUTTON_HOVER = 1,   // the mouse is over the button
    BUTTON_PRESSED = 2, // the left button went down while over it
};

// Every strip of the game's buttons has 16 frames, shown at 50 ms each.
constexpr int ButtonAnim_Frames = 16;
constexpr int ButtonAnim_FrameMs = 50;

// Everything a new ButtonAnim is made from; the fields have the roles of the button's own.
// Callers name what they set: Create({.x = 10, .y = 20, .img_off = ..., .caption = "Go"}).
struct ButtonAnim_Params {
    int id = 0;
    int x = 0, y = 0;
    Image* img_off = nullptr;
    Image* img_on = nullptr;
    Image* img_glow_on = nullptr; // null: no glow
    int glow_x = 0, glow_y = 0;
    int img_count = ButtonAnim_Frames;
    int anim_time = ButtonAnim_FrameMs;
    std::string caption;
    Font* font = nullptr;
    Button_PushFn push = nullptr;
};

// The three looks of CreateType: 0 the ordinary menu button (140 x 41), 1 the large play button
// (112 x 74), 2 the small in-game button (90 x 26).
enum ButtonAnim_Type { BUTTON_TYPE_KV = 0, BUTTON_TYPE_PLAY = 1, BUTTON_TYPE_SMALL = 2 };

struct ButtonAnim {
    int id = 0;                   // chosen by the creator: dialogs know Yes 1000 and No 1001
    int x = 0, y = 0;             // top left on the screen
    Image* img_off = nullptr;     // animation strip while the mouse is elsewhere
    Image* img_on = nullptr;      // animation strip while the mouse is over it
    Image* img_glow_on = nullptr; // drawn behind img_on while hovered; null: no glow
    int glow_x = 0, glow_y = 0;   // glow offset from (x, y)
    int img_count = 0;            // animation frames
    int img_dx = 0, img_dy = 0;   // a cell of img_off: the size and the hit box
    int img_id = 0;               // frame shown now
    int anim_time = 0;            // ms per animation frame
    int anim_time_crt = 0;        // ms left of the current frame
    std::string caption;          // drawn centred on the button
    Font* caption_font = nullptr;
    Button_PushFn Push_Fn = nullptr;
    int state = 0; // ButtonAnim_State bits

    // Hover, press and push. A press made inside and released inside pushes the button; leaving
    // the hit box forgets the press. A button without a push function keeps its bits after the
    // release, for its owner to read together with Mouse_Released.
    void Update();
    // Advances the animation and draws the button in its latest hover state, then the caption,
    // fitted to the button (Caption_FitWidth). Changes only the colour (back to white) and the
    // font (the caption's stays selected).
    void Draw();
    void UpdateDraw();

    // A new button, starting on a random frame so that buttons made together do not blink in step.
    static ButtonAnim* Create(const ButtonAnim_Params& params);
    // A button of one of the three looks; any other type ends the program.
    static ButtonAnim* CreateType(int type, int x, int y, const std::string& caption,
                                  Button_PushFn push, int id);
};

// How a caption is drawn to fit inside a button of `width` pixels: in the button's own font when
// it fits, else in the largest smaller caption size that fits, and scaled down when even the
// smallest is too wide (a long player name after "User ").
struct Caption_Fit {
    Font* font;
    float scale; // 1 unless the smallest size is still too wide
};
Caption_Fit Caption_FitWidth(const std::string& caption, Font* font, int width);
// The same steps for a text that must keep within `room` pixels (a player's name in its column).
Caption_Fit Text_FitWidth(const std::string& text, Font* font, int room);
// Draws the text in the selected font (a fit's) at `scale` over the scale in force, its top left
// at x and its middle on mid_y.
void DrawText_Scaled(const std::string& text, float scale, float x, float mid_y);

// Button_State values after CheckMe.
enum Button_Interface_State { BUTTON_IDLE = 0, BUTTON_OVER = -1, BUTTON_CLICKED = 1 };

struct Button_Interface {
    int x = 0, y = 0;   // top left
    int ox = 0, oy = 0; // grab point: the mouse's offset when the press began over it
    int Button_Id = 0;  // level number on the map, widget number on the options screen
    Image* image = nullptr;
    int image_id = 0;               // frame to draw: CheckMe sets 1 while hovered, else 0
    int image_dx = 0, image_dy = 0; // a cell of image: the hit box
    int Button_State = 0;           // Button_Interface_State, recomputed by every CheckMe
    int ButtonDown = 0;             // 1 while the left button is held over it

    // Hover and click test. A press may begin elsewhere and be dragged on: releasing over the
    // button still counts as a click. The owner may overwrite image_id before drawing.
    void CheckMe();
};
Button_Interface* Button_Create(int x, int y, int id, Image* image, int image_id);

// ---- text --------------------------------------------------------------------------------------
// Draws the text in the current font, colour, alpha and blend with its middle on (x, y).
void DrawText_Centered(const std::string& text, float x, float y);
// Draws the text from (x, y) down, wrapped at spaces to `width` pixels, and returns the height
// used; with `measure` set it only measures (to size a panel before drawing into it). CR LF ends
// a line.
int DrawTextWrapped(const std::string& text, int x, int y, int width, int measure);
// The lines DrawTextWrapped draws, in the selected font.
std::vector<std::string> Text_WrapLines(const std::string& text, int width);
// "h:mm:ss", or "mm:ss" under an hour.
std::string Time_FormatHMS(int seconds);
// The developer overlay of the level's difficulty values, bottom left of the play screen.
void Debug_DrawLevelInfo();
