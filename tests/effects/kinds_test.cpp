// Each effect kind from creation to removal at a fixed 20-ms frame (Fps_Inst 50): start values,
// values on the way, and the frame that removes it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "board/draw.h"
#include "board/table.h"
#include "support/effects_fixture.h"
#include "effects/gfx_kinds.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/values.h"

namespace {

using Gfx_Kinds_Test = Effects_Test;

struct Life_Case {
    const char* what;
    int kind;
    std::function<void()> create;
    int removal_frame; // the frame after which none of the kind is left
    // Where a fade runs out on an exact frame in real numbers, the single-precision sums leave a
    // sliver of alpha and the object ends one frame later.
};

// Creators with random parts are pinned where the life depends on them.
Gfx_Obj* Only(int kind) {
    Gfx_Obj* found = nullptr;
    Gfx_List.ForEach([&](Gfx_Obj* o) {
        if (o->name == kind && !found) found = o;
    });
    return found;
}

TEST_F(Gfx_Kinds_Test, EveryKindEndsOnItsFrame) {
    const Life_Case cases[] = {
        // Widens 0.3 a frame to past 8 (frame 27), then fades 0.008 a frame from 0.75.
        {"line flash", GFX_LINE_FLASH, [] { Gfx_LineFlash(200, 200); }, 121},
        // Drawn from creation, fading 0.008 a frame: 2.5 s.
        {"fragment", GFX_DEBRIS, [] { Gfx_Debris(200, 200, 0); }, 125},
        // Grows in for 25 drawn frames, fades for 35; first drawn once its 1-ms delay is out.
        {"border spark", GFX_BORDER_RUN,
         [] { Gfx_AddMover(GFX_BORDER_RUN, 200, 200, 0.2f, 0, 1, 0, 0.4f); }, 61},
        // Grows to 0.9 in 17 frames, then fades from about 0.47 at 0.04 a frame.
        {"trail spark", GFX_TRAIL_SPARK, [] { Gfx_TrailSpark(200, 200); }, 29},
        // 1 / (20 / (50 x 32)) frames once its delay is out.
        {"sparkle", GFX_SPARKLE,
         [] { Gfx_AddMoverImage(nullptr, GFX_SPARKLE, 200, 200, 0, 0, 0, 1, 32, 0.75f); }, 81},
        // 0.5 at 0.008 a frame.
        {"smoke puff", GFX_SMOKE,
         [] {
             Gfx_SmokeBurst(200, 200, 0);
             Only(GFX_SMOKE)->delay_start = 0;
         },
         63},
        // Invisible after 7 frames but removed only once its zoom reaches 0.9.
        {"blue spark", GFX_FIRE_SPARK, [] { Gfx_FireSpark(200, 200); }, 18},
        // 0.5 a second off alpha 1: 2 s.
        {"tile shard", GFX_SHARD, [] { Gfx_AddKind16(300, 100, -90, 50, 100); }, 101},
        {"spark", GFX_SPARK,
         [] {
             Gfx_AddKind17(300, 300, 0, 80, -200);
             Only(GFX_SPARK)->alpha = 1;
         },
         51},
        {"glitter", GFX_GLITTER,
         [] {
             Gfx_AddKind18(300, 300, 0, 50, -80);
             Only(GFX_GLITTER)->alpha = 1;
         },
         51},
        // Opaque for 1.25 s at alpha 2, fading 0.8 a second: 2.5 s.
        {"chain link", GFX_CHAIN_LINK, [] { Gfx_AddKind20(300, 200, 200, 100, -40); }, 125},
        // 1 at 0.008 a frame, drawn in its cell whatever its delay.
        {"flying tile", GFX_TILE_FLY,
         [] { Gfx_Add3D(nullptr, GFX_TILE_FLY, 300, 300, 0, 0, 0, 0, 2500, 1); }, 125},
        // Fades in 0.03 a frame for 34 frames, out 0.014 a frame to 0.01 (71 frames).
        {"win banner", GFX_WIN_BANNER,
         [] {
             Gfx_WinBannerSwarm();
             Gfx_ClearAll();
             Gfx_Add3D(nullptr, GFX_WIN_BANNER, 300, 300, 1, 0, 0, 0, 0, 0);
         },
         105},
        // 0.014 a frame off alpha 0.9.
        {"star", GFX_STAR_3D, [] { Gfx_Add3D(nullptr, GFX_STAR_3D, 0, 0, 200, 0, 0, 0, 0, 0.9f); },
         65},
        // In at 0.02 a frame (50 frames), out at 0.014 (72 frames).
        {"tumbling gem", GFX_SPIRAL_3D,
         [] { Gfx_Add3DAnim(nullptr, 20, 15, GFX_SPIRAL_3D, 0, 0, 150, 0, 0, 0, 0, 0); }, 123},
    };
    for (const Life_Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gfx_ClearAll();
        Rand_Seed(7);
        Set_Frame_Ms(20);
        c.create();
        ASSERT_GE(Count_Kind(c.kind), 1);
        EXPECT_EQ(Frames_Until_Gone(c.kind, 1000), c.removal_frame);
    }
}

TEST_F(Gfx_Kinds_Test, LineFlashBandWidensThenNarrowsToItsCore) {
    Gfx_LineFlash(145, 98);
    Gfx_Obj* o = Only(GFX_LINE_FLASH);
    // The cell's centre, jittered by up to 5 pixels.
    EXPECT_NEAR(o->x, 145 + 24, 5);
    EXPECT_NEAR(o->y, 98 + 24, 5);
    EXPECT_FLOAT_EQ(o->alpha, 0.75f);
    for (int f = 0; f < 26; f++) Play_Frame();
    EXPECT_NEAR(o->width, 7.9f, 0.01f);
    EXPECT_FLOAT_EQ(o->alpha, 0.75f);
    for (int f = 0; f < 30; f++) Play_Frame();
    EXPECT_FLOAT_EQ(o->width, 16);
    EXPECT_LT(o->alpha, 0.75f);
}

TEST_F(Gfx_Kinds_Test, FragmentWaitsItsDelayDrawnWhereItStarted) {
    Gfx_Debris(100, 100, 0);
    Gfx_Obj* o = Only(GFX_DEBRIS);
    o->delay_start = 49;
    const int x0 = o->x, y0 = o->y;
    EXPECT_NEAR(x0, 124, 8);
    EXPECT_FLOAT_EQ(o->zoom_x, 1.5f);
    for (int f = 0; f < 3; f++) Play_Frame(); // 29, 9, -11: three updates without motion
    EXPECT_EQ(o->x, x0);
    EXPECT_EQ(o->y, y0);
    EXPECT_NEAR(o->alpha, 1 - 3 * 0.008f, 1e-5); // but it fades while it waits
    o->step_x = 2, o->step_y = 0, o->move_accel = 0;
    Play_Frame();
    EXPECT_EQ(o->x, x0 + 2);
}

// The step is fixed at the creating frame's rate: made at 30 fps, twice as fast as at 60.
TEST_F(Gfx_Kinds_Test, FragmentSpeedFollowsTheCreatingFrame) {
    Rand_Seed(3);
    Set_Frame_Ms(1000.0f / 30);
    Gfx_Debris(100, 100, 0);
    const float slow_step = Only(GFX_DEBRIS)->step_x;
    Gfx_ClearAll();
    Rand_Seed(3);
    Set_Frame_Ms(1000.0f / 60);
    Gfx_Debris(100, 100, 0);
    EXPECT_NEAR(slow_step, 2 * Only(GFX_DEBRIS)->step_x, 1e-4);
}

TEST_F(Gfx_Kinds_Test, BorderRunLightsItsSparksClockwise20MsApart) {
    struct Case {
        int cell;
        int sparks;
        int last_delay;
    };
    for (Case c : {Case{48, 48, 941}, Case{38, 40, 781}}) {
        Gfx_ClearAll();
        Cell_W = Cell_H = c.cell;
        Gfx_BorderRun(100, 100, 0.4f);
        EXPECT_EQ(Count_Kind(GFX_BORDER_RUN), c.sparks);
        EXPECT_EQ(Nth(0)->delay_start, 1);
        EXPECT_EQ(Nth(0)->x, 101);
        EXPECT_EQ(Nth(0)->y, 100);
        EXPECT_EQ(Nth(c.sparks - 1)->delay_start, c.last_delay);
        EXPECT_EQ(Nth(c.sparks - 1)->x, 100); // the left edge, going up
        EXPECT_EQ(Nth(0)->z_order, Gfx_Layer_Back);
    }
}

TEST_F(Gfx_Kinds_Test, BoardSpaceKindsFollowTheViewOffset) {
    View_Offset_X = 20;
    Gfx_AddMover(GFX_BORDER_RUN, 300, 200, 0, 0, 0, 0, 0.4f);
    Gfx_TrailSpark(300, 200);
    Gfx_Debris(300, 200, 0);
    Only(GFX_DEBRIS)->delay_start = 0;
    Only(GFX_DEBRIS)->step_x = 0;
    const int debris_x = Only(GFX_DEBRIS)->x;
    Gfx_UpdateAll();
    EXPECT_EQ(Only(GFX_BORDER_RUN)->x, 280);
    EXPECT_EQ(Only(GFX_TRAIL_SPARK)->x, 280 + int(Only(GFX_TRAIL_SPARK)->xr - 300));
    EXPECT_EQ(Only(GFX_DEBRIS)->x, debris_x); // fragments ignore the offset
}

TEST_F(Gfx_Kinds_Test, SparkleLineMakesOneSparkleEveryThreePixels) {
    Gfx_SparkleLine(100, 100, 0, 1);
    EXPECT_EQ(Count_Kind(GFX_SPARKLE), 17);
    EXPECT_EQ(Nth(16)->y, 148);
    EXPECT_EQ(Nth(16)->x, 100);
    EXPECT_LT(Nth(3)->delay_start, 1000);
}

// A stall of a second or more leaves no frame rate to fade by: the sparkle ends rather than
// living on with a broken alpha.
TEST_F(Gfx_Kinds_Test, SparkleEndsWhenThereIsNoFrameRate) {
    Gfx_AddMoverImage(nullptr, GFX_SPARKLE, 100, 100, 0, 0, 0, 1, 32, 0.75f);
    FrameTime_Ms = 0;
    FrameTime_Sec = 0.0004f;
    Fps_Inst = 0;
    Gfx_DrawLayerBack();
    EXPECT_EQ(Count_Kind(GFX_SPARKLE), 0);
}

TEST_F(Gfx_Kinds_Test, ShardTumblesEverFasterAndShrinksAsItFades) {
    Gfx_AddKind16(300, 100, 0, 100, 0);
    Gfx_Obj* o = Only(GFX_SHARD);
    const float frame0 = o->img_id;
    Gfx_UpdateAll(); // the timer starts at 0: the frame changes at once
    EXPECT_FLOAT_EQ(o->img_id, frame0 + 1 >= 20 ? 0 : frame0 + 1);
    EXPECT_EQ(o->anim_period, 25);
    for (int f = 0; f < 20; f++) Gfx_UpdateAll();
    EXPECT_EQ(o->anim_period, 5);
    EXPECT_EQ(o->x, 300 + int(21 * 0.02f * 100));
}

TEST_F(Gfx_Kinds_Test, ShardsAndSparksEndWhenTheyLeaveTheView) {
    Gfx_AddKind16(670, 100, 0, 1000, 0); // 20 pixels a frame to the right
    EXPECT_EQ(Frames_Until_Gone(GFX_SHARD, 100), 1);
    Gfx_AddKind17(10, 10, -90, 600, 0);
    EXPECT_LE(Frames_Until_Gone(GFX_SPARK, 100), 2);
}

// The chain link's scale follows its depth.
TEST_F(Gfx_Kinds_Test, ChainLinkScaleByDepth) {
    struct Case {
        float zr;
        float scale;
    };
    for (Case c : {Case{-150, 0.11f}, Case{-50, 0.26f}, Case{0, 0.41f}, Case{300, 1.01f},
                   Case{800, 1.81f}}) {
        Gfx_ClearAll();
        Gfx_Obj* o = Gfx_New(GFX_CHAIN_LINK);
        o->zr = c.zr;
        o->alpha = 1;
        Gfx_DrawKind20(o);
        float sx = 0, sy = 0;
        Draw_GetScale(&sx, &sy);
        EXPECT_NEAR(sx, c.scale, 1e-5) << c.zr;
    }
}

TEST_F(Gfx_Kinds_Test, ChainLinksTumbleDownAndAway) {
    Gfx_AddKind20(300, 200, 200, 100, -40);
    Gfx_Obj* o = Only(GFX_CHAIN_LINK);
    EXPECT_FLOAT_EQ(o->alpha, 2);
    const float len =
        std::sqrt(o->step_x * o->step_x + o->step_y * o->step_y + o->step_z * o->step_z);
    EXPECT_NEAR(len, 1, 1e-5); // a unit direction in space
    for (int f = 0; f < 60; f++) Play_Frame();
    EXPECT_NEAR(o->alpha, 2 - 60 * 0.016f, 1e-4);
    EXPECT_GT(o->spd_y, 90); // 80 pixels per second squared
}

struct Glow_Fixture : Effects_Test {
    const Point cells[3] = {{1, 1}, {2, 1}, {3, 1}};
    void Make(float scale, int count, int color) { Gfx_MatchSparks(scale, count, cells, color); }
};

TEST_F(Glow_Fixture, GlowsDriftDuringTheirDelayThenFlyToTheIcon) {
    Gfx_SetGlowTarget(738, 474); // the first hammer's icon
    Make(1, 0, 2);               // one glow per cell
    ASSERT_EQ(Count_Kind(GFX_MATCH_GLOW), 3);
    Gfx_Obj* o = Nth(0);
    EXPECT_GE(o->delay_start, 1000);
    EXPECT_LT(o->delay_start, 1500);
    EXPECT_EQ(o->z_order, Gfx_Layer_Top);
    // Red base (255, 60, 60), each part off by up to 50.
    EXPECT_NEAR(o->Green, 60, 50);
    EXPECT_GE(o->move_speed, 300);
    o->step_x = 0.4f, o->step_y = 0;
    const float x0 = o->xr;
    Play_Frame();
    EXPECT_GT(o->xr, x0); // drifting out
    // Braking by 800 a second, it holds at -20 and creeps back.
    for (int f = 0; f < 30; f++) Play_Frame();
    EXPECT_FLOAT_EQ(o->move_speed, -20);
    while (o->delay_start > 0) Play_Frame();
    Play_Frame();
    EXPECT_FLOAT_EQ(o->move_speed, 600);
    // Then along its cell's line to the icon until it leaves the view at its right edge.
    const float dx = 738 - float(1 * 48 + 145 + 24), dy = 474 - float(1 * 48 + 98 + 24);
    EXPECT_NEAR(std::atan2(o->spd_y, o->spd_x), std::atan2(dy, dx), 0.02);
    EXPECT_LE(Frames_Until_Gone(GFX_MATCH_GLOW, 200), 60);
}

TEST_F(Glow_Fixture, GlowScaleAndCount) {
    Make(0.75f, 4, 5);
    EXPECT_EQ(Count_Kind(GFX_MATCH_GLOW), 15);
    Gfx_List.ForEach([](Gfx_Obj* o) { EXPECT_FLOAT_EQ(o->scale, 0.75f); });
    Gfx_ClearAll();
    Make(1.5f, 69, 5);
    int small = 0;
    Gfx_List.ForEach([&](Gfx_Obj* o) { small += o->scale == 0.5f; });
    EXPECT_NEAR(small, 210 / 7, 15); // one in seven
}

TEST_F(Glow_Fixture, NoMatchNoGlows) {
    Gfx_MatchSparks(1, 5, {}, 2);
    EXPECT_EQ(Count_All(), 0);
}

// While a pausing tip holds the board only the layers are drawn: a delayed glow keeps creeping
// back, fading kinds fade, moving kinds stand still.
TEST_F(Glow_Fixture, PausedBoardStillDrawsAndFades) {
    Make(1, 0, 1);
    Gfx_AddKind16(300, 100, 0, 100, 0);
    Gfx_Debris(200, 200, 0);
    Gfx_Obj* glow = Nth(0);
    Gfx_Obj* shard = Only(GFX_SHARD);
    Gfx_Obj* frag = Only(GFX_DEBRIS);
    const float shard_x = shard->xr, frag_alpha = frag->alpha;
    for (int f = 0; f < 200; f++) {
        Gfx_DrawLayerBack();
        Gfx_DrawLayerMid();
        Gfx_DrawLayerTop();
    }
    EXPECT_FLOAT_EQ(glow->move_speed, -20);
    EXPECT_GT(glow->delay_start, 0);
    EXPECT_EQ(shard->xr, shard_x);
    EXPECT_EQ(Count_Kind(GFX_DEBRIS), 0); // faded out where it stood
    (void)frag_alpha;
}

} // namespace

namespace {

using Gfx_LevelEnd_Test = Effects_Test;

// One flying tile per non-void cell whose corner lies strictly inside the viewport.
TEST_F(Gfx_LevelEnd_Test, TilesFlyOffFromTheCellsInsideTheViewport) {
    Table_Reset();
    Table_W = Table_H = 8;
    Active_ViewPort = {0, 0, 800, 600};
    Table[3][3].is_void = 1;
    Gfx_BoardTilesFlyOff(Img_Tile_Empty, Board_Alpha, Cell_IsVoid);
    EXPECT_EQ(Count_Kind(GFX_TILE_FLY), 63);
    Gfx_ClearAll();
    Active_ViewPort = {Table_X0, Table_Y0, 800, 600}; // the first column and row lie on its edges
    Gfx_BoardTilesFlyOff(Img_Tile_Empty, Board_Alpha, Cell_IsVoid);
    EXPECT_EQ(Count_Kind(GFX_TILE_FLY), 7 * 7 - 1);
    Table[3][3].is_void = 0;
}

// A tile whose delay outlasts its fade never moves; it fades from the board's alpha.
TEST_F(Gfx_LevelEnd_Test, AFlyingTileFadesFromTheBoardsAlpha) {
    Table_Reset();
    Table_W = Table_H = 1;
    Active_ViewPort = {0, 0, 800, 600};
    Board_Alpha = 0.8f;
    Gfx_BoardTilesFlyOff(Img_Tile_Empty, Board_Alpha, Cell_IsVoid);
    Board_Alpha = 1;
    Gfx_Obj* o = Only(GFX_TILE_FLY);
    o->delay_start = 2500;
    const int x0 = o->x, y0 = o->y;
    EXPECT_EQ(Frames_Until_Gone(GFX_TILE_FLY, 1000), 100); // 0.8 at 0.008 a frame: 2 s
    EXPECT_EQ(x0, Table_X0);
    EXPECT_EQ(y0, Table_Y0);
}

// Stars and tumbling gems are projected through their depth. At a fast frame rate a star or gem
// reaches the eye within its life: it ends when its depth comes to 1 or less, and never projects
// through a depth near 0 (which would put it far outside any whole-number position).
TEST_F(Gfx_LevelEnd_Test, StarsAndGemsEndWhenTheirDepthReachesTheEye) {
    Screen_W = 800, Screen_H = 600, Screen_CX = 400, Screen_CY = 300;
    struct Case {
        int kind;
        float z, step_z; // kind 11 moves 10 steps an update, kind 12 five
        int updates_alive;
    } cases[] = {
        {GFX_STAR_3D, 21, -1.0f, 1},     // 11, then 1: gone at the second update
        {GFX_STAR_3D, 26, -0.25f, 9},    // 2.5 closer an update: exactly 1 at the tenth
        {GFX_SPIRAL_3D, 6, -0.25f, 3},   // 4.75, 3.5, 2.25, then 1
        {GFX_SPIRAL_3D, 150, 0.05f, 50}, // going away: still there
    };
    for (const Case& c : cases) {
        Gfx_ClearAll();
        Gfx_Obj* o = Gfx_Add3D(nullptr, c.kind, 100, -80, int(c.z), 0, 0, c.step_z, 0, 1);
        o->zr = c.z;
        int alive = 0;
        for (int i = 0; i < 50 && Count_Kind(c.kind) == 1; ++i) {
            Gfx_UpdateAll();
            if (Count_Kind(c.kind) == 0) break;
            ++alive;
            Gfx_DrawLayerBack();
            EXPECT_GT(Gfx_List.First()->zr, 1.0f);
            EXPECT_LT(std::abs(Gfx_List.First()->x - 400), 100000);
        }
        EXPECT_EQ(alive, c.updates_alive) << "kind " << c.kind << " from depth " << c.z;
    }
    Gfx_ClearAll();
}

TEST_F(Gfx_LevelEnd_Test, BannersStartAwayFromTheEdgesAndFlyOutward) {
    Screen_W = 800, Screen_H = 600, Screen_CX = 400, Screen_CY = 300;
    for (int i = 0; i < 30; i++) Gfx_WinBannerSwarm();
    Gfx_List.ForEach([](Gfx_Obj* o) {
        EXPECT_GE(o->x, 200);
        EXPECT_LT(o->x, 600);
        EXPECT_GE(o->y, 200);
        EXPECT_LT(o->y, 400);
        // One pixel a frame straight away from the centre.
        EXPECT_NEAR(std::hypot(o->step_x, o->step_y), 1, 1e-5);
        EXPECT_GE((o->x - 400) * o->step_x + (o->y - 300) * o->step_y, 0);
    });
}

// The breaking tile's burst makes exactly the pieces, and leaves the generator exactly where, the
// single adders fed with the same draws would: one in five shards thrown upward, at every rate.
TEST_F(Gfx_Kinds_Test, ExplosionMakesWhatTheSingleAddersWould) {
    auto snapshot = [] {
        std::vector<Gfx_Obj> objs;
        Gfx_List.ForEach([&](Gfx_Obj* o) {
            objs.push_back(*o);
            objs.back().slot = -1;
        });
        return objs;
    };
    for (int fps : {0, 20, 60, 1000}) {
        Fps_Inst = fps;
        Gfx_ClearAll();
        Rand_Seed(55);
        for (int i = 0; i < 20; i++) Gfx_Explosion(300 + i, 200 - i);
        const std::vector<Gfx_Obj> burst = snapshot();
        const int burst_next = Rand(0, 1 << 30);

        Gfx_ClearAll();
        Rand_Seed(55);
        const int sparks = int(std::min(Gfx_CountFps() * 0.5f, 50.0f));
        for (int i = 0; i < 20; i++) {
            const int x = 300 + i, y = 200 - i;
            for (int k = 0; k < 5; k++) {
                float angle = float(Rand(1, 360) - 1);
                if (Rand(1, 100) > 80) angle = float(-Rand(40, 140));
                const float speed = float(Rnd(50, 120));
                Gfx_AddKind16(x, y, angle, speed, float(Rnd(100, 200)));
            }
            for (int k = 0; k < sparks; k++) {
                const float angle = float(Rand(1, 360) - 1);
                const float speed = float(Rnd(50, 100));
                Gfx_AddKind17(x, y, angle, speed, float(-Rnd(100, 300)));
            }
        }
        const std::vector<Gfx_Obj> single = snapshot();
        ASSERT_EQ(burst.size(), single.size()) << fps;
        for (size_t k = 0; k < burst.size(); k++)
            ASSERT_EQ(std::memcmp(&burst[k], &single[k], sizeof(Gfx_Obj)), 0)
                << "object " << k << " at " << fps << " fps";
        EXPECT_EQ(burst_next, Rand(0, 1 << 30)) << fps;
    }
    Gfx_ClearAll();
}

} // namespace
