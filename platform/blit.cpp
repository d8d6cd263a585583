// The formulas are SDL 2's own, per channel with integer division by 255:
// - a plain alpha blend (no modulation) is its MMX blitter's:
//     out = (src * a) >> 8 + (dst * (255 - a)) >> 8, alpha out = (a * 255) >> 8 + ...,
//   with a source alpha of 0 leaving the target and one of 255 copying the source;
// - with modulation, and the additive blend, its generated blitters':
//     src = src * mod / 255 (colour and alpha), src = src * a / 255 (colour only), then
//     blend: out = src + (255 - a) * dst / 255 (alpha too); add: out = min(src + dst, 255);
// - a copy without modulation is a copy.
// x / 255 for the products here (x <= 255 * 255) is (x + 1 + (x >> 8)) >> 8 exactly.
#include "platform/blit.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

struct Mod {
    uint32_t r, g, b, a;
};

uint32_t Plain_Blend(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t na = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((s >> shift) & 255) * a >> 8) + (((d >> shift) & 255) * na >> 8)) << shift;
    out |= (((a * 255) >> 8) + ((d >> 24) * na >> 8)) << 24;
    return out;
}

uint32_t Modulated(uint32_t s, uint32_t d, int op, const Mod& m) {
    uint32_t sb = Div255((s & 255) * m.b), sg = Div255(((s >> 8) & 255) * m.g);
    uint32_t sr = Div255(((s >> 16) & 255) * m.r), sa = Div255((s >> 24) * m.a);
    if (op == BLIT_COPY) return sa << 24 | sr << 16 | sg << 8 | sb;
    sb = Div255(sb * sa), sg = Div255(sg * sa), sr = Div255(sr * sa);
    uint32_t db = d & 255, dg = (d >> 8) & 255, dr = (d >> 16) & 255, da = d >> 24;
    if (op == BLIT_ADD) {
        db = sb + db > 255 ? 255 : sb + db;
        dg = sg + dg > 255 ? 255 : sg + dg;
        dr = sr + dr > 255 ? 255 : sr + dr;
    } else {
        const uint32_t na = 255 - sa;
        db = sb + Div255(na * db), dg = sg + Div255(na * dg), dr = sr + Div255(na * dr);
        da = sa + Div255(na * da);
    }
    return da << 24 | dr << 16 | dg << 8 | db;
}

#if defined(__SSE2__)
inline __m128i Div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Each 16-bit lane set to the alpha lane of its pixel.
inline __m128i Alpha_Lanes(__m128i px) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px, 0xFF), 0xFF);
}

const __m128i Alpha_Lane_255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
const __m128i Alpha_Lane_Mask = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
const __m128i All_255 = _mm_set1_epi16(255);

// Four pixels of Plain_Blend.
inline __m128i Plain_Blend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    __m128i out[2];
    for (int half = 0; half < 2; ++half) {
        const __m128i s16 = half ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
        const __m128i d16 = half ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
        const __m128i a = Alpha_Lanes(s16);
        const __m128i sp = _mm_srli_epi16(_mm_mullo_epi16(s16, _mm_or_si128(a, Alpha_Lane_255)), 8);
        const __m128i dp = _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(All_255, a)), 8);
        out[half] = _mm_add_epi16(sp, dp);
    }
    const __m128i blended = _mm_packus_epi16(out[0], out[1]);
    const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i alpha = _mm_and_si128(s, amask);
    const __m128i opaque = _mm_cmpeq_epi32(alpha, amask);
    const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
    const __m128i keep = _mm_or_si128(opaque, clear);
    return _mm_or_si128(_mm_andnot_si128(keep, blended),
                        _mm_or_si128(_mm_and_si128(opaque, s), _mm_and_si128(clear, d)));
}

// Four pixels of Modulated.
inline __m128i Modulated4(__m128i s, __m128i d, int op, __m128i mod) {
    const __m128i zero = _mm_setzero_si128();
    __m128i out[2];
    for (int half = 0; half < 2; ++half) {
        __m128i s16 = half ? _mm_unpackhi_epi8(s, zero) : _mm_unpacklo_epi8(s, zero);
        s16 = Div255x8(_mm_mullo_epi16(s16, mod));
        if (op == BLIT_COPY) {
            out[half] = s16;
            continue;
        }
        const __m128i a = Alpha_Lanes(s16);
        s16 = Div255x8(_mm_mullo_epi16(s16, _mm_or_si128(a, Alpha_Lane_255)));
        const __m128i d16 = half ? _mm_unpackhi_epi8(d, zero) : _mm_unpacklo_epi8(d, zero);
        if (op == BLIT_ADD) {
            const __m128i sum = _mm_add_epi16(s16, d16); // saturated by the pack
            out[half] = _mm_or_si128(_mm_andnot_si128(Alpha_Lane_Mask, sum), _mm_and_si128(Alpha_Lane_Mask, d16));
        } else {
            out[half] = _mm_add_epi16(s16, Div255x8(_mm_mullo_epi16(_mm_sub_epi16(All_255, a), d16)));
        }
    }
    return _mm_packus_epi16(out[0], out[1]);
}
#endif

} // namespace

void Blit_Block(const uint32_t* src, int src_pitch, uint32_t* dst, int dst_pitch, int w, int h,
                int op, int r, int g, int b, int a) {
    if (w <= 0 || h <= 0) return;
    const bool modulated = r != 255 || g != 255 || b != 255 || a != 255;
    const Mod m{uint32_t(r), uint32_t(g), uint32_t(b), uint32_t(a)};
#if defined(__SSE2__)
    const __m128i mod = _mm_set_epi16(short(a), short(r), short(g), short(b), short(a), short(r),
                                      short(g), short(b));
#endif
    for (int y = 0; y < h; ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(src) + size_t(y) * src_pitch);
        uint32_t* d = reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(dst) + size_t(y) * dst_pitch);
        if (op == BLIT_COPY && !modulated) {
            std::memcpy(d, s, size_t(w) * 4);
            continue;
        }
        const bool plain = op == BLIT_BLEND && !modulated;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= w; x += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), plain ? Plain_Blend4(sv, dv) : Modulated4(sv, dv, op, mod));
        }
#endif
        for (; x < w; ++x) d[x] = plain ? Plain_Blend(s[x], d[x]) : Modulated(s[x], d[x], op, m);
    }
}

// --- triangles ------------------------------------------------------------------------------------
// SDL_SW_BlitTriangle's arithmetic: points in fixed point with one fraction bit (pixel centres
// fall on odd values), barycentric weights stepped per pixel, a bias of -1 on edges that are not
// top or left, and texel = (w0 * (s0 - s2) + w1 * (s1 - s2) + s2 * area) / area.

namespace {
constexpr int Fp_Bits = 1;

int64_t Cross(Blit_Point a, Blit_Point b, int64_t cx, int64_t cy) {
    return int64_t(b.x - a.x) * (cy - a.y) - int64_t(b.y - a.y) * (cx - a.x);
}

bool Top_Left(Blit_Point a, Blit_Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

int64_t Floor_Div(int64_t n, int64_t d) { // d > 0
    int64_t q = n / d;
    if (n % d != 0 && n < 0) --q;
    return q;
}

// A quotient n / area kept up to date as n moves by a fixed step: no division per pixel.
struct Stepped_Quotient {
    int64_t q, r;         // n = q * area + r, 0 <= r < area
    int64_t step_q, step_r;
    int64_t area;
    Stepped_Quotient(int64_t n, int64_t step, int64_t area_) : area(area_) {
        q = Floor_Div(n, area);
        r = n - q * area;
        step_q = Floor_Div(step, area);
        step_r = step - step_q * area;
    }
    void Step() {
        q += step_q;
        r += step_r;
        if (r >= area) r -= area, ++q;
    }
};
} // namespace

void Blit_Triangle(const uint32_t* texels, int texel_pitch, Blit_Point s0, Blit_Point s1,
                   Blit_Point s2, uint32_t* dst, int dst_pitch, int dst_w, int dst_h,
                   Blit_Rect clip, Blit_Point d0, Blit_Point d1, Blit_Point d2, int op, int r,
                   int g, int b, int a) {
    for (Blit_Point* p : {&d0, &d1, &d2}) p->x <<= Fp_Bits, p->y <<= Fp_Bits;
    int64_t area = Cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;

    // The bounding box, then to the target and the clip rectangle.
    const int min_x = std::min({d0.x, d1.x, d2.x}), max_x = std::max({d0.x, d1.x, d2.x});
    const int min_y = std::min({d0.y, d1.y, d2.y}), max_y = std::max({d0.y, d1.y, d2.y});
    int bx0 = min_x >> Fp_Bits, by0 = min_y >> Fp_Bits;
    int bx1 = bx0 + ((max_x - min_x) >> Fp_Bits), by1 = by0 + ((max_y - min_y) >> Fp_Bits);
    bx0 = std::max({bx0, 0, clip.x});
    by0 = std::max({by0, 0, clip.y});
    bx1 = std::min({bx1, dst_w, clip.x + clip.w});
    by1 = std::min({by1, dst_h, clip.y + clip.h});
    if (bx1 <= bx0 || by1 <= by0) return;

    // Texel corners on the box's far edges step back one: the interpolation reaches them.
    const int sx_max = std::max({s0.x, s1.x, s2.x}), sy_max = std::max({s0.y, s1.y, s2.y});
    if (sx_max > std::min({s0.x, s1.x, s2.x}))
        for (Blit_Point* p : {&s0, &s1, &s2}) p->x -= p->x == sx_max;
    if (sy_max > std::min({s0.y, s1.y, s2.y}))
        for (Blit_Point* p : {&s0, &s1, &s2}) p->y -= p->y == sy_max;

    const bool clockwise = area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    area = area < 0 ? -area : area;
    const int64_t step_x0 = sign * (int64_t(d1.y - d2.y) << Fp_Bits);
    const int64_t step_x1 = sign * (int64_t(d2.y - d0.y) << Fp_Bits);
    const int64_t step_x2 = sign * (int64_t(d0.y - d1.y) << Fp_Bits);
    const int64_t step_y0 = sign * (int64_t(d2.x - d1.x) << Fp_Bits);
    const int64_t step_y1 = sign * (int64_t(d0.x - d2.x) << Fp_Bits);
    const int64_t step_y2 = sign * (int64_t(d1.x - d0.x) << Fp_Bits);
    const int64_t px = (int64_t(bx0) << Fp_Bits) + (1 << Fp_Bits) / 2;
    const int64_t py = (int64_t(by0) << Fp_Bits) + (1 << Fp_Bits) / 2;
    int64_t w0_row = sign * Cross(d1, d2, px, py);
    int64_t w1_row = sign * Cross(d2, d0, px, py);
    int64_t w2_row = sign * Cross(d0, d1, px, py);
    const int64_t bias0 = Top_Left(d1, d2, clockwise) ? 0 : -1;
    const int64_t bias1 = Top_Left(d2, d0, clockwise) ? 0 : -1;
    const int64_t bias2 = Top_Left(d0, d1, clockwise) ? 0 : -1;
    const int64_t ax = s0.x - s2.x, bx = s1.x - s2.x, ay = s0.y - s2.y, by = s1.y - s2.y;
    const int64_t cx = int64_t(s2.x) * area, cy = int64_t(s2.y) * area;

    const Mod m{uint32_t(r), uint32_t(g), uint32_t(b), uint32_t(a)};
    for (int y = by0; y < by1; ++y) {
        int64_t w0 = w0_row, w1 = w1_row, w2 = w2_row;
        Stepped_Quotient tx(w0 * ax + w1 * bx + cx, step_x0 * ax + step_x1 * bx, area);
        Stepped_Quotient ty(w0 * ay + w1 * by + cy, step_x0 * ay + step_x1 * by, area);
        uint32_t* row = reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(dst) + size_t(y) * dst_pitch);
        for (int x = bx0; x < bx1; ++x) {
            if (w0 + bias0 >= 0 && w1 + bias1 >= 0 && w2 + bias2 >= 0) {
                const uint32_t t = reinterpret_cast<const uint32_t*>(
                    reinterpret_cast<const char*>(texels) + size_t(ty.q) * texel_pitch)[tx.q];
                row[x] = Modulated(t, row[x], op, m);
            }
            w0 += step_x0, w1 += step_x1, w2 += step_x2;
            tx.Step();
            ty.Step();
        }
        w0_row += step_y0, w1_row += step_y1, w2_row += step_y2;
    }
}
