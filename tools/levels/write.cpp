// From a design to the shipped files: the board is laid out in the game's own grid and saved by
// the game's level saver, so the file is exactly what the game reads; the thumbnail is drawn
// from the same design.
#include <algorithm>
#include <cstring>
#include <vector>

#include "board/conttile.h"
#include "board/levelfile.h"
#include "board/piece.h"
#include "board/table.h"
#include "platform/image.h"
#include "platform/values.h"
#include "tools/levels/design.h"

void Design_Save(const Level_Design& d, const std::string& path) {
    Pieces_Clear();
    Table_Reset();
    Table_W = d.w;
    Table_H = d.h;
    Cell_W = Cell_H = 48;
    Cell_Half_W = Cell_Half_H = 24;
    Table_X0 = Table_Y0 = 0;
    Time_Max = d.time_ms;
    Shield_Percent = Laser_Percent = Golden_Percent = 0;
    Bomb_Percent = d.bomb_percent;
    std::memcpy(Color_Weights, d.weights, sizeof Color_Weights);
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            const Design_Cell& c = d.At(x, y);
            Table_cell& cell = Table[x][y];
            cell.is_void = c.is_void;
            cell.background = cell.bg_initial = c.is_void ? 0 : c.layers;
            cell.ContTile = -1;
            cell.autospawn = c.spawn;
            if (c.is_void || c.kind == 0) continue;
            Piece* p = Piece_CreateKind(Cell_X(x), Cell_Y(y), c.kind);
            cell.piece_id = p; // the special kinds have placed themselves already
            p->shields_count = c.locks;
            p->bomb = c.bomb;
        }
    // The contour variants are drawn at random: a seed per level keeps the files reproducible.
    Rand_Seed(static_cast<uint32_t>(1000 + d.number));
    Table_BuildContours();
    Level_Save(path);
    Pieces_Clear();
}

namespace {

struct Rgb {
    int r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
            static_cast<int>(a.b + (b.b - a.b) * t)};
}

// The board's colours: a night-blue sky, slate cells, and the gold and silver tiles as the board
// draws them, a dark plate inside a bright rim (lit on the top and left, the metal's own colour on
// the other sides); a bronze frame.
const Rgb Sky_Top{26, 32, 70}, Sky_Bottom{8, 10, 28};
const Rgb Plain{44, 56, 92}, Plain_Edge{30, 38, 66};
const Rgb Gold{96, 74, 30}, Gold_Light{255, 228, 136}, Gold_Dark{200, 148, 46};
const Rgb Silver{70, 76, 88}, Silver_Light{246, 250, 255}, Silver_Dark{162, 170, 190};
const Rgb Frame{186, 146, 82}, Frame_Dark{92, 68, 36};

} // namespace

void Design_Thumbnail(const Level_Design& d, const std::string& path) {
    constexpr int W = 80, H = 60;
    std::vector<Rgb> px(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) px[y * W + x] = Mix(Sky_Top, Sky_Bottom, y / double(H - 1));

    // Whole pixels per cell, as large as fits with a margin for the frame.
    const int s = std::max(2, std::min((W - 6) / d.w, (H - 6) / d.h));
    const int ox = (W - s * d.w) / 2, oy = (H - s * d.h) / 2;
    std::vector<int> owner(W * H, -1); // the board cell under each pixel
    for (int cy = 0; cy < d.h; ++cy)
        for (int cx = 0; cx < d.w; ++cx) {
            if (!d.Board(cx, cy)) continue;
            const Design_Cell& c = d.At(cx, cy);
            for (int j = 0; j < s; ++j)
                for (int i = 0; i < s; ++i) {
                    const int x = ox + cx * s + i, y = oy + cy * s + j;
                    owner[y * W + x] = cy * d.w + cx;
                    const bool light = i == 0 || j == 0, dark = i == s - 1 || j == s - 1;
                    Rgb col;
                    if (c.layers == 0)
                        col = dark && s >= 5 ? Plain_Edge : Plain;
                    else if (c.layers == 1)
                        col = light ? Gold_Light : dark ? Gold_Dark : Gold;
                    else
                        col = light ? Silver_Light : dark ? Silver_Dark : Silver;
                    // Small cells get a softer rim, so the picture does not turn to stripes.
                    if (s < 5 && c.layers > 0)
                        col = Mix(c.layers == 1 ? Gold_Dark : Silver_Dark, col,
                                  light || dark ? 0.6 : 0.75);
                    px[y * W + x] = col;
                }
        }
    // The frame: one bronze pixel round the playing area, with a dark rim outside it.
    std::vector<Rgb> framed = px;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (owner[y * W + x] >= 0) continue;
            int near1 = 0, near2 = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= W || ny >= H || owner[ny * W + nx] < 0) continue;
                    if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
                        ++near1;
                    else
                        ++near2;
                }
            if (near1)
                framed[y * W + x] = Frame;
            else if (near2)
                framed[y * W + x] = Mix(framed[y * W + x], Frame_Dark, 0.8);
        }
    std::vector<unsigned char> rgb(W * H * 3);
    for (int i = 0; i < W * H; ++i) {
        rgb[i * 3] = static_cast<unsigned char>(std::clamp(framed[i].r, 0, 255));
        rgb[i * 3 + 1] = static_cast<unsigned char>(std::clamp(framed[i].g, 0, 255));
        rgb[i * 3 + 2] = static_cast<unsigned char>(std::clamp(framed[i].b, 0, 255));
    }
    Image_WriteJPEG(path, W, H, rgb.data(), W * 3, 3, 92);
}
