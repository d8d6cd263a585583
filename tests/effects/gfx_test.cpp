// The effect list and its three layers: walking, removal, delays, drawing state left between
// objects, layer order.
#include "support/effects_fixture.h"
#include "effects/gfx_kinds.h"
#include "platform/frametimer.h"

namespace {

using Gfx_List_Test = Effects_Test;

TEST_F(Gfx_List_Test, CreateAppendsInOrderWithEveryFieldZero) {
    Gfx_Obj* a = Gfx_Create(GFX_LINE_FLASH, 10, 20, 30, Gfx_Layer_Mid);
    Gfx_Obj* b = Gfx_CreateSimple(GFX_SPARK, 1, 2);
    ASSERT_EQ(Count_All(), 2);
    EXPECT_EQ(Nth(0), a);
    EXPECT_EQ(Nth(1), b);
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(a->y, 20);
    EXPECT_EQ(a->delay_start, 30);
    EXPECT_EQ(b->z_order, Gfx_Layer_Mid);
    EXPECT_EQ(b->alpha, 0);
    EXPECT_EQ(b->image, nullptr);
    Gfx_ClearAll();
    EXPECT_EQ(Count_All(), 0);
}

// A fragment that sheds a trail spark in the back pass: the spark is appended during the walk,
// reached by the middle pass of the same frame and drawn at the fragment's position.
TEST_F(Gfx_List_Test, SparkShedInTheBackPassIsDrawnInTheSameFramesMiddlePass) {
    Gfx_Obj* frag = Gfx_New(GFX_DEBRIS);
    frag->z_order = Gfx_Layer_Back;
    frag->alpha = 1; // a fresh fragment always sheds
    frag->zoom_x = frag->zoom_y = 1.5f;
    frag->x = 300, frag->y = 200;
    Gfx_DrawLayerBack();
    ASSERT_EQ(Count_Kind(GFX_TRAIL_SPARK), 1);
    Gfx_Obj* spark = Nth(1);
    EXPECT_EQ(spark->x, 300);
    EXPECT_EQ(spark->y, 200);
    const float before = spark->alpha;
    Gfx_DrawLayerMid();
    EXPECT_LT(spark->alpha, before); // drawn: it faded in its draw step
}

// Removal of the current object, of the next one, and clearing, all during one walk.
TEST_F(Gfx_List_Test, WalkSurvivesRemovalsAndReachesAppendedObjects) {
    for (int i = 0; i < 5; i++) Gfx_New(100 + i)->z_order = 99;
    std::vector<int> seen;
    Gfx_List.ForEach([&](Gfx_Obj* o) {
        seen.push_back(o->name);
        if (o->name == 101) Gfx_Remove(o);              // itself
        if (o->name == 102) Gfx_Remove(Nth(2));         // the next one (103)
        if (o->name == 104) Gfx_New(200)->z_order = 99; // appended: reached too
    });
    EXPECT_EQ(seen, (std::vector<int>{100, 101, 102, 104, 200}));
    EXPECT_EQ(Count_All(), 4);
}

TEST_F(Gfx_List_Test, RemovalDoesNotSearchTheList) {
    // The object keeps its own place: removing the first of many is as cheap as the last.
    std::vector<Gfx_Obj*> objs;
    for (int i = 0; i < 20000; i++) objs.push_back(Gfx_New(GFX_SPARK));
    for (Gfx_Obj* o : objs) ASSERT_GE(o->slot, 0);
    for (Gfx_Obj* o : objs) Gfx_Remove(o);
    EXPECT_EQ(Count_All(), 0);
}

// Delay 30 at 16.7-ms frames: 13, then -3 without motion, then the first move.
TEST_F(Gfx_List_Test, TheFrameInWhichTheDelayEndsDoesNotMoveTheObject) {
    Set_Frame_Ms(16.7f);
    Gfx_Obj* o = Gfx_New(GFX_DEBRIS);
    o->delay_start = 30;
    o->step_x = 5;
    Gfx_UpdateAll();
    EXPECT_EQ(o->delay_start, 13);
    EXPECT_EQ(o->xr, 0);
    Gfx_UpdateAll();
    EXPECT_EQ(o->delay_start, -3);
    EXPECT_EQ(o->xr, 0);
    Gfx_UpdateAll();
    EXPECT_EQ(o->xr, 5);
}

TEST_F(Gfx_List_Test, AnObjectOutsideTheThreeLayersIsMovedButNeverDrawn) {
    Gfx_Obj* o = Gfx_New(GFX_DEBRIS);
    o->z_order = 5;
    o->alpha = 0.001f; // would end on its first draw
    o->step_x = 1;
    o->zoom_x = 1;
    for (int f = 0; f < 10; f++) Play_Frame();
    EXPECT_EQ(Count_All(), 1);
    EXPECT_EQ(o->x, 10);
    EXPECT_EQ(o->alpha, 0.001f);
}

// Colour and rotation carry over from one object to the next.
TEST_F(Gfx_List_Test, AFragmentAfterASmokePuffIsTintedLikeTheSmoke) {
    Load_Sprites();
    Gfx_Obj* puff = Gfx_New(GFX_SMOKE);
    puff->z_order = Gfx_Layer_Mid, puff->image = Img_Spark1, puff->alpha = 0.5f,
    puff->zoom_x = puff->zoom_y = 1;
    puff->x = 100, puff->y = 100;
    Gfx_Obj* frag = Gfx_New(GFX_DEBRIS);
    frag->z_order = Gfx_Layer_Mid, frag->image = Img_Spark1, frag->alpha = 1,
    frag->zoom_x = frag->zoom_y = 1;
    frag->x = 300, frag->y = 100;
    Set_Frame_Ms(100); // Fps 10: no sparks shed
    Gfx_DrawLayerMid();
    const Rgb p = Pixel_At(300, 100);
    // (50, 50, 100) times the glow: blue twice red and green.
    EXPECT_NEAR(p.b, 2 * p.r, 3);
    EXPECT_GT(p.b, 40);
    EXPECT_EQ(p.r, p.g);
}

TEST_F(Gfx_List_Test, RotationLeftByALinkOrGlitterTurnsTheNextShardOrSpark) {
    for (int first : {GFX_CHAIN_LINK, GFX_GLITTER, GFX_SPIRAL_3D}) {
        SCOPED_TRACE(first);
        Gfx_ClearAll();
        Draw_SetRotation(0);
        Gfx_Obj* a = Gfx_New(first);
        a->z_order = Gfx_Layer_Mid, a->alpha = 1, a->rotate_angle = 123, a->zr = 100;
        Gfx_Obj* b = Gfx_New(first == GFX_GLITTER ? GFX_SPARK : GFX_SHARD);
        b->z_order = Gfx_Layer_Mid, b->alpha = 1;
        Gfx_DrawLayerMid();
        EXPECT_NEAR(Draw_GetRotation(), 123, 0.5); // the second object set none of its own
    }
}

TEST_F(Gfx_List_Test, EachLayerRestoresTheAlphaItFound) {
    Gfx_Debris(200, 200, 0.5f);
    Gfx_SmokeBurst(300, 200, 0.5f);
    Gfx_Explosion(250, 250);
    Gfx_MatchSparks(1, 3, std::vector<Point>{{1, 1}, {2, 1}, {3, 1}}, 2);
    for (float a : {0.25f, 1.0f}) {
        Draw_SetAlpha(a);
        Gfx_DrawLayerBack();
        EXPECT_FLOAT_EQ(Draw_GetAlpha(), a);
        Gfx_DrawLayerMid();
        EXPECT_FLOAT_EQ(Draw_GetAlpha(), a);
        Gfx_DrawLayerTop();
        EXPECT_FLOAT_EQ(Draw_GetAlpha(), a);
    }
}

// Three sprites at one spot, one per layer, alpha blended: what is on top shows.
TEST_F(Gfx_List_Test, LayersDrawOnlyTheirOwnObjectsInTheirOrder) {
    Load_Sprites();
    const int layers[] = {Gfx_Layer_Top, Gfx_Layer_Mid, Gfx_Layer_Back}; // created top first
    for (int z : layers) {
        Gfx_Obj* o = Gfx_New(GFX_SHARD); // shards draw alpha blended with their own alpha
        o->z_order = z;
        o->image = Img_Spark1;
        o->alpha = 1;
        o->x = 100 + 60 * (z == Gfx_Layer_Back ? 0 : z == Gfx_Layer_Mid ? 1 : 2);
        o->y = 100;
    }
    struct Step {
        void (*draw)();
        int x; // where the layer's sprite lands
    };
    const Step steps[] = {
        {Gfx_DrawLayerBack, 100}, {Gfx_DrawLayerMid, 160}, {Gfx_DrawLayerTop, 220}};
    for (int i = 0; i < 3; i++) {
        Clear_Screen();
        steps[i].draw();
        for (int j = 0; j < 3; j++) {
            const Rgb p = Pixel_At(steps[j].x, 100);
            if (i == j)
                EXPECT_GT(p.r, 100) << "layer " << i << " draws its own object";
            else
                EXPECT_EQ(p.r, 0) << "layer " << i << " leaves the object of layer " << j;
        }
    }
}

} // namespace
