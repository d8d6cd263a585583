// Level 1 played by mouse through the real main loop: the started program enters the level, the
// reveal wave runs out, and scripted presses, releases and drags on the window make the swaps
// the board offers, with the board's invariants checked on every board frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "board/host.h"
#include "board/invariants.h"
#include "board/match.h"
#include "board/movement.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/revealwave.h"
#include "platform/platform.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/screens.h"
#include "support/ascii_board.h"
#include "support/play_input.h"
#include "support/started_fixture.h"
#include "shell/tipbox.h"

namespace {

class Board_Play_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        Board_Checks_On = true;
        Board_Shell.invariant_broken = [](const std::string& what) {
            ADD_FAILURE() << "board invariant: " << what;
        };
        Level_Crt = 1;
        Screen_Set(SCREEN_LEVEL_INTRO);
        Screen_Set(SCREEN_PLAY);
    }
    void TearDown() override {
        Board_Shell.invariant_broken = Board_StopOnInvariant;
        Started_Test::TearDown();
    }

    static bool Settled() { return Table_AtRest(Rest_Landed | Rest_Reveal); }
    // Passes until the board rests, closing any tip that holds it.
    bool Settle(int max_passes = 1500) {
        for (int i = 0; i < max_passes; ++i) {
            if (TipBox_Visible)
                Pass_With_Keys({VK_SPACE});
            else
                MainLoop_Pass();
            if (Screen_Crt != SCREEN_PLAY) return false;
            if (Settled()) return true;
        }
        return false;
    }
    static void Move_To(int x, int y) { Input_InjectMouseMove(Cell_Window_X(x), Cell_Window_Y(y)); }
    static void Button(bool down) { Input_InjectMouseButton(MOUSE_LEFT, down); }

    static int Tile_Layers() {
        int n = 0;
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y)
                if (!Table[x][y].is_void) n += Table[x][y].background;
        return n;
    }
};

TEST_F(Board_Play_Test, ClicksAndDragsOnTheWindowPlayLevelOne) {
    ASSERT_TRUE(Settle()) << "level 1 never came to rest";
    const int layers = Tile_Layers();
    const int score = Match_Score;
    int moves = 0;
    for (int m = 0; m < 6; ++m) {
        int x1, y1, x2, y2;
        ASSERT_TRUE(Find_Swap(&x1, &y1, &x2, &y2)) << "no swap on the board before move " << m;
        Move_To(x1, y1);
        Button(true);
        MainLoop_Pass();
        if (m % 2 == 0) { // click, click
            Button(false);
            MainLoop_Pass();
            Move_To(x2, y2);
            Button(true);
            MainLoop_Pass();
        } else { // press and drag onto the neighbour
            Move_To(x2, y2);
            MainLoop_Pass();
        }
        Button(false);
        MainLoop_Pass();
        ASSERT_TRUE(Settle()) << "no rest after move " << m;
        ++moves;
        EXPECT_GE(Moves_Count, moves) << "move " << m << " made no match";
    }
    EXPECT_GE(Match_Score, score + 6 * 30);
    EXPECT_LT(Tile_Layers(), layers);
    EXPECT_EQ(Board_FindInconsistency(), "");
}

} // namespace
