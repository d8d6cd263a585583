// The main-menu intro's stages with the shipped castle and title pictures, and the hourglass burst.
#include "shell/menuintro.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/effects_fixture.h"
#include "platform/embed.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "shell/mainmenu.h"
#include "shell/resources.h"

namespace {

// The pictures are loaded once for the whole suite, while the stage, title position and frame time
// are reset before each test. A test calls Enter to start the intro and then Menu_Frame once per
// simulated frame.
class MenuIntro_Test : public Effects_Test {
  protected:
    static void SetUpTestSuite() {
        Platform_SetHeadless(true);
        ASSERT_TRUE(Platform_Init());
        // Has to come before the loads below, whose "incbin::" paths name embedded files.
        Embed_RegisterAll();
        Img_Map_Castle = Image_Load("incbin::images/map_castle.png", IMAGE_DYNAMIC);
        Img_Map_Title = Image_Load("incbin::images/map_title.png", IMAGE_DYNAMIC);
        Img_Spark6b = Image_LoadAnim("incbin::images/spark6.png", 20, 20, 0, 32, IMAGE_MIPMAPPED);
        Image_MidHandle(Img_Spark6b);
        Img_Bckg_Main_Menu = Image_Load("incbin::images/interface/bckg_main_menu.jpg", IMAGE_NONE);
        Img_Bckg_Main_Menu_NoCastle =
            Image_Load("incbin::images/interface/bckg_main_menu_nocastle.jpg", IMAGE_NONE);
        Img_Bckg_Main_Menu_OnlyCastle =
            Image_Load("incbin::images/interface/bckg_main_menu_onlycastle.jpg", IMAGE_NONE);
        Img_Title = Image_Load("incbin::images/interface/title.png", IMAGE_NONE);
    }
    void SetUp() override {
        Effects_Test::SetUp();
        // With this step 60 frames make one second, which the frame limits in the tests rely on.
        Set_Frame_Ms(1000.0f / 60);
        Screen_W = 800, Screen_H = 600;
        // MainMenu_Enter is not run here, so the title's place is set by hand: 800 - 420 = 380.
        MainMenu_Title_X = Screen_W - 420, MainMenu_Title_Y = 4;
        MenuIntro_Stage = INTRO_DONE;
    }
    // Entering the main menu as the menu does it.
    static void Enter(int no_castle) {
        MainMenu_NoCastle = no_castle;
        MainMenu_Bckg = no_castle ? Img_Bckg_Main_Menu_NoCastle : Img_Bckg_Main_Menu;
        Particles_Clear();
        MenuIntro_Start();
        // Cleared only after MenuIntro_Start, which begins with the castle when the flag is 1 and
        // with the title when it is 0.
        MainMenu_NoCastle = 0;
    }
    static void Menu_Frame() {
        Clear_Screen();
        Draw_Image(MainMenu_Bckg, 0, 0);
        // Just one branch runs per frame; once the intro is done, the particles still need their
        // own update.
        if (MenuIntro_Stage != INTRO_DONE)
            MenuIntro_Update();
        else
            Particles_UpdateDraw();
    }
};

TEST_F(MenuIntro_Test, FirstVisitAssemblesTheCastleThenTheTitleStageByStage) {
    Enter(1);
    ASSERT_NE(Img_Map_Castle, nullptr);
    EXPECT_EQ(MenuIntro_Stage, INTRO_CASTLE_START);
    std::vector<int> stages{MenuIntro_Stage};
    int frames = 0, castle_sparks = 0;
    // The cap of 1200 frames, 20 seconds, lets a stuck intro fail the checks below instead of
    // hanging the test.
    for (; frames < 60 * 20 && MenuIntro_Stage != INTRO_DONE; ++frames) {
        Menu_Frame();
        // Sampled after each frame, so a stage that came and went within a single frame would be
        // missing from the list.
        if (MenuIntro_Stage != stages.back()) stages.push_back(MenuIntro_Stage);
        if (MenuIntro_Stage == INTRO_CASTLE_ASSEMBLE)
            castle_sparks = std::max(castle_sparks, Particles_Count);
        if (frames == 60) Save_Frame("menuintro_castle");
    }
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_GT(castle_sparks, 100);
    // About 2.5 s of castle flight and 1.33 s of its fade; the slowest title spark waits 1 s and
    // flies about 5 s, braking to 30 px/s on its last third; then 1.33 s of the title's fade.
    EXPECT_GT(frames, 60 * 8);
    // The times above add up to about 11.2 s, or some 670 frames, between the limits of 480 and
    // 780.
    EXPECT_LT(frames, 60 * 13);
    EXPECT_EQ(MainMenu_Bckg, Img_Bckg_Main_Menu);
}

TEST_F(MenuIntro_Test, LeavingDuringTheCastleAndComingBackShowsOnlyTheTitle) {
    Enter(1);
    // Ten frames are about 167 ms, well inside the castle's flight.
    for (int f = 0; f < 10; ++f) Menu_Frame();
    ASSERT_EQ(MenuIntro_Stage, INTRO_CASTLE_ASSEMBLE);
    MenuIntro_Stop();
    EXPECT_EQ(MenuIntro_Stage, INTRO_DONE);
    EXPECT_EQ(Particles_Count, 0);
    // Enter has already cleared the flag, so this passes 0 and the castle is not assembled again.
    Enter(MainMenu_NoCastle);
    EXPECT_EQ(MenuIntro_Stage, INTRO_TITLE_START);
    Menu_Frame();
    EXPECT_EQ(MenuIntro_Stage, INTRO_TITLE_ASSEMBLE);
    EXPECT_EQ(MainMenu_Bckg, Img_Bckg_Main_Menu);
}

TEST_F(MenuIntro_Test, TitleSparksWaitUnseenInTheirSquareUntilTakeOff) {
    Enter(0);
    Menu_Frame(); // spawns
    ASSERT_GT(Particles_Count, 50);
    for (int i = 0; i < Particles_Count; ++i) {
        const Particle& p = Particles[i];
        EXPECT_GE(p.x, 173);
        EXPECT_LE(p.x, 180);
        EXPECT_FLOAT_EQ(p.alpha, 0.0f);
        EXPECT_GE(p.angle, 0);
        EXPECT_LT(p.angle, 360);
    }
    Menu_Frame();
    int waiting = 0;
    for (int i = 0; i < Particles_Count; ++i)
        if (Particles[i].delay2 > 0) {
            waiting++;
            EXPECT_LE(Particles[i].x, 180);
        }
    // Without a spark still waiting, the loop above would have checked nothing.
    EXPECT_GT(waiting, 0);
}

TEST_F(MenuIntro_Test, HourglassSparksFadeFasterOnASlowMachine) {
    float fade[2];
    const int rates[] = {60, 20};
    for (int k = 0; k < 2; ++k) {
        Particles_Clear();
        Particles_Src_X = 678, Particles_Src_Y = 128, Particles_Src_Spacing = 1;
        Particles_Src_W = Particles_Src_H = 116;
        Particle* p = HourglassFx_Spawn(10, 58);
        ASSERT_NE(p, nullptr);
        // The centre is at 116 / 2 = 58, so (10, 58) lies 48 to its left at the same height.
        EXPECT_FLOAT_EQ(p->angle, 180.0f); // straight out to the left of the centre
        EXPECT_EQ(p->delay1 + p->delay2, 1700);
        // Set by hand so that a single call reaches the fade without first running through the
        // 1700 ms of delays.
        p->state = 3, p->alpha = 1, p->alpha_inc_speed = 20;
        Fps_Inst = rates[k];
        HourglassFx_Particle(p);
        fade[k] = 1 - p->alpha;
    }
    // The ratio, about 3.22, cancels whatever scales both fades alike.
    EXPECT_NEAR(fade[1] / fade[0], (0.045f + 0.1f) / 0.045f, 0.01f);
}

} // namespace
