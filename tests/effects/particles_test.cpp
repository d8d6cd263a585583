// The particle pool: sampling a picture's red channel, moving, finishing, clearing, and the
// drawing state around a pass.
#include <cmath>
#include <string>
#include <vector>

#include "support/effects_fixture.h"
#include "platform/frametimer.h"

namespace {

using Particles_Test = Effects_Test;

// A test spawn: the common fields, then a fixed flight to the right that ends after `life` ms.
int Spawns = 0;
Particle* Spawn_Right(int px, int py) {
    Spawns++;
    Particle* p = Particles_Acquire(px, py);
    if (!p) return nullptr;
    p->speed = 100;
    p->angle = 0;
    p->alpha = 1;
    p->delay1 = 200;
    return p;
}
int Updates = 0;
void Update_Right(Particle* p) {
    Updates++;
    if (p->state == 1) {
        Particle_MoveAlongAngle(p);
        p->delay1 = int(p->delay1 - FrameTime_Ms);
        if (p->delay1 < 0) p->state = 0;
    }
    Particle_Draw(p);
}

const char* const Cross[] = {
    "..#..", "..+..", "##.##", "..b..", "..#..",
};

struct Pool_Fixture : Effects_Test {
    Image* picture = nullptr;
    void SetUp() override {
        Effects_Test::SetUp();
        Spawns = Updates = 0;
        picture = Image_Load(Register_Rgb_Art("cross.png", Cross, 5), IMAGE_DYNAMIC);
        ASSERT_NE(picture, nullptr);
    }
    void TearDown() override {
        Image_Free(picture);
        Effects_Test::TearDown();
    }
    void Burst(int n = 1) {
        Particles_FromImage({.image = picture,
                             .spawn_fn = Spawn_Right,
                             .update_fn = Update_Right,
                             .n = n,
                             .x0 = 100,
                             .y0 = 50,
                             .spacing = 2.0f,
                             .particle_image = Img_Spark1,
                             .frames = 4,
                             .scale = 0.5f,
                             .anim_period = 30});
    }
};

TEST_F(Pool_Fixture, EveryPixelWithRedBecomesAParticleAtItsScreenPosition) {
    Burst();
    // Red 255 and red 1 spawn; black and pure blue do not.
    ASSERT_EQ(Particles_Count, 7);
    EXPECT_EQ(Particles_Src_W, 5);
    EXPECT_EQ(Particles_Src_H, 5);
    const Particle& first = Particles[0]; // (2, 0), rows scanned top down
    EXPECT_FLOAT_EQ(first.x, 100 + 2 * 2.0f);
    EXPECT_FLOAT_EQ(first.y, 50);
    const Particle& faint = Particles[1]; // the red-1 pixel at (2, 1)
    EXPECT_FLOAT_EQ(faint.y, 52);
    for (int i = 0; i < Particles_Count; i++) {
        EXPECT_EQ(Particles[i].state, 1);
        EXPECT_EQ(Particles[i].img_max, 4);
        EXPECT_GE(Particles[i].img_frame, 0);
        EXPECT_LT(Particles[i].img_frame, 4);
        EXPECT_FLOAT_EQ(Particles[i].scale, 0.5f);
        EXPECT_EQ(Particles[i].Update_fn, Update_Right);
    }
}

TEST_F(Pool_Fixture, OneInNCandidatesIsSampled) {
    std::vector<std::string> rows(40, std::string(50, '#'));
    std::vector<const char*> ptrs;
    for (auto& r : rows) ptrs.push_back(r.c_str());
    Image* full = Image_Load(Register_Rgb_Art("full.png", ptrs.data(), 40), IMAGE_DYNAMIC);
    Particles_FromImage(
        {.image = full, .spawn_fn = Spawn_Right, .update_fn = Update_Right, .n = 10});
    EXPECT_NEAR(Particles_Count, 200, 45);
    Image_Free(full);
}

TEST_F(Pool_Fixture, ParticlesMoveThenThePoolClearsOnTheFrameTheLastFinishes) {
    Burst();
    const float x0 = Particles[0].x;
    Particles_UpdateDraw();
    EXPECT_NEAR(Particles[0].x, x0 + 100 * 0.02f, 1e-4);
    // One particle outlives the others: the finished keep being handed to their callback.
    Particles[6].delay1 = 400;
    int frames = 1;
    while (Particles_Count > 0 && frames < 100) {
        Updates = 0;
        Particles_UpdateDraw();
        frames++;
        if (Particles_Count > 0) {
            EXPECT_EQ(Updates, 7);
        }
    }
    EXPECT_EQ(Particles_Count, 0);
    EXPECT_EQ(frames, 1 + 21); // the first pass, then 400 ms at 20 ms until it goes below 0
}

// A stale particle of an earlier burst sits in the slot just past the count: it is never handed
// to a callback and cannot keep the pool alive.
TEST_F(Pool_Fixture, TheSlotPastTheCountIsNotInUse) {
    Burst();
    Particles_Clear();
    Burst();
    Particles_Count = 3;
    Particles[3].state = 1;
    Updates = 0;
    Particles_UpdateDraw();
    EXPECT_EQ(Updates, 3);
}

TEST_F(Pool_Fixture, AFullPoolRefusesFurtherSpawns) {
    Particles_Count = Particles_Max - 2;
    Burst();
    EXPECT_EQ(Spawns, 7);
    EXPECT_EQ(Particles_Count, Particles_Max);
    EXPECT_EQ(Particles_Acquire(0, 0), nullptr);
}

TEST_F(Pool_Fixture, APictureWithAlphaGivesNoParticles) {
    Image* rgba = Image_Load(Register_Rgba_Art("cross_rgba.png", Cross, 5), IMAGE_DYNAMIC);
    Particles_FromImage(
        {.image = rgba, .spawn_fn = Spawn_Right, .update_fn = Update_Right, .x0 = 7, .y0 = 8});
    EXPECT_EQ(Particles_Count, 0);
    EXPECT_EQ(Particles_Src_X, 7); // the parameters are kept
    Particles_FromImage({.image = nullptr, .spawn_fn = Spawn_Right, .update_fn = Update_Right});
    EXPECT_EQ(Particles_Count, 0);
    Image_Free(rgba);
}

TEST_F(Pool_Fixture, APassLeavesAlphaBlendAndTheAlphaAndScaleItFound) {
    Draw_SetBlend(BLEND_SHADE);
    Particles_UpdateDraw(); // empty pool: untouched
    EXPECT_EQ(Draw_GetBlend(), BLEND_SHADE);
    Burst();
    Draw_SetAlpha(0.3f);
    Draw_SetScale(2, 3);
    Particles_UpdateDraw();
    float sx = 0, sy = 0;
    Draw_GetScale(&sx, &sy);
    EXPECT_EQ(Draw_GetBlend(), BLEND_ALPHA);
    EXPECT_FLOAT_EQ(Draw_GetAlpha(), 0.3f);
    EXPECT_FLOAT_EQ(sx, 2);
    EXPECT_FLOAT_EQ(sy, 3);
}

TEST_F(Particles_Test, DegreeTables) {
    EXPECT_FLOAT_EQ(Sin_Table[90], 1);
    EXPECT_NEAR(Cos_Table[90], 0, 1e-6);
    EXPECT_NEAR(Sin_Table[360], 0, 1e-6);
    EXPECT_FLOAT_EQ(Cos_Table[360], 1);
    EXPECT_FLOAT_EQ(Sin_Of(-90), -1);
    EXPECT_FLOAT_EQ(Cos_Of(720), 1);
}

} // namespace
