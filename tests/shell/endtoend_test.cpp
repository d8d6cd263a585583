// The real program, headless, in a fresh program folder: through the splash screens into the
// main loop, out again with Esc+E, leaving its files; later starts read them back. Scripts drive
// whole sessions: the first player's name, a second player, a lost match in the highscores. A run
// with SPARKVALE_RECORD_WAV leaves the mix it made in a WAV file. A won level survives the
// program being killed, and a saved match survives restarts. Then the whole way from a fresh
// folder to the second level, in this process through the real main loop.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/match.h"
#include "board/movehint.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/background.h"
#include "effects/revealwave.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/screens.h"
#include "support/ascii_board.h"
#include "support/play_input.h"
#include "support/folder_fixture.h"
#include "support/started_fixture.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

namespace {
class EndToEnd_Test : public Folder_Test {
  protected:
    // The real program to its end, which a program held up somewhere never reaches: it is then
    // killed after `seconds` (exit code 137). `prefix` goes before the program on the command.
    int Run_Game(const std::string& script, int seconds = 240, const std::string& prefix = "") {
        Write("script.txt", script);
        const std::string cmd =
            "SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
            "SPARKVALE_DATA_DIR='" +
            dir + "' SPARKVALE_SCRIPT='" + Path("script.txt") + "' timeout -s KILL " +
            std::to_string(seconds) + " " + prefix + " '" SPARKVALE_GAME_EXE "' > '" +
            Path("out.txt") + "' 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The real program in the background, headless with `script` unless `in_child` (run in the new
    // process just before the program starts, its output already sent to `out`) sets up another
    // way.
    pid_t Spawn_Game(const std::string& script, const std::function<void()>& in_child = {},
                     const std::string& out = "out.txt") {
        Write(out + ".script", script);
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("SPARKVALE_HEADLESS", "1", 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SPARKVALE_SCRIPT", Path(out + ".script").c_str(), 1);
            if (!std::freopen(Path(out).c_str(), "w", stdout)) _exit(3);
            dup2(fileno(stdout), 2);
            if (in_child) in_child();
            execl(SPARKVALE_GAME_EXE, SPARKVALE_GAME_EXE, static_cast<char*>(nullptr));
            _exit(4);
        }
        return pid;
    }
    // The real program with its window on an X server's `display`, not headless.
    pid_t Spawn_On_Display(const std::string& display) {
        return Spawn_Game("", [&] {
            unsetenv("SPARKVALE_HEADLESS");
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DISPLAY", display.c_str(), 1);
        });
    }
    // Up to `seconds` for `done`, looking ten times a second.
    static bool Wait_For(const std::function<bool()>& done, int seconds) {
        for (int i = 0; i < seconds * 10; ++i) {
            if (done()) return true;
            usleep(100 * 1000);
        }
        return done();
    }
    // The wait status of a spawned program that ends within `seconds`; one that does not is
    // killed, and gives -1.
    static int Wait_Game(pid_t pid, int seconds) {
        int status = 0;
        if (Wait_For([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds)) return status;
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    // The progress file of a returning player 0 who has won levels 1 to `won`; the next one is
    // open and current. Level skips stored as `skips` (more than a player can have, 99, is
    // brought back to 5 when read, and written back only by a save). With `tips_seen` every tip
    // was shown already, so none holds the board.
    void Write_Progress(int won, int skips = 5, bool tips_seen = false) {
        Config_BuildSectionTable();
        Config_DefaultProgress();
        if (tips_seen)
            for (int& seen : Tips_Seen[0]) seen = 1;
        for (int l = 1; l <= won; ++l) Player_LevelState[0][l] = 1;
        Player_LevelState[0][won + 1] = -1;
        Player_LevelCrt[0] = won + 1;
        Player_SkipsLeft[0] = skips;
        Write("kv_config.bin", Config_BinaryImage());
        Clear_Progress();
    }
    // A saved match of player 0 going on at `level`.
    void Write_Record(int level, int score, int running = 0) {
        std::string bytes;
        for (int v : {48, 3, score, 1, level, 60000, running, 0, 0, score, 90000, 0})
            for (int i = 0; i < 4; ++i) bytes += char((uint32_t(v) >> (8 * i)) & 0xFF);
        Write("match_0.qzm", bytes);
    }
    // A new X server of its own (Xvfb) for a test that needs a real window; its display name, and
    // its process in *server. Empty when it did not start.
    static std::string Start_X_Server(pid_t* server) {
        int fds[2];
        if (pipe(fds) != 0) return "";
        *server = fork();
        if (*server == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(4);
        }
        close(fds[1]);
        // The display's number and a line break, once the server takes connections.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        return number.empty() ? "" : ":" + number;
    }
    // What an X client prints, run on `display` (a shell command line).
    static std::string On_Display(const std::string& display, const std::string& command) {
        std::string out;
        if (FILE* p = popen(("DISPLAY=" + display + " " + command).c_str(), "r")) {
            char buf[256];
            while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
            pclose(p);
        }
        return out;
    }
    // The game's windows shown on `display` (its own and its message boxes, all captioned
    // "Sparkvale"), each as id, width and height.
    static std::vector<std::array<long, 3>> Game_Windows(const std::string& display) {
        std::vector<std::array<long, 3>> found;
        std::istringstream lines(On_Display(display, "xwininfo -root -tree 2>/dev/null"));
        for (std::string line; std::getline(lines, line);) {
            // "     0x800002 "Sparkvale": ("sparkvale" "sparkvale")  404x153+1+20  +759+329"
            const size_t name = line.find(" \"Sparkvale\": ");
            const size_t size = line.find(")  ", name);
            if (name == std::string::npos || size == std::string::npos) continue;
            long w = 0, h = 0;
            if (std::sscanf(line.c_str() + size + 3, "%ldx%ld", &w, &h) != 2) continue;
            const long id = std::strtol(line.c_str(), nullptr, 16);
            const std::string state =
                On_Display(display, "xwininfo -id " + std::to_string(id) + " 2>/dev/null");
            if (state.find("Map State: IsViewable") != std::string::npos)
                found.push_back({id, w, h});
        }
        return found;
    }
    // The game's program running in a child of this process that this process did not start:
    // what a game left behind, handed on here while this process is a child subreaper.
    static std::vector<pid_t> Game_Children() {
        std::vector<pid_t> found;
        const auto game_exe = std::filesystem::weakly_canonical(SPARKVALE_GAME_EXE);
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            const pid_t pid = std::atoi(e.path().filename().c_str());
            std::string stat;
            if (pid <= 0 || !std::getline(std::ifstream(e.path() / "stat"), stat)) continue;
            int parent = 0;
            const size_t close = stat.rfind(')');
            if (close == std::string::npos ||
                std::sscanf(stat.c_str() + close + 1, " %*c %d", &parent) != 1 ||
                parent != getpid())
                continue;
            std::error_code ec;
            if (std::filesystem::read_symlink(e.path() / "exe", ec) == game_exe)
                found.push_back(pid);
        }
        return found;
    }
    static void End(const std::vector<pid_t>& pids) {
        for (const pid_t pid : pids) kill(pid, SIGKILL);
        for (const pid_t pid : pids) waitpid(pid, nullptr, 0);
    }
    // Where a script's "shot" goes: SPARKVALE_TEST_FRAMES when set, so the frames can be looked at.
    std::string Shot(const std::string& name) const {
        const char* frames = std::getenv("SPARKVALE_TEST_FRAMES");
        return (frames ? std::string(frames) : dir) + "/" + name + ".png";
    }
};

// Script lines for one main-loop pass each.
struct Script {
    std::string text;
    Script& Line(int pass, const std::string& action) {
        text += std::to_string(pass) + " " + action + "\n";
        return *this;
    }
    Script& Char(int pass, int code) { return Line(pass, "char " + std::to_string(code)); }
    Script& Key(int pass, int vk) {
        Line(pass, "key " + std::to_string(vk) + " down");
        return Line(pass + 1, "key " + std::to_string(vk) + " up");
    }
    // Ctrl held with a key: the developer keys of the play screen.
    Script& Ctrl(int pass, int vk) {
        Line(pass, "key 162 down");
        Key(pass + 1, vk);
        return Line(pass + 3, "key 162 up");
    }
    Script& Click(int pass, int x, int y) {
        Line(pass, "mouse " + std::to_string(x) + " " + std::to_string(y));
        Line(pass + 2, "button 1 down");
        return Line(pass + 4, "button 1 up");
    }
    Script& Shot(int pass, const std::string& path) { return Line(pass, "shot " + path); }
    Script& Quit(int pass) { return Line(pass, "key 27 down").Line(pass, "key 69 down"); }
};

// Where the progress file keeps a player's level state (0 locked, -1 open, 1 completed).
long State_At(int p, int level) { return 17000 + (p * 211 + level) * 4; }

} // namespace

TEST_F(EndToEnd_Test, TheGameStartsReachesTheMainLoopAndQuitsWithEscAndE) {
    const std::string script = "30 shot " + Path("menu.png") + "\n40 key 27 down\n40 key 69 down\n";
    ASSERT_EQ(Run_Game(script), 0) << Read("out.txt");
    EXPECT_EQ(Size("kv_config.bin"), 62288);
    EXPECT_EQ(Size("kv_config.txt"), 339);
    EXPECT_GT(Size("menu.png"), 0); // the main loop ran its passes
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 4), -1);

    // A second start keeps both files as they were.
    const std::string text = Read("kv_config.txt"), bin = Read("kv_config.bin");
    ASSERT_EQ(Run_Game("5 key 27 down\n5 key 69 down\n"), 0) << Read("out.txt");
    EXPECT_EQ(Read("kv_config.txt"), text);
    EXPECT_EQ(Read("kv_config.bin"), bin);
}

// A first start asks for a name before anything else, with no way past it; the typed name, control
// codes and all, reaches the settings file as printable Latin-1. Later a second player is made on
// the players screen, and each player's levels stay their own.
TEST_F(EndToEnd_Test, TheFirstPlayerIsNamedAndASecondPlayerKeepsTheirOwnProgress) {
    // The name dialog opens once the menu intro has assembled the castle and the title.
    Script first;
    first
        .Char(1000, ' ') // a name cannot begin with a space
        .Char(1002, 'A')
        .Char(1004, 13) // control codes never join the name
        .Char(1006, 'n')
        .Key(1008, 27) // Esc does not close the dialog
        .Char(1010, 27)
        .Char(1012, 'n')
        .Char(1014, 0xE9)
        .Key(1016, 9)
        .Shot(1030, Shot("e2e_name_dialog"))
        .Key(1040, 13)   // confirmed: level 1 starts at once
        .Key(1100, 13)   // the intro's Start
        .Ctrl(1300, 'W') // every tile gone: level 1 won
        .Key(1400, 27)   // from the level end to the menu
        .Quit(1450);
    ASSERT_EQ(Run_Game(first.text), 0) << Read("out.txt");
    const std::string text = Read("kv_config.txt");
    EXPECT_NE(text.find("PLAYER0=Ann\xE9\r\nPLAYER1=New Player\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nPLAYER_CRT=0\r\n"), std::string::npos);
    ASSERT_EQ(Int_At("kv_config.bin", State_At(0, 1)), 1);
    EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 2)), -1);

    // The second start: the menu's player button leads to the players screen, where a new player
    // is made in slot 1 and goes on to the level map as the current player.
    Script second;
    second.Click(10, 599, 271)
        .Line(30, "mouse 700 500")
        .Shot(40, Shot("e2e_players_screen"))
        .Click(50, 320, 85 + 49 + 20) // slot 1: a new player
        .Char(60, 'B')
        .Char(62, 'o')
        .Char(64, 27)
        .Char(66, 'b')
        .Shot(80, Shot("e2e_players_typing"))
        .Key(90, 13)
        .Click(100, 620, 340) // Continue: the level map, Bob's
        .Shot(140, Shot("e2e_second_player_map"))
        .Quit(150);
    ASSERT_EQ(Run_Game(second.text), 0) << Read("out.txt");
    const std::string text2 = Read("kv_config.txt");
    EXPECT_NE(text2.find("PLAYER0=Ann\xE9\r\nPLAYER1=Bob\r\nPLAYER2=New Player\r\n"),
              std::string::npos)
        << text2;
    EXPECT_NE(text2.find("\r\nPLAYER_CRT=1\r\n"), std::string::npos);
    EXPECT_EQ(text2.find('\x1b'), std::string::npos);
    // Ann keeps her won level; Bob starts with level 1 open and nothing more.
    EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 1)), 1);
    EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 2)), -1);
    EXPECT_EQ(Int_At("kv_config.bin", State_At(1, 1)), -1);
    EXPECT_EQ(Int_At("kv_config.bin", State_At(1, 2)), 0);
    EXPECT_EQ(Int_At("kv_config.bin", 51604 + 4 * 1), 5); // Bob's level skips

    // A third start: Ann, an established player, is chosen again without losing anything.
    ASSERT_EQ(
        Run_Game(
            Script().Click(10, 599, 271).Click(30, 320, 85 + 20).Click(50, 620, 390).Quit(70).text),
        0)
        << Read("out.txt");
    EXPECT_NE(Read("kv_config.txt").find("\r\nPLAYER_CRT=0\r\n"), std::string::npos);
    EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 1)), 1);
    EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 2)), -1);
    EXPECT_EQ(Int_At("kv_config.bin", State_At(1, 1)), -1);
    EXPECT_NE(Read("kv_config.txt").find("PLAYER1=Bob\r\n"), std::string::npos);
}

// A lost match whose score places is in "highscores.dat" and in the table after a restart; the
// name is cut to nine characters. A cut or random file is then handled as start-up says.
TEST_F(EndToEnd_Test, ALostMatchThatPlacesSurvivesARestartAndDamagedTablesAreHandled) {
    ASSERT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt"); // past the first run
    ASSERT_EQ(Size("highscores.dat"), 448);

    Script lose;
    lose.Click(10, 600, 148) // Start: the level map
        .Click(40, 400, 560) // its Start
        .Key(600, 13)
        .Ctrl(900, 'D')
        .Key(930, 13)
        .Key(1000, 27) // from the level end to the menu
        .Quit(1050);
    ASSERT_EQ(Run_Game(lose.text), 0) << Read("out.txt");
    EXPECT_NE(("\n" + Read("out.txt")).find("\n0\n"), std::string::npos); // the rank, on stdout
    EXPECT_EQ(Int_At("highscores.dat", 0), 0);
    EXPECT_EQ(Int_At("highscores.dat", 4), 20);
    EXPECT_EQ(Int_At("highscores.dat", 8), 1);
    EXPECT_EQ(Int_At("highscores.dat", 12), 1);
    const char* cut = "New Playe"; // "New Player" keeps nine characters
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Int_At("highscores.dat", 20 + 4 * i), cut[i]) << i;

    const std::string table = Read("highscores.dat");
    Script look;
    look.Click(10, 599, 379)
        .Line(20, "mouse 100 100")
        .Shot(60, Shot("e2e_highscores"))
        .Key(70, 27)
        .Quit(80);
    ASSERT_EQ(Run_Game(look.text), 0) << Read("out.txt");
    EXPECT_EQ(Read("highscores.dat"), table);
    EXPECT_EQ(Read("out.txt").find("format updated"), std::string::npos);

    // Cut by a few bytes: erased with the message, kept aside, and a whole empty table written.
    Write("highscores.dat", table.substr(0, 440));
    ASSERT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt");
    EXPECT_NE(Read("out.txt").find("highscores format updated, old data erased"),
              std::string::npos);
    EXPECT_EQ(Read("highscores.dat.damaged"), table.substr(0, 440));
    EXPECT_EQ(Size("highscores.dat"), 448);
    EXPECT_EQ(Int_At("highscores.dat", 0), -1);
    EXPECT_EQ(Int_At("highscores.dat", 4), 0);

    // Random bytes of the right size are taken as they are, and shown without harm.
    std::string random(448, '\0');
    uint32_t x = 12345;
    for (char& c : random) c = char((x = x * 1103515245u + 12345u) >> 24);
    Write("highscores.dat", random);
    ASSERT_EQ(Run_Game(Script()
                           .Click(10, 599, 379)
                           .Shot(40, Shot("e2e_highscores_random"))
                           .Key(50, 27)
                           .Quit(60)
                           .text),
              0)
        << Read("out.txt");
    EXPECT_EQ(Read("highscores.dat"), random);
}

namespace {
// The pixels of a rectangle of a saved frame, row by row; empty when the frame cannot be read.
std::vector<unsigned char> Frame_Region(const std::string& png, int x0, int y0, int x1, int y1) {
    Image* img = Image_Load(png, IMAGE_NONE);
    Pixmap_View v;
    std::vector<unsigned char> out;
    if (img && Image_LockPixels(img, 0, &v) && x1 <= v.width && y1 <= v.height) {
        const int bpp = v.format == PIXEL_RGB888 ? 3 : 4;
        for (int y = y0; y < y1; ++y)
            out.insert(out.end(), v.pixels + y * v.pitch + x0 * bpp,
                       v.pixels + y * v.pitch + x1 * bpp);
    }
    Image_Free(img);
    return out;
}

// The inside of a dialog in three saved frames: the same in the first two, while it waits for the
// player, and changed in the third, once the player has answered it.
struct Inside {
    int x0, y0, x1, y1;
};
void Expect_Waits_Until_Answered(const char* dialog, const Inside& r, const std::string& shown,
                                 const std::string& later, const std::string& answered) {
    const auto first = Frame_Region(shown, r.x0, r.y0, r.x1, r.y1);
    ASSERT_FALSE(first.empty()) << shown;
    EXPECT_TRUE(first == Frame_Region(later, r.x0, r.y0, r.x1, r.y1))
        << dialog << " left before the player answered it";
    EXPECT_FALSE(first == Frame_Region(answered, r.x0, r.y0, r.x1, r.y1)) << dialog << " stayed";
}
} // namespace

// An Enter pressed during play, which nothing on the play screen reads, and the time running out
// two passes later: the time-out dialog stays on the screen until the player answers it, and the
// lost match reaches the highscores then.
TEST_F(EndToEnd_Test, AnEnterPressedDuringPlayDoesNotAnswerTheTimeOutDialog) {
    Write_Progress(0, 5, true);
    Script play;
    play.Click(5, 600, 148)  // "Start" on the menu
        .Click(12, 400, 560) // and on the map
        .Key(520, 13)        // the intro's Start
        .Key(598, 13)        // during play: read by nothing
        .Line(600, "key 162 down")
        .Key(600, 'D') // Left Ctrl+D: no time and no life left
        .Line(602, "key 162 up")
        .Shot(606, Shot("e2e_timeout_shown"))
        .Shot(790, Shot("e2e_timeout_waits"))
        .Key(800, 13) // the answer
        .Shot(860, Shot("e2e_timeout_answered"))
        .Key(1000, 27) // the highscore table, opened three seconds after the loss, closed
        .Key(1050, 27) // the level end left for the menu
        .Quit(1100);
    ASSERT_EQ(Run_Game(play.text), 0) << Read("out.txt");
    Expect_Waits_Until_Answered("the time-out dialog", {210, 160, 590, 380},
                                Shot("e2e_timeout_shown"), Shot("e2e_timeout_waits"),
                                Shot("e2e_timeout_answered"));
    EXPECT_NE(("\n" + Read("out.txt")).find("\n0\n"), std::string::npos); // the rank, on stdout
    EXPECT_EQ(Int_At("highscores.dat", 4), 20);
}

// The last level won in a relaxed match, where "Main Menu" stands at once beside the closing box:
// a click on it enters the match into the highscores and opens the table, which stays up after
// the click until "Ok"; only then does "Main Menu" leave.
TEST_F(EndToEnd_Test, TheRelaxedClosingBoxClickLeavesTheHighscoreTableUp) {
    Write_Progress(149, 5, true);
    Script last;
    last.Click(5, 599, 271)  // the players screen
        .Click(20, 320, 105) // the first player, who goes on at level 150
        .Click(35, 620, 390) // back to the menu
        .Click(50, 599, 218) // "Relaxed Play"
        .Click(60, 400, 560) // the map's "Start"
        .Key(580, 13)        // the intro's Start
        .Ctrl(700, 'W')      // every tile gone
        .Ctrl(760, 'W')
        .Click(1100, 64 + 70, 551 + 20) // "Main Menu", under the closing box
        .Shot(1115, Shot("e2e_relaxed_last_table"))
        .Shot(1160, Shot("e2e_relaxed_last_table_later"))
        .Click(1200, 399, 430) // the table's "Ok"
        .Shot(1230, Shot("e2e_relaxed_last_closed"))
        .Click(1300, 64 + 70, 551 + 20) // "Main Menu" again: now it leaves
        .Shot(1340, Shot("e2e_relaxed_last_menu"))
        .Quit(1400);
    ASSERT_EQ(Run_Game(last.text), 0) << Read("out.txt");
    Expect_Waits_Until_Answered(
        "the highscore table", {140, 175, 660, 400}, Shot("e2e_relaxed_last_table"),
        Shot("e2e_relaxed_last_table_later"), Shot("e2e_relaxed_last_closed"));
    EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 150)), 1) << "level 150 won";
}

// The real program started on a machine without a display: it says so and ends, instead of
// running unseen for ever. Either with nothing chosen (SDL would fall back to its offscreen
// driver) or with that driver named outright.
TEST_F(EndToEnd_Test, WithoutADisplayTheGameSaysSoAndEnds) {
    for (const char* driver : {"", "SDL_VIDEODRIVER=offscreen "}) {
        SCOPED_TRACE(driver);
        const std::string cmd =
            std::string(
                "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SPARKVALE_HEADLESS ") +
            driver + "SDL_AUDIODRIVER=dummy SPARKVALE_DATA_DIR='" + dir + "' timeout 60 '" +
            SPARKVALE_GAME_EXE "' > '" + Path("out.txt") + "' 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << Read("out.txt");
        EXPECT_NE(Read("out.txt").find("no display was found"), std::string::npos)
            << Read("out.txt");
        EXPECT_FALSE(File_Exists(Path("kv_config.bin"))) << "refused before anything was touched";
    }
}

// The real program on a damaged progress file: a sparse 64 GB file whose first bytes hold a play
// count at its limit on level 1. It starts, plays level 1 from the menu through the map and the
// intro, wins it (Left Ctrl+W clears its tiles) and saves, without running out of memory or an
// overflow. (The count alone, in a file of the right size, is played through in progress_test.)
TEST_F(EndToEnd_Test, ADamagedProgressFileStartsAndPlaysLevelOne) {
    const std::string play =
        "5 mouse 600 148\n6 button 1 down\n7 button 1 up\n"       // Play on the menu
        "12 mouse 400 560\n13 button 1 down\n14 button 1 up\n"    // Start on the level map
        "520 key 32 down\n521 key 32 up\n"                        // Space on the intro
        "560 key 32 down\n561 key 32 up\n"                        // the first tip closed
        "570 mouse 200 200\n572 button 1 down\n573 button 1 up\n" // a gem picked and swapped
        "580 mouse 250 200\n582 button 1 down\n583 button 1 up\n"
        "600 key 162 down\n601 key 87 down\n602 key 87 up\n603 key 162 up\n"
        "700 key 27 down\n701 key 27 up\n" // the level end left for the menu
        "750 key 27 down\n751 key 69 down\n";
    // A returning player's file, as a first start writes it, with level 1's plays at the limit.
    Config_BuildSectionTable();
    Config_DefaultProgress();
    Player_LevelPlays[0][1] = 0x7fffffff;
    Write("kv_config.bin", Config_BinaryImage());
    std::filesystem::resize_file(Path("kv_config.bin"), uintmax_t(64) << 30);

    ASSERT_EQ(Run_Game(play), 0) << Read("out.txt");
    EXPECT_NE(Read("out.txt").find("was damaged"), std::string::npos) << Read("out.txt");
    EXPECT_EQ(Size("kv_config.bin.damaged"), long(uintmax_t(64) << 30));
    EXPECT_EQ(Size("kv_config.bin"), 62288);
    EXPECT_EQ(Int_At("kv_config.bin", 25440 + 4), 0x7fffffff)
        << "level 1's play count stays at its limit";
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 4), 1) << "level 1 won";
    EXPECT_GT(Int_At("kv_config.bin", 50760 + 4), 0) << "its time played booked";
}

TEST_F(EndToEnd_Test, ARunCanBeRecordedAsThePlayerHearsIt) {
    // Over the first button once the menu's buttons stand: its hover click, over the menu music.
    const std::string script = "400 mouse 600 148\n500 key 27 down\n500 key 69 down\n";
    ASSERT_EQ(Run_Game("5 key 27 down\n5 key 69 down\n"), 0); // a first start shows no buttons
    setenv("SPARKVALE_RECORD_WAV", Path("run.wav").c_str(), 1);
    const int code = Run_Game(script);
    unsetenv("SPARKVALE_RECORD_WAV");
    ASSERT_EQ(code, 0) << Read("out.txt");

    // A 16-bit stereo WAV at the mixer's rate, as long as the main loop ran (16 ms a pass).
    const std::string wav = Read("run.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Int_At("run.wav", 22) & 0xFFFF, 2);
    EXPECT_EQ(Int_At("run.wav", 24), 44100);
    const long frames = Int_At("run.wav", 40) / 4;
    EXPECT_EQ(frames, long(wav.size() - 44) / 4);
    EXPECT_NEAR(frames / 44100.0, 500 * 0.016, 0.1);

    // The hover click stands out of the fading-in music just after the mouse arrives.
    auto peak = [&](double from_s, double to_s) {
        int best = 0;
        for (long f = long(from_s * 44100); f < long(to_s * 44100) && f < frames; ++f)
            for (int side = 0; side < 2; ++side) {
                const size_t at = 44 + size_t(f) * 4 + size_t(side) * 2;
                const int v = int16_t(uint8_t(wav[at]) | uint8_t(wav[at + 1]) << 8);
                best = std::max(best, std::abs(v));
            }
        return best;
    };
    const double hover = 400 * 0.016;
    EXPECT_GT(peak(0, hover - 0.1), 0) << "the menu music is heard";
    EXPECT_GT(peak(hover, hover + 0.2), 2 * peak(hover - 0.5, hover - 0.1));
}

// A new player's first level in the real program: from the menu and the map into level 1, where
// the first tip comes up over the board; its mark reaches the progress file and outlives the next
// start. The frames are saved beside the files for a look.
TEST_F(EndToEnd_Test, TheFirstTipIsShownToANewPlayerAndRemembered) {
    ASSERT_EQ(Run_Game("5 key 27 down\n5 key 69 down\n"), 0) << Read("out.txt"); // files made
    ASSERT_EQ(Int_At("kv_config.bin", 51764), 0);
    const auto level_one = [this](const std::string& shot) {
        return "5 mouse 600 148\n6 button 1 down\n7 button 1 up\n"    // "Start" on the menu
               "12 mouse 400 560\n13 button 1 down\n14 button 1 up\n" // "Start" on the map
               "520 key 32 down\n521 key 32 up\n"                     // the intro's Space
               "700 shot " +
               Path(shot) +
               "\n"
               "720 key 32 down\n721 key 32 up\n"
               "760 shot " +
               Path(shot + "_after_space.png") +
               "\n"
               "800 key 27 down\n800 key 69 down\n";
    };
    ASSERT_EQ(Run_Game(level_one("first_tip.png")), 0) << Read("out.txt");
    EXPECT_EQ(Int_At("kv_config.bin", 51764), 1); // tip 0 of player 0
    EXPECT_GT(Size("first_tip.png"), 0);
    ASSERT_EQ(Run_Game(level_one("first_tip_replay.png")), 0) << Read("out.txt");
    EXPECT_EQ(Int_At("kv_config.bin", 51764), 1);
    EXPECT_NE(Read("first_tip.png"), Read("first_tip_replay.png"));
}

namespace {

// Script lines for the real program: a click is a move, a press and a release on three passes.
std::string Click_At(int pass, int x, int y) {
    return std::to_string(pass) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(pass + 1) + " button 1 down\n" + std::to_string(pass + 2) +
           " button 1 up\n";
}
std::string Key_At(int pass, int vk) {
    return std::to_string(pass) + " key " + std::to_string(vk) + " down\n" +
           std::to_string(pass + 1) + " key " + std::to_string(vk) + " up\n";
}
// The main menu's "Start" and the resume dialog's "Resume" (the level intro follows), then Enter
// now and then: the first cuts the intro's picture reveal short, a later one starts play. Esc
// every other pass pauses play as soon as it begins, and "Main Menu" on the pause screen leaves
// the level with its board saved; Esc with E quits.
std::string Resume_Pause_And_Leave() {
    std::string s = Click_At(5, 600, 148) + Click_At(10, 200 + 32 + 70, 185 + 230 - 20 - 41 + 20);
    for (int p = 30; p < 1200; p += 50) s += Key_At(p, 13);
    for (int p = 40; p < 1300; p += 2) s += Key_At(p, 27);
    for (int p = 300; p < 1300; p += 40) s += Click_At(p, 64 + 70, 551 + 20);
    return s + "1400 key 27 down\n1400 key 69 down\n";
}

} // namespace

// A level won in the real program, which is then killed outright on the level-end screen: the
// next start finds the win in the progress file and the match standing at level 2. That match
// resumes after each restart with its level, score and lives, and a board left mid-level comes
// back as it was saved.
TEST_F(EndToEnd_Test, AWinSurvivesAKillAndTheMatchResumesAfterEachRestart) {
    // A first start to make the files, so the runs below are not first runs.
    ASSERT_EQ(Run_Game("5 key 27 down\n5 key 69 down\n"), 0) << Read("out.txt");

    // "Start", the map's "Start", Enter on the intro, then the developer's win key while playing
    // (and Space, which closes any tip that would hold the board). Nothing in it quits.
    std::string win = Click_At(5, 600, 148) + Click_At(10, 400, 560) + Key_At(30, 13);
    for (int p = 40; p < 1500; p += 20)
        win += std::to_string(p) + " key 162 down\n" + Key_At(p, 'W') + std::to_string(p + 1) +
               " key 162 up\n" + Key_At(p + 10, ' ');
    const pid_t pid = Spawn_Game(win);
    ASSERT_GE(pid, 0);
    // The win saves the match at level 2; the program goes on showing the level end.
    const bool won =
        Wait_For([&] { return Size("match_0.qzm") == 48 && Int_At("match_0.qzm", 16) == 2; }, 120);
    usleep(500 * 1000);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended by itself";
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(won) << Read("out.txt");

    EXPECT_EQ(Size("kv_config.bin"), 62288);
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 1 * 4), 1);  // level 1 won
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 2 * 4), -1); // level 2 open
    EXPECT_EQ(Int_At("kv_config.bin", 8520), 2);           // and current
    EXPECT_GT(Int_At("kv_config.bin", 33880 + 1 * 4), 0);  // with a best time for level 1
    const int score = Int_At("match_0.qzm", 8);
    EXPECT_GT(score, 1000);
    EXPECT_EQ(Int_At("match_0.qzm", 4), 3);
    EXPECT_EQ(Int_At("match_0.qzm", 24), 0); // between levels: no board

    // Restarted: the match resumes at level 2 and is left from the pause with its board.
    ASSERT_EQ(Run_Game(Resume_Pause_And_Leave()), 0) << Read("out.txt");
    EXPECT_EQ(Int_At("kv_config.bin", 25440 + 2 * 4), 1); // level 2 was started once
    EXPECT_EQ(Int_At("match_0.qzm", 16), 2);
    EXPECT_EQ(Int_At("match_0.qzm", 24), 1); // left running, with its snapshot
    EXPECT_EQ(Int_At("match_0.qzm", 8), score);
    EXPECT_EQ(Int_At("match_0.qzm", 4), 3);
    const std::string board = Read("match_0.qzl");
    ASSERT_GT(board.size(), 128u);

    // Restarted again: the board of the snapshot comes back, and is saved again unchanged.
    ASSERT_EQ(Run_Game(Resume_Pause_And_Leave()), 0) << Read("out.txt");
    EXPECT_EQ(Int_At("kv_config.bin", 25440 + 2 * 4), 2);
    EXPECT_EQ(Int_At("match_0.qzm", 16), 2);
    EXPECT_EQ(Int_At("match_0.qzm", 8), score);
    EXPECT_EQ(Int_At("match_0.qzm", 4), 3);
    const std::string again = Read("match_0.qzl");
    ASSERT_EQ(again.size(), board.size());
    // The cells (after the 64-byte header and the 16 weights) are the same board.
    EXPECT_TRUE(again.compare(128, std::string::npos, board, 128, std::string::npos) == 0);
}

namespace {
// The way into level 1 of a returning player: the menu's "Start", the map's "Start" (level 1 is
// current after every start-up), the intro's "Start" once its pictures have crossed over, then
// Space for the first tip. Play runs from pass 520.
Script Replay_Level_One() {
    return Script().Click(5, 600, 148).Click(12, 400, 560).Click(520, 400, 337).Key(700, ' ');
}
} // namespace

// Player 0 "Demo" has won levels 1 to 5 and has no saved match. Replaying level 1, leaving it
// from the pause for the menu and choosing "Demo" again on the players screen (the "User Demo"
// button) keeps every win, level 6 open, the tips seen and the match, and no new name is asked
// for: the prompt never shows.
TEST_F(EndToEnd_Test, ReplayingAWonLevelThenChoosingThePlayerAgainKeepsTheirProgress) {
    ASSERT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt"); // past the first run
    Write_Progress(5);
    std::string text = Read("kv_config.txt");
    const size_t at = text.find("PLAYER0=New Player");
    ASSERT_NE(at, std::string::npos);
    Write("kv_config.txt", text.replace(at, 18, "PLAYER0=Demo"));

    Script s = Replay_Level_One();
    s.Key(740, 27)                     // Esc: the pause
        .Click(780, 64 + 70, 551 + 20) // "Main Menu"
        .Click(820, 599, 271)          // "User Demo"
        .Shot(850, Path("players_before.png"))
        .Click(860, 320, 85 + 20) // "Demo"
        .Shot(880, Path("players_after.png"))
        .Quit(900) // Esc leaves the players screen for the menu first
        .Line(905, "key 27 up")
        .Line(905, "key 69 up")
        .Quit(910);
    ASSERT_EQ(Run_Game(s.text), 0) << Read("out.txt");

    EXPECT_EQ(Int_At("kv_config.bin", 25440 + 1 * 4), 1) << "level 1 was replayed";
    for (int level = 1; level <= 5; ++level)
        EXPECT_EQ(Int_At("kv_config.bin", State_At(0, level)), 1) << "level " << level;
    EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 6)), -1);
    EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 7)), 0);
    EXPECT_EQ(Int_At("kv_config.bin", 51764), 1) << "the first tip stays seen";
    EXPECT_EQ(Size("match_0.qzm"), 48) << "the match the map began stays";
    EXPECT_NE(Read("kv_config.txt").find("PLAYER0=Demo\r\n"), std::string::npos);
    // "Enter your name" above the column would say the slot was taken for a new player.
    const auto before = Frame_Region(Path("players_before.png"), 200, 10, 440, 50);
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(before == Frame_Region(Path("players_after.png"), 200, 10, 440, 50))
        << "a new name was asked for";
}

// A won level played again and left before its end, from the pause for the menu or by a polite
// kill while it runs, stays won: 5 won levels stay 5.
TEST_F(EndToEnd_Test, AWonLevelLeftBeforeItsEndStaysWon) {
    ASSERT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt"); // past the first run
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "SIGTERM while it runs" : "pause, then Main Menu");
        Write_Progress(5);
        std::filesystem::remove(Path("match_0.qzm"));
        std::filesystem::remove(Path("playing.png"));
        Script s = Replay_Level_One();
        if (killed) {
            const pid_t pid = Spawn_Game(s.Shot(760, Path("playing.png")).text);
            ASSERT_TRUE(Wait_For([&] { return Size("playing.png") > 0; }, 240)) << Read("out.txt");
            kill(pid, SIGTERM);
            const int status = Wait_Game(pid, 120);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        } else {
            s.Key(740, 27).Click(780, 64 + 70, 551 + 20).Quit(820);
            ASSERT_EQ(Run_Game(s.text), 0) << Read("out.txt");
        }
        EXPECT_EQ(Int_At("kv_config.bin", 25440 + 1 * 4), 1) << "level 1 was played";
        for (int level = 1; level <= 5; ++level)
            EXPECT_EQ(Int_At("kv_config.bin", State_At(0, level)), 1) << "level " << level;
        EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 6)), -1);
    }
}

// Two copies of the game in one folder would each write their whole progress and the last
// write would win. The first copy wins a level and stays on its level end; a second copy started
// in the same folder is refused at once with a word, before it reads or writes anything (its
// "New match" would have thrown the first one's saved match away). The first keeps playing and
// saves as ever; once it has ended, however it ended, the folder is free again.
TEST_F(EndToEnd_Test, ASecondCopyInTheSameFolderIsRefusedAndTheFirstKeepsItsProgress) {
    ASSERT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt"); // past the first run
    Script win;
    win.Click(5, 600, 148).Click(10, 400, 560).Key(30, 13);
    for (int p = 40; p < 1500; p += 20) win.Ctrl(p, 'W').Key(p + 10, ' ');
    const pid_t first = Spawn_Game(win.text, {}, "first.txt");
    ASSERT_GE(first, 0);
    ASSERT_TRUE(Wait_For([&] { return Int_At("match_0.qzm", 16) == 2; }, 240)) << Read("first.txt");
    ASSERT_TRUE(Wait_For([&] { return Int_At("kv_config.bin", 17000 + 1 * 4) == 1; }, 10));

    std::map<std::string, std::string> files;
    for (const char* name : {"kv_config.txt", "kv_config.bin", "highscores.dat", "match_0.qzm"})
        files[name] = Read(name);
    Script fresh;
    fresh.Click(5, 600, 148).Click(20, 200 + 400 - 32 - 70, 185 + 230 - 20 - 41 + 20).Quit(40);
    EXPECT_EQ(Run_Game(fresh.text, 120), 1) << Read("out.txt");
    EXPECT_NE(Read("out.txt").find(
                  "Sparkvale: Another copy of the game is already running from its folder\n" + dir),
              std::string::npos)
        << Read("out.txt");
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(Read(name) == bytes) << name << " was changed";

    int status = 0;
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first copy plays on";
    kill(first, SIGTERM);
    status = Wait_Game(first, 120);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 1 * 4), 1);
    EXPECT_EQ(Int_At("match_0.qzm", 16), 2);
    EXPECT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt");

    // A copy killed outright leaves no claim behind.
    const pid_t killed = Spawn_Game(Script().Shot(5, Path("ready.png")).text, {}, "killed.txt");
    ASSERT_TRUE(Wait_For([&] { return Size("ready.png") > 0; }, 240)) << Read("killed.txt");
    kill(killed, SIGKILL);
    Wait_Game(killed, 120);
    EXPECT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt");
}

// Whatever stands at the lock file's name in the folder (a folder, a named pipe, a link to a file
// or to nothing, a file the player may not read), or once that name is emptied while the first
// copy plays, a second copy started there is refused, and what stood there is left as it was.
TEST_F(EndToEnd_Test, ASecondCopyIsRefusedWhateverStandsAtTheLockFilesName) {
    const std::string lock = Path("sparkvale.lock");
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void()> make;
        bool plain_user; // both copies run as a user whom file permissions stop
        bool taken_away; // the name is emptied once the first copy plays
    };
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(lock); }, false, false},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }, false, false},
        {"a link to a file",
         [&] {
             Write("elsewhere", "kept");
             fs::create_symlink(Path("elsewhere"), lock);
         },
         false, false},
        {"a link to nothing", [&] { fs::create_symlink(Path("nowhere"), lock); }, false, false},
        {"a file the player may not read",
         [&] {
             Write("sparkvale.lock", "");
             fs::permissions(lock, fs::perms::none);
         },
         true, false},
        {"taken away", [] {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        c.make();
        const auto type = fs::symlink_status(lock).type();
        const auto both_copies = [&] {
            const pid_t first =
                Spawn_Game(Script().Shot(5, Path("ready.png")).text, {}, "first.txt");
            if (!Wait_For([&] { return Size("ready.png") > 0; }, 240)) {
                Wait_Game(first, 0);
                FAIL() << Read("first.txt");
            }
            if (c.taken_away) fs::remove(lock);
            const int second = Wait_Game(Spawn_Game(Script().Quit(5).text, {}, "second.txt"), 120);
            EXPECT_TRUE(WIFEXITED(second) && WEXITSTATUS(second) == 1) << Read("second.txt");
            EXPECT_NE(Read("second.txt").find("Another copy of the game is already running"),
                      std::string::npos)
                << Read("second.txt");
            kill(first, SIGTERM);
            const int status = Wait_Game(first, 120);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        };
        if (c.plain_user)
            As_Plain_User(both_copies);
        else
            both_copies();
        if (!c.taken_away) {
            EXPECT_EQ(fs::symlink_status(lock).type(), type) << "left as it was";
        }
        EXPECT_FALSE(fs::exists(Path("nowhere"))) << "nothing written through a link";
        if (fs::exists(Path("elsewhere"))) {
            EXPECT_EQ(Read("elsewhere"), "kept");
        }
    }
}

// Where no lock at all can be had (a folder its player may not list, with a folder standing at
// the lock file's name), the player is told so and the game goes on.
TEST_F(EndToEnd_Test, WhereTheFolderCannotBeLockedThePlayerIsToldAndPlaysOn) {
    namespace fs = std::filesystem;
    const std::string folder = Path("unlisted");
    ASSERT_TRUE(fs::create_directories(folder + "/sparkvale.lock"));
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec |
                                fs::perms::group_write | fs::perms::group_exec |
                                fs::perms::others_write | fs::perms::others_exec);
    As_Plain_User([&] {
        const pid_t game = Spawn_Game(Script().Quit(5).text,
                                      [&] { setenv("SPARKVALE_DATA_DIR", folder.c_str(), 1); });
        const int status = Wait_Game(game, 120);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << Read("out.txt");
    });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_NE(Read("out.txt").find("Sparkvale: The game cannot lock its folder\n" + folder),
              std::string::npos)
        << Read("out.txt");
    EXPECT_EQ(File_Size(folder + "/kv_config.bin"), 62288) << "played and saved";
}

// Under a real X server, a message box up before the game's window opens or over the full-screen
// game: a close request (SIGTERM, SIGINT, SIGHUP) closes it and ends the game through its exit
// save at once, and a box asked for after it only prints. Enter, Esc and a click on OK answer a
// box, and the game goes on; a polite kill then ends it the same way.
TEST_F(EndToEnd_Test, ACloseRequestWhileAMessageBoxIsUpEndsTheGameThroughItsSave) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && "
                    "command -v xwininfo >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb, xdotool and xwininfo";
    pid_t server = -1;
    const std::string display = Start_X_Server(&server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0); // what a game leaves comes to this process
    struct Case {
        const char* what;
        bool over_window;   // the box comes up over the game's window, not before it opens
        int signal;         // sent while the box is up; 0: the box is answered
        const char* answer; // how, in xdotool's words, after the pointer was put on the box
    } cases[] = {
        {"SIGTERM before the window", false, SIGTERM, ""},
        {"SIGINT over the window", true, SIGINT, ""},
        {"SIGHUP over the window", true, SIGHUP, ""},
        {"Enter over the window", true, 0, "key Return"},
        {"Esc before the window", false, 0, "key Escape"},
        {"a click on OK", true, 0, "click 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : std::filesystem::directory_iterator(dir))
            std::filesystem::remove_all(e.path());
        Write_Progress(2, 99);
        if (c.over_window) {
            Write("highscores.dat", "not a table"); // at start-up, with the window open
        } else {
            // Two boxes before the window opens: the settings cannot be read, and the progress
            // file is cut short.
            ASSERT_EQ(mkfifo(Path("kv_config.txt").c_str(), 0644), 0);
            Write("kv_config.bin", Read("kv_config.bin").substr(0, 20000));
        }
        const pid_t game = Spawn_On_Display(display);
        // A box is the game's narrow window; the game's own is 800 pixels wide or full screen.
        std::array<long, 3> box{};
        const auto box_up = [&] {
            for (const auto& w : Game_Windows(display))
                if (w[1] < 700) return box = w, true;
            return false;
        };
        const bool up = Wait_For(box_up, 240);
        EXPECT_TRUE(up) << Read("out.txt");
        if (up && c.signal) kill(game, c.signal);
        // Every box answered as it comes, until the game's window stands alone.
        for (bool more = up && !c.signal; more;) {
            const std::string id = std::to_string(box[0]);
            const std::string at =
                std::string(c.answer) == "click 1"
                    ? std::to_string(box[1] - 56) + " " + std::to_string(box[2] - 23)
                    : "10 10";
            // A player's key comes once the box has the keyboard, which it takes as it opens.
            EXPECT_TRUE(Wait_For(
                [&] {
                    return std::atol(On_Display(display, "xdotool getwindowfocus").c_str()) ==
                           box[0];
                },
                10));
            On_Display(display,
                       "xdotool mousemove --sync --window " + id + " " + at + " " + c.answer);
            bool next = false;
            const bool answered = Wait_For(
                [&] {
                    next = box_up() && std::to_string(box[0]) != id;
                    const auto windows = Game_Windows(display);
                    return next || (windows.size() == 1 && windows[0][1] >= 700);
                },
                60);
            EXPECT_TRUE(answered) << "the box is still up";
            more = answered && next;
        }
        if (up && !c.signal) kill(game, SIGTERM);
        const int status = Wait_Game(game, 60);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << Read("out.txt");
        EXPECT_EQ(Size("kv_config.bin"), 62288) << "the exit save ran";
        EXPECT_EQ(Int_At("kv_config.bin", 51604), 5);
        if (!c.over_window && c.signal) {
            EXPECT_NE(Read("out.txt").find("Sparkvale: The progress file kv_config.bin was "
                                           "incomplete"),
                      std::string::npos)
                << Read("out.txt");
        }
        const std::vector<pid_t> left = Game_Children();
        EXPECT_TRUE(left.empty()) << left.size() << " processes of the game outlived it";
        End(left);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

// A game killed outright while a message box is up leaves no process of its own behind, so
// nothing holds its folder: the next start is not refused as another copy.
TEST_F(EndToEnd_Test, AGameKilledWhileAMessageBoxIsUpLeavesNothingBehind) {
    if (std::system("command -v Xvfb >/dev/null && command -v xwininfo >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb and xwininfo";
    pid_t server = -1;
    const std::string display = Start_X_Server(&server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    Write_Progress(2);
    Write("highscores.dat", "not a table");
    // What the game leaves behind comes to this process, to be found and ended here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t game = Spawn_On_Display(display);
    const bool up = Wait_For([&] { return Game_Windows(display).size() == 2; }, 240);
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    EXPECT_TRUE(up) << Read("out.txt");
    const std::vector<pid_t> left = Game_Children();
    EXPECT_TRUE(left.empty()) << left.size() << " processes of the game outlived it";
    EXPECT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt");
    End(left);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

// A named pipe in the place of a save file (or a folder in the snapshot's): the game answers
// within seconds as it does for a file it cannot read, on the way where that file is met, and
// leaves every file, the pipe included, where it was.
TEST_F(EndToEnd_Test, SomethingThatIsNotAFileInPlaceOfASaveFileNeverHoldsTheGame) {
    const std::string resume_pause_leave = Resume_Pause_And_Leave();
    const std::string start_level = Script().Click(5, 600, 148).Click(10, 400, 560).Quit(40).text;
    struct Case {
        const char* name;
        bool folder;        // a folder, not a pipe
        int record_running; // the saved match's "running" (1: with a board beside it); -1: none
        std::string script;
        int code;         // the program's exit code
        const char* said; // on its output
    } cases[] = {
        {"kv_config.txt", false, -1, Script().Quit(5).text, 0,
         "The settings file kv_config.txt cannot be read"},
        {"kv_config.bin", false, -1, Script().Quit(5).text, 0,
         "The progress file kv_config.bin cannot be written"},
        {"highscores.dat", false, -1, Script().Quit(5).text, 0, "highscores"},
        // Nothing can be saved in the record's place: the Start that must save it says so and
        // play goes on, and the new match it began takes neither the pipe nor the board beside it
        // away.
        {"match_0.qzm", false, 1, start_level, 0,
         "(match_0.qzm: a folder or a special file stands in its place)"},
        {"match_0.qzl", false, 1, resume_pause_leave, 0,
         "The board of the saved match cannot be read"},
        {"match_0.qzl", true, 0, resume_pause_leave, 0, "The board of level 4 could not be saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.folder ? " as a folder" : " as a pipe"));
        for (const auto& e : std::filesystem::directory_iterator(dir))
            std::filesystem::remove_all(e.path());
        ASSERT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt");
        Write_Progress(3);
        if (c.record_running >= 0) Write_Record(4, 2500, c.record_running);
        if (c.record_running == 1) Write("match_0.qzl", std::string(128 + 13 * 13 * 64, '\0'));
        std::filesystem::remove(Path(c.name));
        if (c.folder)
            ASSERT_TRUE(std::filesystem::create_directory(Path(c.name)));
        else
            ASSERT_EQ(mkfifo(Path(c.name).c_str(), 0644), 0);
        std::map<std::string, std::filesystem::file_type> before;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            before[e.path().filename().string()] = e.symlink_status().type();

        EXPECT_EQ(Run_Game(c.script), c.code) << Read("out.txt");
        EXPECT_NE(Read("out.txt").find(c.said), std::string::npos) << Read("out.txt");
        for (const auto& [name, type] : before)
            EXPECT_EQ(std::filesystem::symlink_status(Path(name)).type(), type) << name;
        EXPECT_EQ(Int_At("kv_config.bin", 17000 + 3 * 4),
                  c.name == std::string("kv_config.bin") ? -999999 : 1);
    }
}

// A folder or a pipe where the saved match must be written: the player is told once, and play
// goes on without a saved match. A level is started from the map, won, the next one started and
// left from the pause; the win is in the progress file, and what stands in the record's place,
// and the board beside it, stay as they were.
TEST_F(EndToEnd_Test, ASavedMatchThatCannotBeWrittenIsToldOnceAndPlayGoesOn) {
    Script play;
    play.Click(5, 600, 148) // "Start"
        .Click(12, 460, 73) // level 4 on the map
        .Key(520, 13)
        .Ctrl(600, 'W')                 // won
        .Key(900, ' ')                  // the bonus counted at once
        .Click(960, 596 + 70, 551 + 20) // "Next Level"
        .Key(1480, 13)
        .Key(1600, 27)                  // the pause: the match has the points of level 4
        .Click(1640, 64 + 70, 551 + 20) // "Main Menu"
        .Quit(1700);
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a pipe");
        for (const auto& e : std::filesystem::directory_iterator(dir))
            std::filesystem::remove_all(e.path());
        ASSERT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt");
        Write_Progress(3, 5, true);
        Write("match_0.qzl", "board");
        if (folder)
            ASSERT_TRUE(std::filesystem::create_directory(Path("match_0.qzm")));
        else
            ASSERT_EQ(mkfifo(Path("match_0.qzm").c_str(), 0644), 0);
        const auto type = std::filesystem::symlink_status(Path("match_0.qzm")).type();

        ASSERT_EQ(Run_Game(play.text), 0) << Read("out.txt");
        const std::string out = Read("out.txt");
        const std::string told =
            "(match_0.qzm: a folder or a special file stands in its place).\nYou can play on";
        const size_t at = out.find(told);
        EXPECT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.find(told, at + 1), std::string::npos) << "told once";
        EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 4)), 1) << "level 4 won";
        EXPECT_EQ(Int_At("kv_config.bin", State_At(0, 5)), -1);
        EXPECT_EQ(Int_At("kv_config.bin", 25440 + 5 * 4), 1) << "level 5 started";
        EXPECT_EQ(std::filesystem::symlink_status(Path("match_0.qzm")).type(), type);
        EXPECT_EQ(Read("match_0.qzl"), "board");
    }
}

// With a little room left on the disk the 48-byte record still fits where the progress file no
// longer does: the player hears of it at the first save that fails, while playing, and the
// record never moves on to a level the progress file keeps locked. A file size limit stands in
// for the full disk. The game is killed after the message: nothing else is written.
TEST_F(EndToEnd_Test, OnANearlyFullDiskThePlayerIsToldAtOnceAndTheFilesAgree) {
    ASSERT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt"); // past the first run
    Write_Progress(8);
    Write_Record(9, 63789);
    const std::string progress = Read("kv_config.bin");
    Script play;
    play.Click(5, 600, 148).Click(10, 200 + 32 + 70, 185 + 230 - 20 - 41 + 20).Key(30, 13);
    for (int p = 40; p < 3000; p += 20) play.Ctrl(p, 'W').Key(p + 10, ' ');
    const pid_t pid = Spawn_Game(play.text, [] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 20 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
    });
    ASSERT_GE(pid, 0);
    const bool told =
        Wait_For([&] { return Read("out.txt").find("You can play on") != std::string::npos; }, 240);
    usleep(500 * 1000);
    kill(pid, SIGKILL);
    Wait_Game(pid, 120);
    ASSERT_TRUE(told) << Read("out.txt");
    const std::string out = Read("out.txt");
    EXPECT_NE(out.find("Sparkvale: Your progress could not be saved in the game's folder\n" + dir +
                       "\n(kv_config.bin: the disk is full)"),
              std::string::npos)
        << out;
    const int level = Int_At("match_0.qzm", 16);
    EXPECT_EQ(level, 9);
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + level * 4), -1) << "the record's level is open";
    EXPECT_TRUE(Read("kv_config.bin") == progress) << "the progress file was changed";
}

// A file-size limit below the progress file's size (ulimit -f 20): the save fails as it does on
// a full disk, the player is told so, and the game plays on to its end with the files as they
// were; the limit never ends it. On a first start the progress file cannot be made at all; later
// a won level cannot be saved over the file that holds the earlier ones.
TEST_F(EndToEnd_Test, AFileSizeLimitFailsTheSaveWithoutEndingTheGame) {
    const auto small_files = [] {
        std::signal(SIGXFSZ, SIG_DFL); // as a shell leaves it, whatever this process did
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 20 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
    };
    const std::string told = "Sparkvale: Your progress could not be saved in the game's folder\n" +
                             dir + "\n(kv_config.bin: the disk is full)";
    // A frame would not fit under the limit: the quit from the main loop shows it ran.
    int status = Wait_Game(Spawn_Game(Script().Quit(40).text, small_files), 240);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << Read("out.txt");
    EXPECT_NE(Read("out.txt").find(told), std::string::npos) << Read("out.txt");
    EXPECT_EQ(Size("kv_config.bin"), -1);
    EXPECT_EQ(Size("highscores.dat"), 448) << "start-up went on";

    Write_Progress(3, 5, true);
    const std::string progress = Read("kv_config.bin");
    Script win;
    win.Click(5, 600, 148)
        .Click(12, 400, 560)
        .Key(520, 13)
        .Ctrl(600, 'W') // won
        .Key(740, 27)   // the bonus counted at once
        .Key(780, 27)   // from the level end to the menu
        .Quit(820);
    status = Wait_Game(Spawn_Game(win.text, small_files), 240);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << Read("out.txt");
    EXPECT_NE(Read("out.txt").find(told), std::string::npos) << Read("out.txt");
    EXPECT_TRUE(Read("kv_config.bin") == progress) << "the progress file was changed";
}

// A closed standard output (the game piped into a program that has already ended, "game |
// true"): the diagnostic lines cannot be written, and the game plays on, a first start through
// to its files.
TEST_F(EndToEnd_Test, AClosedStandardOutputDoesNotEndTheGame) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]); // nobody reads: every write to the pipe is refused
    const pid_t pid = Spawn_Game(Script().Shot(30, Path("menu.png")).Quit(40).text, [&] {
        std::signal(SIGPIPE, SIG_DFL); // as a shell leaves it, whatever this process did
        dup2(fds[1], 1);
    });
    close(fds[1]);
    const int status = Wait_Game(pid, 240);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << Read("out.txt");
    EXPECT_GT(Size("menu.png"), 0) << "the main loop ran";
    EXPECT_EQ(Size("kv_config.bin"), 62288);
    EXPECT_EQ(Size("highscores.dat"), 448);
}

// A closed terminal (SIGHUP) ends the game the way Ctrl+C in it (SIGINT) and a polite kill
// (SIGTERM) do: through the exit save. The progress file holds a count out of range, brought back
// into range when read: only a save writes the mended value.
TEST_F(EndToEnd_Test, AHangUpEndsTheGameThroughItsExitSaveLikeAnInterrupt) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        std::filesystem::remove(Path("ready.png"));
        Write_Progress(2, 99);
        const pid_t pid = Spawn_Game(Script().Shot(5, Path("ready.png")).text);
        ASSERT_TRUE(Wait_For([&] { return Size("ready.png") > 0; }, 240)) << Read("out.txt");
        kill(pid, sig);
        const int status = Wait_Game(pid, 120);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(Int_At("kv_config.bin", 51604), 5) << "the exit save ran";
        EXPECT_EQ(Int_At("kv_config.bin", 17000 + 2 * 4), 1);
    }
}

// The X server going away under the real window: the game saves before it ends.
TEST_F(EndToEnd_Test, ALostDisplaySavesBeforeTheGameEnds) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb and xdotool";
    pid_t server = -1;
    const std::string display = Start_X_Server(&server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    Write_Progress(2, 99);
    const pid_t game = Spawn_On_Display(display);
    const std::string find =
        "DISPLAY=" + display + " timeout 240 xdotool search --sync --name '^Sparkvale$' >/dev/null";
    const bool shown = std::system(find.c_str()) == 0;
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    const int status = Wait_Game(game, 120);
    ASSERT_TRUE(shown) << Read("out.txt");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << Read("out.txt");
    EXPECT_NE(Read("out.txt").find("the connection to the display was lost"), std::string::npos)
        << Read("out.txt");
    EXPECT_EQ(Int_At("kv_config.bin", 51604), 5) << "saved on the way out";
}

// A folder that cannot be written: a saved match that must be written back (the mode of the
// button pushed) cannot be, and the game says why, naming the folder, and that no saved match can
// be offered; the match is resumed and its level played to its end all the same. Where there is
// no folder at all, the game says so at the first save that fails.
TEST_F(EndToEnd_Test, AFolderThatCannotBeWrittenIsNamedWithTheReason) {
    ASSERT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt");
    Write_Record(1, 500);
    for (const auto& e : std::filesystem::directory_iterator(dir))
        std::filesystem::permissions(e.path(), std::filesystem::perms(0666));
    std::string as_player;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null") != 0)
            GTEST_SKIP() << "needs setpriv as root";
        as_player = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    // The frames go to a folder of their own that the player may write.
    const std::string shots = dir + ".shots";
    std::filesystem::create_directory(shots);
    std::filesystem::permissions(shots, std::filesystem::perms::all);
    const std::string script = Script()
                                   .Click(5, 600, 148)
                                   .Click(20, 200 + 32 + 70, 185 + 230 - 20 - 41 + 20)
                                   .Key(520, 13)   // the intro's Start
                                   .Key(600, ' ')  // the first tip
                                   .Ctrl(640, 'W') // every tile gone: won
                                   .Shot(900, shots + "/end.png")
                                   .Key(940, 27)  // the bonus counted at once
                                   .Key(1000, 27) // from the level end to the menu
                                   .Shot(1040, shots + "/menu.png")
                                   .Quit(1060)
                                   .text;
    Write("script.txt", script);
    std::filesystem::permissions(Path("script.txt"), std::filesystem::perms(0644));
    std::filesystem::permissions(dir, std::filesystem::perms(0555));
    const std::string cmd = "SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                            "SPARKVALE_DATA_DIR='" +
                            dir + "' SPARKVALE_SCRIPT='" + Path("script.txt") +
                            "' timeout -s KILL 240 " + as_player + " '" SPARKVALE_GAME_EXE "' > '" +
                            dir + ".out' 2>&1";
    const int status = std::system(cmd.c_str());
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    std::string out;
    File_ReadText(dir + ".out", &out);
    File_Delete(dir + ".out");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << out;
    EXPECT_NE(out.find("The match could not be saved in the game's folder\n" + dir +
                       "\n(match_0.qzm: the folder or the file is read-only for this user).\n"
                       "A saved match cannot be offered while the folder cannot be written.\n"
                       "You can play on"),
              std::string::npos)
        << out;
    EXPECT_EQ(Int_At("match_0.qzm", 16), 1);
    EXPECT_EQ(Int_At("match_0.qzm", 8), 500) << "the record stays as it was";
    // The level end and then the menu were reached: the two frames differ.
    const auto end = Frame_Region(shots + "/end.png", 0, 0, 800, 600);
    EXPECT_FALSE(end.empty());
    EXPECT_FALSE(end == Frame_Region(shots + "/menu.png", 0, 0, 800, 600));
    std::filesystem::remove_all(shots);

    setenv("SPARKVALE_DATA_DIR", Path("missing").c_str(), 1);
    const std::string missing =
        "SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SPARKVALE_SCRIPT='" +
        Path("script.txt") + "' timeout -s KILL 240 '" SPARKVALE_GAME_EXE "' > '" +
        Path("out.txt") + "' 2>&1";
    Write("script.txt", Script().Quit(5).text);
    const int code = std::system(missing.c_str());
    setenv("SPARKVALE_DATA_DIR", dir.c_str(), 1);
    EXPECT_EQ(code, 0) << Read("out.txt");
    EXPECT_NE(
        Read("out.txt").find("Sparkvale: Your progress could not be saved in the game's folder\n" +
                             Path("missing") +
                             "\n(kv_config.bin: the folder does not exist).\nYou can play on"),
        std::string::npos)
        << Read("out.txt");
    EXPECT_FALSE(std::filesystem::exists(Path("missing")));
}

namespace {

// The whole game in this process from a fresh folder, through the real main loop with injected
// mouse and keys, the way a new player goes: the screens passed are recorded pass by pass.
class Journey_Test : public Started_Test {
  protected:
    void Pass() {
        MainLoop_Pass();
        if (trail.empty() || trail.back() != Screen_Crt) trail.push_back(Screen_Crt);
    }
    template <class F> bool Pass_Until(F done, int max) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            Pass();
        }
        return done();
    }
    // A click whose passes keep the trail of screens.
    void Click(int x, int y) {
        ::Click(x, y, [this] { Pass(); });
    }
    void Hit(int vk) {
        Input_InjectKey(vk, true);
        Pass();
        Input_InjectKey(vk, false);
        Pass();
    }
    void Type(const std::string& text) {
        for (char c : text) Input_InjectChar(static_cast<unsigned char>(c));
        Pass();
    }
    static bool Settled() {
        if (RevealWave_Active == 1) return false;
        bool busy = false;
        Pieces_ForEach(
            [&](const Piece* p) { busy = busy || p->falling || p->swap_state || p->speed; });
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y)
                busy = busy || Table[x][y].busy ||
                       (Table[x][y].autospawn && !Table[x][y].is_void && !Table[x][y].piece_id);
        return !busy;
    }
    // Passes until the board rests; a tip that holds the board is read and sent away with its
    // "Continue", as a player does.
    bool Settle() {
        for (int i = 0; i < 2000; ++i) {
            if (Settled()) return true;
            if (TipBox_Visible == 1 && TipBox_PausesBoard == 1)
                Click(Btn_Continue->x + 70, Btn_Continue->y + 20);
            else
                Pass();
        }
        return false;
    }
    std::vector<int> trail;
};

// Fresh folder, first run, main menu, "Start", the map, level 1's intro, play (swaps by mouse,
// then the developer's win key), the level end with its dialog and buttons, "Next Level", and
// level 2's intro; the progress file and the match record on disk at the end.
TEST_F(Journey_Test, FromAFreshFolderThroughAWonLevelToTheNextLevel) {
    ASSERT_EQ(First_Run, 1);
    ASSERT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    trail.push_back(Screen_Crt);
    EXPECT_EQ(Size("match_0.qzm"), -1);

    // The first run: the menu waits for its intro, then asks for a name (when the name entry is
    // there, Enter confirms it; until then the first run simply ends).
    ASSERT_TRUE(Pass_Until([] { return First_Run == 0 || Dialog_Active == 1; }, 3000));
    if (Dialog_Active == 1) {
        Type("Rosa");
        Hit(VK_RETURN);
    }
    ASSERT_TRUE(Pass_Until([] { return Dialog_Active == 0; }, 50));
    if (Screen_Crt == SCREEN_MAIN_MENU) {
        Pass();
        Click(800 - 256 + 56, 111 + 37); // "Start"
        ASSERT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
        Pass();
        Click(400, 600 - 60 + 20); // the map's "Start": the current level
    }
    ASSERT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 1);

    // The intro: once its pictures have crossed over and the button is in, "Start".
    ASSERT_TRUE(
        Pass_Until([] { return Background_Fading == 0 && LevelIntro_TextAlpha > 1; }, 3000));
    Click(344 + 56, 300 + 37);
    ASSERT_EQ(Screen_Crt, SCREEN_PLAY);
    ASSERT_TRUE(Settle());

    // A few swaps by mouse, as a player makes them: the one a tip points at, when one does.
    for (int m = 0; m < 3; ++m) {
        int x1, y1, x2, y2;
        if (TipBox_Visible == 1 && TipBox_Pointing == 1 && MoveHint_Best_Dist != -1) {
            x1 = MoveHint_X1, y1 = MoveHint_Y1, x2 = MoveHint_X2, y2 = MoveHint_Y2;
        } else {
            ASSERT_TRUE(Find_Swap(&x1, &y1, &x2, &y2)) << "move " << m;
        }
        Click(Cell_Window_X(x1), Cell_Window_Y(y1));
        Click(Cell_Window_X(x2), Cell_Window_Y(y2));
        ASSERT_TRUE(Settle()) << "move " << m;
        ASSERT_EQ(Screen_Crt, SCREEN_PLAY);
    }
    const int played_score = Match_Score;
    EXPECT_GT(played_score, 0);

    // The developer's key clears every tile: the next timer step wins the level.
    Input_InjectKey(VK_LCONTROL, true);
    Hit('W');
    Input_InjectKey(VK_LCONTROL, false);
    ASSERT_TRUE(Pass_Until([] { return Screen_Crt == SCREEN_LEVEL_END; }, 20));
    EXPECT_EQ(Level_Result, 1);
    const int bonus = TimeBonus_Points;
    EXPECT_GT(bonus, 0);
    EXPECT_EQ(Match_Score, played_score + 1000 + bonus);
    EXPECT_EQ(Int_At("match_0.qzm", 16), 2); // the match stands at the start of level 2
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 1 * 4), 1);

    // The level-done dialog counts the bonus in; a key makes it final; then "Next Level".
    ASSERT_TRUE(Pass_Until([] { return Dialog_Active == 1; }, 400));
    EXPECT_EQ(Dialog_DrawFn, LevelDoneDialog_Draw);
    Hit(VK_SPACE);
    EXPECT_EQ(TimeBonus_Shown, 0);
    Pass();
    Click(596 + 70, 551 + 20);
    ASSERT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 2);
    EXPECT_EQ(Dialog_Active, 0);

    const std::vector<int> screens = {SCREEN_MAIN_MENU, SCREEN_LEVEL_MAP, SCREEN_LEVEL_INTRO,
                                      SCREEN_PLAY,      SCREEN_LEVEL_END, SCREEN_LEVEL_INTRO};
    const std::vector<int> without_map = {SCREEN_MAIN_MENU, SCREEN_LEVEL_INTRO, SCREEN_PLAY,
                                          SCREEN_LEVEL_END, SCREEN_LEVEL_INTRO};
    EXPECT_TRUE(trail == screens || trail == without_map) << ::testing::PrintToString(trail);

    // On disk: level 1 won, level 2 open and current, the score of the match in its record.
    EXPECT_EQ(Size("kv_config.bin"), 62288);
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 1 * 4), 1);
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 2 * 4), -1);
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 3 * 4), 0);
    EXPECT_EQ(Int_At("kv_config.bin", 8520), 2);
    EXPECT_GT(Int_At("kv_config.bin", 33880 + 1 * 4), 0); // a best time for level 1
    EXPECT_EQ(Int_At("match_0.qzm", 8), Match_Score);
    EXPECT_EQ(Int_At("match_0.qzm", 4), 3);
}

} // namespace
