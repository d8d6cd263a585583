// The real program, headless, in a fresh program folder: through the splash screens into the
// main loop, out again with Esc+E, leaving its two files; a second start reads them back.
#include <gtest/gtest.h>

#include <sys/wait.h>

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

// The real program started on a machine without a display: it says so and ends, instead of
// running unseen for ever. Either with nothing chosen (SDL would fall back to its offscreen
// driver) or with that driver named outright.
TEST_F(EndToEnd_Test, WithoutADisplayTheGameSaysSoAndEnds) {
    for (const char* driver : {"", "SDL_VIDEODRIVER=offscreen "}) {
        SCOPED_TRACE(driver);
        const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SPARKVALE_HEADLESS ") +
                                driver + "SDL_AUDIODRIVER=dummy SPARKVALE_DATA_DIR='" + dir + "' timeout 60 '" +
                                SPARKVALE_GAME_EXE "' > '" + Path("out.txt") + "' 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << Read("out.txt");
        EXPECT_NE(Read("out.txt").find("no display was found"), std::string::npos) << Read("out.txt");
        EXPECT_FALSE(File_Exists(Path("kv_config.bin"))) << "refused before anything was touched";
    }
}
