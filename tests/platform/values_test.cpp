/*
 * Checks random numbers, degree trigonometry, and text parsing, formatting and slicing against
 * exact values or tight bounds. The random tests draw from one shared generator, so the sequence
 * tests seed it again before each run they compare. One draw more or fewer in between would shift
 * every number after it.
 */
#include "platform/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

TEST(Values, RandCoversBothBoundsInEitherOrder) {
    Rand_Seed(1234);
    EXPECT_EQ(Rand_GetSeed(), 1234u);
    for (auto [a, b] : {std::pair{1, 6}, std::pair{6, 1}, std::pair{-3, 3}}) {
        std::set<int> seen;
        // At most seven values are possible, so 2000 draws all but surely hit each one, both
        // bounds included.
        for (int i = 0; i < 2000; ++i) {
            const int v = Rand(a, b);
            ASSERT_GE(v, std::min(a, b));
            ASSERT_LE(v, std::max(a, b));
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), std::abs(b - a) + 1) << a << ".." << b;
    }
    EXPECT_EQ(Rand(5, 5), 5);
    // The whole int range must not overflow.
    for (int i = 0; i < 100; ++i) (void)Rand(INT32_MIN, INT32_MAX);
}

TEST(Values, RndIsHalfOpenInEitherOrder) {
    Rand_Seed(99);
    for (int i = 0; i < 10000; ++i) {
        const double v = Rnd(2.0, 1.0);
        ASSERT_GE(v, 1.0);
        ASSERT_LT(v, 2.0);
        const double u = Rnd01();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    // Equal bounds leave a half-open range empty; the bound itself comes back.
    EXPECT_EQ(Rnd(3.0, 3.0), 3.0);
}

TEST(Values, SameSeedSameSequence) {
    Rand_Seed(7);
    int first[8];
    for (int& v : first) v = Rand(0, 1000000);
    Rand_Seed(7);
    for (int v : first) EXPECT_EQ(Rand(0, 1000000), v);
}

// A burst hands out exactly what the free functions would, whatever the ranges, and leaves the
// generator where they would have left it.
TEST(Values, BurstDrawsTheSameSequence) {
    // Covers reversed bounds, a single value and the full int range, whose 2^32 values do not fit
    // a 32-bit count.
    const std::pair<int, int> ranges[] = {
        {1, 360},    {1, 100}, {140, 40}, {5, 10}, {0, 0}, {-3, 3}, {INT32_MIN, INT32_MAX},
        {0, 1 << 30}};
    std::vector<double> plain, burst;
    auto draw = [&](std::vector<double>& out, auto rand, auto rnd) {
        for (int round = 0; round < 500; ++round)
            for (auto [a, b] : ranges) {
                // Whole and real draws alternate, so a burst that used up the generator
                // differently for either would go out of step. A double holds every int exactly.
                out.push_back(rand(a, b));
                out.push_back(rnd(double(a), double(b)));
            }
        out.push_back(rnd(3.0, 3.0));
    };
    Rand_Seed(4321);
    draw(
        plain, [](int a, int b) { return Rand(a, b); },
        [](double a, double b) { return Rnd(a, b); });
    // One further draw serves as a probe of the generator's state, compared again after the burst.
    const int after_plain = Rand(0, 1000000);
    Rand_Seed(4321);
    {
        // The block ends the burst's life before the shared generator is drawn from again.
        Rand_Burst rng;
        draw(
            burst, [&](int a, int b) { return rng.Rand(a, b); },
            [&](double a, double b) { return rng.Rnd(a, b); });
    }
    EXPECT_EQ(burst, plain);
    EXPECT_EQ(Rand(0, 1000000), after_plain);
}

TEST(Values, WholeDegreeTableMatchesTheFunctions) {
    const Whole_Deg_Table t = Whole_Deg_Lookup();
    // Two full turns each way: the table must accept negative indices and match the functions
    // exactly, not just closely.
    for (int d = -720; d <= 720; ++d) {
        ASSERT_EQ(t.sin[d], Sin_Deg(d)) << d;
        ASSERT_EQ(t.cos[d], Cos_Deg(d)) << d;
    }
}

TEST(Values, TruncatesTowardZero) {
    EXPECT_EQ(Trunc(2.9), 2);
    // Rounding down would give -3 here.
    EXPECT_EQ(Trunc(-2.9), -2);
}

TEST(Values, DegreeTrigonometry) {
    EXPECT_NEAR(Sin_Deg(90), 1.0, 1e-12);
    EXPECT_NEAR(Cos_Deg(180), -1.0, 1e-12);
    EXPECT_NEAR(ATan2_Deg(1, 1), 45.0, 1e-12);
    // The first argument is y: (0, -1) points along negative x, hence 180.
    EXPECT_NEAR(ATan2_Deg(0, -1), 180.0, 1e-12);
}

TEST(Values, TextToInt) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {"  -17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"$ff", 255},
        {"$1A", 26},
        {"-$10", -16},
        {"%101", 5},
        {"%102", 2},
        {"$", 0},
        {"3.9", 3},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {"\t7", 7},
        {"1 2", 1},
    };
    // Reading stops at the first character that does not fit: "%102" takes the binary digits 10
    // and gives 2. Values beyond int stop at its limits instead of wrapping.
    for (const auto& c : cases) EXPECT_EQ(Text_ToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(Values, TextToFloat) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.8", 0.8},
        {" -1.5", -1.5},
        {"0.5abc", 0.5},
        {"", 0.0},
        {"abc", 0.0},
        {"7", 7.0},
        {".25", 0.25},
        {"3.", 3.0},
        {"1.00000000", 1.0},
        {"2e3", 2000.0},
        {"2e", 2.0},
        {".", 0.0},
        {"0.800000012", 0.800000012},
        {"1,5", 1.0},
        {"inf", 0.0},
        {"-", 0.0},
    };
    // An exponent without digits is dropped, so "2e" is 2, and a comma ends the number.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Text_ToFloat(c.text), c.value) << '"' << c.text << '"';
}

TEST(Values, TextFromFloat9KeepsNineDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.8f, "0.800000012"}, {1.0f, "1.00000000"},  {0.5f, "0.500000000"},
        {0.0f, "0.00000000"},  {0.7f, "0.699999988"}, {-2.25f, "-2.25000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text_FromFloat9(c.value), c.text);
    // What is written reads back as the same single-precision value.
    EXPECT_EQ(static_cast<float>(Text_ToFloat(Text_FromFloat9(0.001f))), 0.001f);
    // Nine significant digits are enough to tell any two floats apart, so even this small value
    // survives the round trip.
    EXPECT_EQ(static_cast<float>(Text_ToFloat(Text_FromFloat9(1e-7f))), 1e-7f);
}

TEST(Values, StrMid) {
    const struct {
        int start, length;
        const char* out;
    } cases[] = {
        {1, 3, "abc"}, {2, 2, "bc"}, {4, 10, "def"}, {7, 2, ""},  {6, 1, "f"},
        {0, 2, "a"},   {-1, 3, "a"}, {1, 0, ""},     {3, -1, ""}, {1, 100, "abcdef"},
    };
    // Positions count from 1, and those before the text use up length: start -1, length 3 covers
    // -1, 0 and 1, leaving "a".
    for (const auto& c : cases)
        EXPECT_EQ(Str_Mid("abcdef", c.start, c.length), c.out) << c.start << "," << c.length;
}

TEST(Values, StrSlice) {
    const struct {
        int start, end;
        const char* out;
    } cases[] = {
        {0, 3, "abc"}, {1, 2, "b"}, {4, 8, "ef  "}, {-2, 1, "  a"},
        {3, 3, ""},    {5, 2, ""},  {7, 9, "  "},   {0, 6, "abcdef"},
    };
    // Positions count from 0 and the end is excluded. Those outside the text become spaces: 4 to 8
    // gives "ef" and two spaces. An end before the start gives nothing.
    for (const auto& c : cases)
        EXPECT_EQ(Str_Slice("abcdef", c.start, c.end), c.out) << c.start << "," << c.end;
}
