// sparkvale-levels: designs the 150 levels and writes them with their thumbnails into assets/,
// shows a design as text, and plays the shipped levels to prove them winnable.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/conttile.h"
#include "board/draw.h"
#include "board/piece.h"
#include "board/table.h"
#include "tools/levels/design.h"

namespace {

void Usage() {
    std::fprintf(
        stderr,
        "usage: sparkvale-levels write <repository>\n"
        "         writes assets/levels/level_NNN.qzl and assets/images/LevelNNN.jpg for all 150 "
        "levels,\n"
        "         with the level times of tools/levels/times.txt where it gives one\n"
        "       sparkvale-levels show <level>\n"
        "         prints a design as text\n"
        "       sparkvale-levels prove <repository> [first last] [seeds]\n"
        "         plays the shipped levels and writes tools/levels/winnability.md and times.txt\n");
}

// Fills with leading zeros to three digits, so 7 gives "007" and 150 stays "150", which keeps the
// level and thumbnail names the same length and in numeric order when sorted as text.
std::string Pad3(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// "level seconds" per line, as the winnability run writes it.
std::vector<int> Read_Times(const std::string& root) {
    // Zero stands for "no measured time". If the file can't be opened, the loop below never runs
    // and every entry stays zero, so a missing times.txt is not an error.
    std::vector<int> times(Levels_Count, 0);
    std::ifstream in(root + "/tools/levels/times.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream row(line);
        int level = 0, seconds = 0;
        // Skips blank lines, # lines and rows that don't start with two integers; text after the
        // second number is ignored.
        if (line.empty() || line[0] == '#' || !(row >> level >> seconds)) continue;
        // Level 1 lands at index 0, the n - 1 indexing Design_Level expects. If a level is listed
        // twice, the later row wins.
        if (level >= 1 && level <= Levels_Count) times[static_cast<size_t>(level - 1)] = seconds;
    }
    return times;
}

void Show(const Level_Design& d) {
    std::printf("level %d: %dx%d %s, time %d s, bombs %d%%, weights", d.number, d.w, d.h,
                d.shape.c_str(), d.time_ms / 1000, d.bomb_percent);
    for (int k = 1; k < 16; ++k)
        if (d.weights[k]) std::printf(" %d:%d", k, d.weights[k]);
    std::printf("\n  tiled cells %d, layers %d\n", Design_TiledCells(d), Design_Layers(d));
    for (int y = 0; y < d.h; ++y) {
        std::printf("  ");
        for (int x = 0; x < d.w; ++x) {
            const Design_Cell& c = d.At(x, y);
            if (c.is_void) {
                std::printf(" ## ");
                continue;
            }
            // The layer count indexes the string directly: 0 gives '.', 1 'g', 2 's'. Layers must
            // therefore stay within 0 to 2, and a new tile layer needs a letter here.
            const char tile = ".gs"[c.layers];
            char piece = c.kind == 0   ? ' '
                         : c.kind <= 7 ? static_cast<char>('0' + c.kind)
                         : c.kind == 8 ? 'P'
                         : c.kind == 9 ? 'L'
                                       : 'T';
            // Chains take precedence over a bomb in the one mark column, so a bomb shows only on
            // an unchained cell. A golden cell with gem 3, one chain and a spawn prints as "
            // g3-v".
            std::printf(" %c%c%c%c", tile, piece,
                        c.locks == 2   ? '='
                        : c.locks == 1 ? '-'
                        : c.bomb       ? '*'
                                       : ' ',
                        c.spawn ? 'v' : ' ');
        }
        std::printf("\n");
    }
}

int Write_All(const std::string& root) {
    namespace fs = std::filesystem;
    // Creates missing parents too and accepts a folder that already exists, so a rerun simply goes
    // on.
    fs::create_directories(root + "/assets/levels");
    fs::create_directories(root + "/assets/images");
    const std::vector<int> times = Read_Times(root);
    for (int n = 1; n <= Levels_Count; ++n) {
        const Level_Design d = Design_Level(n, times);
        Design_Save(d, root + "/assets/levels/level_" + Pad3(n) + ".qzl");
        Design_Thumbnail(d, root + "/assets/images/Level" + Pad3(n) + ".jpg");
        std::printf(
            "level %3d  %2dx%-2d %-12s colours %d  tiled %3d  layers %3d  time %3d s\n", n, d.w,
            d.h, d.shape.c_str(),
            [&] {
                // Counts the gem kinds with a positive weight, each comparison adding 0 or 1.
                // Stopping at 7 leaves pearls, launchers and boulders out of the colour count.
                int c = 0;
                for (int k = 1; k <= 7; ++k) c += d.weights[k] > 0;
                return c;
            }(),
            Design_TiledCells(d), Design_Layers(d), d.time_ms / 1000);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The board code the files go through: the grid, the pieces and the contour tables with the
    // picture counts the game loads (two corners, two bays, one cross).
    Pieces_Init();
    Table_Init();
    Board_LoadImages();
    ContTile_BuildSet();

    if (argc >= 3 && std::strcmp(argv[1], "write") == 0) return Write_All(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "show") == 0) {
        // Text that isn't a number becomes 0 here, so the range test rejects it too.
        const int n = std::atoi(argv[2]);
        if (n < 1 || n > Levels_Count) return 2;
        // Passes no measured times, so the time shown is the estimate and can differ from what
        // write stores.
        Show(Design_Level(n, {}));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "prove") == 0) {
        // The range counts only when both ends are given: "prove . 5" still plays all levels,
        // while "prove . 5 9" plays 5 to 9 with 10 seeds.
        const int first = argc >= 5 ? std::atoi(argv[3]) : 1;
        const int last = argc >= 5 ? std::atoi(argv[4]) : Levels_Count;
        const int seeds = argc >= 6 ? std::atoi(argv[5]) : 10;
        // Limits the arguments to existing levels and at least one seed: 0, 200 and 0 become 1,
        // 150 and 1.
        return Prove_Levels(argv[2], std::max(1, first), std::min(Levels_Count, last),
                            std::max(1, seeds));
    }
    // Reached for an unknown command as well as for one lacking its argument.
    Usage();
    return 2;
}
