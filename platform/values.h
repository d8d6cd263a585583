// Arithmetic and text helpers whose exact behaviour the game logic relies on.
#pragma once
#include <cstdint>
#include <string>

// One random generator, seeded once from the clock by the game and fixed by tests.
void Rand_Seed(uint32_t seed);
uint32_t Rand_GetSeed();
int Rand(int a, int b);          // whole number between the bounds, both included, either order
double Rnd(double a, double b);  // real from the smaller bound up to the larger, excluded
double Rnd01();                  // Rnd(0, 1)

inline int Trunc(double v) { return static_cast<int>(v); } // toward zero

double Sin_Deg(double deg);
double Cos_Deg(double deg);
double ATan2_Deg(double y, double x);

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
