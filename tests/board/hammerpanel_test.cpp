// The hammer panel's icon animation and the spark callbacks; and one scripted run through the
// board frame using a launcher and each hammer, driven the way the play frame drives the board.
#include "support/ascii_board.h"

#include "board/hammer.h"
#include "board/hammerpanel.h"
#include "board/invariants.h"
#include "board/piece.h"
#include "board/table.h"
#include "effects/particles.h"
#include "platform/frametimer.h"
#include "shell/levelflow.h"

namespace {

TEST(HammerPanel, IconHoldsForTwentyFramesThenPlaysForwardAndBack) {
    Hammer_Blink_Cnt = 20, Hammer_Blink_Alpha = 3, Hammer_Blink_Dir = 0;
    FrameTime_Sec = 0.016f;
    for (int i = 0; i < 19; ++i) HammerPanel_Blink(17);
    EXPECT_FLOAT_EQ(Hammer_Blink_Alpha, 3);
    HammerPanel_Blink(17); // the count reaches 0: it moves again this frame
    EXPECT_EQ(Hammer_Blink_Cnt, 0);
    EXPECT_NEAR(Hammer_Blink_Alpha, 3 + 17 * 0.016f, 1e-4);
    Hammer_Blink_Alpha = 15.9f;
    HammerPanel_Blink(20);
    EXPECT_FLOAT_EQ(Hammer_Blink_Alpha, 15);
    EXPECT_EQ(Hammer_Blink_Dir, 1);
    Hammer_Blink_Alpha = 0.1f;
    HammerPanel_Blink(20);
    EXPECT_FLOAT_EQ(Hammer_Blink_Alpha, 0);
    EXPECT_EQ(Hammer_Blink_Dir, 0);
}

TEST(HammerPanel, SparkSpawnsFillTheirFieldsAndStopWhenThePoolIsFull) {
    Particles_Count = 0;
    Particles_Src_X = 700, Particles_Src_Y = 430, Particles_Src_Spacing = 1;
    Particles_Src_W = 66, Particles_Src_H = 84;
    Particle* drift = HammerFx_SpawnDrift(10, 20);
    ASSERT_NE(drift, nullptr);
    EXPECT_FLOAT_EQ(drift->x, 710);
    EXPECT_FLOAT_EQ(drift->y, 450);
    EXPECT_EQ(drift->state, 1);
    EXPECT_FLOAT_EQ(drift->alpha, 0);
    EXPECT_FLOAT_EQ(drift->angle, 200);
    EXPECT_EQ(drift->delay1 + drift->delay2, 200);
    Particle* burst = HammerFx_SpawnBurst(0, 0);
    ASSERT_NE(burst, nullptr);
    // Away from the right edge at 70 % of the height: up and to the left.
    EXPECT_GT(burst->angle, 180);
    EXPECT_LT(burst->angle, 270);
    EXPECT_EQ(Particles_Count, 2);
    Particles_Count = Particles_Max;
    EXPECT_EQ(HammerFx_SpawnBurst(1, 1), nullptr);
    EXPECT_EQ(HammerFx_SpawnDrift(1, 1), nullptr);
    EXPECT_EQ(Particles_Count, Particles_Max);
    Particles_Count = 0;
}

// The play frame: the strike queue in place of the board frame while it runs.
void Play_Frame() {
    if (Hammer_Queue_Cnt >= 1) {
        FrameTime_Ms = 16, FrameTime_Sec = 0.016f;
        Hammer_StrikeStep();
        Mouse_Hit = 0;
    } else {
        Board_Frame();
    }
    ASSERT_EQ(Board_FindInconsistency(), "");
}

void Frames(int n) {
    for (int i = 0; i < n; ++i) Play_Frame();
}

TEST_F(Board_Test, ScriptedRunWithALauncherAndEachHammer) {
    // Scripted through the board frame and the strike step, with the mouse globals set as the
    // frame timer's snapshot would set them.
    Board_Build({"1s 2s 3s 4s 5s 1s", "2 3 4 5 1 2", "3 4 L 1 2 3", "4 5 1 2c 3 4", "5 1 2 3 4 5",
                 "1 2 3 4 5 1"},
                {"000000", "111111", "222222", "111111", "222222", "111111"});
    Level_Crt = 5;
    Hammer_Reset(Level_Crt);
    Mouse_Press(2, 2); // the launcher
    Play_Frame();
    Mouse_Release();
    Frames(300);
    EXPECT_EQ(Board_Tiles()[2], "000000");

    Hammer_Points = 60; // the first hammer, on the chained gem: refused; then on a gem
    Mouse_Right_Hit = 1;
    Play_Frame();
    Mouse_Right_Hit = 0;
    ASSERT_EQ(Hammer_In_Hand, 1);
    Mouse_Press(3, 3);
    Play_Frame();
    EXPECT_EQ(Hammer_In_Hand, Board_At(3, 3) && Board_At(3, 3)->shields_count > 0 ? 1 : 0);
    Mouse_Press(0, 5);
    Play_Frame();
    EXPECT_EQ(Hammer_In_Hand, 0);
    Frames(200);

    Hammer_Points = 150; // the second, on a silver tile
    Mouse_Right_Hit = 1;
    Play_Frame();
    Mouse_Right_Hit = 0;
    Mouse_Press(1, 4);
    Play_Frame();
    EXPECT_EQ(Hammer_In_Hand, 0);
    EXPECT_EQ(Table[1][4].background, 0);
    Frames(200);

    Hammer_Points = 300; // the third: a colour with its tiles
    Mouse_Right_Hit = 1;
    Play_Frame();
    Mouse_Right_Hit = 0;
    ASSERT_NE(Board_At(5, 5), nullptr);
    Mouse_Press(5, 5);
    Play_Frame();
    EXPECT_GE(Hammer_Queue_Cnt, 1);
    int frames = 0;
    while (Hammer_Queue_Cnt > 0 && frames++ < 1000) Play_Frame();
    EXPECT_EQ(Hammer_Queue_Cnt, 0);
    Frames(300);
    EXPECT_EQ(Hammer_In_Hand, 0);
    Level_Crt = 1;
    Hammer_Reset(Level_Crt);
}

} // namespace
