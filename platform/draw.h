// Global drawing state and primitives. The state persists between calls and frames; every draw
// applies all of it. Coordinates are logical 800x600 pixels.
#pragma once
#include <string>

struct Image;

enum Blend_Mode {
    BLEND_MASK = 1,  // pixels with alpha below 128 dropped, the rest opaque
    BLEND_SOLID = 2, // opaque copy
    BLEND_ALPHA = 3, // ordinary alpha blending
    BLEND_LIGHT = 4, // additive, source weighted by alpha
    BLEND_SHADE = 5, // multiplying
};

void Draw_SetColor(int r, int g, int b); // each clamped to 0-255; multiplies images and text
void Draw_GetColor(int* r, int* g, int* b);
void Draw_SetAlpha(float a); // clamped to 0-1
float Draw_GetAlpha();
void Draw_SetBlend(int mode);
int Draw_GetBlend();
void Draw_SetScale(float sx, float sy);
void Draw_GetScale(float* sx, float* sy);
void Draw_SetRotation(float degrees); // clockwise, about the image's handle
float Draw_GetRotation();
void Draw_SetLineWidth(float w);
float Draw_GetLineWidth();
// A clip rectangle only: the origin stays at the top left of the screen.
void Draw_SetViewport(int x, int y, int w, int h);
void Draw_GetViewport(int* x, int* y, int* w, int* h);
void Draw_SetClearColor(int r, int g, int b);

void Draw_Cls(); // fills the viewport with the clear colour
void Draw_Plot(float x, float y);
void Draw_Line(float x1, float y1, float x2, float y2);
// Filled rectangle from (x, y), scaled by the current scale and turned about (x, y).
void Draw_Rect(float x, float y, float w, float h);
// A frame of an image placed so that its handle lands on (x, y), scaled and turned about the
// handle. A null image draws nothing.
void Draw_Image(const Image* img, float x, float y, int frame = 0);
// A frame stretched to w x h with its top left at (x, y) (rotation and handle ignored).
void Draw_ImageRect(const Image* img, float x, float y, float w, float h, int frame = 0);
// Renderer calls (sprite batches, fills, clears) the last presented frame took: a developer
// figure, and the check that runs of one texture and blend mode are drawn as one batch.
int Draw_CallsLastFrame();
// Bytes held by the stretched copies of pictures drawn at another size than their own: a cache,
// trimmed back under its budget at the end of every frame.
size_t Draw_ScaledCopyBytes();
size_t Draw_ScaledCopyBudget();

// Latin-1 text with its top left at (x, y) in the current font, colour, alpha, blend and scale.
void Draw_Text(const std::string& text, float x, float y);
