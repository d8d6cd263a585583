// The tip box after a real start-up: its size and place, its keys and button, the arrow, the
// brightness reminder, and the play screen under a tip.
#include "shell/tipbox.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/draw.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/mainmenu.h"
#include "shell/resources.h"
#include "shell/screens.h"
#include "support/started_fixture.h"
#include "shell/timer.h"

namespace {
class TipBox_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        First_Run = 0; // the first player is named
        std::memset(Tips_Seen, 0, sizeof Tips_Seen);
        TipBox_PlaceTop();
    }
    static bool Shown(int tip) { return TipBox_Visible == 1 && TipBox_TipId == tip; }
    static void Save_Frame(const std::string& name) {
        if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
            Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
    }
    // The play screen of a level, with the board revealed and its first tip (if any) offered.
    void Play_Level(int level) {
        Level_Crt = level;
        Screen_Set(SCREEN_LEVEL_INTRO);
        Screen_Set(SCREEN_PLAY);
        for (int i = 0; i < 600 && RevealWave_Active == 1; ++i) MainLoop_Pass();
        ASSERT_EQ(RevealWave_Active, 0);
    }
    static uint32_t Region_Sum(int x, int y, int w, int h) {
        std::vector<uint32_t> px(size_t(w) * h);
        EXPECT_TRUE(Video_ReadPixels(x, y, w, h, px.data()));
        uint32_t sum = 0;
        for (uint32_t p : px) sum = sum * 31 + (p & 0xFFFFFF);
        return sum;
    }
};

int Wrapped_Height(Font* font, const std::string& text) {
    Font_Select(font);
    return DrawTextWrapped(text, 0, 0, TipBox_Text_W, 1);
}
} // namespace

TEST_F(TipBox_Test, TheBubbleGrowsWithItsTextAndHoldsItsButton) {
    struct Case {
        int tip, button, min_height;
    } cases[] = {{6, 0, 110}, {2, 1, 110}, {17, 1, 111}, {10, 1, 111}};
    for (const Case& c : cases) {
        ASSERT_EQ(TipBox_Open(c.tip, c.button, 1), 1) << c.tip;
        const int text = Wrapped_Height(Font_Squealer16, Tip_Texts[c.tip]);
        EXPECT_EQ(TipBox_Height, std::max(110, text + 28 + (c.button ? 41 + 12 : 0))) << c.tip;
        EXPECT_GE(TipBox_Height, c.min_height) << c.tip;
        EXPECT_EQ(TipBox_DrawX, 85);
        EXPECT_EQ(TipBox_DrawY, 8);
        if (c.button) {
            EXPECT_EQ(Btn_Continue->x, 85 + 256 - 70);
            EXPECT_EQ(Btn_Continue->y, 8 + TipBox_Height - 41 - 14);
        }
        EXPECT_EQ(TipBox_Open(3, 1, 1), 0); // one tip at a time
        TipBox_Close();
        EXPECT_EQ(TipBox_Open(c.tip, c.button, 1), 0); // once per player
    }
    Player_Crt = 4; // another player sees them all again
    EXPECT_EQ(TipBox_Open(6, 0, 0), 1);
    EXPECT_EQ(Tips_Seen[4][6], 1); // seen the moment it opens
    EXPECT_EQ(Tips_Seen[0][3], 0);
    EXPECT_EQ(TipBox_Open(51, 0, 0), 0);
    EXPECT_EQ(TipBox_Open(-1, 0, 0), 0);
}

// The bubble is measured in one font and written in another: every tip's text, as drawn, fits
// inside it, above its button, and no line runs past the wrap width.
TEST_F(TipBox_Test, EveryTipTextFitsItsBubble) {
    for (int tip = 0; tip <= 20; ++tip) {
        if (tip == 4) {
            EXPECT_EQ(Tip_Texts[4], "");
            continue;
        }
        ASSERT_FALSE(Tip_Texts[tip].empty()) << tip;
        Tips_Seen[0][tip] = 0;
        ASSERT_EQ(TipBox_Open(tip, 1, 1), 1);
        const int drawn = Wrapped_Height(Font_Main, Tip_Texts[tip]);
        EXPECT_LE(14 + drawn, Btn_Continue->y - TipBox_DrawY) << "tip " << tip;
        Font_Select(Font_Main);
        for (const std::string& line : Text_WrapLines(Tip_Texts[tip], TipBox_Text_W))
            EXPECT_LE(Text_Width(line), TipBox_Text_W + Text_Width(" ")) << tip << ": " << line;
        TipBox_Close();
    }
}

TEST_F(TipBox_Test, TheArrowPutsTheBubbleBesideItOnTheScreen) {
    struct Case {
        int x, y, draw_x, draw_y_above; // draw_y_above -1: below the arrow
    } cases[] = {
        {300, 400, 130, 1},
        {300, 50, 130, -1},
        {700, 400, 272, 1},
        {0, 400, 16, 1},
    };
    for (const Case& c : cases) {
        Tips_Seen[0][2] = 0;
        ASSERT_EQ(TipBox_Open(2, 1, 1), 1);
        TipBox_OpenAt(c.x, c.y, -45, 0);
        EXPECT_EQ(TipBox_DrawX, c.draw_x) << c.x << "," << c.y;
        EXPECT_EQ(TipBox_DrawY, c.draw_y_above == 1 ? c.y - TipBox_Height - 16 : c.y + 34 + 16);
        EXPECT_EQ(Btn_Continue->x, TipBox_DrawX + 186); // the button moves with the bubble
        EXPECT_EQ(Btn_Continue->y, TipBox_DrawY + TipBox_Height - 55);
        EXPECT_EQ(TipBox_Pointing, 1);
        EXPECT_EQ(TipBox_Arrow_X, c.x);
        EXPECT_EQ(TipBox_Arrow_Y, c.y);
        TipBox_Close();
    }
    // With no tip shown the arrow is armed but no bubble moves.
    const int x = TipBox_DrawX, y = TipBox_DrawY;
    TipBox_OpenAt(500, 300, -45, 0);
    EXPECT_EQ(TipBox_DrawX, x);
    EXPECT_EQ(TipBox_DrawY, y);
    EXPECT_EQ(TipBox_Visible, 0);
}

// A Space or Enter that was pressed before the tip opened (the one that started the level, or a
// key held through the reveal) is not taken as its answer; a fresh one closes it.
TEST_F(TipBox_Test, AKeyPressedBeforeATipOpensDoesNotCloseIt) {
    for (int key : {VK_SPACE, VK_RETURN}) {
        Input_InjectKey(key, true);
        Input_InjectKey(key, false);
        Platform_PumpEvents();
        Tips_Seen[0][2] = 0;
        ASSERT_EQ(TipBox_Open(2, 1, 1), 1);
        TipBox_Draw();
        EXPECT_TRUE(Shown(2)) << key;
        Input_InjectKey(key, true);
        Platform_PumpEvents();
        TipBox_Draw();
        EXPECT_EQ(TipBox_Visible, 0) << key;
        EXPECT_EQ(Input_KeyDown(key), false); // the closing key is forgotten
        Input_InjectKey(key, false);
        Platform_PumpEvents();
    }
}

TEST_F(TipBox_Test, DrawingDimsTheBoardPulsesTheArrowAndContinueCloses) {
    FrameTime_Ms = 20;
    ASSERT_EQ(TipBox_Open(5, 1, 1), 1);
    TipBox_OpenAt(600, 400, -45, 0);
    Board_Alpha = 1;
    TipBox_Draw();
    EXPECT_FLOAT_EQ(Board_Alpha, 0.75f);
    EXPECT_FLOAT_EQ(TipBox_Arrow_Phase, 10.75f);   // 0.5 degrees per ms
    EXPECT_FLOAT_EQ(TipBox_Arrow_Rot, -45 + 0.9f); // a fiftieth of the way to its target
    EXPECT_FLOAT_EQ(Draw_GetRotation(), 0);
    for (int i = 0; i < 40; ++i) TipBox_Draw();
    EXPECT_LT(TipBox_Arrow_Phase, 360);
    EXPECT_GT(TipBox_Arrow_Rot, -45 * 0.5f); // slowing as it nears 0

    // "Continue": a press and a release over the button.
    const int bx = Btn_Continue->x + 70, by = Btn_Continue->y + 20;
    Mouse_X = bx, Mouse_Y = by, Mouse_Hit = 1, Mouse_Down = 1, Mouse_Released = 0;
    TipBox_Draw();
    Mouse_Hit = 0, Mouse_Down = 0, Mouse_Released = 1;
    TipBox_Draw();
    EXPECT_EQ(TipBox_Visible, 0);
    EXPECT_FLOAT_EQ(Board_Alpha, 1);
    EXPECT_EQ(Tips_Seen[0][5], 1);
    Mouse_Released = 0;

    // Closing triggers: only the tip they are about.
    TipBox_Open(6, 0, 0);
    TipBox_CloseIfTip7();
    EXPECT_TRUE(Shown(6));
    TipBox_Close();
    TipBox_Open(7, 0, 0);
    TipBox_CloseIfTip7();
    EXPECT_EQ(TipBox_Visible, 0);
}

TEST_F(TipBox_Test, TheReminderWaitsForTheMainMenuWithoutADialog) {
    FrameTime_Ms = 16;
    Tip_Reminder_Timer = 20;
    Screen_Crt = SCREEN_LEVEL_MAP;
    TipBox_ReminderTick();
    EXPECT_EQ(Tip_Reminder_Timer, 4);
    TipBox_ReminderTick();
    EXPECT_EQ(Tip_Reminder_Timer, -1); // due, elsewhere
    Screen_Crt = SCREEN_MAIN_MENU;
    Dialog_Open(nullptr, nullptr, 1);
    TipBox_ReminderTick();
    EXPECT_EQ(Tip_Reminder_Timer, -1);
    EXPECT_EQ(TipBox_Visible, 0);
    Dialog_Close();
    TipBox_ReminderTick();
    EXPECT_TRUE(Shown(20));
    EXPECT_EQ(Tip_Reminder_Timer, 0); // done
    TipBox_ReminderTick();
    EXPECT_EQ(Tip_Reminder_Timer, 0);
    TipBox_Close();

    // Seen before: the reminder keeps waiting and never shows.
    Tip_Reminder_Timer = -1;
    for (int i = 0; i < 5; ++i) TipBox_ReminderTick();
    EXPECT_EQ(TipBox_Visible, 0);
    EXPECT_EQ(Tip_Reminder_Timer, -1);
}

// On the main menu the reminder sits over the menu, and Esc closes it there.
TEST_F(TipBox_Test, TheReminderOpensOverTheMainMenu) {
    Tip_Reminder_Timer = 1;
    Screen_Set(SCREEN_MAIN_MENU);
    for (int i = 0; i < 260; ++i) MainLoop_Pass(); // the intro runs its course
    EXPECT_TRUE(Shown(20));
    Save_Frame("tip_reminder_menu");
    Pass_With_Keys({VK_ESCAPE});
    EXPECT_EQ(TipBox_Visible, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
}

// A tip that holds the board stops the clock, the sand and the board; one that does not lets
// them run. Meanwhile the hourglass keeps feeding grains it cannot move: they pile up at the neck
// only until more would change nothing on the screen.
TEST_F(TipBox_Test, APausingTipHoldsTheBoardAndTheSandStopsGrowing) {
    Play_Level(2); // tip 3 points at the hourglass
    ASSERT_TRUE(Shown(3));
    ASSERT_EQ(TipBox_PausesBoard, 1);
    const int left = Time_Left;
    for (int i = 0; i < 10; ++i) MainLoop_Pass();
    EXPECT_EQ(Time_Left, left);
    Save_Frame("tip_hourglass");
    for (int i = 0; i < 220; ++i) MainLoop_Pass(); // two grains a frame: the glass is full
    EXPECT_EQ(Sand_List.Count(), Sand_Max);
    // The glass right of the pulsing arrow and below the bubble.
    const uint32_t glass = Region_Sum(Hourglass_X + 24, Hourglass_Y + 30, 92, 86);
    for (int i = 0; i < 60; ++i) MainLoop_Pass();
    EXPECT_EQ(Sand_List.Count(), Sand_Max);
    EXPECT_EQ(Region_Sum(Hourglass_X + 24, Hourglass_Y + 30, 92, 86), glass);
    EXPECT_EQ(Time_Left, left);

    Pass_With_Keys({VK_ESCAPE}); // the play screen takes Esc first: neither pause nor close
    EXPECT_TRUE(Shown(3));
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    Pass_With_Keys({VK_RETURN});
    EXPECT_EQ(TipBox_Visible, 0);
    for (int i = 0; i < 120; ++i) MainLoop_Pass();
    EXPECT_LT(Time_Left, left);
    EXPECT_LT(Sand_List.Count(), 200u); // the pile falls and the glass runs as usual
    EXPECT_FLOAT_EQ(Board_Alpha, 1);
}

// Frames of tips over the board, saved for a look when SPARKVALE_TEST_FRAMES names a folder.
TEST_F(TipBox_Test, TipsAreDrawnOverTheBoard) {
    Play_Level(1);
    ASSERT_TRUE(Shown(0));
    EXPECT_EQ(TipBox_Pointing, 1);
    for (int i = 0; i < 20; ++i) MainLoop_Pass();
    EXPECT_FLOAT_EQ(Board_Alpha, 0.75f);
    Save_Frame("tip_first_move");

    TipBox_PlaceTop();
    Tips_Seen[0][17] = 0;
    Level_Crt = 13;
    TipBox_Open(17, 1, 1);
    TipBox_OpenAt(Cell_X(2) - 86, Cell_Y(5), -45, 0);
    for (int i = 0; i < 30; ++i) MainLoop_Pass();
    Save_Frame("tip_bomb_long_text");

    TipBox_Close();
    Play_Level(3);
    ASSERT_TRUE(Shown(5));
    for (int i = 0; i < 30; ++i) MainLoop_Pass();
    Save_Frame("tip_hammer");
}

// Every level that teaches something has it on its board when the tip opens, so the arrow shows
// it; the launcher tip in particular takes no other press until its launcher is clicked. The
// board comes up frame by frame as in play, without drawing.
TEST_F(TipBox_Test, TheShippedLevelsHoldWhatTheirTipsPointAt) {
    struct Case {
        int level, tip;
    } cases[] = {{1, 0},  {2, 3},  {3, 5},   {4, 8},   {5, 12}, {6, 13},
                 {7, 15}, {8, 16}, {13, 17}, {16, 18}, {20, 19}};
    FrameTime_Ms = 16, FrameTime_Sec = 0.016f;
    for (const Case& c : cases) {
        Level_Crt = c.level;
        Screen_Set(SCREEN_LEVEL_INTRO);
        Screen_Set(SCREEN_PLAY);
        for (int i = 0; i < 600 && RevealWave_Active == 1; ++i) {
            RevealWave_Step();
            Table_Update();
        }
        EXPECT_TRUE(Shown(c.tip)) << "level " << c.level;
        EXPECT_EQ(TipBox_Pointing, 1) << "level " << c.level;
    }
}
