#include "shell/timer.h"

#include <algorithm>
#include <cstdio>

#include "board/autoplay.h"
#include "board/draw.h"
#include "board/hammer.h"
#include "board/levelfile.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/particles.h"
#include "effects/sound.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/highscores.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/menuintro.h"
#include "shell/resources.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"

namespace {
constexpr int Panel_W = 400, Panel_H = 300; // every time dialog's frame
constexpr int Kv_W = 140, Kv_H = 41;        // a menu button
constexpr int Bought_Ms = 120000;           // what one life buys

struct Time_Dialog {
    int x = 0, y = 0;
    ButtonAnim* btn_a = nullptr;
    ButtonAnim* btn_b = nullptr;
};
Time_Dialog LowTime_Dlg, TimeOut_Dlg, LevelDone_Dlg;

void Panel_Draw(const Time_Dialog& d) {
    Draw_SetAlpha(1);
    Draw_ImageRect(Img_Frame, d.x, d.y, Panel_W, Panel_H);
    Draw_SetColor(255, 255, 255);
}

// The last twenty seconds tick: each listed second sounds once, as the clock crosses it.
void Countdown_Ticks(int t0) {
    for (int s : Time_Warning_Secs) {
        if (!(Time_Left / 1000 <= s && t0 / 1000 > s)) continue;
        Sound_Play(SFX_TIME_ALARM, 0, Player_Vol_Fx[Player_Crt], 1.0f, 0);
        Particles_FromImage({.image = Img_Map_Hourglass,
                             .spawn_fn = HourglassFx_Spawn,
                             .update_fn = HourglassFx_Particle,
                             .n = 50,
                             .x0 = Hourglass_X,
                             .y0 = Hourglass_Y,
                             .spacing = 1.0f,
                             .particle_image = Img_Spark8,
                             .frames = 32,
                             .scale = 0.5f,
                             .anim_period = 1});
    }
}

// The match's line in the highscore table, the name as character codes, -1 past its end.
Highscore_Slot Match_Entry(int end_level) {
    Highscore_Slot e;
    e.user_id = Player_Crt;
    e.score = Match_Score;
    e.start_level = Match_Level_First;
    e.end_level = end_level;
    e.played_time = Match_Played_Time / 1000;
    int* names[9] = {&e.name1, &e.name2, &e.name3, &e.name4, &e.name5,
                     &e.name6, &e.name7, &e.name8, &e.name9};
    const std::string& name = Player_Names[Player_Crt];
    for (int i = 0; i < 9; ++i)
        *names[i] = i < static_cast<int>(name.size()) ? static_cast<unsigned char>(name[i]) : -1;
    return e;
}
} // namespace

// ---- the clock ---------------------------------------------------------------------------------
void Level_ResetTimer() {
    Warn30_Done = 0;
    LowTime_Offer_Done = 0;
    Warn90_Done = 0;
}

void Level_UpdateTimer() {
    if (Screen_Crt == SCREEN_PAUSE) return;
    const int t0 = Time_Left;
    Table_CountTiles();

    const int d = Level_SpeedFactor > 0 ? Trunc(FrameTime_Ms * Level_SpeedFactor)
                                        : Trunc(static_cast<float>(FrameTime_Ms));
    Clock_Run(d);

    if (Relaxed_Mode == 0) {
        // No offer over a cleared board: the dialog would stay up over the level-end screen and
        // its closing would send the won level back into play, to be won and booked again.
        if (LowTime_Offer_Done == 0 && Time_Left < LowTime_Threshold && Match_Lives > 0 &&
            Remaining_Tiles > 0) {
            LowTimeDialog_Open();
            LowTime_Offer_Done = 1;
        }
        if (Warn90_Done == 0 && Time_Left < 90000) {
            Hourglass_StartFlash(750, 6);
            Warn90_Done = 1;
        }
        if (Warn30_Done == 0 && Time_Left < 30000) {
            Hourglass_StartFlash(500, 6);
            Warn30_Done = 1;
        }
        if (Time_Left < 0) { // the saved-up bonus seconds are spent first
            Clock_SpendPool();
            if (Time_Left < 0) {
                Score_LoseLife();
                Sound_PlayDynamic(SFX_GAME_OVER, 0, Player_Vol_Fx[Player_Crt], 0.75f);
                TimeOutDialog_Open();
                return; // a time-out beats a board cleared in the same step
            }
        }
    }
    if (Remaining_Tiles == 0) {
        Level_Won();
        return;
    }
    if (Bonus_Time_Pool == 0 && Relaxed_Mode == 0) Countdown_Ticks(t0);
}

void Level_Won() {
    int bonus = 0;
    if (Relaxed_Mode == 0) {
        Score_Add(1000);
        bonus = (Time_Left - Time_Bought) * 20 / 1000; // bought time earns nothing
        if (bonus > 0)
            Score_Add(bonus);
        else
            bonus = 0;
    }
    TimeBonus_Points = bonus;
    LevelDone_Score = Match_Score - Score_Start_Level;
    Hammer_SetPoints(0);

    LevelDone_Delay = 4000;
    TimeBonus_Shown = bonus;
    // The hourglass starts as full as the level's was; an empty clock has no hourglass to show.
    TimeBonus_HourglassFull =
        Time_Left > 0 ? int64_t{bonus} * (int64_t{Time_Max} + Time_Bought) / Time_Left : 0;
    Level_Result = 1;

    if (AutoPlay_On == 0) {
        // The level end books the win, then saves the match at the next level on top of it.
        Screen_Set(SCREEN_LEVEL_END);
        return;
    }
    // Auto-play goes straight on without the end screen, which books a win: the next level is
    // only opened, as its start would, so the record saved at it never names a locked level.
    const int next = Level_NextOf(Level_Crt);
    Level_Open(next);
    if (Match_SaveAll(next, 0)) { // the match as it stands at the next level
        Level_Crt = 2;            // the record's level takes its place
        Match_Resume();
    } else { // no record to go on from: the next level from its file
        Level_Crt = next;
        Level_LoadCurrent();
    }
    InGame_OnStart();
}

// ---- the low-time dialog -----------------------------------------------------------------------
void LowTimeDialog_Open() {
    Screen_Crt = SCREEN_PAUSE; // the pause screen draws the board under the dialog
    Time_Dialog& d = LowTime_Dlg;
    d.x = Screen_CX - Panel_W / 2;
    d.y = Screen_CY - Panel_H / 2;
    if (!d.btn_a) {
        const int y = d.y + Panel_H - Kv_H - 20;
        d.btn_a =
            ButtonAnim::CreateType(BUTTON_TYPE_KV, d.x + 40, y, "Buy Time", LowTimeDialog_OnBuy, 0);
        d.btn_b = ButtonAnim::CreateType(BUTTON_TYPE_KV, d.x + Panel_W - Kv_W - 40, y, "Risk it",
                                         LowTimeDialog_Close, 0);
    }
    Dialog_DropKeys({VK_ESCAPE});
    Dialog_Open(LowTimeDialog_Update, LowTimeDialog_Draw, 0);
}

void LowTimeDialog_Update() {
    if (Input_KeyHit(VK_ESCAPE)) {
        LowTimeDialog_Close();
        return;
    }
    LowTime_Dlg.btn_a->Update();
    LowTime_Dlg.btn_b->Update();
}

namespace {
// The two time dialogs act only while the slot holds them: a key and a button in one frame, or
// a late release, must not close one twice (a second close would restart a lost match's level).
bool LowTime_Open() { return Dialog_Active == 1 && Dialog_UpdateFn == LowTimeDialog_Update; }
bool TimeOut_Open() { return Dialog_Active == 1 && Dialog_UpdateFn == TimeOutDialog_Update; }
} // namespace

void LowTimeDialog_OnBuy() {
    if (!LowTime_Open()) return;
    Clock_Buy(Bought_Ms);
    Score_LoseLife();
    LowTime_Offer_Done = 0; // offered again the next time the clock runs low
    LowTimeDialog_Close();
}

void LowTimeDialog_Close() {
    if (!LowTime_Open()) return;
    Board_SetAlpha(1.0f);
    Screen_Crt = SCREEN_PLAY; // straight back to play, keys kept
    Dialog_Close();
}

void LowTimeDialog_Draw() {
    const Time_Dialog& d = LowTime_Dlg;
    Panel_Draw(d);
    Font_Select(Font_Squealer16);
    DrawTextWrapped(" 1 minute warning! Do you want To buy 2 minutes with 1 life?", d.x + 30,
                    d.y + 60, 340, 0);
    d.btn_a->Draw();
    d.btn_b->Draw();
    Draw_SetAlpha(Board_Alpha);
}

// ---- the time-out dialog -----------------------------------------------------------------------
void TimeOutDialog_Open() {
    Screen_Crt = SCREEN_PAUSE;
    Time_Dialog& d = TimeOut_Dlg;
    d.x = Screen_CX - Panel_W / 2;
    d.y = Screen_CY - Panel_H / 2;
    if (!d.btn_a)
        d.btn_a = ButtonAnim::CreateType(BUTTON_TYPE_KV, d.x + Panel_W / 2 - Kv_W / 2,
                                         d.y + Panel_H - Kv_H - 20, "Ok", TimeOutDialog_Close, 0);
    // Play never reads Enter: one pressed long ago would otherwise close this unseen.
    Dialog_DropKeys({VK_ESCAPE, VK_RETURN});
    Dialog_Open(TimeOutDialog_Update, TimeOutDialog_Draw, 0);
}

void TimeOutDialog_Update() {
    if (Input_KeyHit(VK_ESCAPE) || Input_KeyHit(VK_RETURN)) {
        TimeOutDialog_Close();
        return;
    }
    TimeOut_Dlg.btn_a->Update();
}

void TimeOutDialog_Close() {
    if (!TimeOut_Open()) return;
    Board_SetAlpha(1.0f);
    Screen_Crt = SCREEN_PLAY;
    Dialog_Close();
    Match_AfterTimeOut();
}

void TimeOutDialog_Draw() {
    const Time_Dialog& d = TimeOut_Dlg;
    Panel_Draw(d);
    Font_Select(Font_Squealer20);
    DrawTextWrapped("Time's up...", d.x + 40, d.y + 50, 320, 0);
    DrawTextWrapped(Match_Lives <= 0 ? "Game lost" : "Life lost", d.x + 40, d.y + 100, 320, 0);
    d.btn_a->Draw();
    Draw_SetAlpha(Board_Alpha);
}

// ---- the match's ends --------------------------------------------------------------------------
void Match_AfterTimeOut() {
    if (Match_Lives > 0) { // the same level again on the spot, from its file
        Match_SaveAll(Level_Crt, 0);
        Level_LoadCurrent();
        return;
    }
    const int rank = Highscore_FindRank(Match_Score);
    std::printf("%d\n", rank);
    if (rank != -1) {
        Highscore_Insert(rank, Match_Entry(Level_Crt));
        Highscores_Save();
        Highscore_Row = rank;
        LevelDone_Delay = 3000;
    } else {
        LevelDone_Delay = 0;
    }
    Match_New();
    Level_Result = 2;
    Screen_Set(SCREEN_LEVEL_END);
}

void Match_SubmitHighscore() {
    const int rank = Highscore_FindRank(Match_Score);
    if (rank != -1) {
        Highscore_Insert(rank, Match_Entry(Level_LastPlayed));
        Highscores_Save();
    }
    HighscoresDialog_Open(rank);
    LevelDone_Delay = 0;
    Match_New();
}

// ---- the level-done dialog ---------------------------------------------------------------------
void LevelDoneDialog_Open() {
    LevelDone_Dlg.x = Screen_CX - Panel_W / 2;
    LevelDone_Dlg.y = Screen_CY - 100;
    // The level-end screen keeps its input and closes the dialog itself, on keys it reads only
    // while the dialog is up: one pressed during the celebration must not go on unseen.
    Dialog_DropKeys({VK_ESCAPE, VK_RETURN, VK_SPACE});
    Dialog_Open(nullptr, LevelDoneDialog_Draw, 1);
}

void LevelDoneDialog_Draw() {
    const int x = LevelDone_Dlg.x + 40, y = LevelDone_Dlg.y;
    Panel_Draw(LevelDone_Dlg);
    Font_Select(Font_Squealer16);
    DrawTextWrapped("Congratulations!", x, y + 30, 392, 0);
    DrawTextWrapped("You have won the level!", x, y + 60, 392, 0);
    DrawTextWrapped("Score: " + std::to_string(LevelDone_Score - TimeBonus_Shown), x, y + 100, 392,
                    0);
    DrawTextWrapped("Total Score: " + std::to_string(Match_Score - TimeBonus_Shown), x, y + 160,
                    392, 0);
    if (Relaxed_Mode == 0) {
        Hourglass_Draw(static_cast<int>(TimeBonus_HourglassFull), static_cast<int>(TimeBonus_Shown),
                       0, LevelDone_Dlg.x + 220, y + 80);
        DrawTextWrapped("Bonus Score: " + std::to_string(TimeBonus_Points - TimeBonus_Shown), x,
                        y + 130, 392, 0);
    }
    Draw_SetAlpha(Board_Alpha);
}

void LevelDoneDialog_Update() {
    if (Input_KeyHit(VK_ESCAPE) || Input_KeyHit(VK_RETURN)) LevelDoneDialog_Close();
}

void LevelDoneDialog_Close() { Dialog_Close(); }
