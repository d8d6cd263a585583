// The tip box and the tutorial hints that open it.
#pragma once

inline int TipBox_Visible = 0;     // 1 while a tip is shown
inline int TipBox_PausesBoard = 0; // 1 when the shown tip holds the board
inline int Tip_Reminder_Timer = 0; // ms until the brightness reminder; 0 switches it off

void TipBox_Reset();
void TipBox_ReminderTick();
void TipBox_Draw();
void TipBox_PlaceTop();
void TipBox_Close(); // hides the shown tip
