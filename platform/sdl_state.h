// State shared by the platform's own files (video, draw, image, font, input, system). Nothing
// outside platform/ includes this header: it is where SDL types may appear.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

struct Image;
struct Font;

// The one window, renderer and back buffer of the run, plus the headless switches.
struct Sdl_State {
    bool initialised = false;
    bool headless = false;
    bool headless_chosen = false; // Platform_SetHeadless was called before Platform_Init

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The persistent 800x600 picture. On a GPU it is a target texture (back_buffer) copied to
    // the window by the renderer. Without one (and headless) the software renderer draws
    // straight into back_surface, the renderer's own target, and the present copies that into
    // the window's framebuffer, or only sends it where back_surface draws in the framebuffer
    // itself: the direct path. Exactly one of the two is set.
    SDL_Texture* back_buffer = nullptr;
    SDL_Surface* back_surface = nullptr;
    // The direct path's own pixels. While the window's framebuffer has the picture's size and
    // layout, back_surface's pixels are the framebuffer's instead (video.cpp).
    void* own_pixels = nullptr;
    bool direct = false;
    int max_texture_w = 4096, max_texture_h = 4096;
    int real_max_texture_w = 4096, real_max_texture_h = 4096;
    bool fullscreen = false;
    bool vsync = false;
    bool pacing = true;       // sleep to 60 frames per second on present
    double next_frame_ms = 0; // pacing deadline on the performance clock
    double last_present_ms = 0;
    int quick_presents = 0; // presents in a row that vsync did not hold back
    // The direct present: the window framebuffer last drawn into, and whether all of it (bars
    // included) must be painted and sent again.
    SDL_Surface* present_surface = nullptr;
    int present_w = 0, present_h = 0;
    bool present_full = true;

    // Headless virtual clock.
    uint64_t virtual_ms = 0;
    int frame_step_ms = 16;
    uint64_t clock_last_read = 0; // guard against loops that spin on the virtual clock
    int clock_same_reads = 0;

    // Window state as of the last pump.
    bool focused = true, minimised = false, maximised = false, visible = true;
    bool close_requested = false;
    bool display_lost = false; // the X connection broke: no more boxes, the process is ending

    int pump_count = 0;
    long presents = 0;
    int draw_calls = 0, draw_calls_last_frame = 0; // renderer calls of this and the last frame
};
inline Sdl_State Sdl;

inline constexpr int Logical_W = 800;
inline constexpr int Logical_H = 600;

// video.cpp
void Video_HandleEvent(const SDL_Event& e);
void Video_RefreshWindowState();
// Window pixels to logical 800x600 pixels, through the letterbox of the present.
void Video_WindowToLogical(int wx, int wy, int* lx, int* ly);
double Video_NowMs(); // precise real clock for pacing

// draw.cpp: sprites are queued in batches; anything that reads or changes the target flushes.
void Draw_FlushBatch();
// The batch flushed and every job of the bands drawn (platform/bands.h): the back buffer holds
// everything drawn so far but SDL's own pending drawing, and may be read or drawn into by SDL.
void Draw_Finish();
void Draw_ReleaseTextures();  // before the renderer goes away
void Draw_EndFrame();         // after each present: the scaled copies kept within their budget
void Draw_ApplyTargetState(); // clip rectangle again after the render target was switched
// A texture is about to be destroyed or refilled: scaled copies made from it are dropped.
void Draw_ForgetTexture(SDL_Texture* tex);
// Drawing went to SDL directly (not through the batch): it lands before the next own blit.
void Draw_NoteSdlDrawing();
// The access pictures' and fonts' textures are made with: on the direct path the blitters read
// them where they are.
int Draw_TextureAccess();
// One textured quad with its corners already transformed, in the current colour, alpha and blend.
struct Draw_Quad {
    float x[4], y[4]; // top left, top right, bottom right, bottom left
    float u0, v0, u1, v1;
};
void Draw_QueueQuad(SDL_Texture* tex, const Draw_Quad& q, int blend, SDL_Color c);
// Builds the corners of a w x h box whose handle (hx, hy) lands on (x, y), scaled and rotated.
void Draw_Transform(float x, float y, float w, float h, float hx, float hy, float sx, float sy,
                    float degrees, Draw_Quad* q);
SDL_Color Draw_ModColor(); // colour and alpha of the drawing state, clamped, as vertex colour
int Draw_EffectiveBlend(); // the blend mode to draw with (mask with low alpha draws nothing: 0)
void Draw_TextTransform(float* sx, float* sy, float* degrees);
struct Image_Frame_Tex;
// Swaps an upright filtered quad drawn at another size than its cell for the stretched copy of
// that cell, when one is kept (draw.cpp).
void Draw_UseScaledCopy(Image_Frame_Tex* ft, Draw_Quad* q);

// image.cpp: textures are made on first use and rebuilt after an unlock.
struct Image_Frame_Tex {
    SDL_Texture* tex = nullptr;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool opaque = false;   // every texel of the texture has full alpha
    bool filtered = false; // scaled drawing is bilinear
};
// Texture variants of one picture: as decoded; alpha thresholded at 128 for the mask blend; and
// colour premultiplied by alpha for the shade blend, whose multiply expects it.
enum Texture_Variant { TEX_NORMAL = 0, TEX_MASK = 1, TEX_PREMULTIPLIED = 2, TEX_VARIANTS = 3 };
int Texture_VariantFor(int blend);
bool Image_FrameTexture(const Image* img, int frame, int variant, Image_Frame_Tex* out);
void Image_ReleaseAllTextures(); // before the renderer goes away
// Reads a named file: embedded ("incbin::...") or on disk (backslashes become '/').
bool Platform_ReadFile(const std::string& name, std::vector<unsigned char>* out);
// Decoders, used by images and by tests that check the pixels. channels: 3 (RGB) or 4 (RGBA).
bool Image_DecodePNG(const unsigned char* data, size_t size, int* w, int* h, int* channels,
                     std::vector<unsigned char>* pixels);
bool Image_DecodeJPEG(const unsigned char* data, size_t size, int* w, int* h,
                      std::vector<unsigned char>* pixels);

// font.cpp
void Font_ReleaseAllTextures();
void Font_DrawText(const std::string& text, float x, float y);
// Text in the selected font blended into plain 0xRRGGBB pixels of a w x h picture, its top left
// at (x, y), each glyph pixel drawn as scale x scale pixels (the message box's own window).
void Font_DrawTextInto(const std::string& text, int x, int y, int scale, uint32_t rgb,
                       uint32_t* pixels, int w, int h);

// messagebox.cpp: the modal box the platform draws itself, in a window of its own, so that it
// waits in this process and hears a close request. False when there is no display to show it on.
enum Box_Kind { BOX_INFORMATION, BOX_ERROR };
bool Box_Show(int kind, const std::string& title, const std::string& text);
void Box_SetFont(const std::string& name, int pixel_size);

// platform.cpp: a hang-up caught since the last look becomes a close request.
void Platform_TakeHangUp();

// input.cpp
void Input_HandleEvent(const SDL_Event& e);
void Input_ApplyInjected(); // scripted input queued since the last pump
void Input_ReleaseHeld();   // focus lost: nothing stays held
void Input_BeginPump();     // before a pump's events: the previous pump's quick clicks end
void Input_EndPump();       // after them: a button pressed and released in this pump reads held
