// How many objects each creator makes at a given frame rate: slow machines make fewer, and no
// creator makes more than it would at Gfx_Count_Fps_Max frames per second.
#include <functional>

#include "support/effects_fixture.h"
#include "platform/frametimer.h"

namespace {

using Gfx_Counts_Test = Effects_Test;

// Only objects of the given kind are counted, because one creator can make several: an explosion
// makes both shards and sparks, and each has its own cases.
struct Count_Case {
    const char* what;
    int kind;
    std::function<void()> create;
    int fps;
    int low_fps_mode;
    int expected;
};

TEST_F(Gfx_Counts_Test, CountsFollowTheFrameRate) {
    // The glow cases capture this array by reference, so it must outlive the table. That capture
    // is also why create is a std::function and not a plain function pointer.
    const Point cell[1] = {{2, 2}};
    // Most counts are a share of the frame rate, cut to a whole number: debris of 0.1 gives 6 at
    // 60 and 2 at 20, and a ring of 0.12 gives 7.2, so 7. Some have a floor: debris and smoke make
    // at least 1, glitter still makes 50 at 20 frames. The bounded cases fit a ceiling of 120
    // frames: debris of 0.5 stops at 60 and chain links at 36. Explosion sparks have a lower cap
    // of their own, 50, where half of 120 would give 60.
    const Count_Case cases[] = {
        {"debris, amount 0", GFX_DEBRIS, [] { Gfx_Debris(0, 0, 0); }, 60, 0, 1},
        {"debris, amount 0.1 at 60", GFX_DEBRIS, [] { Gfx_Debris(0, 0, 0.1f); }, 60, 0, 6},
        {"debris, amount 0.1 at 20", GFX_DEBRIS, [] { Gfx_Debris(0, 0, 0.1f); }, 20, 0, 2},
        {"debris after a stall (no rate)", GFX_DEBRIS, [] { Gfx_Debris(0, 0, 0.1f); }, 0, 0, 1},
        {"debris at 1000 fps, bounded", GFX_DEBRIS, [] { Gfx_Debris(0, 0, 0.5f); }, 1000, 0, 60},
        {"smoke, amount 0", GFX_SMOKE, [] { Gfx_SmokeBurst(0, 0, 0); }, 60, 0, 1},
        {"smoke, amount 0.1 at 60", GFX_SMOKE, [] { Gfx_SmokeBurst(0, 0, 0.1f); }, 60, 0, 6},
        {"ring, amount 0.12 at 60", GFX_DEBRIS, [] { Gfx_DebrisSpin(400, 300, 0.12f); }, 60, 0, 7},
        {"explosion shards", GFX_SHARD, [] { Gfx_Explosion(300, 300); }, 60, 0, 5},
        {"explosion sparks at 60", GFX_SPARK, [] { Gfx_Explosion(300, 300); }, 60, 0, 30},
        {"explosion sparks at 20", GFX_SPARK, [] { Gfx_Explosion(300, 300); }, 20, 0, 10},
        {"explosion sparks at 1000", GFX_SPARK, [] { Gfx_Explosion(300, 300); }, 1000, 0, 50},
        {"glitter at 20", GFX_GLITTER, [] { Gfx_Glitter(300, 300); }, 20, 0, 50},
        {"glitter at 60", GFX_GLITTER, [] { Gfx_Glitter(300, 300); }, 60, 0, 60},
        {"glitter at 1000, bounded", GFX_GLITTER, [] { Gfx_Glitter(300, 300); }, 1000, 0, 120},
        {"chain links at 60", GFX_CHAIN_LINK, [] { Gfx_ChainLinks(300, 300); }, 60, 0, 20},
        {"chain links at 100", GFX_CHAIN_LINK, [] { Gfx_ChainLinks(300, 300); }, 100, 0, 30},
        {"chain links at 1000, bounded", GFX_CHAIN_LINK, [] { Gfx_ChainLinks(300, 300); }, 1000, 0,
         36},
        {"spark row at 60: two a place", GFX_SPARK, [] { Gfx_SparkRow(0, 100, 100, 10, 10); }, 60,
         0, 20},
        {"spark row at 50: one a place", GFX_SPARK, [] { Gfx_SparkRow(0, 100, 100, 10, 10); }, 50,
         0, 10},
        {"spark row with no step still ends", GFX_SPARK, [] { Gfx_SparkRow(0, 100, 5, 0, 0); }, 60,
         0, 10},
        {"glows, count 0: one a cell", GFX_MATCH_GLOW, [&] { Gfx_MatchSparks(1, 0, cell, 1); }, 60,
         0, 1},
        {"glows, count 7", GFX_MATCH_GLOW, [&] { Gfx_MatchSparks(1, 7, cell, 1); }, 60, 0, 8},
        {"stars at 60", GFX_STAR_3D, [] { Gfx_StarBurst3D(); }, 60, 0, 31},
        {"stars at 1000, bounded", GFX_STAR_3D, [] { Gfx_StarBurst3D(); }, 1000, 0, 61},
        {"banners at 60", GFX_WIN_BANNER, [] { Gfx_WinBannerSwarm(); }, 60, 0, 3},
        {"banners at 20", GFX_WIN_BANNER, [] { Gfx_WinBannerSwarm(); }, 20, 0, 2},
        {"banners at 10", GFX_WIN_BANNER, [] { Gfx_WinBannerSwarm(); }, 10, 0, 1},
        {"gems at 60, full detail", GFX_SPIRAL_3D, [] { Gfx_Spiral3D({}); }, 60, 0, 31},
        {"gems at 60, slow machine", GFX_SPIRAL_3D, [] { Gfx_Spiral3D({}); }, 60, 1, 22},
        {"gems at 60, very slow machine", GFX_SPIRAL_3D, [] { Gfx_Spiral3D({}); }, 60, 2, 10},
        {"gems at 30, very slow machine", GFX_SPIRAL_3D, [] { Gfx_Spiral3D({}); }, 30, 2, 5},
        {"gems at 1000, full detail", GFX_SPIRAL_3D, [] { Gfx_Spiral3D({}); }, 1000, 0, 41},
    };
    for (const Count_Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list is emptied so that the count belongs to this creator alone. Both rate globals
        // are written for every case, before create runs, because the number is fixed at creation
        // and a slow-machine mode would otherwise carry over into the next case.
        Gfx_ClearAll();
        Fps_Inst = c.fps;
        Low_Fps_Mode = c.low_fps_mode;
        c.create();
        EXPECT_EQ(Count_Kind(c.kind), c.expected);
    }
}

// Below 21 frames per second fragments shed no trail sparks and puffs no blue sparks.
TEST_F(Gfx_Counts_Test, SlowFramesShedNoSparks) {
    for (int fps : {20, 60}) {
        SCOPED_TRACE(fps);
        Gfx_ClearAll();
        // Fps_Inst is written after the frame time, so the exact whole rate stands whatever the
        // division gave.
        Set_Frame_Ms(1000.0f / fps);
        Fps_Inst = fps;
        Gfx_Debris(200, 200, 0.2f);
        Gfx_SmokeBurst(300, 200, 0.2f);
        // Sparks are shed while the layers are drawn, so frames must be played. Ten are few enough
        // that sparks shed early have not yet faded out when they are counted.
        for (int f = 0; f < 10; f++) Play_Frame();
        if (fps <= 20) {
            EXPECT_EQ(Count_Kind(GFX_TRAIL_SPARK), 0);
            EXPECT_EQ(Count_Kind(GFX_FIRE_SPARK), 0);
        } else {
            EXPECT_GT(Count_Kind(GFX_TRAIL_SPARK), 10);
            EXPECT_GT(Count_Kind(GFX_FIRE_SPARK), 5);
        }
    }
}

} // namespace
