// The built-in bitmap font, drawn by us: 5 x 9 cells (7 rows above the baseline, 2 below) on a
// 6-pixel advance and an 11-pixel line.
#pragma once

inline constexpr int Builtin_Font_Cell_W = 5;
inline constexpr int Builtin_Font_Rows = 11;
inline constexpr int Builtin_Font_Ascender = 8;
inline constexpr int Builtin_Font_Line_Height = 11;
inline constexpr int Builtin_Font_Advance = 6;

// Rows of the glyph for a Latin-1 code, top first, bit 4 the leftmost column; null for none.
const unsigned char* Builtin_Font_Glyph(int c);
