/*
 * Returns the same hollow box for codes 33 to 126, otherwise null, even for space.
 */
#include "platform/builtin_font.h"

const unsigned char* Builtin_Font_Glyph(int c) {
    static const unsigned char box[Builtin_Font_Rows] = {0, 0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F, 0, 0, 0};
    return c > 32 && c < 127 ? box : nullptr;
}
