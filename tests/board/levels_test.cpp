// Every shipped level: the file's fixed fields and value ranges, pieces only on board cells, a
// spawn cell on top of every vertical run, stored contours equal to recomputed ones, a starting
// board that holds no match even once it has settled, the features the tutorial tips of its
// level point at, and its thumbnail.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "board/conttile.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/revealwave.h"
#include "grid_fixture.h"
#include "platform/embed.h"
#include "platform/frametimer.h"
#include "platform/image.h"
#include "shell/levelflow.h"

namespace {

// Checks each level twice over: as raw bytes and as the game loads it. The fixture copies the
// embedded file into raw_ before each test, and the header, weight, cell, line and spawn tests
// read only that copy. The contour, match, idle-frame and first-move tests call Level_Load first
// and then read the global Table, which they may change by moving pieces or running frames. Each
// parameterised test runs once per level number from 1 to Levels, and a final plain test pins that
// constant to the files present.
constexpr int Levels = 150;

// The level as its bytes say, before the loader corrects anything.
struct Raw_Level {
    // Filled by a straight memory copy of the file's first 64 bytes, so the struct's layout has to
    // match the file's.
    LevelSettings h;
    int weights[16] = {};
    std::vector<LevelDataCell> cells;
    // Cells are stored row by row: on a board 9 wide, x=2, y=1 is index 11. There is no range
    // check, so coordinates must already be inside the board.
    const LevelDataCell& At(int x, int y) const {
        return cells[static_cast<size_t>(y * h.table_dx + x)];
    }
    // Outside the board counts as not being a board cell, so callers may probe past an edge, such
    // as y - 1 on the top row. The range checks must stay ahead of At, which would otherwise index
    // out of bounds.
    bool Board(int x, int y) const {
        return x >= 0 && y >= 0 && x < h.table_dx && y < h.table_dy && !At(x, y).is_void;
    }
};

// The level each feature first appears on, as the tutorial tips introduce them.
constexpr int First_Chain = 5, First_Pearl = 6, First_Double_Chain = 7, First_Silver = 8,
              First_Bomb = 13, First_Boulder = 16, First_Launcher = 20;

// Level 7 becomes "007". The result forms part of the thumbnail file names as well as the test
// names, so changing the width breaks the image lookups.
std::string Pad3(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

class Shipped_Level : public Grid_Test, public ::testing::WithParamInterface<int> {
  protected:
    // The order matters: the size check comes before the first copy, and the dimension checks come
    // before those dimensions size the cell array. A failed ASSERT here makes googletest skip the
    // test body, so tests can rely on raw_ being complete.
    void SetUp() override {
        Grid_Test::SetUp();
        const Embedded_File* f = Embed_Find(Level_FileName(GetParam()));
        ASSERT_NE(f, nullptr) << Level_FileName(GetParam()) << " is not embedded";
        ASSERT_GE(f->size, 128u);
        std::memcpy(&raw_.h, f->data, 64);
        std::memcpy(raw_.weights, f->data + 64, 64);
        const LevelSettings& h = raw_.h;
        ASSERT_GE(h.table_dx, 5);
        ASSERT_LE(h.table_dx, 18);
        ASSERT_GE(h.table_dy, 9);
        ASSERT_LE(h.table_dy, 17);
        // Header and weights take 128 bytes and every cell takes 64, so a 9 by 9 board must be
        // exactly 128 + 5184 = 5312 bytes. The equality also keeps the cell copy below within the
        // file.
        ASSERT_EQ(f->size, 128u + 64u * h.table_dx * h.table_dy);
        raw_.cells.resize(static_cast<size_t>(h.table_dx * h.table_dy));
        std::memcpy(raw_.cells.data(), f->data + 128, raw_.cells.size() * 64);
    }
    // Kinds with a positive weight among 1-7.
    bool Gem_Weighted(int k) const { return k >= 1 && k <= 7 && raw_.weights[k] > 0; }
    // Takes a plain function pointer, so only lambdas without captures can be passed. Void cells
    // are visited too, which is why the predicates test is_void themselves.
    int Count(bool (*pred)(const LevelDataCell&)) const {
        return static_cast<int>(std::count_if(raw_.cells.begin(), raw_.cells.end(), pred));
    }
    Raw_Level raw_;
};

TEST_P(Shipped_Level, HeaderAndWeightsHoldTheShippedValues) {
    const int n = GetParam();
    const LevelSettings& h = raw_.h;
    // The two stored sizes must agree with the 64-byte blocks the fixture copies.
    EXPECT_EQ(h.bytesize, 64);
    EXPECT_EQ(h.cell_bytesize, 64);
    EXPECT_GE(h.time, 240000);
    EXPECT_LE(h.time, 600000);
    EXPECT_EQ(h.ShieldPercent, 0);
    EXPECT_EQ(h.LaserPercent, 0);
    EXPECT_EQ(h.GoldenPercent, 0);
    EXPECT_GE(h.BombPercent, 0);
    // Together with the lower bound this forces exactly 0 on levels 1 to 12; from level 13 on, 0
    // to 2 is accepted.
    EXPECT_LE(h.BombPercent, n < First_Bomb ? 0 : 2);
    for (int v : {h.empty1, h.empty2, h.empty3, h.empty4, h.empty5, h.empty6, h.empty7})
        EXPECT_EQ(v, 0);
    // An 18-wide board overhangs the screen unless it is tall enough for the height branch.
    if (h.table_dx == 18) {
        EXPECT_GE(h.table_dy, 16);
    }

    const int* w = raw_.weights;
    EXPECT_EQ(w[0], 0);
    for (int k : {10, 11, 12, 13, 14}) EXPECT_EQ(w[k], 0) << "kind " << k;
    int kinds = 0, gems = 0, total = 0;
    // kinds counts every weighted entry from 1 to 15, gems only those from 1 to 7. Level 1 has
    // five weights of 10, giving kinds 5, gems 5 and total 50.
    for (int k = 1; k < 16; ++k) {
        EXPECT_GE(w[k], 0);
        kinds += w[k] > 0;
        gems += Gem_Weighted(k);
        total += w[k];
    }
    // Fewer than three kinds repeat in the refill and cascade without end.
    EXPECT_GE(kinds, 3);
    EXPECT_GE(gems, 4);
    EXPECT_LE(total, 120);
    // The refill follows the tutorial as well as the starting board does: a kind must not drop in
    // before the level that introduces it. Entry 8 stays zero through level 5, entry 9 through
    // level 19 and entry 15 through level 15.
    if (n < First_Pearl) {
        EXPECT_EQ(w[8], 0);
    }
    if (n < First_Launcher) {
        EXPECT_EQ(w[9], 0);
    }
    if (n < First_Boulder) {
        EXPECT_EQ(w[15], 0);
    }
    if (n == 1) {
        const int first[16] = {0, 10, 0, 10, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int k = 0; k < 16; ++k) EXPECT_EQ(w[k], first[k]) << "kind " << k;
    }
}

TEST_P(Shipped_Level, CellsHoldOnlyWhatTheirKindAllows) {
    const int W = raw_.h.table_dx, H = raw_.h.table_dy;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const LevelDataCell& c = raw_.At(x, y);
            SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(y));
            EXPECT_TRUE(c.is_void == 0 || c.is_void == 1);
            EXPECT_EQ(c.laser, 0);
            EXPECT_EQ(c.golden, 0);
            for (int v : {c.empty1, c.empty2, c.empty3, c.empty4, c.empty5, c.empty6})
                EXPECT_EQ(v, 0);
            // ContTile and background are left out here because on a void they hold the contour
            // picture and its variant, which the contour test checks. Everything that belongs to a
            // playable cell must be zero.
            if (c.is_void) {
                EXPECT_EQ(c.color, 0);
                EXPECT_EQ(c.locks, 0);
                EXPECT_EQ(c.bomb, 0);
                EXPECT_EQ(c.autospawn, 0);
                EXPECT_EQ(c.bg_initial, 0);
                continue;
            }
            // Contour pictures belong to voids, so a board cell carries -1.
            EXPECT_EQ(c.ContTile, -1);
            EXPECT_GE(c.background, 0);
            EXPECT_LE(c.background, 2);
            EXPECT_EQ(c.bg_initial, c.background);
            EXPECT_TRUE(c.autospawn == 0 || c.autospawn == 1);
            // A gem placed at the start must also be one the refill can deliver: kind 2 on level 1
            // fails because its weight is 0. Pearls, launchers and boulders need no weight, and 0
            // is an empty cell.
            EXPECT_TRUE(c.color == 0 || Gem_Weighted(c.color) || c.color == KIND_PEARL ||
                        c.color == KIND_LAUNCHER || c.color == KIND_TAR)
                << "kind " << c.color;
            const bool gem = c.color >= 1 && c.color <= 7;
            EXPECT_GE(c.locks, 0);
            // Chains and bombs sit only on gems: an empty cell, pearl, launcher or boulder must
            // have zero locks and no bomb.
            EXPECT_LE(c.locks, gem ? 2 : 0);
            EXPECT_TRUE(c.bomb == 0 || (c.bomb == 1 && gem));
        }
}

TEST_P(Shipped_Level, EveryBoardCellLiesInALineOfThree) {
    const int W = raw_.h.table_dx, H = raw_.h.table_dy;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!raw_.Board(x, y)) continue;
            bool line = false;
            // Slides a window of three over the cell, in its row and in its column. At x = 0 the
            // shifts -2 and -1 reach outside the board and fail, leaving only the window that
            // starts on the cell itself.
            for (int s = -2; s <= 0; ++s) {
                line |=
                    raw_.Board(x + s, y) && raw_.Board(x + s + 1, y) && raw_.Board(x + s + 2, y);
                line |=
                    raw_.Board(x, y + s) && raw_.Board(x, y + s + 1) && raw_.Board(x, y + s + 2);
            }
            EXPECT_TRUE(line) << "cell " << x << "," << y << " can never be matched";
        }
}

TEST_P(Shipped_Level, EveryVerticalRunSpawnsAtItsTopAndNowhereElse) {
    const int W = raw_.h.table_dx, H = raw_.h.table_dy;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            if (!raw_.Board(x, y)) continue;
            // A void above starts a new run just as the board's edge does. A column of board,
            // void, board therefore needs two spawn cells, since pieces cannot fall through the
            // void.
            const bool top = !raw_.Board(x, y - 1);
            EXPECT_EQ(raw_.At(x, y).autospawn, top ? 1 : 0) << "cell " << x << "," << y;
        }
}

TEST_P(Shipped_Level, StoredContoursEqualRecomputedOnes) {
    ASSERT_TRUE(Level_Load(Level_FileName(GetParam()), Level_Crt));
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            if (!Table[x][y].is_void) continue;
            const int mask = Cell_NeighbourMask(x, y);
            // Counts only the four side neighbours, whatever other bits the mask may hold.
            const int n =
                !!(mask & NB_LEFT) + !!(mask & NB_DOWN) + !!(mask & NB_RIGHT) + !!(mask & NB_UP);
            int want = ContTile_Masks[mask];
            // The lookup alone does not settle the cross: when it yields -1 although all four
            // sides are board, picture 8 is expected. With fewer sides, -1 stands and means no
            // contour.
            if (want == -1 && n == 4) want = 8;
            EXPECT_EQ(Table[x][y].ContTile, want) << "void " << x << "," << y << " mask " << mask;
            // Two picture variants for corners and bays, one for the cross and for none.
            const int variants = want >= 0 && want < 8 ? 2 : 1;
            // On a void, background is the index of the picture variant: 0 or 1 for contours 0 to
            // 7, and only 0 for contour 8 or -1.
            EXPECT_GE(Table[x][y].background, 0);
            EXPECT_LT(Table[x][y].background, variants) << "void " << x << "," << y;
        }
}

// Kind a run through the cell must share; -1 for cells that break runs.
int Run_Kind(const Piece* p) {
    // Only the colour is read, so a chained gem still counts towards a run.
    if (!p || p->color == KIND_LAUNCHER) return -1;
    return p->color;
}

bool Line_Matches(int x, int y, int dx, int dy) {
    // The pearl value means that no kind is fixed yet, and the first other piece sets it. Gem 3,
    // pearl, gem 3 is a match; pearl, 3, 4 fails at the third cell. Three pearls also return true,
    // which is stricter than the cascade search, where they start nothing.
    int k = KIND_PEARL;
    for (int i = 0; i < 3; ++i) {
        const int cx = x + i * dx, cy = y + i * dy;
        if (!Table_Inside(cx, cy) || Table[cx][cy].is_void) return false;
        const int r = Run_Kind(Table[cx][cy].piece_id);
        if (r < 0) return false;
        if (r == KIND_PEARL) continue;
        if (k == KIND_PEARL)
            k = r;
        else if (k != r)
            return false;
    }
    return true;
}

// Pieces fall into the empty cells below them, unless chains hold them where the file put them.
void Settle_Straight() {
    // Each pass drops a piece by at most one cell, and passes repeat until one moves nothing.
    // Columns are walked from the bottom up, so a stack above a gap shifts together: with A, B and
    // an empty cell, B drops first and A then takes its place. Nothing is spawned and no piece
    // slides sideways.
    for (bool moved = true; moved;) {
        moved = false;
        for (int x = 0; x < Table_W; ++x)
            for (int y = Table_H - 2; y >= 0; --y) {
                Table_cell& c = Table[x][y];
                Table_cell& below = Table[x][y + 1];
                if (c.is_void || below.is_void || !c.piece_id || below.piece_id) continue;
                // A held piece keeps its cell occupied, so whatever falls from above comes to rest
                // on it.
                if (c.piece_id->shields_count > 0) continue;
                below.piece_id = c.piece_id;
                c.piece_id = nullptr;
                moved = true;
            }
    }
}

TEST_P(Shipped_Level, StartingBoardHoldsNoMatchOnceSettled) {
    ASSERT_TRUE(Level_Load(Level_FileName(GetParam()), Level_Crt));
    Settle_Straight();
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            // Every cell is tried as the start of a line; lines running off the table return
            // false, so the loops need no shorter bounds. Runs longer than three are caught
            // through the threes inside them.
            EXPECT_FALSE(Line_Matches(x, y, 1, 0)) << "row from " << x << "," << y;
            EXPECT_FALSE(Line_Matches(x, y, 0, 1)) << "column from " << x << "," << y;
        }
}

TEST_P(Shipped_Level, BoardFramesWithoutInputBreakNothing) {
    // The real board code for three seconds, as during the reveal wave: no cascade may score,
    // break a tile or free a chain by itself.
    ASSERT_TRUE(Level_Load(Level_FileName(GetParam()), Level_Crt));
    int layers = 0, chains = 0, pieces = 0;
    auto count = [&](int* l, int* c, int* p) {
        *l = *c = *p = 0;
        // Voids are skipped because their background is a contour variant, not a tile layer.
        for (int y = 0; y < Table_H; ++y)
            for (int x = 0; x < Table_W; ++x)
                if (!Table[x][y].is_void) *l += Table[x][y].background;
        Pieces_ForEach([&](const Piece* q) {
            *c += q->shields_count;
            *p += 1;
        });
    };
    count(&layers, &chains, &pieces);
    // Puts the pointer off the board and clears every mouse state, so nothing left from an earlier
    // test acts as input.
    Mouse_X = Mouse_Y = -100;
    Mouse_Hit = Mouse_Down = Mouse_Released = Mouse_Moved = 0;
    // 190 frames of 16 ms make 3040 ms. The frame time is set by hand, so the result does not
    // depend on the speed of the machine.
    for (int f = 0; f < 190; ++f) {
        FrameTime_Ms = 16;
        FrameTime_Sec = 0.016f;
        Table_Update();
    }
    int layers2, chains2, pieces2;
    count(&layers2, &chains2, &pieces2);
    // Pieces may still fall, which leaves all three totals alone; a lost layer, chain or piece
    // shows up as a difference.
    EXPECT_EQ(layers2, layers);
    EXPECT_EQ(chains2, chains);
    EXPECT_EQ(pieces2, pieces);
    // The flag is global, so it is cleared by hand and the wave does not outlast this test.
    RevealWave_Active = 0;
}

// Whether some swap on the board makes a match of `len` or more, by the game's own swap test
// (the one the move hint and the no-move check ask), either of two unchained pieces moving.
bool Has_Swap_Making(int len) {
    auto free_piece = [](const Piece* p) { return p && p->shields_count == 0; };
    // The wanted length is handed over through a global, so it must be set before the first swap
    // is tested.
    MoveHint_Min_Len = len;
    bool found = false;
    for (int y = 0; y < Table_H && !found; ++y)
        for (int x = 0; x < Table_W && !found; ++x)
            for (int dir = 0; dir < 2 && !found; ++dir) {
                // Looking only right and down visits each neighbouring pair once: (3,2) is paired
                // with (4,2) and (3,3). The left and upper neighbours are covered when the loop
                // stands on them.
                const int x2 = x + (dir == 0), y2 = y + (dir == 1);
                if (!Table_Inside(x2, y2) || !free_piece(Table[x][y].piece_id) ||
                    !free_piece(Table[x2][y2].piece_id))
                    continue;
                found = Table_SwapMakesMatch(x, y, x2, y2) == 1 ||
                        Table_SwapMakesMatch(x2, y2, x, y) == 1;
            }
    // Match_Count is a global search result, so it is reset rather than left describing a swap
    // that was never made.
    Match_Count = 0;
    return found;
}

TEST_P(Shipped_Level, HasAFirstMoveAndTheFeaturesOfItsTutorialTip) {
    const int n = GetParam();
    ASSERT_TRUE(Level_Load(Level_FileName(n), Level_Crt));
    // Tip 8 of level 4 points at a swap making four in a row; every other level needs a first move.
    EXPECT_TRUE(Has_Swap_Making(n == 4 ? 4 : 3));

    // The comparison is exact, so a double chain does not count as a single one: level 5 needs a
    // cell with one lock. None of these lambdas captures anything, which lets them convert to the
    // function pointer in Feature.
    auto chain1 = [](const LevelDataCell& c) { return !c.is_void && c.locks == 1; };
    auto chain2 = [](const LevelDataCell& c) { return !c.is_void && c.locks == 2; };
    auto pearl = [](const LevelDataCell& c) { return !c.is_void && c.color == KIND_PEARL; };
    auto silver = [](const LevelDataCell& c) { return !c.is_void && c.background == 2; };
    auto bomb = [](const LevelDataCell& c) { return !c.is_void && c.bomb == 1; };
    auto boulder = [](const LevelDataCell& c) { return !c.is_void && c.color == KIND_TAR; };
    auto launcher = [](const LevelDataCell& c) { return !c.is_void && c.color == KIND_LAUNCHER; };
    struct Feature {
        const char* name;
        int first;
        bool (*has)(const LevelDataCell&);
    };
    const Feature features[] = {
        {"chained gem", First_Chain, chain1},
        {"pearl", First_Pearl, pearl},
        {"double chain", First_Double_Chain, chain2},
        {"silver tile", First_Silver, silver},
        {"bomb", First_Bomb, bomb},
        {"boulder", First_Boulder, boulder},
        {"launcher", First_Launcher, launcher},
    };
    // A feature must be absent before its level and present on it; later levels are free to omit
    // it. On level 7, chained gems and pearls are unrestricted, a double chain is required, and
    // silver tiles, bombs, boulders and launchers are forbidden.
    for (const Feature& f : features) {
        if (n < f.first) {
            EXPECT_EQ(Count(f.has), 0) << f.name << " before its tip";
        }
        if (n == f.first) {
            EXPECT_GT(Count(f.has), 0) << f.name << " missing on the level of its tip";
        }
    }
    // Levels 3 and 4 must last long enough to charge the first hammer.
    if (n == 3 || n == 4) {
        // Counts cells, not layers: a cell with background 2 adds one.
        EXPECT_GE(Count([](const LevelDataCell& c) { return !c.is_void && c.background > 0; }), 70);
    }
    // Level 1 teaches golden tiles beside plain cells.
    if (n == 1) {
        EXPECT_GT(Count([](const LevelDataCell& c) { return !c.is_void && c.background == 1; }), 0);
        EXPECT_GT(Count([](const LevelDataCell& c) { return !c.is_void && c.background == 0; }), 0);
    }
}

TEST_P(Shipped_Level, HasAnEightyBySixtyThumbnail) {
    const std::string name = "incbin::images/Level" + Pad3(GetParam()) + ".jpg";
    // Checked apart from loading, so a missing file is reported differently from one that fails to
    // load.
    ASSERT_NE(Embed_Find(name), nullptr) << name;
    Image* img = Image_Load(name, IMAGE_NONE);
    ASSERT_NE(img, nullptr);
    // The size checks are EXPECT rather than ASSERT, so a wrong size still reaches Image_Free.
    EXPECT_EQ(Image_Width(img), 80);
    EXPECT_EQ(Image_Height(img), 60);
    Image_Free(img);
}

// Range excludes its end, hence Levels + 1 to include level 150.
INSTANTIATE_TEST_SUITE_P(All, Shipped_Level, ::testing::Range(1, Levels + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Gives names such as Level007, which are unique and use only
                             // characters googletest accepts.
                             return "Level" + Pad3(info.param);
                         });

// Adding level 151 without raising Levels would leave it untested, so its level file or thumbnail
// makes this fail. The suite name differs from the fixture's because googletest does not allow
// TEST and TEST_P to share one.
TEST(Shipped_Levels, NoFileBeyondTheLastLevel) {
    EXPECT_EQ(Embed_Find(Level_FileName(Levels + 1)), nullptr);
    EXPECT_EQ(Embed_Find("incbin::images/Level" + Pad3(Levels + 1) + ".jpg"), nullptr);
}

} // namespace
