// The state of the level clock. The board starts it whenever it prepares a level and adds the
// golden gems' seconds to it (and reads the time left for the extra time and the time bonus); the
// shell's level timer (shell/timer.*) runs it once per play frame through the operations below and
// opens the low-time and time-out dialogs, whose flags are its own.
#pragma once

// ---- the level clock (reset whenever a level file is loaded) -----------------------------------
inline int Time_Left = 0;         // ms left; may go below 0 for the step that ends the level
inline int Time_Bought = 0;       // ms bought with lives in this level; earns no time bonus
inline int LowTime_Threshold = 0; // Time_Left below which buying time is offered
inline int Bonus_Time_Start = 0;  // the bonus pool a level starts with
inline int Score_Start_Level = 0; // Match_Score when the level began

// ms pass on the clock (the level timer's step); the time left may go below 0.
void Clock_Run(int ms);
// The time ran out: the bonus pool (board/score.h) is spent into it and is empty.
void Clock_SpendPool();
// The bonus pool emptied without being spent (a developer key).
void Clock_DropPool();
// ms more, bought with a life.
void Clock_Buy(int ms);
// The clock as a saved match or a developer key leaves it: ms left and ms bought.
void Clock_Set(int left, int bought);
