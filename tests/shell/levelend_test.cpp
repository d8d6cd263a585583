// The level-end screen through the real main loop after a real start-up: a won level's phases,
// its bonus count and its way on; a lost match under the game-over banner; the closing box after
// the last level. Frames are kept for a look when SPARKVALE_TEST_FRAMES names a folder.
#include "shell/levelend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/draw.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "board/tileset.h"
#include "effects/background.h"
#include "effects/gfx.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/highscores.h"
#include "shell/levelflow.h"
#include "shell/levelmap.h"
#include "shell/mainloop.h"
#include "shell/resources.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "support/started_fixture.h"
#include "support/play_input.h"
#include "shell/timer.h"

namespace {

class LevelEnd_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        First_Run = 0;
        Player_Crt = 0;
        for (int& seen : Tips_Seen[0]) seen = 1; // a player past the tutorial: no tips hold play
        Relaxed_Mode = 0;
    }
    void TearDown() override {
        Dialog_Close();
        Relaxed_Mode = 0;
        Started_Test::TearDown();
    }

    // Level `level` started from the map and played until only its last step is left.
    static void Play_Level(int level) {
        LevelMap_StartLevel(level);
        InGame_OnStart();
        Passes_Until([] { return RevealWave_Active == 0; });
        Warn90_Done = Warn30_Done = LowTime_Offer_Done = 1;
        Bonus_Time_Pool = 0;
        Match_Score = Score_Start_Level = 5000;
        FrameTime_Ms = 16;
    }
    // Won with `left` ms on the clock.
    static void Win_Level(int level, int left) {
        Play_Level(level);
        Time_Left = left;
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y) Table[x][y].background = 0;
        Level_UpdateTimer();
        ASSERT_EQ(Screen_Crt, SCREEN_LEVEL_END);
        ASSERT_EQ(Level_Result, 1);
    }
    // Lost: the last life runs out with the clock.
    static void Lose_Level(int level) {
        Play_Level(level);
        Match_Lives = 1;
        Time_Left = 10;
        Level_UpdateTimer();
        TimeOutDialog_Close();
        ASSERT_EQ(Screen_Crt, SCREEN_LEVEL_END);
        ASSERT_EQ(Level_Result, 2);
    }
    // Passes until `done` holds (at most `max`); the level-end time they took, in ms.
    template <class F> static int Passes_Until(F done, int max = 2000) {
        int ms = 0;
        for (int i = 0; i < max && !done(); ++i) {
            MainLoop_Pass();
            ms += int(FrameTime_Ms);
        }
        return ms;
    }
    static void Passes(int n) {
        for (int i = 0; i < n; ++i) MainLoop_Pass();
    }
    // The level-end buttons, by their places along the bottom.
    static void Click_Main_Menu() { Click(64 + 70, 551 + 20); }
    static void Click_Replay() { Click(330 + 70, 551 + 20); }
    static void Click_Next() { Click(596 + 70, 551 + 20); }
    static void Click_Highscores_Ok() { Click(399, 430); }

    static int Count_Kind(int kind) {
        int n = 0;
        Gfx_List.ForEach([&](Gfx_Obj* o) { n += o->name == kind; });
        return n;
    }
    static int Board_Cells_Not_Void() {
        int n = 0;
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y) n += Table[x][y].is_void == 0;
        return n;
    }
    static void Save_Frame(const std::string& name) {
        if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
            Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
    }
};

} // namespace

// A timed win: the tiles fly off with the jingle at one second, the level-done dialog opens at
// four and counts the bonus into the scores at 400 points a second; the buttons wait for the
// count, a key makes it final, and the next Enter goes on to the next level's intro.
TEST_F(LevelEnd_Test, AWonLevelCelebratesCountsItsBonusAndGoesOn) {
    Win_Level(1, 50016); // 50 s left after this frame: a bonus of 1000
    const int cells = Board_Cells_Not_Void();
    float alpha = Board_Alpha;
    const int first_second = Passes_Until([&] {
        EXPECT_LE(Board_Alpha, alpha); // fading, never below 0
        EXPECT_GE(Board_Alpha, 0.0f);
        alpha = Board_Alpha;
        return Count_Kind(GFX_TILE_FLY) > 0;
    });
    EXPECT_NEAR(first_second, 1000, 20);
    EXPECT_EQ(Count_Kind(GFX_TILE_FLY), cells); // every cell of level 1 lies inside the view
    for (int tile : Win_Tiles) {
        EXPECT_GE(tile, 0);
        EXPECT_LT(tile, Tilesets[Win_Tileset_Id].tiles_count);
    }
    EXPECT_EQ(Dialog_Active, 0);

    const int to_dialog = Passes_Until([] { return Dialog_Active == 1; });
    EXPECT_NEAR(first_second + to_dialog, 4000, 40);
    EXPECT_EQ(Dialog_DrawFn, LevelDoneDialog_Draw);
    EXPECT_GT(Count_Kind(GFX_SPIRAL_3D), 0); // fireworks meanwhile
    EXPECT_EQ(TimeBonus_Points, 1000);
    Passes(62); // about a second: some 400 points counted
    EXPECT_NEAR(double(TimeBonus_Shown), 600, 60);
    Save_Frame("levelend_won_counting");

    // A click while the count runs makes it final, and pushes nothing: the buttons were away.
    Click_Next();
    EXPECT_EQ(TimeBonus_Shown, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
    Passes(120);
    EXPECT_EQ(Board_Alpha, 0.0f); // spent exactly, not below
    Save_Frame("levelend_won");

    Hit_Key(VK_RETURN);
    MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 2);
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Match_Score, 5000 + 1000 + 1000);
}

// In the relaxed mode there is no bonus to count: "Next Level" can be pushed at once.
TEST_F(LevelEnd_Test, ARelaxedWinShowsTheButtonsAtOnce) {
    Relaxed_Mode = 1;
    Win_Level(2, -30000);
    EXPECT_EQ(TimeBonus_Shown, 0);
    Click_Next();
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 3);
}

// A won level's tiles stand at three quarters of the board's alpha in the first second and at half
// of it afterwards; a lost match's stay whole for three seconds while its pieces fade, and then
// fade with them. The board is drawn at the board's alpha, so each phase lends it the tiles' own.
TEST_F(LevelEnd_Test, TheTilesFadeAtTheirOwnShareOfTheBoardAlpha) {
    Win_Level(1, 50000);
    // The tiles alone, over black: no pieces, effects, background, banners or dialog.
    Pieces_Clear();
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) Table[x][y].piece_id = nullptr;
    Gfx_ClearAll();
    Background_Index = -1;
    Image* const you_win = Img_YouWin;
    Image* const game_over = Img_GameOver;
    Img_YouWin = Img_GameOver = nullptr;
    const int fireworks = LevelEnd_Fx_Timer; // never reset by the game: given back below
    LevelEnd_Fx_Timer = 1 << 30;             // no fireworks
    LevelDone_Delay = 0;
    FrameTime_Ms = 0, FrameTime_Sec = 0;
    Draw_SetClearColor(0, 0, 0);
    const int x0 = Cell_X(0) - View_Offset_X, y0 = Cell_Y(0) - View_Offset_Y;
    const int w = Table_W * Cell_W, h = std::min(Table_H * Cell_H, 540 - y0);
    const auto tiles = [&] {
        std::vector<uint32_t> px(size_t(w) * h);
        EXPECT_TRUE(Video_ReadPixels(x0, y0, w, h, px.data()));
        double sum = 0;
        for (uint32_t p : px) sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
        return sum;
    };
    Draw_Cls();
    Board_Alpha = 1;
    Table_Draw();
    const double whole = tiles();
    ASSERT_GT(whole, 0);

    struct Case {
        const char* name;
        int result;
        bool first_phase;
        float board, tiles;
    } cases[] = {{"won, first second", 1, true, 0.8f, 0.6f},
                 {"won, afterwards", 1, false, 0.8f, 0.4f},
                 {"lost, first three seconds", 2, true, 0.4f, 1.0f},
                 {"lost, afterwards", 2, false, 0.4f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level_Result = c.result;
        LevelEnd_Win_Timer = c.first_phase ? 500 : 0;
        LevelEnd_Lose_Timer = c.first_phase ? 2000 : 0;
        Board_Alpha = c.board;
        LevelEnd_Frame();
        EXPECT_NEAR(tiles() / whole, c.tiles, 0.03);
        EXPECT_FLOAT_EQ(Board_Alpha, c.board); // lent, and given back
    }
    Img_YouWin = you_win;
    Img_GameOver = game_over;
    LevelEnd_Fx_Timer = fireworks;
}

// A key pressed during the celebration, before the level-done dialog is up, is no answer to it:
// the dialog opens and waits, a relaxed win for the way on, a timed one counting its bonus.
TEST_F(LevelEnd_Test, AKeyPressedBeforeTheLevelDoneDialogIsNoAnswerToIt) {
    struct Case {
        int relaxed, key;
    } cases[] = {{1, VK_RETURN}, {0, VK_RETURN}, {0, VK_SPACE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "relaxed " << c.relaxed << ", key " << c.key);
        Relaxed_Mode = c.relaxed;
        Win_Level(2, c.relaxed ? -30000 : 50016);
        Passes(30);
        Hit_Key(c.key);
        Passes_Until([] { return Dialog_Active == 1; });
        Passes(10);
        EXPECT_EQ(Dialog_Active, 1);
        EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
        if (c.relaxed == 0) {
            EXPECT_GT(TimeBonus_Shown, 0);
        }
        // Pressed now, it answers: on to level 3, or the count made final.
        Hit_Key(c.key);
        MainLoop_Pass();
        if (c.relaxed) {
            EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
        } else {
            EXPECT_EQ(TimeBonus_Shown, 0);
        }
        Dialog_Close();
    }
}

// Esc with no dialog open leaves for the menu without a save: the win saved already.
TEST_F(LevelEnd_Test, EscBeforeTheDialogLeavesWithoutASave) {
    Win_Level(1, 50000);
    const std::string record = Read("match_0.qzm");
    Passes(10);
    Hit_Key(VK_ESCAPE);
    MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    EXPECT_EQ(Read("match_0.qzm"), record);
    EXPECT_EQ(Int_At("match_0.qzm", 16), 2);
}

// A lost match: for three seconds the tiles stand at full alpha while the pieces fade, then only
// the background and the game-over banner are left. "Replay Level" goes back to the level lost.
TEST_F(LevelEnd_Test, ALostMatchFadesUnderTheBannerAndOffersAReplay) {
    Lose_Level(4);
    EXPECT_EQ(Level_Crt, 5);
    EXPECT_EQ(Match_Score, 0); // the match is over: a new one stands ready
    EXPECT_EQ(Size("match_0.qzm"), -1);
    Passes(90);
    Save_Frame("levelend_lost_fading");
    EXPECT_GT(Board_Alpha, 0.0f);
    Passes(160);
    EXPECT_EQ(Board_Alpha, 0.0f);
    Save_Frame("levelend_lost");
    // The match placed in the empty table: three seconds on, the table shows its row.
    EXPECT_EQ(Dialog_Active, 1);
    EXPECT_EQ(Highscore_Row, 0);
    Save_Frame("levelend_lost_highscores");
    Click_Highscores_Ok();
    EXPECT_EQ(Dialog_Active, 0);
    Click_Next(); // no such button here
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
    Click_Replay();
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 4);
}

// A lost match whose next level is already completed offers that level, and Esc still leaves.
TEST_F(LevelEnd_Test, ALostMatchBeforeACompletedLevelOffersIt) {
    Player_LevelState[0][8] = 1;
    Lose_Level(7);
    Passes(5);
    Click_Next();
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 8);

    Lose_Level(9);
    Passes(5);
    Hit_Key(VK_ESCAPE);
    MainLoop_Pass();
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
}

// After the last level no level-done dialog opens: the closing box fades in until a key or a
// click enters the match into the highscores and starts a new one. The click that does it, on
// "Main Menu" too where that button stands at once (a relaxed match has no bonus to count), only
// opens the table; "Main Menu" leaves after the table is closed.
class LevelEnd_Last_Test : public LevelEnd_Test, public testing::WithParamInterface<int> {};

TEST_P(LevelEnd_Last_Test, TheLastLevelEndsWithTheClosingBox) {
    Relaxed_Mode = GetParam();
    Win_Level(Level_Last, Relaxed_Mode ? -30000 : 50000);
    EXPECT_EQ(Level_Crt, 1); // wrapped round
    int stars = 0;           // star bursts every 2 to 4 s
    for (int i = 0; i < 400; ++i) {
        MainLoop_Pass();
        stars = std::max(stars, Count_Kind(GFX_STAR_3D));
    }
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Highscore_Done, 0);
    EXPECT_FLOAT_EQ(FinalText_Alpha, 1.0f);
    EXPECT_GT(stars, 0);
    Save_Frame("levelend_last");
    Click_Main_Menu(); // the click that submits
    Passes(5);
    EXPECT_EQ(Highscore_Done, 1);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
    EXPECT_EQ(Match_Score, 0);
    EXPECT_EQ(Size("match_0.qzm"), -1);
    EXPECT_EQ(Dialog_Active, 1); // the table, with the match's row highlighted
    EXPECT_EQ(Dialog_UpdateFn, HighscoresDialog_Update);
    EXPECT_EQ(Highscores_Highlight, 0);
    Click_Highscores_Ok();
    Passes(2);
    Click_Main_Menu();
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
}

INSTANTIATE_TEST_SUITE_P(TimedAndRelaxed, LevelEnd_Last_Test, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param ? std::string("Relaxed") : std::string("Timed");
                         });
