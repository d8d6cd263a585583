#include "tools/soak/soak.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_map>
#include <sstream>

#include "board/autoplay.h"
#include "board/hammer.h"
#include "board/host.h"
#include "board/invariants.h"
#include "board/levelfile.h"
#include "board/movement.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/gfx.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "effects/sound.h"
#include "platform/bytes.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/levelmap.h"
#include "shell/mainloop.h"
#include "shell/mainmenu.h"
#include "shell/menuintro.h"
#include "shell/players.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

namespace {

// Off the board, outside the HUD's menu button and the hammer icon: the press auto-play leaves
// set after a hammer strike finds nothing to click there.
constexpr int Park_X = 790, Park_Y = 590;
constexpr int Pass_Ms = 16;            // roughly what the virtual clock moves per pass
constexpr int Motion_Limit_Ms = 10000; // a piece still moving after this long is stuck
constexpr int Spawn_Limit_Ms = 1000;   // an empty, free spawn cell refills well within this
constexpr int Level_Margin_Ms = 15000; // the reveal wave and the last cascades past the clock
constexpr int Stay_Limit_Ms = 1000;    // a won level goes on within the pass that wins it
constexpr long Progress_Size = 62288, Match_Size = 48;
constexpr size_t Pieces_Limit = 2 * Table_Max * Table_Max, Effects_Limit = 100000,
                 Delayed_Limit = 2000;

struct File_Stamp {
    long size = -1;
    long long mtime_ns = 0;
};

File_Stamp Stamp(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return {};
    return {static_cast<long>(st.st_size), st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// The bytes the game's allocations hold now, less the stretched copies of pictures: a cache that
// fills up to its budget over the first levels (each level draws its pieces at its own size) and
// is checked against that budget on its own. Under AddressSanitizer the resident size also holds
// the quarantine of freed blocks, which fills up whatever the game does, so flat memory is judged
// on this figure.
size_t Heap_InUse() {
    const size_t heap = Memory_HeapUsed();
    return heap - std::min(heap, Draw_ScaledCopyBytes());
}

size_t Peak_Rss() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<size_t>(u.ru_maxrss) * 1024;
}

std::string Board_Fault; // the first fault the board's own check reported

// Flights and rockets count: one that never ends holds its cells for good.
bool In_Motion(const Piece* p) { return Piece_InMotion(p, Rest_Flights); }

// "n effects (kind k: m, ...)", the most numerous kinds first.
std::string Effect_Kinds() {
    std::map<int, int> by_kind;
    Gfx_List.ForEach([&](const Gfx_Obj* g) { ++by_kind[g->name]; });
    std::vector<std::pair<int, int>> kinds(by_kind.begin(), by_kind.end());
    std::sort(kinds.begin(), kinds.end(), [](auto& a, auto& b) { return a.second > b.second; });
    std::string s = std::to_string(Gfx_List.Count()) + " effects (";
    for (size_t i = 0; i < kinds.size() && i < 4; ++i)
        s += (i ? ", kind " : "kind ") + std::to_string(kinds[i].first) + ": " +
             std::to_string(kinds[i].second);
    return s + ")";
}

class Soak {
  public:
    explicit Soak(const Soak_Options& o) : opt(o) {}

    Soak_Result Run() {
        t0 = std::chrono::steady_clock::now();
        Start();
        if (Ok()) Enter_First_Level();
        if (Ok()) Start_AutoPlay();
        if (Ok()) Play_Levels();
        res.wall_s = Wall_S();
        if (opt.sample_s > 0 && !res.samples.empty() && res.samples.back().passes != res.passes)
            Sample();
        res.rss_peak = Peak_Rss();
        Board_Shell.invariant_broken = Board_StopOnInvariant;
        return res;
    }

  private:
    const Soak_Options& opt;
    Soak_Result res;
    std::string progress_path, match_path;
    File_Stamp progress_seen, match_seen;

    // The level being played.
    Soak_Level cur;
    std::string cur_path;
    int prev_time_left = 0, next_charge_ms = 0, empty_ms = 0, empty_at_time_left = 0, tip_wait = 0;
    int spawn_free_ms[Table_Max][Table_Max] = {};
    bool queue_was_running = false;
    bool board_ran = true; // no tip held the board in the last pass
    std::set<int> rockets_seen;
    std::unordered_map<int, int> motion_ms; // pieces in motion: for how long

    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    double next_sample_s = 0;

    bool Ok() const { return res.findings.empty(); }
    double Wall_S() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    bool Out_Of_Time() const { return opt.minutes > 0 && Wall_S() >= opt.minutes * 60.0; }
    void Sample() {
        Memory_Sample m = Memory_Take();
        m.wall_s = Wall_S();
        m.passes = res.passes;
        m.levels = static_cast<int>(res.levels.size());
        res.samples.push_back(m);
        next_sample_s = m.wall_s - std::fmod(m.wall_s, opt.sample_s) + opt.sample_s;
        if (!opt.quiet) Memory_Print("soak", m);
    }
    void Finding(const std::string& what) {
        if (res.findings.empty() || res.findings.back() != what)
            res.findings.push_back("level " + std::to_string(Level_Crt) + ", pass " +
                                   std::to_string(res.passes) + ": " + what);
    }

    // ---- input, as a player's -------------------------------------------------------------
    void Pass() {
        MainLoop_Pass();
        ++res.passes;
        if (opt.sample_s > 0 && !res.samples.empty() && Wall_S() >= next_sample_s) Sample();
        Check_Files();
        // A close request (also SIGTERM, which SDL turns into one) ends the run with its report.
        if (Quit_Requested == 1) Finding("the run was asked to stop");
    }
    void Hit_Key(int vk) {
        Input_InjectKey(vk, true);
        Pass();
        Input_InjectKey(vk, false);
    }
    void Click(const ButtonAnim* b) {
        Input_InjectMouseMove(b->x + b->img_dx / 2, b->y + b->img_dy / 2);
        Pass();
        Input_InjectMouseButton(MOUSE_LEFT, true);
        Pass();
        Input_InjectMouseButton(MOUSE_LEFT, false);
        Pass();
        Input_InjectMouseMove(Park_X, Park_Y);
    }

    // ---- start-up and the way into the first level --------------------------------------------
    void Start() {
        // The board checks itself at the end of every board frame and of every hammer blow; the
        // first fault it finds is kept for this pass's checks.
        Board_Fault.clear();
        Board_Shell.invariant_broken = [](const std::string& what) {
            if (Board_Fault.empty()) Board_Fault = what;
        };
        Board_Checks_On = true;
        Platform_SetHeadless(true);
        Startup_Run();
        Rand_Seed(opt.seed); // the clock seed, made fixed
        Quit_Requested = 0;
        progress_path = Data_Dir + "/kv_config.bin";
        match_path = Data_Dir + "/match_" + std::to_string(Player_Crt) + ".qzm";
        Input_InjectMouseMove(Park_X, Park_Y);
    }

    void Enter_First_Level() {
        for (int i = 0; i < 20000 && Ok(); ++i) {
            Pass();
            if (Screen_Crt == SCREEN_PLAY) return;
            if (Screen_Crt == SCREEN_MAIN_MENU) {
                if (Dialog_Active == 1) { // the first run asks for a name: typed, then confirmed
                    if (Name_Edit_Text.empty()) {
                        if (i % 30 == 0)
                            for (char c : std::string("Soak")) Input_InjectChar(c);
                    } else {
                        Hit_Key(VK_RETURN);
                    }
                } else if (First_Run != 1 && MenuIntro_Stage == INTRO_DONE && i > 60) {
                    Click(MainMenu_Buttons.First());
                }
            } else if (Screen_Crt == SCREEN_LEVEL_MAP) {
                Level_Crt = opt.first; // as a player who picked it on the map
                Click(Btn_Map_Start);
            } else if (Screen_Crt == SCREEN_LEVEL_INTRO && Level_Crt != opt.first) {
                // A new player's name starts level 1 at once: the run's own level is taken as
                // from the map instead.
                LevelMap_StartLevel(opt.first);
            } else if (Screen_Crt == SCREEN_LEVEL_INTRO && i % 30 == 29) {
                Hit_Key(VK_SPACE);
            }
        }
        if (Screen_Crt != SCREEN_PLAY)
            Finding("never reached the play screen (screen " + std::to_string(Screen_Crt) + ")");
    }

    void Start_AutoPlay() {
        AutoPlay_TimeCheat = opt.time_cheat ? 1 : 0;
        Input_InjectKey(VK_LCONTROL, true);
        Input_InjectKey('P', true);
        Hit_Key('A');
        Input_InjectKey('P', false);
        Input_InjectKey(VK_LCONTROL, false);
        Pass();
        if (AutoPlay_On != 1) Finding("Left Ctrl + P + A did not start auto-play");
        Begin_Level();
        res.rss_first = System_MemoryBytes();
        res.heap_first = Heap_InUse();
        if (opt.sample_s > 0) Sample();
    }

    // ---- one level after another --------------------------------------------------------------
    void Begin_Level() {
        cur = Soak_Level{};
        cur.level = Level_Crt;
        cur.time_max = Time_Max;
        cur_path = Level_File_Path;
        prev_time_left = Time_Left;
        empty_ms = 0;
        next_charge_ms = opt.charge_every_s * 1000;
        motion_ms.clear();
        queue_was_running = false;
        rockets_seen.clear();
        for (auto& col : spawn_free_ms)
            for (int& ms : col) ms = 0;
    }

    // Memory lost while the game runs, looked for at the end of every level. At exit the game frees
    // nothing, so a check there would only list what it still held.
    void Leak_Check() {
        if (Memory_LeakCheck())
            Finding("LeakSanitizer found lost memory (its report is in the log)");
    }

    void End_Level(bool won, int time_left) {
        Leak_Check();
        cur.won = won;
        cur.game_ms = cur.time_max - time_left;
        cur.rss_end = System_MemoryBytes();
        cur.heap_end = Heap_InUse();
        cur.cache_end = Draw_ScaledCopyBytes();
        if (cur.cache_end > Draw_ScaledCopyBudget())
            Finding("the cache of stretched pictures is over its budget");
        if (!opt.quiet)
            std::fprintf(stderr,
                         "soak: level %3d %s after %6.1f s of %3d s, %6d passes, %3d swaps, %2d "
                         "launchers, %d hammers%s\n",
                         cur.level,
                         !won         ? "timed out"
                         : cur.by_key ? "won by key"
                                      : "won      ",
                         cur.game_ms / 1000.0, cur.time_max / 1000, cur.passes, cur.swaps,
                         cur.launchers, cur.hammers,
                         won ? ""
                             : (", " + std::to_string(cur.tiles_left) + " tiles left").c_str());
        res.levels.push_back(cur);
    }

    void Play_Levels() {
        while (Ok() && static_cast<int>(res.levels.size()) < opt.levels && !Out_Of_Time()) {
            // Tips that hold the board are closed as a player would, after a moment. While one is
            // up the board, its clock and its refills stand still, and the checks of time wait.
            board_ran = !(TipBox_Visible == 1 && TipBox_PausesBoard == 1);
            if (TipBox_Visible == 1 && ++tip_wait >= 120) {
                tip_wait = 0;
                Hit_Key(VK_SPACE);
            } else {
                Pass();
            }
            ++cur.passes;
            cur.board_passes += board_ran;
            if (Dialog_Active == 1 && Dialog_UpdateFn == TimeOutDialog_Update) {
                Timed_Out();
                continue;
            }
            if (Dialog_Active == 1 && Dialog_UpdateFn == LowTimeDialog_Update) {
                if (opt.time_cheat)
                    Finding("the buy-time offer opened although the tiles go at 65 s");
                Hit_Key(VK_ESCAPE); // declined: the level is measured on its own time
                continue;
            }
            if (Screen_Crt != SCREEN_PLAY) {
                Finding("left the play screen for screen " + std::to_string(Screen_Crt));
                break;
            }
            if (Level_File_Path != cur_path || Time_Left > prev_time_left) {
                Won_And_Went_On();
                continue;
            }
            prev_time_left = Time_Left;
            Check_Board();
            if (empty_ms > Stay_Limit_Ms)
                Won_And_Stayed();
            else if (opt.play_for_s > 0 && !cur.by_key &&
                     cur.time_max - Time_Left >= opt.play_for_s * 1000)
                Win_By_Key();
            else if (opt.charge_every_s > 0 && cur.time_max - Time_Left >= next_charge_ms)
                Charge_By_Key();
        }
    }

    void Charge_By_Key() {
        next_charge_ms += opt.charge_every_s * 1000;
        Input_InjectKey(VK_LCONTROL, true);
        Hit_Key('H');
        Input_InjectKey(VK_LCONTROL, false);
        ++cur.passes;
    }

    // The developer key takes every tile; the level timer wins the level at its next step.
    void Win_By_Key() {
        cur.by_key = true;
        Input_InjectKey(VK_LCONTROL, true);
        Hit_Key('W');
        Input_InjectKey(VK_LCONTROL, false);
        ++cur.passes;
    }

    // Auto-play's win goes on to the next level without the end screen.
    void Won_And_Went_On() {
        const int expected = Level_NextOf(cur.level);
        End_Level(true, std::max(prev_time_left, 0));
        ++res.wins_went_on;
        if (Level_Crt != expected)
            Finding("a win on level " + std::to_string(cur.level) + " went on to level " +
                    std::to_string(Level_Crt));
        const int saved = Match_File_Level();
        if (saved != -1 && saved != expected)
            Finding("the match was saved at level " + std::to_string(saved) +
                    " after winning level " + std::to_string(cur.level));
        Begin_Level();
    }

    // A win that left the board empty: the next level comes from the match saved at the win,
    // and without a saved match nothing follows. The run starts that level itself, through its
    // intro, as the map would.
    void Won_And_Stayed() {
        End_Level(true, std::max(empty_at_time_left, 0));
        if (Match_File_Level() != -1)
            Finding("a win with the match saved did not go on to the next level");
        Next_Level_Through_Intro(Level_NextOf(cur.level));
    }

    // The time ran out: the run notes it and goes on with the next level, as a player would who
    // closes the dialog and picks that level. The soak's lives are not under test: the one the
    // time-out took is given back, so the match goes on.
    void Timed_Out() {
        if (opt.time_cheat) Finding("the time ran out although the tiles go at 65 s");
        cur.tiles_left = Remaining_Tiles;
        End_Level(false, std::min(prev_time_left, 0));
        Match_Lives = std::max(Match_Lives, 1);
        Hit_Key(VK_RETURN); // the same level starts again; the run moves on
        Next_Level_Through_Intro(Level_NextOf(cur.level));
    }

    void Next_Level_Through_Intro(int level) {
        Level_Crt = level;
        Screen_Set(SCREEN_LEVEL_INTRO);
        for (int i = 0; i < 600 && Screen_Crt == SCREEN_LEVEL_INTRO; ++i) {
            Pass();
            if (i % 30 == 29) Hit_Key(VK_SPACE);
        }
        if (Screen_Crt != SCREEN_PLAY)
            Finding("level " + std::to_string(level) + " did not start from its intro");
        Begin_Level();
    }

    int Match_File_Level() {
        const std::string bytes = [&] {
            std::string b;
            File_ReadText(match_path, &b);
            return b;
        }();
        if (bytes.size() < 20) return -1;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 16;
        return static_cast<int>(Bytes_Le32(p));
    }

    // ---- the checks of every pass ---------------------------------------------------------------
    void Check_Files() {
        const File_Stamp progress = Stamp(progress_path), match = Stamp(match_path);
        if (progress.size != progress_seen.size || progress.mtime_ns != progress_seen.mtime_ns) {
            if (progress.size != -1) ++res.saves_checked;
            if (progress.size != -1 && progress.size != Progress_Size)
                Finding("the progress file holds " + std::to_string(progress.size) + " bytes");
            progress_seen = progress;
        }
        if (match.size != match_seen.size || match.mtime_ns != match_seen.mtime_ns) {
            if (match.size != -1) ++res.saves_checked, ++res.match_saves;
            if (match.size != -1 && match.size != Match_Size)
                Finding("the match file holds " + std::to_string(match.size) + " bytes");
            match_seen = match;
        }
    }

    void Check_Board() {
        if (!Board_Fault.empty()) Finding("board invariant, in a board frame: " + Board_Fault);
        const std::string fault = Board_FindInconsistency();
        if (!fault.empty()) Finding("board invariant: " + fault);
        int tiles = 0;
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y) {
                const Table_cell& c = Table[x][y];
                if (c.is_void) continue;
                tiles += c.background > 0;
                if (c.background < 0 || c.background > 2)
                    Finding("cell (" + std::to_string(x) + "," + std::to_string(y) +
                            ") has tile layers " + std::to_string(c.background));
                // An empty, unreserved spawn cell refills after a tenth of a second, unless the
                // board stands still for a third-hammer strike.
                int& free_ms = spawn_free_ms[x][y];
                if (board_ran)
                    free_ms = c.autospawn && !c.piece_id && !c.busy && Hammer_Queue_Cnt == 0
                                  ? free_ms + Pass_Ms
                                  : 0;
                if (free_ms > Spawn_Limit_Ms)
                    Finding("spawn cell (" + std::to_string(x) + "," + std::to_string(y) +
                            ") stays empty");
            }

        // A won level goes on at once; a board left without tiles is a win that went nowhere.
        if (tiles == 0 && empty_ms == 0) empty_at_time_left = Time_Left;
        if (board_ran) empty_ms = tiles == 0 ? empty_ms + Pass_Ms : 0;

        // Auto-play keeps the board busy, so no piece may stay in motion for long: a fall, a
        // swap or a rocket that never ends locks its cells for good.
        if (board_ran) {
            std::unordered_map<int, int> moving;
            Pieces_ForEach([&](const Piece* p) {
                if (!In_Motion(p)) return;
                const auto it = motion_ms.find(p->unique_id);
                const int ms = (it == motion_ms.end() ? 0 : it->second) + Pass_Ms;
                moving[p->unique_id] = ms;
                res.longest_motion_ms = std::max(res.longest_motion_ms, ms);
                if (ms > Motion_Limit_Ms)
                    Finding("piece #" + std::to_string(p->unique_id) + " has been moving for 10 s");
            });
            motion_ms.swap(moving);
        }

        const double speed = Level_SpeedFactor > 0 ? Level_SpeedFactor : 1.0;
        if (cur.board_passes * Pass_Ms > cur.time_max / speed + Level_Margin_Ms)
            Finding("the level runs past its time");

        // What the level has used so far.
        cur.swaps = Moves_Count;
        Pieces_ForEach([&](const Piece* p) {
            if (p->color == KIND_ROCKET && rockets_seen.insert(p->unique_id).second &&
                rockets_seen.size() % 2 == 1)
                ++cur.launchers;
        });
        if (Hammer_Queue_Cnt > 0 && !queue_was_running) ++cur.hammers;
        queue_was_running = Hammer_Queue_Cnt > 0;

        res.peak_pieces = std::max(res.peak_pieces, Pieces_List.Count());
        res.peak_effects = std::max(res.peak_effects, Gfx_List.Count());
        res.peak_delayed_sounds = std::max(res.peak_delayed_sounds, Snd_Delayed_List.Count());
        res.peak_particles = std::max(res.peak_particles, Particles_Count);
        if (Pieces_List.Count() > Pieces_Limit)
            Finding("the piece list holds " + std::to_string(Pieces_List.Count()));
        if (Gfx_List.Count() > Effects_Limit) Finding("the effect list holds " + Effect_Kinds());
        if (Snd_Delayed_List.Count() > Delayed_Limit)
            Finding("the delayed-sound list holds " + std::to_string(Snd_Delayed_List.Count()));
        if (Particles_Count > Particles_Max) Finding("the particle pool overran");
    }
};

std::string Mb(size_t bytes) { return Memory_Mb(bytes) + " MB"; }

} // namespace

Soak_Result Soak_Run(const Soak_Options& options) {
    return Soak_InFolder<Soak_Result>(options.folder, "sparkvale_soak",
                                      [&] { return Soak(options).Run(); });
}

std::string Soak_Report(const Soak_Options& o, const Soak_Result& r) {
    std::ostringstream md;
    int won = 0;
    long passes_in_levels = 0;
    for (const Soak_Level& l : r.levels) won += l.won, passes_in_levels += l.passes;
    const size_t rss_last = r.levels.empty() ? r.rss_first : r.levels.back().rss_end;
    const size_t heap_last = r.levels.empty() ? r.heap_first : r.levels.back().heap_end;
    md << "| | |\n|:---|:---|\n"
       << "| levels | " << r.levels.size() << " from level " << o.first << " (" << won << " won, "
       << r.levels.size() - won << " timed out) |\n"
       << "| auto-play | "
       << (o.time_cheat ? "as the developer keys start it (tiles cleared at 65 s)"
                        : "without the time cheat")
       << (o.play_for_s > 0 ? ", each level won with Left Ctrl + W after " +
                                  std::to_string(o.play_for_s) + " s of its clock"
                            : "")
       << (o.charge_every_s > 0 ? ", the hammer charged with Left Ctrl + H every " +
                                      std::to_string(o.charge_every_s) + " s"
                                : "")
       << ", seed " << o.seed << " |\n"
       << "| frames | " << r.passes << " main-loop passes, " << passes_in_levels
       << " of them in play |\n";
    char wall[64];
    std::snprintf(wall, sizeof wall, "%.0f s (%.2f ms a pass)", r.wall_s,
                  r.passes ? 1000 * r.wall_s / r.passes : 0.0);
    md << "| wall time | " << wall << " |\n"
       << "| memory held | " << Mb(r.rss_first) << " at the first level, " << Mb(rss_last)
       << " at the last; peak " << Mb(r.rss_peak) << " |\n"
       << "| heap in use, less the cache of stretched pictures | " << Mb(r.heap_first)
       << " at the first level, " << Mb(heap_last) << " at the last |\n"
       << "| cache of stretched pictures | " << Mb(r.levels.empty() ? 0 : r.levels.back().cache_end)
       << " at the last level, within its budget of " << Mb(Draw_ScaledCopyBudget()) << " |\n"
       << "| longest motion of a piece | " << r.longest_motion_ms / 1000.0 << " s |\n"
       << "| peak list sizes | " << r.peak_pieces << " pieces, " << r.peak_effects << " effects, "
       << r.peak_delayed_sounds << " delayed sounds, " << r.peak_particles << " particles |\n"
       << "| wins that went on by themselves | " << r.wins_went_on << " of " << won
       << (r.wins_went_on < won
               ? " (the others left the board empty: the run started the next level from its intro)"
               : "")
       << " |\n"
       << "| files checked after a save | " << r.saves_checked << " (" << r.match_saves
       << " of the match file) |\n"
       << "| findings | " << (r.findings.empty() ? "none" : std::to_string(r.findings.size()))
       << " |\n\n";
    for (const std::string& f : r.findings) md << "- " << f << "\n";
    if (!r.findings.empty()) md << "\n";
    md << "| level | result | clock used (s) | time (s) | passes | swaps | launchers | hammers | "
          "tiles left | memory | heap | cache |\n"
          "|---:|:---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Soak_Level& l : r.levels)
        md << "| " << l.level << " | "
           << (!l.won     ? "timed out"
               : l.by_key ? "won by Ctrl+W"
                          : "won")
           << " | " << l.game_ms / 1000 << " | " << l.time_max / 1000 << " | " << l.passes << " | "
           << l.swaps << " | " << l.launchers << " | " << l.hammers << " | "
           << (l.won ? "" : std::to_string(l.tiles_left)) << " | " << Mb(l.rss_end) << " | "
           << Mb(l.heap_end) << " | " << Mb(l.cache_end) << " |\n";
    if (!r.samples.empty()) md << "\n" << Memory_Table(r.samples);
    return md.str();
}
