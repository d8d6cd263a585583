// The swap searches on the largest board (18 x 17) with no move on it, their worst case: every
// free gem's four swaps tested, each with two match searches. The hint searches so once its delay
// runs out, the no-move check on one frame in 32, auto-play on every swap it makes (about two a
// second), so each lands on a single frame: measured at about 0.4-0.5 ms, 3 % of a 60 Hz frame.
#include "board/autoplay.h"
#include "board/invariants.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/piece.h"
#include "board/table.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/values.h"
#include "shell/play.h"
#include "shell/levelflow.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int W = 18, H = 17;

// Two-by-two blocks of four colours: no match, and no swap that makes one.
void Build_Without_Moves() {
    Table_W = W;
    Table_H = H;
    Table_PrepareLevel(Level_Crt);
    Board_Checks_On = false;
    static constexpr int colours[2][2] = {{1, 3}, {4, 5}};
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            Piece* p =
                Piece_Create(Cell_X(x), Cell_Y(y), colours[x % 2][y % 2], nullptr, 0, 48, 48);
            p->speed = 0;
            Table[x][y].piece_id = p;
        }
    FrameTime_Ms = 16;
    FrameTime_Sec = 0.016f;
    Screen_W = 800, Screen_H = 600;
    RevealWave_Active = 0;
}

int Keep_Going(int, int, int, int) { return 0; }

void BM_SwapScan_WholeBoardWithoutMoves(benchmark::State& state) {
    Build_Without_Moves();
    MoveHint_Min_Len = Match_Min_Len;
    for (auto _ : state) benchmark::DoNotOptimize(MoveHint_ScanSwaps(Keep_Going));
}
BENCHMARK(BM_SwapScan_WholeBoardWithoutMoves)->Unit(benchmark::kMicrosecond);

// A check that finds no move, scans the board and changes (or tries to change) one gem.
void BM_NoMoveCheck_BoardWithoutMoves(benchmark::State& state) {
    Rand_Seed(1);
    for (auto _ : state) {
        state.PauseTiming();
        Build_Without_Moves();
        Frames_Cnt = 0;
        Match_Count = 0;
        state.ResumeTiming();
        Table_CheckNoMoves();
    }
}
BENCHMARK(BM_NoMoveCheck_BoardWithoutMoves)->Unit(benchmark::kMicrosecond);

// One auto-play swap search toward a point, with its timer run out.
void BM_AutoPlayMove_BoardWithoutMoves(benchmark::State& state) {
    Build_Without_Moves();
    Rand_Seed(1);
    for (auto _ : state) {
        AutoPlay_Timer = 0;
        AutoPlay_Move(400, 300, Match_Min_Len);
    }
}
BENCHMARK(BM_AutoPlayMove_BoardWithoutMoves)->Unit(benchmark::kMicrosecond);

} // namespace
