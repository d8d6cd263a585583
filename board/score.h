// The running score with its combo multiplier and extra lives, the bonus-time pool that long
// matches fill and the level timer spends, and the played time of the match.
//
// Both meanings of `Match_` meet here: Match_Score, Match_Lives and Match_Played_Time belong to
// the match the player plays (saved by shell/savedmatch.h); Match_Bonus_Ms, Match_BonusTime and
// Match_BonusFor to the last match of gems resolved on the board (found by board/match.h).
#pragma once

// --- Score and lives of the running match (stored with a saved match) -----------------------
inline int Match_Score = 0;
inline int Match_Lives = 0;
inline int Match_Played_Time = 0;             // ms played in the running match
inline constexpr int Score_Life_Step = 70000; // a life each time the score passes a multiple

// --- Combo -------------------------------------------------------------------------------------
inline int Combo_Multiplier =
    1;                      // 1, or 4, 8, 16 after a match of 4, 5, 6+ (set by the hammer points)
inline int Combo_Timer = 0; // ms left in the combo window
inline constexpr int Combo_Window_Ms = 3000;

// --- Bonus time --------------------------------------------------------------------------------
inline int Match_Bonus_Ms = 0;  // bonus of the last resolved match
inline int Bonus_Time_Pool = 0; // saved up in this level; spent when the hourglass runs out

// Points onto the match's score, which holds at the largest int; one life when a multiple of
// Score_Life_Step is passed.
void Score_Add(int points);
// A new match: no points, three lives, no time played.
void Score_NewMatch();
// What a saved match (or a developer key) brings back: the score, the lives, the ms played and
// the score the level began with.
void Score_Restore(int score, int lives, int played_ms, int level_start);
// A life lost to the clock, or spent on more time.
void Score_LoseLife();
void Score_AddCombo(int points);
int Combo_Apply(int points);
void Combo_Update();
void Combo_Reset();
void Match_BonusTime();
void PlayedTime_Update();
// Bonus ms a match of n cells is worth.
int Match_BonusFor(int n);
