// The tip box: a text bubble over the play screen (and the main menu) with wrapped text, an
// optional "Continue" button and an optional pulsing yellow arrow that points at what the tip is
// about. A tip dims the board while it is shown; most also hold it still. Each tip shows at most
// once per player: the marks live in the progress file (Tips_Seen, shell/config.h). The tutorial
// triggers that open the tips are in shell/tutorial.h.
#pragma once

// ---- geometry ----------------------------------------------------------------------------------
inline constexpr int TipBox_W = 512;          // the bubble's width: the panel picture's
inline constexpr int TipBox_MinH = 110;       // and its height, the least a bubble gets
inline constexpr int TipBox_Text_W = 476;     // wrap width: the panel less its margins
inline constexpr int TipBox_Arrow_H = 34;     // the arrow picture's height
inline constexpr int TipBox_Arrow_Reach = 86; // the arrow's point lies this far right of its left
inline constexpr int TipBox_Reminder_Ms = 1800000; // the brightness reminder: half an hour in

// ---- state -------------------------------------------------------------------------------------
inline int TipBox_Visible = 0;     // 1 while a tip is shown
inline int TipBox_TipId = 0;       // the tip shown, or shown last
inline int TipBox_HasArrow = 0;    // despite its name: 1 when the tip shows the "Continue" button
inline int TipBox_PausesBoard = 0; // 1 when the board stands still under the tip
inline int TipBox_X = 85, TipBox_Y = 8;         // the bubble's default top left
inline int TipBox_DrawX = 85, TipBox_DrawY = 8; // its top left as drawn
inline int TipBox_Height = TipBox_MinH;
inline int TipBox_Pointing = 0;                                // 1 while the arrow is shown
inline int TipBox_Arrow_X = 0, TipBox_Arrow_Y = 0;             // the arrow picture's top left
inline float TipBox_Arrow_Phase = 0;                           // pulse phase, degrees
inline float TipBox_Arrow_Rot = 0, TipBox_Arrow_RotTarget = 0; // degrees, and where it turns to
// Swap matches in a row on levels 1-3 that touched no tile; -1 once tip 14 was shown this run.
inline int Tip_NoTileStreak = 0;
// Ms until the brightness reminder; 0 is off (done, or the player found the options), -1 is due
// and waiting for the main menu.
inline int Tip_Reminder_Timer = TipBox_Reminder_Ms;

// ---- routines ----------------------------------------------------------------------------------
// Start-up: no tip shown, none shown last; the run's streak and reminder start afresh.
void TipBox_Reset();
// Hides the bubble without the closing steps and puts it back at its default place (the level
// set-up and the main menu's entry).
void TipBox_PlaceTop();
// Shows tip n unless a tip is shown already or the player has seen this one: 1 when shown.
int TipBox_Open(int n, int with_button, int pauses);
// Adds the arrow, its top left at (x, y), turning from rot_start to rot_end degrees; moves an open
// bubble next to it.
void TipBox_OpenAt(int x, int y, float rot_start, float rot_end);
void TipBox_Close();
void TipBox_CloseIfTip7(); // the hammer left the hand: the tip about using it is over
// Draws the open tip, its button and arrow, and takes Space, Enter or Esc as "close".
void TipBox_Draw();
// Every main-loop pass: counts down to the brightness reminder and shows it on the main menu.
void TipBox_ReminderTick();
