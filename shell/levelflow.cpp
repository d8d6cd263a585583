#include "shell/levelflow.h"

#include <algorithm>

#include "board/draw.h"
#include "board/levelfile.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/background.h"
#include "effects/gfx.h"
#include "effects/music.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelmap.h"
#include "shell/resources.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

namespace {
// The per-level tables are indexed by level number; a number outside them books nothing.
bool Level_InTables(int level) { return level >= 1 && level < Levels_Max; }

void Reset_Drawing(float alpha) {
    Draw_SetAlpha(alpha);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
}
} // namespace

// ---- buttons -----------------------------------------------------------------------------------
void InGame_CreateButtons() {
    const int kv_w = 140, kv_h = 41, play_w = 112;
    const int bottom = Screen_H - kv_h - 8;
    const int left = 64, middle = Trunc(Screen_CX - kv_w * 0.5f), right = Screen_W - kv_w - 64;
    Btn_Start = ButtonAnim::CreateType(BUTTON_TYPE_PLAY, Trunc(Screen_CX - play_w * 0.5f),
                                       Screen_CY, Txt_MainMenu[1], InGame_OnStart, 0);
    Btn_MainMenu =
        ButtonAnim::CreateType(BUTTON_TYPE_KV, left, bottom, Txt_InGame[1], InGame_OnMainMenu, 0);
    Btn_ReplayLevel = ButtonAnim::CreateType(BUTTON_TYPE_KV, middle, bottom, Txt_InGame[2],
                                             InGame_OnReplayLevel, 0);
    Btn_NextLevel =
        ButtonAnim::CreateType(BUTTON_TYPE_KV, right, bottom, Txt_InGame[3], InGame_OnNextLevel, 0);
    Btn_SkipLevel =
        ButtonAnim::CreateType(BUTTON_TYPE_KV, right, bottom, Txt_InGame[4], InGame_OnSkipLevel, 0);
    Btn_ResumeGame =
        ButtonAnim::CreateType(BUTTON_TYPE_KV, right, bottom, Txt_InGame[5], InGame_OnResume, 0);
    Btn_Continue =
        ButtonAnim::CreateType(BUTTON_TYPE_KV, middle, 176, Txt_InGame[6], InGame_OnContinue, 0);
}

void InGame_OnStart() {
    Screen_Set(SCREEN_PLAY);
    Level_Result = 0;
    Bckg_EndCycle();
}

void InGame_OnMainMenu() {
    // A fresh match with nothing scored and no life lost is not worth a saved file.
    if (Match_Score == 0 && Match_Lives == 3) {
        Screen_Set(SCREEN_MAIN_MENU);
        Dialog_Close();
        return;
    }
    // From the pause the level is still running: it is saved with its board.
    Match_SaveAll(Level_Crt, Screen_Crt == SCREEN_PAUSE ? 1 : 0);
    Dialog_Close();
    Screen_Set(SCREEN_MAIN_MENU);
}

void InGame_OnReplayLevel() {
    if (Screen_Crt == SCREEN_LEVEL_END) Level_Crt = Level_LastPlayed; // undo the advance
    Screen_Set(SCREEN_LEVEL_INTRO);
}

void InGame_OnNextLevel() {
    Dialog_Close();
    Music_NextTrack();
    Screen_Set(SCREEN_LEVEL_INTRO); // Level_Finish has advanced Level_Crt already
}

void InGame_OnResume() {
    Board_SetAlpha(1.0f);
    Screen_Crt = SCREEN_PLAY; // straight back: no key flush, no fresh start of play
}

void InGame_OnContinue() { TipBox_Close(); }

void InGame_OnSkipLevel() {
    if (!Level_InTables(Level_LastPlayed)) return;
    Player_LevelSkipped[Player_Crt][Level_LastPlayed] = 1;
    Player_SkipsLeft[Player_Crt] -= 1;
    Screen_Set(SCREEN_LEVEL_INTRO);
}

void Level_LoadCurrent() { Level_LoadNumber(Level_Crt); }

// ---- level intro -------------------------------------------------------------------------------
void LevelIntro_Enter() {
    Board_SetAlpha(0);
    LevelIntro_Alpha = 0;
    LevelIntro_TextAlpha = 0;
    Background_Pick(Level_Crt, Level_NewStarted);
    Bckg_ResetCycle();
    Rectangles_StartReveal();
    Ambient_Reset();
    Input_FlushKeys();
}

void LevelIntro_Frame() {
    Draw_Cls();
    // While the pictures cross over nothing else is drawn and no key is read.
    if (Background_Fading == 1) {
        View_CoverScreen();
        Background_Transition();
        Gfx_UpdateAll();
        Gfx_DrawLayerBack();
        Gfx_DrawLayerMid();
        return;
    }
    Background_Draw(1.0f, Background_Index);
    Gfx_UpdateAll();
    Gfx_DrawLayerBack();
    Gfx_DrawLayerMid();
    Ambient_Update();

    // The board stays all but hidden behind the intro.
    LevelIntro_Alpha = std::min(LevelIntro_Alpha + 0.05f * FrameTime_Sec, 0.05f);
    Board_SetAlpha(LevelIntro_Alpha);
    Draw_SetAlpha(0);
    Table_Draw();
    Draw_SetAlpha(LevelIntro_Alpha);
    Draw_SetBlend(BLEND_ALPHA);
    Pieces_Draw();

    Font_Select(Font_Main);
    Reset_Drawing(LevelIntro_TextAlpha);
    Btn_Start->Update();
    Btn_Start->Draw();

    const int y0 = Btn_Start->y;
    // The captions share their panel's alpha: both fade in over about four seconds.
    Draw_SetAlpha(LevelIntro_Alpha * 2 + LevelIntro_TextAlpha * 0.25f);
    Draw_Image(Img_Fond_Game_Datas, Trunc(Screen_CX - Image_Width(Img_Fond_Game_Datas) * 0.5f),
               y0 + 140);
    Draw_SetColor(255, 255, 255);
    const std::string name = Level_Crt >= Levels_Max ? "Bonus Level" : "Level";
    DrawText_Centered(name + " " + std::to_string(Level_Crt), Screen_CX, y0 + 180);
    if (Relaxed_Mode == 0)
        DrawText_Centered("Initial Time:   " + Time_FormatHMS(Time_Max / 1000), Screen_CX,
                          y0 + 210);
    Draw_SetAlpha(1);
    LevelIntro_TextAlpha += 1.0f * FrameTime_Sec;

    if (Input_KeyDown(VK_F1) && Input_KeyDown('1')) {
        Draw_SetScale(1, 1);
        Draw_SetBlend(BLEND_SOLID);
        Draw_SetColor(255, 255, 255);
        Font_Select(nullptr);
        Draw_Text("inst FPS=" + std::to_string(Fps_Inst), 2, 18);
        Draw_Text("Avg FPS=" + std::to_string(Fps_Window_Avg), 102, 18);
        Draw_Text("LOWFPSMODE=" + std::to_string(Low_Fps_Mode), 2, 40);
        Draw_Text("Change FPS mode=" + std::to_string(Fps_Windows_Done), 102, 40);
    }
    if (Input_KeyHit(VK_SPACE) || Input_KeyHit(VK_RETURN)) InGame_OnStart();
}

// ---- start of play -----------------------------------------------------------------------------
void Level_BeginPlay() {
    const int p = Player_Crt, level = Level_Crt;
    Level_Ease(Level_InTables(level) ? Player_LevelFails[p][level] : 0);

    // The clock runs slower for a player who failed here: 0.98, then 3 % per failure, to 0.75.
    Level_SpeedFactor = 1.0f;
    if (Easyness == 1)
        Level_SpeedFactor = 0.98f;
    else if (Easyness > 1)
        Level_SpeedFactor = std::max(std::min(1.0f - 0.03f * Easyness, 0.98f), 0.75f);

    Table_ResetTileCount();
    Level_NewStarted = 0;
    if (Level_InTables(level)) {
        Player_LevelPlays[p][level] = Config_AddCapped(Player_LevelPlays[p][level], 1);
        // A won level stays won: the win is the only record that it was beaten, and the map, the
        // next level's opening and the players screen rest on it. A locked one opens.
        if (Player_LevelState[p][level] != 1) Player_LevelState[p][level] = -1;
        Player_LevelCrt[p] = level;
    }
    Level_StartMs = static_cast<int64_t>(System_Millisecs());
    Level_Score = 0;
    Board_SetAlpha(1.0f);
    Ambient_Start();
}

// ---- finish and advance ------------------------------------------------------------------------
int Level_NextOf(int level) {
    int n = std::max(level, 0) + 1;
    while (n < Level_Last && n < Levels_Max && Level_Exists[n] == 0) n += 1;
    return n > Level_Last ? 1 : n;
}

void Level_Advance() {
    Level_Crt = Level_NextOf(Level_Crt);
    if (Level_Crt == 1) { // past the last level: back to the first, on the map's first page
        Player_MapPage[Player_Crt] = LevelMap_PageFirst;
        Player_LevelCrt[Player_Crt] = 1;
    }
}

void Level_Open(int level) {
    const int p = Player_Crt;
    if (!Level_InTables(level) || Player_LevelState[p][level] != 0) return;
    Player_LevelState[p][level] = -1;
    Player_LevelCrt[p] = level;
}

void Level_Finish() {
    const int p = Player_Crt, level = Level_Crt;
    Ambient_FadeOut();
    // Wall time since the last start of play: pauses and time-out restarts count too.
    Level_PlayMs = static_cast<int>(static_cast<int64_t>(System_Millisecs()) - Level_StartMs);
    Highscore_Done = 0;
    if (Level_InTables(level)) {
        Level_TotalTime[level] = Config_AddCapped(Level_TotalTime[level], Level_PlayMs);
        if (Level_Result == 1) {
            int& best_time = Player_BestTime[p][level];
            if (best_time == 0 || Level_PlayMs < best_time) best_time = Level_PlayMs;
            int& best_score = Player_BestScore[p][level];
            if (best_score == 0 || best_score < Level_Score) best_score = Level_Score;
            Level_Won_Count += 1;
            Player_LevelState[p][level] = 1;
            Player_LevelFails[p][level] = 0;
        } else {
            // A lost replay of a won level eases it again, but takes no win away.
            Player_LevelFails[p][level] =
                std::min(Player_LevelFails[p][level] + 1, Level_Fails_Max);
            if (Player_LevelState[p][level] != 1) Player_LevelState[p][level] = -1;
        }
    }
    // A lost match has no bonus to count: a count left from an earlier win, cut short by leaving
    // early, would keep the level-end buttons hidden.
    if (Level_Result != 1) TimeBonus_Shown = 0;
    Level_LastPlayed = level;
    Level_Advance();
    Level_Open(Level_Crt); // a finished level, won or lost, opens the next one
    LevelEnd_Win_Timer = 1000;
    LevelEnd_Lose_Timer = 3000;
    LevelEnd_YouWin_Angle = 180;
    Table_Deselect();
    // The booking goes to disk now, so a crash on the level-end screen loses neither the won
    // level nor the one it opened. A won level's match is saved only after it, as standing at the
    // level just opened: a record saved before would name a level the file still keeps locked.
    if (Level_Result == 1)
        Match_SaveAll(Level_Crt, 0);
    else
        Config_SaveBinary();
}

// ---- pause -------------------------------------------------------------------------------------
void Pause_Frame() {
    // Esc does nothing here; its hit is dropped, so it does not pause again the moment
    // "Resume Game" returns to play (which reads Esc before anything else).
    Input_KeyHit(VK_ESCAPE);
    Draw_Cls();
    Background_Draw(1.0f, Background_Index);
    // The board stands still, half faded; no effects, HUD or tip.
    Board_SetAlpha(0.5f);
    Draw_SetAlpha(0.5f);
    Table_Draw();
    Pieces_Draw();
    Button_Chosen_Id = 0;
    Button_Chosen_State = 0;
    Draw_SetAlpha(1);
    Font_Select(Font_Main);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetScale(1, 1);
    // Under the time dialogs the buttons hide: the dialog is the only way on.
    if (Dialog_Active == 0) {
        Btn_MainMenu->UpdateDraw();
        Btn_ReplayLevel->UpdateDraw();
        Btn_ResumeGame->UpdateDraw();
    }
}
