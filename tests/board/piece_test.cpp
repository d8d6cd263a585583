/*
 * Checks how pieces are created, listed, drawn at random and removed, through the globals that
 * hold them. Plain gems just join Pieces_List and leave the cell to the caller, while special
 * kinds also put themselves into the Table cell under their position. Random tests set
 * Color_Weights through a helper that rebuilds the pick list behind Color_Random, and the refill
 * adds its percentage rolls on top. A removed piece leaves the list at once but stays readable
 * until Pieces_Clear.
 */
#include <set>

#include "board/levelfile.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/tileset.h"
#include "grid_fixture.h"
#include "platform/image.h"
#include "shell/levelflow.h"

namespace {

class Piece_Test : public Grid_Test {
  protected:
    void SetUp() override {
        Grid_Test::SetUp();
        // Set after the base fixture and before Table_PrepareLevel, so that the level is prepared
        // as 8 by 8.
        Table_W = 8;
        Table_H = 8;
        Table_PrepareLevel(Level_Crt);
    }
    static void Weights(std::initializer_list<std::pair<int, int>> kinds) {
        // Kinds not named by the caller get weight 0 and drop out of the draw. The weights take
        // effect through the rebuilt pick list, so changing them without the rebuild would leave
        // the old draw in force.
        for (int& w : Color_Weights) w = 0;
        for (auto [k, w] : kinds) Color_Weights[k] = w;
        Level_BuildColorPickList();
    }
};

TEST_F(Piece_Test, BaseFactoryListsThePieceAndTouchesNoCell) {
    const int id = Piece_Next_Id;
    Piece* p = Piece_Create(Cell_X(2), Cell_Y(3), 5, nullptr, 7, 30, 40);
    EXPECT_EQ(p->unique_id, id);
    EXPECT_EQ(Piece_Next_Id, id + 1);
    EXPECT_EQ(Pieces_List.Last(), p);
    EXPECT_FLOAT_EQ(p->xr, p->x);
    EXPECT_FLOAT_EQ(p->speed, 1000.0f);
    EXPECT_FLOAT_EQ(p->speed_max, 1000.0f);
    EXPECT_FLOAT_EQ(p->accel_grav, 1500.0f);
    EXPECT_FLOAT_EQ(p->image_id, 7);
    EXPECT_EQ(p->img_count, 1);
    // The halo phase is random, so only its range can be checked.
    EXPECT_GE(p->halo_size, 1);
    EXPECT_LE(p->halo_size, 150);
    // The pointer refers to a member of the same piece; a plain copy of the struct would still
    // point into the original.
    EXPECT_EQ(p->bz_pt3, &p->bz_pt3_own);
    EXPECT_EQ(Table[2][3].piece_id, nullptr);
}

TEST_F(Piece_Test, GemTakesItsColoursTile) {
    Piece* p = Piece_CreateColor(0, 0, 2);
    EXPECT_EQ(p->color, 2);
    EXPECT_EQ(p->image_dx, 50);
    EXPECT_EQ(p->image_dy, 47);
    EXPECT_EQ(p->img_count, 40);
    EXPECT_EQ(p->anim_period, 28);
    EXPECT_FLOAT_EQ(p->image_id, 0);
    EXPECT_EQ(p->shadow_image, nullptr);
    EXPECT_EQ(p->shadow_imgs_count, 0);
    EXPECT_EQ(Table[0][0].piece_id, nullptr); // the caller places gems
}

struct Kind_Case {
    int kind;
    // A dx or dy of -1 stands for the picture's own size. The first frame may be random, so it is
    // given as a range, with equal ends where it is fixed.
    int dx, dy, frames, period, first_min, first_max;
};

class Piece_Kinds : public Piece_Test, public ::testing::WithParamInterface<Kind_Case> {};

TEST_P(Piece_Kinds, SpecialKindsPlaceThemselvesWithTheirAnimation) {
    const Kind_Case& k = GetParam();
    Piece* old = Piece_CreateColor(Cell_X(4), Cell_Y(5), 1);
    // Placed by hand because Piece_CreateColor touches no cell.
    Table[4][5].piece_id = old;
    // The 3 pixel offset shows that any position inside a cell finds that cell, not just its
    // corner.
    Piece* p = Piece_CreateKind(Cell_X(4) + 3, Cell_Y(5) + 3, k.kind);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->color, k.kind);
    EXPECT_EQ(Table[4][5].piece_id, p);
    EXPECT_TRUE(old->removed); // replaced: it left the list, its memory stays until the clear
    EXPECT_EQ(Pieces_List.Count(), 1u);
    // Click items take their picture's size (0 without one).
    EXPECT_EQ(p->image_dx, k.dx < 0 ? Image_Width(p->image) : k.dx);
    EXPECT_EQ(p->image_dy, k.dy < 0 ? Image_Height(p->image) : k.dy);
    EXPECT_EQ(p->img_count, k.frames);
    EXPECT_EQ(p->anim_period, k.period);
    EXPECT_EQ(p->anim_timer, 0);
    EXPECT_GE(p->image_id, k.first_min);
    EXPECT_LE(p->image_id, k.first_max);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Piece_Kinds,
                         ::testing::Values(Kind_Case{KIND_PEARL, 64, 64, 16, 40, 1, 16},
                                           Kind_Case{KIND_LAUNCHER, 48, 48, 19, 10, 1, 20},
                                           Kind_Case{KIND_TAR, 64, 64, 64, 10, 1, 64},
                                           Kind_Case{KIND_ITEM1, -1, -1, 1, 0, 0, 0},
                                           Kind_Case{KIND_ITEM2, -1, -1, 1, 0, 0, 0},
                                           Kind_Case{KIND_ITEM3, -1, -1, 1, 0, 0, 0}));

TEST_F(Piece_Test, KindDispatchMakesGemsOfOtherKinds) {
    for (int k : {1, 7}) {
        Piece* p = Piece_CreateKind(Cell_X(1), Cell_Y(1), k);
        EXPECT_EQ(p->color, k);
        EXPECT_EQ(Table[1][1].piece_id, nullptr);
    }
}

TEST_F(Piece_Test, SpecialOutsideTheLevelIsListedButInNoCell) {
    // Column 8 is the first one past the 8 wide level. The loops below search the whole array up
    // to Table_Max, so a write outside the level would be found too.
    Piece* p = Piece_CreateMulticolor(Cell_X(8), Cell_Y(2));
    EXPECT_EQ(Pieces_List.Last(), p);
    for (int x = 0; x < Table_Max; ++x)
        for (int y = 0; y < Table_Max; ++y) EXPECT_NE(Table[x][y].piece_id, p);
}

TEST_F(Piece_Test, RemovedPiecesStayValidUntilTheClearAndWalksSkipThem) {
    Piece* a = Piece_CreateColor(0, 0, 1);
    Piece* b = Piece_CreateColor(0, 0, 2);
    Piece* c = Piece_CreateColor(0, 0, 3);
    std::vector<int> seen;
    Pieces_ForEach([&](Piece* p) {
        seen.push_back(p->color);
        if (p == a) {
            Piece_Remove(b);            // ahead of the walk
            Piece_Remove(a);            // the current one
            Piece_CreateColor(0, 0, 4); // appended: reached by the same walk
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(b->color, 2); // still readable through a held pointer
    Piece_Remove(b);        // twice is harmless
    // Three pieces made, one appended and two removed leave two; the repeated removal of b must
    // not lower the count again.
    EXPECT_EQ(Pieces_List.Count(), 2u);
    EXPECT_EQ(Pieces_List.First(), c);
}

TEST_F(Piece_Test, ColourDrawNeverRepeatsWithThreeOrMoreKinds) {
    Weights({{1, 10}, {3, 10}, {4, 10}, {5, 10}, {6, 10}});
    std::set<int> kinds;
    int last = Color_Random();
    for (int i = 0; i < 500; ++i) {
        const int k = Color_Random();
        EXPECT_NE(k, last);
        kinds.insert(k);
        last = k;
    }
    // All five kinds turn up, and kinds 2 and 7, whose weight is 0, never do.
    EXPECT_EQ(kinds, (std::set<int>{1, 3, 4, 5, 6}));
}

TEST_F(Piece_Test, ColourDrawMayRepeatWithTwoKinds) {
    // With two kinds a ban on repeats would force a strict 1, 8, 1, 8 order, so here the draw may
    // give the same kind twice running.
    Weights({{1, 10}, {8, 10}});
    int repeats = 0, last = Color_Random();
    for (int i = 0; i < 200; ++i) {
        const int k = Color_Random();
        repeats += k == last;
        last = k;
    }
    EXPECT_GT(repeats, 0);
}

TEST_F(Piece_Test, EmptyPickListStillGivesAGem) {
    Color_PickCnt = 0;
    EXPECT_EQ(Color_Random(), 1);
}

TEST_F(Piece_Test, RefillRollsAgainstTheLevelChances) {
    Weights({{1, 10}, {8, 10}});
    // At 100 percent each roll succeeds, which makes the random refill predictable.
    Shield_Percent = 100;
    Golden_Percent = Bomb_Percent = Laser_Percent = 100;
    for (int i = 0; i < 40; ++i) {
        Piece* p = Piece_SpawnRandom(Cell_X(0), Cell_Y(0));
        // Every piece is golden, bomb and laser; pearls never get a chain.
        EXPECT_EQ(p->golden, 1);
        EXPECT_EQ(p->bomb, 1);
        EXPECT_EQ(p->laser, 1);
        EXPECT_EQ(p->antigrav, 0);
        EXPECT_EQ(p->shields_count, p->color == KIND_PEARL ? 0 : 1);
        // Goes with the chain: it lets a chained refill piece fall to its first resting place
        // before it is held.
        EXPECT_EQ(p->antigrav_first_hit, p->color == KIND_PEARL ? 0 : 3);
    }
    // These chances are globals and would otherwise leak into later tests.
    Shield_Percent = Golden_Percent = Bomb_Percent = Laser_Percent = 0;
}

TEST_F(Piece_Test, RefillAlwaysDrawsFiveRollsAfterTheColour) {
    Weights({{1, 10}, {2, 10}, {3, 10}});
    Rand_Seed(99);
    Piece_SpawnRandom(0, 0);
    // The next number serves as a fingerprint of the generator's position: it matches below only
    // if the replay used up as many numbers as the spawn did.
    const double after_spawn = Rnd01();
    Rand_Seed(99);
    // Forgets the colour the spawn drew, so that the rule against repeats can't alter the replayed
    // draw.
    Color_Last = 0;
    Color_Random();
    Rand(1, 150); // the halo phase
    // The order is colour, halo, then five rolls. A roll added or skipped in the refill would
    // shift every later number of a seeded run.
    for (int i = 0; i < 5; ++i) Rnd(0, 100);
    EXPECT_DOUBLE_EQ(Rnd01(), after_spawn);
}

TEST_F(Piece_Test, ClearEmptiesTheListAndResetsTheColumnsAndSpeedCap) {
    Piece_CreateColor(0, 0, 1);
    // Both globals are changed by hand because the clear must reset more than the list.
    Column_Entry[5] = 3;
    Piece_Speed_Max_Cur = 50;
    Pieces_Clear();
    EXPECT_TRUE(Pieces_List.Empty());
    EXPECT_EQ(Column_Entry[5], 0);
    EXPECT_FLOAT_EQ(Piece_Speed_Max_Cur, Piece_Speed_Init);
}

} // namespace
