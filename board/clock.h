// The state of the level clock. The board resets it whenever it prepares a level (and reads the
// time left for the extra time and the time bonus); the shell's level timer (shell/timer.*) runs
// it once per play frame and opens the low-time and time-out dialogs.
#pragma once

// ---- the level clock (reset whenever a level file is loaded) -----------------------------------
inline int Time_Left = 0;          // ms left; may go below 0 for the step that ends the level
inline int Time_Bought = 0;        // ms bought with lives in this level; earns no time bonus
inline int LowTime_Threshold = 0;  // Time_Left below which buying time is offered
inline int LowTime_Offer_Done = 0; // 1 once declined in this level; buying re-arms it
inline int Warn90_Done = 0;        // 1 once the hourglass flashed at 90 s
inline int Warn30_Done = 0;        // and at 30 s
inline int Relaxed_Mode = 0;       // 1: untimed play; the clock runs on without effect
inline int Bonus_Time_Start = 0;   // the bonus pool a level starts with
inline int Score_Start_Level = 0;  // Match_Score when the level began
inline int Hourglass_Flash_Active = 0; // 1 while the HUD's hourglass runs its warning flash
