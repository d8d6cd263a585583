// The direct path's own blitters: pictures drawn at their own size, upright, into the back buffer
// in memory. They compute exactly what SDL's software renderer computes for the same copy (the
// same formulas, rounding included), four pixels at a time. Everything else (scaled, turned,
// the multiplying blend, shapes) stays with SDL.
#pragma once
#include <cstdint>

enum Blit_Op {
    BLIT_COPY,  // the source replaces the target (blend mode solid)
    BLIT_BLEND, // alpha blending (blend modes alpha and mask)
    BLIT_ADD,   // additive, the source weighted by its alpha (blend mode light)
};

// Copies a w x h block of 32-bit ARGB pixels (pitches in bytes) with the colour and alpha
// modulation (r, g, b, a), each 0-255, that SDL would apply.
void Blit_Block(const uint32_t* src, int src_pitch, uint32_t* dst, int dst_pitch, int w, int h,
                int op, int r, int g, int b, int a);
