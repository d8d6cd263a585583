// The real program, headless, in a fresh program folder: through the splash screens into the
// main loop, out again with Esc+E, leaving its files; later starts read them back. Scripts drive
// whole sessions: the first player's name, a second player, a lost match in the highscores. A run
// with SPARKVALE_RECORD_WAV leaves the mix it made in a WAV file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "shell/shell_fixture.h"

namespace {
class EndToEnd_Test : public Folder_Test {
protected:
    int Run_Game(const std::string& script) {
        Write("script.txt", script);
        const std::string cmd = "SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                "SPARKVALE_DATA_DIR='" + dir + "' SPARKVALE_SCRIPT='" + Path("script.txt") +
                                "' '" SPARKVALE_GAME_EXE "' > '" + Path("out.txt") + "' 2>&1";
        return std::system(cmd.c_str());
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
    first.Char(1000, ' ')   // a name cannot begin with a space
        .Char(1002, 'A')
        .Char(1004, 13)     // control codes never join the name
        .Char(1006, 'n')
        .Key(1008, 27)      // Esc does not close the dialog
        .Char(1010, 27)
        .Char(1012, 'n')
        .Char(1014, 0xE9)
        .Key(1016, 9)
        .Shot(1030, Shot("e2e_name_dialog"))
        .Key(1040, 13)      // confirmed: level 1 starts at once
        .Key(1100, 13)      // the intro's Start
        .Ctrl(1300, 'W')    // every tile gone: level 1 won
        .Quit(1400);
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
        .Click(100, 620, 340)        // Continue: the level map, Bob's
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
    ASSERT_EQ(Run_Game(Script().Click(10, 599, 271).Click(30, 320, 85 + 20).Click(50, 620, 390).Quit(70).text), 0)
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
    lose.Click(10, 600, 148)  // Start: the level map
        .Click(40, 400, 560)  // its Start
        .Key(600, 13)
        .Ctrl(900, 'D')
        .Key(930, 13)
        .Quit(1000);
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
    look.Click(10, 599, 379).Line(20, "mouse 100 100").Shot(60, Shot("e2e_highscores")).Key(70, 27).Quit(80);
    ASSERT_EQ(Run_Game(look.text), 0) << Read("out.txt");
    EXPECT_EQ(Read("highscores.dat"), table);
    EXPECT_EQ(Read("out.txt").find("format updated"), std::string::npos);

    // Cut by a few bytes: erased with the message, and a whole empty table written.
    Write("highscores.dat", table.substr(0, 440));
    ASSERT_EQ(Run_Game(Script().Quit(5).text), 0) << Read("out.txt");
    EXPECT_NE(Read("out.txt").find("highscores format updated, old data erased"), std::string::npos);
    EXPECT_EQ(Size("highscores.dat"), 448);
    EXPECT_EQ(Int_At("highscores.dat", 0), -1);
    EXPECT_EQ(Int_At("highscores.dat", 4), 0);

    // Random bytes of the right size are taken as they are, and shown without harm.
    std::string random(448, '\0');
    uint32_t x = 12345;
    for (char& c : random) c = char((x = x * 1103515245u + 12345u) >> 24);
    Write("highscores.dat", random);
    ASSERT_EQ(Run_Game(Script().Click(10, 599, 379).Shot(40, Shot("e2e_highscores_random")).Key(50, 27).Quit(60).text), 0)
        << Read("out.txt");
    EXPECT_EQ(Read("highscores.dat"), random);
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
        return "5 mouse 600 148\n6 button 1 down\n7 button 1 up\n"   // "Start" on the menu
               "12 mouse 400 560\n13 button 1 down\n14 button 1 up\n" // "Start" on the map
               "520 key 32 down\n521 key 32 up\n"                    // the intro's Space
               "700 shot " + Path(shot) + "\n"
               "720 key 32 down\n721 key 32 up\n"
               "760 shot " + Path(shot + "_after_space.png") + "\n"
               "800 key 27 down\n800 key 69 down\n";
    };
    ASSERT_EQ(Run_Game(level_one("first_tip.png")), 0) << Read("out.txt");
    EXPECT_EQ(Int_At("kv_config.bin", 51764), 1); // tip 0 of player 0
    EXPECT_GT(Size("first_tip.png"), 0);
    ASSERT_EQ(Run_Game(level_one("first_tip_replay.png")), 0) << Read("out.txt");
    EXPECT_EQ(Int_At("kv_config.bin", 51764), 1);
    EXPECT_NE(Read("first_tip.png"), Read("first_tip_replay.png"));
}
