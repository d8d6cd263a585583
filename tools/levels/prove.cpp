// The winnability run: a bot plays every shipped level on the real board code, as the play screen
// runs it (Table_Update, or the third hammer's blows in its place, at a fixed 16 ms frame with the
// frame count advancing, so the no-move check reshuffles a board without a move), with a seeded
// generator and no window; the measured clear times set the level times. The bot is a steady,
// unhurried player: it waits for the board to settle and thinks for a moment. It clicks resting
// launchers (their rockets sweep the row); it takes the third hammer to the colour that lies on
// the most tile layers, and the second to a chained gem on a tile or, when no swap breaks a tile,
// to the tile with the most layers; otherwise it makes the valid swap that breaks the most tile
// layers, among equals the one that stirs the highest remaining tile most (a match under it
// brings it new pieces), then the one nearest that tile. It never swaps pearls or boulders and
// never makes a swap match holding a boulder. Hammers and launchers go through the mouse, as a
// player's clicks do.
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

#include "board/hammer.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/movement.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/gfx.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/values.h"
#include "shell/levelflow.h"
#include "shell/play.h"
#include "tools/levels/design.h"

namespace {

constexpr int Frame_Ms = 16;
constexpr int Think_Ms = 900;      // between the board settling and the next move
constexpr int Reveal_Ms = 1500;    // the reveal wave, in which clicks are ignored
constexpr int Give_Up_Ms = 900000; // beyond any level time the clamp allows
constexpr int Stuck_Ms = 150000;   // no tile broken for this long: the level is stuck
constexpr double Time_Share = 0.7; // a clear must fit in this share of the level time

struct Run_Result {
    bool cleared = false;
    int ms = 0;
    int moves = 0;
    int launchers = 0;
    int hammers = 0;    // strikes of the second and third hammer
    int reshuffles = 0; // no-move checks that found the board without a move
    int tiles_left = 0;
};

bool Free_Gem(const Piece* p) {
    return p && p->color >= 1 && p->color <= 7 && p->shields_count <= 0 && p->falling == 0 &&
           p->speed == 0 && p->swap_state == 0;
}

// A piece the bot may act on: still, and landed since it was made.
bool Resting(const Piece* p) { return p && !Piece_InMotion(p, Rest_Landed); }

// The bot moves only on a board at rest, strikes and rockets over and every emptied cell free.
bool Nothing_Moving() { return Table_AtRest(Rest_Flights | Rest_Cell_Delays | Rest_Hammer); }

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
    int churn = 0; // how much it stirs the target tile: cells matched at or below it, in its column
                   // or beside
    int dist = 1 << 30;
};

// The match a swap that matches makes, by the game's own search, as layers broken and nearness
// to the target; a match that takes a boulder is left alone.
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
    MoveHint_Min_Len = Match_Min_Len;
    bool any = false;
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x)
            for (int dir = 0; dir < 2; ++dir) {
                const int x2 = x + (dir == 0), y2 = y + (dir == 1);
                if (!Table_Inside(x2, y2) || Table[x][y].is_void || Table[x2][y2].is_void) continue;
                if (!Free_Gem(Table[x][y].piece_id) || !Free_Gem(Table[x2][y2].piece_id)) continue;
                // The game's own test says whether it matches; the match it makes is then weighed.
                if (Table_SwapMakesMatch(x, y, x2, y2) != 1) continue;
                Swap_Choice c;
                if (!Try_Swap(x, y, x2, y2, tx, ty, &c)) continue;
                const bool better = c.layers != best->layers ? c.layers > best->layers
                                    : c.churn != best->churn ? c.churn > best->churn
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
            if (p && p->color == KIND_LAUNCHER && Resting(p)) {
                *lx = x, *ly = y;
                return true;
            }
        }
    return false;
}

// The third hammer: the gem colour lying on the most tile layers, struck where it lies on the
// most. False when no gem lies on a tile.
bool Hammer3_Target(int* hx, int* hy) {
    int layers[8] = {}, best_cell[8] = {}, where[8][2] = {};
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            const Table_cell& c = Table[x][y];
            const Piece* p = c.piece_id;
            if (c.is_void || !Resting(p) || p->color < 1 || p->color > 7) continue;
            layers[p->color] += c.background;
            if (c.background > best_cell[p->color]) {
                best_cell[p->color] = c.background;
                where[p->color][0] = x, where[p->color][1] = y;
            }
        }
    int colour = 0;
    for (int k = 1; k <= 7; ++k)
        if (layers[k] > layers[colour]) colour = k;
    if (colour == 0) return false;
    *hx = where[colour][0], *hy = where[colour][1];
    return true;
}

// The second hammer: a chained gem on a tile, the one on the most layers; or, when `stuck`, any
// resting piece on the most layers.
bool Hammer2_Target(bool stuck, int* hx, int* hy) {
    int best = 0;
    for (int pass = 0; pass < 2 && best == 0; ++pass) {
        if (pass == 1 && !stuck) break;
        for (int y = 0; y < Table_H; ++y)
            for (int x = 0; x < Table_W; ++x) {
                const Table_cell& c = Table[x][y];
                const Piece* p = c.piece_id;
                if (c.is_void || c.background <= best || !Resting(p) || p->color == KIND_ROCKET)
                    continue;
                if (pass == 0 && p->shields_count <= 0) continue;
                best = c.background;
                *hx = x, *hy = y;
            }
    }
    return best > 0;
}

// Input the next frame's board update reads, as the mouse snapshot would leave it.
void Mouse_To_Cell(int x, int y) {
    Mouse_X = Cell_X(x) + Cell_Half_W - View_Offset_X;
    Mouse_Y = Cell_Y(y) + Cell_Half_H - View_Offset_Y;
    Mouse_Moved = 1;
}

void Frame() {
    FrameTime_Ms = Frame_Ms;
    FrameTime_Sec = Frame_Ms / 1000.0f;
    if (Hammer_Queue_Cnt > 0)
        Hammer_StrikeStep();
    else
        Table_Update();
    Gfx_UpdateAll();
    ++Frames_Cnt;
    Mouse_Hit = Mouse_Moved = Mouse_Released = Mouse_Right_Hit = 0;
}

// The bot's own searches leave the match search's results as they found them: the no-move check
// at the start of the next frame reads the last search's count.
struct Search_Saved {
    int count = Match_Count, min_len = MoveHint_Min_Len;
    ~Search_Saved() { Match_Count = count, MoveHint_Min_Len = min_len; }
};

// Would this frame's no-move check find the board without a move? Asked before the frame runs.
bool No_Move_Check_Due() {
    if (Frames_Cnt % NoMoves_Check_Frames != 0 || Hammer_Queue_Cnt > 0 || !Nothing_Moving())
        return false;
    const Search_Saved saved;
    MoveHint_Min_Len = Match_Min_Len;
    return MoveHint_ScanSwaps([](int, int, int, int) { return 1; }) == 0;
}

Run_Result Play(int level, const std::string& path, uint32_t seed) {
    Run_Result r;
    Rand_Seed(seed);
    Level_Crt = level; // the hammer is off on the first two levels
    Easyness = 0;      // a fresh player
    Level_Load(path, Level_Crt);
    RevealWave_Active = 0;
    Mouse_X = Mouse_Y = -100; // parked off the board
    Mouse_Down = 0;
    Frames_Cnt = 1;
    MoveHint_Timer = MoveHint_Delay();

    int next_move = Reveal_Ms, last_progress = 0;
    int hammer_x = -1, hammer_y = -1; // the strike waiting for the hammer in the hand
    int tx, ty;
    int tiles = Tiles_Left(&tx, &ty);
    for (int t = 0; t < Give_Up_Ms; t += Frame_Ms) {
        if (No_Move_Check_Due()) ++r.reshuffles;
        Frame();
        int left = Tiles_Left(&tx, &ty);
        if (left < tiles) last_progress = t;
        tiles = left;
        if (tiles == 0) {
            r.cleared = true;
            r.ms = t;
            break;
        }
        if (t - last_progress > Stuck_Ms) break;
        if (Hammer_In_Hand == 1) { // picked up last frame: strike now
            Mouse_To_Cell(hammer_x, hammer_y);
            Mouse_Hit = 1;
            ++r.hammers;
            next_move = t + Think_Ms;
            continue;
        }
        if (t < next_move || !Nothing_Moving()) continue;

        int lx = -1, ly = -1, hx = -1, hy = -1;
        Swap_Choice s;
        bool can_swap;
        {
            const Search_Saved saved;
            can_swap = Best_Swap(tx, ty, &s);
        }
        const bool stuck = !can_swap || s.layers == 0;
        const bool h3 = Hammer_Disabled == 0 && Hammer_Points >= Hammer_Level3_Points &&
                        Hammer3_Target(&hx, &hy);
        const bool h2 = !h3 && Hammer_Disabled == 0 && Hammer_Points >= Hammer_Level2_Points &&
                        Hammer2_Target(stuck, &hx, &hy);
        if (Resting_Launcher(&lx, &ly)) {
            Mouse_To_Cell(lx, ly);
            Mouse_Hit = 1; // the next frame's click input takes the press
            ++r.launchers;
            next_move = t + Think_Ms;
        } else if (h3 || h2) {
            hammer_x = hx, hammer_y = hy;
            Mouse_X = Mouse_Y = -100;
            Mouse_Right_Hit = 1; // into the hand; the strike follows on the next frame
            next_move = t + Think_Ms;
        } else if (can_swap) {
            Selected_Cell = Point{s.x1, s.y1};
            Selected_Flag = 1;
            Cursor_Cell = Point{s.x2, s.y2};
            if (Table_TrySwap()) ++r.moves;
            Selected_Flag = 0;
            next_move = t + Think_Ms;
        }
    }
    if (!r.cleared) r.ms = Give_Up_Ms;
    r.tiles_left = tiles;
    if (!r.cleared && std::getenv("SPARKVALE_PROVE_DEBUG")) {
        for (int y = 0; y < Table_H; ++y) {
            for (int x = 0; x < Table_W; ++x) {
                const Table_cell& c = Table[x][y];
                const Piece* p = c.piece_id;
                std::fprintf(stderr, " %c%c%c", c.is_void ? '#' : ".gs"[c.background],
                             !p              ? ' '
                             : p->color <= 7 ? char('0' + p->color)
                             : p->color == 8 ? 'P'
                             : p->color == 9 ? 'L'
                                             : 'T',
                             p && p->shields_count ? '-'
                             : c.autospawn         ? 'v'
                                                   : ' ');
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
    int level = 0, allowed_s = 0, clears = 0, seeds = 0;
    int median_s = 0, worst_s = 0, within = 0;
    int moves = 0, launchers = 0, hammers = 0, reshuffles = 0;
    int tiles_left = 0; // mean over the runs that did not clear
};

std::string Row_Text(const Level_Row& r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %d %d %d %d %d %d %d %d %d %d %d", r.level, r.allowed_s,
                  r.clears, r.seeds, r.median_s, r.worst_s, r.within, r.moves, r.launchers,
                  r.hammers, r.reshuffles, r.tiles_left);
    return buf;
}

bool Parse_Row(const std::string& line, Level_Row* r) {
    std::istringstream in(line);
    return static_cast<bool>(in >> r->level >> r->allowed_s >> r->clears >> r->seeds >>
                             r->median_s >> r->worst_s >> r->within >> r->moves >> r->launchers >>
                             r->hammers >> r->reshuffles >> r->tiles_left);
}

// Every tenth level from 25 on is a breather (the designer gives it fewer colours and less
// silver); its clock is as generous as that of a level forty earlier.
bool Breather(int level) { return level >= 21 && level % 10 == 5; }

// The level time over the median clear: generous for a beginner, tighter as the levels go on.
double Slack(int level) {
    const double slack = 2.4 - 0.9 * (level - 1) / 149.0;
    return Breather(level) ? slack + 0.9 * 40 / 149.0 : slack;
}

// The slack on the median, but never less than nine clears in ten within 70 % of the time;
// rounded up to 30 s within the 240-600 s the level files hold.
int Allowed_Seconds(int level, int median_s, int ninth_s) {
    const double want = std::max(median_s * Slack(level), ninth_s / Time_Share);
    const int s = static_cast<int>(std::ceil(want / 30.0)) * 30;
    return std::clamp(s, 240, 600);
}

bool Proven(const Level_Row& r) { return r.within * 10 >= r.seeds * 9; }

Level_Row Prove_Level(const std::string& root, int n, int seeds) {
    char name[64];
    std::snprintf(name, sizeof name, "/assets/levels/level_%03d.qzl", n);
    std::vector<int> clear_ms;
    Level_Row row;
    row.level = n;
    row.seeds = seeds;
    long moves = 0, tiles_left = 0;
    for (int s = 0; s < seeds; ++s) {
        const Run_Result r = Play(n, root + name, static_cast<uint32_t>(n * 1000 + s + 1));
        if (r.cleared)
            clear_ms.push_back(r.ms);
        else
            tiles_left += r.tiles_left;
        moves += r.moves;
        row.launchers += r.launchers;
        row.hammers += r.hammers;
        row.reshuffles += r.reshuffles;
        std::fprintf(stderr,
                     "level %3d seed %2d: %s %6.1f s, %3d moves, %d launchers, %d hammers, %d "
                     "reshuffles, %d tiles left\n",
                     n, s, r.cleared ? "clear" : "FAIL ", r.ms / 1000.0, r.moves, r.launchers,
                     r.hammers, r.reshuffles, r.tiles_left);
    }
    std::sort(clear_ms.begin(), clear_ms.end());
    row.clears = static_cast<int>(clear_ms.size());
    row.median_s =
        clear_ms.empty()
            ? 0
            : (clear_ms[(clear_ms.size() - 1) / 2] + clear_ms[clear_ms.size() / 2]) / 2000;
    row.worst_s = clear_ms.empty() ? 0 : clear_ms.back() / 1000;
    // The time must hold nine clears in ten: the ninth-fastest of ten seeds sets the floor.
    const size_t ninth = static_cast<size_t>(std::ceil(seeds * 0.9)) - 1;
    const int ninth_s = ninth < clear_ms.size() ? clear_ms[ninth] / 1000 + 1 : 1000;
    row.allowed_s = Allowed_Seconds(n, row.median_s, ninth_s);
    for (int ms : clear_ms) row.within += ms <= row.allowed_s * 1000 * Time_Share;
    row.moves = static_cast<int>(moves / seeds);
    row.tiles_left = seeds > row.clears ? static_cast<int>(tiles_left / (seeds - row.clears)) : 0;
    return row;
}

// The difficulty curve as a picture: the time allowed per level as a line, 70 % of it dashed,
// the median clear as dots.
void Write_Curve(const std::string& path, const std::map<int, Level_Row>& rows) {
    constexpr int W = 900, H = 380, L = 50, R = 20, T = 30, B = 40;
    auto px = [&](int level) { return L + (level - 1) * (W - L - R) / 149.0; };
    auto py = [&](double s) { return H - B - s * (H - T - B) / 600.0; };
    std::ofstream svg(path);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << W << "\" height=\"" << H
        << "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
           "fill=\"white\"/>\n";
    for (int s = 0; s <= 600; s += 100)
        svg << "<line x1=\"" << L << "\" x2=\"" << W - R << "\" y1=\"" << py(s) << "\" y2=\""
            << py(s) << "\" stroke=\"#ddd\"/><text x=\"" << L - 6 << "\" y=\"" << py(s) + 4
            << "\" text-anchor=\"end\">" << s << "</text>\n";
    for (int n = 1; n <= 150; n += n == 1 ? 9 : 10)
        svg << "<text x=\"" << px(n) << "\" y=\"" << H - B + 16 << "\" text-anchor=\"middle\">" << n
            << "</text>\n";
    svg << "<text x=\"" << (L + W - R) / 2 << "\" y=\"" << H - 6
        << "\" text-anchor=\"middle\">level</text>\n"
        << "<text x=\"14\" y=\"" << (T + H - B) / 2 << "\" transform=\"rotate(-90 14 "
        << (T + H - B) / 2 << ")\" text-anchor=\"middle\">seconds</text>\n";
    auto polyline = [&](double share, const char* style) {
        svg << "<polyline fill=\"none\" " << style << " points=\"";
        for (auto& [n, r] : rows) svg << px(n) << "," << py(r.allowed_s * share) << " ";
        svg << "\"/>\n";
    };
    polyline(1.0, "stroke=\"#1f5fbf\" stroke-width=\"2\"");
    polyline(Time_Share, "stroke=\"#1f5fbf\" stroke-dasharray=\"4 3\"");
    for (auto& [n, r] : rows)
        svg << "<circle cx=\"" << px(n) << "\" cy=\"" << py(r.median_s) << "\" r=\"2.5\" fill=\""
            << (Breather(n) ? "#2a9d3a" : "#d2691e") << "\"/>\n";
    svg << "<text x=\"" << L + 10 << "\" y=\"" << T - 10
        << "\" fill=\"#1f5fbf\">time allowed (dashed: 70 %)</text><text x=\"" << L + 230
        << "\" y=\"" << T - 10 << "\" fill=\"#d2691e\">median clear</text><text x=\"" << L + 350
        << "\" y=\"" << T - 10
        << "\" fill=\"#2a9d3a\">median clear, breather level</text>\n</svg>\n";
}

void Write_Table(const std::string& root, const std::map<int, Level_Row>& rows) {
    {
        std::ofstream out(root + "/tools/levels/times.txt");
        out << "# Written by `sparkvale-levels prove`; `sparkvale-levels write` takes the level "
               "times from here.\n"
               "# level allowed_s clears seeds median_s slowest_s within70 moves launchers hammers "
               "reshuffles tiles_left\n";
        for (auto& [n, r] : rows) out << Row_Text(r) << "\n";
    }
    Write_Curve(root + "/tools/levels/curve.svg", rows);
    std::ofstream md(root + "/tools/levels/winnability.md");
    int proven = 0;
    for (auto& [n, r] : rows) proven += Proven(r);
    md << "# Winnability of the shipped levels\n\n"
          "Written by `sparkvale-levels prove <repository>`. A bot plays each level on the real "
          "board code as the "
          "play screen runs it (`Table_Update`, or the third hammer's blows in its place, at a "
          "fixed 16 ms frame "
          "with the frame count advancing, seeded generator, no window), "
       << rows.begin()->second.seeds
       << " seeds per level, as a fresh player (no failures, so no easing). The whole board is in "
          "play: "
          "launchers fire their rockets, bombs and lasers go off, hammer points charge from the "
          "matches, the no-move "
          "check reshuffles a board without a move every 32 frames and the move hint runs on its "
          "own delay.\n\n"
          "The bot waits for the board to settle and thinks for 0.9 s before each action. It "
          "clicks a resting "
          "launcher; with 260 hammer points it takes the third hammer (right button) to the gem "
          "colour that lies on "
          "the most tile layers; with 120 it takes the second to a chained gem on a tile or, when "
          "no swap would "
          "break a tile, to the tile with the most layers; otherwise it makes the valid swap that "
          "breaks the most "
          "tile layers, nearest the highest remaining tile. It never swaps pearls or boulders and "
          "never makes a "
          "swap match holding a boulder. The clock of a run starts with the board (the reveal "
          "wave's 1.5 s "
          "included, which the game's clock does not count) and leaves out bonus seconds, so the "
          "times are on the "
          "safe side.\n\n"
          "The level time is the median clear time times a slack falling from 2.4 (level 1) to 1.5 "
          "(level 150), "
          "the breather levels (25, 35, ... 145) getting the slack of a level forty earlier, and "
          "at least the "
          "ninth-fastest clear divided by 0.7; rounded up to 30 s and kept within 240-600 s. "
          "`within 70%` counts "
          "the clears that fit in 70 % of the level time; `share` is the median clear over the "
          "time allowed. "
          "`hammers` and `launchers` are summed over the seeds; `reshuffles` counts the no-move "
          "checks, over all "
          "seeds, that found the board without a move; `tiles left` is the mean over the runs that "
          "did not clear.\n\n";
    md << "Levels proven (at least 9 of 10 clears within 70 % of their time): " << proven << " of "
       << rows.size() << ".\n\n";
    md << "## Difficulty curve\n\n![median clear time and time allowed by level](curve.svg)\n\n"
          "| levels | median clear (s) | time allowed (s) | share |\n|:---|---:|---:|---:|\n";
    for (int first = 1; first <= 150; first += 10) {
        double median = 0, allowed = 0;
        int k = 0;
        for (auto& [n, r] : rows)
            if (n >= first && n < first + 10) median += r.median_s, allowed += r.allowed_s, ++k;
        if (k == 0) continue;
        char line[96];
        std::snprintf(line, sizeof line, "| %d-%d | %.0f | %.0f | %.0f %% |\n", first, first + 9,
                      median / k, allowed / k, 100.0 * median / allowed);
        md << line;
    }
    md << "\n## By level\n\n`status`: proven; `slow` when enough seeds clear but too few within 70 "
          "% of the 600 s "
          "cap; `stuck` when fewer than nine seeds clear at all.\n\n";
    md << "| level | clears | within 70% | median clear (s) | slowest clear (s) | time allowed (s) "
          "| share | moves | "
          "launchers | hammers | reshuffles | tiles left | status |\n"
          "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---|\n";
    for (auto& [n, r] : rows)
        md << "| " << n << (Breather(n) ? " (breather)" : "") << " | " << r.clears << "/" << r.seeds
           << " | " << r.within << " | " << r.median_s << " | " << r.worst_s << " | " << r.allowed_s
           << " | " << (r.allowed_s ? 100 * r.median_s / r.allowed_s : 0) << " % | " << r.moves
           << " | " << r.launchers << " | " << r.hammers << " | " << r.reshuffles << " | "
           << r.tiles_left << " | "
           << (Proven(r)                      ? "proven"
               : r.clears * 10 >= r.seeds * 9 ? "slow"
                                              : "stuck")
           << " |\n";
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
        const std::string out =
            "/tmp/sparkvale-levels-prove-" + std::to_string(getpid()) + "-" + std::to_string(j);
        const pid_t pid = fork();
        if (pid == 0) {
            std::ofstream o(out);
            for (int n = first + j; n <= last; n += jobs)
                o << Row_Text(Prove_Level(root, n, seeds)) << "\n";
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
        if (n >= first && n <= last && !Proven(r)) {
            std::printf("level %d: %d of %d clears within 70%% of %d s\n", n, r.within, r.seeds,
                        r.allowed_s);
            ++unproven;
        }
    std::printf("%d of %d levels proven\n", last - first + 1 - unproven, last - first + 1);
    return ok && unproven == 0 ? 0 : 1;
}
