// The reveal wave: steps to completion by board size and seeding mode, the cap, and reading the
// value by cell or by position.
#include "board/table.h"
#include "support/effects_fixture.h"
#include "effects/host.h"

namespace {

using RevealWave_Test = Effects_Test;

int Host_Calls = 0;
void Count_Call() { Host_Calls++; }

int Steps_To_Complete(int w, int h, int mode, int max = 100000) {
    Table_W = w, Table_H = h;
    RevealWave_Reset();
    RevealWave_Mode = mode;
    int steps = 0;
    while (RevealWave_Active == 1 && steps < max) {
        RevealWave_Step();
        steps++;
    }
    return RevealWave_Active == 1 ? -1 : steps;
}

TEST_F(RevealWave_Test, StepsToCompleteByBoardAndMode) {
    struct Case {
        int w, h;
        int steps[4]; // modes 0 middle, 1 four corners, 2 and 3 two corners
    };
    const Case cases[] = {
        {1, 1, {20, 5, 10, 10}},
        {8, 8, {79, 58, 88, 88}},
        {10, 8, {86, 65, 94, 94}},
    };
    for (const Case& c : cases)
        for (int mode = 0; mode < 4; mode++)
            EXPECT_EQ(Steps_To_Complete(c.w, c.h, mode), c.steps[mode])
                << c.w << "x" << c.h << " mode " << mode;
}

// Every board up to 48 x 48 completes in every mode, the far corners of a 48-wide board included.
TEST_F(RevealWave_Test, EveryBoardSizeCompletes) {
    for (int w : {1, 2, 7, 20, 47, 48})
        for (int h : {1, 3, 30, 47, 48})
            for (int mode = 0; mode < 4; mode++) {
                const int steps = Steps_To_Complete(w, h, mode);
                EXPECT_GT(steps, 0) << w << "x" << h << " mode " << mode;
                EXPECT_LT(steps, 1000) << w << "x" << h << " mode " << mode;
            }
}

TEST_F(RevealWave_Test, ABoardLargerThanTheGridIsClampedNotOverrun) {
    EXPECT_GT(Steps_To_Complete(60, 200, 1), 0);
}

TEST_F(RevealWave_Test, CompletionTellsTheHostOnceAndStops) {
    Host_Calls = 0;
    Effects_Shell.board_revealed = Count_Call;
    Steps_To_Complete(8, 8, 1);
    Effects_Shell.board_revealed = Effects_Host{}.board_revealed;
    EXPECT_EQ(Host_Calls, 1);
    EXPECT_EQ(RevealWave_Active, 0);
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++) ASSERT_FLOAT_EQ(RevealWave_ValueAt(x, y, 0), 1);
}

TEST_F(RevealWave_Test, ValuesGrowAndNeverPassOne) {
    Table_W = Table_H = 8;
    RevealWave_Reset();
    RevealWave_Mode = 0;
    float last = 0;
    for (int s = 0; s < 40; s++) {
        RevealWave_Step();
        const float v = RevealWave_ValueAt(4, 4, 0);
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1);
        last = v;
    }
    EXPECT_EQ(RevealWave_ValueAt(0, 0, 0) < RevealWave_ValueAt(4, 4, 0), true);
    RevealWave_AddAt(0, 0, 5);
    EXPECT_FLOAT_EQ(RevealWave_ValueAt(0, 0, 0), 1);
    RevealWave_AddAt(-1, 0, 1); // outside the board's cells: ignored
    RevealWave_AddAt(48, 0, 1);
    EXPECT_FLOAT_EQ(RevealWave_Grid[0][1], 0);
}

TEST_F(RevealWave_Test, ValueAtAPosition) {
    Table_W = Table_H = 8;
    RevealWave_Reset();
    RevealWave_AddAt(0, 0, 0.5f);
    RevealWave_AddAt(8 - 1, 0, 0.25f);
    struct Case {
        int x, y;
        float value;
    };
    const Case cases[] = {
        {Table_X0 + 10, Table_Y0 + 10, 0.5f},     // cell (0, 0)
        {Table_X0 - 20, Table_Y0 + 10, 0.5f},     // less than a cell left: truncates to column 0
        {Table_X0 - 48, Table_Y0 + 10, -1},       // a whole cell left
        {Table_X0 + 7 * 48 + 1, Table_Y0, 0.25f}, // the last column
        {Table_X0 + 8 * 48 + 1, Table_Y0, 0},     // one column past: the border
        {Table_X0 + 9 * 48 + 1, Table_Y0, -1},    // two past
        {Table_X0, Table_Y0 + 9 * 48, -1},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(RevealWave_ValueAt(c.x, c.y, 1), c.value) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(RevealWave_ValueAt(500, -7, 0), 0); // far outside the grid: border, no crash
}

TEST_F(RevealWave_Test, ResetPicksEveryModeAndStartsActive) {
    bool seen[4] = {};
    for (int i = 0; i < 200; i++) {
        RevealWave_Reset();
        ASSERT_GE(RevealWave_Mode, 0);
        ASSERT_LE(RevealWave_Mode, 3);
        seen[RevealWave_Mode] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
    EXPECT_EQ(RevealWave_Active, 1);
}

} // namespace
