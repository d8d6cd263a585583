// Background pictures and the level-intro transition: which picture a level gets, loading on first
// use, the brightness tint, and the reveal's timing, drawn headless with the shipped pictures.
#include "effects/background.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/effects_fixture.h"
#include "support/play_input.h"
#include "effects/music.h"
#include "effects/sound.h"
#include "platform/embed.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "shell/config.h"
#include "shell/levelflow.h"

namespace {

// At this step 60 frames make one second, which is how the tests below turn seconds into frame
// counts.
constexpr float Frame_Ms = 1000.0f / 60;

class Background_Test : public Effects_Test {
  protected:
    // The state under test is global, so whatever an earlier test left in the flags, alphas and
    // input is overwritten here before each test.
    void SetUp() override {
        Effects_Test::SetUp();
        Embed_RegisterAll();
        Set_Frame_Ms(Frame_Ms);
        Screen_W = 800, Screen_H = 600;
        Bg_Light = 1.0f;
        Transition_FromNothing = 0;
        Music_JustLoaded = 0;
        Background_Index = Background_PrevIndex = 0;
        Background_Fading = 0;
        Transition_Mode = 0;
        Mouse_Hit = Mouse_Right_Hit = 0;
        Input_FlushKeys();
        for (float& a : Background_Alpha) a = 0;
        Background_Alpha[1] = Background_Alpha[2] = 1;
        Bckg_Init();
        Bckg_CreateLayersA(1.0f, 0, 0, 1.0f, 200);
    }
    void TearDown() override {
        Bckg_ClearList();
        Transition_FromNothing = 0;
        Effects_Test::TearDown();
    }

    // Entering the level intro of `level`.
    static void Enter_Intro(int level, int new_started) {
        // new_started is 1 for a level entered from the map: a transition then runs even if the
        // picture is unchanged, and it uncovers over black instead of over the old picture.
        Background_Pick(level, new_started);
        Bckg_ResetCycle();
        Rectangles_StartReveal();
    }
    // One level-intro frame while the transition runs.
    static void Intro_Frame() {
        // Clearing first leaves black wherever the transition draws nothing, which the black-pixel
        // checks rely on.
        Clear_Screen();
        Background_Transition();
        Play_Frame();
    }
    // Frames until the transition ends (max + 1 when it outlasts max).
    static int Frames_Until_Revealed(int max) {
        // The flag is read after the frame has played, so the result includes the frame that ended
        // the transition and is at least 1.
        for (int f = 1; f <= max; ++f) {
            Intro_Frame();
            if (Background_Fading == 0) return f;
        }
        return max + 1;
    }
    static bool Black(Rgb c) { return c.r + c.g + c.b == 0; }
};

TEST_F(Background_Test, FirstEighteenLevelsFollowTheTable) {
    // Level n takes picture n - 1, and the letters repeat every six levels: levels 1, 7 and 13 get
    // A1, A2 and A3.
    struct Case {
        int level;
        int index;
        const char* file;
    } cases[] = {
        {1, 0, "incbin::images/bckgA1.jpg"},   {2, 1, "incbin::images/bckgC1.jpg"},
        {5, 4, "incbin::images/bckgF1.jpg"},   {6, 5, "incbin::images/bckgB1.jpg"},
        {7, 6, "incbin::images/bckgA2.jpg"},   {12, 11, "incbin::images/bckgF2.jpg"},
        {13, 12, "incbin::images/bckgA3.jpg"}, {18, 17, "incbin::images/bckgF3.jpg"},
    };
    for (const Case& c : cases) {
        Enter_Intro(c.level, 0);
        EXPECT_EQ(Background_Index, c.index) << "level " << c.level;
        EXPECT_STREQ(Background_File(Background_Index), c.file) << "level " << c.level;
    }
    // Index 30 lies past the 18 pictures and gives the first one. It doesn't wrap, as 30 - 18 = 12
    // would be bckgA3.
    EXPECT_STREQ(Background_File(30), "incbin::images/bckgA1.jpg");
}

TEST_F(Background_Test, LaterLevelsNeverRepeatThePictureBefore) {
    std::set<int> seen;
    Enter_Intro(18, 0);
    for (int level = 19; level < 400; ++level) {
        const int before = Background_Index;
        Enter_Intro(level, 0);
        ASSERT_GE(Background_Index, 0);
        ASSERT_LT(Background_Index, 18);
        ASSERT_NE(Background_Index, before) << "level " << level;
        seen.insert(Background_Index);
    }
    // The 381 picks must reach all 18 pictures, so ruling out the previous one may not shut
    // another out for good.
    EXPECT_EQ(seen.size(), 18u);
}

TEST_F(Background_Test, PickSetsTheFadeOnlyWhenThePictureChangesOrTheLevelIsNew) {
    // Level 4 is picture 3 and SetUp left picture 0 current, so 0 becomes the old picture at full
    // alpha and 3 starts at 0.
    Enter_Intro(4, 0);
    EXPECT_EQ(Background_PrevIndex, 0);
    EXPECT_EQ(Background_Fading, 1);
    EXPECT_FLOAT_EQ(Background_Alpha[3], 0.0f);
    EXPECT_FLOAT_EQ(Background_Alpha[0], 1.0f);
    EXPECT_FLOAT_EQ(Transition_Hold, 1.0f);

    // Clearing the flag by hand stands in for a finished transition. No frame has run, so picture
    // 3 is still at alpha 0 and the second entry must leave it there.
    Background_Fading = 0;
    Enter_Intro(4, 0); // the same picture again, not started anew: no transition
    EXPECT_EQ(Background_Fading, 0);
    EXPECT_FLOAT_EQ(Background_Alpha[3], 0.0f);

    Music_JustLoaded = 1;
    Enter_Intro(4, 1); // from the map: nothing to fade from, a longer hold after a music load
    EXPECT_EQ(Background_PrevIndex, 3);
    EXPECT_EQ(Background_Fading, 1);
    EXPECT_FLOAT_EQ(Transition_Hold, 3.0f);
}

TEST_F(Background_Test, PictureLoadsOnFirstUseAndIsKept) {
    // An earlier test may have loaded this picture already. The slot is emptied as well as freed,
    // or the draw would take the stale pointer for a loaded picture.
    if (Background_Images[7]) Image_Free(Background_Images[7]), Background_Images[7] = nullptr;
    Background_Draw(1.0f, 7);
    Image* first = Background_Images[7];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Image_Width(first), 800);
    Background_Draw(1.0f, 7);
    EXPECT_EQ(Background_Images[7], first);
    EXPECT_FALSE(Black(Pixel_At(400, 300)));
}

TEST_F(Background_Test, BrightnessTintsThePictureAndTheColourComesBack) {
    Background_Draw(1.0f, 2);
    const Rgb full = Pixel_At(300, 200);
    Clear_Screen();
    Bg_Light = 0.5f;
    // An unusual colour and angle show what a draw leaves behind: the caller's colour is put back,
    // but the rotation ends at 0, not 45, so callers must set their angle again.
    Draw_SetColor(10, 200, 30);
    Draw_SetRotation(45);
    Background_Draw(1.0f, 2);
    const Rgb half = Pixel_At(300, 200);
    // Half brightness is 0.5 * 255 = 127.5, cut to a tint of 127. A channel of 200 comes out near
    // 99, and the margin of 2 covers rounding.
    EXPECT_NEAR(half.r, full.r * 127 / 255, 2);
    EXPECT_NEAR(half.g, full.g * 127 / 255, 2);
    EXPECT_NEAR(half.b, full.b * 127 / 255, 2);
    int r, g, b;
    Draw_GetColor(&r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 200);
    EXPECT_EQ(b, 30);
    EXPECT_EQ(Draw_GetBlend(), BLEND_ALPHA);
    EXPECT_FLOAT_EQ(Draw_GetRotation(), 0.0f);
}

TEST_F(Background_Test, AnotherScreenWidthStretchesThePictureToTheScreen) {
    // The picture must shrink to 400 x 300, so (200, 150) falls inside it and (600, 450) outside.
    Screen_W = 400, Screen_H = 300;
    Background_Draw(1.0f, 2);
    EXPECT_FALSE(Black(Pixel_At(200, 150)));
    EXPECT_TRUE(Black(Pixel_At(600, 450)));
}

TEST_F(Background_Test, RevealTakesAboutFiveSecondsOrSevenAfterAMusicLoad) {
    struct Case {
        int just_loaded;
        // The time is the hold plus 599 pixels of travel at 150 a second: 1 + 3.99 = 4.99 s, or
        // 6.99 s with the 3 s hold.
        float seconds;
    } cases[] = {{0, 1.0f + 599.0f / 150}, {1, 3.0f + 599.0f / 150}};
    for (const Case& c : cases) {
        // Level 1 is played out first so that picture 0 is the old one. The music flag is set only
        // afterwards, since the hold is chosen on entering the level.
        Enter_Intro(1, 1);
        Frames_Until_Revealed(1000);
        Music_JustLoaded = c.just_loaded;
        Enter_Intro(2, 0);
        const int frames = Frames_Until_Revealed(1000);
        EXPECT_NEAR(frames * Frame_Ms / 1000, c.seconds, 0.05f) << "just loaded " << c.just_loaded;
        EXPECT_FLOAT_EQ(Background_Alpha[1], 1.0f);    // the new picture ends at full alpha
        // The old picture loses 0.15 a second for 3.99 s, about 0.6 in all. The new one gains 0.2
        // a second and would only reach about 0.8, so its full alpha is set when the reveal ends.
        EXPECT_NEAR(Background_Alpha[0], 0.4f, 0.01f); // the old one keeps its last alpha
        EXPECT_EQ(Reveal_Rects[0].State, 0);
        EXPECT_FLOAT_EQ(Reveal_Rects[0].Y1, 0.0f);
        EXPECT_FLOAT_EQ(Reveal_Rects[0].DY, 600.0f);
    }
}

TEST_F(Background_Test, RevealRisesFromTheBottomWithSparksAlongItsEdge) {
    Enter_Intro(1, 1);
    Frames_Until_Revealed(1000);
    Enter_Intro(2, 0);
    for (int f = 0; f < 60 + 120; ++f) Intro_Frame(); // the hold, then 2 s of the reveal
    const float top = Reveal_Rects[0].Y1;
    // 120 frames at 150 pixels a second raise the edge 2.5 pixels a frame, 300 in all, from 599 to
    // 299.
    EXPECT_NEAR(top, 599 - 300, 3);
    EXPECT_EQ(Reveal_Rects[0].State, 1);
    // The bottom edge stays put: the height grows by as much as the top rises.
    EXPECT_NEAR(Reveal_Rects[0].Y1 + Reveal_Rects[0].DY, 600.0f, 0.01f);
    EXPECT_GT(Count_Kind(GFX_SPARK), 0);
    Save_Frame("background_reveal");
    const Rgb above = Pixel_At(400, 100), below = Pixel_At(400, 500);
    const float old_a = Background_Alpha[0], new_a = Background_Alpha[1];
    EXPECT_NEAR(old_a, 1 - 0.15f * 2, 0.01f);
    EXPECT_NEAR(new_a, 0.2f * 2, 0.01f);

    // Above the edge the old picture alone, faded over black; below it the new one over that.
    Clear_Screen();
    // Each picture is drawn alone at full alpha over black, to give reference colours for working
    // out the blend.
    Background_Draw(1.0f, 0);
    const Rgb old_top = Pixel_At(400, 100), old_bottom = Pixel_At(400, 500);
    Clear_Screen();
    Background_Draw(1.0f, 1);
    const Rgb new_bottom = Pixel_At(400, 500);
    EXPECT_NEAR(above.g, old_top.g * old_a, 3);
    // With alphas of 0.7 and 0.4, the new picture weighs 0.4 and the old one 0.7 * 0.6 = 0.42; the
    // rest is black.
    EXPECT_NEAR(below.g, new_bottom.g * new_a + old_bottom.g * old_a * (1 - new_a), 3);
}

TEST_F(Background_Test, KeyOrClickRightAfterTheHoldEndsTheRevealAtOnce) {
    struct Case {
        const char* what;
        void (*press)();
    } cases[] = {
        {"left click", [] { Mouse_Hit = 1; }},  {"right click", [] { Mouse_Right_Hit = 1; }},
        {"space", [] { Hit_Key(VK_SPACE); }},   {"enter", [] { Hit_Key(VK_RETURN); }},
        {"escape", [] { Hit_Key(VK_ESCAPE); }},
    };
    for (const Case& c : cases) {
        // The same level is entered for each case, so new_started must be 1: an unchanged picture
        // would otherwise start no transition and there would be nothing to skip.
        Enter_Intro(3, 1);
        for (int f = 0; f < 60; ++f) Intro_Frame(); // the 1 s hold
        ASSERT_EQ(Background_Fading, 1) << c.what;
        c.press();
        Intro_Frame();
        EXPECT_EQ(Background_Fading, 0) << c.what;
        EXPECT_FLOAT_EQ(Background_Alpha[2], 1.0f) << c.what;
        EXPECT_EQ(Mouse_Hit + Mouse_Right_Hit, 0) << c.what; // the press is used up
    }
}

TEST_F(Background_Test, LevelFromTheMapHoldsBlackThenUncoversOverBlack) {
    Enter_Intro(5, 1);
    for (int f = 0; f < 50; ++f) Intro_Frame();
    EXPECT_TRUE(Black(Pixel_At(400, 300)));
    EXPECT_TRUE(Black(Pixel_At(400, 595)));
    // Ten frames finish the hold that the first 50 began. The band's top is then near 449, so row
    // 590 is uncovered and row 100 is not.
    for (int f = 0; f < 10 + 60; ++f) Intro_Frame(); // 1 s into the reveal: the band is 150 px
    EXPECT_TRUE(Black(Pixel_At(400, 100)));
    EXPECT_FALSE(Black(Pixel_At(400, 590)));
}

TEST_F(Background_Test, RectanglesStopAtTheirLimits) {
    Moving_Rectangle& r = Reveal_Rects[1];
    r = Moving_Rectangle{};
    r.X1 = 50, r.Y1 = 0, r.DX = 100, r.DY = 100;
    r.Left_speed = -120, r.Right_speed = 300;
    r.Left_Limit = 0, r.Right_Limit = 200, r.Bottom_Limit = 600;
    r.State = 1;
    // A quarter second moves the left edge 120 * 0.25 = 30, from 50 to 20, and widens the
    // rectangle by 75, from 100 to 175. The next step would give -10 and 250, so the limits hold
    // it at 0 and 200, and the state drops to 0.
    Set_Frame_Ms(250);
    Rectangles_Update(1);
    EXPECT_FLOAT_EQ(r.X1, 20.0f);
    EXPECT_FLOAT_EQ(r.DX, 175.0f); // held to the right limit
    EXPECT_EQ(r.State, 1);
    Rectangles_Update(1);
    EXPECT_FLOAT_EQ(r.X1, 0.0f); // passed the left limit: clamped, and its speed is gone
    EXPECT_FLOAT_EQ(r.Left_speed, 0.0f);
    EXPECT_FLOAT_EQ(r.DX, 200.0f);
    EXPECT_EQ(r.State, 0);
    r.X1 = 10;
    Rectangles_Update(1); // finished rectangles stay where they are
    EXPECT_FLOAT_EQ(r.X1, 10.0f);
}

TEST_F(Background_Test, LayerCycleIsResetToItsFirstLayer) {
    ASSERT_EQ(Bckg_List.Count(), 4u);
    // The frame time is set before the reset because the expected steps belong to a 20-ms frame:
    // 0.006 a frame is 0.3 a second.
    Set_Frame_Ms(20);
    Bckg_ResetCycle();
    Bckg_List.ForEach([](Bckg_Obj* o) {
        const bool first = o->Image_Id == 1;
        EXPECT_FLOAT_EQ(o->Alpha, first ? 1.1f : -0.1f) << o->Image_Id;
        EXPECT_FLOAT_EQ(o->Alpha_Step, first ? -0.006f : 0.006f) << o->Image_Id;
    });
    EXPECT_EQ(Bckg_CurrentId, 1);
    EXPECT_EQ(Bckg_NextId, 0);
    EXPECT_EQ(Bckg_LayerCount, 3);
}

// The ambience follows picture 1's alpha: a full reveal from level 2 into level 3 leaves it at 0.4.
TEST_F(Background_Test, AmbienceAfterLevelTwoFollowsTheFadedPicture) {
    Audio_Open();
    if (!Sfx_Table[SFX_AMBIENT_1]) Sound_LoadAll();
    Player_Crt = 0;
    Player_Vol_Ambient[0] = 1.0f;
    Sound_Disabled = 0;
    // Level 2 brings picture 1 up to full alpha; level 3 then makes it the old picture, which
    // loses about 0.6 during the reveal.
    Enter_Intro(2, 1);
    Frames_Until_Revealed(1000);
    Enter_Intro(3, 0);
    Frames_Until_Revealed(1000);
    EXPECT_NEAR(Background_Alpha[1], 0.4f, 0.01f);

    Ambient_State = AMBIENT_STOPPED; // the intro's entry
    Ambient_FadeIn = 0;
    Ambient_Start();
    // Five seconds of updates let the fade-in finish, so the volume read is the player's 1.0 times
    // the picture's 0.4.
    for (int f = 0; f < 300; ++f) Ambient_Update();
    EXPECT_EQ(Ambient_State, AMBIENT_PLAYING);
    EXPECT_NEAR(Audio_GetVolume(Ambient_Channels[1]), 0.4f, 0.01f);
}

} // namespace
