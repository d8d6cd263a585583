#include "platform/values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

// --- the random generator ------------------------------------------------------------------
// xoshiro128** seeded through splitmix64: small, fast, and the same sequence on every platform
// for a given seed, which the deterministic test runs rely on.

namespace {
constexpr uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr Rand_Words Seeded(uint32_t seed) {
    Rand_Words w{};
    uint64_t x = seed;
    for (uint32_t& word : w.s) word = static_cast<uint32_t>(SplitMix64(x) >> 32);
    return w;
}

uint32_t Rand_Seed_Value = 0x5EED;
Rand_Words Rand_State = Seeded(0x5EED); // as if seeded with the default before the first draw

inline uint32_t Rand_Next() { return Rand_Step(Rand_State); }
inline double Rand_Unit() { return Rand_UnitFrom(Rand_State); }
} // namespace

void Rand_Seed(uint32_t seed) {
    Rand_Seed_Value = seed;
    Rand_State = Seeded(seed);
}

uint32_t Rand_GetSeed() { return Rand_Seed_Value; }

Rand_Words Rand_GetState() { return Rand_State; }
void Rand_SetState(const Rand_Words& w) { Rand_State = w; }

namespace {
// Effects draw thousands of numbers a frame from a handful of ranges: each range's rejection
// limit and an exact reciprocal for the remainder are kept, so a draw needs no division.
struct Span_Divisor {
    uint64_t span = 0;  // 1 .. 2^32 - 1
    uint64_t limit = 0; // draws at or above it are rejected
    uint64_t magic = 0; // 2^64 / span rounded up: r % span == ((magic * r) mod 2^64 * span) >> 64
};
Span_Divisor Span_Cache[8];

const Span_Divisor& Divisor_For(uint64_t span) {
    Span_Divisor& d = Span_Cache[(span ^ (span >> 7)) & 7];
    if (d.span != span) {
        d.span = span;
        d.limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
        d.magic = UINT64_C(0xFFFFFFFFFFFFFFFF) / span + 1;
    }
    return d;
}

uint64_t Remainder(uint64_t r, const Span_Divisor& d) {
    return uint64_t((static_cast<unsigned __int128>(d.magic * r) * d.span) >> 64);
}
} // namespace

int Rand(int a, int b) {
    if (a > b) std::swap(a, b);
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1; // 1 .. 2^32
    if (span == uint64_t(1) << 32) return static_cast<int>(static_cast<int64_t>(a) + Rand_Next());
    // Rejection sampling keeps every value equally likely whatever the span.
    const Span_Divisor& d = Divisor_For(span);
    uint64_t r;
    do {
        r = Rand_Next();
    } while (r >= d.limit);
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(Remainder(r, d)));
}

double Rnd(double a, double b) {
    if (a > b) std::swap(a, b);
    const double v = a + (b - a) * Rand_Unit();
    return v < b ? v : a; // rounding must never reach the excluded bound
}

double Rnd01() { return Rnd(0.0, 1.0); }

// --- degree trigonometry ---------------------------------------------------------------------

namespace {
constexpr double Deg_To_Rad = 3.14159265358979323846 / 180.0;

// Whole degrees, the angles effects are thrown at, come from tables of the very same values.
constexpr int Whole_Deg_Max = 720;
struct Whole_Deg_Tables {
    double sin[2 * Whole_Deg_Max + 1], cos[2 * Whole_Deg_Max + 1];
    Whole_Deg_Tables() {
        for (int d = -Whole_Deg_Max; d <= Whole_Deg_Max; ++d) {
            sin[d + Whole_Deg_Max] = std::sin(double(d) * Deg_To_Rad);
            cos[d + Whole_Deg_Max] = std::cos(double(d) * Deg_To_Rad);
        }
    }
};
const Whole_Deg_Tables& Whole_Deg() {
    static const Whole_Deg_Tables t;
    return t;
}
bool Whole_Degree(double deg) {
    // Not zero itself, whose sign the functions keep.
    return deg >= -Whole_Deg_Max && deg <= Whole_Deg_Max && deg == double(int(deg)) && deg != 0;
}
} // namespace

double Sin_Deg(double deg) {
    if (Whole_Degree(deg)) return Whole_Deg().sin[int(deg) + Whole_Deg_Max];
    return std::sin(deg * Deg_To_Rad);
}
double Cos_Deg(double deg) {
    if (Whole_Degree(deg)) return Whole_Deg().cos[int(deg) + Whole_Deg_Max];
    return std::cos(deg * Deg_To_Rad);
}
Whole_Deg_Table Whole_Deg_Lookup() {
    const Whole_Deg_Tables& t = Whole_Deg();
    return {t.sin + Whole_Deg_Max, t.cos + Whole_Deg_Max};
}
double ATan2_Deg(double y, double x) { return std::atan2(y, x) / Deg_To_Rad; }

// --- numbers in text -------------------------------------------------------------------------

int Text_ToInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$')
        base = 16, ++i;
    else if (i < s.size() && s[i] == '%')
        base = 2, ++i;

    // Accumulate in 64 bits and saturate, so a runaway number in a file cannot overflow.
    int64_t value = 0;
    for (; i < s.size(); ++i) {
        const int c = static_cast<unsigned char>(s[i]);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (digit >= base) break;
        value = std::min<int64_t>(value * base + digit, int64_t(1) << 32);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

double Text_ToFloat(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';

    // Take the longest prefix shaped like digits[.digits][e[sign]digits]; nothing else (no
    // "inf", no hex floats) is a number here.
    const size_t start = i;
    auto digits = [&](size_t& k) {
        const size_t from = k;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
        return k - from;
    };
    size_t end = start;
    size_t count = digits(end);
    if (end < s.size() && s[end] == '.') {
        size_t k = end + 1;
        const size_t frac = digits(k);
        if (count + frac > 0) end = k, count += frac;
    }
    if (count == 0) return 0.0;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t k = end + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (digits(k) > 0) end = k;
    }

    double value = 0.0;
    std::from_chars(s.data() + start, s.data() + end, value);
    return negative ? -value : value;
}

std::string Text_FromFloat9(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%#.9g", static_cast<double>(v));
    return buf;
}

// --- substrings ------------------------------------------------------------------------------

std::string Str_Mid(const std::string& s, int start1, int length) {
    // The window [start1, start1 + length) cut to the text: a start before the first character
    // shortens the result rather than shifting it.
    const int64_t from = std::max<int64_t>(int64_t(start1) - 1, 0);
    const int64_t to = std::min<int64_t>(int64_t(start1) - 1 + length, int64_t(s.size()));
    if (to <= from) return {};
    return s.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
}

std::string Str_Slice(const std::string& s, int start0, int end0) {
    if (end0 <= start0) return {};
    std::string out;
    out.reserve(static_cast<size_t>(int64_t(end0) - start0));
    for (int64_t i = start0; i < end0; ++i)
        out += (i >= 0 && i < int64_t(s.size())) ? s[static_cast<size_t>(i)] : ' ';
    return out;
}
