// Every picture and font the game loads exists among the embedded files, decodes with the game's
// own loader, and has the size, cell grid and pixel format its drawing code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "board/draw.h"
#include "effects/gfx.h"
#include "platform/platform.h"
#include "shell/resources.h"

namespace {

constexpr int None = IMAGE_NONE, Filtered = IMAGE_FILTERED, Mip = IMAGE_MIPMAPPED,
              Default = IMAGE_DEFAULT;

// What the game fixes of a picture beyond its table entry: its whole size.
struct Size {
    const char* file; // after "incbin::images/"
    int w, h;
};
const Size Sizes[] = {
    {"interface/loading_logo.jpg", 800, 600},
    {"tile_empty.png", 48, 48},
    {"tile_selected.png", 48, 48},
    {"pieces/halo0.png", 64, 64},
    {"pieces/halo1.png", 64, 64},
    {"pieces/halo2.png", 64, 64},
    {"pieces/halo3.png", 64, 64},
    {"pieces/halo4.png", 64, 64},
    {"pieces/halo5.png", 64, 64},
    {"pieces/halo6.png", 64, 64},
    {"interface/Fond_Game_Datas.png", 512, 110},
    {"interface/arrow_yellow.png", 172, 34},
    {"hourglass/hourglass_front.png", 116, 116},
    {"hourglass/hourglass_back.png", 116, 116},
    {"hourglass/halo_hourglass_warning.png", 101, 148},
    {"interface/button_kv_glow.png", 152, 55},
    {"interface/button_kv_selected.png", 140, 41},
    {"interface/button_kv_play_off.png", 1792, 77},
    {"interface/button_kv_play_on.png", 1792, 77},
    {"interface/button_kv_play_glow.png", 120, 88},
    {"interface/chain_kv.png", 220, 453},
    {"interface/title.png", 432, 112},
    {"interface/button_anim2_glow.png", 97, 35},
    {"interface/ingame_interface.png", 119, 571},
    {"interface/frame.png", 400, 460},
    {"interface/opt_settings.png", 400, 460},
    {"interface/opt_credits.png", 285, 360},
    {"interface/Help01.png", 87, 400},
    {"interface/Help02.png", 87, 400},
    {"interface/Help03.png", 87, 400},
    {"interface/youwin.png", 404, 95},
    {"interface/gameover.png", 480, 98},
    {"interface/bckg_main_menu.jpg", 800, 600},
    {"interface/bckg_main_menu_nocastle.jpg", 800, 600},
    {"interface/highscores.png", 552, 312},
    {"map_castle.png", 136, 126},
    {"map_title.png", 216, 56},
    {"map_hourglass.png", 116, 116},
    {"interface/map_hammer.png", 66, 84},
    {"interface/map_hammer2.png", 64, 104},
    {"interface/map_hammer3.png", 60, 79},
    {"ContTile_corner1.png", 48, 48},
    {"ContTile_corner2.png", 48, 48},
    {"ContTile_corner1_dark.png", 48, 48},
    {"ContTile_corner2_dark.png", 48, 48},
    {"ContTile_U1.png", 48, 48},
    {"ContTile_U2.png", 48, 48},
    {"ContTile_U1_dark.png", 48, 48},
    {"ContTile_U2_dark.png", 48, 48},
    {"ContTile_Cross.png", 48, 48},
    {"ContTile_Cross_dark.png", 48, 48},
};

const Size* Fixed_Size(const char* file) {
    for (const Size& s : Sizes)
        if (std::string(s.file) == file) return &s;
    return nullptr;
}

// The gem strips, which the tile list describes (and the tilesets load from it).
struct Gem {
    const char* name;
    int w, h, frames;
};
const Gem Gems[] = {{"Gem0", 44, 34, 40}, {"Gem1", 50, 47, 40}, {"Gem2", 40, 44, 32},
                    {"Gem3", 36, 42, 64}, {"Gem4", 36, 38, 64}, {"Gem5", 45, 45, 40},
                    {"Gem6", 45, 45, 40}};

// Every picture the game loads at start-up: the tables of the shell, the board and the effects,
// and the gem strips.
std::vector<Image_Entry> Pictures() {
    std::vector<Image_Entry> all;
    for (std::span<const Image_Entry> table :
         {Resources_Pictures(), Board_Pictures(), Gfx_Pictures()})
        all.insert(all.end(), table.begin(), table.end());
    static std::vector<std::string> gem_files;
    gem_files.clear();
    for (const Gem& g : Gems) gem_files.push_back(std::string("pieces/") + g.name + ".png");
    for (size_t i = 0; i < std::size(Gems); ++i)
        all.push_back(
            {nullptr, gem_files[i].c_str(), Gems[i].w, Gems[i].h, Gems[i].frames, Filtered});
    return all;
}

std::string Full(const char* name) { return std::string("incbin::images/") + name; }

bool Is_Jpeg(const std::string& name) {
    return name.size() > 4 && name.substr(name.size() - 4) == ".jpg";
}

struct Pixels {
    int w = 0, h = 0, channels = 0;
    std::vector<unsigned char> data;
    const unsigned char* at(int x, int y) const { return &data[(size_t(y) * w + x) * channels]; }
    int alpha(int x, int y) const { return channels == 4 ? at(x, y)[3] : 255; }
};

// The decoded pixels of one frame, copied out so the image can be freed.
Pixels Read(const std::string& name, int frame = 0, int cell_w = 0, int cell_h = 0, int count = 1) {
    Image* img = cell_w ? Image_LoadAnim(name, cell_w, cell_h, 0, count, IMAGE_NONE)
                        : Image_Load(name, IMAGE_NONE);
    Pixels p;
    Pixmap_View v;
    if (img && Image_LockPixels(img, frame, &v)) {
        p.w = v.width;
        p.h = v.height;
        p.channels = v.format == PIXEL_RGB888 ? 3 : 4;
        p.data.resize(size_t(p.w) * p.h * p.channels);
        for (int y = 0; y < p.h; ++y)
            std::copy_n(v.pixels + size_t(y) * v.pitch, size_t(p.w) * p.channels,
                        &p.data[size_t(y) * p.w * p.channels]);
    }
    Image_Free(img);
    return p;
}

int Count_Lit(const Pixels& p) {
    int n = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) n += p.at(x, y)[0] > 0;
    return n;
}

// ---- colour measures (sRGB, D65; Delta_E is CIE76, Delta_E2000 CIEDE2000)

using Vec3 = std::array<double, 3>;

double Linear(unsigned char v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Vec3 Lab_Of_Linear(const Vec3& rgb) {
    const double X = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double Y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double Z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : t / 0.128418 + 4.0 / 29; };
    return {116 * f(Y) - 16, 500 * (f(X) - f(Y)), 200 * (f(Y) - f(Z))};
}

double Delta_E(const Vec3& a, const Vec3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

// CIEDE2000 (kL = kC = kH = 1), after Sharma, Wu and Dalal (2005).
double Delta_E2000(const Vec3& x, const Vec3& y) {
    const double pi = 3.14159265358979323846, deg = pi / 180;
    const double c1 = std::hypot(x[1], x[2]), c2 = std::hypot(y[1], y[2]);
    const double cm7 = std::pow((c1 + c2) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7))));
    const double a1 = x[1] * (1 + g), a2 = y[1] * (1 + g);
    const double cp1 = std::hypot(a1, x[2]), cp2 = std::hypot(a2, y[2]);
    auto hue = [&](double b, double a) {
        const double h = std::atan2(b, a) / deg;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(x[2], a1), h2 = hue(y[2], a2);
    double dh = h2 - h1;
    if (cp1 * cp2 == 0)
        dh = 0;
    else if (dh > 180)
        dh -= 360;
    else if (dh < -180)
        dh += 360;
    const double dL = y[0] - x[0], dC = cp2 - cp1;
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(dh * deg / 2);
    const double lm = (x[0] + y[0]) / 2, cpm = (cp1 + cp2) / 2;
    double hm = h1 + h2;
    if (cp1 * cp2 != 0)
        hm = std::abs(h1 - h2) <= 180 ? hm / 2 : hm < 360 ? (hm + 360) / 2 : (hm - 360) / 2;
    const double t = 1 - 0.17 * std::cos((hm - 30) * deg) + 0.24 * std::cos(2 * hm * deg) +
                     0.32 * std::cos((3 * hm + 6) * deg) - 0.20 * std::cos((4 * hm - 63) * deg);
    const double dtheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cpm, 7) / (std::pow(cpm, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * (lm - 50) * (lm - 50) / std::sqrt(20 + (lm - 50) * (lm - 50));
    const double sc = 1 + 0.045 * cpm, sh = 1 + 0.015 * cpm * t;
    const double rt = -std::sin(2 * dtheta * deg) * rc;
    return std::sqrt((dL / sl) * (dL / sl) + (dC / sc) * (dC / sc) + (dH / sh) * (dH / sh) +
                     rt * (dC / sc) * (dH / sh));
}

// How a player without one kind of cone sees a linear colour: Machado, Oliveira and Fernandes
// (2009) at full severity, clipped to what a screen shows.
struct Vision {
    const char* name;
    double m[3][3];
};
const Vision Visions[] = {
    {"normal", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia",
     {{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia",
     {{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.147602},
      {0.004733, 0.691367, 0.303900}}},
};

// A linear colour as the vision shows it.
Vec3 Seen_Linear(const Vision& v, const Vec3& rgb) {
    Vec3 out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(v.m[i][0] * rgb[0] + v.m[i][1] * rgb[1] + v.m[i][2] * rgb[2], 0.0, 1.0);
    return out;
}

double Luminance(const unsigned char* px) {
    return 0.2126 * Linear(px[0]) + 0.7152 * Linear(px[1]) + 0.0722 * Linear(px[2]);
}

// A gem's body, what the eye takes for its colour: its fully opaque pixels more than 2 px inside
// its silhouette (its outline and its blend into the tile left out), over every frame, in linear
// light.
std::vector<Vec3> Body_Pixels(const Gem& g) {
    constexpr int edge = 2;
    std::vector<Vec3> px;
    const std::string strip = Full((std::string("pieces/") + g.name + ".png").c_str());
    for (int f = 0; f < g.frames; ++f) {
        Pixels p = Read(strip, f, g.w, g.h, g.frames);
        auto inside = [&](int x, int y) {
            for (int dy = -edge; dy <= edge; ++dy)
                for (int dx = -edge; dx <= edge; ++dx) {
                    if (dx * dx + dy * dy > edge * edge) continue;
                    const int u = x + dx, v = y + dy;
                    if (u < 0 || v < 0 || u >= p.w || v >= p.h || p.alpha(u, v) != 255)
                        return false;
                }
            return true;
        };
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                if (inside(x, y)) {
                    const unsigned char* c = p.at(x, y);
                    px.push_back({Linear(c[0]), Linear(c[1]), Linear(c[2])});
                }
    }
    return px;
}

// The value a share q of the sorted values lies at, between neighbours.
double Quantile(const std::vector<double>& sorted, double q) {
    const double at = q * double(sorted.size() - 1);
    const size_t i = size_t(at);
    const double next = sorted[std::min(i + 1, sorted.size() - 1)];
    return sorted[i] + (next - sorted[i]) * (at - double(i));
}

// The body's colour as a vision sees it: each pixel seen, the lightest and darkest tenth (glints,
// the specular spot, the deepest facets) left out by L*, the rest averaged in linear light.
Vec3 Body_Lab(const std::vector<Vec3>& px, const Vision& v) {
    std::vector<Vec3> seen;
    std::vector<double> light;
    for (const Vec3& c : px) {
        seen.push_back(Seen_Linear(v, c));
        light.push_back(Lab_Of_Linear(seen.back())[0]);
    }
    std::vector<double> sorted = light;
    std::sort(sorted.begin(), sorted.end());
    const double lo = Quantile(sorted, 0.1), hi = Quantile(sorted, 0.9);
    Vec3 sum{0, 0, 0};
    int n = 0;
    for (size_t i = 0; i < seen.size(); ++i)
        if (light[i] >= lo && light[i] <= hi) {
            for (int k = 0; k < 3; ++k) sum[k] += seen[i][k];
            ++n;
        }
    for (double& c : sum) c /= std::max(n, 1);
    return Lab_Of_Linear(sum);
}

// The tiles a gem sits on, each frame measured by its plate: the pixels inside its rim (the
// floor's walls, the metal tiles' frame), seen one by one and averaged in linear light.
struct Tile {
    const char* name;
    int frames, rim;
};
const Tile Tiles[] = {{"tile_empty.png", 1, 6}, {"tile_1x40.png", 40, 5}, {"tile_2x40.png", 40, 5}};

Vec3 Plate_Lab(const Pixels& p, int rim, const Vision& v) {
    Vec3 sum{0, 0, 0};
    int n = 0;
    for (int y = rim; y < p.h - rim; ++y)
        for (int x = rim; x < p.w - rim; ++x) {
            const unsigned char* c = p.at(x, y);
            const Vec3 seen = Seen_Linear(v, {Linear(c[0]), Linear(c[1]), Linear(c[2])});
            for (int k = 0; k < 3; ++k) sum[k] += seen[k];
            ++n;
        }
    for (double& c : sum) c /= std::max(n, 1);
    return Lab_Of_Linear(sum);
}

// Pixels below full opacity that cannot be reached from the frame's border through other such
// pixels: holes inside the silhouette, where the tile would show through the gem.
int Count_Holes(const Pixels& p) {
    std::vector<char> seen(size_t(p.w) * p.h, 0);
    std::deque<std::pair<int, int>> q;
    auto push = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= p.w || y >= p.h || seen[size_t(y) * p.w + x] ||
            p.alpha(x, y) == 255)
            return;
        seen[size_t(y) * p.w + x] = 1;
        q.emplace_back(x, y);
    };
    for (int x = 0; x < p.w; ++x) push(x, 0), push(x, p.h - 1);
    for (int y = 0; y < p.h; ++y) push(0, y), push(p.w - 1, y);
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop_front();
        push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
    }
    int holes = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) holes += p.alpha(x, y) < 255 && !seen[size_t(y) * p.w + x];
    return holes;
}

} // namespace

TEST(ImageManifest, EveryPictureDecodesWithItsSizeGridAndFormat) {
    for (const Image_Entry& pic : Pictures()) {
        SCOPED_TRACE(pic.file);
        const std::string name = Full(pic.file);
        ASSERT_NE(Embed_Find(name), nullptr) << "not embedded";
        Image* whole = Image_Load(name, IMAGE_NONE);
        ASSERT_NE(whole, nullptr) << "does not decode";
        const int W = Image_Width(whole), H = Image_Height(whole);
        Pixmap_View v;
        ASSERT_TRUE(Image_LockPixels(whole, 0, &v));
        const int format = v.format;
        Image_Free(whole);

        if (const Size* size = Fixed_Size(pic.file)) {
            EXPECT_EQ(W, size->w);
            EXPECT_EQ(H, size->h);
        }
        if (Is_Jpeg(name) || pic.flags == IMAGE_DYNAMIC)
            EXPECT_EQ(format, PIXEL_RGB888) << "particle maps and photos carry no alpha";
        else
            EXPECT_EQ(format, PIXEL_RGBA8888) << "sprites need a real alpha channel";

        if (pic.cell_w) {
            // equal cells row by row; the play buttons keep three unused rows below their cells
            EXPECT_EQ(W % pic.cell_w, 0);
            EXPECT_GE((W / pic.cell_w) * (H / pic.cell_h), pic.frames);
            Image* anim = Image_LoadAnim(name, pic.cell_w, pic.cell_h, 0, pic.frames, pic.flags);
            ASSERT_NE(anim, nullptr);
            EXPECT_EQ(Image_Width(anim), pic.cell_w);
            EXPECT_EQ(Image_Height(anim), pic.cell_h);
            EXPECT_EQ(Image_Frames(anim), pic.frames);
            // an animation strip must really change over its cycle
            Pixmap_View a, b;
            ASSERT_TRUE(Image_LockPixels(anim, 0, &a));
            bool changes = false;
            for (int f = 1; f < pic.frames && !changes; ++f) {
                ASSERT_TRUE(Image_LockPixels(anim, f, &b));
                changes = !std::equal(a.pixels, a.pixels + size_t(a.pitch) * a.height, b.pixels);
            }
            EXPECT_TRUE(changes) << "every frame is the same";
            Image_Free(anim);
        } else {
            Image* img = Image_Load(name, pic.flags);
            ASSERT_NE(img, nullptr);
            Image_Free(img);
        }
    }
}

TEST(ImageManifest, EveryFixedSizeBelongsToALoadedPicture) {
    const std::vector<Image_Entry> pictures = Pictures();
    for (const Size& size : Sizes) {
        const bool loaded =
            std::any_of(pictures.begin(), pictures.end(),
                        [&](const Image_Entry& e) { return std::string(e.file) == size.file; });
        EXPECT_TRUE(loaded) << size.file << " is in no layer's table";
    }
}

TEST(ImageManifest, BackgroundsAreFullScreenAndFreeOfPureBlack) {
    // Loaded masked, so a pure black pixel would let the previous frame show through.
    for (char theme = 'A'; theme <= 'F'; ++theme)
        for (int v = 1; v <= 3; ++v) {
            const std::string name =
                std::string("incbin::images/bckg") + theme + char('0' + v) + ".jpg";
            SCOPED_TRACE(name);
            Pixels p = Read(name);
            ASSERT_EQ(p.w, 800);
            ASSERT_EQ(p.h, 600);
            ASSERT_EQ(p.channels, 3);
            int black = 0;
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) {
                    const unsigned char* c = p.at(x, y);
                    black += c[0] == 0 && c[1] == 0 && c[2] == 0;
                }
            EXPECT_EQ(black, 0);
        }
}

TEST(ImageManifest, MenuPicturesAgreeWhereTheyOverlap) {
    Pixels full = Read("incbin::images/interface/bckg_main_menu.jpg");
    Pixels bare = Read("incbin::images/interface/bckg_main_menu_nocastle.jpg");
    Pixels only = Read("incbin::images/interface/bckg_main_menu_onlycastle.jpg");
    ASSERT_EQ(full.w, 800);
    ASSERT_EQ(bare.w, 800);
    // the castle crop fades in over the menu: it must cover the castle and stay left of the chain
    ASSERT_GE(only.w, 340);
    ASSERT_GE(only.h, 342);
    EXPECT_LT(only.w, 490);
    int crop_diff = 0, outside_diff = 0, castle_diff = 0;
    for (int y = 0; y < only.h; ++y)
        for (int x = 0; x < only.w; ++x)
            crop_diff += !std::equal(only.at(x, y), only.at(x, y) + 3, full.at(x, y));
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const bool in_castle = x <= 340 && y >= 27 && y <= 342;
            const bool same = std::equal(bare.at(x, y), bare.at(x, y) + 3, full.at(x, y));
            (in_castle ? castle_diff : outside_diff) += !same;
        }
    EXPECT_EQ(crop_diff, 0);
    EXPECT_EQ(outside_diff, 0) << "the landscape differs outside the castle";
    EXPECT_GT(castle_diff, 20000) << "no castle painted";

    // the particle castle, 2.5x at (0, 27), lands on the painted castle
    Pixels map = Read("incbin::images/map_castle.png");
    int lit = 0, on_castle = 0;
    for (int y = 0; y < map.h; ++y)
        for (int x = 0; x < map.w; ++x) {
            if (map.at(x, y)[0] == 0) continue;
            ++lit;
            const int sx = int(x * 2.5 + 1.25), sy = int(27 + y * 2.5 + 1.25);
            on_castle += !std::equal(bare.at(sx, sy), bare.at(sx, sy) + 3, full.at(sx, sy));
        }
    EXPECT_GT(lit, 3000);
    EXPECT_GT(on_castle, lit * 9 / 10);
}

TEST(ImageManifest, ParticleMapsLineUpWithTheirPictures) {
    // title.png is map_title.png enlarged twice; its right 12 columns stay clear of the screen edge
    Pixels title = Read("incbin::images/interface/title.png");
    Pixels tmap = Read("incbin::images/map_title.png");
    ASSERT_EQ(title.w, 2 * tmap.w);
    ASSERT_EQ(title.h, 2 * tmap.h);
    for (int y = 0; y < title.h; ++y)
        for (int x = title.w - 12; x < title.w; ++x) {
            ASSERT_EQ(title.alpha(x, y), 0);
        }
    int lit = 0, agree = 0;
    for (int y = 0; y < tmap.h; ++y)
        for (int x = 0; x < tmap.w; ++x) {
            if (tmap.at(x, y)[0] == 0) continue;
            ++lit;
            agree += title.alpha(2 * x, 2 * y) + title.alpha(2 * x + 1, 2 * y + 1) > 128;
        }
    EXPECT_GT(lit, 1500);
    EXPECT_GT(agree, lit * 9 / 10);

    // the hourglass map has the shape of the HUD glass drawn at the same place
    Pixels back = Read("incbin::images/hourglass/hourglass_back.png");
    Pixels hmap = Read("incbin::images/map_hourglass.png");
    ASSERT_EQ(hmap.w, back.w);
    lit = agree = 0;
    for (int y = 0; y < hmap.h; ++y)
        for (int x = 0; x < hmap.w; ++x) {
            if (hmap.at(x, y)[0] == 0) continue;
            ++lit;
            agree += back.alpha(x, y) > 0;
        }
    EXPECT_GT(lit, 2000);
    EXPECT_GT(agree, lit * 95 / 100);

    // each hammer map is centred on the panel centre like its hammer picture
    struct H {
        const char* pic;
        const char* map;
        int w, h;
    } hammers[] = {
        {"interface/hammer.png", "interface/map_hammer.png", 70, 84},
        {"interface/hammer2.png", "interface/map_hammer2.png", 64, 101},
        {"interface/hammer3.png", "interface/map_hammer3.png", 76, 108},
    };
    for (const H& h : hammers) {
        SCOPED_TRACE(h.map);
        Pixels pic = Read(Full(h.pic), 0, h.w, h.h, 16);
        Pixels m = Read(Full(h.map));
        ASSERT_EQ(m.channels, 3);
        const int dx = int(734 - m.w / 2.0) - int(734 - h.w / 2.0);
        const int dy = int(471 - m.h / 2.0) - int(471 - h.h / 2.0);
        lit = agree = 0;
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x) {
                if (m.at(x, y)[0] == 0) continue;
                ++lit;
                const int px = x + dx, py = y + dy;
                agree += px >= 0 && py >= 0 && px < pic.w && py < pic.h && pic.alpha(px, py) > 0;
            }
        EXPECT_GT(lit, 300);
        EXPECT_GT(agree, lit * 95 / 100);
        EXPECT_LT(lit, m.w * m.h) << "no background left to keep dark";
    }
    for (const char* name : {"map_castle.png", "map_title.png", "map_hourglass.png"}) {
        Pixels p = Read(Full(name));
        EXPECT_GT(Count_Lit(p), 0) << name;
        EXPECT_LT(Count_Lit(p), p.w * p.h) << name;
    }
}

TEST(ImageManifest, FirstHammerFitsItsChargeBox) {
    // The charge clip is 66 x 77 from the icon's second column: ink outside it would always show.
    Pixels p = Read("incbin::images/interface/hammer.png", 0, 70, 84, 16);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (x < 2 || x > 67 || y > 76) {
                ASSERT_EQ(p.alpha(x, y), 0) << x << "," << y;
            }
}

TEST(ImageManifest, TileListHasTheGemLinesFirstWithCrLf) {
    const Embedded_File* f = Embed_Find("incbin::images/pieces/tiles.txt");
    ASSERT_NE(f, nullptr);
    const std::string text(reinterpret_cast<const char*>(f->data), f->size);
    const std::string expected_gems =
        "Gem0=44,34,40,15\r\nGem1=50,47,40,35\r\nGem2=40,44,32,15\r\nGem3=36,42,64,30\r\n"
        "Gem4=36,38,64,30\r\nGem5=45,45,40,15\r\nGem6=45,45,40,20\r\n";
    EXPECT_EQ(text.substr(0, expected_gems.size()), expected_gems);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    EXPECT_NE(text.find("ShadowGem6="), std::string::npos);
}

TEST(ImageManifest, FontsLoadCoverLatin1AndFitTheirLayouts) {
    struct F {
        const char* name;
        int size;
    } fonts[] = {
        {"incbin::.\\fonts\\l_10646.ttf", 16},  {"incbin::.\\fonts\\libertyn.ttf", 32},
        {"incbin::.\\fonts\\l_10646.ttf", 11},  {"incbin::.\\fonts\\squealer.ttf", 16},
        {"incbin::.\\fonts\\squealer.ttf", 14}, {"incbin::.\\fonts\\squealer.ttf", 20},
    };
    std::vector<Font*> loaded;
    for (const F& f : fonts) {
        SCOPED_TRACE(f.name);
        ASSERT_NE(Embed_Find(f.name), nullptr);
        Font* font = Font_Load(f.name, f.size);
        ASSERT_NE(font, nullptr);
        Font_Select(font);
        // accented letters have their own glyphs, as wide as the plain ones (a missing glyph
        // would take the box's width)
        EXPECT_EQ(Text_Width("\xE9"), Text_Width("e"));
        EXPECT_EQ(Text_Width("\xDC"), Text_Width("U"));
        EXPECT_EQ(Text_Width("\xF1"), Text_Width("n"));
        EXPECT_GT(Text_Width("\xDF\xE6\xF8"), 0);
        EXPECT_GT(Text_Height(), 0);
        loaded.push_back(font);
    }
    Font_Select(loaded[3]);
    EXPECT_LT(Text_Width("Replay Level"), 140 - 16);
    EXPECT_LT(Text_Width("Resume Game"), 140 - 16);
    Font_Select(loaded[4]);
    EXPECT_LT(Text_Width("Main Menu"), 90 - 8);
    Font_Select(loaded[1]);
    EXPECT_LT(Text_Width("Congratulations! You completed all levels !"), 800);
    // the tip box is sized with the display face and drawn with the plain one
    const char* tip = "Make matches over the golden tiles to remove them from the board before "
                      "the sand of the hourglass runs down.";
    Font_Select(loaded[3]);
    const int measured = Text_Width(tip);
    Font_Select(loaded[0]);
    EXPECT_LE(Text_Width(tip), measured);
    Font_Select(nullptr);
}

TEST(ImageManifest, EveryGemStandsOutFromEveryTileItCanSitOn) {
    // The gem's body against the plate of every frame of the empty, golden and silver tiles.
    const Vision& normal = Visions[0];
    for (const Gem& g : Gems) {
        const Vec3 body = Body_Lab(Body_Pixels(g), normal);
        for (const Tile& t : Tiles)
            for (int f = 0; f < t.frames; ++f) {
                Pixels p = Read(Full(t.name), f, 48, 48, t.frames);
                ASSERT_EQ(p.w, 48);
                EXPECT_GE(Delta_E(body, Plate_Lab(p, t.rim, normal)), 25.0)
                    << g.name << " on " << t.name << " frame " << f;
            }
    }
}

TEST(ImageManifest, ColourDistanceGivesThePublishedValues) {
    // Pairs from Sharma, Wu and Dalal's test data, across the hue wrap and at low chroma.
    struct Pair {
        Vec3 a, b;
        double de;
    } pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, -0.001, 2.49}, {50, 0.0009, -2.49}, 4.8045},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(Delta_E2000(p.a, p.b), p.de, 1e-4);
        EXPECT_NEAR(Delta_E2000(p.b, p.a), p.de, 1e-4);
    }
}

TEST(ImageManifest, EveryGemStandsOutFromEveryTileAndEveryOtherGemInEveryVision) {
    // Seen as each vision sees them, a gem's body stands CIEDE2000 20 from the plate of every tile
    // frame in normal vision and 12 with a cone type missing, and any two gems stand 10 apart
    // with a cone type missing.
    std::vector<Pixels> frames;
    std::vector<int> rims;
    std::vector<std::string> frame_names;
    for (const Tile& t : Tiles)
        for (int f = 0; f < t.frames; ++f) {
            frames.push_back(Read(Full(t.name), f, 48, 48, t.frames));
            ASSERT_EQ(frames.back().w, 48);
            rims.push_back(t.rim);
            frame_names.push_back(std::string(t.name) + " frame " + std::to_string(f));
        }
    std::vector<std::vector<Vec3>> bodies;
    for (const Gem& g : Gems) {
        bodies.push_back(Body_Pixels(g));
        ASSERT_FALSE(bodies.back().empty()) << g.name;
    }
    for (const Vision& v : Visions) {
        SCOPED_TRACE(v.name);
        const bool normal = std::string(v.name) == "normal";
        std::vector<Vec3> seen;
        for (const std::vector<Vec3>& b : bodies) seen.push_back(Body_Lab(b, v));
        for (size_t i = 0; i < seen.size(); ++i) {
            for (size_t c = 0; c < frames.size(); ++c) {
                EXPECT_GE(Delta_E2000(seen[i], Plate_Lab(frames[c], rims[c], v)),
                          normal ? 20.0 : 12.0)
                    << Gems[i].name << " on " << frame_names[c];
            }
            if (normal) continue;
            for (size_t j = i + 1; j < seen.size(); ++j) {
                EXPECT_GE(Delta_E2000(seen[i], seen[j]), 10.0)
                    << Gems[i].name << " and " << Gems[j].name;
            }
        }
    }
}

TEST(ImageManifest, GemsAndThePearlHaveNoHolesInTheirSilhouettes) {
    for (const Gem& g : Gems)
        for (int f = 0; f < g.frames; ++f) {
            Pixels p = Read(Full((std::string("pieces/") + g.name + ".png").c_str()), f, g.w, g.h,
                            g.frames);
            EXPECT_EQ(Count_Holes(p), 0) << g.name << " frame " << f;
        }
    for (int f = 0; f < 16; ++f) {
        EXPECT_EQ(Count_Holes(Read(Full("multicolor.png"), f, 56, 56, 16)), 0)
            << "pearl frame " << f;
    }
}

TEST(ImageManifest, TheRedBacteriaHasItsOwnShape) {
    // A player who cannot tell red from green must still tell the two kinds apart: their
    // silhouettes differ in every frame.
    for (int f = 0; f < 16; ++f) {
        Pixels plain = Read(Full("bacteria.png"), f, 48, 48, 16),
               red = Read(Full("bacteria_red.png"), f, 48, 48, 16);
        ASSERT_EQ(plain.w, 48);
        ASSERT_EQ(red.w, 48);
        int both = 0, either = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const bool a = plain.alpha(x, y) > 128, b = red.alpha(x, y) > 128;
                both += a && b;
                either += a || b;
            }
        EXPECT_LT(double(both) / either, 0.85) << "frame " << f;
    }
}

TEST(ImageManifest, TheGemShowsThroughTheDoubleChain) {
    // Within 20 px of the centre, where the gem lies, the chain covers at most 40 %.
    for (int f = 0; f < 32; ++f) {
        Pixels p = Read(Full("chain2.png"), f, 64, 64, 32);
        int inside = 0, covered = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (std::hypot(x - 31.5, y - 31.5) <= 20) {
                    ++inside;
                    covered += p.alpha(x, y) > 128;
                }
        EXPECT_LE(covered, inside * 40 / 100) << "frame " << f;
    }
}

TEST(ImageManifest, LevelMapNumbersReadOnTheMenuPicture) {
    // The map writes each level's number in white, centred 71 px below its slot: behind every
    // number the picture stays dark enough for white text (contrast 3:1 against the brightest
    // tenth of the pixels in the number's box).
    Pixels p = Read("incbin::images/interface/bckg_main_menu.jpg");
    ASSERT_EQ(p.w, 800);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) {
            const int cx = 45 + c * 125 + 40, cy = 43 + r * 93 + 71;
            std::vector<double> lum;
            for (int y = cy - 7; y <= cy + 7; ++y)
                for (int x = cx - 20; x <= cx + 20; ++x) lum.push_back(Luminance(p.at(x, y)));
            std::sort(lum.begin(), lum.end());
            const double p90 = lum[lum.size() * 9 / 10];
            EXPECT_GE(1.05 / (p90 + 0.05), 3.0) << "the number under slot " << c << "," << r;
        }
}
