// The drawing state and its primitives. Every sprite, glyph, rectangle and line becomes a quad in
// a batch; a batch is one SDL_RenderGeometry call for a run of quads with the same texture and
// blend mode, flushed when either changes, when the clip changes or when the target is read or
// presented. Ten thousand rotated sprites of one image therefore cost a single call.
#include "platform/draw.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/bands.h"
#include "platform/blit.h"
#include "platform/image.h"
#include "platform/lit.h"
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
bool Sdl_Pending = false; // SDL holds drawing not yet in the back buffer

struct Batch {
    bool open = false;
    SDL_Texture* tex = nullptr;
    int blend = 0;
    // Four corners a quad (the two triangles of each are Quad_Indices), the first `used` in use:
    // the storage is made once at its full size and never cleared.
    std::vector<SDL_Vertex> verts;
    size_t used = 0;
};
Batch Queue;
constexpr size_t Batch_Max_Quads = 16384;

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

SDL_BlendMode Sdl_Blend(int mode) {
    switch (mode) {
    case BLEND_SOLID:
        return SDL_BLENDMODE_NONE;
    case BLEND_LIGHT:
        return SDL_BLENDMODE_ADD;
    // dst * src + dst * (1 - src alpha): with the source premultiplied by its alpha this
    // multiplies where the source is opaque and leaves the target alone where it is clear.
    case BLEND_SHADE:
        return SDL_BLENDMODE_MUL;
    default:
        return SDL_BLENDMODE_BLEND; // alpha, and mask (drawn from a thresholded texture)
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
    Draw_Finish();
    SDL_Color c = Draw_ModColor();
    float x0 = std::min(q.x[0], q.x[1]), x1 = std::max(q.x[0], q.x[1]);
    float y0 = std::min(q.y[0], q.y[2]), y1 = std::max(q.y[0], q.y[2]);
    SDL_FRect r = {x0, y0, x1 - x0, y1 - y0};
    // An opaque colour blended over the target replaces it, colour and alpha alike: filled
    // plainly it comes out the same, and the software renderer fills it many times faster.
    SDL_BlendMode mode = Sdl_Blend(blend);
    if (mode == SDL_BLENDMODE_BLEND && c.a == 255) mode = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawBlendMode(Sdl.renderer, mode);
    SDL_SetRenderDrawColor(Sdl.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(Sdl.renderer, &r);
    Sdl.draw_calls++;
    Sdl_Pending = true;
}
} // namespace

// --- scaled copies of pictures (the direct path) ----------------------------------------------
// SDL's software renderer draws a filtered picture at another size by stretching it into a
// temporary surface, blending that, and freeing it, every time. The game draws most of its
// scaled pictures at a few sizes again and again (every gem at 0.9 of its cell, each halo at
// the sizes of its pulse), so a picture drawn twice at one size keeps its stretched copy and is
// blended straight from it: the same stretch, the same blend, the same pixels.
namespace {
struct Scaled_Key {
    SDL_Texture* tex;
    int sx, sy, sw, sh; // the cell in the texture
    int dw, dh;         // the size it is drawn at
    bool operator==(const Scaled_Key&) const = default;
};
struct Scaled_Key_Hash {
    size_t operator()(const Scaled_Key& k) const {
        size_t h = std::hash<const void*>()(k.tex);
        for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh}) h = h * 1000003u ^ size_t(v);
        return h;
    }
};
struct Scaled_Copy {
    SDL_Texture* tex = nullptr;
    size_t bytes = 0;
    uint64_t used = 0; // the present it was last drawn in
};
constexpr size_t Scaled_Budget = size_t(24) << 20; // bytes of copies kept
constexpr size_t Scaled_Seen_Max = 8192;           // sizes remembered as seen once

std::unordered_map<Scaled_Key, Scaled_Copy, Scaled_Key_Hash> Scaled_Copies;
std::unordered_set<Scaled_Key, Scaled_Key_Hash> Scaled_Seen;
size_t Scaled_Bytes = 0;

// The copies found last, by the texture, the cell's corners and the size drawn at: a busy frame
// draws thousands of sprites of a few pictures at a few sizes, and the map's lookup with the
// texture's size asked of SDL cost more than the rest of the swap. A texture's corners stand for
// its cell as long as the texture lives, and the copy for as long as it is kept: every entry goes
// whenever a copy is dropped, and that is also done before a texture is destroyed.
// An entry also keeps its copy's texture and the present the copy was last drawn in, so that a
// sprite found here reads and writes nothing but the entry: the copies' own records lie all over
// the heap, and busy play waited on memory for each one. The trim, the only reader of the
// presents in those records, brings them up to date from the entries first.
struct Recent_Copy {
    SDL_Texture* tex = nullptr;
    float u0, v0, u1, v1;
    int dw, dh;
    uint64_t used; // the present it was last drawn in through this entry
    Scaled_Copy* copy;
    SDL_Texture* copy_tex; // copy->tex
};
// By the cell too: an animated gem's frames are cells of one texture drawn at one size, and
// several gems are at different frames in every frame. A full board has a few hundred pictures
// and sizes in play (each gem's halo pulses through two dozen sizes): room for all of them, two
// ways in each set, the one drawn longer ago giving way, so two pictures that land on one set do
// not keep sending each other to the map.
constexpr size_t Recent_Ways = 2;
constexpr size_t Recent_Sets = 1024;
Recent_Copy Recent[Recent_Sets][Recent_Ways];

Recent_Copy* Recent_Set(const SDL_Texture* tex, float u0, float v0, int dw, int dh) {
    uint32_t u = 0, v = 0;
    std::memcpy(&u, &u0, 4);
    std::memcpy(&v, &v0, 4);
    const size_t h = (reinterpret_cast<uintptr_t>(tex) >> 4) ^ size_t(dw) * 31 ^ size_t(dh) * 977 ^
                     size_t(u) * 0x9E3779B1u ^ size_t(v) * 0x85EBCA77u;
    return Recent[(h ^ h >> 15) % Recent_Sets];
}

// The entry's last use into its copy's record.
void Note_Use(const Recent_Copy& r) {
    if (r.copy && r.used > r.copy->used) r.copy->used = r.used;
}

void Note_Recent_Uses() {
    for (auto& set : Recent)
        for (const auto& r : set) Note_Use(r);
}

void Forget_Recent() {
    for (auto& set : Recent) std::fill(std::begin(set), std::end(set), Recent_Copy{});
}

// The caller has finished the bands' jobs first (one may still read the copy) and forgets the
// recent copies once it has dropped what it drops: a trim drops hundreds at a time.
void Drop_Copy(std::unordered_map<Scaled_Key, Scaled_Copy, Scaled_Key_Hash>::iterator it) {
    Scaled_Bytes -= it->second.bytes;
    SDL_DestroyTexture(it->second.tex);
    Scaled_Copies.erase(it);
}

// Over the budget, the copies drawn longest ago go first.
void Trim_Copies() {
    if (Scaled_Bytes <= Scaled_Budget) return;
    Note_Recent_Uses();
    std::vector<std::pair<uint64_t, Scaled_Key>> by_age;
    for (const auto& [k, c] : Scaled_Copies) by_age.push_back({c.used, k});
    std::sort(by_age.begin(), by_age.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    Bands_Finish();
    for (const auto& [used, k] : by_age) {
        if (Scaled_Bytes <= Scaled_Budget * 3 / 4) break;
        Drop_Copy(Scaled_Copies.find(k));
    }
    Forget_Recent();
}

// The stretch SDL itself makes for such a copy (bilinear, from the cell into a surface of the
// drawn size), kept in a texture the blitters can read.
SDL_Texture* Make_Copy(const Scaled_Key& k) {
    SDL_Texture* copy = SDL_CreateTexture(Sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_STREAMING, k.dw, k.dh);
    if (!copy) return nullptr;
    Draw_FlushBatch();
    void *from = nullptr, *to = nullptr;
    int from_pitch = 0, to_pitch = 0, tw = 0, th = 0;
    SDL_QueryTexture(k.tex, nullptr, nullptr, &tw, &th);
    bool ok = SDL_LockTexture(k.tex, nullptr, &from, &from_pitch) == 0;
    if (ok && SDL_LockTexture(copy, nullptr, &to, &to_pitch) == 0) {
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(from, tw, th, 32, from_pitch,
                                                              SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(to, k.dw, k.dh, 32, to_pitch,
                                                              SDL_PIXELFORMAT_ARGB8888);
        const SDL_Rect cell = {k.sx, k.sy, k.sw, k.sh};
        ok = src && dst && SDL_SoftStretchLinear(src, &cell, dst, nullptr) == 0;
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        SDL_UnlockTexture(copy);
    } else {
        ok = false;
    }
    if (from) SDL_UnlockTexture(k.tex);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

void Use_Copy(SDL_Texture* copy, int dw, int dh, Image_Frame_Tex* ft, Draw_Quad* q) {
    const float x0 = float(int(q->x[0])), y0 = float(int(q->y[0]));
    q->x[0] = q->x[3] = x0;
    q->x[1] = q->x[2] = x0 + float(dw);
    q->y[0] = q->y[1] = y0;
    q->y[2] = q->y[3] = y0 + float(dh);
    q->u0 = q->v0 = 0;
    q->u1 = q->v1 = 1;
    ft->tex = copy;
}

} // namespace

// An upright textured quad drawn at another size than its cell is drawn from its stretched copy,
// at its own size where the software renderer would have put the stretched one.
void Draw_UseScaledCopy(Image_Frame_Tex* ft, Draw_Quad* q) {
    if (!Sdl.direct || !ft->filtered || !ft->tex) return;
    const int dw = int(q->x[2] - q->x[0]), dh = int(q->y[2] - q->y[0]);
    const uint64_t now = uint64_t(Sdl.presents);
    Recent_Copy* set = Recent_Set(ft->tex, ft->u0, ft->v0, dw, dh);
    for (size_t w = 0; w < Recent_Ways; ++w) {
        Recent_Copy& r = set[w];
        if (r.tex == ft->tex && r.dw == dw && r.dh == dh && r.u0 == ft->u0 && r.v0 == ft->v0 &&
            r.u1 == ft->u1 && r.v1 == ft->v1) {
            r.used = now;
            Use_Copy(r.copy_tex, dw, dh, ft, q);
            return;
        }
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(ft->tex, nullptr, nullptr, &tw, &th);
    // The cell and the target box exactly as the renderer turns the quad into a copy.
    Scaled_Key k{ft->tex, int(ft->u0 * tw), int(ft->v0 * th), 0, 0, 0, 0};
    k.sw = int(ft->u1 * tw - k.sx);
    k.sh = int(ft->v1 * th - k.sy);
    k.dw = dw;
    k.dh = dh;
    if (k.sw <= 0 || k.sh <= 0 || k.dw <= 0 || k.dh <= 0 || (k.dw == k.sw && k.dh == k.sh)) return;
    if (size_t(k.dw) * k.dh > size_t(512) * 512) return; // large ones are rare: not worth keeping
    auto it = Scaled_Copies.find(k);
    if (it == Scaled_Copies.end()) {
        if (Scaled_Seen.insert(k).second) { // the first time at this size: as it comes
            if (Scaled_Seen.size() > Scaled_Seen_Max) Scaled_Seen.clear();
            return;
        }
        SDL_Texture* copy = Make_Copy(k);
        if (!copy) return;
        Scaled_Seen.erase(k);
        it = Scaled_Copies.emplace(k, Scaled_Copy{copy, size_t(k.dw) * k.dh * 4, 0}).first;
        Scaled_Bytes += it->second.bytes;
    }
    Recent_Copy& recent = *std::min_element(
        set, set + Recent_Ways, [](const auto& a, const auto& b) { return a.used < b.used; });
    Note_Use(recent);
    recent = {ft->tex, ft->u0, ft->v0, ft->u1, ft->v1, dw, dh, now, &it->second, it->second.tex};
    Use_Copy(it->second.tex, k.dw, k.dh, ft, q);
}

void Draw_NoteSdlDrawing() { Sdl_Pending = true; }

int Draw_TextureAccess() {
    return Sdl.direct ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
}

void Draw_ForgetTexture(SDL_Texture* tex) {
    Draw_Finish(); // a queued quad or a job may still read it or a copy of it
    Lit_Forget(tex);
    Note_Recent_Uses();
    bool dropped = false;
    for (auto it = Scaled_Copies.begin(); it != Scaled_Copies.end();) {
        auto next = std::next(it);
        if (it->first.tex == tex) Drop_Copy(it), dropped = true;
        it = next;
    }
    if (dropped) Forget_Recent();
    for (auto it = Scaled_Seen.begin(); it != Scaled_Seen.end();)
        it = it->tex == tex ? Scaled_Seen.erase(it) : std::next(it);
}

void Draw_EndFrame() { Trim_Copies(); }

size_t Draw_ScaledCopyBytes() { return Scaled_Bytes; }
size_t Draw_ScaledCopyBudget() { return Scaled_Budget; }

void Draw_ReleaseTextures() {
    Draw_Finish();
    while (!Scaled_Copies.empty()) Drop_Copy(Scaled_Copies.begin());
    Forget_Recent();
    Scaled_Seen.clear();
    Lit_ForgetAll();
}

namespace {
// Index lists for runs of quads, each quad two triangles over its four corners.
const std::vector<int>& Quad_Indices(size_t quads) {
    static std::vector<int> indices;
    while (indices.size() < quads * 6) {
        const int base = int(indices.size() / 6) * 4;
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
    }
    return indices;
}

// Quads [from, to) of the batch to SDL.
void Submit(size_t from, size_t to) {
    if (to <= from || !Sdl.renderer) return;
    Bands_Finish(); // SDL may draw at once
    SDL_BlendMode mode = Sdl_Blend(Queue.blend);
    if (Queue.tex)
        SDL_SetTextureBlendMode(Queue.tex, mode);
    else
        SDL_SetRenderDrawBlendMode(Sdl.renderer, mode);
    SDL_RenderGeometry(Sdl.renderer, Queue.tex, Queue.verts.data() + from * 4, int((to - from) * 4),
                       Quad_Indices(to - from).data(), int((to - from) * 6));
    Sdl_Pending = true;
}

int Blit_Op_For(int blend) {
    switch (blend) {
    case BLEND_SOLID:
        return BLIT_COPY;
    case BLEND_ALPHA:
    case BLEND_MASK:
        return BLIT_BLEND;
    case BLEND_LIGHT:
        return BLIT_ADD;
    default:
        return -1; // the multiplying blend stays with SDL
    }
}

// A copy the direct path's blitters make: `w` x `h` texels from (sx, sy) to (dx, dy).
struct Block {
    int sx, sy, dx, dy, w, h;
};

// Quad `i`'s corners and texel corners when it is upright, neither flipped nor empty: the quads
// SDL's software renderer turns into blits.
struct Upright_Quad {
    float x0, y0, x1, y1, u0, v0, u1, v1;
};
bool Upright(size_t i, Upright_Quad* q) {
    const SDL_Vertex* v = Queue.verts.data() + i * 4;
    if (v[0].position.y != v[1].position.y || v[2].position.y != v[3].position.y ||
        v[0].position.x != v[3].position.x || v[1].position.x != v[2].position.x)
        return false;
    *q = {v[0].position.x,  v[0].position.y,  v[2].position.x,  v[2].position.y,
          v[0].tex_coord.x, v[0].tex_coord.y, v[2].tex_coord.x, v[2].tex_coord.y};
    return q->x1 > q->x0 && q->y1 > q->y0 && q->u1 > q->u0 && q->v1 > q->v0;
}

// Whether quad `i` of the batch is one SDL's software renderer would copy at its own size, and
// which block of it lands inside the clip rectangle (none: w or h 0). The cell and the place
// come out exactly as SDL turns the quad into a copy and clips its blit.
bool Plan_Blit(size_t i, int tw, int th, const SDL_Rect& clip, Block* b) {
    Upright_Quad q;
    if (!Upright(i, &q)) return false;
    const float x0 = q.x0, y0 = q.y0, x1 = q.x1, y1 = q.y1, u0 = q.u0, v0 = q.v0, u1 = q.u1,
                v1 = q.v1;
    int sx = int(u0 * tw), sy = int(v0 * th);
    int w = int(u1 * tw - sx), h = int(v1 * th - sy);
    if (int(x1 - x0) != w || int(y1 - y0) != h || w <= 0 || h <= 0) return false;
    int dx = int(x0), dy = int(y0);
    // SDL_BlitSurface's clipping: the cell to the texture, then the place to the clip rectangle.
    if (sx < 0) w += sx, dx -= sx, sx = 0;
    if (sy < 0) h += sy, dy -= sy, sy = 0;
    w = std::min(w, tw - sx);
    h = std::min(h, th - sy);
    if (clip.x - dx > 0) w -= clip.x - dx, sx += clip.x - dx, dx = clip.x;
    if (dx + w - clip.x - clip.w > 0) w -= dx + w - clip.x - clip.w;
    if (clip.y - dy > 0) h -= clip.y - dy, sy += clip.y - dy, dy = clip.y;
    if (dy + h - clip.y - clip.h > 0) h -= dy + h - clip.y - clip.h;
    *b = {sx, sy, dx, dy, std::max(w, 0), std::max(h, 0)};
    return true;
}

// Whether quad `i` is an upright picture at another size than its cell, which SDL's software
// renderer turns into a scaled blit of the cell to the box, both taken as it takes them.
bool Plan_Scaled(size_t i, int tw, int th, Blit_Rect* cell, Blit_Rect* to) {
    Upright_Quad q;
    if (!Upright(i, &q)) return false;
    const int sx = int(q.u0 * tw), sy = int(q.v0 * th);
    *cell = {sx, sy, int(q.u1 * tw - sx), int(q.v1 * th - sy)};
    *to = {int(q.x0), int(q.y0), int(q.x1 - q.x0), int(q.y1 - q.y0)};
    return cell->w > 0 && cell->h > 0 && to->w > 0 && to->h > 0;
}

void Do_Scaled(const Blit_Rect& cell, const Blit_Rect& to, int op, SDL_Color c, int tw, int th,
               const SDL_Rect& clip, const void* texels, int pitch);

// What SDL holds lands in the back buffer before the next job.
void Land_Sdl_Drawing() {
    if (!Sdl_Pending) return;
    Bands_Finish();
    SDL_RenderFlush(Sdl.renderer);
    Sdl_Pending = false;
}

// A job for the bands, drawing into the back buffer with a texture's pixels.
Band_Job New_Job(int op, SDL_Color c, const void* texels, int pitch) {
    // From a blank copy: building it zeroed in place costs a string instruction per job, slow to
    // start, and a busy frame adds thousands.
    static const Band_Job Blank{};
    Band_Job j;
    std::memcpy(static_cast<void*>(&j), &Blank, sizeof j);
    SDL_Surface* bb = Sdl.back_surface;
    j.target = static_cast<uint32_t*>(bb->pixels);
    j.target_pitch = bb->pitch, j.target_w = bb->w, j.target_h = bb->h;
    j.texels = static_cast<const uint32_t*>(texels);
    j.texel_pitch = pitch;
    j.op = op;
    j.r = c.r, j.g = c.g, j.b = c.b, j.a = c.a;
    return j;
}

void Do_Blit(const Block& b, int op, SDL_Color c, const void* texels, int pitch) {
    if (b.w <= 0 || b.h <= 0) return;
    Land_Sdl_Drawing();
    Band_Job j = New_Job(op, c, texels, pitch);
    j.kind = Band_Job::OWN_SIZE;
    j.texels = reinterpret_cast<const uint32_t*>(static_cast<const char*>(texels) +
                                                 size_t(b.sy) * pitch + size_t(b.sx) * 4);
    j.x = b.dx, j.y = b.dy, j.w = b.w, j.h = b.h;
    j.clip = {b.dx, b.dy, b.w, b.h};
    j.top = b.dy, j.bottom = b.dy + b.h;
    Bands_Add(j);
}

void Do_Scaled(const Blit_Rect& cell, const Blit_Rect& to, int op, SDL_Color c, int tw, int th,
               const SDL_Rect& clip, const void* texels, int pitch) {
    if (clip.w <= 0 || clip.h <= 0) return;
    Land_Sdl_Drawing();
    Band_Job j = New_Job(op, c, texels, pitch);
    j.kind = Band_Job::SCALED;
    j.cell = cell, j.to = to, j.tw = tw, j.th = th;
    j.clip = {clip.x, clip.y, clip.w, clip.h};
    // SDL's rounding of the clipped box may reach a row past it.
    j.top = std::max(to.y - 1, clip.y), j.bottom = std::min(to.y + to.h + 1, clip.y + clip.h);
    if (j.top < j.bottom) Bands_Add(j);
}

// Quad `i` turned (its corners on more than two rows or columns): the two triangles SDL's
// software renderer would draw for it, drawn here the same way.
bool Turned(size_t i) {
    const SDL_Vertex* v = Queue.verts.data() + i * 4;
    auto two_values = [&](auto get) {
        const float a = get(v[0]);
        float b = a;
        for (int k = 1; k < 4; ++k) {
            const float c = get(v[k]);
            if (c == a) continue;
            if (b != a && c != b) return false;
            b = c;
        }
        return true;
    };
    return !(two_values([](const SDL_Vertex& p) { return p.position.x; }) &&
             two_values([](const SDL_Vertex& p) { return p.position.y; }));
}

// Whether SDL's software renderer takes quad `i`'s triangles (0, 1, 2) and (0, 2, 3) for one
// rectangle and copies it, or draws them as triangles: its own test, step for step. A picture
// turned a quarter round (the contour tiles) fails it and is drawn as two triangles.
bool Sdl_Takes_As_Rectangle(size_t i) {
    const SDL_Vertex* v = Queue.verts.data() + i * 4;
    auto x = [&](int k) { return v[k].position.x; };
    auto y = [&](int k) { return v[k].position.y; };
    const int k0 = 0, k1 = 2, k2 = 3; // the second triangle; the first is (0, 1, 2)
    const int A = x(k0) <= x(k1) && y(k0) <= y(k1)   ? (x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2)
                  : x(k1) <= x(k2) && y(k1) <= y(k2) ? k1
                                                     : k2;
    const int B = x(k0) >= x(k1) && y(k0) >= y(k1)   ? (x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2)
                  : x(k1) >= x(k2) && y(k1) >= y(k2) ? k1
                                                     : k2;
    const int C = k0 != A && k0 != B ? k0 : k1 != A && k1 != B ? k1 : k2;
    const int C2 = 0 != A && 0 != B ? 0 : 1 != A && 1 != B ? 1 : 2;
    auto right_angled = [&](int c) {
        return (x(A) == x(c) && y(B) == y(c)) || (y(A) == y(c) && x(B) == x(c));
    };
    return right_angled(C) && right_angled(C2);
}

// Turned quads from this many pixels of box up are clipped to where their showing texels land.
constexpr int Lit_Worth_Area = 16 * 16;

// Drawn as the triangles (0, 1, 2) and (0, 2, 3), as the quad was queued.
void Do_Triangles(size_t i, int op, int tw, int th, const SDL_Rect& clip, const void* texels,
                  int pitch) {
    if (clip.w <= 0 || clip.h <= 0) return;
    Land_Sdl_Drawing();
    const SDL_Vertex* v = Queue.verts.data() + i * 4;
    const SDL_Color c = v[0].color;
    Band_Job j = New_Job(op, c, texels, pitch);
    j.kind = Band_Job::TURNED;
    int x0 = INT_MAX, x1 = INT_MIN, top = INT_MAX, bottom = INT_MIN; // the corners' box
    for (int k = 0; k < 4; ++k) {
        const int x = int(v[k].position.x), y = int(v[k].position.y);
        j.s[k] = {int(v[k].tex_coord.x * tw), int(v[k].tex_coord.y * th)};
        j.d[k] = {x, y};
        x0 = std::min(x0, x), x1 = std::max(x1, x), top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
    }
    SDL_Rect drawn = clip;
    // Only where the texels that show land can the quad change the target. A small quad's box
    // shrinks by too few pixels to pay for working it out.
    const bool worth =
        (int64_t(x1) - x0) * (int64_t(bottom) - top) >= Lit_Worth_Area && !Bands_Shared();
    const Blit_Rect cell = worth ? Lit_TurnedCell(j.s) : Blit_Rect{0, 0, 0, 0};
    if (cell.w > 0 && cell.x >= 0 && cell.y >= 0 && cell.x + cell.w <= tw &&
        cell.y + cell.h <= th) {
        const Blit_Rect lit = Lit_Texels(Queue.tex, static_cast<const uint32_t*>(texels), pitch,
                                         cell, op, c.r, c.g, c.b, c.a);
        if (lit.w <= 0 || lit.h <= 0) return;
        Blit_Rect box;
        if ((lit.w < cell.w || lit.h < cell.h) && Lit_TurnedBox(j.s, j.d, lit, &box)) {
            const SDL_Rect b = {box.x, box.y, box.w, box.h};
            if (!SDL_IntersectRect(&drawn, &b, &drawn)) return;
        }
    }
    j.clip = {drawn.x, drawn.y, drawn.w, drawn.h};
    j.top = std::max(top, drawn.y), j.bottom = std::min(bottom, drawn.y + drawn.h);
    if (j.top < j.bottom) Bands_Add(j);
}

// The direct path: what SDL would copy at its own size or draw turned into the back buffer is
// drawn here, the rest goes to SDL, all in the batch's order. However it is shared out, a batch
// counts as one call.
void Flush_Direct() {
    Sdl.draw_calls++;
    const size_t quads = Queue.used / 4;
    const int op = Queue.tex ? Blit_Op_For(Queue.blend) : -1;
    void* texels = nullptr;
    int pitch = 0, tw = 0, th = 0;
    if (op < 0 || SDL_GetRenderTarget(Sdl.renderer) != nullptr ||
        SDL_QueryTexture(Queue.tex, nullptr, nullptr, &tw, &th) != 0 ||
        SDL_LockTexture(Queue.tex, nullptr, &texels, &pitch) != 0) {
        Submit(0, quads);
        return;
    }
    // The viewport within the target.
    SDL_Rect clip = State.viewport;
    const SDL_Rect whole = {0, 0, Sdl.back_surface->w, Sdl.back_surface->h};
    if (!SDL_IntersectRect(&clip, &whole, &clip)) clip = {0, 0, 0, 0};
    // An unfiltered picture at another size is a scaled blit of SDL's that is drawn here too; a
    // filtered one SDL stretches first (see the stretched copies).
    SDL_ScaleMode scale_mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(Queue.tex, &scale_mode);
    const bool nearest = scale_mode == SDL_ScaleModeNearest;
    size_t from = 0;
    for (size_t i = 0; i < quads; ++i) {
        Block b{};
        Blit_Rect cell, to;
        const bool turned = Turned(i) || !Sdl_Takes_As_Rectangle(i);
        const bool own_size = !turned && Plan_Blit(i, tw, th, clip, &b);
        const bool scaled = !turned && !own_size && nearest && Plan_Scaled(i, tw, th, &cell, &to);
        if (!turned && !own_size && !scaled) continue;
        Submit(from, i);
        if (turned)
            Do_Triangles(i, op, tw, th, clip, texels, pitch);
        else if (own_size)
            Do_Blit(b, op, Queue.verts[i * 4].color, texels, pitch);
        else
            Do_Scaled(cell, to, op, Queue.verts[i * 4].color, tw, th, clip, texels, pitch);
        from = i + 1;
    }
    SDL_UnlockTexture(Queue.tex);
    Submit(from, quads);
}
} // namespace

void Draw_Finish() {
    Draw_FlushBatch();
    Bands_Finish();
}

void Draw_FlushBatch() {
    if (!Queue.open) return;
    if (Queue.used > 0 && Sdl.renderer) {
        if (Sdl.direct) {
            Flush_Direct();
        } else {
            SDL_BlendMode mode = Sdl_Blend(Queue.blend);
            if (Queue.tex)
                SDL_SetTextureBlendMode(Queue.tex, mode);
            else
                SDL_SetRenderDrawBlendMode(Sdl.renderer, mode);
            const size_t quads = Queue.used / 4;
            SDL_RenderGeometry(Sdl.renderer, Queue.tex, Queue.verts.data(), int(Queue.used),
                               Quad_Indices(quads).data(), int(quads * 6));
            Sdl.draw_calls++;
        }
    }
    Queue.used = 0;
    Queue.open = false;
}

void Draw_QueueQuad(SDL_Texture* tex, const Draw_Quad& q, int blend, SDL_Color c) {
    if (Queue.open &&
        (Queue.tex != tex || Queue.blend != blend || Queue.used >= Batch_Max_Quads * 4))
        Draw_FlushBatch();
    Queue.open = true;
    Queue.tex = tex;
    Queue.blend = blend;
    if (Queue.verts.empty()) Queue.verts.resize(Batch_Max_Quads * 4);
    SDL_Vertex* v = Queue.verts.data() + Queue.used;
    Queue.used += 4;
    v[0] = {{q.x[0], q.y[0]}, c, {q.u0, q.v0}};
    v[1] = {{q.x[1], q.y[1]}, c, {q.u1, q.v0}};
    v[2] = {{q.x[2], q.y[2]}, c, {q.u1, q.v1}};
    v[3] = {{q.x[3], q.y[3]}, c, {q.u0, q.v1}};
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
    // Clockwise on a screen whose y axis points down. Runs of sprites share a rotation (effects
    // leave it for the next): the last angle's cosine and sine are kept.
    static float last_degrees = 0, c = 1, s = 0;
    if (degrees != last_degrees) {
        const double rad = degrees * (M_PI / 180.0);
        c = float(std::cos(rad)), s = float(std::sin(rad));
        last_degrees = degrees;
    }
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
    // Asked for every sprite, with the state mostly as the sprite before left it.
    static int last_r = -1, last_g = -1, last_b = -1, last_blend = -1;
    static float last_alpha = -1;
    static SDL_Color last_color;
    if (State.r == last_r && State.g == last_g && State.b == last_b && State.alpha == last_alpha &&
        State.blend == last_blend)
        return last_color;
    last_r = State.r, last_g = State.g, last_b = State.b, last_alpha = State.alpha,
    last_blend = State.blend;
    SDL_Color& c = last_color;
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
    Draw_Finish();
    SDL_SetRenderDrawBlendMode(Sdl.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(Sdl.renderer, Uint8(State.clear_r), Uint8(State.clear_g),
                           Uint8(State.clear_b), 255);
    SDL_RenderFillRect(Sdl.renderer, &State.viewport);
    Sdl.draw_calls++;
    Sdl_Pending = true;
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
    q.x[0] = cx1 - ex + nx;
    q.y[0] = cy1 - ey + ny;
    q.x[1] = cx2 + ex + nx;
    q.y[1] = cy2 + ey + ny;
    q.x[2] = cx2 + ex - nx;
    q.y[2] = cy2 + ey - ny;
    q.x[3] = cx1 - ex - nx;
    q.y[3] = cy1 - ey - ny;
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
    q.u0 = ft.u0;
    q.v0 = ft.v0;
    q.u1 = ft.u1;
    q.v1 = ft.v1;
    if (State.rotation == 0) Draw_UseScaledCopy(&ft, &q);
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
    q.u0 = ft.u0;
    q.v0 = ft.v0;
    q.u1 = ft.u1;
    q.v1 = ft.v1;
    Draw_UseScaledCopy(&ft, &q);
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
