// Start-up: the tables and resources it leaves, the level counts, the windowed-start refusal,
// the splash times, the optional outside picture and the developer's level refresh.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/levelfile.h"
#include "effects/background.h"
#include "effects/gfx.h"
#include "effects/sound.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/levelflow.h"
#include "shell/menuintro.h"
#include "shell/resources.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "support/started_fixture.h"

namespace {
// The tests split by how much of the start-up they drive themselves. Those on Startup_Test look at
// globals the fixture has already left in place, or call one later step on top of them. Those on
// Startup_Steps_Test begin with just a private folder and call the steps they need in order:
// embedded files, platform, pictures, then the display, before any splash is shown or timed.
class Startup_Test : public Started_Test {};
class Startup_Steps_Test : public Folder_Test {};

// Cuts out bytes 64 to 127 of a level file's contents. The file must hold at least 64 bytes, or
// substr throws.
std::string Level_Weights(const std::string& bytes) { return bytes.substr(64, 64); }
} // namespace

// Sizes are compared in bytes, so a change of element type shows up as well as a change of count:
// 10 rows of 211 four-byte entries make 8440.
TEST_F(Startup_Test, TablesHaveTheirFixedSizes) {
    EXPECT_EQ(sizeof(Player_MapSlots), 10u * 211 * 4);
    EXPECT_EQ(sizeof(Player_LevelPlays), 11u * 211 * 4);
    EXPECT_EQ(sizeof(Player_SkipsLeft), 11u * 4);
    EXPECT_EQ(sizeof(Tips_Seen), 10u * 51 * 4);
    // One slot more than Level_Exists has: the thumbnails' last index is 211, the other table's is
    // 210.
    EXPECT_EQ(sizeof(Level_Thumbnails) / sizeof(Level_Thumbnails[0]), 212u);
    EXPECT_EQ(sizeof(Level_Exists) / sizeof(int), 211u);
    EXPECT_EQ(sizeof(Background_Alpha) / sizeof(float), 50u);
    EXPECT_EQ(Time_Warning_Secs[0], 20);
    EXPECT_EQ(Time_Warning_Secs[11], 1);
    EXPECT_EQ(Txt_Options[1], "Settings");
    EXPECT_EQ(Txt_LevelMap[4], "Start");
}

// Level numbers count from 1, so slot 0 stays empty in both tables, and the slots past 150 must be
// empty too.
TEST_F(Startup_Test, TheLevelCountIsFixedAtTheShippedLevels) {
    EXPECT_EQ(Levels_Count, 150);
    EXPECT_EQ(Level_Last, 150);
    EXPECT_EQ(LevelMap_PageLast, 4);
    EXPECT_EQ(Level_Exists[0], 0);
    EXPECT_EQ(Level_Exists[1], 1);
    EXPECT_EQ(Level_Exists[150], 1);
    EXPECT_EQ(Level_Exists[151], 0);
    EXPECT_EQ(Level_Thumbnails[0], nullptr);
    // Runs to 211, the last index of the 212 thumbnail slots.
    for (int n = 151; n <= 211; ++n) EXPECT_EQ(Level_Thumbnails[n], nullptr) << n;
    EXPECT_EQ(Background_Alpha[1], 1.0f);
    EXPECT_EQ(Background_Alpha[2], 1.0f);
    EXPECT_EQ(Screen_W, 800);
}

TEST_F(Startup_Test, PicturesKeepTheirHandlesAndTheSecondSpark6IsItsOwn) {
    ASSERT_NE(Img_Spark6, nullptr);
    ASSERT_NE(Img_Loading, nullptr);
    EXPECT_NE(Img_Spark6, Img_Spark6b);
    EXPECT_FLOAT_EQ(Image_HandleX(Img_Spark6), 10);
    // Moves the handle of the second picture only. If both names shared one image, the first one's
    // handle would now read 0 instead of 10.
    Image_SetHandle(Img_Spark6b, 0, 0);
    EXPECT_FLOAT_EQ(Image_HandleX(Img_Spark6), 10);
    EXPECT_FLOAT_EQ(Image_HandleX(Img_Loading), 0);
    EXPECT_EQ(Image_Width(Img_Button_KV_Off), Button_KV_W);
    EXPECT_NE(Level_Thumbnails[150], nullptr);
}

TEST_F(Startup_Steps_Test, TheSplashScreensHoldTheirMinimumTimes) {
    Embed_RegisterAll();
    ASSERT_TRUE(Platform_Init());
    Resources_Load();
    Graphics_Open(Windowed_Mode);
    // The clock is read after the loading and the opening of the display, so only the splashes
    // themselves are measured.
    const uint64_t t0 = System_Millisecs();
    Startup_ShowSplashes();
    const uint64_t spent = System_Millisecs() - t0;
    EXPECT_GE(spent, 5500u);
    EXPECT_LT(spent, 5600u);
}

// A close asked for while the splashes are up (in a box shown during the first one's work) is not
// kept waiting for the pictures: neither holds, and the request stays for the main loop.
TEST_F(Startup_Steps_Test, ACloseAskedForDuringTheSplashesCutsTheirHoldsShort) {
    Embed_RegisterAll();
    ASSERT_TRUE(Platform_Init());
    Resources_LoadSplash();
    Startup_OpenDisplay();
    const uint64_t t0 = System_Millisecs();
    // The callback runs during the first splash's hold, so the request arrives while both holds
    // are still to be cut. Uncut, they would take 5500 ms, far over the limit below.
    Startup_ShowSplashes([] { Video_TestRequestClose(); });
    EXPECT_LT(System_Millisecs() - t0, 2500u);
    EXPECT_TRUE(Video_CloseRequested());
}

TEST_F(Startup_Steps_Test, TheFirstSplashShowsAtOnceAndTheWorkDuringItsHoldCostsNoExtraTime) {
    Embed_RegisterAll();
    ASSERT_TRUE(Platform_Init());
    Resources_LoadSplash();
    if (!Img_Loading) GTEST_SKIP() << "pictures not generated yet";
    Startup_OpenDisplay();
    // Static, so that the lambda below can use them without a capture. They are given their values
    // by assignment, because a static's initialiser would run only once if the test were repeated
    // in one process.
    static long presented_before_work;
    static uint32_t corner_before_work;
    presented_before_work = Video_Presents();
    const uint64_t t0 = System_Millisecs();
    Startup_ShowSplashes([] {
        // Turns the stored count into the number of presents since Startup_ShowSplashes began: 7
        // before and 8 now gives 1.
        presented_before_work = Video_Presents() - presented_before_work;
        Video_ReadPixels(10, 10, 1, 1, &corner_before_work);
        // Must fit inside the first hold. Were it added to the holds instead, the total would be
        // about 6700 ms and break the upper limit below.
        System_Delay(1200);     // decoding and building, as long as it takes
        Draw_SetColor(0, 0, 0); // and whatever state it leaves
        Draw_SetAlpha(0.1f);
    });
    const uint64_t spent = System_Millisecs() - t0;
    EXPECT_EQ(presented_before_work, 1) << "the loading picture is on the screen before the work";
    Pixmap_View v;
    ASSERT_TRUE(Image_LockPixels(Img_Loading, 0, &v));
    // Steps 10 rows down by the pitch, which may be wider than the pixels of a row, then 10 pixels
    // across: 30 bytes at three a pixel, 40 at four.
    const unsigned char* p = v.pixels + 10 * v.pitch + 10 * (v.format == PIXEL_RGB888 ? 3 : 4);
    // Packs the picture's bytes the way Video_ReadPixels returns them, opaque alpha on top: 12,
    // 34, 56 in hex become FF123456. Equality also means the picture is drawn unscaled from the
    // screen's corner and at full strength.
    EXPECT_EQ(corner_before_work, 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    EXPECT_GE(spent, 5500u); // both holds, the work inside the first
    EXPECT_LT(spent, 5600u);
    uint32_t corner_after = 0;
    Video_ReadPixels(10, 10, 1, 1, &corner_after);
    EXPECT_EQ(corner_after, corner_before_work) << "drawn again as it was, whatever the work left";
}

TEST_F(Startup_Steps_Test, TheOutsidePictureCountsAsMissingUnlessItIsAGoodPicture) {
    Platform_Init();
    EXPECT_EQ(Resources_LoadLogoPub(Path("logo_pub.jpg")), nullptr); // missing
    // Begins as a JPEG does, so looking at the first bytes is not enough to turn it down; the
    // decoding has to fail.
    Write("logo_pub.jpg", "\xff\xd8\xff\xe0 not really a jpeg");
    EXPECT_EQ(Resources_LoadLogoPub(Path("logo_pub.jpg")), nullptr); // corrupt
    std::string huge(LogoPub_MaxBytes + 1, '\0');
    Write("logo_pub.jpg", huge);
    EXPECT_EQ(Resources_LoadLogoPub(Path("logo_pub.jpg")), nullptr); // too large to look at
    // Three bytes a pixel, so a row is 64 * 3 = 192 bytes, the pitch passed to the writer.
    std::vector<unsigned char> rgb(64 * 32 * 3, 200);
    ASSERT_TRUE(Image_WriteJPEG(Path("logo_pub.jpg"), 64, 32, rgb.data(), 64 * 3));
    Image* logo = Resources_LoadLogoPub(Path("logo_pub.jpg"));
    ASSERT_NE(logo, nullptr);
    // The handle is half the picture's size, 64 / 2 and 32 / 2.
    EXPECT_FLOAT_EQ(Image_HandleX(logo), 32); // centred on the screen's middle
    EXPECT_FLOAT_EQ(Image_HandleY(logo), 16);
}

// The outside picture is looked for in the game's folder, wherever the game was started from.
TEST_F(Startup_Steps_Test, TheOutsidePictureComesFromTheGamesFolder) {
    std::vector<unsigned char> rgb(64 * 32 * 3, 200);
    const std::string before = Dir_Current();
    std::filesystem::create_directory(Path("elsewhere"));
    ASSERT_TRUE(Image_WriteJPEG(Path("elsewhere/logo_pub.jpg"), 64, 32, rgb.data(), 64 * 3));
    ASSERT_TRUE(Dir_Change(Path("elsewhere")));
    // Start-up's output is caught only to keep it out of the test log. Each capture must be ended
    // before the next one starts, as gtest allows one at a time.
    testing::internal::CaptureStdout();
    Startup_Run();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Img_LogoPub, nullptr) << "the working folder's picture is not the game's";
    ASSERT_TRUE(Image_WriteJPEG(Path("logo_pub.jpg"), 64, 32, rgb.data(), 64 * 3));
    testing::internal::CaptureStdout();
    Startup_Run();
    testing::internal::GetCapturedStdout();
    // The working folder belongs to the whole process, and this one lies inside the test's folder,
    // which is deleted at the end. Going back comes before the last checks so that a failure there
    // cannot skip it.
    ASSERT_TRUE(Dir_Change(before));
    ASSERT_NE(Img_LogoPub, nullptr);
    EXPECT_EQ(Image_Width(Img_LogoPub), 64);
}

// The rows pin the real limit, which is lower than the message says: a windowed start is refused
// when the width is at most 800 or the height at most 600, so 801x601 passes. A full-screen start
// is not refused even at 640x480.
TEST_F(Startup_Steps_Test, AWindowedStartOnASmallDesktopIsRefusedOnce) {
    Platform_Init();
    Write("kv_config.txt", "WINDOWED_MODE=1");
    struct Case {
        int w, h, windowed;
        bool refused;
    } cases[] = {
        {800, 600, 1, true},   {1024, 600, 1, true}, {800, 1024, 1, true},
        {1024, 768, 1, false}, {801, 601, 1, false}, {640, 480, 0, false},
    };
    for (const Case& c : cases) {
        // Labels a failure with the desktop's size in one number: 1024x600 reads 10240600.
        SCOPED_TRACE(c.w * 10000 + c.h);
        Config_SetPaths();
        // A refusal changes both the file and the variable, so each row sets both again and owes
        // nothing to the row before.
        Config_SetValue("WINDOWED_MODE", std::to_string(c.windowed));
        Windowed_Mode = c.windowed;
        Desktop_Width = c.w;
        Desktop_Height = c.h;
        testing::internal::CaptureStderr();
        EXPECT_EQ(Startup_RefuseSmallDesktop(), c.refused);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.find("Sorry, cant run windowed in a resolution less than 1024x768.") !=
                      std::string::npos,
                  c.refused);
        // The refusal is written to the file as well, so the next start reads a full-screen
        // setting and is not refused again.
        EXPECT_EQ(Config_GetValue(Read("kv_config.txt"), "WINDOWED_MODE"),
                  c.refused ? "0" : std::to_string(c.windowed));
        EXPECT_EQ(Windowed_Mode, c.refused ? 0 : c.windowed);
    }
}

TEST_F(Startup_Test, TheLevelRefreshRewritesTheLooseLevelsOnceAndStopsAtTheLast) {
    // Loose copies of three shipped levels, and one number past the last.
    std::filesystem::create_directories(Path("levels"));
    for (int n : {1, 2, 150}) {
        Level_Crt = n;
        Level_LoadCurrent();
        char name[32];
        std::snprintf(name, sizeof name, "levels/level_%03d.qzl", n);
        Level_Save(Path(name));
    }
    Write("levels/level_151.qzl", "not a level");
    // A link under a valid level number. It must stay a link and not be counted, or the refresh
    // would return 4 instead of 3.
    std::filesystem::create_symlink(Path("levels/level_001.qzl"), Path("levels/level_003.qzl"));
    const std::string before = Read("levels/level_002.qzl");
    Write("levels/refresh_levels", "");

    // A level that is none of the three refreshed, so the check after the run shows that the
    // refresh puts the current level back.
    Level_Crt = 9;
    Windowed_Mode = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Startup_RefreshLevels(), 3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("refreshing levels: updating contour tiles..\n Please backup levels now!\n"
                       "If you want to run this again create file  '" +
                       Path("levels/refresh_levels") + "'"),
              std::string::npos)
        << err;
    EXPECT_EQ(Level_Crt, 9);
    EXPECT_FALSE(File_Exists(Path("levels/refresh_levels")));
    EXPECT_FALSE(File_Exists(Path("levels/refresh_levels.running")));
    EXPECT_EQ(Read("levels/level_151.qzl"), "not a level");
    EXPECT_TRUE(File_IsSymlink(Path("levels/level_003.qzl")));
    // Easing is 0 at start-up, so the weights written back are the level's own.
    const std::string after = Read("levels/level_002.qzl");
    // Only the size and the weights are compared, not the whole file, since the refresh may change
    // the contour tiles.
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(Level_Weights(after), Level_Weights(before));

    EXPECT_EQ(Startup_RefreshLevels(), 0); // the marker is gone
}

TEST_F(Startup_Test, WithoutTheMarkerNothingIsRewritten) {
    // A valid level number with unreadable contents: the missing marker alone must keep the
    // refresh away from it.
    Write("levels/level_001.qzl", "x");
    EXPECT_EQ(Startup_RefreshLevels(), 0);
    EXPECT_EQ(Read("levels/level_001.qzl"), "x");
}

TEST_F(Startup_Test, MusicStartsOnlyWhenThePlayerHearsIt) {
    Player_Vol_Music[Player_Crt] = 0;
    // Cleared first, so that the checks after each call show what Startup_StartMusic itself did.
    // Music turned down to 0 must not count as sound that failed.
    Sound_Disabled = 0;
    testing::internal::CaptureStdout();
    Startup_StartMusic();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // no channel test, no diagnostic line
    EXPECT_EQ(Sound_Disabled, 0);

    Player_Vol_Music[Player_Crt] = 0.8f;
    testing::internal::CaptureStdout();
    Startup_StartMusic();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // the headless mixer plays the track
    EXPECT_EQ(Sound_Disabled, 0);
}
