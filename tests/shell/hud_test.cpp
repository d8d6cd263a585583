// The HUD: the hourglass's sand and flash, the grains' fall, and the pausing menu button.
#include "shell/hud.h"

#include <cstdint>
#include <vector>

#include "board/levelfile.h"
#include "board/score.h"
#include "effects/revealwave.h"
#include "shell/button.h"
#include "shell/levelflow.h"
#include "shell/options.h"
#include "shell/screens.h"
#include "shell/timer.h"
#include "shell/ui_fixture.h"

namespace {
class Hud_Test : public Ui_Test {
  protected:
    void SetUp() override {
        Ui_Test::SetUp();
        Texts_Init();
        Load_Hud_Pictures();
        Sand_Init();
        Hourglass_Flash_Active = 0;
        Hourglass_X = Hourglass_Y = -1;
        RevealWave_Active = 0;
        Relaxed_Mode = 0;
        Screen_Crt = SCREEN_PLAY;
    }
    void TearDown() override { Sand_Init(); }
    static void Load_Hud_Pictures() {
        if (Img_InGame_Interface) return;
        const std::string h = "incbin::images/hourglass/";
        Img_InGame_Interface =
            Image_Load("incbin::images/interface/ingame_interface.png", IMAGE_DEFAULT);
        Img_Hourglass_Back = Image_Load(h + "hourglass_back.png", IMAGE_DEFAULT);
        Img_Hourglass_Front = Image_Load(h + "hourglass_front.png", IMAGE_DEFAULT);
        Img_Sand_Anim_Up = Image_LoadAnim(h + "sand_anim_up.png", 116, 58, 0, 44, IMAGE_DEFAULT);
        Img_Sand_Anim_Down =
            Image_LoadAnim(h + "sand_anim_down.png", 116, 41, 0, 44, IMAGE_DEFAULT);
        Img_Sand_Part = Image_LoadAnim(h + "sand_part.png", 6, 6, 0, 20, IMAGE_DEFAULT);
        Img_Halo_Hourglass_Warning = Image_Load(h + "halo_hourglass_warning.png", IMAGE_DEFAULT);
    }
    static void Frame_Ms(float ms) {
        FrameTime_Ms = std::min(200.0f, ms);
        FrameTime_Sec = ms / 1000;
    }
};
} // namespace

TEST_F(Hud_Test, NothingIsDrawnForNoTimeOrMoreLeftThanTotal) {
    Hourglass_Draw(0, 0, 0, 678, 128);
    Hourglass_Draw(1000, 1001, 0, 678, 128);
    EXPECT_EQ(Hourglass_X, -1);
    EXPECT_TRUE(Sand_List.Empty());
    Hourglass_Draw(1000, 1000, 0, 678, 128);
    EXPECT_EQ(Hourglass_X, 678);
    EXPECT_EQ(Hourglass_Y, 128);
}

// The heap the grains fall onto rises from 96 to 64 pixels below the top as the time runs out.
TEST_F(Hud_Test, GrainsFallFromTheNeckOntoARisingHeap) {
    struct Case {
        int total, left, heap;
    };
    const Case cases[] = {
        {44000, 44000, 96}, {44000, 22000, 96 - 16}, {44000, 1, 96 - 32},
        {100, 50, 96 - 16}, {30, 10, 96 - 21}, // fewer units than steps: still placed, nothing
                                               // divides by zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        Sand_Init();
        Hourglass_Draw(c.total, c.left, 0, 678, 128);
        ASSERT_EQ(Sand_List.Count(), 2u); // two grains in an ordinary frame
        const SandPart* s = Sand_List.Last();
        EXPECT_EQ(s->x, 678 + 56);
        EXPECT_EQ(s->y, 128 + 57);
        EXPECT_EQ(s->y_start, 128 + 57);
        EXPECT_EQ(s->y_max, 128 + c.heap);
    }
}

TEST_F(Hud_Test, WhenGrainsAreFed) {
    struct Case {
        const char* name;
        float ms;
        int left, no_sand, reveal;
        size_t grains;
    };
    const Case cases[] = {
        {"ordinary frame", 16, 500, 0, 0, 2}, {"a 400 ms frame", 400, 500, 0, 0, 3},
        {"a 1 s stall", 1000, 500, 0, 0, 6},  {"time is up", 16, 0, 0, 0, 0},
        {"the bonus pour", 16, 500, 1, 0, 0}, {"during the reveal wave", 16, 500, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sand_Init();
        Frame_Ms(c.ms);
        RevealWave_Active = c.reveal;
        Hourglass_Draw(1000, c.left, c.no_sand, 678, 128);
        EXPECT_EQ(Sand_List.Count(), c.grains);
    }
}

TEST_F(Hud_Test, RelaxedModeShowsNoHourglassButTheNumbers) {
    Relaxed_Mode = 1;
    Time_Max = 60000, Time_Left = 30000;
    Level_Crt = 7, Match_Lives = 2, Match_Score = 12345;
    Hourglass_StartFlash(750, 6);
    Clear_Screen();
    HUD_Draw();
    EXPECT_EQ(Hourglass_X, -1);
    EXPECT_TRUE(Sand_List.Empty());
    EXPECT_FLOAT_EQ(Hourglass_Flash_Time, 0); // the flash does not advance undrawn
}

TEST_F(Hud_Test, GrainsAccelerateToTheirLimitAndVanishOnTheHeap) {
    Frame_Ms(20);
    SandPart* s = Sand_Spawn(100, 100, 200);
    s->blend = BLEND_ALPHA;
    s->move_spd_x = 0;
    Sand_Update();
    EXPECT_FLOAT_EQ(s->move_spd_y, 570 * 0.02f);
    for (int i = 0; i < 5; ++i) Sand_Update();
    EXPECT_FLOAT_EQ(s->move_spd_y, 40); // the limit in the glass
    EXPECT_GT(s->y, 100);
    EXPECT_LT(s->alpha, 1);
    EXPECT_GT(s->alpha, 0.2f);
    Screen_Crt = SCREEN_LEVEL_END;
    Sand_Update();
    EXPECT_GT(s->move_spd_y, 40); // faster once the level has ended
    int frames = 0;
    while (!Sand_List.Empty() && frames < 1000) Sand_Update(), ++frames;
    EXPECT_TRUE(Sand_List.Empty());
    EXPECT_LT(frames, 100);
}

TEST_F(Hud_Test, GlintingGrainsKeepFullAlphaAndFramesCycle) {
    Frame_Ms(25);
    SandPart* s = Sand_Spawn(100, 100, 400);
    s->blend = BLEND_LIGHT;
    for (int i = 0; i < 10; ++i) Sand_Update();
    EXPECT_FLOAT_EQ(s->alpha, 1);
    EXPECT_EQ(s->img_id, 10); // a grain frame lasts 20 ms, so a 25 ms pass always steps
    Frame_Ms(10);
    for (int i = 0; i < 30; ++i) Sand_Update();
    EXPECT_EQ(s->img_id, 0); // every third 10 ms pass: ten more steps, round to frame 0
}

TEST_F(Hud_Test, SpawnedGrainsAreMostlyPlainAndSometimesGlint) {
    int light = 0;
    for (int i = 0; i < 1300; ++i) {
        const SandPart* s = Sand_Spawn(0, 0, 10);
        if (s->blend == BLEND_LIGHT) {
            ++light;
            EXPECT_FLOAT_EQ(s->scale, 0.8f);
        } else {
            EXPECT_EQ(s->blend, BLEND_ALPHA);
            EXPECT_GE(s->scale, 0.3f);
            EXPECT_LT(s->scale, 1.5f);
        }
        EXPECT_GE(s->move_spd_x, -6);
        EXPECT_LT(s->move_spd_x, 6);
    }
    EXPECT_GT(light, 50);
    EXPECT_LT(light, 150);
}

TEST_F(Hud_Test, WarningFlashLastsItsPeriodsOfDrawing) {
    struct Case {
        float period;
        int end;
    };
    for (const Case& c : {Case{750, 4500}, Case{500, 3000}}) {
        SCOPED_TRACE(c.period);
        Frame_Ms(20);
        Hourglass_StartFlash(c.period, 6);
        EXPECT_EQ(Hourglass_Flash_End, c.end);
        EXPECT_FLOAT_EQ(Hourglass_Flash_Step, 360 / c.period);
        int frames = 0;
        while (Hourglass_Flash_Active && frames < 1000) {
            Hourglass_Draw(1000, 500, 1, 678, 128);
            ++frames;
        }
        EXPECT_EQ(frames, c.end / 20 + 1); // ends once the drawn time exceeds the length
    }
}

TEST_F(Hud_Test, MenuButtonPausesAtOnceWithoutAKeyFlush) {
    HUD_CreateMenuButton();
    ButtonAnim* b = Btn_HudMenu;
    HUD_CreateMenuButton();
    ASSERT_EQ(Btn_HudMenu, b);
    EXPECT_EQ(b->x, 689);
    EXPECT_EQ(b->y, 542);
    EXPECT_EQ(b->caption, "Main Menu");
    EXPECT_EQ(b->img_dx, 90);
    Key_Press(VK_SPACE);
    Mouse_At(720, 555);
    HUD_Draw();
    Press_At(720, 555);
    HUD_Draw();
    Release_At(720, 555);
    HUD_Draw();
    EXPECT_EQ(Screen_Crt, SCREEN_PAUSE);
    EXPECT_EQ(Input_KeyHit(VK_SPACE), 1);
    Key_Release(VK_SPACE);
}

// A frame to look at: the HUD half-way through the level time, sand falling, the flash on.
TEST_F(Hud_Test, HudIsDrawn) {
    Time_Max = 120000, Time_Bought = 0, Time_Left = 50000;
    Level_Crt = 12, Match_Lives = 3, Match_Score = 48210;
    HUD_CreateMenuButton();
    Frame_Ms(16);
    Clear_Screen();
    for (int i = 0; i < 120; ++i) {
        HUD_Draw();
        Sand_Update();
    }
    Hourglass_StartFlash(750, 6);
    for (int i = 0; i < 12; ++i) HUD_Draw();
    Clear_Screen();
    HUD_Draw();
    Save_Frame("hud");
    EXPECT_EQ(Hourglass_X, 678);
    EXPECT_NE(Pixel(736, 30), 0u); // the panel
    EXPECT_GT(Sand_List.Count(), 20u);
}

// A total of fewer milliseconds than the glass has sand steps (the level-done dialog's hourglass
// after a small bonus) has steps of no length: the current step is drawn whole, exactly as an
// hourglass of one millisecond a step at the start of that step draws it, never at an alpha made
// of a division by zero.
TEST_F(Hud_Test, AnHourglassOfFewerMillisecondsThanStepsDrawsWholeSteps) {
    const auto glass = [](int total, int left) {
        Clear_Screen();
        Sand_Init();
        Hourglass_Draw(total, left, 1, 678, 128);
        std::vector<uint32_t> px(116 * 140);
        EXPECT_TRUE(Video_ReadPixels(678, 128, 116, 140, px.data()));
        return px;
    };
    struct Case {
        int total, left; // steps of no length...
        int same_left;   // ...and the left of a 44 ms glass at the start of the same step
    } cases[] = {{20, 10, 22}, {30, 10, 15}, {43, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        EXPECT_TRUE(glass(c.total, c.left) == glass(44, c.same_left));
    }
}

// The score sits in the dark box under "Score" (its inside runs from x 690 to 778, y 386 to 407)
// however many digits it has: a long score moves left, and only one too wide for the whole box
// is drawn smaller. Nothing of it may land on the box's rim or beyond, where a late-game score
// of a million points used to run out over the gold frame.
TEST_F(Hud_Test, ScoreStaysInsideItsBox) {
    constexpr int X0 = 676, X1 = 795, Y0 = 378, Y1 = 416; // the box with the panel around it
    constexpr int Inside_L = 690, Inside_R = 778;
    Time_Max = 120000, Time_Bought = 0, Time_Left = 120000;
    Level_Crt = 150, Match_Lives = 3;
    const auto frame = [](int score) {
        Match_Score = score;
        Sand_Init();
        Clear_Screen();
        HUD_Draw();
        std::vector<uint32_t> px((X1 - X0) * (Y1 - Y0));
        EXPECT_TRUE(Video_ReadPixels(X0, Y0, X1 - X0, Y1 - Y0, px.data()));
        return px;
    };
    const std::vector<uint32_t> empty = frame(0); // "0" stands well inside the box
    struct Case {
        int score;
        int lit_from; // the score is drawn from this column on, at least
    };
    const Case cases[] = {
        {999999, 740}, {1234567, 740}, {12345678, 730}, {123456789, 720}, {2147483647, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        const std::vector<uint32_t> px = frame(c.score);
        int changed_inside = 0;
        for (int y = Y0; y < Y1; ++y)
            for (int x = X0; x < X1; ++x) {
                const size_t i = size_t(y - Y0) * (X1 - X0) + size_t(x - X0);
                if (px[i] == empty[i]) continue;
                const bool inside = x >= Inside_L && x <= Inside_R && y >= 384 && y <= 409;
                EXPECT_TRUE(inside) << "score drawn at " << x << "," << y;
                if (inside && x >= c.lit_from) ++changed_inside;
            }
        EXPECT_GT(changed_inside, 20); // and its last digits are there to be read
    }
}
