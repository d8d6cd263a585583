// Screen 3, the players screen: ten player slots as buttons carrying the names, the current
// player highlighted, a new player's name typed in place on its button, a check that no two
// players share a name, the deletion of a player (a reset of the slot's progress) after a yes/no
// dialog, and the way on to play or back to the menu. Also the name dialog that asks the very
// first player for a name before anything else.
//
// A slot counts as an established player once it has won any level; choosing a slot that never
// won anything treats it as a new player: its progress is reset and its name typed anew.
#pragma once
#include <string>

#include "platform/list.h"

struct ButtonAnim;

// ---- the screen's buttons, made once at start-up -----------------------------------------------
inline TList<ButtonAnim> Players_Buttons;          // the ten slots in order; button i has id i
inline ButtonAnim* Players_Btn_Updating = nullptr; // the slot button being updated this pass
inline ButtonAnim* Players_Btn_Current = nullptr;  // the current player's slot
inline ButtonAnim* Players_Btn_Edit = nullptr;     // the slot whose name is being typed; null: none
inline ButtonAnim* Btn_Players_Delete = nullptr;
inline ButtonAnim* Btn_Players_Continue = nullptr;
inline ButtonAnim* Btn_Players_MainMenu = nullptr;

// ---- the name being typed (the players screen and the name dialog share the text) --------------
inline std::string Name_Edit_Text;   // at most Player_Name_Len characters
inline int Name_Caret_Pos = 0;       // players screen: 0..length
inline int NameDialog_Caret_Pos = 0; // name dialog: 0..length
inline int Name_Caret_On = 0;        // the caret blinks...
inline int Name_Caret_Timer = 0;     // ...toggling every Name_Caret_Blink_Ms
inline int Name_Duplicate = 0;       // 1 while the typed name equals a stored one
inline constexpr int Name_Caret_Blink_Ms = 500;

// ---- the name dialog ---------------------------------------------------------------------------
inline int NameDialog_X = 0, NameDialog_Y = 0; // the panel's top left, centred on the screen
inline constexpr int NameDialog_W = 400, NameDialog_H = 250;
inline ButtonAnim* Btn_NameDialog_Ok = nullptr;
inline ButtonAnim* Btn_NameDialog_Cancel = nullptr; // only when opened with a Cancel button
inline int NameDialog_WithCancel = 0;

// ---- the screen --------------------------------------------------------------------------------
void Players_CreateButtons();
void Players_Enter();
void Players_Frame();
// The parts of one frame.
void Players_DrawButtons();
void Players_EditName();
// The typed name with its caret, centred on `button` (taken before Players_EditName, which can
// end the typing and clear Players_Btn_Edit).
void Players_DrawEditField(const ButtonAnim* button);
void Players_CheckDuplicate();
void Players_CommitName();

// Push functions, and Esc.
void Players_OnSlot();
void Players_OnPlay();   // "Continue"
void Players_OnBack();   // "Main menu"
void Players_OnDelete(); // "Delete"
void Players_Back();

// Makes the button's slot the current player; a slot that is not an established player is reset
// and its name typed anew. A null button changes nothing.
void Player_Select(ButtonAnim* button);
// Clears the current player's levels, skips, tips, volumes and saved match; best times and
// scores, play and failure counts and the map page stay.
void Player_ResetProfile();
// The delete dialog's Yes: the reset, then the same slot selected, which asks for a new name.
void Player_ResetAndSelect();

// ---- the dialogs -------------------------------------------------------------------------------
void DeleteDialog_Update();
void DeleteDialog_Draw();
// The name entry (withCancel 0 on the first run: there is no way past it but a name).
void NameDialog_Open(int withCancel);
void NameDialog_Update();
void NameDialog_Draw();
void NameDialog_OnOk();
