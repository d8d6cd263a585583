/*
 * Exercises the score with its extra lives, the combo multiplier, the bonus time and the played
 * time. These live in global counters, so a test writes the ones it needs, calls the update and
 * reads them back; only the size-to-bonus table is a plain call with a returned value. Inputs such
 * as FrameTime_Ms and Match_Count must be set before the call that reads them. One test goes
 * through the match search and resolution, and the others call the scoring functions directly.
 */
#include "support/ascii_board.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/resolve.h"
#include "board/score.h"
#include "platform/frametimer.h"
#include "shell/timer.h"

#include <cstdint>

namespace {

struct Life_Case {
    const char* name;
    int score, points, lives_gained;
};

class Extra_Lives : public Board_Test, public ::testing::WithParamInterface<Life_Case> {};

TEST_P(Extra_Lives, OneLifePerCallThatPassesAMultipleOf70000) {
    Match_Score = GetParam().score;
    Match_Lives = 3;
    Score_Add(GetParam().points);
    EXPECT_EQ(Match_Score, GetParam().score + GetParam().points);
    EXPECT_EQ(Match_Lives, 3 + GetParam().lives_gained);
}

// A life is due when the score reaches or passes a multiple of 70000, and one call gives at most
// one. 69990 + 70020 = 140010 passes both 70000 and 140000 and still gains a single life.
const Life_Case Life_Cases[] = {
    {"JustBelow", 69960, 30, 0},      {"Reaching", 69990, 10, 1},
    {"Passing", 69990, 30, 1},        {"TwoMultiplesAtOnceStillOne", 69990, 70020, 1},
    {"SecondMultiple", 139999, 1, 1},
};
INSTANTIATE_TEST_SUITE_P(Cases, Extra_Lives, ::testing::ValuesIn(Life_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A long enough match would otherwise wrap the score round to a large negative number.
TEST_F(Board_Test, TheScoreHoldsAtTheLargestInt) {
    // The score stops at INT32_MAX, and lives are judged by the multiples passed before that stop.
    // 30678 * 70000 = 2147460000 is the last multiple that fits, so starting one below it gains a
    // life although the sum is cut short, while the first three rows start above it and gain none.
    struct Case {
        int score, points, expected, lives_gained;
    } cases[] = {
        {INT32_MAX - 10, 30, INT32_MAX, 0},
        {INT32_MAX, 1000, INT32_MAX, 0},
        {INT32_MAX, INT32_MAX, INT32_MAX, 0},
        {2147459999, 100000, INT32_MAX, 1}, // passes the last multiple of 70000 on the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Match_Score = c.score;
        Match_Lives = 3;
        Score_Add(c.points);
        EXPECT_EQ(Match_Score, c.expected);
        EXPECT_EQ(Match_Lives, 3 + c.lives_gained);
    }
    // The last case leaves the global score at its ceiling, where a later Score_Add could show no
    // change.
    Match_Score = 0;
}

// 30 points at 16 give 480 and start a 3000 ms timer. Two frames of 1000 ms leave 1000 and the
// multiplier untouched; the third reaches 0 and drops it straight to 1. A fourth must not take the
// timer to -1000.
TEST_F(Board_Test, ComboMultipliesAndRunsOut) {
    Combo_Multiplier = 16;
    Score_AddCombo(30);
    EXPECT_EQ(Match_Score, 480);
    EXPECT_EQ(Combo_Timer, 3000);
    FrameTime_Ms = 1000;
    Combo_Update();
    Combo_Update();
    EXPECT_EQ(Combo_Multiplier, 16);
    Combo_Update();
    EXPECT_EQ(Combo_Multiplier, 1);
    Combo_Update(); // at 1 the timer stands
    EXPECT_EQ(Combo_Timer, 0);
}

// Three gems are worth 30, and 30 * 4 = 120. Had the match changed the multiplier before its own
// points were added, the score would differ.
TEST_F(Board_Test, AMatchScoresWithTheMultiplierInForceBeforeIt) {
    Board_Build({"1 1 1"});
    Combo_Multiplier = 4;
    Match_FindAt(0, 0, 0, 0);
    Matches_Process();
    EXPECT_EQ(Match_Score, 120);
    EXPECT_EQ(Combo_Timer, 3000);
}

struct Bonus_Case {
    int cells, ms;
};

class Bonus_Time : public ::testing::TestWithParam<Bonus_Case> {};

TEST_P(Bonus_Time, ByMatchSize) { EXPECT_EQ(Match_BonusFor(GetParam().cells), GetParam().ms); }

// Nothing up to 6 cells, then 2000 and 2250 ms for 7 and 8. From 9 to 14 it is 3000 plus 500 for
// each cell over 9. The larger sizes pay by the cell: 15 and 17 at 500 ms, 18 and 21 at 1000, 22
// and 40 at 2000, hence the jump from 21000 to 44000.
INSTANTIATE_TEST_SUITE_P(Table, Bonus_Time,
                         ::testing::Values(Bonus_Case{0, 0}, Bonus_Case{3, 0}, Bonus_Case{6, 0},
                                           Bonus_Case{7, 2000}, Bonus_Case{8, 2250},
                                           Bonus_Case{9, 3000}, Bonus_Case{10, 3500},
                                           Bonus_Case{11, 4000}, Bonus_Case{12, 4500},
                                           Bonus_Case{13, 5000}, Bonus_Case{14, 5500},
                                           Bonus_Case{15, 7500}, Bonus_Case{17, 8500},
                                           Bonus_Case{18, 18000}, Bonus_Case{21, 21000},
                                           Bonus_Case{22, 44000}, Bonus_Case{40, 80000}));

struct Pool_Case {
    const char* name;
    int pool_before, match_count, time_left, time_max, red_bacteria, pool_after;
};

class Bonus_Pool : public Board_Test, public ::testing::WithParamInterface<Pool_Case> {};

TEST_P(Bonus_Pool, HoldsNoMoreThanTheTimeRunOff) {
    const Pool_Case& c = GetParam();
    Bonus_Time_Pool = c.pool_before;
    Match_Count = c.match_count;
    Time_Left = c.time_left;
    Time_Max = c.time_max;
    Match_Has_Red_Bacteria = c.red_bacteria;
    Match_BonusTime();
    EXPECT_EQ(Bonus_Time_Pool, c.pool_after);
}

// The pool gains the bonus for Match_Count and is then held to Time_Max - Time_Left, never below
// 0. With 22 cells and 1000 ms run off, 44000 is cut to 1000. The cap applies without a new bonus
// too, so 5000 shrinks to 2000. The red bacteria row has a gap of 60000, wide enough for the
// 44000, so only the flag can explain the unchanged pool.
const Pool_Case Pool_Cases[] = {
    {"SevenCellsWithTimeRunOff", 0, 7, 100000, 120000, 0, 2000},
    {"SevenCellsAtTheStart", 0, 7, 120000, 120000, 0, 0},
    {"CappedByTheTimeRunOff", 0, 22, 119000, 120000, 0, 1000},
    {"ShrinksWhenTheGapShrinks", 5000, 0, 118000, 120000, 0, 2000},
    {"RedBacteriaGiveNothing", 1000, 22, 60000, 120000, 1, 1000},
    // Bought time above the level time: the pool empties, it does not go negative.
    {"NeverNegative", 3000, 3, 150000, 120000, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, Bonus_Pool, ::testing::ValuesIn(Pool_Cases),
                         [](const auto& info) { return std::string(info.param.name); });

// 10 + 16.7 = 26.7 is cut to 26, not rounded to 27.
TEST_F(Board_Test, PlayedTimeAddsTheFrame) {
    Match_Played_Time = 10;
    FrameTime_Ms = 16.7f;
    PlayedTime_Update();
    EXPECT_EQ(Match_Played_Time, 26);
}

TEST_F(Board_Test, PlayedTimeKeepsCountingInALongSession) {
    // In single precision a 16 ms frame would be lost whole after about 150 hours, and 17 ms
    // would count as 16 after about 5.
    struct Case {
        int start;
        float frame;
        int want;
    };
    // A float steps by 2 ms above 2^24, about 4.7 hours, and by 64 ms from 2^29, which is why
    // these starts would show a sum made in single precision.
    for (Case c :
         {Case{5 * 3600 * 1000, 17, 5 * 3600 * 1000 + 17}, Case{1 << 29, 16, (1 << 29) + 16},
          Case{2000000000, 17, 2000000017}, Case{INT32_MAX - 5, 16, INT32_MAX}}) {
        Match_Played_Time = c.start;
        FrameTime_Ms = c.frame;
        PlayedTime_Update();
        EXPECT_EQ(Match_Played_Time, c.want) << "from " << c.start << " ms";
    }
    // Relies on the last case, which left the counter at INT32_MAX and the frame at 16 ms.
    PlayedTime_Update();
    EXPECT_EQ(Match_Played_Time, INT32_MAX) << "holds at the top rather than wrapping round";
}

} // namespace
