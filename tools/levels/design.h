// The level designer: 150 boards built from shapes, tile patterns and placed pieces along a
// rising curve, each written through the game's own level saver.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int Levels_Count = 150;

// One cell of a design, before it becomes a board cell.
struct Design_Cell {
    int is_void = 0;
    int layers = 0; // 0 plain, 1 golden, 2 silver over golden
    int kind = 0;   // 1-7 gem, 8 pearl, 9 launcher, 15 boulder; 0 left empty on purpose
    int locks = 0;  // chains on a gem
    int bomb = 0;
    int spawn = 0; // new pieces enter here: the top of every vertical run
};

struct Level_Design {
    int number = 0;
    int w = 0, h = 0;
    std::vector<Design_Cell> cells; // row by row
    int weights[16] = {};
    int bomb_percent = 0;
    int time_ms = 0;
    std::string shape; // a word for the table and the log

    Design_Cell& At(int x, int y) { return cells[static_cast<size_t>(y * w + x)]; }
    const Design_Cell& At(int x, int y) const { return cells[static_cast<size_t>(y * w + x)]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    bool Board(int x, int y) const { return Inside(x, y) && !At(x, y).is_void; }
};

// A small portable generator, so the same seed designs the same level everywhere.
struct Design_Rng {
    uint64_t state;
    explicit Design_Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint32_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
    int Range(int a, int b) {
        return a + static_cast<int>(Next() % static_cast<uint32_t>(b - a + 1));
    }
    double Real() { return Next() / 4294967296.0; }
    bool Chance(double p) { return Real() < p; }
};

// The design of level n (1-150), with the level time from `times_s` when it holds one (seconds,
// index n - 1), otherwise an estimate from the tile layers.
Level_Design Design_Level(int n, const std::vector<int>& times_s);

// Rules the designer keeps, shared with the winnability bot.
// True when three cells in a line make a match as they stand: pearls match every kind, boulders
// only themselves, launchers and empty cells break the run.
bool Design_WindowMatches(const Level_Design& d, int x, int y, int dx, int dy);
// True when no line of three on the board matches.
bool Design_Clean(const Level_Design& d);
// True when some swap of two free neighbours makes a run of at least `len`.
bool Design_HasSwap(const Level_Design& d, int len);
// Golden or silver cells, and the layers in all.
int Design_TiledCells(const Level_Design& d);
int Design_Layers(const Level_Design& d);

// Writes the design through the game's level saver (contours from the game's contour code).
void Design_Save(const Level_Design& d, const std::string& path);
// An 80 x 60 picture of the board: voids, plain, golden and silver tiles, the frame.
void Design_Thumbnail(const Level_Design& d, const std::string& path);

// The winnability run: plays the shipped files in [first, last] with `seeds` seeds each and
// writes the table and the measured times into the tools/levels folder of `root`.
int Prove_Levels(const std::string& root, int first, int last, int seeds);
