// The modal dialog slot: at most one dialog is open over the current screen. A dialog is just an
// update routine and a draw routine; the main loop runs the update before the screen's frame (so
// the dialog sees input first) and the draw after it (so it lies on top). Opening replaces
// whatever the slot held: there is no stack. Also the shared "Yes" and "No" buttons of the
// yes/no dialogs.
#pragma once
#include <initializer_list>
#include <string>

#include "platform/list.h"

struct ButtonAnim;

using Dialog_Fn = void (*)(); // null: none

// ---- the slot ----------------------------------------------------------------------------------
inline Dialog_Fn Dialog_UpdateFn = nullptr;
inline Dialog_Fn Dialog_DrawFn = nullptr;
inline int Dialog_Active = 0;    // 1 while a dialog is open
inline int Dialog_KeepInput = 0; // 1: the screen below still sees this frame's input

// ---- the shared yes/no buttons, built once at start-up -----------------------------------------
inline constexpr int Dialog_W = 400, Dialog_H = 230; // the panel of the quit and delete dialogs
inline constexpr int Dialog_Id_Yes = 1000, Dialog_Id_No = 1001;
inline int Dialog_X = 0, Dialog_Y = 0;   // the panel's top left: centred on the screen
inline TList<ButtonAnim> Dialog_Buttons; // "Yes" then "No"
inline std::string Txt_Yes = "Yes";
inline std::string Txt_No = "No";

void Dialog_Open(Dialog_Fn update, Dialog_Fn draw, int keepInput);
// Only marks the slot closed: the routines stay until the next Dialog_Open.
void Dialog_Close();
// Forgets earlier presses of these keys. A dialog that closes on a key drops it as it opens: a
// press made before the dialog was ever drawn (an Enter that closed a tip minutes ago, say) is no
// answer to it.
void Dialog_DropKeys(std::initializer_list<int> keys);
// Main loop, before the screen's frame: the dialog's update, then, unless it keeps input, the
// frame's key states, pending clicks, Mouse_Moved, Mouse_Down_Prev and Mouse_Hit are cleared for
// the screen below. The flag is read after the update, so a dialog that closes itself still
// swallows that frame's input.
void Dialog_Update();
// Main loop, after the screen's frame.
void Dialog_Draw();
// Start-up, once the display is open (the panel is placed from the screen's centre).
void Dialog_CreateYesNo();
