// Arithmetic and text helpers whose exact behaviour the game logic relies on.
#pragma once
#include <cstdint>
#include <string>
#include <utility>

// One random generator, seeded once from the clock by the game and fixed by tests.
void Rand_Seed(uint32_t seed);
uint32_t Rand_GetSeed();
int Rand(int a, int b);         // whole number between the bounds, both included, either order
double Rnd(double a, double b); // real from the smaller bound up to the larger, excluded
double Rnd01();                 // Rnd(0, 1)

// The generator's state words, for Rand_Burst.
struct Rand_Words {
    uint32_t s[4];
};
Rand_Words Rand_GetState();
void Rand_SetState(const Rand_Words& w);

// xoshiro128**: the generator's step, shared by Rand, Rnd and Rand_Burst.
inline uint32_t Rand_Step(Rand_Words& w) {
    uint32_t* s = w.s;
    const auto rotl = [](uint32_t x, int k) { return (x << k) | (x >> (32 - k)); };
    const uint32_t result = rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

// Uniform in [0, 1) with 53 bits, from two steps.
inline double Rand_UnitFrom(Rand_Words& w) {
    const uint64_t hi = Rand_Step(w) >> 5; // 27 bits
    const uint64_t lo = Rand_Step(w) >> 6; // 26 bits
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

// Thousands of draws in one loop (an effect throwing a burst of pieces in a frame): the very
// numbers, in the very order, that Rand and Rnd would give, drawn inline with the state held
// locally and handed back when the burst ends. Nothing else may draw while a burst is alive.
class Rand_Burst {
  public:
    Rand_Burst() : w_(Rand_GetState()) {}
    ~Rand_Burst() { Rand_SetState(w_); }
    Rand_Burst(const Rand_Burst&) = delete;
    Rand_Burst& operator=(const Rand_Burst&) = delete;

    int Rand(int a, int b) {
        if (a > b) std::swap(a, b);
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
        if (span == uint64_t(1) << 32)
            return static_cast<int>(static_cast<int64_t>(a) + Rand_Step(w_));
        // Constant bounds fold the limit and the remainder into a multiply.
        const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
        uint64_t r;
        do {
            r = Rand_Step(w_);
        } while (r >= limit);
        return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(r % span));
    }
    double Rnd(double a, double b) {
        if (a > b) std::swap(a, b);
        const double v = a + (b - a) * Rand_UnitFrom(w_);
        return v < b ? v : a;
    }

  private:
    Rand_Words w_;
};

inline int Trunc(double v) { return static_cast<int>(v); } // toward zero

double Sin_Deg(double deg);
double Cos_Deg(double deg);
double ATan2_Deg(double y, double x);
// The sine and cosine of the whole degrees -720 to 720, indexed by the degree: the very values
// Sin_Deg and Cos_Deg give for them, for loops that turn thousands of whole angles.
struct Whole_Deg_Table {
    const double* sin; // sin[d] for -720 <= d <= 720
    const double* cos;
};
Whole_Deg_Table Whole_Deg_Lookup();

// Integers: leading spaces, optional sign, decimal digits, or '$' hex or '%' binary; stops at the
// first character that does not fit; no digit gives 0. Reals: decimal with '.', 0 when none.
int Text_ToInt(const std::string& s);
double Text_ToFloat(const std::string& s);
// Reals in the configuration format: %#.9g of the single-precision value ("0.800000012").
std::string Text_FromFloat9(float v);

// Substring from a 1-based start with a length, clamped to the text.
std::string Str_Mid(const std::string& s, int start1, int length);
// Substring from a 0-based start to an excluded end; positions outside the text give spaces.
std::string Str_Slice(const std::string& s, int start0, int end0);
