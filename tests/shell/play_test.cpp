// The play screen's frame: Esc, the tip that holds the board, the developer keys.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "board/table.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/play.h"
#include "shell/screens.h"
#include "support/started_fixture.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

namespace {
class Play_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        Level_Crt = 1;
        Screen_Set(SCREEN_LEVEL_INTRO);
        Screen_Set(SCREEN_PLAY);
    }
    int Tiles_Left() const {
        int n = 0;
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y) n += Table[x][y].background;
        return n;
    }
};
} // namespace

TEST_F(Play_Test, EachFullFrameCounts) {
    const int before = Frames_Cnt;
    for (int i = 0; i < 3; ++i) MainLoop_Pass();
    EXPECT_EQ(Frames_Cnt, before + 3);
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
}

TEST_F(Play_Test, EscPausesWithoutCountingTheFrame) {
    const int before = Frames_Cnt;
    Pass_With_Keys({VK_ESCAPE});
    EXPECT_EQ(Screen_Crt, SCREEN_PAUSE);
    EXPECT_EQ(Frames_Cnt, before);
}

TEST_F(Play_Test, EscIsSwallowedWhileATipIsShown) {
    TipBox_Visible = 1;
    TipBox_PausesBoard = 1;
    const int before = Frames_Cnt;
    Pass_With_Keys({VK_ESCAPE});
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    EXPECT_EQ(Frames_Cnt, before + 1); // still drawn and counted
    EXPECT_EQ(Input_KeyHit(VK_ESCAPE), 0);
}

TEST_F(Play_Test, DeveloperKeysFormAChainThatF10Ends) {
    ASSERT_GT(Tiles_Left(), 0);
    Pass_With_Keys({VK_F10, 'W', VK_RCONTROL}); // F10 without Left Ctrl still ends the chain
    EXPECT_GT(Tiles_Left(), 0);
    Pass_With_Keys({'W', VK_LCONTROL});
    EXPECT_EQ(Tiles_Left(), 0);
    Pass_With_Keys({'T', VK_LCONTROL});
    EXPECT_EQ(Time_Left, 12000);
}

TEST_F(Play_Test, CtrlRLosesAtOnceThroughTheLevelEnd) {
    Player_LevelFails[Player_Crt][1] = 3;
    Pass_With_Keys({'R', VK_LCONTROL});
    EXPECT_EQ(Level_Result, 2);
    EXPECT_EQ(Player_LevelFails[Player_Crt][1], 0); // the level end adds the failure back
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
}

// Left Ctrl + C writes the board as a level file beside the player's files, wherever the game
// was started from.
TEST_F(Play_Test, TheBoardDumpGoesToTheGamesFolder) {
    const std::string before = Dir_Current();
    const std::string elsewhere = Path("elsewhere");
    std::filesystem::create_directory(elsewhere);
    ASSERT_TRUE(Dir_Change(elsewhere));
    Pass_With_Keys({'C', VK_LCONTROL});
    ASSERT_TRUE(Dir_Change(before));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    ASSERT_EQ(Size("dbg_level.qzl"), 128 + Table_W * Table_H * 64);
    EXPECT_EQ(Int_At("dbg_level.qzl", 4), Table_W);
}

// A dump that cannot be written (a folder or a pipe in its place, a folder the player may not
// write) is reported with the reason and play goes on, and nothing on disk is touched, the
// progress file included.
TEST_F(Play_Test, ABoardDumpThatCannotBeWrittenIsReportedAndPlayGoesOn) {
    const std::string progress = Read("kv_config.bin");
    const std::string folder = Data_Dir;
    auto dump_said = [this] {
        testing::internal::CaptureStderr();
        Pass_With_Keys({'C', VK_LCONTROL});
        return testing::internal::GetCapturedStderr();
    };
    auto plays_on = [] {
        const int frames = Frames_Cnt;
        for (int i = 0; i < 10; ++i) MainLoop_Pass();
        EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
        EXPECT_EQ(Frames_Cnt, frames + 10);
    };
    const std::string told =
        "The board could not be written to dbg_level.qzl in the game's folder\n";
    for (bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a folder");
        if (pipe)
            ASSERT_EQ(mkfifo(Path("dbg_level.qzl").c_str(), 0644), 0);
        else
            ASSERT_TRUE(std::filesystem::create_directory(Path("dbg_level.qzl")));
        const auto type = std::filesystem::symlink_status(Path("dbg_level.qzl")).type();
        const std::string said = dump_said();
        EXPECT_NE(said.find(told + dir +
                            "\n(dbg_level.qzl: a folder or a special file stands in its place)."
                            "\nPlay goes on."),
                  std::string::npos)
            << said;
        plays_on();
        EXPECT_EQ(std::filesystem::symlink_status(Path("dbg_level.qzl")).type(), type);
        std::filesystem::remove(Path("dbg_level.qzl"));
    }
    EXPECT_EQ(Read("kv_config.bin"), progress);

    // A folder of the game's that nobody but its owner may write, the player not being it.
    Data_Dir = Path("read_only");
    std::filesystem::create_directory(Data_Dir);
    Make_Read_Only(Data_Dir);
    As_Plain_User([&] {
        const std::string said = dump_said();
        EXPECT_NE(said.find(told + Data_Dir +
                            "\n(dbg_level.qzl: the folder or the file is read-only for this user)"),
                  std::string::npos)
            << said;
        plays_on();
    });
    Writable_Again(Data_Dir);
    EXPECT_TRUE(std::filesystem::is_empty(Data_Dir));
    Data_Dir = folder;
}

// Level 1 after a second of play, saved for a look when SPARKVALE_TEST_FRAMES names a folder.
TEST_F(Play_Test, ASecondOfPlayDrawsTheBoard) {
    for (int i = 0; i < 60; ++i) MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
        Platform_SaveBackBufferPNG(std::string(dir) + "/play_level1.png");
}
