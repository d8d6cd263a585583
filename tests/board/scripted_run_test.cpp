// Long scripted runs through the real board frame: random presses, drags and releases over a
// board that refills with every kind of piece, uneven frame times and removals from outside the
// match (as rockets, lasers and hammers make them), with the invariants checked on every frame.
#include "support/ascii_board.h"
#include "board/host.h"
#include "board/invariants.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/score.h"
#include "board/table.h"
#include "board/update.h"
#include "platform/frametimer.h"
#include "platform/values.h"

namespace {

struct Run_Case {
    const char* name;
    uint32_t seed;
    int frames;
    bool outside_removals;
};

class Scripted_Run : public Board_Test, public ::testing::WithParamInterface<Run_Case> {};

void Use_Pick_List(std::initializer_list<int> kinds) {
    Color_PickCnt = 0;
    for (int k : kinds) Color_PickList[Color_PickCnt++] = k;
    Colors_Count = static_cast<int>(kinds.size());
}

TEST_P(Scripted_Run, KeepsTheBoardConsistentAndSettles) {
    Board_Build({
        "1s 2s 3s 4s .s 1s 2s 3s 4s",
        "2  3  4  1  5  2  3  4  1",
        "3  4  1c 2  #  3  4  1  2",
        "4  1  2  3  #  4  1cc 2 3",
        "1  2  3  4  5  1  2  3  4",
        "2  3* 4  1  2  3  4  1  2",
        "3  4  1  #  #  4  1  2  3",
        "4  1  2  3  4  1  2  3  4",
        "1  2  3  4  5  1  2  3  4",
    });
    Use_Pick_List({1, 2, 3, 4, 5, 1, 2, 3, 4, 5, KIND_PEARL, KIND_LAUNCHER, KIND_ITEM1, KIND_TAR,
                   KIND_BACTERIA_RED});
    Shield_Percent = 8;
    Bomb_Percent = 6;
    Golden_Percent = 3;
    Laser_Percent = 3;
    Rand_Seed(GetParam().seed);
    int failures = 0;
    Board_Shell.invariant_broken = Board_StopOnInvariant;
    static int* failure_count;
    failure_count = &failures;
    Board_Shell.invariant_broken = [](const std::string& what) {
        if ((*failure_count)++ < 5) ADD_FAILURE() << "board invariant: " << what;
    };

    int pressed_x = 0, pressed_y = 0;
    int pending_x = -1, pending_y = -1; // second press or drag target of a planned swap
    for (int f = 0; f < GetParam().frames && failures == 0; ++f) {
        const int r = Rand(0, 99);
        int x1, y1, x2, y2;
        if (pending_x >= 0) {
            // Finish a planned swap with a second press or a drag.
            if (Rand(0, 1))
                Mouse_Press(pending_x, pending_y);
            else
                Mouse_Over(pending_x, pending_y);
            pressed_x = pending_x, pressed_y = pending_y;
            pending_x = -1;
        } else if (r < 4 && Board_FindMatchingSwap(&x1, &y1, &x2, &y2)) {
            Mouse_Press(x1, y1);
            pressed_x = x1, pressed_y = y1;
            pending_x = x2, pending_y = y2;
        } else if (r < 8) {
            pressed_x = Rand(0, Table_W - 1);
            pressed_y = Rand(0, Table_H - 1);
            Mouse_Press(pressed_x, pressed_y);
        } else if (r < 12) {
            pressed_x = std::clamp(pressed_x + Rand(-1, 1), 0, Table_W - 1);
            pressed_y = std::clamp(pressed_y + Rand(-1, 1), 0, Table_H - 1);
            Mouse_Over(pressed_x, pressed_y);
        } else if (r < 16) {
            Mouse_Release();
        } else if (r == 16) {
            Mouse_X = Mouse_Y = -50; // leaves the board
            Mouse_Moved = 1;
        }
        if (GetParam().outside_removals && Rand(0, 99) < 3) {
            const int x = Rand(0, Table_W - 1), y = Rand(0, Table_H - 1);
            switch (Rand(0, 3)) {
            case 0:
                Piece_Hit(x, y);
                break; // a rocket over the cell
            case 1:
                if (Piece* p = Table[x][y].piece_id) Piece_Blast(p, x, y); // a laser or hammer
                break;
            case 2:
                Cell_Explode(x, y);
                break;
            default: // as a launcher leaves: out of the list, then its cell emptied
                Piece_Remove(Table[x][y].piece_id);
                Cell_RemovePiece(x, y);
                break;
            }
        }
        // Frame times from a stall to nothing at all.
        const int t = Rand(0, 99);
        const float ms = t < 2 ? 200.0f : t < 4 ? 0.0f : t < 10 ? 40.0f : 16.0f;
        Board_Frame(ms);
    }
    Mouse_Release();
    EXPECT_TRUE(Board_Settle(5000)) << "the board never came to rest";
    EXPECT_EQ(Board_FindInconsistency(), "");
    EXPECT_GT(Match_Score, 0);
    EXPECT_GT(Moves_Count, 100) << "the run should have played";
}

const Run_Case Run_Cases[] = {
    {"PlayOnly", 7, 20000, false},
    {"PlayWithOutsideRemovals", 11, 20000, true},
    {"AnotherSeed", 2026, 20000, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, Scripted_Run, ::testing::ValuesIn(Run_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
