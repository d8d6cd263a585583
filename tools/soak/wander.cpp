#include "tools/soak/wander.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>

#include "board/host.h"
#include "board/invariants.h"
#include "board/piece.h"
#include "effects/background.h"
#include "effects/gfx.h"
#include "effects/grid.h"
#include "effects/particles.h"
#include "effects/sound.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/dialog.h"
#include "shell/highscores.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/levelmap.h"
#include "shell/mainloop.h"
#include "shell/mainmenu.h"
#include "shell/options.h"
#include "shell/players.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "shell/timer.h"
#include "shell/tipbox.h"
#include "tools/soak/soak.h"

namespace {

// How often, per main-loop pass (about 60 a second), the hand does each thing.
constexpr double Move_Chance = 0.06;    // the mouse goes somewhere else
constexpr double Click_Chance = 0.035;  // the left button goes down (held 1-12 passes)
constexpr double Drag_Chance = 0.35;    // of the presses: moved a little while held
constexpr double Aim_Chance = 0.4;      // of the presses: on a button of the screen or dialog
constexpr double Right_Chance = 0.002;  // a right click
constexpr double Key_Chance = 0.02;     // a key is hit (a quarter of that in play, where the
                                        // hand is on the board)
constexpr double Char_Chance = 0.01;    // a character is typed
constexpr double Chord_Chance = 0.0008; // a developer key or an overlay held for a while
constexpr double Play_Chord_Chance = 0.003;
constexpr int Screens = 9;

// Keys a player's hand falls on, by weight. E is among them: it is never held with Esc.
struct Weighted_Key {
    int vk;
    int weight;
};
const Weighted_Key Keys[] = {
    {VK_ESCAPE, 8}, {VK_SPACE, 6}, {VK_RETURN, 6},  {VK_BACK, 2},       {VK_TAB, 1},  {VK_LEFT, 1},
    {VK_RIGHT, 1},  {VK_UP, 1},    {VK_DOWN, 1},    {VK_DELETE, 1},     {VK_HOME, 1}, {VK_END, 1},
    {'Y', 1},       {'N', 1},      {'E', 1},        {VK_F1, 1},         {VK_F2, 1},   {VK_F12, 1},
    {VK_LSHIFT, 1}, {VK_LMENU, 1}, {VK_NUMPAD0, 1}, {VK_OEM_PERIOD, 1},
};

// Developer chords: the keys held together, the key hit last, how many passes it is held, and
// how likely it is against the others.
struct Chord {
    int held[2];
    int hit;
    int hold_passes;
    int weight;
};
const Chord Chords[] = {
    {{VK_LCONTROL, 0}, 'W', 1, 3},    // every tile gone: a win, and the level end
    {{VK_LCONTROL, 0}, 'D', 1, 1},    // no time, no life: a loss
    {{VK_LCONTROL, 0}, 'H', 1, 1},    // hammer points
    {{VK_LCONTROL, 0}, 'T', 1, 1},    // twelve seconds left: the warnings and the offer
    {{VK_LCONTROL, 0}, 'C', 1, 1},    // the board dump
    {{VK_LCONTROL, 0}, 'R', 1, 1},    // an instant loss
    {{VK_LCONTROL, 0}, 'X', 1, 1},    // a locked level opened on the map
    {{VK_LCONTROL, 0}, VK_F10, 1, 1}, // the level loaded again
    {{VK_LCONTROL, 'P'}, 'A', 1, 1},  // auto-play on or off
    {{VK_LCONTROL, 'E'}, 'N', 1, 1},  // an instant win
    {{VK_F1, 0}, '1', 90, 1},         // the frame-rate overlay
    {{VK_F1, 0}, 'Y', 90, 1},         // the play screen's figures
    {{VK_F2, 0}, 'U', 90, 1},         // the level's values
    {{VK_F2, 0}, 'L', 30, 1},         // the music tracks, cycled while held
    {{VK_LMENU, 0}, 'L', 1, 1},       // the debug mode
};

std::string Dialog_Kind() {
    struct Kind {
        Dialog_Fn update, draw;
        const char* name;
    };
    const Kind kinds[] = {
        {QuitDialog_Update, QuitDialog_Draw, "quit"},
        {HighscoresDialog_Update, HighscoresDialog_Draw, "highscores"},
        {DeleteDialog_Update, DeleteDialog_Draw, "delete player"},
        {NameDialog_Update, NameDialog_Draw, "name"},
        {MatchDialog_Update, MatchDialog_Draw, "saved match"},
        {LowTimeDialog_Update, LowTimeDialog_Draw, "low time"},
        {TimeOutDialog_Update, TimeOutDialog_Draw, "time out"},
        {LevelDoneDialog_Update, LevelDoneDialog_Draw, "level done"},
    };
    for (const Kind& k : kinds)
        if (Dialog_UpdateFn == k.update || (!Dialog_UpdateFn && Dialog_DrawFn == k.draw))
            return k.name;
    return "other";
}

bool Quit_Dialog_Open() { return Dialog_Active == 1 && Dialog_UpdateFn == QuitDialog_Update; }

// A pixel round the box a button tests, edges included.
bool Over(const ButtonAnim* b, int x, int y) {
    return x >= b->x - 1 && x <= b->x + b->img_dx + 1 && y >= b->y - 1 && y <= b->y + b->img_dy + 1;
}

struct Box {
    int x, y, w, h;
};

// What a player aims at on the screen shown: its buttons, or the panel of the dialog over it; in
// play the board, or with `hud` the HUD's menu button.
std::vector<Box> Targets(bool hud) {
    std::vector<Box> boxes;
    auto add = [&](const ButtonAnim* b) {
        if (b) boxes.push_back({b->x, b->y, b->img_dx, b->img_dy});
    };
    auto add_plain = [&](const Button_Interface* b) {
        if (b) boxes.push_back({b->x, b->y, b->image_dx, b->image_dy});
    };
    if (Dialog_Active == 1) {
        if (Dialog_UpdateFn == QuitDialog_Update || Dialog_UpdateFn == DeleteDialog_Update)
            Dialog_Buttons.ForEach([&](const ButtonAnim* b) { add(b); });
        else if (Dialog_UpdateFn == HighscoresDialog_Update)
            HighscoresDialog_Buttons.ForEach([&](const ButtonAnim* b) { add(b); });
        else if (Dialog_UpdateFn == NameDialog_Update)
            add(Btn_NameDialog_Ok), add(NameDialog_WithCancel ? Btn_NameDialog_Cancel : nullptr);
        else // the time and match dialogs: their buttons sit along the foot of a centred panel
            boxes.push_back({200, 360, 400, 90});
        return boxes;
    }
    if (TipBox_Visible == 1) add(Btn_Continue);
    switch (Screen_Crt) {
    case SCREEN_MAIN_MENU:
        MainMenu_Buttons.ForEach([&](const ButtonAnim* b) { add(b); });
        break;
    case SCREEN_PLAY:
        if (hud)
            add(Btn_HudMenu);
        else if (Table_W > 0 && Table_H > 0)
            boxes.push_back({Table_X0 - View_Offset_X, Table_Y0 - View_Offset_Y, Table_W * Cell_W,
                             Table_H * Cell_H});
        break;
    case SCREEN_LEVEL_MAP:
        add(Btn_Map_MainMenu), add(Btn_Map_Prev), add(Btn_Map_Next), add(Btn_Map_Start);
        LevelMap_Buttons.ForEach([&](const Button_Interface* b) { add_plain(b); });
        break;
    case SCREEN_PLAYERS:
        Players_Buttons.ForEach([&](const ButtonAnim* b) { add(b); });
        add(Btn_Players_Delete), add(Btn_Players_Continue), add(Btn_Players_MainMenu);
        break;
    case SCREEN_OPTIONS:
        for (const ButtonAnim* b : Options_Tabs) add(b);
        for (const Button_Interface* b : Options_Widgets) add_plain(b);
        for (const Button_Interface* b : Options_HelpArrows) add_plain(b);
        break;
    case SCREEN_LEVEL_INTRO:
        add(Btn_Start);
        break;
    case SCREEN_LEVEL_END:
        add(Btn_MainMenu), add(Btn_ReplayLevel), add(Btn_NextLevel);
        break;
    case SCREEN_PAUSE:
        add(Btn_ResumeGame), add(Btn_MainMenu), add(Btn_ReplayLevel);
        break;
    default:
        break;
    }
    return boxes;
}

// A release there would answer the quit dialog with a yes: over its Yes, or over either button
// while Y is held.
bool Quits_Here(int x, int y, bool y_held) {
    if (!Quit_Dialog_Open()) return false;
    bool quits = false;
    Dialog_Buttons.ForEach([&](const ButtonAnim* b) {
        if ((b->id == Dialog_Id_Yes || y_held) && Over(b, x, y)) quits = true;
    });
    return quits;
}

class Wander {
  public:
    explicit Wander(const Wander_Options& o) : opt(o), rng(o.seed) {}

    Wander_Result Run() {
        Board_Shell.invariant_broken = [](const std::string&) {};
        Board_Checks_On = true;
        Platform_SetHeadless(!opt.window);
        t0 = std::chrono::steady_clock::now();
        Startup_Run();
        Rand_Seed(opt.seed);
        Quit_Requested = 0;
        Input_InjectMouseMove(mx, my);
        Sample();
        double next_sample = opt.sample_s;
        const double end = opt.minutes * 60.0;
        while (res.findings.empty()) {
            Hand();
            Pass();
            const double now = Wall_S();
            if (now >= next_sample) {
                Sample();
                next_sample += opt.sample_s;
            }
            if (opt.passes > 0 ? res.passes >= opt.passes : now >= end) break;
        }
        if (res.samples.back().passes != res.passes) Sample();
        return res;
    }

  private:
    const Wander_Options& opt;
    std::mt19937 rng;
    Wander_Result res;
    std::chrono::steady_clock::time_point t0;
    int mx = 400, my = 300;
    int left_held = 0; // passes left before the left button is let go; 0: up
    int drag_dx = 0, drag_dy = 0;
    int key_up = 0; // a key to let go of in the next pass
    const Chord* chord = nullptr;
    int chord_left = 0;
    int last_screen = -1;
    bool dialog_was = false;
    Dialog_Fn dialog_fn = nullptr;
    bool tip_was = false;
    std::set<int> levels;

    double Wall_S() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double Chance() { return std::uniform_real_distribution<double>(0, 1)(rng); }
    int Between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }

    void Move(int x, int y) {
        mx = std::clamp(x, 0, 799);
        my = std::clamp(y, 0, 599);
        Input_InjectMouseMove(mx, my);
    }

    // One pass of the hand: what it lets go of first, then what it starts.
    void Hand() {
        if (key_up) Input_InjectKey(key_up, false), key_up = 0;
        if (chord && --chord_left <= 0) {
            Input_InjectKey(chord->hit, false);
            for (int k : chord->held)
                if (k) Input_InjectKey(k, false);
            chord = nullptr;
        }
        if (left_held > 0) {
            if (drag_dx || drag_dy) Move(mx + drag_dx, my + drag_dy);
            if (--left_held == 0) {
                // The game is never asked to quit: the hand slips off such a button.
                const bool y_held = key_up == 'Y' || (chord && chord->hit == 'Y');
                while (Quits_Here(mx, my, y_held)) Move(Between(0, 799), Between(0, 599));
                Input_InjectMouseButton(MOUSE_LEFT, false);
            }
            return;
        }
        if (Chance() < Move_Chance) Move(Between(0, 799), Between(0, 599));
        if (Chance() < Click_Chance) {
            const std::vector<Box> aims =
                Chance() < Aim_Chance ? Targets(Chance() < 0.05) : std::vector<Box>{};
            if (aims.empty()) {
                Move(Between(0, 799), Between(0, 599));
            } else {
                const Box& b = aims[Between(0, int(aims.size()) - 1)];
                Move(b.x + Between(0, std::max(b.w - 1, 0)),
                     b.y + Between(0, std::max(b.h - 1, 0)));
            }
            Input_InjectMouseButton(MOUSE_LEFT, true);
            left_held = Between(1, 12);
            drag_dx = drag_dy = 0;
            if (Chance() < Drag_Chance) {
                drag_dx = Between(-8, 8);
                drag_dy = Between(-8, 8);
            }
            ++res.clicks;
        } else if (Chance() < Right_Chance) {
            Input_InjectMouseButton(MOUSE_RIGHT, true);
            Input_InjectMouseButton(MOUSE_RIGHT, false);
            ++res.clicks;
        }
        const bool play = Screen_Crt == SCREEN_PLAY;
        if (!key_up && !chord && Chance() < Key_Chance * (play ? 0.25 : 1)) Hit_Random_Key();
        if (Chance() < Char_Chance) {
            Input_InjectChar(Chance() < 0.8 ? Between(32, 126) : Between(160, 255));
            ++res.chars;
        }
        if (!key_up && !chord && Chance() < (play ? Play_Chord_Chance : Chord_Chance))
            Start_Chord();
    }

    // An entry of a table, by the entries' weights.
    template <class T, size_t N> const T& Pick(const T (&table)[N]) {
        int total = 0;
        for (const T& e : table) total += e.weight;
        int pick = Between(1, total);
        for (const T& e : table)
            if ((pick -= e.weight) <= 0) return e;
        return table[0];
    }

    void Hit_Random_Key() {
        const int vk = Pick(Keys).vk;
        Input_InjectKey(vk, true);
        key_up = vk;
        ++res.keys;
    }

    void Start_Chord() {
        chord = &Pick(Chords);
        chord_left = chord->hold_passes + 1;
        for (int k : chord->held)
            if (k) Input_InjectKey(k, true);
        Input_InjectKey(chord->hit, true);
        ++res.chords;
    }

    void Pass() {
        MainLoop_Pass();
        ++res.passes;
        if (Quit_Requested == 1) {
            res.findings.push_back("pass " + std::to_string(res.passes) +
                                   ": the game was asked to quit");
            return;
        }
        const std::string fault = Board_FindInconsistency();
        if (!fault.empty() && (Screen_Crt == SCREEN_PLAY || Screen_Crt == SCREEN_PAUSE))
            res.findings.push_back("pass " + std::to_string(res.passes) +
                                   ": board invariant: " + fault);
        Count();
    }

    void Count() {
        const int s = Screen_Crt >= 0 && Screen_Crt < Screens ? Screen_Crt : 0;
        ++res.screen_passes[s];
        if (s != last_screen) {
            ++res.screen_entries[s];
            if (s == SCREEN_LEVEL_INTRO) levels.insert(Level_Crt);
            if (s == SCREEN_LEVEL_END) ++(Level_Result == 1 ? res.wins : res.losses);
            last_screen = s;
        }
        if (Dialog_Active == 1 && (!dialog_was || Dialog_UpdateFn != dialog_fn)) {
            const std::string kind = Dialog_Kind();
            auto it = std::find_if(res.dialogs.begin(), res.dialogs.end(),
                                   [&](const auto& d) { return d.first == kind; });
            if (it == res.dialogs.end())
                res.dialogs.push_back({kind, 1});
            else
                ++it->second;
        }
        dialog_was = Dialog_Active == 1;
        dialog_fn = Dialog_UpdateFn;
        if (TipBox_Visible == 1 && !tip_was) ++res.tips;
        tip_was = TipBox_Visible == 1;
        if (s == SCREEN_OPTIONS && Options_Tab >= 0 && Options_Tab < 3) {
            ++res.options_panels[Options_Tab];
            if (Options_Tab == OPTIONS_HELP && Options_HelpPage >= 0 && Options_HelpPage < 31)
                res.help_pages_seen |= 1 << Options_HelpPage;
        }
        res.peak_effects = std::max(res.peak_effects, Gfx_List.Count());
        res.peak_pieces = std::max(res.peak_pieces, Pieces_List.Count());
        res.peak_delayed_sounds = std::max(res.peak_delayed_sounds, Snd_Delayed_List.Count());
        res.peak_particles = std::max(res.peak_particles, Particles_Count);
    }

    // At each sample, under LeakSanitizer, memory lost so far ends the run (the game holds what it
    // made at start-up to the end, so none is looked for at exit).
    void Sample() {
        if (Memory_LeakCheck())
            res.findings.push_back("pass " + std::to_string(res.passes) +
                                   ": LeakSanitizer found lost memory (its report is in the log)");
        Memory_Sample m = Memory_Take();
        m.wall_s = Wall_S();
        m.passes = res.passes;
        m.levels = int(levels.size());
        res.samples.push_back(m);
        if (!opt.quiet) Memory_Print("wander", m);
    }
};

const char* const Screen_Names[Screens] = {"main menu", "play",    "level map",
                                           "players",   "options", "level intro",
                                           "level end", "pause",   "window lost"};

} // namespace

Wander_Result Wander_Run(const Wander_Options& options) {
    return Soak_InFolder<Wander_Result>(options.folder, "sparkvale_wander",
                                        [&] { return Wander(options).Run(); });
}

std::string Wander_Report(const Wander_Options& o, const Wander_Result& r) {
    std::ostringstream md;
    const Memory_Sample last = r.samples.empty() ? Memory_Sample{} : r.samples.back();
    md << "| | |\n|:---|:---|\n"
       << "| input | random, seed " << o.seed << ": " << r.clicks << " clicks, " << r.keys
       << " keys, " << r.chars << " characters typed, " << r.chords << " developer keys |\n"
       << "| frames | " << r.passes << " main-loop passes, ";
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.0f s of the game's clock in %.0f s of wall time", last.game_s,
                  last.wall_s);
    md << buf << " |\n"
       << "| levels | " << last.levels << " different levels started, " << r.wins
       << " level ends won, " << r.losses << " lost; " << last.backgrounds << " of the "
       << Background_Count << " background pictures loaded |\n"
       << "| tips | " << r.tips << " shown |\n"
       << "| peak list sizes | " << r.peak_pieces << " pieces, " << r.peak_effects << " effects, "
       << r.peak_delayed_sounds << " delayed sounds, " << r.peak_particles << " particles |\n"
       << "| findings | " << (r.findings.empty() ? "none" : std::to_string(r.findings.size()))
       << " |\n\n";
    for (const std::string& f : r.findings) md << "- " << f << "\n";
    if (!r.findings.empty()) md << "\n";

    md << "| screen | share of the passes | times come to |\n|:---|---:|---:|\n";
    for (int s = 0; s < Screens; ++s) {
        if (r.screen_passes[s] == 0 && s == SCREEN_WINDOW_LOST) continue;
        std::snprintf(buf, sizeof buf, "%.1f %%",
                      r.passes ? 100.0 * r.screen_passes[s] / r.passes : 0);
        md << "| " << Screen_Names[s] << " | " << buf << " | " << r.screen_entries[s] << " |\n";
    }
    md << "\n| dialog | opened |\n|:---|---:|\n";
    for (const auto& [kind, n] : r.dialogs) md << "| " << kind << " | " << n << " |\n";
    int pages = 0;
    for (int i = 0; i < 31; ++i) pages += (r.help_pages_seen >> i) & 1;
    md << "\nOptions: " << r.options_panels[OPTIONS_SETTINGS] << " passes on the settings, "
       << r.options_panels[OPTIONS_HELP] << " on the help (" << pages << " pages shown), "
       << r.options_panels[OPTIONS_CREDITS] << " on the credits.\n\n";

    md << Memory_Table(r.samples);
    return md.str();
}
