// The shipped levels played by mouse through the board frame, with the frame count advancing as
// the play screen advances it, so the no-move check runs every 32 frames: each level is loaded
// from its embedded file, settles, and takes a series of click-click and press-drag swaps that the
// board offers, with the invariants checked on every frame. A settled board without a move must
// get one from the check; one test takes every move away on purpose.
#include "support/ascii_board.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/movement.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/revealwave.h"
#include "platform/values.h"
#include "shell/play.h"
#include "shell/levelflow.h"

namespace {

int Tile_Layers() {
    int n = 0;
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y)
            if (!Table[x][y].is_void) n += Table[x][y].background;
    return n;
}

// One play frame of the board: the frame count goes on as the play screen counts it.
void Play_Frame_Board() {
    Board_Frame();
    ++Frames_Cnt;
}

bool Settle(int max_frames = 3000) {
    for (int i = 0; i < max_frames; ++i) {
        if (i > 0 && Table_AtRest(Rest_Flights | Rest_Cell_Delays)) return true;
        Play_Frame_Board();
    }
    return false;
}

// A move as the hint and the no-move check count them: two free gems whose swap matches. The
// match search's count is put back: the next no-move check reads what the last search left.
bool Has_Move() {
    const int count = Match_Count;
    MoveHint_Min_Len = Match_Min_Len;
    const bool any = MoveHint_ScanSwaps([](int, int, int, int) { return 1; }) == 1;
    Match_Count = count;
    return any;
}

// Frames until the board is settled with a move on it; the number of no-move checks that found
// it without one, or -1 when it never got a move.
int Frames_Until_A_Move(int max_checks) {
    int checks_without = 0;
    for (int i = 0; i < max_checks * NoMoves_Check_Frames; ++i) {
        if (!Settle()) return -1;
        if (Has_Move()) return checks_without;
        if (Frames_Cnt % NoMoves_Check_Frames == 0) ++checks_without;
        Play_Frame_Board();
    }
    return -1;
}

class Shipped_Play : public Board_Test, public ::testing::WithParamInterface<int> {
  protected:
    void Load(int level) {
        Board_Build({"1"});
        Rand_Seed(static_cast<uint32_t>(level));
        ASSERT_TRUE(Level_Load(Level_FileName(level), Level_Crt));
        RevealWave_Active = 0; // the play screen's reveal wave is over
        Frames_Cnt = 1;
        ASSERT_TRUE(Settle()) << "the level never came to rest after loading";
    }
};

TEST_P(Shipped_Play, PlaysByMouse) {
    Load(GetParam());
    const int layers = Tile_Layers();
    int moves = 0, waits = 0;
    for (int m = 0; m < 12; ++m) {
        // A board without a move waits for the no-move check to make one.
        const int checks = Frames_Until_A_Move(200);
        ASSERT_GE(checks, 0) << "no move came before move " << m;
        waits += checks;
        int x1, y1, x2, y2;
        ASSERT_TRUE(Board_FindMatchingSwap(&x1, &y1, &x2, &y2));
        Mouse_Press(x1, y1);
        Play_Frame_Board();
        if (m % 2 == 0) { // click, click
            Mouse_Release();
            Play_Frame_Board();
            Mouse_Press(x2, y2);
        } else { // press and drag
            Mouse_Over(x2, y2);
        }
        Play_Frame_Board();
        Mouse_Release();
        ASSERT_TRUE(Settle()) << "no rest after move " << m;
        ++moves;
        EXPECT_GE(Moves_Count, moves) << "move " << m << " did not match";
    }
    EXPECT_GT(Match_Score, 0);
    EXPECT_LT(Tile_Layers(), layers) << "matches break tiles";
    RecordProperty("checks_without_a_move", waits);
}

INSTANTIATE_TEST_SUITE_P(Levels, Shipped_Play,
                         ::testing::Values(1, 2, 3, 7, 15, 30, 60, 90, 120, 150));

TEST_F(Shipped_Play, BoardWithNoMoveLeftGetsOneFromTheCheck) {
    // Level 3 has only gems. Laid out in two-by-two blocks of four colours, no swap matches.
    Load(3);
    const int colours[2][2] = {{1, 3}, {4, 5}};
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            Piece* old = Table[x][y].piece_id;
            if (Table[x][y].is_void || !old) continue;
            Piece_Remove(old);
            Piece* p = Piece_CreateColor(Cell_X(x), Cell_Y(y), colours[x % 2][y % 2]);
            p->speed = 0;
            p->x_cell_src = p->x_cell_dest = x;
            p->y_cell_src = p->y_cell_dest = y;
            Table[x][y].piece_id = p;
        }
    ASSERT_TRUE(Settle());
    ASSERT_FALSE(Has_Move());
    const int layers = Tile_Layers(), score = Match_Score;

    const int checks = Frames_Until_A_Move(200);
    ASSERT_GE(checks, 1) << "the board should have waited for at least one check";
    EXPECT_TRUE(Has_Move());
    // The gems changed quietly: no score and no tile, unless a replacement matched at once.
    if (Match_Score == score) {
        EXPECT_EQ(Tile_Layers(), layers);
    }
}

} // namespace
