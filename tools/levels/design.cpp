// The 150 boards. The first twenty are laid out one by one, since each introduces a feature the
// tutorial explains on that level; from level 21 on a family of shapes and a tile pattern are
// chosen per level and the difficulty rises with the level number: bigger shaped boards, more
// colours, more silver, denser and double chains.
#include "tools/levels/design.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using Mask = std::vector<char>; // 1 = board cell, row by row

// ---- shapes ------------------------------------------------------------------------------

struct Shape {
    const char* name;
    std::function<bool(int x, int y, int w, int h, int variant)> keep;
};

double Centre_Dx(int x, int w) {
    return std::fabs(x - (w - 1) / 2.0) / std::max(1.0, (w - 1) / 2.0);
}
double Centre_Dy(int y, int h) {
    return std::fabs(y - (h - 1) / 2.0) / std::max(1.0, (h - 1) / 2.0);
}

// True when column x falls in one of the gaps that split the width into `parts` equal pieces.
bool In_Gap(int x, int w, int parts, int gap) {
    const int piece = (w - (parts - 1) * gap) / parts;
    if (parts == 2) return x >= (w - gap) / 2 && x < (w - gap) / 2 + gap;
    return (x >= piece && x < piece + gap) || (x >= w - piece - gap && x < w - piece);
}

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"open", [](int, int, int, int, int) { return true; }},
        {"cut corners",
         [](int x, int y, int w, int h, int v) {
             const int k = 1 + v % 3;
             const int cx = std::min(x, w - 1 - x), cy = std::min(y, h - 1 - y);
             return cx + cy >= k;
         }},
        {"diamond",
         [](int x, int y, int w, int h, int v) {
             return Centre_Dx(x, w) + Centre_Dy(y, h) <= 1.25 + 0.1 * (v % 3);
         }},
        {"cross",
         [](int x, int y, int w, int h, int v) {
             const double band = 0.38 + 0.08 * (v % 3);
             return Centre_Dx(x, w) <= band || Centre_Dy(y, h) <= band;
         }},
        {"castle",
         [](int x, int y, int w, int h, int v) {
             const int tower = 3;
             const bool in_tower = x < tower || x >= w - tower || std::abs(2 * x - (w - 1)) <= 2;
             if (y == 0) return in_tower && (v % 2 == 0 || x % 2 == 0 || x < 2 || x >= w - 2);
             if (y == 1) return in_tower || (x % 2 == 0) == (w % 2 == 1);
             // The gate: an arch in the middle of the bottom wall.
             if (y >= h - 2 && std::abs(2 * x - (w - 1)) <= 1 + (v % 2)) return false;
             return true;
         }},
        {"islands",
         // Three islands, or two on a narrow board, joined by causeways along the top and bottom.
         [](int x, int y, int w, int h, int v) {
             const int parts = w >= 17 ? 3 : 2;
             const int gap = parts == 2 ? 2 - w % 2 : 1 + v % 2;
             return !(In_Gap(x, w, parts, gap) && y >= 2 && y < h - 3);
         }},
        {"corridors",
         // Galleries: bars of holes across the middle, with shafts at both sides joining them.
         [](int x, int y, int w, int h, int v) {
             const int step = 5;
             const int shaft = 3;
             if (y > 1 && y < h - 3 && y % step == 2 + (v % 2)) return x < shaft || x >= w - shaft;
             return true;
         }},
        {"ring",
         [](int x, int y, int w, int h, int v) {
             const double r = 0.32 + 0.06 * (v % 3);
             return !(Centre_Dx(x, w) < r && Centre_Dy(y, h) < r);
         }},
        {"lattice",
         [](int x, int y, int w, int h, int v) {
             const int p = 4 + v % 2;
             const int mx = std::min(x, w - 1 - x), my = std::min(y, h - 1 - y);
             return !(mx % p == p - 1 && my % p == p - 1 && mx > 0 && my > 0);
         }},
        {"hourglass",
         [](int x, int y, int w, int h, int v) {
             const double waist = 0.35 + 0.08 * (v % 3);
             return Centre_Dx(x, w) <= waist + (1.0 - waist) * Centre_Dy(y, h) + 0.01;
         }},
        {"pyramid",
         [](int x, int y, int w, int h, int v) {
             const double top = 0.2 + 0.1 * (v % 3);
             return Centre_Dx(x, w) <= top + (1.0 - top) * y / std::max(1.0, h - 1.0) + 0.01;
         }},
        {"towers",
         // Two or three towers standing on a wide wall.
         [](int x, int y, int w, int h, int v) {
             if (y >= h - 4 - v % 2) return true;
             const int parts = w >= 17 ? 3 : 2;
             const int gap = parts == 2 ? 2 + (w % 2) : 2;
             return !In_Gap(x, w, parts, gap);
         }},
        {"vase",
         // A narrow neck over a wide body with rounded shoulders.
         [](int x, int y, int w, int h, int v) {
             const int neck = h / 3 + v % 2;
             if (y < neck) return Centre_Dx(x, w) <= 0.5 + 0.05 * (v % 3);
             if (y == neck) return Centre_Dx(x, w) <= 0.8;
             return y < h - 1 || Centre_Dx(x, w) <= 0.85;
         }},
        {"arches",
         [](int x, int y, int w, int h, int v) {
             if (y < h - 3) return true;
             const int period = 4 + v % 2;
             const int mx = std::min(x, w - 1 - x);
             const int phase = mx % period;
             return !(phase == period / 2 && y >= h - 2 + (phase == period / 2 ? 0 : 1) && mx > 0);
         }},
    };
    return shapes;
}

int Shape_Index(const char* name) {
    const auto& s = Shapes();
    for (size_t i = 0; i < s.size(); ++i)
        if (std::string(s[i].name) == name) return static_cast<int>(i);
    return 0;
}

bool Mask_Board(const Mask& m, int w, int h, int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && m[static_cast<size_t>(y * w + x)];
}

// A cell needs a line of three board cells across it both ways: a cell that lies in none could
// never be matched, and a strip only two cells wide changes only through its own matches, so it
// can freeze with tiles left and no swap to make there.
bool In_Window(const Mask& m, int w, int h, int x, int y) {
    bool across = false, down = false;
    for (int s = -2; s <= 0; ++s) {
        across |= Mask_Board(m, w, h, x + s, y) && Mask_Board(m, w, h, x + s + 1, y) &&
                  Mask_Board(m, w, h, x + s + 2, y);
        down |= Mask_Board(m, w, h, x, y + s) && Mask_Board(m, w, h, x, y + s + 1) &&
                Mask_Board(m, w, h, x, y + s + 2);
    }
    return across && down;
}

// Drops such cells and crumbs of fewer than nine cells, until nothing changes.
void Mask_Clean(Mask& m, int w, int h) {
    for (bool changed = true; changed;) {
        changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (m[y * w + x] && !In_Window(m, w, h, x, y)) m[y * w + x] = 0, changed = true;
        std::vector<int> comp(m.size(), -1);
        for (int start = 0; start < w * h; ++start) {
            if (!m[start] || comp[start] >= 0) continue;
            std::vector<int> stack = {start}, cells;
            comp[start] = start;
            while (!stack.empty()) {
                const int c = stack.back();
                stack.pop_back();
                cells.push_back(c);
                const int cx = c % w, cy = c / w;
                const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (auto& d : nb) {
                    const int nx = cx + d[0], ny = cy + d[1];
                    if (Mask_Board(m, w, h, nx, ny) && comp[ny * w + nx] < 0) {
                        comp[ny * w + nx] = start;
                        stack.push_back(ny * w + nx);
                    }
                }
            }
            if (cells.size() < 9) {
                for (int c : cells) m[c] = 0;
                changed = true;
            }
        }
    }
}

// ---- tile patterns -------------------------------------------------------------------------

// A score in [0, 1] per cell; the cells with the lowest scores get the pattern's layer first.
// Every pattern is mirror-symmetric, like the shapes.
using Pattern = std::function<double(int x, int y, int w, int h)>;

const std::vector<std::pair<const char*, Pattern>>& Patterns() {
    static const std::vector<std::pair<const char*, Pattern>> p = {
        {"centre",
         [](int x, int y, int w, int h) { return std::max(Centre_Dx(x, w), Centre_Dy(y, h)); }},
        {"edge", [](int x, int y, int w,
                    int h) { return 1.0 - std::max(Centre_Dx(x, w), Centre_Dy(y, h)); }},
        {"rings",
         [](int x, int y, int w, int h) {
             const double d = std::max(Centre_Dx(x, w), Centre_Dy(y, h));
             return std::fmod(d * 2.5, 1.0);
         }},
        {"stripes", [](int, int y, int, int) { return (y % 3) / 3.0 + 0.1 * ((y / 3) % 2); }},
        {"columns",
         [](int x, int, int w, int) {
             const int m = std::min(x, w - 1 - x);
             return (m % 3) / 3.0 + 0.05 * (m / 3 % 2);
         }},
        {"checker",
         [](int x, int y, int w, int h) {
             return ((x + y) % 2) * 0.5 + 0.49 * Centre_Dy(y, h) * Centre_Dx(x, w);
         }},
        {"top", [](int x, int y, int w, int h) { return (y + 0.3 * Centre_Dx(x, w)) / h; }},
        {"bottom",
         [](int x, int y, int w, int h) { return 1.0 - (y + 1.0 - 0.3 * Centre_Dx(x, w)) / h; }},
        {"diagonals",
         [](int x, int y, int w, int) {
             const int m = std::min(x, w - 1 - x);
             return ((m + y) % 4) / 4.0;
         }},
    };
    return p;
}

// Marks the fraction `share` of the cells whose layer is `from` with the lowest pattern scores.
void Apply_Pattern(Level_Design& d, const Pattern& pattern, double share, int from, int to) {
    std::vector<std::pair<double, int>> cells;
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x)
            if (d.Board(x, y) && d.At(x, y).layers == from) {
                // A tiny tie-break by position makes only mirror twins score alike.
                const double order = 1e-7 * (y * d.w + std::min(x, d.w - 1 - x));
                cells.push_back({pattern(x, y, d.w, d.h) + order, y * d.w + x});
            }
    std::stable_sort(cells.begin(), cells.end(),
                     [](auto& a, auto& b) { return a.first < b.first - 1e-9; });
    const size_t n = static_cast<size_t>(std::lround(share * cells.size()));
    // Cells with the same score as the last one taken go too, so the pattern stays symmetric.
    size_t i = 0;
    for (; i < cells.size() && i < n; ++i)
        d.cells[static_cast<size_t>(cells[i].second)].layers = to;
    while (i > 0 && i < cells.size() && std::fabs(cells[i].first - cells[i - 1].first) < 1e-9)
        d.cells[static_cast<size_t>(cells[i++].second)].layers = to;
}

// ---- pieces --------------------------------------------------------------------------------

// The kind a run through this cell must share, or -1 when the cell breaks runs.
int Run_Kind(const Design_Cell& c) {
    if (c.is_void || c.kind == 0 || c.kind == 9) return -1;
    return c.kind;
}

bool Kinds_Match(int a, int b, int c) {
    if (a < 0 || b < 0 || c < 0) return false;
    int k = 8;
    for (int v : {a, b, c}) {
        if (v == 8) continue;
        if (k == 8)
            k = v;
        else if (k != v)
            return false;
    }
    return true;
}

// Longest run through (x, y) along (dx, dy) as the kinds stand.
int Run_Length(const Level_Design& d, int x, int y, int dx, int dy) {
    if (!d.Board(x, y) || Run_Kind(d.At(x, y)) < 0) return 0;
    int best = 0;
    // Try every window start that includes the cell; a run is a stretch whose kinds share one.
    for (int a = -16; a <= 0; ++a) {
        int k = 8, len = 0;
        bool has_cell = false;
        for (int i = a;; ++i) {
            const int cx = x + i * dx, cy = y + i * dy;
            if (!d.Board(cx, cy)) break;
            const int rk = Run_Kind(d.At(cx, cy));
            if (rk < 0) break;
            if (rk != 8) {
                if (k == 8)
                    k = rk;
                else if (k != rk)
                    break;
            }
            ++len;
            if (i == 0) has_cell = true;
            if (has_cell) best = std::max(best, len);
        }
    }
    return best;
}

// Windows of three through (x, y) whose cells are all decided.
bool Makes_Match_At(const Level_Design& d, int x, int y, const std::vector<char>& decided) {
    for (int dir = 0; dir < 2; ++dir) {
        const int dx = dir == 0 ? 1 : 0, dy = dir == 0 ? 0 : 1;
        for (int s = -2; s <= 0; ++s) {
            bool all = true;
            int k[3];
            for (int i = 0; i < 3 && all; ++i) {
                const int cx = x + (s + i) * dx, cy = y + (s + i) * dy;
                if (!d.Board(cx, cy) || !decided[cy * d.w + cx])
                    all = false;
                else
                    k[i] = Run_Kind(d.At(cx, cy));
            }
            if (all && Kinds_Match(k[0], k[1], k[2])) return true;
        }
    }
    return false;
}

// Gems for every cell not holding a placed piece, so that no line of three matches.
bool Fill_Gems(Level_Design& d, const std::vector<int>& colours, Design_Rng& rng,
               const std::vector<char>& fill) {
    std::vector<char> decided(d.cells.size(), 0);
    for (size_t i = 0; i < d.cells.size(); ++i) decided[i] = !fill[i];
    bool clean = true;
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            const size_t i = static_cast<size_t>(y * d.w + x);
            if (!fill[i]) continue;
            std::vector<int> order = colours;
            for (size_t j = order.size(); j > 1; --j)
                std::swap(order[j - 1], order[rng.Range(0, static_cast<int>(j) - 1)]);
            decided[i] = 1;
            bool placed = false;
            for (int c : order) {
                d.cells[i].kind = c;
                if (!Makes_Match_At(d, x, y, decided)) {
                    placed = true;
                    break;
                }
            }
            if (!placed) clean = false;
        }
    return clean;
}

bool Free_Piece(const Design_Cell& c) { return !c.is_void && c.kind != 0 && c.locks == 0; }

// ---- the curve ----------------------------------------------------------------------------

struct Plan {
    int w = 9, h = 9;
    const char* shape = "open";
    int variant = 0;
    int colours = 5;
    double plain = 0; // share of board cells without a tile
    const char* plain_pattern = "edge";
    double silver = 0; // share of tiled cells under silver
    const char* silver_pattern = "centre";
    double chains1 = 0, chains2 = 0; // share of gems with one and two chains
    int pearls = 0;                  // placed pearls
    int bombs = 0;                   // placed bombs
    int boulders = 0;                // placed boulders
    int launchers = 0;               // placed launchers
    int pearl_weight = 0, launcher_weight = 0, boulder_weight = 0;
    int bomb_percent = 0;
    int budget = 1000; // most tile layers a steady player clears in time
};

// The first twenty levels, each with the feature its tutorial tip explains.
Plan Early_Plan(int n) {
    Plan p;
    switch (n) {
    case 1:
        p.w = 7, p.h = 9, p.plain = 0.45, p.plain_pattern = "edge";
        break;
    case 2:
        p.w = 8, p.h = 9, p.shape = "cut corners", p.plain = 0.35, p.plain_pattern = "top";
        break;
    case 3:
        p.w = 9, p.h = 10, p.plain = 0.1, p.plain_pattern = "top";
        break;
    case 4:
        p.w = 10, p.h = 10, p.shape = "lattice", p.variant = 1, p.plain = 0.05,
        p.plain_pattern = "edge";
        break;
    case 5:
        p.w = 8, p.h = 10;
        break; // laid out by Chain_Level
    case 6:
        p.w = 9, p.h = 10, p.shape = "cut corners", p.plain = 0.15, p.plain_pattern = "top",
        p.pearls = 1, p.chains1 = 0.04;
        break;
    case 7:
        p.w = 9, p.h = 11, p.shape = "diamond", p.variant = 2, p.plain = 0.1, p.chains1 = 0.04,
        p.chains2 = 0.03;
        break;
    case 8:
        p.w = 10, p.h = 11, p.silver = 0.12, p.silver_pattern = "centre", p.chains1 = 0.04;
        break;
    case 9:
        p.w = 10, p.h = 11, p.shape = "castle", p.silver = 0.1, p.silver_pattern = "stripes",
        p.chains1 = 0.05;
        break;
    case 10:
        p.w = 11, p.h = 11, p.shape = "ring", p.silver = 0.15, p.silver_pattern = "rings",
        p.chains1 = 0.05, p.chains2 = 0.02;
        break;
    case 11:
        p.w = 11, p.h = 12, p.shape = "hourglass", p.silver = 0.15, p.silver_pattern = "top",
        p.chains1 = 0.06;
        break;
    case 12:
        p.w = 12, p.h = 12, p.shape = "islands", p.variant = 1, p.silver = 0.18,
        p.silver_pattern = "columns", p.chains1 = 0.06, p.chains2 = 0.02;
        break;
    case 13:
        p.w = 11, p.h = 12, p.shape = "cut corners", p.variant = 1, p.silver = 0.18, p.bombs = 3,
        p.bomb_percent = 1, p.chains1 = 0.05;
        break;
    case 14:
        p.w = 12, p.h = 12, p.shape = "pyramid", p.silver = 0.2, p.silver_pattern = "bottom",
        p.bombs = 2, p.bomb_percent = 1, p.chains1 = 0.06;
        break;
    case 15:
        p.w = 12, p.h = 13, p.shape = "cross", p.variant = 2, p.silver = 0.2,
        p.silver_pattern = "checker", p.bombs = 2, p.bomb_percent = 1, p.chains1 = 0.06,
        p.chains2 = 0.03;
        break;
    case 16:
        p.w = 11, p.h = 12, p.shape = "castle", p.variant = 1, p.silver = 0.2, p.boulders = 2,
        p.bomb_percent = 1, p.chains1 = 0.05;
        break;
    case 17:
        p.w = 12, p.h = 13, p.shape = "corridors", p.silver = 0.22, p.silver_pattern = "rings",
        p.bombs = 2, p.bomb_percent = 1, p.chains1 = 0.06, p.chains2 = 0.02;
        break;
    case 18:
        p.w = 13, p.h = 13, p.shape = "diamond", p.silver = 0.22, p.silver_pattern = "edge",
        p.boulders = 1, p.bomb_percent = 1, p.chains1 = 0.06, p.chains2 = 0.03;
        break;
    case 19:
        p.w = 13, p.h = 13, p.shape = "towers", p.silver = 0.24, p.silver_pattern = "top",
        p.bombs = 2, p.bomb_percent = 1, p.chains1 = 0.07, p.chains2 = 0.03;
        break;
    case 20:
        p.w = 12, p.h = 13, p.shape = "vase", p.silver = 0.22, p.silver_pattern = "centre",
        p.launchers = 2, p.launcher_weight = 1, p.bomb_percent = 1, p.chains1 = 0.06,
        p.chains2 = 0.02;
        break;
    }
    if (n >= 6) p.pearl_weight = 4;
    if (n >= 9) p.colours = 5;
    return p;
}

// Levels 21-150: the shape family walks a fixed order, so neighbours always differ, and every
// measure of difficulty rises with t.
Plan Late_Plan(int n, Design_Rng& rng) {
    static const char* const order[] = {"diamond", "castle",      "islands", "lattice", "corridors",
                                        "ring",    "hourglass",   "cross",   "towers",  "pyramid",
                                        "vase",    "cut corners", "arches",  "open"};
    constexpr int families = sizeof order / sizeof order[0];
    static const char* const silver_order[] = {"centre",  "rings", "stripes",   "edge",  "checker",
                                               "columns", "top",   "diagonals", "bottom"};
    const double t = (n - 21) / 129.0;
    Plan p;
    const int k = n - 21;
    p.shape = order[k % families];
    p.variant = (k / families) % 3;
    p.silver_pattern = silver_order[(k * 5) % 9];
    p.h = std::clamp(11 + static_cast<int>(std::lround(6 * t)) + rng.Range(-1, 1), 10, 17);
    p.w = std::clamp(p.h + rng.Range(-2, 1), 9, 17);
    // A few tall narrow towers and wide halls for variety.
    if (n % 17 == 0) p.w = std::max(7, p.h - 5), p.shape = "open";
    if (n % 23 == 0 && p.h >= 16) p.w = 18;
    // Every tenth level is a breather: one colour fewer and less silver.
    const bool breather = n % 10 == 5;
    p.colours = n < 40 ? 5 : 6;
    if (breather) p.colours = std::max(5, p.colours - 1);
    p.plain = n < 40 ? 0.06 : 0.0;
    p.plain_pattern = "edge";
    p.silver = std::min(0.7, 0.22 + 0.45 * t) * (breather ? 0.5 : 1.0);
    p.chains1 = 0.05 + 0.06 * t;
    p.chains2 = 0.02 + 0.04 * t;
    p.pearls = rng.Range(0, 2);
    p.bombs = rng.Range(0, 3);
    p.bomb_percent = t < 0.3 ? 1 : rng.Range(1, 2);
    p.pearl_weight = 4 + static_cast<int>(std::lround(2 * t));
    p.launcher_weight = n % 3 == 0 ? 0 : 1;
    p.launchers = n % 4 == 0 ? 1 : 0;
    p.boulders = n % 5 == 2 ? 2 : 0;
    p.budget = 150 + (n - 21) * 100 / 129;

    // Levels the winnability run found too hard by swaps alone, eased by hand.
    switch (n) {
    case 53:
        p.variant = 1, p.chains1 *= 0.5, p.chains2 = 0;
        break; // tiles left in the galleries
    case 72:
        p.boulders = 0;
        break; // a tile stuck beside a boulder
    case 80:
        p.variant = 1, p.chains2 *= 0.5;
        break; // tiles stuck between holes
    case 124:
        p.budget -= 25;
        break; // too slow on the slower seeds
    case 150:
        p.budget -= 25;
        break;
    }
    return p;
}

void Pick_Colours(int n, int count, Level_Design& d) {
    if (n <= 4) { // the five colours of the first level
        for (int k : {1, 3, 4, 5, 6}) d.weights[k] = 10;
        return;
    }
    Design_Rng rng(static_cast<uint64_t>(n) * 7919);
    std::vector<int> all = {1, 2, 3, 4, 5, 6, 7};
    for (size_t j = all.size(); j > 1; --j)
        std::swap(all[j - 1], all[rng.Range(0, static_cast<int>(j) - 1)]);
    for (int i = 0; i < count; ++i) d.weights[all[static_cast<size_t>(i)]] = 10;
}

std::vector<int> Gem_Colours(const Level_Design& d) {
    std::vector<int> c;
    for (int k = 1; k <= 7; ++k)
        if (d.weights[k] > 0) c.push_back(k);
    return c;
}

void Mark_Spawns(Level_Design& d) {
    for (int x = 0; x < d.w; ++x)
        for (int y = 0; y < d.h; ++y)
            d.At(x, y).spawn = d.Board(x, y) && !d.Board(x, y - 1) ? 1 : 0;
}

// Cells that may take a placed piece: a board cell holding a free gem, not a spawn cell.
std::vector<int> Gem_Cells(const Level_Design& d, bool allow_spawn) {
    std::vector<int> out;
    for (int i = 0; i < d.w * d.h; ++i) {
        const Design_Cell& c = d.cells[static_cast<size_t>(i)];
        if (!c.is_void && c.kind == 0 && (allow_spawn || !c.spawn) && c.locks == 0 && !c.bomb)
            out.push_back(i);
    }
    return out;
}

// A chained gem needs a line of three through it whose other cells can hold free gems.
bool Chain_Fits(const Level_Design& d, int x, int y) {
    for (int dir = 0; dir < 2; ++dir) {
        const int dx = dir == 0 ? 1 : 0, dy = dir == 0 ? 0 : 1;
        for (int s = -2; s <= 0; ++s) {
            bool ok = true;
            for (int i = 0; i < 3 && ok; ++i) {
                const int cx = x + (s + i) * dx, cy = y + (s + i) * dy;
                if (cx == x && cy == y) continue;
                ok = d.Board(cx, cy) && d.At(cx, cy).locks == 0 && d.At(cx, cy).kind == 0;
            }
            if (ok) return true;
        }
    }
    return false;
}

bool Chain_Neighbour(const Level_Design& d, int x, int y) {
    const int nb[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& o : nb)
        if (d.Board(x + o[0], y + o[1]) && d.At(x + o[0], y + o[1]).locks) return true;
    return false;
}

void Place_Chains(Level_Design& d, double share, int locks, Design_Rng& rng) {
    std::vector<int> cells = Gem_Cells(d, false);
    const int want = static_cast<int>(std::lround(share * cells.size()));
    for (size_t j = cells.size(); j > 1; --j)
        std::swap(cells[j - 1], cells[rng.Range(0, static_cast<int>(j) - 1)]);
    int placed = 0;
    for (int i : cells) {
        if (placed >= want) break;
        const int x = i % d.w, y = i / d.w;
        if (Chain_Neighbour(d, x, y)) continue;
        d.At(x, y).locks = locks;
        if (!Chain_Fits(d, x, y)) {
            d.At(x, y).locks = 0;
            continue;
        }
        ++placed;
    }
}

// A placed special piece on a random free gem cell, preferring the middle rows.
void Place_Kind(Level_Design& d, int kind, int count, Design_Rng& rng) {
    for (int n = 0; n < count; ++n) {
        std::vector<int> cells = Gem_Cells(d, false);
        std::vector<int> middle;
        for (int i : cells)
            if (i / d.w >= d.h / 4 && i / d.w <= d.h - 2) middle.push_back(i);
        const std::vector<int>& from = middle.empty() ? cells : middle;
        if (from.empty()) return;
        const int i = from[static_cast<size_t>(rng.Range(0, static_cast<int>(from.size()) - 1))];
        d.cells[static_cast<size_t>(i)].kind = kind;
    }
}

// Boulders sink to the bottom of their columns, so they go on the bottom row, on plain cells
// away from the board's edge, with plain cells on either side: a tile beside a boulder keeps
// only the lines through the boulder or up its own column to be matched in.
void Place_Boulders(Level_Design& d, int count, Design_Rng& rng) {
    std::vector<int> columns;
    const int y = d.h - 1;
    // Two plain cells either side where the bottom row is wide enough, else one.
    int margin = 2;
    for (; margin >= 1 && columns.empty(); --margin)
        for (int x = 2; x < d.w - 2; ++x) {
            bool room = d.Board(x, y - 1);
            for (int dx = -margin; dx <= margin; ++dx) room = room && d.Board(x + dx, y);
            if (room) columns.push_back(x);
        }
    ++margin;
    for (size_t j = columns.size(); j > 1; --j)
        std::swap(columns[j - 1], columns[rng.Range(0, static_cast<int>(j) - 1)]);
    std::vector<int> used;
    for (int x : columns) {
        if (static_cast<int>(used.size()) >= count) break;
        bool near = false;
        for (int u : used) near |= std::abs(u - x) <= 1;
        if (near) continue;
        used.push_back(x);
        for (int dx = -margin; dx <= margin; ++dx) d.At(x + dx, y).layers = 0;
        Design_Cell& bottom = d.At(x, y);
        bottom.kind = 15;
        bottom.locks = 0;
        bottom.bomb = 0;
    }
}

void Place_Bombs(Level_Design& d, int count, Design_Rng& rng) {
    std::vector<int> cells = Gem_Cells(d, false);
    for (size_t j = cells.size(); j > 1; --j)
        std::swap(cells[j - 1], cells[rng.Range(0, static_cast<int>(j) - 1)]);
    for (int i = 0; i < count && i < static_cast<int>(cells.size()); ++i)
        d.cells[static_cast<size_t>(cells[i])].bomb = 1;
}

// Level 5: a row of chained gems across the board over an empty area; the gems fall into it
// once their chains break.
void Chain_Level(Level_Design& d) {
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x) {
            Design_Cell& c = d.At(x, y);
            c.layers = y >= 3 ? 1 : (y == 2 && x > 0 && x < d.w - 1 ? 1 : 0);
            if (y == 3) c.locks = 1;
            if (y > 3) c.kind = -1; // stays empty
        }
}

int Estimate_Time_S(const Level_Design& d) {
    const int s = 60 + static_cast<int>(1.6 * Design_Layers(d));
    return std::clamp((s + 29) / 30 * 30, 240, 600);
}

} // namespace

bool Design_WindowMatches(const Level_Design& d, int x, int y, int dx, int dy) {
    int k[3];
    for (int i = 0; i < 3; ++i) {
        const int cx = x + i * dx, cy = y + i * dy;
        if (!d.Board(cx, cy)) return false;
        k[i] = Run_Kind(d.At(cx, cy));
    }
    return Kinds_Match(k[0], k[1], k[2]);
}

bool Design_HasSwap(const Level_Design& d0, int len) {
    Level_Design d = d0;
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x)
            for (int dir = 0; dir < 2; ++dir) {
                const int x2 = x + (dir == 0), y2 = y + (dir == 1);
                if (!d.Board(x2, y2) || !Free_Piece(d.At(x, y)) || !Free_Piece(d.At(x2, y2)))
                    continue;
                std::swap(d.At(x, y).kind, d.At(x2, y2).kind);
                std::swap(d.At(x, y).bomb, d.At(x2, y2).bomb);
                int best = 0;
                for (auto [cx, cy] : {std::pair{x, y}, std::pair{x2, y2}})
                    best =
                        std::max({best, Run_Length(d, cx, cy, 1, 0), Run_Length(d, cx, cy, 0, 1)});
                std::swap(d.At(x, y).kind, d.At(x2, y2).kind);
                std::swap(d.At(x, y).bomb, d.At(x2, y2).bomb);
                if (best >= len) return true;
            }
    return false;
}

bool Design_Clean(const Level_Design& d) {
    for (int y = 0; y < d.h; ++y)
        for (int x = 0; x < d.w; ++x)
            if (Design_WindowMatches(d, x, y, 1, 0) || Design_WindowMatches(d, x, y, 0, 1))
                return false;
    return true;
}

int Design_TiledCells(const Level_Design& d) {
    int n = 0;
    for (const Design_Cell& c : d.cells) n += !c.is_void && c.layers > 0;
    return n;
}

int Design_Layers(const Level_Design& d) {
    int n = 0;
    for (const Design_Cell& c : d.cells) n += c.is_void ? 0 : c.layers;
    return n;
}

Level_Design Design_Level(int n, const std::vector<int>& times_s) {
    Design_Rng rng(static_cast<uint64_t>(n));
    Plan p = n <= 20 ? Early_Plan(n) : Late_Plan(n, rng);

    // The board, shrunk (less silver first, then a smaller board) until its tile layers fit
    // the level's budget, which rises with the level: a steady player must clear it in time.
    Level_Design d;
    const int budget = p.budget;
    for (int shrink_turn = 0;;) {
        d = Level_Design{};
        d.number = n;
        d.w = p.w;
        d.h = p.h;
        d.shape = p.shape;
        Mask m(static_cast<size_t>(p.w * p.h), 0);
        const Shape& shape = Shapes()[static_cast<size_t>(Shape_Index(p.shape))];
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                // Both halves must agree, so every board is mirror-symmetric.
                m[y * p.w + x] = shape.keep(x, y, p.w, p.h, p.variant) &&
                                 shape.keep(p.w - 1 - x, y, p.w, p.h, p.variant);
        Mask_Clean(m, p.w, p.h);
        d.cells.assign(m.size(), Design_Cell{});
        for (size_t i = 0; i < m.size(); ++i) {
            d.cells[i].is_void = !m[i];
            d.cells[i].layers = m[i] ? 1 : 0;
        }
        Mark_Spawns(d);

        // Tiles: plain cells first, then silver over part of the golden ones.
        auto pattern = [](const char* name) {
            for (auto& [pn, f] : Patterns())
                if (std::string(pn) == name) return f;
            return Patterns()[0].second;
        };
        if (p.plain > 0) Apply_Pattern(d, pattern(p.plain_pattern), p.plain, 1, 0);
        if (p.silver > 0) Apply_Pattern(d, pattern(p.silver_pattern), p.silver, 1, 2);
        // A corner cell is matched only along its two edges, rarely; one layer there is enough.
        for (int y = 0; y < d.h; ++y)
            for (int x = 0; x < d.w; ++x) {
                const int sides =
                    d.Board(x - 1, y) + d.Board(x + 1, y) + d.Board(x, y - 1) + d.Board(x, y + 1);
                if (d.Board(x, y) && sides <= 2) d.At(x, y).layers = std::min(d.At(x, y).layers, 1);
            }
        if (Design_Layers(d) <= budget) break;
        // Take turns: a little less silver, then a row or a column less, so the late levels
        // keep both their size and their silver.
        const bool can_shrink = p.w > 11 || p.h > 12;
        if (p.silver > 0.2 && (!can_shrink || shrink_turn % 2 == 0)) {
            p.silver -= 0.04;
        } else if (can_shrink) {
            if (p.w >= p.h && p.w > 11)
                p.w -= 1;
            else
                p.h -= 1;
        } else {
            break;
        }
        ++shrink_turn;
    }

    Pick_Colours(n, p.colours, d);
    d.weights[8] = p.pearl_weight;
    d.weights[9] = p.launcher_weight;
    d.weights[15] = p.boulder_weight;
    d.bomb_percent = p.bomb_percent;

    if (n == 5) Chain_Level(d);
    // Placed pieces, then gems everywhere else with no line of three; the early levels also
    // need the swaps their tips point at (level 4: one making four in a row), and every level
    // needs a first move. A layout that cannot have both is placed again.
    const Level_Design base = d;
    const int need = n == 4 ? 4 : 3;
    for (int attempt = 0; attempt < 400; ++attempt) {
        d = base;
        Place_Boulders(d, p.boulders, rng);
        Place_Kind(d, 8, p.pearls, rng);
        Place_Kind(d, 9, p.launchers, rng);
        Place_Chains(d, p.chains2, 2, rng);
        Place_Chains(d, p.chains1, 1, rng);
        Place_Bombs(d, p.bombs, rng);
        std::vector<char> fill(d.cells.size(), 0);
        for (size_t i = 0; i < d.cells.size(); ++i) {
            if (d.cells[i].kind == -1)
                d.cells[i].kind = 0;
            else
                fill[i] = !d.cells[i].is_void && d.cells[i].kind == 0;
        }
        if (Fill_Gems(d, Gem_Colours(d), rng, fill) && Design_Clean(d) && Design_HasSwap(d, need))
            break;
        if (attempt == 399) std::fprintf(stderr, "level %d: no clean layout found\n", n);
    }

    d.time_ms = 1000 * (n - 1 < static_cast<int>(times_s.size()) && times_s[n - 1] > 0
                            ? times_s[n - 1]
                            : Estimate_Time_S(d));
    return d;
}
