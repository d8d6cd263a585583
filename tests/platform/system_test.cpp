// Process services: the date, the virtual clock, message boxes, fatal errors and memory.
#include <regex>

#include "platform/platform_fixture.h"

TEST(System, DateReadsDayMonthYear) {
    std::string d = System_Date();
    EXPECT_TRUE(std::regex_match(
        d, std::regex(R"(\d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4})")))
        << d;
}

TEST_F(Display_Test, VirtualClockStepsPerPresentAndDelay) {
    System_SetFrameStepMs(16);
    uint64_t t0 = System_Millisecs();
    Video_Flip();
    EXPECT_EQ(System_Millisecs(), t0 + 16);
    System_Delay(250);
    // The flip's 16 ms and the delay's 250 add up: 16 + 250 = 266.
    EXPECT_EQ(System_Millisecs(), t0 + 266);
    System_Delay(0);
    // Zero and negative delays must leave the clock alone, never turn it back.
    System_Delay(-40);
    EXPECT_EQ(System_Millisecs(), t0 + 266);
    System_SetFrameStepMs(33);
    Video_Flip();
    EXPECT_EQ(System_Millisecs(), t0 + 299);
    // Puts the step back to 16, as SetUp does not set it and a later test in this process would
    // inherit 33.
    System_SetFrameStepMs(16);
}

TEST_F(Display_Test, HeadlessMessageBoxGoesToStandardError) {
    EXPECT_EQ(System_Title(), "Sparkvale");
    testing::internal::CaptureStderr();
    System_MessageBox("highscores format updated, old data erased");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("highscores format updated, old data erased"), std::string::npos);
}

TEST(System, FatalEndsWithMinusOneAndItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // An exit status keeps only the low eight bits, so -1 arrives as 255.
    EXPECT_EXIT(System_Fatal("cant create match file!"), testing::ExitedWithCode(255),
                "cant create match file!");
}

TEST(System, MemoryIsTheResidentSize) {
    size_t before = System_MemoryBytes();
    EXPECT_GT(before, size_t(1) << 20);
    std::vector<char> block(64 << 20, 1); // touched, so resident
    // Asks for half of the 64 MB block, leaving room for other memory to shrink meanwhile.
    EXPECT_GT(System_MemoryBytes(), before + (32 << 20));
}

TEST_F(Display_Test, WaitingOnTheVirtualClockStillEnds) {
    uint64_t t0 = System_Millisecs();
    // Nothing here presents or delays, so the loop ends only if reading the clock also moves it
    // on.
    while (System_Millisecs() < t0 + 3) {
    }
    EXPECT_EQ(System_Millisecs(), t0 + 3);
}
