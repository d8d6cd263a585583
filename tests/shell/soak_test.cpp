// The short soak CI runs: the soak tool plays the first two levels one after another with
// auto-play through the real main loop, headless, without the time cheat, ten seconds of each
// level's clock before the developer key wins it, checking the board every pass and the files
// after every save; and the wander, random input over the screens for a hundred seconds of play.
// The long runs are in the README.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "support/folder_fixture.h"

namespace {

class Soak_Test : public Folder_Test {
  protected:
    // The tools are built beside the game's folder.
    static std::string Tool() {
        return (std::filesystem::path(SPARKVALE_GAME_EXE).parent_path().parent_path() /
                "sparkvale-soak")
            .string();
    }
    int Run(const std::string& args) {
        // The soak's own program folder goes inside this test's.
        const std::string cmd =
            "TMPDIR='" + dir +
            "' SPARKVALE_HEADLESS=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + Tool() +
            "' " + args + " --report '" + Path("report.md") + "' > '" + Path("out.txt") + "' 2>&1";
        return std::system(cmd.c_str());
    }
};

TEST_F(Soak_Test, FirstTwoLevelsPlayOneAfterAnotherWithoutAFinding) {
    ASSERT_TRUE(std::filesystem::exists(Tool())) << Tool() << " is not built";
    const int status = Run("--levels 2 --play-for 10 --seed 7");
    const std::string report = Read("report.md");
    EXPECT_EQ(status, 0) << Read("out.txt");
    EXPECT_NE(report.find("| levels | 2 from level 1 (2 won, 0 timed out) |"), std::string::npos)
        << report;
    EXPECT_NE(report.find("| findings | none |"), std::string::npos) << report;
    EXPECT_NE(report.find("| 1 | won"), std::string::npos) << report;
    EXPECT_NE(report.find("| 2 | won"), std::string::npos) << report;
    // The match is saved at each win, and auto-play goes on to the next level by itself.
    EXPECT_EQ(report.find("(0 of the match file)"), std::string::npos) << report;
    EXPECT_NE(report.find("| wins that went on by themselves | 2 of 2 |"), std::string::npos)
        << report;
}

// Random clicks, drags, keys and characters, now and then a developer key, over whatever screen
// comes: the game neither ends nor breaks its board, and the memory is sampled as it goes.
TEST_F(Soak_Test, RandomInputNeverEndsTheGame) {
    ASSERT_TRUE(std::filesystem::exists(Tool())) << Tool() << " is not built";
    const int status = Run("--wander 10 --passes 6000 --seed 7 --sample 2");
    const std::string report = Read("report.md");
    EXPECT_EQ(status, 0) << Read("out.txt");
    EXPECT_NE(report.find("| frames | 6000 main-loop passes"), std::string::npos) << report;
    EXPECT_NE(report.find("| findings | none |"), std::string::npos) << report;
    EXPECT_NE(report.find("| minute | passes | game clock (min) | resident (MB) |"),
              std::string::npos)
        << report;
}

} // namespace
