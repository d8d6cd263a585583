// A level written to a file and loaded back, then played by scripted presses and drags through
// the real board frame: the loader's geometry, the input, the swap, the match and the refill
// together, with the invariants checked on every frame.
#include "support/ascii_board.h"
#include "support/temp_dir.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/revealwave.h"
#include "platform/values.h"
#include "shell/levelflow.h"

#include <filesystem>

namespace {

const Picture Level_Pieces = {
    "1s 2s 3s 4s 5s 1s 2s", "3  3  4  3  2  3  4", "5  1  2  5  4  5  1", "2  3  4  1  1  2  3",
    "4  5  1  2  3  4  5",  "1  2  3  4  5  1  2", "3  4  5  1  2  1  1",
};
const Picture Level_Tiles = {"1111111", "1111111", "1111111", "1111111",
                             "1111111", "2222222", "2222222"};

class Level_Play : public Board_Test {
  protected:
    void SetUp() override {
        Board_Test::SetUp();
        path_ = Test_MakeTempFile("sparkvale_play", ".qzl");
        ASSERT_FALSE(path_.empty());
        Board_Build(Level_Pieces, Level_Tiles);
        for (int& w : Color_Weights) w = 0;
        for (int k = 1; k <= 5; ++k) Color_Weights[k] = 10;
        Level_Save(path_);
        Board_Build({"1"}); // forget the board: the file must bring it all back
        Level_Load(path_, Level_Crt);
        RevealWave_Active = 0; // the play screen runs the reveal wave; presses wait for its end
        Rand_Seed(99);
    }
    void TearDown() override {
        std::filesystem::remove(path_);
        Board_Test::TearDown();
    }
    std::string path_;
};

TEST_F(Level_Play, ClicksAndDragsPlayTheLoadedLevel) {
    ASSERT_EQ(Table_W, 7);
    ASSERT_EQ(Table_H, 7);
    EXPECT_EQ(Cell_W, 57); // a small board's cells are clamped to the largest size
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture()[1], "3 3 4 3 2 3 4") << "nothing matched or moved on loading";
    EXPECT_EQ(Moves_Count, 0);

    // Click, click: (2,1) and (3,1) swap and row 1 starts with three 3s.
    Board_Click(2, 1);
    EXPECT_EQ(Selected_Flag, 1);
    Board_Click(3, 1);
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Moves_Count, 1);
    EXPECT_GE(Match_Score, 30);
    EXPECT_EQ(Board_Tiles()[1].substr(0, 3), "000");
    EXPECT_EQ(Board_Picture()[1].substr(6), "4 2 3 4") << "the rest of the row stays";
    for (const std::string& row : Board_Picture())
        EXPECT_EQ(row.find('.'), std::string::npos) << "refilled: " << row;

    // Press and drag: (3,6) onto (4,6) makes 1 1 1 at the bottom right, on silver tiles.
    const int score = Match_Score;
    Mouse_Press(3, 6);
    Board_Frame();
    Mouse_Over(4, 6);
    Board_Frame();
    EXPECT_EQ(Drag_Active, 0) << "the drag swap ended the drag";
    Mouse_Release();
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Moves_Count, 2);
    EXPECT_GE(Match_Score, score + 30);
    EXPECT_EQ(Board_Tiles()[6].substr(4), "111");

    // A swap that makes nothing goes back and costs no move: (0,4) and (1,4) lie where no
    // refill reached, and exchanged they line up nothing.
    const Picture before = Board_Picture();
    Piece* a = Board_At(0, 4);
    Piece* b = Board_At(1, 4);
    Board_Click(0, 4);
    Board_Click(1, 4);
    EXPECT_EQ(a->swap_state, 1);
    ASSERT_TRUE(Board_Settle());
    EXPECT_EQ(Board_Picture(), before);
    EXPECT_EQ(Board_At(0, 4), a);
    EXPECT_EQ(Board_At(1, 4), b);
    EXPECT_EQ(Moves_Count, 2);
}

} // namespace
