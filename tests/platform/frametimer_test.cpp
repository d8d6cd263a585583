// The frame timer on the virtual clock, and the mouse snapshot from scripted input.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frametimer.h"
#include "platform/platform.h"

namespace {
class Frame_Timer_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform_SetHeadless(true);
        ASSERT_TRUE(Platform_Init());
        FrameTime_Ms = FrameTime_Sec = 0;
        FrameTime_Last_Ms = 0;
        FrameTimer_Pending_Reset = 1;
        Fps_Inst = Fps_Window_Frames = Fps_Window_Ms = Fps_Window_Avg = Fps_Windows_Done = 0;
        Low_Fps_Mode = 0;
        FrameTimer_Update(); // the start-up reset
    }
    // One pass that lasted ms on the clock.
    static void Pass(int ms) {
        System_Delay(ms);
        FrameTimer_Update();
    }
};
} // namespace

TEST_F(Frame_Timer_Test, FirstUpdateResetsAndStartUpTimeNeverCounts) {
    EXPECT_EQ(FrameTimer_Pending_Reset, 0);
    EXPECT_FLOAT_EQ(FrameTime_Ms, 16);
    EXPECT_FLOAT_EQ(FrameTime_Sec, 0.016f);
    EXPECT_EQ(FrameTime_Last_Ms, int64_t(System_Millisecs()));
    Pass(25);
    EXPECT_FLOAT_EQ(FrameTime_Ms, 25);
    EXPECT_FLOAT_EQ(FrameTime_Sec, 0.025f);
    EXPECT_EQ(Fps_Inst, 40);
    EXPECT_EQ(Fps_Window_Frames, 1);
    EXPECT_EQ(Fps_Window_Ms, 25);
}

TEST_F(Frame_Timer_Test, MeasurementsClampForUseButSecondsDoNot) {
    struct Case {
        int ms;
        float use_ms, sec;
        int fps;
    };
    const Case cases[] = {
        {2000, 200, 2.0f, 0}, // a stall moves nothing more than 200 ms worth
        {201, 200, 0.201f, 4}, {200, 200, 0.2f, 5}, {17, 17, 0.017f, 58},
        {5, 5, 0.005f, 200},   {3, 5, 0.003f, 333}, // a very fast frame still moves 5 ms worth
        {1, 5, 0.001f, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        Pass(c.ms);
        EXPECT_FLOAT_EQ(FrameTime_Ms, c.use_ms);
        EXPECT_FLOAT_EQ(FrameTime_Sec, c.sec);
        EXPECT_EQ(Fps_Inst, c.fps);
    }
}

TEST_F(Frame_Timer_Test, UnderAMillisecondRunsAtZeroAndTheNextSpansBoth) {
    Pass(20);
    int fps = Fps_Inst;
    int64_t last = FrameTime_Last_Ms;
    Pass(0);
    EXPECT_EQ(FrameTime_Ms, 0);
    EXPECT_EQ(FrameTime_Sec, 0);
    EXPECT_EQ(FrameTime_Last_Ms, last);
    EXPECT_EQ(Fps_Inst, fps);        // untouched
    EXPECT_EQ(Fps_Window_Frames, 1); // not counted
    Pass(12);
    EXPECT_FLOAT_EQ(FrameTime_Ms, 12);
}

TEST_F(Frame_Timer_Test, SteadySixtyFramesPerSecondKeepsFullDetail) {
    // 16, 17, 17, 16, 17, 17 ...: 39 frames of about 16.7 ms.
    for (int i = 0; i < 39; ++i) Pass(i % 3 == 0 ? 16 : 17);
    EXPECT_EQ(Fps_Windows_Done, 1);
    EXPECT_EQ(Fps_Window_Avg, 38000 / (13 * 16 + 26 * 17));
    EXPECT_EQ(Fps_Window_Avg, 58);
    EXPECT_EQ(Low_Fps_Mode, 0);
    EXPECT_EQ(Fps_Window_Frames, 0);
    EXPECT_EQ(Fps_Window_Ms, 0);
}

TEST_F(Frame_Timer_Test, SlowFirstWindowDecidesAndTheLastDecidingFrameCounts) {
    struct Case {
        const char* what;
        int last_frame_ms; // the 38th frame of the second window, the last to decide
        int mode;
    };
    const Case cases[] = {
        {"about 33 fps at the end", 30, 1},
        {"30 fps or less at the end", 34, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int i = 0; i < 39; ++i) Pass(28); // 35 fps: 38000 / 1092 = 34
        EXPECT_EQ(Fps_Window_Avg, 34);
        EXPECT_EQ(Fps_Windows_Done, 1);
        EXPECT_EQ(Low_Fps_Mode, 1);
        for (int i = 0; i < 37; ++i) Pass(20);
        Pass(c.last_frame_ms);
        EXPECT_EQ(Low_Fps_Mode, c.mode);
        Pass(10); // closes the second window: the decision freezes
        EXPECT_EQ(Fps_Windows_Done, 2);
        for (int i = 0; i < 100; ++i) Pass(100);
        EXPECT_EQ(Low_Fps_Mode, c.mode);
    }
}

TEST_F(Frame_Timer_Test, LevelSetUpRestartsTheDecisionButKeepsTheMode) {
    for (int i = 0; i < 39; ++i) Pass(28);
    EXPECT_EQ(Low_Fps_Mode, 1);
    for (int i = 0; i < 39; ++i) Pass(28);
    // What a level set-up does to the windows.
    Fps_Window_Frames = Fps_Window_Ms = Fps_Windows_Done = 0;
    for (int i = 0; i < 38; ++i) Pass(16);
    EXPECT_EQ(Low_Fps_Mode, 1); // unchanged until a window closes again
    Pass(16);
    EXPECT_EQ(Low_Fps_Mode, 0);
}

namespace {
class Mouse_Poll_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform_SetHeadless(true);
        ASSERT_TRUE(Platform_Init());
        Video_Open(true);
        Input_FlushMouse();
        Mouse_X = Mouse_Y = Mouse_X_Prev = Mouse_Y_Prev = Mouse_DX = Mouse_DY = 0;
        Mouse_Moved = Mouse_Down = Mouse_Down_Prev = Mouse_Hit = Mouse_Released = 0;
        Mouse_Right_Down = Mouse_Right_Down_Prev = Mouse_Right_Hit = Mouse_Right_Released = 0;
        Input_InjectMouseMove(0, 0);
        Poll();
    }
    static void Poll() {
        Platform_PumpEvents();
        Mouse_Poll();
    }
};
} // namespace

TEST_F(Mouse_Poll_Test, HoldingGivesOneHitAndOneRelease) {
    // pass: left held this pass; expected Hit, Down, Released.
    struct Step {
        int press; // 1 press, -1 release, 0 nothing
        int hit, down, released;
    };
    const Step steps[] = {
        {1, 1, 1, 0}, {0, 0, 1, 0}, {0, 0, 1, 0}, {-1, 0, 0, 1}, {0, 0, 0, 0},
    };
    int pass = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(pass++);
        if (s.press) Input_InjectMouseButton(MOUSE_LEFT, s.press > 0);
        Poll();
        EXPECT_EQ(Mouse_Hit, s.hit);
        EXPECT_EQ(Mouse_Down, s.down);
        EXPECT_EQ(Mouse_Released, s.released);
        EXPECT_EQ(Mouse_Right_Hit, 0);
    }
}

TEST_F(Mouse_Poll_Test, RightButtonHasItsOwnEdges) {
    Input_InjectMouseButton(MOUSE_RIGHT, true);
    Poll();
    EXPECT_EQ(Mouse_Right_Hit, 1);
    EXPECT_EQ(Mouse_Right_Down, 1);
    EXPECT_EQ(Mouse_Hit, 0);
    Input_InjectMouseButton(MOUSE_RIGHT, false);
    Poll();
    EXPECT_EQ(Mouse_Right_Released, 1);
    EXPECT_EQ(Mouse_Right_Down_Prev, 1);
    EXPECT_EQ(Mouse_Right_Down, 0);
}

TEST_F(Mouse_Poll_Test, MotionAndItsDeltas) {
    Input_InjectMouseMove(300, 200);
    Poll();
    EXPECT_EQ(Mouse_Moved, 1);
    EXPECT_EQ(Mouse_X, 300);
    EXPECT_EQ(Mouse_DX, 300);
    EXPECT_EQ(Mouse_DY, 200);
    Input_InjectMouseMove(290, 200);
    Poll();
    EXPECT_EQ(Mouse_X_Prev, 300);
    EXPECT_EQ(Mouse_DX, -10);
    EXPECT_EQ(Mouse_DY, 0);
    EXPECT_EQ(Mouse_Moved, 1);
    Poll();
    EXPECT_EQ(Mouse_Moved, 0);
    EXPECT_EQ(Mouse_DX, 0);
}

TEST_F(Mouse_Poll_Test, APressAndReleaseBetweenPollsIsSeenAsAClick) {
    // A touchpad tap or a quick click: press and release both arrive before one poll. The button
    // reads down for that pass and released in the next, on either button.
    for (int button : {MOUSE_LEFT, MOUSE_RIGHT}) {
        SCOPED_TRACE(button);
        const int* hit = button == MOUSE_LEFT ? &Mouse_Hit : &Mouse_Right_Hit;
        const int* down = button == MOUSE_LEFT ? &Mouse_Down : &Mouse_Right_Down;
        const int* released = button == MOUSE_LEFT ? &Mouse_Released : &Mouse_Right_Released;
        Input_InjectMouseButton(button, true);
        Input_InjectMouseButton(button, false);
        Poll();
        EXPECT_EQ(*hit, 1);
        EXPECT_EQ(*down, 1);
        EXPECT_EQ(*released, 0);
        Poll();
        EXPECT_EQ(*hit, 0);
        EXPECT_EQ(*down, 0);
        EXPECT_EQ(*released, 1);
        Poll();
        EXPECT_EQ(*released, 0);
    }
    // While the button is held, a release and a new press before the next poll keep it down.
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Poll();
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Poll();
    EXPECT_EQ(Mouse_Down, 1);
    EXPECT_EQ(Mouse_Hit, 0);
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Poll();
    EXPECT_EQ(Mouse_Released, 1);
}

TEST_F(Mouse_Poll_Test, PreviousStateIsTakenAfterOtherCodeClearedIt) {
    Input_InjectMouseButton(MOUSE_LEFT, true);
    Poll();
    EXPECT_EQ(Mouse_Hit, 1);
    // A pushed button clears the held state; the button is still held at the next poll,
    // which therefore sees a new press.
    Mouse_Down = Mouse_Down_Prev = 0;
    Poll();
    EXPECT_EQ(Mouse_Down_Prev, 0);
    EXPECT_EQ(Mouse_Hit, 1);
    // A dialog that swallows input clears these for the screen below; the held state and the
    // release are still polled as they are.
    Mouse_Moved = Mouse_Down_Prev = Mouse_Hit = 0;
    Input_InjectMouseButton(MOUSE_LEFT, false);
    Poll();
    EXPECT_EQ(Mouse_Released, 1);
}
