// A new player's first level through the real main loop: from the menu and the map into level 1,
// the first tip as the board finishes coming up, the presses it lets through, the tips that
// follow, and a restart after which none of them comes back.
#include <gtest/gtest.h>

#include <cstring>

#include "support/ascii_board.h"
#include "support/play_input.h"
#include "board/draw.h"
#include "board/movehint.h"
#include "board/movement.h"
#include "board/piece.h"
#include "board/table.h"
#include "effects/background.h"
#include "effects/revealwave.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "support/started_fixture.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

namespace {
class Tutorial_Play_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        First_Run = 0; // the first player has a name
    }
    static void Pass() { MainLoop_Pass(); }
    static void Click_Cell(int x, int y) { Click(Cell_Window_X(x), Cell_Window_Y(y)); }
    static bool Can_Match(int x, int y) {
        MoveHint_Min_Len = 3;
        const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
        for (int i = 0; i < 4; ++i)
            if (Table_SwapMakesMatch(x, y, x + dx[i], y + dy[i])) return true;
        return false;
    }
    static bool Settled() { return Table_AtRest(Rest_Landed | Rest_Reveal); }
    // Passes until the board rests or a tip holds it.
    static void Settle() {
        for (int i = 0; i < 1500 && !Settled(); ++i) {
            if (TipBox_Visible == 1 && TipBox_PausesBoard == 1) return;
            Pass();
        }
    }
    static void Swap(int x1, int y1, int x2, int y2) {
        Click_Cell(x1, y1);
        Click_Cell(x2, y2);
        Settle();
    }
    // From the menu's "Start" through the map's "Start" and the intro into play; true when the
    // first tip opened in the very pass the board finished coming up.
    static bool Play_Level_One() {
        Click(600, 148);
        if (Dialog_Active == 1) Click(498, 374); // a match saved earlier: "New match"
        EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
        Click(400, 560);
        EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
        EXPECT_EQ(Level_Crt, 1);
        for (int i = 0; i < 2000 && Background_Fading == 1; ++i) Pass();
        for (int i = 0; i < 30; ++i) Pass();
        Input_InjectKey(VK_SPACE, true);
        Pass();
        Input_InjectKey(VK_SPACE, false);
        EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
        bool on_time = true;
        for (int i = 0; i < 600 && RevealWave_Active == 1; ++i) {
            on_time = on_time && TipBox_Visible == 0; // nothing while the board comes up
            Pass();
        }
        EXPECT_EQ(RevealWave_Active, 0);
        return on_time;
    }
};
} // namespace

TEST_F(Tutorial_Play_Test, ANewPlayerIsShownTheFirstMovesOnceAndNeverAgain) {
    ASSERT_TRUE(Play_Level_One());
    ASSERT_EQ(TipBox_Visible, 1);
    EXPECT_EQ(TipBox_TipId, 0);
    EXPECT_EQ(TipBox_PausesBoard, 0); // the board plays on under the first tip
    EXPECT_EQ(TipBox_Pointing, 1);
    ASSERT_NE(MoveHint_Best_Dist, -1);
    const int hx = MoveHint_X1, hy = MoveHint_Y1, px = MoveHint_X2, py = MoveHint_Y2;
    EXPECT_EQ(TipBox_Arrow_X + TipBox_Arrow_Reach, Cell_X(hx));
    EXPECT_EQ(TipBox_Arrow_Y, Cell_Y(hy));
    EXPECT_EQ(Tips_Seen[0][0], 1);

    // A gem that cannot make a match does not take the press; the one the arrow shows does.
    int nx = -1, ny = -1;
    for (int y = 0; y < Table_H && nx < 0; ++y)
        for (int x = 0; x < Table_W && nx < 0; ++x)
            if (Table[x][y].piece_id && !Can_Match(x, y)) nx = x, ny = y;
    ASSERT_GE(nx, 0);
    Click_Cell(nx, ny);
    EXPECT_EQ(Selected_Flag, 0);
    Click_Cell(hx, hy);
    EXPECT_EQ(Selected_Flag, 1);
    EXPECT_EQ(Selected_Cell.x, hx);
    EXPECT_EQ(Selected_Cell.y, hy);

    // Its swap makes the first match, which ends the tip.
    Click_Cell(px, py);
    Settle();
    EXPECT_EQ(TipBox_Visible, 0);
    EXPECT_FLOAT_EQ(Board_Alpha, 1);

    // From the third move on, a match brings the goal of the level, which holds the board until
    // its "Continue" is pushed.
    for (int move = 0; move < 6 && TipBox_Visible == 0; ++move) {
        int x1, y1, x2, y2;
        ASSERT_TRUE(Board_FindMatchingSwap(&x1, &y1, &x2, &y2));
        Swap(x1, y1, x2, y2);
    }
    ASSERT_EQ(TipBox_Visible, 1);
    EXPECT_EQ(TipBox_TipId, 1);
    EXPECT_GE(Moves_Count, 3);
    const int left = Time_Left;
    for (int i = 0; i < 30; ++i) Pass();
    EXPECT_EQ(Time_Left, left);
    EXPECT_FLOAT_EQ(Board_Alpha, 0.75f);
    Click(Btn_Continue->x + 70, Btn_Continue->y + 20);
    EXPECT_FALSE(TipBox_Visible == 1 && TipBox_TipId == 1);
    EXPECT_EQ(Tips_Seen[0][1], 1);

    // The marks are in the progress file and a new start reads them: level 1 comes up quietly.
    MainLoop_Shutdown();
    EXPECT_EQ(Int_At("kv_config.bin", 51764 + 0 * 4), 1);
    EXPECT_EQ(Int_At("kv_config.bin", 51764 + 1 * 4), 1);
    std::memset(Tips_Seen, 0, sizeof Tips_Seen);
    testing::internal::CaptureStdout();
    Startup_Run();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(First_Run, 0);
    EXPECT_EQ(Tips_Seen[0][0], 1);
    ASSERT_TRUE(Play_Level_One());
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_EQ(TipBox_Visible, 0);
    int x1, y1, x2, y2;
    ASSERT_TRUE(Board_FindMatchingSwap(&x1, &y1, &x2, &y2));
    Swap(x1, y1, x2, y2);
    EXPECT_FALSE(TipBox_Visible == 1 && TipBox_TipId <= 1); // neither the first tip nor the goal
}
