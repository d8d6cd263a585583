// The level map after a real start-up: its grid, its pages, the level buttons' looks for the
// current player, and starting levels by mouse through the main loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/levelflow.h"
#include "shell/levelmap.h"
#include "shell/mainloop.h"
#include "shell/resources.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "support/drawn_text.h"
#include "support/started_fixture.h"
#include "support/play_input.h"

namespace {
class LevelMap_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        Player_Crt = 0;
        for (int l = 0; l < Levels_Max; ++l) {
            Player_LevelState[0][l] = 0;
            Player_LevelSkipped[0][l] = 0;
        }
        Player_LevelState[0][1] = 1;  // completed
        Player_LevelState[0][2] = -1; // open
        Player_LevelCrt[0] = 2;
        Player_MapPage[0] = 0;
        Level_Crt = 1;
        Screen_Set(SCREEN_LEVEL_MAP);
        Move_To(0, 0);
    }
    void TearDown() override {
        Input_InjectKey(VK_LCONTROL, false);
        Input_InjectKey('X', false);
        Input_InjectMouseButton(MOUSE_LEFT, false);
        Platform_PumpEvents();
        Input_FlushKeys();
        Started_Test::TearDown();
    }
    static Button_Interface* Level_Button(int level) {
        Button_Interface* found = nullptr;
        LevelMap_Buttons.ForEach([&](Button_Interface* b) {
            if (b->Button_Id == level) found = b;
        });
        return found;
    }
    // One main-loop pass with the mouse at (x, y).
    static void Move_To(int x, int y) {
        Input_InjectMouseMove(x, y);
        MainLoop_Pass();
    }
    static void Click_Level(int level) {
        const Button_Interface* b = Level_Button(level);
        Click(b->x + 40, b->y + 30);
    }
    static void Click_Button(const ButtonAnim* b) { Click(b->x + 70, b->y + 20); }
    // The menu picture drawn alone over the whole screen.
    static std::vector<uint32_t> Picture_Alone() {
        Draw_SetViewport(0, 0, 800, 600);
        Draw_SetBlend(BLEND_ALPHA);
        Draw_SetAlpha(1);
        Draw_SetColor(255, 255, 255);
        Draw_Image(Img_Bckg_Main_Menu, 0, 0);
        return Drawn_Box(0, 0, 800, 600);
    }
    // The w x h box at (x, y) of a whole-screen capture.
    static std::vector<uint32_t> Box_Of(const std::vector<uint32_t>& screen, int x, int y, int w,
                                        int h) {
        std::vector<uint32_t> box;
        for (int r = y; r < y + h; ++r)
            for (int c = x; c < x + w; ++c) box.push_back(screen[size_t(r) * 800 + c]);
        return box;
    }
};
} // namespace

TEST_F(LevelMap_Test, LevelsFillSevenPagesRowByRowOnTheGrid) {
    ASSERT_EQ(LevelMap_Buttons.Count(), 210u);
    EXPECT_EQ(LevelMap_Thumbs.Count(), 150u); // only the shipped levels have pictures
    struct Case {
        int level, x, y;
    };
    const Case cases[] = {{1, 45, 43},     {2, 170, 43},   {6, 670, 43},
                          {7, 45, 136},    {30, 670, 415}, {31, 45, 43},
                          {150, 670, 415}, {151, 45, 43},  {210, 670, 415}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const Button_Interface* b = Level_Button(c.level);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->x, c.x);
        EXPECT_EQ(b->y, c.y);
        EXPECT_EQ(b->image_dx, 80);
        EXPECT_EQ(b->image_dy, 60);
    }
    struct Btn {
        const ButtonAnim* b;
        int x;
        const char* caption;
    };
    const Btn buttons[] = {{Btn_Map_MainMenu, 16, "Main Menu"},
                           {Btn_Map_Prev, 488, "Previous"},
                           {Btn_Map_Next, 644, "Next"},
                           {Btn_Map_Start, 330, "Start"}};
    for (const Btn& c : buttons) {
        SCOPED_TRACE(c.caption);
        ASSERT_NE(c.b, nullptr);
        EXPECT_EQ(c.b->x, c.x);
        EXPECT_EQ(c.b->y, 540);
        EXPECT_EQ(c.b->caption, c.caption);
    }
}

// Frames: 0 normal, 1 hovered, 2 locked, 3 skipped, 4 the player's current level.
TEST_F(LevelMap_Test, EachLevelShowsItsStateForThePlayer) {
    Player_LevelSkipped[0][3] = 1; // skipped, still locked
    Player_LevelState[0][4] = -1;
    Player_LevelSkipped[0][4] = 1; // skipped and open
    Player_LevelSkipped[0][2] = 1; // the current level, also skipped
    struct Case {
        int level, away, over;
    };
    const Case cases[] = {
        {1, LEVELMAP_FRAME_NORMAL, LEVELMAP_FRAME_OVER},
        {2, LEVELMAP_FRAME_CURRENT, LEVELMAP_FRAME_OVER},
        {3, LEVELMAP_FRAME_SKIPPED, LEVELMAP_FRAME_LOCKED},
        {4, LEVELMAP_FRAME_SKIPPED, LEVELMAP_FRAME_OVER},
        {5, LEVELMAP_FRAME_LOCKED, LEVELMAP_FRAME_LOCKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Move_To(400, 10);
        EXPECT_EQ(Level_Button(c.level)->image_id, c.away);
        Move_To(Level_Button(c.level)->x + 40, Level_Button(c.level)->y + 30);
        EXPECT_EQ(Level_Button(c.level)->image_id, c.over);
    }
    // Another player: every frame follows the new player's tables.
    Player_Crt = 1;
    Player_LevelCrt[1] = 5;
    Player_LevelState[1][5] = -1;
    Move_To(400, 10);
    EXPECT_EQ(Level_Button(2)->image_id, LEVELMAP_FRAME_LOCKED);
    EXPECT_EQ(Level_Button(5)->image_id, LEVELMAP_FRAME_CURRENT);
}

TEST_F(LevelMap_Test, NextAndPreviousTurnThePlayersPage) {
    ASSERT_EQ(LevelMap_PageLast, 4);
    EXPECT_EQ(LevelMap_Page, 0);
    Click_Button(Btn_Map_Prev); // hidden on the first page: nothing happens
    EXPECT_EQ(LevelMap_Page, 0);
    for (int page = 1; page <= 4; ++page) {
        Click_Button(Btn_Map_Next);
        EXPECT_EQ(LevelMap_Page, page);
        EXPECT_EQ(Player_MapPage[0], page);
    }
    // The last page's levels were drawn in the very pass that turned to it (a button never drawn
    // still has the frame it was made with); Next is gone from then on.
    EXPECT_EQ(Level_Button(121)->image_id, LEVELMAP_FRAME_LOCKED);
    Btn_Map_Next->state = 0;
    Move_To(Btn_Map_Next->x + 70, Btn_Map_Next->y + 20);
    EXPECT_EQ(Btn_Map_Next->state, 0); // not even updated: the mouse over it goes unseen
    Click_Button(Btn_Map_Prev);
    EXPECT_EQ(LevelMap_Page, 3);

    // The map reopens on the page last shown, and a page out of range in the file is kept in
    // bounds rather than showing an empty map.
    Screen_Set(SCREEN_MAIN_MENU);
    Screen_Set(SCREEN_LEVEL_MAP);
    EXPECT_EQ(LevelMap_Page, 3);
    for (int stored : {-3, 9}) {
        Player_MapPage[0] = stored;
        Screen_Set(SCREEN_LEVEL_MAP);
        EXPECT_GE(LevelMap_Page, LevelMap_PageFirst);
        EXPECT_LE(LevelMap_Page, LevelMap_PageLast);
    }
}

TEST_F(LevelMap_Test, RefreshMarksEachSlotOfThePageShown) {
    LevelMap_RefreshPage();
    EXPECT_EQ(Player_MapSlots[0][1], 2); // completed
    EXPECT_EQ(Player_MapSlots[0][2], 2); // open
    EXPECT_EQ(Player_MapSlots[0][3], 1); // exists, locked
    Player_LevelState[0][121] = -1;
    Player_MapPage[0] = 4;
    Screen_Set(SCREEN_LEVEL_MAP);
    EXPECT_EQ(Player_MapSlots[0][1], 2);
    EXPECT_EQ(Player_MapSlots[0][30], 1);
    LevelMap_Page = 5; // beyond the shipped levels: no level in any slot
    LevelMap_RefreshPage();
    EXPECT_EQ(Player_MapSlots[0][1], 0);
}

TEST_F(LevelMap_Test, ClickingAnOpenLevelStartsItsIntro) {
    Click_Level(2);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 2);
    EXPECT_EQ(Player_LevelCrt[0], 2);
    EXPECT_EQ(Level_NewStarted, 1);
}

TEST_F(LevelMap_Test, APressBegunElsewhereCountsWhenReleasedOverTheLevel) {
    Move_To(10, 10);
    Input_InjectMouseButton(MOUSE_LEFT, true);
    MainLoop_Pass();
    Move_To(Level_Button(1)->x + 40, Level_Button(1)->y + 30);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
    Input_InjectMouseButton(MOUSE_LEFT, false);
    MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 1);
}

TEST_F(LevelMap_Test, ALockedLevelOnlyShowsItsTooltipUnlessTheDeveloperKeyIsHeld) {
    Click_Level(7);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
    EXPECT_EQ(Level_Crt, 1);
    EXPECT_EQ(Player_LevelCrt[0], 2);

    Input_InjectKey(VK_LCONTROL, true);
    Input_InjectKey('X', true);
    Click_Level(7);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 7);
    EXPECT_EQ(Player_LevelState[0][7], 0); // started, not opened for good
}

// The numbers under the slots and the tooltip of a locked level are white over the picture,
// with nothing of another colour round them.
TEST_F(LevelMap_Test, TheNumbersAndTheTooltipAreWhiteAlone) {
    const std::vector<uint32_t> picture = Picture_Alone();
    Move_To(790, 10);
    const std::vector<uint32_t> map = Drawn_Box(0, 0, 800, 600);
    for (int level : {1, 8, 30}) {
        SCOPED_TRACE(level);
        const Button_Interface* b = Level_Button(level);
        const int x = b->x + 40 - 24, y = b->y + 71 - 10, w = 48, h = 20;
        const Drawn_Change d =
            Drawn_Toward(Box_Of(picture, x, y, w, h), Box_Of(map, x, y, w, h), 255, 255, 255);
        EXPECT_GT(d.changed, 20);
        EXPECT_EQ(d.astray, 0);
    }

    const Button_Interface* locked = Level_Button(9);
    const int mx = locked->x + 40, my = locked->y + 30;
    const std::vector<uint32_t> before = Drawn_Box(mx - 60, my - 16 - 10, 120, 20);
    Move_To(mx, my);
    const Drawn_Change tip =
        Drawn_Toward(before, Drawn_Box(mx - 60, my - 16 - 10, 120, 20), 255, 255, 255);
    EXPECT_GT(tip.changed, 40);
    EXPECT_EQ(tip.astray, 0);
}

// The numbers read on the picture behind the map: on the first page and on the last, with the
// widest numbers, white stands out from the picture under every one of them.
TEST_F(LevelMap_Test, TheNumbersReadOnThePicture) {
    const std::vector<uint32_t> picture = Picture_Alone();
    for (int page : {0, LevelMap_PageLast}) {
        Player_MapPage[0] = page;
        Screen_Set(SCREEN_LEVEL_MAP);
        Move_To(790, 10);
        const std::vector<uint32_t> map = Drawn_Box(0, 0, 800, 600);
        for (int slot = 0; slot < LevelMap_PerPage; ++slot) {
            const int level = LevelMap_PerPage * page + slot + 1;
            SCOPED_TRACE(level);
            const Button_Interface* b = Level_Button(level);
            const int x = b->x + 40 - 30, y = b->y + 62, w = 60, h = 22; // below the button
            const Drawn_Contrast d = Drawn_Readability(Box_Of(picture, x, y, w, h),
                                                       Box_Of(map, x, y, w, h), w, 255, 255, 255);
            EXPECT_GE(d.median, 4.0);
            EXPECT_GE(d.worst, 3.0);
        }
    }
}

// The tooltip of a locked level reads over the level's button, its dark frame included, for
// every locked level of a page.
TEST_F(LevelMap_Test, TheTooltipReadsOverALockedLevel) {
    Move_To(790, 10);
    const std::vector<uint32_t> map = Drawn_Box(0, 0, 800, 600);
    for (int level = 3; level <= LevelMap_PerPage; ++level) {
        SCOPED_TRACE(level);
        const Button_Interface* b = Level_Button(level);
        const int mx = b->x + 40, my = b->y + 30, x = mx - 60, y = my - 16 - 10;
        Move_To(mx, my);
        const Drawn_Contrast d = Drawn_Readability(Box_Of(map, x, y, 120, 20),
                                                   Drawn_Box(x, y, 120, 20), 120, 255, 255, 255);
        EXPECT_GE(d.median, 4.5);
        EXPECT_GE(d.worst, 3.0); // where it crosses the frame too
    }
}

// "Start" plays the current level of the game, whatever page is shown and even when it is locked
// for this player (as after switching players).
TEST_F(LevelMap_Test, StartPlaysTheCurrentLevelFromAnyPage) {
    Level_Crt = 9;
    Click_Button(Btn_Map_Next);
    Click_Button(Btn_Map_Start);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 9);
    EXPECT_EQ(Player_LevelCrt[0], 9);
}

TEST_F(LevelMap_Test, MainMenuLeavesTheMap) {
    Click_Button(Btn_Map_MainMenu);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
}
