// TrueType fonts through FreeType, rendered anti-aliased at a pixel size, glyphs cached in a
// texture atlas. Text is Latin-1, one byte a character.
#pragma once
#include <string>

struct Font;

// name: "incbin::..." or a path. Null when the font cannot be loaded.
Font* Font_Load(const std::string& name, int pixel_size, bool smooth = true);
// Null selects the small built-in bitmap font.
void Font_Select(Font* font);
Font* Font_Selected();

int Text_Width(const std::string& text); // sum of advances in the selected font, unscaled
int Text_Height();                       // the selected font's line height, unscaled
