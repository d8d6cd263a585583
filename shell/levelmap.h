// Screen 2, the level map: pages of 6 x 5 level buttons over the menu picture, each with the
// level's thumbnail, its number and its state for the current player (locked, open, skipped,
// current). The player turns the pages, starts any open level, or starts the current one.
#pragma once
#include "platform/list.h"

struct ButtonAnim;
struct Button_Interface;

// ---- geometry ----------------------------------------------------------------------------------
inline constexpr int LevelMap_Cols = 6, LevelMap_Rows = 5;
inline constexpr int LevelMap_PerPage = LevelMap_Cols * LevelMap_Rows; // 30 levels a page
inline constexpr int LevelMap_Pages = 7; // pages of buttons built: levels 1-210
inline constexpr int LevelMap_Slot_W = 80, LevelMap_Slot_H = 60; // a cell of the level button
inline constexpr int LevelMap_PageFirst = 0;
// LevelMap_PageLast is fixed at start-up from the level count (shell/startup.h).

// Frames of Img_Button_Choose_Level.
enum LevelMap_Frame_Id {
    LEVELMAP_FRAME_NORMAL = 0,
    LEVELMAP_FRAME_OVER = 1,
    LEVELMAP_FRAME_LOCKED = 2,
    LEVELMAP_FRAME_SKIPPED = 3,
    LEVELMAP_FRAME_CURRENT = 4,
};

// ---- state -------------------------------------------------------------------------------------
inline TList<Button_Interface> LevelMap_Buttons; // 210 level buttons, Button_Id = level number
inline TList<Button_Interface> LevelMap_Thumbs;  // one per level with a thumbnail picture
inline int LevelMap_Page = 0;                    // the page shown, 0-based
inline ButtonAnim* Btn_Map_MainMenu = nullptr;
inline ButtonAnim* Btn_Map_Prev = nullptr;
inline ButtonAnim* Btn_Map_Next = nullptr;
inline ButtonAnim* Btn_Map_Start = nullptr;
// The level button clicked in this frame's drawing pass (0 when none), and its state (1 clicked).
inline int Button_Chosen_Id = 0;
inline int Button_Chosen_State = 0;

// ---- routines ----------------------------------------------------------------------------------
// Start-up, once, in this order, after the pictures and captions are loaded.
void LevelMap_CreateThumbnails();
void LevelMap_CreateLevelButtons();
void LevelMap_CreateButtons();

// Top left of slot (c, r) of any page.
int LevelMap_SlotX(int c);
int LevelMap_SlotY(int r);

// Screen 2's enter and frame routines (declared with the screens in shell/screens.h).
// The drawing passes of one frame, in the order LevelMap_Frame runs them.
void LevelMap_UpdateDrawButtons();
void LevelMap_DrawThumbnails();
void LevelMap_DrawLevelButtons();

// The buttons' push functions.
void LevelMap_NextPage();
void LevelMap_PrevPage();
void LevelMap_OnMainMenu();
void LevelMap_OnStart();

// Recomputes Player_MapSlots of the current player for the page shown.
void LevelMap_RefreshPage();
// Makes `level` the current level and goes to its intro (screen 5); a saved match goes on.
void LevelMap_StartLevel(int level);
