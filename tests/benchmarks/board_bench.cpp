// The board logic's cost per frame on the largest common board (18 x 17): one Table_Update in a
// heavy cascade, and the match search. A 60 Hz frame is 16.7 ms; the board should take well
// under 1 % of it (167 us).
//
// The effects a frame starts follow the frame rate (Fps_Inst): at the 60 frames per second the
// game runs at, every broken tile throws 5 shards and 30 sparks. The heavy-cascade frame is
// measured at that rate, and at 0, where the effects are fewest (5 shards a tile, no sparks): an
// upper bound of the board's own logic.
#include "board/invariants.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/gfx.h"
#include "effects/sound.h"
#include "platform/frametimer.h"
#include "platform/values.h"
#include "shell/levelflow.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int W = 18, H = 17;

// A full board, spawn row on top. `pattern` gives each cell's colour.
template <class F> void Build(F pattern) {
    // The sound upkeep plays and drops the hit sounds a frame queues; here they are only dropped,
    // so the queue does not grow from one iteration to the next.
    Snd_Delayed_List.ForEachLink([](TList<Snd_Delayed>::Link* l) {
        delete l->value;
        Snd_Delayed_List.Remove(l);
    });
    Table_W = W;
    Table_H = H;
    Table_PrepareLevel(Level_Crt);
    Board_Checks_On = false;
    Color_PickCnt = 5;
    for (int i = 0; i < 5; ++i) Color_PickList[i] = i + 1;
    Colors_Count = 5;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            Piece* p = Piece_Create(Cell_X(x), Cell_Y(y), pattern(x, y), nullptr, 0, 48, 48);
            p->speed = 0;
            Table[x][y].piece_id = p;
            Table[x][y].background = 2;
        }
    FrameTime_Ms = 16;
    FrameTime_Sec = 0.016f;
    Fps_Inst = 60; // the rate the game has at a 16-ms frame
    Mouse_X = Mouse_Y = -100;
}

// Colour blocks three columns wide: every cell of the board is in a match.
int All_Match(int x, int) { return (x / 3) % 5 + 1; }
// No three in a row anywhere.
int No_Match(int x, int y) { return (x + 2 * y) % 5 + 1; }

// The frame that resolves the whole board at once: 6 matches of 51 pieces, 306 tiles breaking.
// Argument: the frame rate the effects are made for.
void BM_TableUpdate_ResolveWholeBoard(benchmark::State& state) {
    Rand_Seed(1);
    size_t effects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Build(All_Match);
        Fps_Inst = int(state.range(0));
        state.ResumeTiming();
        Table_Update();
        effects = Gfx_List.Count();
    }
    state.counters["effects"] = double(effects);
}
BENCHMARK(BM_TableUpdate_ResolveWholeBoard)->Arg(60)->Arg(0)->Unit(benchmark::kMicrosecond);

// A frame in the middle of the refill after that: the whole board falling and spawning.
void BM_TableUpdate_RefillFalling(benchmark::State& state) {
    Rand_Seed(1);
    for (auto _ : state) {
        state.PauseTiming();
        Build(All_Match);
        for (int i = 0; i < 30; ++i) Table_Update();
        state.ResumeTiming();
        Table_Update();
    }
    int moving = 0;
    Pieces_ForEach([&](const Piece* p) { moving += p->falling != 0; });
    state.counters["falling"] = moving;
}
BENCHMARK(BM_TableUpdate_RefillFalling)->Unit(benchmark::kMicrosecond);

// Six bottom rows just cleared: eleven rows of pieces fall at once while the spawn row refills.
void BM_TableUpdate_BoardFalling(benchmark::State& state) {
    Rand_Seed(1);
    int moving = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Build(No_Match);
        for (int x = 0; x < W; ++x)
            for (int y = H - 6; y < H; ++y) {
                Piece_Remove(Table[x][y].piece_id);
                Table[x][y].piece_id = nullptr;
            }
        for (int i = 0; i < 5; ++i) Table_Update();
        state.ResumeTiming();
        Table_Update();
        state.PauseTiming();
        moving = 0;
        Pieces_ForEach([&](const Piece* p) { moving += p->falling != 0; });
        state.ResumeTiming();
    }
    state.counters["falling"] = moving;
}
BENCHMARK(BM_TableUpdate_BoardFalling)->Unit(benchmark::kMicrosecond);

// A settled board without matches: the cascade pass starts a search at all 306 cells.
void BM_TableUpdate_Settled(benchmark::State& state) {
    Build(No_Match);
    for (auto _ : state) Table_Update();
}
BENCHMARK(BM_TableUpdate_Settled)->Unit(benchmark::kMicrosecond);

// One full match search: the largest possible match, every cell of a one-colour board.
void BM_MatchSearch_WholeBoard(benchmark::State& state) {
    Build([](int, int) { return 1; });
    for (auto _ : state) {
        Match_FindAt(0, 0, 0, 0);
        benchmark::DoNotOptimize(Match_Count);
    }
    state.counters["cells"] = Match_Count;
}
BENCHMARK(BM_MatchSearch_WholeBoard)->Unit(benchmark::kMicrosecond);

// The cascade pass over a board without matches: 306 searches.
void BM_MatchSearch_CascadePass(benchmark::State& state) {
    Build(No_Match);
    for (auto _ : state) Table_CheckAllMatches();
}
BENCHMARK(BM_MatchSearch_CascadePass)->Unit(benchmark::kMicrosecond);

} // namespace
