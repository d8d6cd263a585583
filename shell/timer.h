// The clock of a level and its two ends: the time running out (a life lost, the level restarted,
// or the match over) and the board cleared (the level won). Around the clock sit the low-time
// offer to buy two minutes with a life, the time-out dialog and the level-done dialog.
#pragma once
#include <cstdint>

#include "board/clock.h" // the clock's state: the board resets it with every level

// ---- the mode and the offers of the running level ---------------------------------------------
inline int Relaxed_Mode = 0;       // 1: untimed play; the clock runs on without effect
inline int LowTime_Offer_Done = 0; // 1 once declined in this level; buying re-arms it
inline int Warn90_Done = 0;        // 1 once the hourglass flashed at 90 s
inline int Warn30_Done = 0;        // and at 30 s

// ---- what the level-end screen shows -----------------------------------------------------------
inline int LevelDone_Delay = 0;             // ms until the level-end screen opens its dialog
inline int Highscore_Row = -1;              // rank of the match just lost, highlighted in the table
inline int TimeBonus_Points = 0;            // time bonus of the level just won
inline int LevelDone_Score = 0;             // points of the level just won, bonuses included
inline int64_t TimeBonus_Shown = 0;         // the bonus not yet counted into the displayed scores
inline int64_t TimeBonus_HourglassFull = 0; // the level-done hourglass's full value

// ---- the clock ---------------------------------------------------------------------------------
// A new level (at its step of the board's preparation): neither offer nor warning given yet.
void Level_ResetTimer();
// One step of the clock, once per play frame after the board has been revealed.
void Level_UpdateTimer();
// Ends the level as won: the bonuses, the match saved at the next level, the level-end screen.
void Level_Won();

// ---- the low-time dialog: two more minutes for a life ------------------------------------------
void LowTimeDialog_Open();
void LowTimeDialog_OnBuy();
void LowTimeDialog_Update();
void LowTimeDialog_Close(); // also "Risk it" and Esc: the offer is used up for this level
void LowTimeDialog_Draw();

// ---- the time-out dialog -----------------------------------------------------------------------
void TimeOutDialog_Open();
void TimeOutDialog_Update();
void TimeOutDialog_Close();
void TimeOutDialog_Draw();

// After the time-out dialog: the level again while a life is left, else the match is over.
void Match_AfterTimeOut();
// After the last level: the match into the highscores, the table shown, and a new match.
void Match_SubmitHighscore();

// ---- the level-done dialog, drawn over the level-end screen ------------------------------------
void LevelDoneDialog_Open();
void LevelDoneDialog_Draw();
void LevelDoneDialog_Update();
void LevelDoneDialog_Close();
