// The flow around one level: the in-game buttons, the level intro (screen 5), the start of play
// (the enter routine of screen 1), the finish (the enter routine of screen 6) with the advance to
// the next level, and the pause screen (screen 7), which also lies under the time dialogs.
#pragma once

#include <cstdint>

#include "board/levelfile.h"
#include "effects/background.h"

struct ButtonAnim;

// ---- the level being played --------------------------------------------------------------------
inline int Level_Crt = 1; // the current level, counted from 1; its easing: Easyness (board)
// The current level from its embedded file (Level_LoadNumber).
void Level_LoadCurrent();
inline int Level_LastPlayed = 0; // the level just finished, before the advance
inline int Level_Result = 0;     // 0 while playing, 1 won, 2 lost
inline int Level_NewStarted =
    0; // 1 when started from the map or a resumed match: no picture to fade from

// ---- easing and bookkeeping, set when play begins ----------------------------------------------
inline float Level_SpeedFactor = 1.0f; // how fast the level clock runs: below 1 after failures
inline int64_t Level_StartMs = 0;      // millisecond clock when play began
inline int Level_PlayMs = 0;           // start of play to the finish, pauses included
inline int Level_Score = 0;            // 0 when play begins; compared with the best score
inline int Level_Won_Count = 0;        // levels won since the program started
inline int Highscore_Done = 0;         // 1 once the last level's highscore was submitted

// ---- the intro's fades -------------------------------------------------------------------------
inline float LevelIntro_Alpha = 0;     // the board behind the intro, at most 0.05
inline float LevelIntro_TextAlpha = 0; // the Start button; grows past 1, drawn clamped

// ---- the level-end screen's state, armed by the finish -----------------------------------------
inline int LevelEnd_Win_Timer = 0;
inline int LevelEnd_Lose_Timer = 0;
inline int LevelEnd_YouWin_Angle = 0;

// ---- the in-game buttons, made once at start-up ------------------------------------------------
inline ButtonAnim* Btn_Start = nullptr;       // level intro
inline ButtonAnim* Btn_MainMenu = nullptr;    // level end, pause
inline ButtonAnim* Btn_ReplayLevel = nullptr; // level end, pause
inline ButtonAnim* Btn_NextLevel = nullptr;   // level end
inline ButtonAnim* Btn_SkipLevel = nullptr;   // made but shown by no screen
inline ButtonAnim* Btn_ResumeGame = nullptr;  // pause
inline ButtonAnim* Btn_Continue = nullptr;    // tip box; placed by it

void InGame_CreateButtons();
void InGame_OnStart();    // also Space or Enter on the intro, and auto-play
void InGame_OnMainMenu(); // saves a match worth keeping first
void InGame_OnReplayLevel();
void InGame_OnNextLevel();
void InGame_OnResume();    // back to play by a direct write
void InGame_OnContinue();  // closes the tip
void InGame_OnSkipLevel(); // nothing shows its button: no level is ever skipped

// The screens' routines (LevelIntro_Enter, LevelIntro_Frame, Level_BeginPlay, Level_Finish,
// Pause_Frame) are declared with the screen table in shell/screens.h.

// Moves Level_Crt on to the next existing level, wrapping to level 1 after the last.
void Level_Advance();
// The level Level_Advance would make current from `level`.
int Level_NextOf(int level);
// A locked level becomes open for the current player, and the level the player is at.
void Level_Open(int level);
