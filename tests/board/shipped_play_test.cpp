// The shipped levels played by mouse through the board frame: each is loaded from its embedded
// file, settles, and takes a series of click-click and press-drag swaps that the board offers,
// with the invariants checked on every frame.
#include "board/ascii_board.h"
#include "board/level.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/revealwave.h"
#include "platform/values.h"

namespace {

int Tile_Layers() {
    int n = 0;
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y)
            if (!Table[x][y].is_void) n += Table[x][y].background;
    return n;
}

class Shipped_Play : public Board_Test, public ::testing::WithParamInterface<int> {};

TEST_P(Shipped_Play, PlaysByMouse) {
    Board_Build({"1"});
    Rand_Seed(static_cast<uint32_t>(GetParam()));
    ASSERT_TRUE(Level_Load(Level_FileName(GetParam())));
    RevealWave_Active = 0; // the play screen's reveal wave is over
    ASSERT_TRUE(Board_Settle(3000)) << "the level never came to rest after loading";
    const int layers = Tile_Layers();
    int moves = 0;
    for (int m = 0; m < 12; ++m) {
        int x1, y1, x2, y2;
        if (!Board_FindMatchingSwap(&x1, &y1, &x2, &y2)) break; // the reshuffle is not built yet
        Mouse_Press(x1, y1);
        Board_Frame();
        if (m % 2 == 0) { // click, click
            Mouse_Release();
            Board_Frame();
            Mouse_Press(x2, y2);
        } else { // press and drag
            Mouse_Over(x2, y2);
        }
        Board_Frame();
        Mouse_Release();
        ASSERT_TRUE(Board_Settle(3000)) << "no rest after move " << m;
        ++moves;
        EXPECT_GE(Moves_Count, moves) << "move " << m << " did not match";
    }
    EXPECT_GE(moves, 3);
    EXPECT_GT(Match_Score, 0);
    EXPECT_LT(Tile_Layers(), layers) << "matches break tiles";
}

INSTANTIATE_TEST_SUITE_P(Levels, Shipped_Play,
                         ::testing::Values(1, 2, 3, 7, 15, 30, 60, 90, 120, 150));

} // namespace
