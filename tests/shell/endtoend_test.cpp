// The real program, headless, in a fresh program folder: through the splash screens into the
// main loop, out again with Esc+E, leaving its two files; a second start reads them back. A run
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
};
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
