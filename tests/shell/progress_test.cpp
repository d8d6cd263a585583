// Progress counters read from a damaged "kv_config.bin" through a whole level: started, played,
// won and saved, with every counter at the top of its range.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "shell/config.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/screens.h"
#include "support/started_fixture.h"
#include "shell/timer.h"

namespace {
// Patches four-byte values into a config image, loads it, then drives the game by setting screens
// and running main loop passes, and compares the counters in memory with those in the saved file.
// A separate test needs no started game and checks Config_AddCapped against a table of sums.
class Progress_Test : public Started_Test {
  protected:
    // Lowest byte first. The image must already reach offset + 4, as the index is not checked.
    static void Put_Int(std::string* image, long offset, int v) {
        for (int i = 0; i < 4; ++i) (*image)[size_t(offset + i)] = char(uint32_t(v) >> (8 * i));
    }
};
} // namespace

TEST_F(Progress_Test, CountersAtTheirLimitPlayLevelOneWithoutWrapping) {
    std::string image = Config_BinaryImage();
    Put_Int(&image, 25440 + 1 * 4, 0x7fffffff);      // plays of level 1, player 0
    // Only 10 ms of room, so the 65000 ms level below would pass the largest int.
    Put_Int(&image, 50760 + 1 * 4, 0x7fffffff - 10); // milliseconds played on level 1
    Put_Int(&image, 42320 + 1 * 4, 0x7ffffff0);      // best score of level 1
    Write("kv_config.bin", image);
    Config_Load();
    ASSERT_EQ(Player_LevelPlays[0][1], 0x7fffffff);

    Player_Crt = 0;
    Level_Crt = 1;
    Screen_Set(SCREEN_LEVEL_INTRO);
    InGame_OnStart();
    ASSERT_EQ(Screen_Crt, SCREEN_PLAY);
    for (int i = 0; i < 60; ++i) MainLoop_Pass();
    EXPECT_EQ(Player_LevelPlays[0][1], 0x7fffffff);

    // The start is moved back 65 s and the win set before the screen changes, because the totals
    // are checked right after the switch.
    Level_StartMs = static_cast<int64_t>(System_Millisecs()) - 65000;
    Level_Result = 1;
    Screen_Set(SCREEN_LEVEL_END);
    EXPECT_EQ(Level_TotalTime[1], 0x7fffffff);
    EXPECT_EQ(Player_BestTime[0][1], 65000);
    for (int i = 0; i < 30; ++i) MainLoop_Pass();

    ASSERT_TRUE(Config_SaveBinary());
    EXPECT_EQ(Int_At("kv_config.bin", 25440 + 4), 0x7fffffff);
    EXPECT_EQ(Int_At("kv_config.bin", 50760 + 4), 0x7fffffff);
    EXPECT_EQ(Int_At("kv_config.bin", 33880 + 4), 65000);
}

TEST(Progress, AdditionsStopAtTheEndsOfTheRange) {
    struct Case {
        int value;
        // 64 bits wide so that 1 << 40 arrives whole; cut to 32 bits it would be 0 and the sum 5.
        int64_t amount;
        int sum;
    } cases[] = {{0, 1, 1},
                 {41, 1000, 1041},
                 {Progress_Count_Max, 1, Progress_Count_Max},
                 {Progress_Count_Max - 5, 65000, Progress_Count_Max},
                 {10, -20, 0},
                 {-7, 3, 0},
                 {5, int64_t(1) << 40, Progress_Count_Max}};
    for (const Case& c : cases)
        EXPECT_EQ(Config_AddCapped(c.value, c.amount), c.sum) << c.value << " + " << c.amount;
}
