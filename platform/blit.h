// The direct path's own blitters: pictures drawn at their own size, upright, and turned pictures
// (textured triangles), into the back buffer in memory. They compute exactly what SDL's software
// renderer computes for the same copy (the same formulas, rounding included), eight or four
// pixels at a time. Everything else (scaled upright copies, the multiplying blend, shapes) stays
// with SDL.
#pragma once
#include <cstdint>

enum Blit_Op {
    BLIT_COPY,  // the source replaces the target (blend mode solid)
    BLIT_BLEND, // alpha blending (blend modes alpha and mask)
    BLIT_ADD,   // additive, the source weighted by its alpha (blend mode light)
};

// The instruction sets the blitters are written for. The best one the processor has is used;
// tests and benchmarks may ask for a lower one, to hold each to SDL's pixels and to time them.
// Every one gives the same pixels.
enum Blit_Isa {
    BLIT_ISA_SCALAR, // a pixel at a time, any processor
    BLIT_ISA_SSE2,   // four pixels at a time (every x86-64 processor)
    BLIT_ISA_AVX2,   // eight pixels at a time, a turned picture's texels gathered
};
int Blit_BestIsa();
int Blit_CurrentIsa();
// Clamped to Blit_BestIsa(); a negative value gives the best. Not while drawing goes on.
void Blit_UseIsa(int isa);

// Copies a w x h block of 32-bit ARGB pixels (pitches in bytes) with the colour and alpha
// modulation (r, g, b, a), each 0-255, that SDL would apply. `room`: the pixels each target row
// has from `dst` on, which the copy may read and write back unchanged past the block (0: none);
// nobody else may write them meanwhile.
void Blit_Block(const uint32_t* src, int src_pitch, uint32_t* dst, int dst_pitch, int w, int h,
                int op, int r, int g, int b, int a, int room = 0);

struct Blit_Point {
    int x, y;
};
struct Blit_Rect {
    int x, y, w, h;
};

// Whether a texel can change a target under `op` with the modulation (r, g, b, a), whatever the
// target holds: a copy always does; a blend does unless the modulated alpha is 0; the additive
// blend does unless every weighted colour rounds down to 0, as the faint rim of a glow does.
bool Blit_Changes(uint32_t texel, int op, int r, int g, int b, int a);

// One textured triangle exactly as SDL's software renderer draws it: corners d0-d2 on whole
// pixels of the target, texel corners s0-s2 in the texture, each pixel taking the texel its
// centre maps to (the top-left rule decides edges), with the modulation and blend of Blit_Block
// (SDL's generated blitters' formulas, whatever the modulation), clipped to `clip` and the
// target. SDL tests every pixel of the triangle's box and computes its texel with two divisions;
// here each row's covered span and its texels follow from steps, and texels whose alpha is 0 are
// passed over where they would leave the target as it is.
void Blit_Triangle(const uint32_t* texels, int texel_pitch, Blit_Point s0, Blit_Point s1,
                   Blit_Point s2, uint32_t* dst, int dst_pitch, int dst_w, int dst_h,
                   Blit_Rect clip, Blit_Point d0, Blit_Point d1, Blit_Point d2, int op, int r,
                   int g, int b, int a);
// A quad's corners 0-3 are drawn as these two triangles of them.
inline constexpr int Blit_QuadTriangles[2][3] = {{0, 1, 2}, {0, 2, 3}};

// A triangle's texel corners as Blit_Triangle reads them: those on the far edges of their box
// step back one, since the interpolation reaches them.
void Blit_StepBackTexels(Blit_Point s[3]);

// A cell of a texture drawn at another size by the nearest texel, as SDL's software renderer
// draws an unfiltered picture so (a scaled blit): the cell stepped over in 16.16 steps from half
// a step in, blended with the generated blitters' formulas of Blit_Triangle, clipped to `clip`
// the way SDL clips a scaled blit; where the box `to` reaches past the target, the cell is
// stretched whole into a picture of the box's size that is then blitted as Blit_Block blits.
// Only the target's rows [top, bottom) are drawn.
void Blit_Nearest(const uint32_t* texels, int texel_pitch, int tw, int th, Blit_Rect cell,
                  uint32_t* dst, int dst_pitch, int dst_w, int dst_h, Blit_Rect clip, Blit_Rect to,
                  int op, int r, int g, int b, int a, int top, int bottom);

// A row picked from another of in_n pixels: out[k] = in[column[k]] for k < n, every column
// within the row. The present's scaling of the picture to the window, by the nearest pixel.
void Blit_PickRow(const uint32_t* in, int in_n, const int32_t* column, uint32_t* out, int n);
