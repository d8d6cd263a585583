// The texels of a picture that show under a blend, and the part of the target a turned quad can
// change with them. Additive sparks and glows fade out towards their rims, and at the alphas a
// spark is drawn at most of its cell adds nothing: a weighted colour below one unit rounds down to
// 0. The blitters leave the pixels those texels land on as they are, so a turned quad's drawing
// can be clipped to the box where its showing texels land: the same pixels come out, and far
// fewer are visited (a bomb chain draws thousands of such sparks a frame).
// Used only inside platform/.
#pragma once
#include <cstdint>

#include "platform/blit.h"

// The smallest rectangle of texels within `cell` (of `texels`, `pitch` bytes a row) that can
// change a target under `op` with the modulation (r, g, b, a) (Blit_Changes); w or h 0 when none
// can. Worked out once for every alpha of a picture (`owner`: the texture the texels are), cell,
// blend and colour, and kept until Lit_Forget(owner).
Blit_Rect Lit_Texels(const void* owner, const uint32_t* texels, int pitch, Blit_Rect cell, int op,
                     int r, int g, int b, int a);
// The picture's texels change, or it goes away.
void Lit_Forget(const void* owner);
void Lit_ForgetAll();

// The texels the quad with texel corners s[4], drawn as the triangles (0, 1, 2) and (0, 2, 3) the
// way Blit_Triangle draws them, can read.
Blit_Rect Lit_TurnedCell(const Blit_Point s[4]);

// The box of target pixels to which the quad with texel corners s[4] and target corners d[4],
// drawn as the triangles (0, 1, 2) and (0, 2, 3) the way Blit_Triangle draws them, can give a
// texel of `lit`. False when a triangle's texel corners have no area: then any pixel can.
bool Lit_TurnedBox(const Blit_Point s[4], const Blit_Point d[4], Blit_Rect lit, Blit_Rect* box);
