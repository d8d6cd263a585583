// The drawing state and its primitives. Every sprite, glyph, rectangle and line becomes a quad in
// a batch; a batch is one SDL_RenderGeometry call for a run of quads with the same texture and
// blend mode, flushed when either changes, when the clip changes or when the target is read or
// presented. Ten thousand rotated sprites of one image therefore cost a single call.
#include "platform/draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/image.h"
#include "platform/sdl_state.h"

namespace {
struct Draw_State {
    int r = 255, g = 255, b = 255;
    float alpha = 1;
    int blend = BLEND_ALPHA;
    float scale_x = 1, scale_y = 1;
    float rotation = 0;
    float line_width = 1;
    SDL_Rect viewport = {0, 0, Logical_W, Logical_H};
    int clear_r = 0, clear_g = 0, clear_b = 0;
};
Draw_State State;

struct Batch {
    bool open = false;
    SDL_Texture* tex = nullptr;
    int blend = 0;
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
};
Batch Queue;
constexpr size_t Batch_Max_Quads = 16384;

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

SDL_BlendMode Sdl_Blend(int mode) {
    switch (mode) {
    case BLEND_SOLID: return SDL_BLENDMODE_NONE;
    case BLEND_LIGHT: return SDL_BLENDMODE_ADD;
    // dst * src + dst * (1 - src alpha): with the source premultiplied by its alpha this
    // multiplies where the source is opaque and leaves the target alone where it is clear.
    case BLEND_SHADE: return SDL_BLENDMODE_MUL;
    default: return SDL_BLENDMODE_BLEND; // alpha, and mask (drawn from a thresholded texture)
    }
}

bool Can_Draw() { return Sdl.renderer != nullptr; }

// Shapes: an upright rectangle is a fill, which every renderer blends in all modes (the
// software renderer turns upright untextured geometry into an alpha-blended fill whatever the
// mode); anything turned is untextured geometry in the batch.
void Queue_Shape(const Draw_Quad& q, int blend) {
    bool upright = q.y[0] == q.y[1] && q.x[1] == q.x[2] && q.y[2] == q.y[3] && q.x[3] == q.x[0];
    if (!upright) {
        Draw_QueueQuad(nullptr, q, blend, Draw_ModColor());
        return;
    }
    Draw_FlushBatch();
    SDL_Color c = Draw_ModColor();
    float x0 = std::min(q.x[0], q.x[1]), x1 = std::max(q.x[0], q.x[1]);
    float y0 = std::min(q.y[0], q.y[2]), y1 = std::max(q.y[0], q.y[2]);
    SDL_FRect r = {x0, y0, x1 - x0, y1 - y0};
    SDL_SetRenderDrawBlendMode(Sdl.renderer, Sdl_Blend(blend));
    SDL_SetRenderDrawColor(Sdl.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(Sdl.renderer, &r);
    Sdl.draw_calls++;
}
} // namespace

void Draw_ReleaseTextures() { Draw_FlushBatch(); }

void Draw_FlushBatch() {
    if (!Queue.open) return;
    if (!Queue.indices.empty() && Sdl.renderer) {
        SDL_BlendMode mode = Sdl_Blend(Queue.blend);
        if (Queue.tex) SDL_SetTextureBlendMode(Queue.tex, mode);
        else SDL_SetRenderDrawBlendMode(Sdl.renderer, mode);
        SDL_RenderGeometry(Sdl.renderer, Queue.tex, Queue.verts.data(), int(Queue.verts.size()),
                           Queue.indices.data(), int(Queue.indices.size()));
        Sdl.draw_calls++;
    }
    Queue.verts.clear();
    Queue.indices.clear();
    Queue.open = false;
}

void Draw_QueueQuad(SDL_Texture* tex, const Draw_Quad& q, int blend, SDL_Color c) {
    if (Queue.open && (Queue.tex != tex || Queue.blend != blend ||
                       Queue.verts.size() >= Batch_Max_Quads * 4))
        Draw_FlushBatch();
    Queue.open = true;
    Queue.tex = tex;
    Queue.blend = blend;
    int base = int(Queue.verts.size());
    const float u[4] = {q.u0, q.u1, q.u1, q.u0};
    const float v[4] = {q.v0, q.v0, q.v1, q.v1};
    for (int i = 0; i < 4; ++i) Queue.verts.push_back({{q.x[i], q.y[i]}, c, {u[i], v[i]}});
    const int tri[6] = {0, 1, 2, 0, 2, 3};
    for (int i : tri) Queue.indices.push_back(base + i);
}

void Draw_Transform(float x, float y, float w, float h, float hx, float hy, float sx, float sy,
                    float degrees, Draw_Quad* q) {
    const float lx[4] = {-hx, w - hx, w - hx, -hx};
    const float ly[4] = {-hy, -hy, h - hy, h - hy};
    if (degrees == 0) {
        for (int i = 0; i < 4; ++i) {
            q->x[i] = x + lx[i] * sx;
            q->y[i] = y + ly[i] * sy;
        }
        return;
    }
    // Clockwise on a screen whose y axis points down.
    double rad = degrees * (M_PI / 180.0);
    float c = float(std::cos(rad)), s = float(std::sin(rad));
    for (int i = 0; i < 4; ++i) {
        float px = lx[i] * sx, py = ly[i] * sy;
        q->x[i] = x + px * c - py * s;
        q->y[i] = y + px * s + py * c;
    }
}

int Texture_VariantFor(int blend) {
    return blend == BLEND_MASK ? TEX_MASK : blend == BLEND_SHADE ? TEX_PREMULTIPLIED : TEX_NORMAL;
}

SDL_Color Draw_ModColor() {
    SDL_Color c;
    c.r = Uint8(State.r);
    c.g = Uint8(State.g);
    c.b = Uint8(State.b);
    c.a = (State.blend == BLEND_SOLID || State.blend == BLEND_MASK)
              ? 255
              : Uint8(std::lround(State.alpha * 255.0f));
    if (State.blend == BLEND_SHADE) {
        c.r = Uint8((c.r * c.a + 127) / 255);
        c.g = Uint8((c.g * c.a + 127) / 255);
        c.b = Uint8((c.b * c.a + 127) / 255);
    }
    return c;
}

int Draw_EffectiveBlend() {
    int mode = State.blend;
    if (mode < BLEND_MASK || mode > BLEND_SHADE) mode = BLEND_ALPHA;
    // The mask test applies to the modulated alpha: below one half nothing passes.
    if (mode == BLEND_MASK && State.alpha < 0.5f) return 0;
    if ((mode == BLEND_ALPHA || mode == BLEND_LIGHT || mode == BLEND_SHADE) && State.alpha <= 0)
        return 0;
    return mode;
}

void Draw_ApplyTargetState() {
    if (!Sdl.renderer) return;
    SDL_RenderSetClipRect(Sdl.renderer, &State.viewport);
}

// --- state -----------------------------------------------------------------------------------

void Draw_SetColor(int r, int g, int b) {
    State.r = Clamp255(r);
    State.g = Clamp255(g);
    State.b = Clamp255(b);
}

void Draw_GetColor(int* r, int* g, int* b) {
    if (r) *r = State.r;
    if (g) *g = State.g;
    if (b) *b = State.b;
}

void Draw_SetAlpha(float a) {
    if (!(a > 0)) a = 0; // also NaN
    State.alpha = a > 1 ? 1 : a;
}
float Draw_GetAlpha() { return State.alpha; }

void Draw_SetBlend(int mode) { State.blend = mode; }
int Draw_GetBlend() { return State.blend; }

void Draw_SetScale(float sx, float sy) {
    State.scale_x = sx;
    State.scale_y = sy;
}

void Draw_GetScale(float* sx, float* sy) {
    if (sx) *sx = State.scale_x;
    if (sy) *sy = State.scale_y;
}

void Draw_SetRotation(float degrees) { State.rotation = degrees; }
float Draw_GetRotation() { return State.rotation; }

void Draw_SetLineWidth(float w) { State.line_width = w > 0 ? w : 0; }
float Draw_GetLineWidth() { return State.line_width; }

void Draw_SetViewport(int x, int y, int w, int h) {
    SDL_Rect v = {x, y, std::max(w, 0), std::max(h, 0)};
    if (v.x == State.viewport.x && v.y == State.viewport.y && v.w == State.viewport.w &&
        v.h == State.viewport.h)
        return;
    Draw_FlushBatch();
    State.viewport = v;
    Draw_ApplyTargetState();
}

void Draw_GetViewport(int* x, int* y, int* w, int* h) {
    if (x) *x = State.viewport.x;
    if (y) *y = State.viewport.y;
    if (w) *w = State.viewport.w;
    if (h) *h = State.viewport.h;
}

void Draw_SetClearColor(int r, int g, int b) {
    State.clear_r = Clamp255(r);
    State.clear_g = Clamp255(g);
    State.clear_b = Clamp255(b);
}

// --- primitives ------------------------------------------------------------------------------

void Draw_Cls() {
    if (!Can_Draw()) return;
    Draw_FlushBatch();
    SDL_SetRenderDrawBlendMode(Sdl.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(Sdl.renderer, Uint8(State.clear_r), Uint8(State.clear_g),
                           Uint8(State.clear_b), 255);
    SDL_RenderFillRect(Sdl.renderer, &State.viewport);
    Sdl.draw_calls++;
}

int Draw_CallsLastFrame() { return Sdl.draw_calls_last_frame; }

void Draw_Plot(float x, float y) {
    if (!Can_Draw()) return;
    int blend = Draw_EffectiveBlend();
    if (!blend) return;
    Draw_Quad q{};
    Draw_Transform(x, y, 1, 1, 0, 0, 1, 1, 0, &q);
    Queue_Shape(q, blend);
}

void Draw_Line(float x1, float y1, float x2, float y2) {
    if (!Can_Draw()) return;
    int blend = Draw_EffectiveBlend();
    if (!blend) return;
    // A quad of the line width around the segment through the pixel centres, reaching half a
    // pixel past each end so both end points are drawn.
    float cx1 = x1 + 0.5f, cy1 = y1 + 0.5f, cx2 = x2 + 0.5f, cy2 = y2 + 0.5f;
    float dx = cx2 - cx1, dy = cy2 - cy1;
    float len = std::sqrt(dx * dx + dy * dy);
    float ux = 1, uy = 0;
    if (len > 0) {
        ux = dx / len;
        uy = dy / len;
    }
    float hw = std::max(State.line_width, 1.0f) * 0.5f;
    float nx = -uy * hw, ny = ux * hw;
    float ex = ux * 0.5f, ey = uy * 0.5f;
    Draw_Quad q{};
    q.x[0] = cx1 - ex + nx; q.y[0] = cy1 - ey + ny;
    q.x[1] = cx2 + ex + nx; q.y[1] = cy2 + ey + ny;
    q.x[2] = cx2 + ex - nx; q.y[2] = cy2 + ey - ny;
    q.x[3] = cx1 - ex - nx; q.y[3] = cy1 - ey - ny;
    Queue_Shape(q, blend);
}

void Draw_Rect(float x, float y, float w, float h) {
    if (!Can_Draw()) return;
    int blend = Draw_EffectiveBlend();
    if (!blend) return;
    Draw_Quad q{};
    Draw_Transform(x, y, w, h, 0, 0, State.scale_x, State.scale_y, State.rotation, &q);
    Queue_Shape(q, blend);
}

namespace {
// An opaque texture drawn at full alpha covers what is below it exactly as a copy would, and the
// copy is several times cheaper in the software renderer (a full-screen picture each frame).
int Blend_For(const Image_Frame_Tex& ft, int blend, const SDL_Color& c) {
    return blend == BLEND_ALPHA && ft.opaque && c.a == 255 ? BLEND_SOLID : blend;
}
} // namespace

void Draw_Image(const Image* img, float x, float y, int frame) {
    if (!img || !Can_Draw()) return;
    int blend = Draw_EffectiveBlend();
    if (!blend) return;
    Image_Frame_Tex ft;
    if (!Image_FrameTexture(img, frame, Texture_VariantFor(blend), &ft)) return;
    Draw_Quad q{};
    Draw_Transform(x, y, float(Image_Width(img)), float(Image_Height(img)), Image_HandleX(img),
                   Image_HandleY(img), State.scale_x, State.scale_y, State.rotation, &q);
    q.u0 = ft.u0; q.v0 = ft.v0; q.u1 = ft.u1; q.v1 = ft.v1;
    const SDL_Color c = Draw_ModColor();
    Draw_QueueQuad(ft.tex, q, Blend_For(ft, blend, c), c);
}

void Draw_ImageRect(const Image* img, float x, float y, float w, float h, int frame) {
    if (!img || !Can_Draw()) return;
    int blend = Draw_EffectiveBlend();
    if (!blend) return;
    Image_Frame_Tex ft;
    if (!Image_FrameTexture(img, frame, Texture_VariantFor(blend), &ft)) return;
    Draw_Quad q{};
    Draw_Transform(x, y, w, h, 0, 0, 1, 1, 0, &q);
    q.u0 = ft.u0; q.v0 = ft.v0; q.u1 = ft.u1; q.v1 = ft.v1;
    const SDL_Color c = Draw_ModColor();
    Draw_QueueQuad(ft.tex, q, Blend_For(ft, blend, c), c);
}

void Draw_Text(const std::string& text, float x, float y) {
    if (text.empty() || !Can_Draw()) return;
    Font_DrawText(text, x, y);
}

// Used by font.cpp: the scale and rotation that text takes from the drawing state.
void Draw_TextTransform(float* sx, float* sy, float* degrees) {
    *sx = State.scale_x;
    *sy = State.scale_y;
    *degrees = State.rotation;
}
