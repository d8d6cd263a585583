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
