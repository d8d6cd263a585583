// The board's frame on the play screen and the mouse input that starts swaps: a press selects a
// gem, a second press or a drag onto a 4-adjacent free piece swaps with it; presses on launchers
// and click items fire them. Also the refill of spawn cells and the end of cell reservations.
#pragma once

inline int Cursor_In_Table = 0; // 1 while the mouse is over the board

inline constexpr int Autospawn_Delay_Ms = 100; // a spawn cell refills after being free this long
inline constexpr float Swap_Start_Speed = 200.0f;

// One board frame: no-move check, hint, refill, cursor, cascades, combo, clicks, hammer, movement.
void Table_Update();
void Table_UpdateCursor();
void Table_HandleClick();
void Table_SelectCursorCell();
// 1 when a swap between Selected_Cell and Cursor_Cell started.
int Table_TrySwap();
void Table_UpdateAutospawn();
