// The formulas are SDL 2's own, per channel with integer division by 255:
// - a plain alpha blend (no modulation) is its MMX blitter's:
//     out = (src * a) >> 8 + (dst * (255 - a)) >> 8, alpha out = (a * 255) >> 8 + ...,
//   with a source alpha of 0 leaving the target and one of 255 copying the source;
// - with modulation, and the additive blend, its generated blitters':
//     src = src * mod / 255 (colour and alpha), src = src * a / 255 (colour only), then
//     blend: out = src + (255 - a) * dst / 255 (alpha too); add: out = min(src + dst, 255);
// - a copy without modulation is a copy.
// x / 255 for the products here (x <= 255 * 255) is (x + 1 + (x >> 8)) >> 8 exactly.
//
// Each routine comes in up to three widths (Blit_Isa): a pixel, four (SSE2) and eight (AVX2,
// chosen while running where the processor has it). The wider ones do the same integer steps
// lane by lane, so every width gives the same bits.
#include "platform/blit.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define BLIT_HAS_AVX2 1
#include <immintrin.h>
#define BLIT_AVX2 __attribute__((target("avx2")))
#endif

namespace {

int Best_Isa() {
#if defined(BLIT_HAS_AVX2)
    if (__builtin_cpu_supports("avx2")) return BLIT_ISA_AVX2;
#endif
#if defined(__SSE2__)
    return BLIT_ISA_SSE2;
#else
    return BLIT_ISA_SCALAR;
#endif
}
const int Isa_Best = Best_Isa();
// Read by the band workers while drawing; changed by tests and benchmarks between frames.
std::atomic<int> Isa_In_Use{Isa_Best};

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

inline uint32_t Modulated(uint32_t s, uint32_t d, int op, const Mod& m) {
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
// x / 255 for every 16-bit x is (x * 0x8081) >> 23.
inline __m128i Div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7);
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
            out[half] = _mm_or_si128(_mm_andnot_si128(Alpha_Lane_Mask, sum),
                                     _mm_and_si128(Alpha_Lane_Mask, d16));
        } else {
            out[half] =
                _mm_add_epi16(s16, Div255x8(_mm_mullo_epi16(_mm_sub_epi16(All_255, a), d16)));
        }
    }
    return _mm_packus_epi16(out[0], out[1]);
}

inline __m128i Mod_Lanes4(const Mod& m) {
    return _mm_set_epi16(short(m.a), short(m.r), short(m.g), short(m.b), short(m.a), short(m.r),
                         short(m.g), short(m.b));
}
#endif

#if defined(BLIT_HAS_AVX2)
// The eight pixels at the lanes' indices. Loaded one by one: on processors whose gather is made
// safe in microcode, the gather instruction takes about twice as long as the eight loads.
BLIT_AVX2 inline __m256i Texels_At(const int* texels, __m256i index) {
    const __m128i lo = _mm256_castsi256_si128(index), hi = _mm256_extracti128_si256(index, 1);
    const uint64_t a = uint64_t(_mm_cvtsi128_si64(lo)), b = uint64_t(_mm_extract_epi64(lo, 1));
    const uint64_t c = uint64_t(_mm_cvtsi128_si64(hi)), d = uint64_t(_mm_extract_epi64(hi, 1));
    auto at = [texels](uint64_t pair, int high) {
        return texels[int32_t(uint32_t(pair >> (high * 32)))];
    };
    __m128i x = _mm_cvtsi32_si128(at(a, 0));
    x = _mm_insert_epi32(x, at(a, 1), 1);
    x = _mm_insert_epi32(x, at(b, 0), 2);
    x = _mm_insert_epi32(x, at(b, 1), 3);
    __m128i y = _mm_cvtsi32_si128(at(c, 0));
    y = _mm_insert_epi32(y, at(c, 1), 1);
    y = _mm_insert_epi32(y, at(d, 0), 2);
    y = _mm_insert_epi32(y, at(d, 1), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(x), y, 1);
}

// The same eight pixels at a time. The unpacks and packs work within each half of the register,
// so the pixels come back in their places.
BLIT_AVX2 inline __m256i Div255x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

BLIT_AVX2 inline __m256i Alpha_Lanes8(__m256i px) {
    const __m256i alpha_words =
        _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                         6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    return _mm256_shuffle_epi8(px, alpha_words);
}

BLIT_AVX2 inline __m256i Plain_Blend8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), all_255 = _mm256_set1_epi16(255);
    const __m256i alpha_255 =
        _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    __m256i out[2];
    for (int half = 0; half < 2; ++half) {
        const __m256i s16 = half ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
        const __m256i d16 = half ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
        const __m256i a = Alpha_Lanes8(s16);
        const __m256i sp =
            _mm256_srli_epi16(_mm256_mullo_epi16(s16, _mm256_or_si256(a, alpha_255)), 8);
        const __m256i dp =
            _mm256_srli_epi16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(all_255, a)), 8);
        out[half] = _mm256_add_epi16(sp, dp);
    }
    const __m256i blended = _mm256_packus_epi16(out[0], out[1]);
    const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i alpha = _mm256_and_si256(s, amask);
    const __m256i opaque = _mm256_cmpeq_epi32(alpha, amask);
    const __m256i clear = _mm256_cmpeq_epi32(alpha, zero);
    const __m256i keep = _mm256_or_si256(opaque, clear);
    return _mm256_or_si256(
        _mm256_andnot_si256(keep, blended),
        _mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_and_si256(clear, d)));
}

// The additive blend of eight pixels: each colour weighted by the texel's alpha and added to the
// target's, which keeps its alpha. The colours are packed back to bytes before they are added, so
// the sum saturates in the add rather than in a pack of the sums, and the target is never
// widened: fewer steps for the same bytes.
template <bool Tinted> BLIT_AVX2 inline __m256i Added8(__m256i s, __m256i d, __m256i mod) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i colour[2];
    for (int half = 0; half < 2; ++half) {
        __m256i s16 = half ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
        if (Tinted) s16 = Div255x16(_mm256_mullo_epi16(s16, mod));
        colour[half] = Div255x16(_mm256_mullo_epi16(s16, Alpha_Lanes8(s16)));
    }
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF); // the alpha lanes' products are dropped
    return _mm256_adds_epu8(d, _mm256_and_si256(_mm256_packus_epi16(colour[0], colour[1]), rgb));
}

// Untinted (every modulation 255), the first product and division give the texel back as it
// was: they are left out.
template <bool Tinted = true>
BLIT_AVX2 inline __m256i Modulated8(__m256i s, __m256i d, int op, __m256i mod) {
    if (op == BLIT_ADD) return Added8<Tinted>(s, d, mod);
    const __m256i zero = _mm256_setzero_si256(), all_255 = _mm256_set1_epi16(255);
    const __m256i alpha_255 =
        _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    __m256i out[2];
    for (int half = 0; half < 2; ++half) {
        __m256i s16 = half ? _mm256_unpackhi_epi8(s, zero) : _mm256_unpacklo_epi8(s, zero);
        if (Tinted) s16 = Div255x16(_mm256_mullo_epi16(s16, mod));
        if (op == BLIT_COPY) {
            out[half] = s16;
            continue;
        }
        const __m256i a = Alpha_Lanes8(s16);
        s16 = Div255x16(_mm256_mullo_epi16(s16, _mm256_or_si256(a, alpha_255)));
        const __m256i d16 = half ? _mm256_unpackhi_epi8(d, zero) : _mm256_unpacklo_epi8(d, zero);
        out[half] =
            _mm256_add_epi16(s16, Div255x16(_mm256_mullo_epi16(_mm256_sub_epi16(all_255, a), d16)));
    }
    return _mm256_packus_epi16(out[0], out[1]);
}

BLIT_AVX2 inline __m256i Mod_Lanes8(const Mod& m) {
    return _mm256_broadcastsi128_si256(Mod_Lanes4(m));
}
#endif

// One row of a block from pixel x on, four and then one at a time.
inline void Block_Row_From(const uint32_t* s, uint32_t* d, int x, int w, int op, bool plain,
                           const Mod& m) {
#if defined(__SSE2__)
    const __m128i mod = Mod_Lanes4(m);
    for (; x + 4 <= w; x += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x),
                         plain ? Plain_Blend4(sv, dv) : Modulated4(sv, dv, op, mod));
    }
#endif
    for (; x < w; ++x) d[x] = plain ? Plain_Blend(s[x], d[x]) : Modulated(s[x], d[x], op, m);
}

#if defined(BLIT_HAS_AVX2)
// Eight pixels at a time. Clear pixels leave the target as it is (but for a copy), and opaque
// ones of a plain blend replace it: neither reads the target. One version a blend, `Plain` when
// untinted: a row is only a few registers long, and each would test the blend again. The row's
// last few pixels are read from the picture masked; in the target, where its row has `room`,
// they are read and written whole, the pixels past them written back as they were (see
// Draw_Avx2), and masked otherwise.
template <int Op, bool Plain>
BLIT_AVX2 void Block_Row_Avx2(const uint32_t* s, uint32_t* d, int w, int room, const Mod& m) {
    const __m256i mod = Mod_Lanes8(m);
    const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i all = _mm256_set1_epi32(-1);
    auto eight = [&](int x, bool whole, __m256i live) BLIT_AVX2 {
        int* at = reinterpret_cast<int*>(d + x);
        auto* at_whole = reinterpret_cast<__m256i*>(at);
        const bool target_whole = whole || x + 8 <= room;
        const __m256i sv = whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x))
                                 : _mm256_maskload_epi32(reinterpret_cast<const int*>(s + x), live);
        if (Op != BLIT_COPY && _mm256_testz_si256(sv, amask)) return;
        const bool opaque =
            Plain && Op == BLIT_BLEND &&
            _mm256_testc_si256(
                _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_and_si256(sv, amask), amask),
                                _mm256_xor_si256(live, all)),
                all);
        if (opaque && whole) {
            _mm256_storeu_si256(at_whole, sv);
            return;
        }
        const __m256i dv =
            target_whole ? _mm256_loadu_si256(at_whole) : _mm256_maskload_epi32(at, live);
        const __m256i out = opaque                      ? sv
                            : Plain && Op == BLIT_BLEND ? Plain_Blend8(sv, dv)
                            : Plain                     ? Modulated8<false>(sv, dv, Op, mod)
                                                        : Modulated8(sv, dv, Op, mod);
        if (whole)
            _mm256_storeu_si256(at_whole, out);
        else if (target_whole)
            _mm256_storeu_si256(at_whole, _mm256_blendv_epi8(dv, out, live));
        else
            _mm256_maskstore_epi32(at, live, out);
    };
    int x = 0;
    for (; x + 8 <= w; x += 8) eight(x, true, all);
    if (x < w)
        eight(
            x, false,
            _mm256_cmpgt_epi32(_mm256_set1_epi32(w - x), _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0)));
}
#endif

} // namespace

bool Blit_Changes(uint32_t texel, int op, int r, int g, int b, int a) {
    if (op == BLIT_COPY) return true;
    const uint32_t alpha = Div255((texel >> 24) * uint32_t(a));
    if (op != BLIT_ADD) return alpha != 0;
    const uint32_t mod[3] = {uint32_t(b), uint32_t(g), uint32_t(r)};
    for (int c = 0; c < 3; ++c)
        if (Div255(Div255(((texel >> (8 * c)) & 255) * mod[c]) * alpha) != 0) return true;
    return false;
}

int Blit_BestIsa() { return Isa_Best; }
int Blit_CurrentIsa() { return Isa_In_Use.load(std::memory_order_relaxed); }
void Blit_UseIsa(int isa) {
    Isa_In_Use.store(isa < 0 ? Isa_Best : std::min(isa, Isa_Best), std::memory_order_relaxed);
}

#if defined(BLIT_HAS_AVX2)
namespace {
// Eight columns that lie within eight pixels of the first (a row made wider) are one load and a
// permutation; others are loaded one by one.
BLIT_AVX2 int Pick_Row_Avx2(const uint32_t* in, int in_n, const int32_t* column, uint32_t* out,
                            int n) {
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column + k));
        const int first = column[k];
        __m256i px;
        if (column[k + 7] - first < 8 && column[k + 7] >= first && first + 8 <= in_n)
            px = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + first)),
                _mm256_sub_epi32(at, _mm256_set1_epi32(first)));
        else
            px = Texels_At(reinterpret_cast<const int*>(in), at);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), px);
    }
    return k;
}
} // namespace
#endif

void Blit_PickRow(const uint32_t* in, int in_n, const int32_t* column, uint32_t* out, int n) {
    int k = 0;
#if defined(BLIT_HAS_AVX2)
    if (Blit_CurrentIsa() == BLIT_ISA_AVX2) k = Pick_Row_Avx2(in, in_n, column, out, n);
#endif
    (void)in_n;
    for (; k < n; ++k) out[k] = in[column[k]];
}

void Blit_Block(const uint32_t* src, int src_pitch, uint32_t* dst, int dst_pitch, int w, int h,
                int op, int r, int g, int b, int a, int room) {
    if (w <= 0 || h <= 0) return;
    const bool modulated = r != 255 || g != 255 || b != 255 || a != 255;
    const bool plain = op == BLIT_BLEND && !modulated;
    const Mod m{uint32_t(r), uint32_t(g), uint32_t(b), uint32_t(a)};
    const int isa = Blit_CurrentIsa();
    for (int y = 0; y < h; ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(src) +
                                                              size_t(y) * src_pitch);
        uint32_t* d =
            reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(dst) + size_t(y) * dst_pitch);
#if defined(__SSE2__)
        // The next row is asked for while this one is drawn: the rows lie a target's width apart,
        // too far for the processor to guess.
        if (y + 1 < h) {
            _mm_prefetch(reinterpret_cast<const char*>(d) + dst_pitch, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(d + w - 1) + dst_pitch, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(s) + src_pitch, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(s + w - 1) + src_pitch, _MM_HINT_T0);
        }
#endif
        if (op == BLIT_COPY && !modulated) std::memcpy(d, s, size_t(w) * 4);
#if defined(BLIT_HAS_AVX2)
        else if (isa == BLIT_ISA_AVX2)
            (plain                          ? Block_Row_Avx2<BLIT_BLEND, true>
             : op == BLIT_COPY              ? Block_Row_Avx2<BLIT_COPY, false>
             : op == BLIT_ADD && !modulated ? Block_Row_Avx2<BLIT_ADD, true>
             : op == BLIT_ADD               ? Block_Row_Avx2<BLIT_ADD, false>
                                            : Block_Row_Avx2<BLIT_BLEND, false>)(s, d, w, room, m);
#endif
#if defined(__SSE2__)
        else if (isa != BLIT_ISA_SCALAR)
            Block_Row_From(s, d, 0, w, op, plain, m);
#endif
        else
            for (int x = 0; x < w; ++x)
                d[x] = plain ? Plain_Blend(s[x], d[x]) : Modulated(s[x], d[x], op, m);
    }
}

// --- pictures at another size, by the nearest texel ----------------------------------------------

namespace {
// One row of a scaled blit: out[k] takes the texel under 16.16 position pos + k * step of `in`,
// copied, blended plainly (Plain_Blend) or with the generated blitters' formulas (Modulated).
struct Sampled_Row {
    const uint32_t* in;
    uint32_t pos, step;
    int op;
    bool copy, plain;
    Mod m;
};

void Sampled_Scalar(const Sampled_Row& r, uint32_t* out, int n, int k) {
    for (; k < n; ++k) {
        const uint32_t t = r.in[(r.pos + uint32_t(k) * r.step) >> 16];
        out[k] = r.copy ? t : r.plain ? Plain_Blend(t, out[k]) : Modulated(t, out[k], r.op, r.m);
    }
}

#if defined(__SSE2__)
int Sampled_Sse2(const Sampled_Row& r, uint32_t* out, int n) {
    const __m128i mod = Mod_Lanes4(r.m), amask = _mm_set1_epi32(int(0xFF000000u));
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const uint32_t p = r.pos + uint32_t(k) * r.step;
        const __m128i t =
            _mm_set_epi32(int(r.in[(p + 3 * r.step) >> 16]), int(r.in[(p + 2 * r.step) >> 16]),
                          int(r.in[(p + r.step) >> 16]), int(r.in[p >> 16]));
        if (!r.copy && _mm_movemask_epi8(
                           _mm_cmpeq_epi32(_mm_and_si128(t, amask), _mm_setzero_si128())) == 0xFFFF)
            continue;
        __m128i* at = reinterpret_cast<__m128i*>(out + k);
        const __m128i d = r.copy ? t : _mm_loadu_si128(at);
        _mm_storeu_si128(at, r.copy    ? t
                             : r.plain ? Plain_Blend4(t, d)
                                       : Modulated4(t, d, r.op, mod));
    }
    return k;
}
#endif

#if defined(BLIT_HAS_AVX2)
BLIT_AVX2 int Sampled_Avx2(const Sampled_Row& r, uint32_t* out, int n) {
    const __m256i mod = Mod_Lanes8(r.m), amask = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i step8 = _mm256_set1_epi32(int(8 * r.step));
    __m256i pos = _mm256_add_epi32(_mm256_set1_epi32(int(r.pos)),
                                   _mm256_mullo_epi32(_mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0),
                                                      _mm256_set1_epi32(int(r.step))));
    int k = 0;
    for (; k + 8 <= n; k += 8, pos = _mm256_add_epi32(pos, step8)) {
        const __m256i t = Texels_At(reinterpret_cast<const int*>(r.in), _mm256_srli_epi32(pos, 16));
        __m256i* at = reinterpret_cast<__m256i*>(out + k);
        if (r.copy) {
            _mm256_storeu_si256(at, t);
            continue;
        }
        if (_mm256_testz_si256(t, amask)) continue; // clear: the target stays
        const __m256i d = _mm256_loadu_si256(at);
        _mm256_storeu_si256(at, r.plain ? Plain_Blend8(t, d) : Modulated8(t, d, r.op, mod));
    }
    return k;
}
#endif

void Sampled(const Sampled_Row& r, uint32_t* out, int n) {
    int k = 0;
    const int isa = Blit_CurrentIsa();
#if defined(BLIT_HAS_AVX2)
    if (isa == BLIT_ISA_AVX2) k = Sampled_Avx2(r, out, n);
#endif
#if defined(__SSE2__)
    if (isa != BLIT_ISA_SCALAR)
        k += Sampled_Sse2({r.in, r.pos + uint32_t(k) * r.step, r.step, r.op, r.copy, r.plain, r.m},
                          out + k, n - k);
#endif
    (void)isa;
    Sampled_Scalar(r, out, n, k);
}

// SDL's clipping of a scaled blit (SDL_UpperBlitScaled): the source rectangle to its surface and
// the destination to the clip rectangle, each cut carried to the other in doubles by the scale,
// then both rounded to whole pixels. False when nothing is left.
bool Clip_Scaled(int tw, int th, Blit_Rect cell, Blit_Rect clip, Blit_Rect to, Blit_Rect* src,
                 Blit_Rect* dst) {
    const double scale_w = double(to.w) / cell.w, scale_h = double(to.h) / cell.h;
    double dx0 = to.x, dy0 = to.y, dx1 = dx0 + to.w, dy1 = dy0 + to.h;
    double sx0 = cell.x, sy0 = cell.y, sx1 = sx0 + cell.w, sy1 = sy0 + cell.h;
    if (sx0 < 0) dx0 -= sx0 * scale_w, sx0 = 0;
    if (sx1 > tw) dx1 -= (sx1 - tw) * scale_w, sx1 = tw;
    if (sy0 < 0) dy0 -= sy0 * scale_h, sy0 = 0;
    if (sy1 > th) dy1 -= (sy1 - th) * scale_h, sy1 = th;
    dx0 -= clip.x, dx1 -= clip.x, dy0 -= clip.y, dy1 -= clip.y;
    if (dx0 < 0) sx0 -= dx0 / scale_w, dx0 = 0;
    if (dx1 > clip.w) sx1 -= (dx1 - clip.w) / scale_w, dx1 = clip.w;
    if (dy0 < 0) sy0 -= dy0 / scale_h, dy0 = 0;
    if (dy1 > clip.h) sy1 -= (dy1 - clip.h) / scale_h, dy1 = clip.h;
    dx0 += clip.x, dx1 += clip.x, dy0 += clip.y, dy1 += clip.y;
    auto round = [](double v) { return int(std::floor(v + 0.5)); };
    *src = {round(sx0), round(sy0), round(sx1) - round(sx0), round(sy1) - round(sy0)};
    *dst = {round(dx0), round(dy0), std::max(round(dx1 - dx0), 0), std::max(round(dy1 - dy0), 0)};
    return dst->w > 0 && dst->h > 0 && src->w > 0 && src->h > 0;
}
} // namespace

void Blit_Nearest(const uint32_t* texels, int texel_pitch, int tw, int th, Blit_Rect cell,
                  uint32_t* dst, int dst_pitch, int dst_w, int dst_h, Blit_Rect clip, Blit_Rect to,
                  int op, int r, int g, int b, int a, int top, int bottom) {
    if (cell.w <= 0 || cell.h <= 0 || to.w <= 0 || to.h <= 0) return;
    if (a == 0 && op != BLIT_COPY) return;
    const bool modulated = r != 255 || g != 255 || b != 255 || a != 255;
    const Mod m{uint32_t(r), uint32_t(g), uint32_t(b), uint32_t(a)};
    // The clip rectangle within the target.
    const int cx0 = std::max(clip.x, 0), cy0 = std::max(clip.y, 0);
    const int cx1 = std::min(clip.x + clip.w, dst_w), cy1 = std::min(clip.y + clip.h, dst_h);
    if (cx1 <= cx0 || cy1 <= cy0) return;
    const Blit_Rect target_clip = {cx0, cy0, cx1 - cx0, cy1 - cy0};
    Blit_Rect src, box; // the cell's part stretched over the box
    int x0, y0, x1, y1; // the drawn pixels
    bool plain;
    if (to.x < 0 || to.y < 0 || to.x + to.w > dst_w || to.y + to.h > dst_h) {
        // SDL stretches the cell into a picture of the box's size (a copy, clipped to the texture
        // only), then blits that at its own size, clipped to the clip rectangle.
        if (!Clip_Scaled(tw, th, cell, {0, 0, to.w, to.h}, {0, 0, to.w, to.h}, &src, &box)) return;
        box.x += to.x, box.y += to.y;
        x0 = std::max(box.x, cx0), y0 = std::max(box.y, cy0);
        x1 = std::min(box.x + box.w, cx1), y1 = std::min(box.y + box.h, cy1);
        plain = op == BLIT_BLEND && !modulated;
    } else {
        if (!Clip_Scaled(tw, th, cell, target_clip, to, &src, &box)) return;
        x0 = box.x, y0 = box.y, x1 = box.x + box.w, y1 = box.y + box.h;
        plain = false;
    }
    const int sample_x0 = x0 - box.x; // the box's columns left of the drawn ones
    y0 = std::max(y0, top), y1 = std::min(y1, bottom);
    if (x1 <= x0 || y1 <= y0) return;
    const uint32_t step_x = (uint32_t(src.w) << 16) / uint32_t(box.w),
                   step_y = (uint32_t(src.h) << 16) / uint32_t(box.h);
    Sampled_Row row{nullptr,
                    step_x / 2 + uint32_t(sample_x0) * step_x,
                    step_x,
                    op,
                    op == BLIT_COPY && !modulated,
                    plain,
                    m};
    for (int y = y0; y < y1; ++y) {
        const uint32_t line = (step_y / 2 + uint32_t(y - box.y) * step_y) >> 16;
        row.in = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(texels) +
                                                   size_t(src.y + line) * texel_pitch) +
                 src.x;
        Sampled(row,
                reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(dst) + size_t(y) * dst_pitch) +
                    x0,
                x1 - x0);
    }
}

// --- triangles -----------------------------------------------------------------------------------
// SDL_SW_BlitTriangle's arithmetic: points in fixed point with one fraction bit (pixel centres
// fall on odd values), barycentric weights stepped per pixel, a bias of -1 on edges that are not
// top or left, and texel = (w0 * (s0 - s2) + w1 * (s1 - s2) + s2 * area) / area.
//
// The texel quotients move by fixed steps from pixel to pixel and from row to row, kept as whole
// texels and a remainder below the area: nothing is divided per pixel or per row. The wide
// versions test and draw eight or four pixels of the box at once, in 32-bit lanes where every
// number fits them (any triangle on the screen with a picture of the game's sizes).

namespace {
constexpr int Fp_Bits = 1;

inline int Min3(int a, int b, int c) { return std::min(a, std::min(b, c)); }
inline int Max3(int a, int b, int c) { return std::max(a, std::max(b, c)); }

int64_t Cross(Blit_Point a, Blit_Point b, int64_t cx, int64_t cy) {
    return int64_t(b.x - a.x) * (cy - a.y) - int64_t(b.y - a.y) * (cx - a.x);
}

bool Top_Left(Blit_Point a, Blit_Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// floor(n / d) for d > 0. Below 2^52 through a double: the quotient's rounding (under 1 / (2d))
// can never carry it across a whole number, and truncation is mended by one comparison.
int64_t Floor_Div(int64_t n, int64_t d) {
    constexpr int64_t Exact = int64_t(1) << 52;
    if (n > -Exact && n < Exact && d < Exact) {
        const int64_t q = int64_t(double(n) / double(d));
        return q * d > n ? q - 1 : q;
    }
    int64_t q = n / d;
    if (n % d != 0 && n < 0) --q;
    return q;
}

// A quotient n / d kept up to date as n moves by a fixed step: no division per step.
struct Stepped_Quotient {
    int64_t q = 0, r = 0; // n = q * d + r, 0 <= r < d
    int64_t step_q = 0, step_r = 0;
    int64_t d = 1;
    Stepped_Quotient(int64_t n, int64_t step, int64_t d_) : d(d_) {
        q = Floor_Div(n, d);
        r = n - q * d;
        step_q = Floor_Div(step, d);
        step_r = step - step_q * d;
    }
    void Step() {
        q += step_q;
        r += step_r;
        if (r >= d) r -= d, ++q;
    }
};

// A triangle set up for drawing: its box on the target, and at the box's top left pixel its
// edge weights (biased: a pixel is inside while all three are >= 0) and its texel quotients, with
// their steps a pixel right and a row down.
struct Tri {
    const uint32_t* texels;
    int64_t texel_pitch; // in texels
    uint32_t* dst;
    int dst_pitch; // in bytes
    int x0, y0, width, height;
    int room; // pixels from the box's left edge to the end of the target's row
    int op;
    Mod m;
    int64_t area;
    int64_t e[3], e_right[3], e_down[3];
    int64_t n_x, n_y; // texel numerators: texel = n / area
    int64_t n_x_right, n_y_right, n_x_down, n_y_down;
    // The corners of the texels the triangle reaches, for the 32-bit lanes' index.
    int64_t s_min_x, s_min_y, s_max_x, s_max_y;

    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(dst) +
                                           size_t(y0 + y) * dst_pitch) +
               x0;
    }
};

// A pixel at a time in 64-bit numbers: any triangle.
void Draw_Scalar(const Tri& t) {
    Stepped_Quotient tx_row(t.n_x, t.n_x_down, t.area), ty_row(t.n_y, t.n_y_down, t.area);
    const Stepped_Quotient right_x(0, t.n_x_right, t.area), right_y(0, t.n_y_right, t.area);
    int64_t e_row[3] = {t.e[0], t.e[1], t.e[2]};
    for (int y = 0; y < t.height; ++y) {
        Stepped_Quotient tx = tx_row, ty = ty_row;
        tx.step_q = right_x.step_q, tx.step_r = right_x.step_r;
        ty.step_q = right_y.step_q, ty.step_r = right_y.step_r;
        int64_t e0 = e_row[0], e1 = e_row[1], e2 = e_row[2];
        uint32_t* row = t.Row(y);
        for (int x = 0; x < t.width; ++x) {
            if (e0 >= 0 && e1 >= 0 && e2 >= 0)
                row[x] = Modulated(t.texels[ty.q * t.texel_pitch + tx.q], row[x], t.op, t.m);
            e0 += t.e_right[0], e1 += t.e_right[1], e2 += t.e_right[2];
            tx.Step();
            ty.Step();
        }
        for (int i = 0; i < 3; ++i) e_row[i] += t.e_down[i];
        tx_row.Step();
        ty_row.Step();
    }
}

// The 32-bit numbers of the wide versions: the first pixel's edge weights, and its texel
// coordinates, with their moves a pixel right, a register right and a row down.
//
// The texel coordinates are kept one of two ways. Exactly, as whole texels and a remainder below
// the area, the whole texels of both kept as one index (y * pitch + x) into which the remainders
// carry. Or, where the triangle is small enough, as fixed-point numbers with k fraction bits:
// u = floor(n * 2^k / area), its steps likewise, plus a bias b. Each floor loses less than one
// unit, so after x steps right and y steps down the number lies within (b - 1 - x - y, b] of the
// exact n * 2^k / area; with b = 1 + the box's largest x + y and b * area < 2^k it lies at or
// above it by less than 2^k / area, which never reaches the next whole texel (n / area falls at
// least 1 / area short of it): u >> k is the texel, exactly, with two additions a step.
// Either way a number is exact modulo 2^32 wherever it is used, inside the triangle, where it
// lies within the picture.
struct Lanes {
    int32_t e[3], e_right[3], e_step[3], e_down[3];
    bool fixed;
    // Exact: remainders and index.
    int32_t rx, ry, index;
    int32_t rx_right, ry_right, index_right;
    int32_t rx_step, ry_step, index_step;
    int32_t rx_down, ry_down, index_down;
    int32_t area, pitch;
    // Fixed point: the coordinates, and the index's two 16-bit weights, 1 for x and the pitch
    // for y.
    int32_t fx, fy, fx_right, fy_right, fx_step, fy_step, fx_down, fy_down;
    int k;
    int32_t weights;
};

// A numerator's move split into whole texels, kept as an index move, and a remainder.
void Split(int64_t n, int64_t area, int64_t pitch, bool is_y, int32_t* r, int32_t* index) {
    const int64_t q = Floor_Div(n, area);
    *r = int32_t(n - q * area);
    *index = int32_t(uint32_t(q) * uint32_t(is_y ? pitch : 1));
}

// The fixed-point numbers, where they are exact and fit (see Lanes).
bool Fixed_Fit(const Tri& t, int count, Lanes* l) {
    if (t.s_min_x < 0 || t.s_min_y < 0 || t.s_max_x >= 32768 || t.s_max_y >= 32768 ||
        t.texel_pitch >= 32768)
        return false;
    // (s_max + 1) * 2^k below 2^30: the texels inside fit 31 bits, the bias on top of them.
    const int k = 30 - std::bit_width(uint64_t(std::max(t.s_max_x, t.s_max_y)) + 1);
    const int64_t bias = int64_t(t.width) + t.height - 1;
    if (k < 8 || bias * t.area >= (int64_t(1) << k)) return false;
    const int64_t limit = int64_t(1) << (62 - k);
    for (int64_t n : {t.n_x, t.n_y, t.n_x_right, t.n_y_right, t.n_x_down, t.n_y_down})
        if (n >= limit || n <= -limit) return false;
    auto fixed = [&](int64_t n) { return Floor_Div(n * (int64_t(1) << k), t.area); };
    l->fixed = true;
    l->k = k;
    l->fx = int32_t(uint32_t(fixed(t.n_x) + bias)), l->fy = int32_t(uint32_t(fixed(t.n_y) + bias));
    const int64_t right_x = fixed(t.n_x_right), right_y = fixed(t.n_y_right);
    l->fx_right = int32_t(uint32_t(right_x)), l->fy_right = int32_t(uint32_t(right_y));
    l->fx_step = int32_t(uint32_t(right_x * count)),
    l->fy_step = int32_t(uint32_t(right_y * count));
    l->fx_down = int32_t(uint32_t(fixed(t.n_x_down))),
    l->fy_down = int32_t(uint32_t(fixed(t.n_y_down)));
    l->weights = int32_t(1 | uint32_t(t.texel_pitch) << 16);
    return true;
}

// Fills the numbers for registers of `count` lanes; false where they would not fit 32 bits: the
// area (the lanes' remainders stay below `count` times it while set up), the edge weights
// anywhere in the box (bounded from its corner) and the texel index inside the triangle (within
// the texel corners).
bool Lanes_Fit(const Tri& t, int count, Lanes* l) {
    constexpr int64_t Limit = int64_t(1) << 28;
    const int64_t span_x = int64_t((t.width + count - 1) / count) * count;
    for (int i = 0; i < 3; ++i) {
        const int64_t far = (t.e[i] < 0 ? -t.e[i] : t.e[i]) +
                            span_x * (t.e_right[i] < 0 ? -t.e_right[i] : t.e_right[i]) +
                            t.height * (t.e_down[i] < 0 ? -t.e_down[i] : t.e_down[i]);
        if (far >= Limit) return false;
        l->e[i] = int32_t(t.e[i]);
        l->e_right[i] = int32_t(t.e_right[i]);
        l->e_step[i] = int32_t(count * t.e_right[i]);
        l->e_down[i] = int32_t(t.e_down[i]);
    }
    if (Fixed_Fit(t, count, l)) return true;
    l->fixed = false;
    const int64_t s_far = std::max({-t.s_min_x, -t.s_min_y, t.s_max_x, t.s_max_y});
    if (t.area >= Limit || t.texel_pitch >= Limit || (s_far + 1) * (t.texel_pitch + 1) >= Limit)
        return false;
    int32_t ix, iy;
    Split(t.n_x, t.area, t.texel_pitch, false, &l->rx, &ix);
    Split(t.n_y, t.area, t.texel_pitch, true, &l->ry, &iy);
    l->index = int32_t(uint32_t(ix) + uint32_t(iy));
    Split(t.n_x_right, t.area, t.texel_pitch, false, &l->rx_right, &ix);
    Split(t.n_y_right, t.area, t.texel_pitch, true, &l->ry_right, &iy);
    l->index_right = int32_t(uint32_t(ix) + uint32_t(iy));
    Split(count * t.n_x_right, t.area, t.texel_pitch, false, &l->rx_step, &ix);
    Split(count * t.n_y_right, t.area, t.texel_pitch, true, &l->ry_step, &iy);
    l->index_step = int32_t(uint32_t(ix) + uint32_t(iy));
    Split(t.n_x_down, t.area, t.texel_pitch, false, &l->rx_down, &ix);
    Split(t.n_y_down, t.area, t.texel_pitch, true, &l->ry_down, &iy);
    l->index_down = int32_t(uint32_t(ix) + uint32_t(iy));
    l->area = int32_t(t.area);
    l->pitch = int32_t(t.texel_pitch);
    return true;
}

// Lane j of a register holds the pixel j to the right of the first. Each wide version walks the
// box a register at a time: the edge weights tell the lanes inside the triangle, and only those
// are read and written.
#if defined(__SSE2__)
inline __m128i Lane_Along4(int32_t start, int32_t right) {
    return _mm_set_epi32(int32_t(uint32_t(start) + 3 * uint32_t(right)),
                         int32_t(uint32_t(start) + 2 * uint32_t(right)),
                         int32_t(uint32_t(start) + uint32_t(right)), start);
}

struct Edges4 {
    __m128i e0, e1, e2;
    explicit Edges4(const Lanes& l)
        : e0(Lane_Along4(l.e[0], l.e_right[0])), e1(Lane_Along4(l.e[1], l.e_right[1])),
          e2(Lane_Along4(l.e[2], l.e_right[2])) {}
    void Move(const int32_t* e) {
        e0 = _mm_add_epi32(e0, _mm_set1_epi32(e[0]));
        e1 = _mm_add_epi32(e1, _mm_set1_epi32(e[1]));
        e2 = _mm_add_epi32(e2, _mm_set1_epi32(e[2]));
    }
    // Inside: all three weights >= 0, so no sign bit in any.
    __m128i Inside() const {
        return _mm_cmpgt_epi32(_mm_or_si128(_mm_or_si128(e0, e1), e2), _mm_set1_epi32(-1));
    }
};

// The exact texel numbers: the remainders that reach the area carry into the index, a texel
// right or a row of texels down.
struct Exact_Texels4 {
    __m128i rx, ry, index;
    explicit Exact_Texels4(const Lanes& l) {
        alignas(16) int32_t r[2][4], index_j[4];
        uint32_t lane_rx = uint32_t(l.rx), lane_ry = uint32_t(l.ry), at = uint32_t(l.index);
        for (int j = 0; j < 4; ++j) {
            r[0][j] = int32_t(lane_rx), r[1][j] = int32_t(lane_ry), index_j[j] = int32_t(at);
            lane_rx += uint32_t(l.rx_right), lane_ry += uint32_t(l.ry_right),
                at += uint32_t(l.index_right);
            const uint32_t carry_x = lane_rx >= uint32_t(l.area),
                           carry_y = lane_ry >= uint32_t(l.area);
            lane_rx -= carry_x * uint32_t(l.area), lane_ry -= carry_y * uint32_t(l.area);
            at += carry_x + carry_y * uint32_t(l.pitch);
        }
        rx = _mm_load_si128(reinterpret_cast<const __m128i*>(r[0]));
        ry = _mm_load_si128(reinterpret_cast<const __m128i*>(r[1]));
        index = _mm_load_si128(reinterpret_cast<const __m128i*>(index_j));
    }
    void Move(const Lanes& l, bool down) {
        const __m128i area = _mm_set1_epi32(l.area), area_less_1 = _mm_set1_epi32(l.area - 1);
        rx = _mm_add_epi32(rx, _mm_set1_epi32(down ? l.rx_down : l.rx_step));
        ry = _mm_add_epi32(ry, _mm_set1_epi32(down ? l.ry_down : l.ry_step));
        const __m128i cx = _mm_cmpgt_epi32(rx, area_less_1), cy = _mm_cmpgt_epi32(ry, area_less_1);
        rx = _mm_sub_epi32(rx, _mm_and_si128(cx, area));
        ry = _mm_sub_epi32(ry, _mm_and_si128(cy, area));
        index = _mm_add_epi32(index, _mm_set1_epi32(down ? l.index_down : l.index_step));
        index = _mm_add_epi32(_mm_sub_epi32(index, cx), _mm_and_si128(cy, _mm_set1_epi32(l.pitch)));
    }
    __m128i Index(const Lanes&) const { return index; }
};

// The fixed-point texel numbers: the index from the whole parts, x + y * pitch in one
// multiply-add of their 16-bit halves.
struct Fixed_Texels4 {
    __m128i fx, fy;
    explicit Fixed_Texels4(const Lanes& l)
        : fx(Lane_Along4(l.fx, l.fx_right)), fy(Lane_Along4(l.fy, l.fy_right)) {}
    void Move(const Lanes& l, bool down) {
        fx = _mm_add_epi32(fx, _mm_set1_epi32(down ? l.fx_down : l.fx_step));
        fy = _mm_add_epi32(fy, _mm_set1_epi32(down ? l.fy_down : l.fy_step));
    }
    __m128i Index(const Lanes& l) const {
        const __m128i k = _mm_cvtsi32_si128(l.k);
        const __m128i xy =
            _mm_or_si128(_mm_srl_epi32(fx, k), _mm_slli_epi32(_mm_srl_epi32(fy, k), 16));
        return _mm_madd_epi16(xy, _mm_set1_epi32(l.weights));
    }
};

// Where lanes are drawn the whole register is written back, the pixels outside the triangle
// unchanged; in the box's last few columns only the triangle's pixels are touched.
template <int Op, class Texels> void Draw_Sse2(const Tri& t, const Lanes& l) {
    const __m128i mod = Mod_Lanes4(t.m);
    const __m128i amask = _mm_set1_epi32(int(0xFF000000u));
    Edges4 edges_start(l);
    Texels texels_start(l);
    const int whole = t.width / 4; // registers wholly inside the box
    for (int y = 0; y < t.height; ++y) {
        uint32_t* row = t.Row(y);
        Edges4 edges = edges_start;
        Texels texels = texels_start;
        for (int c = 0; c * 4 < t.width; ++c) {
            const __m128i inside = edges.Inside();
            const int bits = _mm_movemask_ps(_mm_castsi128_ps(inside)) &
                             (c < whole ? 15 : (1 << (t.width - c * 4)) - 1);
            if (bits != 0) {
                alignas(16) int32_t index[4];
                alignas(16) uint32_t tex[4] = {0, 0, 0, 0};
                _mm_store_si128(reinterpret_cast<__m128i*>(index), texels.Index(l));
                for (int j = 0; j < 4; ++j)
                    if (bits >> j & 1) tex[j] = t.texels[index[j]];
                const __m128i tv = _mm_load_si128(reinterpret_cast<const __m128i*>(tex));
                // Clear texels leave the target as it is, unless they are copied.
                const bool seen = Op == BLIT_COPY ||
                                  _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(tv, amask),
                                                                    _mm_setzero_si128())) != 0xFFFF;
                uint32_t* at = row + c * 4;
                if (seen && c < whole) {
                    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
                    const __m128i out = Modulated4(tv, d, Op, mod);
                    _mm_storeu_si128(
                        reinterpret_cast<__m128i*>(at),
                        _mm_or_si128(_mm_and_si128(inside, out), _mm_andnot_si128(inside, d)));
                } else if (seen) {
                    for (int j = 0; j < 4; ++j)
                        if (bits >> j & 1) at[j] = Modulated(tex[j], at[j], Op, t.m);
                }
            }
            edges.Move(l.e_step);
            texels.Move(l, false);
        }
        edges_start.Move(l.e_down);
        texels_start.Move(l, true);
    }
}
#endif

#if defined(BLIT_HAS_AVX2)
BLIT_AVX2 inline __m256i Lane_Along8(int32_t start, int32_t right) {
    return _mm256_add_epi32(
        _mm256_set1_epi32(start),
        _mm256_mullo_epi32(_mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0), _mm256_set1_epi32(right)));
}

struct Edges8 {
    __m256i e0, e1, e2;
    BLIT_AVX2 explicit Edges8(const Lanes& l)
        : e0(Lane_Along8(l.e[0], l.e_right[0])), e1(Lane_Along8(l.e[1], l.e_right[1])),
          e2(Lane_Along8(l.e[2], l.e_right[2])) {}
    BLIT_AVX2 void Move(const int32_t* e) {
        e0 = _mm256_add_epi32(e0, _mm256_set1_epi32(e[0]));
        e1 = _mm256_add_epi32(e1, _mm256_set1_epi32(e[1]));
        e2 = _mm256_add_epi32(e2, _mm256_set1_epi32(e[2]));
    }
    BLIT_AVX2 __m256i Inside() const {
        return _mm256_cmpgt_epi32(_mm256_or_si256(_mm256_or_si256(e0, e1), e2),
                                  _mm256_set1_epi32(-1));
    }
};

struct Exact_Texels8 {
    __m256i rx, ry, index;
    // The lanes' remainders, below 8 times the area, brought below it by halving steps.
    BLIT_AVX2 explicit Exact_Texels8(const Lanes& l) {
        rx = Lane_Along8(l.rx, l.rx_right);
        ry = Lane_Along8(l.ry, l.ry_right);
        __m256i carry_x = _mm256_setzero_si256(), carry_y = _mm256_setzero_si256();
        for (int k = 4; k >= 1; k /= 2) {
            const __m256i part = _mm256_set1_epi32(k * l.area),
                          part_less_1 = _mm256_set1_epi32(k * l.area - 1);
            const __m256i cx = _mm256_cmpgt_epi32(rx, part_less_1),
                          cy = _mm256_cmpgt_epi32(ry, part_less_1);
            rx = _mm256_sub_epi32(rx, _mm256_and_si256(cx, part));
            ry = _mm256_sub_epi32(ry, _mm256_and_si256(cy, part));
            carry_x = _mm256_add_epi32(carry_x, _mm256_and_si256(cx, _mm256_set1_epi32(k)));
            carry_y = _mm256_add_epi32(carry_y, _mm256_and_si256(cy, _mm256_set1_epi32(k)));
        }
        index = _mm256_add_epi32(
            Lane_Along8(l.index, l.index_right),
            _mm256_add_epi32(carry_x, _mm256_mullo_epi32(carry_y, _mm256_set1_epi32(l.pitch))));
    }
    BLIT_AVX2 void Move(const Lanes& l, bool down) {
        const __m256i area = _mm256_set1_epi32(l.area), area_less_1 = _mm256_set1_epi32(l.area - 1);
        rx = _mm256_add_epi32(rx, _mm256_set1_epi32(down ? l.rx_down : l.rx_step));
        ry = _mm256_add_epi32(ry, _mm256_set1_epi32(down ? l.ry_down : l.ry_step));
        const __m256i cx = _mm256_cmpgt_epi32(rx, area_less_1),
                      cy = _mm256_cmpgt_epi32(ry, area_less_1);
        rx = _mm256_sub_epi32(rx, _mm256_and_si256(cx, area));
        ry = _mm256_sub_epi32(ry, _mm256_and_si256(cy, area));
        index = _mm256_add_epi32(index, _mm256_set1_epi32(down ? l.index_down : l.index_step));
        index = _mm256_add_epi32(_mm256_sub_epi32(index, cx),
                                 _mm256_and_si256(cy, _mm256_set1_epi32(l.pitch)));
    }
    BLIT_AVX2 __m256i Index(const Lanes&) const { return index; }
};

struct Fixed_Texels8 {
    __m256i fx, fy;
    BLIT_AVX2 explicit Fixed_Texels8(const Lanes& l)
        : fx(Lane_Along8(l.fx, l.fx_right)), fy(Lane_Along8(l.fy, l.fy_right)) {}
    BLIT_AVX2 void Move(const Lanes& l, bool down) {
        fx = _mm256_add_epi32(fx, _mm256_set1_epi32(down ? l.fx_down : l.fx_step));
        fy = _mm256_add_epi32(fy, _mm256_set1_epi32(down ? l.fy_down : l.fy_step));
    }
    BLIT_AVX2 __m256i Index(const Lanes& l) const {
        const __m128i k = _mm_cvtsi32_si128(l.k);
        const __m256i xy = _mm256_or_si256(_mm256_srl_epi32(fx, k),
                                           _mm256_slli_epi32(_mm256_srl_epi32(fy, k), 16));
        return _mm256_madd_epi16(xy, _mm256_set1_epi32(l.weights));
    }
};

// Eight lanes, the texels loaded (the lanes outside the triangle read the first texel and are
// cleared). Where the eight pixels lie within the target's row they are read and written whole,
// those outside the triangle written back as they were: a masked store costs a dozen cycles on
// some processors, a blend and a plain store one or two. The row is the drawing thread's alone
// (the band workers each have whole rows), so nothing else writes those pixels meanwhile. At
// the row's end the reads and writes are masked to the triangle's pixels.
template <int Op, class Texels> BLIT_AVX2 void Draw_Avx2(const Tri& t, const Lanes& l) {
    const __m256i mod = Mod_Lanes8(t.m);
    const __m256i amask = _mm256_set1_epi32(int(0xFF000000u));
    Edges8 edges_start(l);
    Texels texels_start(l);
    // The box's last columns: lanes past its right edge are never inside.
    const int last = (t.width - 1) / 8;
    const __m256i last_lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(t.width - last * 8),
                                                  _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    const int* texels = reinterpret_cast<const int*>(t.texels);
    // The box's rows are asked for at once: the target is far larger than the cache, so each row
    // would otherwise wait for memory in turn.
    for (int y = 0; y < t.height; ++y)
        _mm_prefetch(reinterpret_cast<const char*>(t.Row(y)), _MM_HINT_T0);
    for (int y = 0; y < t.height; ++y) {
        int* row = reinterpret_cast<int*>(t.Row(y));
        Edges8 edges = edges_start;
        Texels lanes = texels_start;
        for (int c = 0; c <= last; ++c) {
            __m256i inside = edges.Inside();
            if (c == last) inside = _mm256_and_si256(inside, last_lanes);
            if (!_mm256_testz_si256(inside, inside)) {
                const __m256i tex = _mm256_and_si256(
                    Texels_At(texels, _mm256_and_si256(lanes.Index(l), inside)), inside);
                // Clear texels leave the target as it is, unless they are copied.
                if (Op == BLIT_COPY || !_mm256_testz_si256(tex, amask)) {
                    int* at = row + c * 8;
                    if (c * 8 + 8 <= t.room) {
                        auto* whole = reinterpret_cast<__m256i*>(at);
                        const __m256i d = _mm256_loadu_si256(whole);
                        _mm256_storeu_si256(
                            whole, _mm256_blendv_epi8(d, Modulated8(tex, d, Op, mod), inside));
                    } else {
                        const __m256i d = _mm256_maskload_epi32(at, inside);
                        _mm256_maskstore_epi32(at, inside, Modulated8(tex, d, Op, mod));
                    }
                }
            }
            edges.Move(l.e_step);
            lanes.Move(l, false);
        }
        edges_start.Move(l.e_down);
        texels_start.Move(l, true);
    }
}
#endif

// The drawer of the triangle's blend.
using Wide_Drawer = void (*)(const Tri&, const Lanes&);
void Draw_Wide(const Tri& t, const Lanes& l, Wide_Drawer copy, Wide_Drawer blend, Wide_Drawer add) {
    (t.op == BLIT_COPY ? copy : t.op == BLIT_ADD ? add : blend)(t, l);
}

void Draw(const Tri& t) {
    Lanes l;
    const int isa = Blit_CurrentIsa();
#if defined(BLIT_HAS_AVX2)
    if (isa == BLIT_ISA_AVX2 && Lanes_Fit(t, 8, &l)) {
        if (l.fixed)
            Draw_Wide(t, l, Draw_Avx2<BLIT_COPY, Fixed_Texels8>,
                      Draw_Avx2<BLIT_BLEND, Fixed_Texels8>, Draw_Avx2<BLIT_ADD, Fixed_Texels8>);
        else
            Draw_Wide(t, l, Draw_Avx2<BLIT_COPY, Exact_Texels8>,
                      Draw_Avx2<BLIT_BLEND, Exact_Texels8>, Draw_Avx2<BLIT_ADD, Exact_Texels8>);
        return;
    }
#endif
#if defined(__SSE2__)
    if (isa != BLIT_ISA_SCALAR && Lanes_Fit(t, 4, &l)) {
        if (l.fixed)
            Draw_Wide(t, l, Draw_Sse2<BLIT_COPY, Fixed_Texels4>,
                      Draw_Sse2<BLIT_BLEND, Fixed_Texels4>, Draw_Sse2<BLIT_ADD, Fixed_Texels4>);
        else
            Draw_Wide(t, l, Draw_Sse2<BLIT_COPY, Exact_Texels4>,
                      Draw_Sse2<BLIT_BLEND, Exact_Texels4>, Draw_Sse2<BLIT_ADD, Exact_Texels4>);
        return;
    }
#endif
    (void)l, (void)isa;
    Draw_Scalar(t);
}
} // namespace

void Blit_StepBackTexels(Blit_Point s[3]) {
    const int sx_max = Max3(s[0].x, s[1].x, s[2].x), sy_max = Max3(s[0].y, s[1].y, s[2].y);
    const int sx_min = Min3(s[0].x, s[1].x, s[2].x), sy_min = Min3(s[0].y, s[1].y, s[2].y);
    for (int k = 0; k < 3; ++k) {
        if (sx_max > sx_min) s[k].x -= s[k].x == sx_max;
        if (sy_max > sy_min) s[k].y -= s[k].y == sy_max;
    }
}

void Blit_Triangle(const uint32_t* texels, int texel_pitch, Blit_Point s0, Blit_Point s1,
                   Blit_Point s2, uint32_t* dst, int dst_pitch, int dst_w, int dst_h,
                   Blit_Rect clip, Blit_Point d0, Blit_Point d1, Blit_Point d2, int op, int r,
                   int g, int b, int a) {
    // A clear modulation leaves the target as it is, but for a copy.
    if (a == 0 && op != BLIT_COPY) return;
    d0.x <<= Fp_Bits, d0.y <<= Fp_Bits, d1.x <<= Fp_Bits, d1.y <<= Fp_Bits, d2.x <<= Fp_Bits,
        d2.y <<= Fp_Bits;
    int64_t area = Cross(d0, d1, d2.x, d2.y);
    if (area == 0) return;

    // The bounding box, then to the target and the clip rectangle.
    const int min_x = Min3(d0.x, d1.x, d2.x), max_x = Max3(d0.x, d1.x, d2.x);
    const int min_y = Min3(d0.y, d1.y, d2.y), max_y = Max3(d0.y, d1.y, d2.y);
    int bx0 = min_x >> Fp_Bits, by0 = min_y >> Fp_Bits;
    int bx1 = bx0 + ((max_x - min_x) >> Fp_Bits), by1 = by0 + ((max_y - min_y) >> Fp_Bits);
    bx0 = Max3(bx0, 0, clip.x);
    by0 = Max3(by0, 0, clip.y);
    bx1 = Min3(bx1, dst_w, clip.x + clip.w);
    by1 = Min3(by1, dst_h, clip.y + clip.h);
    if (bx1 <= bx0 || by1 <= by0) return;

    Blit_Point ts[3] = {s0, s1, s2};
    Blit_StepBackTexels(ts);
    s0 = ts[0], s1 = ts[1], s2 = ts[2];

    const bool clockwise = area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    area = area < 0 ? -area : area;
    Tri t;
    t.texels = texels;
    t.texel_pitch = texel_pitch / 4;
    t.dst = dst;
    t.dst_pitch = dst_pitch;
    t.x0 = bx0, t.y0 = by0, t.width = bx1 - bx0, t.height = by1 - by0;
    t.room = dst_w - bx0;
    t.op = op;
    t.m = {uint32_t(r), uint32_t(g), uint32_t(b), uint32_t(a)};
    t.area = area;
    // Edge i runs from corner i + 1 to corner i + 2; its weight w at the box's first pixel.
    const int64_t px = (int64_t(bx0) << Fp_Bits) + (1 << Fp_Bits) / 2;
    const int64_t py = (int64_t(by0) << Fp_Bits) + (1 << Fp_Bits) / 2;
    int64_t w[3];
    auto edge = [&](int i, Blit_Point from, Blit_Point to) {
        w[i] = sign * Cross(from, to, px, py);
        t.e[i] = w[i] + (Top_Left(from, to, clockwise) ? 0 : -1);
        t.e_right[i] = sign * (int64_t(from.y - to.y) << Fp_Bits);
        t.e_down[i] = sign * (int64_t(to.x - from.x) << Fp_Bits);
    };
    edge(0, d1, d2);
    edge(1, d2, d0);
    edge(2, d0, d1);
    // The texel numerators from the unbiased weights of corners 0 and 1.
    const int64_t ax = s0.x - s2.x, bx = s1.x - s2.x, ay = s0.y - s2.y, by = s1.y - s2.y;
    t.n_x = w[0] * ax + w[1] * bx + int64_t(s2.x) * area;
    t.n_y = w[0] * ay + w[1] * by + int64_t(s2.y) * area;
    t.n_x_right = t.e_right[0] * ax + t.e_right[1] * bx;
    t.n_y_right = t.e_right[0] * ay + t.e_right[1] * by;
    t.n_x_down = t.e_down[0] * ax + t.e_down[1] * bx;
    t.n_y_down = t.e_down[0] * ay + t.e_down[1] * by;
    t.s_min_x = Min3(s0.x, s1.x, s2.x), t.s_max_x = Max3(s0.x, s1.x, s2.x);
    t.s_min_y = Min3(s0.y, s1.y, s2.y), t.s_max_y = Max3(s0.y, s1.y, s2.y);
    Draw(t);
}
