// A launcher and each hammer used by mouse through the real main loop on level 5: the started
// program enters the level, a launcher is pressed, then the three hammers are taken with the
// right button and struck with the left, the board's invariants checked on every board frame
// and on every blow of the strike queue.
#include <gtest/gtest.h>

#include <string>

#include "board/hammer.h"
#include "board/host.h"
#include "board/invariants.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/table.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "effects/sound.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/screens.h"
#include "support/started_fixture.h"
#include "support/play_input.h"
#include "shell/tipbox.h"

namespace {

class Specials_Play_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        Board_Checks_On = true;
        Board_Shell.invariant_broken = [](const std::string& what) {
            ADD_FAILURE() << "board invariant: " << what;
        };
        Level_Crt = 5;
        Screen_Set(SCREEN_LEVEL_INTRO);
        Screen_Set(SCREEN_PLAY);
    }
    void TearDown() override {
        Board_Shell.invariant_broken = Board_StopOnInvariant;
        Started_Test::TearDown();
    }
    void Passes(int n) {
        for (int i = 0; i < n && Screen_Crt == SCREEN_PLAY; ++i) {
            if (TipBox_Visible)
                Pass_With_Keys({VK_SPACE});
            else
                MainLoop_Pass();
            ASSERT_EQ(Board_FindInconsistency(), "");
        }
    }
    static void Move_To(int x, int y) { Input_InjectMouseMove(Cell_Window_X(x), Cell_Window_Y(y)); }
    // A press and release of a button where the pointer is, one pass each.
    void Press_Release(int button) {
        Input_InjectMouseButton(button, true);
        MainLoop_Pass();
        Input_InjectMouseButton(button, false);
        MainLoop_Pass();
    }
    // A resting plain gem from the bottom up, one with a tile under it when there is one.
    static bool Find_Gem(int* gx, int* gy) {
        for (int tiled = 1; tiled >= 0; --tiled) {
            for (int y = Table_H - 1; y >= 0; --y)
                for (int x = 0; x < Table_W; ++x) {
                    const Piece* p = Table[x][y].piece_id;
                    if (p && p->color < KIND_PEARL && !p->falling && !p->swap_state &&
                        !p->shields_count && Table[x][y].background >= tiled) {
                        *gx = x, *gy = y;
                        return true;
                    }
                }
        }
        return false;
    }
};

// Each hammer earned is announced as the match that earns it is scored: sparks rise from its
// picture and the earned sound plays, a little lower for each greater hammer.
TEST_F(Specials_Play_Test, EachHammerEarnedIsAnnouncedWithSparksAndItsSound) {
    struct Case {
        int from; // points before a match of three, which adds one
        float rate;
    } cases[] = {{49, 1.0f}, {119, 0.9f}, {259, 0.75f}};
    Match_Count = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Hammer_SetPoints(c.from);
        const int sparks = Particles_Count;
        Sfx_LastChannel = -1;
        Hammer_AddMatchPoints();
        EXPECT_GT(Particles_Count, sparks);
        ASSERT_GE(Sfx_LastChannel, 0);
        EXPECT_TRUE(Audio_Playing(Sfx_Channels[Sfx_LastChannel]));
        EXPECT_FLOAT_EQ(Audio_GetRate(Sfx_Channels[Sfx_LastChannel]), c.rate);
    }
    // A match that crosses nothing announces nothing.
    const int sparks = Particles_Count;
    Sfx_LastChannel = -1;
    Hammer_AddMatchPoints();
    EXPECT_EQ(Particles_Count, sparks);
    EXPECT_EQ(Sfx_LastChannel, -1);
    Match_Count = 0;
}

TEST_F(Specials_Play_Test, LauncherAndEachHammerByMouse) {
    Passes(600); // the reveal wave and the first cascades
    ASSERT_EQ(Screen_Crt, SCREEN_PLAY);
    ASSERT_EQ(Hammer_Disabled, 0);

    int x, y;
    ASSERT_TRUE(Find_Gem(&x, &y));
    Piece* gem = Table[x][y].piece_id;
    Piece_Remove(gem);
    Table[x][y].piece_id = nullptr;
    Piece_CreateLauncher(Cell_X(x), Cell_Y(y));
    Move_To(x, y);
    Press_Release(MOUSE_LEFT);
    EXPECT_EQ(Table[x][y].background, 0) << "the rockets strip the launcher's own cell";
    Passes(300);

    for (int points : {60, 150, 300}) {
        ASSERT_EQ(Screen_Crt, SCREEN_PLAY);
        Hammer_Points = points;
        Input_InjectMouseMove(740, 300);
        Press_Release(MOUSE_RIGHT);
        ASSERT_EQ(Hammer_In_Hand, 1) << points << " points";
        ASSERT_TRUE(Find_Gem(&x, &y));
        Move_To(x, y);
        Press_Release(MOUSE_LEFT);
        EXPECT_EQ(Hammer_In_Hand, 0) << points << " points";
        Passes(400);
        EXPECT_EQ(Hammer_Queue_Cnt, 0);
    }
}

} // namespace
