// The winnability run: a bot plays every shipped level on the real board code (Table_Update at a
// fixed 16 ms frame, a seeded generator, no window) and the measured clear times set the level
// times. The bot is a steady, unhurried player: it waits for the board to settle, thinks for a
// moment, then makes the valid swap that breaks the most tile layers; among equals the one that
// stirs the highest remaining tile most (a match under it brings it new pieces), then the one
// nearest that tile. It clicks launchers
// lying on tiles, never swaps pearls or boulders and never makes a swap match holding a boulder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "board/level.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/gfx.h"
#include "effects/revealwave.h"
#include "platform/values.h"
#include "shell/frametimer.h"
#include "tools/levels/design.h"

namespace {

constexpr int Frame_Ms = 16;
constexpr int Think_Ms = 900;          // between the board settling and the next move
constexpr int Reveal_Ms = 1500;        // the reveal wave, in which clicks are ignored
constexpr int Give_Up_Ms = 900000;     // beyond any level time the clamp allows
constexpr int Stuck_Ms = 150000;       // no tile broken for this long: the level is stuck
constexpr double Time_Share = 0.7;     // a clear must fit in this share of the level time

struct Run_Result {
    bool cleared = false;
    int ms = 0;
    int moves = 0;
    int launchers = 0;
    int replaced = 0;      // gems changed because no move was left
    int hammer_points = 0; // what the hammer would have charged to
    int tiles_left = 0;
};

int Hammer_Points_Now = 0;

bool Free_Gem(const Piece* p) {
    return p && p->color >= 1 && p->color <= 7 && p->shields_count <= 0 && p->falling == 0 && p->speed == 0 &&
           p->swap_state == 0;
}

bool Board_Settled() {
    bool busy = false;
    Pieces_ForEach([&](const Piece* p) {
        if (p->falling || p->swap_state || p->moving_on_bezier || p->color == KIND_ROCKET) busy = true;
    });
    for (int x = 0; x < Table_W && !busy; ++x)
        for (int y = 0; y < Table_H && !busy; ++y) {
            const Table_cell& c = Table[x][y];
            if (c.is_void) continue;
            if (c.busy || c.busy_delay || (c.autospawn && !c.piece_id)) busy = true;
        }
    return !busy;
}

int Tiles_Left(int* top_x, int* top_y) {
    int n = 0;
    *top_x = *top_y = -1;
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            if (Table[x][y].is_void || Table[x][y].background <= 0) continue;
            if (n++ == 0) *top_x = x, *top_y = y;
        }
    return n;
}

struct Swap_Choice {
    int x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    int layers = 0; // tile layers the match takes
    int churn = 0;  // how much it stirs the target tile: cells matched at or below it, in its column or beside
    int dist = 1 << 30;
};

// The match a swap makes, by the game's own search, as layers broken and nearness to the target.
bool Try_Swap(int x1, int y1, int x2, int y2, int tx, int ty, Swap_Choice* out) {
    std::swap(Table[x1][y1].piece_id, Table[x2][y2].piece_id);
    int layers = 0, churn = 0, dist = 1 << 30, found = 0;
    bool boulder = false;
    for (auto [sx, sy] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
        Match_FindAt(sx, sy, 1, 1);
        if (Match_Count < Match_Min_Len) continue;
        found += Match_Count;
        boulder |= Match_Has_Tar == 1;
        for (int i = 0; i < Match_Count; ++i) {
            const Point c = Match_List[i];
            if (Table[c.x][c.y].background > 0) layers += 1;
            // A match moves what lies above it, so matches under the target bring it new pieces.
            if (c.y >= ty) churn += c.x == tx ? 3 : std::abs(c.x - tx) == 1 ? 1 : 0;
            dist = std::min(dist, std::abs(c.x - tx) + std::abs(c.y - ty));
        }
    }
    std::swap(Table[x1][y1].piece_id, Table[x2][y2].piece_id);
    Match_Count = 0;
    if (!found || boulder) return false;
    *out = Swap_Choice{x1, y1, x2, y2, layers, churn, dist};
    return true;
}

bool Best_Swap(int tx, int ty, Swap_Choice* best) {
    bool any = false;
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x)
            for (int dir = 0; dir < 2; ++dir) {
                const int x2 = x + (dir == 0), y2 = y + (dir == 1);
                if (!Table_Inside(x2, y2) || Table[x][y].is_void || Table[x2][y2].is_void) continue;
                if (!Free_Gem(Table[x][y].piece_id) || !Free_Gem(Table[x2][y2].piece_id)) continue;
                Swap_Choice c;
                if (!Try_Swap(x, y, x2, y2, tx, ty, &c)) continue;
                const bool better = c.layers != best->layers ? c.layers > best->layers
                                    : c.churn != best->churn   ? c.churn > best->churn
                                                               : c.dist < best->dist;
                if (!any || better) *best = c;
                any = true;
            }
    return any;
}

// A resting launcher, to click: it clears its row, and left alone it only blocks runs.
bool Resting_Launcher(int* lx, int* ly) {
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            const Piece* p = Table[x][y].piece_id;
            if (p && p->color == KIND_LAUNCHER && p->falling == 0 && p->swap_state == 0 && p->speed == 0) {
                *lx = x, *ly = y;
                return true;
            }
        }
    return false;
}

// With no move left the game changes one free gem at a time, at random, until a move exists
// (the no-move check); the bot does the same while that check is not in the board code.
void Replace_One_Gem() {
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            Piece* p = Table[x][y].piece_id;
            if (!Free_Gem(p) || p->antigrav) continue;
            if (Rand(1, 5) != 1) continue;
            const int px = p->x, py = p->y;
            Piece_Remove(p);
            Piece* q = Piece_CreateColor(px, py, Color_Random());
            q->speed = 0;
            q->x_cell_src = q->x_cell_dest = x;
            q->y_cell_src = q->y_cell_dest = y;
            Table[x][y].piece_id = q;
            return;
        }
}

void Frame() {
    FrameTime_Ms = Frame_Ms;
    FrameTime_Sec = Frame_Ms / 1000.0f;
    Table_Update();
    Gfx_UpdateAll();
    Mouse_Hit = Mouse_Moved = Mouse_Released = 0;
}

Run_Result Play(const std::string& path, uint32_t seed) {
    Run_Result r;
    Rand_Seed(seed);
    Level_Load(path);
    RevealWave_Active = 0;
    Mouse_X = Mouse_Y = -100; // parked off the board
    Mouse_Down = 0;
    Hammer_Points_Now = 0;
    Hook_Tutorial_TurnTips = [] {
        // The hammer's charge: 1, 4, 8 and 16 points for matches of 3, 4, 5 and more; a match
        // holding a boulder earns nothing.
        if (Match_Has_Tar == 1) return;
        Hammer_Points_Now += Match_Count >= 6 ? 16 : Match_Count == 5 ? 8 : Match_Count == 4 ? 4 : 1;
    };

    int next_move = Reveal_Ms, last_progress = 0, frames = 0;
    int tx, ty;
    int tiles = Tiles_Left(&tx, &ty);
    for (int t = 0; t < Give_Up_Ms; t += Frame_Ms) {
        Frame();
        ++frames;
        int left = Tiles_Left(&tx, &ty);
        if (left < tiles) last_progress = t;
        tiles = left;
        if (tiles == 0) {
            r.cleared = true;
            r.ms = t;
            break;
        }
        if (t - last_progress > Stuck_Ms) break;
        if (t < next_move || !Board_Settled()) continue;

        int lx, ly;
        Swap_Choice s;
        if (Resting_Launcher(&lx, &ly)) {
            Mouse_X = Cell_X(lx) + Cell_Half_W - View_Offset_X;
            Mouse_Y = Cell_Y(ly) + Cell_Half_H - View_Offset_Y;
            Mouse_Moved = 1;
            Mouse_Hit = 1; // the next frame's click input takes the press
            ++r.launchers;
            next_move = t + Think_Ms;
        } else if (Best_Swap(tx, ty, &s)) {
            Selected_Cell = Point{s.x1, s.y1};
            Selected_Flag = 1;
            Cursor_Cell = Point{s.x2, s.y2};
            if (Table_TrySwap()) ++r.moves;
            Selected_Flag = 0;
            next_move = t + Think_Ms;
        } else if (frames % 32 == 0) {
            Replace_One_Gem();
            ++r.replaced;
        }
    }
    if (!r.cleared) r.ms = Give_Up_Ms;
    r.hammer_points = Hammer_Points_Now;
    r.tiles_left = tiles;
    if (!r.cleared && std::getenv("SPARKVALE_PROVE_DEBUG")) {
        for (int y = 0; y < Table_H; ++y) {
            for (int x = 0; x < Table_W; ++x) {
                const Table_cell& c = Table[x][y];
                const Piece* p = c.piece_id;
                std::fprintf(stderr, " %c%c%c", c.is_void ? '#' : ".gs"[c.background],
                             !p ? ' ' : p->color <= 7 ? char('0' + p->color) : p->color == 8 ? 'P' : p->color == 9 ? 'L' : 'T',
                             p && p->shields_count ? '-' : c.autospawn ? 'v' : ' ');
            }
            std::fprintf(stderr, "\n");
        }
    }
    Pieces_Clear();
    Gfx_ClearAll();
    return r;
}

// One line per level in times.txt; the table is written from all of them.
struct Level_Row {
    int level = 0, clears = 0, seeds = 0;
    int median_s = 0, worst_s = 0, allowed_s = 0, within = 0;
    int moves = 0, launchers = 0, replaced = 0, hammer = 0;
};

std::string Row_Text(const Level_Row& r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d %d %d %d %d %d", r.level, r.allowed_s, r.clears, r.seeds,
                  r.median_s, r.worst_s, r.within, r.moves, r.launchers, r.replaced, r.hammer);
    return buf;
}

bool Parse_Row(const std::string& line, Level_Row* r) {
    std::istringstream in(line);
    return static_cast<bool>(in >> r->level >> r->allowed_s >> r->clears >> r->seeds >> r->median_s >> r->worst_s >>
                             r->within >> r->moves >> r->launchers >> r->replaced >> r->hammer);
}

// Early levels leave room to learn; later ones grow tighter, but a clear always fits in 70 %.
int Allowed_Seconds(int level, int median_s, int ninth_s) {
    const double slack = 2.4 - 0.9 * (level - 1) / 149.0;
    const double want = std::max(median_s * slack, ninth_s / Time_Share);
    const int s = static_cast<int>(std::ceil(want / 30.0)) * 30;
    return std::clamp(s, 240, 600);
}

Level_Row Prove_Level(const std::string& root, int n, int seeds) {
    char name[64];
    std::snprintf(name, sizeof name, "/assets/levels/level_%03d.qzl", n);
    std::vector<int> clear_ms;
    Level_Row row;
    row.level = n;
    row.seeds = seeds;
    long moves = 0, launchers = 0, replaced = 0, hammer = 0;
    for (int s = 0; s < seeds; ++s) {
        const Run_Result r = Play(root + name, static_cast<uint32_t>(n * 1000 + s + 1));
        if (r.cleared) clear_ms.push_back(r.ms);
        moves += r.moves;
        launchers += r.launchers;
        replaced += r.replaced;
        hammer += r.hammer_points;
        std::fprintf(stderr, "level %3d seed %2d: %s %6.1f s, %3d moves, %d launchers, %d replaced, hammer %d, %d tiles left\n",
                     n, s, r.cleared ? "clear" : "FAIL ", r.ms / 1000.0, r.moves, r.launchers, r.replaced,
                     r.hammer_points, r.tiles_left);
    }
    std::sort(clear_ms.begin(), clear_ms.end());
    row.clears = static_cast<int>(clear_ms.size());
    row.median_s = clear_ms.empty() ? 0 : (clear_ms[(clear_ms.size() - 1) / 2] + clear_ms[clear_ms.size() / 2]) / 2000;
    row.worst_s = clear_ms.empty() ? 0 : clear_ms.back() / 1000;
    // The time must hold nine clears in ten: the ninth-fastest of ten seeds sets the floor.
    const size_t ninth = static_cast<size_t>(std::ceil(seeds * 0.9)) - 1;
    const int ninth_s = ninth < clear_ms.size() ? clear_ms[ninth] / 1000 + 1 : 1000;
    row.allowed_s = Allowed_Seconds(n, row.median_s, ninth_s);
    for (int ms : clear_ms) row.within += ms <= row.allowed_s * 1000 * Time_Share;
    row.moves = static_cast<int>(moves / seeds);
    row.launchers = static_cast<int>(launchers);
    row.replaced = static_cast<int>(replaced);
    row.hammer = static_cast<int>(hammer / seeds);
    return row;
}

void Write_Table(const std::string& root, const std::map<int, Level_Row>& rows) {
    {
        std::ofstream out(root + "/tools/levels/times.txt");
        out << "# Written by `sparkvale-levels prove`; `sparkvale-levels write` takes the level times from here.\n"
               "# level allowed_s clears seeds median_s slowest_s within70 moves launchers replaced hammer\n";
        for (auto& [n, r] : rows) out << Row_Text(r) << "\n";
    }
    std::ofstream md(root + "/tools/levels/winnability.md");
    int proven = 0;
    for (auto& [n, r] : rows) proven += r.within * 10 >= r.seeds * 9;
    md << "# Winnability of the shipped levels\n\n"
          "Written by `sparkvale-levels prove <repository>`. A bot plays each level on the real board code "
          "(`Table_Update` at a fixed 16 ms frame, seeded generator, no window), "
       << rows.begin()->second.seeds
       << " seeds per level. It waits for the board to settle and thinks for 0.9 s before each move; it makes the "
          "valid swap that breaks the most tile layers, nearest the highest remaining tile, clicks launchers "
          "lying on tiles, and never makes a swap match holding a boulder. Hammers, rockets and the move "
          "hint are not in the board code yet, so the bot wins by swaps alone: a launcher click only takes the "
          "launcher and its tile. Where no move is left it changes one gem at a time, as the no-move check "
          "will (the `replaced` column counts these changes over all seeds).\n\n"
          "The level time is the median clear time times a slack falling from 2.4 (level 1) to 1.5 (level 150), "
          "at least the ninth-fastest clear divided by 0.7, rounded up to 30 s and clamped to 240-600 s. "
          "`within 70%` counts the clears that fit in 70 % of the level time. `hammer` is the mean charge the "
          "matches would give the hammer (1, 4, 8, 16 points for matches of 3, 4, 5, 6+).\n\n";
    md << "Levels proven (at least 9 of 10 clears within 70 % of their time): " << proven << " of " << rows.size()
       << ".\n\n";
    md << "`status`: proven; `slow` when enough seeds clear but too few within 70 % of the 600 s cap; `stuck` "
          "when tiles were left that no swap could reach (where the hammer will be needed).\n\n";
    md << "| level | clears | within 70% | median clear (s) | slowest clear (s) | time allowed (s) | moves | launchers | replaced | hammer | status |\n"
          "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---|\n";
    for (auto& [n, r] : rows)
        md << "| " << n << " | " << r.clears << "/" << r.seeds << " | " << r.within << " | " << r.median_s << " | "
           << r.worst_s << " | " << r.allowed_s << " | " << r.moves << " | " << r.launchers << " | " << r.replaced
           << " | " << r.hammer << " | "
           << (r.within * 10 >= r.seeds * 9 ? "proven" : r.clears * 10 >= r.seeds * 9 ? "slow" : "stuck") << " |\n";
}

} // namespace

int Prove_Levels(const std::string& root, int first, int last, int seeds) {
    std::map<int, Level_Row> rows;
    {
        std::ifstream in(root + "/tools/levels/times.txt");
        for (std::string line; std::getline(in, line);) {
            Level_Row r;
            if (!line.empty() && line[0] != '#' && Parse_Row(line, &r)) rows[r.level] = r;
        }
    }
    // Four worker processes (the board is global state), each with a share of the levels.
    const int jobs = std::max(1, std::min(4, last - first + 1));
    std::vector<std::pair<pid_t, std::string>> workers;
    for (int j = 0; j < jobs; ++j) {
        const std::string out = "/tmp/sparkvale-levels-prove-" + std::to_string(getpid()) + "-" + std::to_string(j);
        const pid_t pid = fork();
        if (pid == 0) {
            std::ofstream o(out);
            for (int n = first + j; n <= last; n += jobs) o << Row_Text(Prove_Level(root, n, seeds)) << "\n";
            o.close();
            std::_Exit(0);
        }
        workers.push_back({pid, out});
    }
    bool ok = true;
    for (auto& [pid, out] : workers) {
        int status = 0;
        waitpid(pid, &status, 0);
        ok &= WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) {
            Level_Row r;
            if (Parse_Row(line, &r)) rows[r.level] = r;
        }
        std::remove(out.c_str());
    }
    if (rows.empty()) return 1;
    Write_Table(root, rows);
    int unproven = 0;
    for (auto& [n, r] : rows)
        if (n >= first && n <= last && r.within * 10 < r.seeds * 9) {
            std::printf("level %d: %d of %d clears within 70%% of %d s\n", n, r.within, r.seeds, r.allowed_s);
            ++unproven;
        }
    std::printf("%d of %d levels proven\n", last - first + 1 - unproven, last - first + 1);
    return ok && unproven == 0 ? 0 : 1;
}
