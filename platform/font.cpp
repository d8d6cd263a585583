// Fonts: TrueType through FreeType, every Latin-1 glyph rendered once at load into a CPU atlas
// that becomes one texture on first draw, so a line of text is one batch. "No font" is a small
// bitmap font of our own (builtin_font.h) laid out in the same kind of atlas.
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "platform/builtin_font.h"
#include "platform/draw.h"
#include "platform/sdl_state.h"

namespace {
struct Glyph {
    int x = 0, y = 0, w = 0, h = 0; // in the atlas
    int left = 0, top = 0;          // offset of the bitmap from the pen, top from the baseline
    int advance = 0;
};
} // namespace

struct Font {
    int line_height = 0;
    int ascender = 0;
    bool smooth = true;
    Glyph glyphs[256];
    int atlas_w = 0, atlas_h = 0;
    std::vector<unsigned char> coverage; // atlas alpha, 0-255
    SDL_Texture* tex[2] = {}; // white with the coverage as alpha; premultiplied, for shade
};

namespace {
Font* Selected = nullptr;

std::unordered_set<Font*>& Live_Fonts() {
    static std::unordered_set<Font*> set;
    return set;
}

FT_Library Freetype() {
    static FT_Library lib = nullptr;
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    return lib;
}

// Shelf packing of glyph bitmaps into an atlas 512 pixels wide, one pixel apart.
struct Atlas_Packer {
    int width = 512, x = 1, y = 1, shelf = 0;
    void Place(int w, int h, int* ox, int* oy) {
        if (x + w + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        *ox = x;
        *oy = y;
        x += w + 1;
        shelf = std::max(shelf, h);
    }
    int Height() const { return y + shelf + 1; }
};

// Glyph bitmaps are gathered first, then copied into the atlas once its height is known.
struct Pending_Bitmap {
    int c, w, h;
    std::vector<unsigned char> alpha;
};

void Build_Atlas(Font* f, std::vector<Pending_Bitmap>& bitmaps) {
    Atlas_Packer pack;
    for (auto& b : bitmaps) {
        if (b.w <= 0 || b.h <= 0) continue;
        pack.Place(b.w, b.h, &f->glyphs[b.c].x, &f->glyphs[b.c].y);
    }
    f->atlas_w = pack.width;
    f->atlas_h = pack.Height();
    f->coverage.assign(size_t(f->atlas_w) * f->atlas_h, 0);
    for (auto& b : bitmaps) {
        Glyph& g = f->glyphs[b.c];
        g.w = b.w;
        g.h = b.h;
        for (int y = 0; y < b.h; ++y)
            std::copy_n(&b.alpha[size_t(y) * b.w], b.w,
                        &f->coverage[size_t(g.y + y) * f->atlas_w + g.x]);
    }
}

Font* Builtin() {
    static Font* font = nullptr;
    if (font) return font;
    font = new Font;
    font->smooth = false;
    font->line_height = Builtin_Font_Line_Height;
    font->ascender = Builtin_Font_Ascender;
    std::vector<Pending_Bitmap> bitmaps;
    for (int c = 32; c < 256; ++c) {
        const unsigned char* rows = Builtin_Font_Glyph(c);
        Glyph& g = font->glyphs[c];
        g.advance = Builtin_Font_Advance;
        g.left = 0;
        g.top = Builtin_Font_Ascender;
        if (!rows) continue;
        Pending_Bitmap b{c, Builtin_Font_Cell_W, Builtin_Font_Rows, {}};
        b.alpha.resize(size_t(b.w) * b.h);
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x)
                b.alpha[size_t(y) * b.w + x] = (rows[y] >> (b.w - 1 - x)) & 1 ? 255 : 0;
        bitmaps.push_back(std::move(b));
    }
    Build_Atlas(font, bitmaps);
    Live_Fonts().insert(font);
    return font;
}

Font* Current() { return Selected ? Selected : Builtin(); }

SDL_Texture* Atlas_Texture(Font* f, bool premultiplied) {
    SDL_Texture*& tex = f->tex[premultiplied ? 1 : 0];
    if (tex || !Sdl.renderer) return tex;
    tex = SDL_CreateTexture(Sdl.renderer, SDL_PIXELFORMAT_ARGB8888, Draw_TextureAccess(),
                            f->atlas_w, f->atlas_h);
    if (!tex) return nullptr;
    std::vector<uint32_t> px(f->coverage.size());
    for (size_t i = 0; i < px.size(); ++i) {
        uint32_t a = f->coverage[i];
        uint32_t v = premultiplied ? a : 255;
        px[i] = a ? (a << 24) | (v << 16) | (v << 8) | v : 0;
    }
    SDL_UpdateTexture(tex, nullptr, px.data(), f->atlas_w * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, f->smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return tex;
}
} // namespace

Font* Font_Load(const std::string& name, int pixel_size, bool smooth) {
    if (pixel_size <= 0 || pixel_size > 512) return nullptr;
    FT_Library lib = Freetype();
    if (!lib) return nullptr;
    std::vector<unsigned char> file;
    if (!Platform_ReadFile(name, &file) || file.empty()) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, file.data(), FT_Long(file.size()), 0, &face) != 0) return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixel_size)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto* f = new Font;
    f->smooth = smooth;
    const FT_Size_Metrics& m = face->size->metrics;
    f->line_height = int((m.height + 63) >> 6);
    f->ascender = int((m.ascender + 63) >> 6);
    FT_Int32 load = FT_LOAD_RENDER | (smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    std::vector<Pending_Bitmap> bitmaps;
    for (int c = 32; c < 256; ++c) {
        // Latin-1 codes are the first 256 Unicode code points.
        if (FT_Load_Char(face, FT_ULong(c), load) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        Glyph& g = f->glyphs[c];
        g.advance = int((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.width == 0 || bm.rows == 0) continue;
        Pending_Bitmap b{c, int(bm.width), int(bm.rows), {}};
        b.alpha.resize(size_t(b.w) * b.h);
        for (int y = 0; y < b.h; ++y) {
            const unsigned char* row = bm.buffer + y * bm.pitch;
            for (int x = 0; x < b.w; ++x) {
                unsigned char a = bm.pixel_mode == FT_PIXEL_MODE_MONO
                                      ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255
                                      : row[x];
                b.alpha[size_t(y) * b.w + x] = a;
            }
        }
        bitmaps.push_back(std::move(b));
    }
    FT_Done_Face(face);
    Build_Atlas(f, bitmaps);
    Live_Fonts().insert(f);
    return f;
}

void Font_Select(Font* font) { Selected = font; }
Font* Font_Selected() { return Selected; }

int Text_Width(const std::string& text) {
    Font* f = Current();
    int w = 0;
    for (unsigned char c : text) w += f->glyphs[c].advance;
    return w;
}

int Text_Height() { return Current()->line_height; }

void Font_DrawText(const std::string& text, float x, float y) {
    Font* f = Current();
    int blend = Draw_EffectiveBlend();
    if (!blend) return;
    SDL_Texture* tex = Atlas_Texture(f, blend == BLEND_SHADE);
    if (!tex) return;
    // Glyph edges are anti-aliased, so text under the mask blend is drawn alpha-blended.
    if (blend == BLEND_MASK) blend = BLEND_ALPHA;
    SDL_Color color = Draw_ModColor();
    float sx, sy, deg;
    Draw_TextTransform(&sx, &sy, &deg);
    // Upright text at its own size lands on whole pixels, so filtering never blurs the glyphs.
    if (sx == 1 && sy == 1 && deg == 0) {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    int pen = 0;
    for (unsigned char c : text) {
        const Glyph& g = f->glyphs[c];
        if (g.w > 0 && g.h > 0) {
            Draw_Quad q{};
            // The glyph box sits at (pen + left, ascender - top) from the text's top left, which
            // is the point that scale and rotation turn about.
            Draw_Transform(x, y, float(g.w), float(g.h), -float(pen + g.left),
                           -float(f->ascender - g.top), sx, sy, deg, &q);
            q.u0 = float(g.x) / f->atlas_w;
            q.v0 = float(g.y) / f->atlas_h;
            q.u1 = float(g.x + g.w) / f->atlas_w;
            q.v1 = float(g.y + g.h) / f->atlas_h;
            Image_Frame_Tex ft;
            ft.tex = tex, ft.u0 = q.u0, ft.v0 = q.v0, ft.u1 = q.u1, ft.v1 = q.v1;
            ft.filtered = f->smooth;
            // Text fitted to a button is drawn scaled every frame, glyph by glyph; and a glyph
            // whose cell comes out a row taller than its box from the atlas's texel numbers is
            // stretched to it even at its own size.
            if (deg == 0) Draw_UseScaledCopy(&ft, &q);
            Draw_QueueQuad(ft.tex, q, blend, color);
        }
        pen += g.advance;
    }
}

void Font_DrawTextInto(const std::string& text, int x, int y, int scale, uint32_t rgb,
                       uint32_t* pixels, int w, int h) {
    const Font* f = Current();
    const int r = int(rgb >> 16) & 255, g = int(rgb >> 8) & 255, b = int(rgb) & 255;
    int pen = 0;
    for (unsigned char c : text) {
        const Glyph& gl = f->glyphs[c];
        const int gx = x + (pen + gl.left) * scale, gy = y + (f->ascender - gl.top) * scale;
        for (int py = 0; py < gl.h * scale; ++py) {
            if (gy + py < 0 || gy + py >= h) continue;
            for (int px = 0; px < gl.w * scale; ++px) {
                if (gx + px < 0 || gx + px >= w) continue;
                const int a =
                    f->coverage[size_t(gl.y + py / scale) * f->atlas_w + gl.x + px / scale];
                if (a == 0) continue;
                uint32_t& out = pixels[size_t(gy + py) * w + gx + px];
                auto mix = [&](int from, int to) { return from + (to - from) * a / 255; };
                out = uint32_t(mix(int(out >> 16) & 255, r)) << 16 |
                      uint32_t(mix(int(out >> 8) & 255, g)) << 8 | uint32_t(mix(int(out) & 255, b));
            }
        }
        pen += gl.advance;
    }
}

void Font_ReleaseAllTextures() {
    Draw_FlushBatch();
    for (Font* f : Live_Fonts()) {
        for (SDL_Texture*& t : f->tex) {
            if (t) {
                Draw_ForgetTexture(t);
                SDL_DestroyTexture(t);
            }
            t = nullptr;
        }
    }
}
