// The hammers: scored matches charge points, and at 50, 120 and 260 points a hammer of level 1, 2
// or 3 becomes available. Taking it (the icon in the panel, or the right button anywhere) spends
// all the points; putting it back unused gives them back. Level 1 removes a piece, level 2 blasts
// a piece with its whole tile, level 3 blasts every piece of the struck kind with their tiles, one
// blow every 0.05 s, while the board frame waits. Levels 1 and 2 of the game have no hammer.
#pragma once

struct Image;
struct Piece;

// --- Charge and hand ---------------------------------------------------------------------
inline int Hammer_Points = 0;       // charge; 0 while the hammer is in the hand
inline int Hammer_Points_Saved = 0; // the charge at the pick-up, given back on a cancel
inline int Hammer_In_Hand = 0;
inline int Hammer_Level = 1;    // level of the hammer taken last; 1 after a reset
inline int Hammer_Disabled = 0; // 1 on levels 1 and 2

inline constexpr int Hammer_Level1_Points = 50;
inline constexpr int Hammer_Level2_Points = 120;
inline constexpr int Hammer_Level3_Points = 260;

// --- Panel geometry in the HUD (drawn by hammerpanel) --------------------------------------
inline int Hammer_Panel_X = 734, Hammer_Panel_Y = 471; // centre of the hammer icon
inline int Hammer_Icon_X = 705, Hammer_Icon_Y = 436;   // top-left of the clickable 66 x 77 box
inline constexpr int Hammer_Icon_W = 66, Hammer_Icon_H = 77;
inline int Hammer_Oval2_X = 682, Hammer_Oval2_Y = 413; // top-left of the progress rings
inline int Hammer_Oval3_X = 682, Hammer_Oval3_Y = 413;

// --- Panel animation ----------------------------------------------------------------------
inline int Hammer_Blink_Cnt = 0;     // frames the icon holds still after a new hammer level
inline float Hammer_Blink_Alpha = 0; // icon frame position, 0 up to below 16
inline int Hammer_Blink_Dir = 0;     // 0 rising, 1 falling
inline float Hammer_Flash_Timer = 0; // s the faint icon stays tinted red

// --- Level-3 strike queue -----------------------------------------------------------------
// A queued piece with the cell it lay in when the strike was made.
struct Hammer_Target {
    Piece* piece = nullptr;
    int x = 0, y = 0;
};
inline constexpr int Hammer_Queue_Size = 500;
inline Hammer_Target Hammer_Queue[Hammer_Queue_Size];
inline int Hammer_Queue_Cnt = 0;      // while 1 or more the play frame runs Hammer_StrikeStep
inline float Hammer_Strike_Timer = 0; // s to the next blow; deliberately never reset
inline constexpr float Hammer_Blow_Interval = 0.05f;

// --- Pictures (loaded at start-up) ----------------------------------------------------------
inline Image* Img_Hammer = nullptr;        // 16 cells of 70 x 84, centred
inline Image* Img_Hammer2 = nullptr;       // 16 cells of 64 x 101, centred
inline Image* Img_Hammer3 = nullptr;       // 16 cells of 76 x 108, centred
inline Image* Img_Ovale_Hammer2 = nullptr; // 16 cells of 103 x 115: the ring to the second hammer
inline Image* Img_Ovale_Hammer3 = nullptr; // the ring to the third
inline Image* Img_Map_Hammer = nullptr;    // 66 x 84 RGB, dynamic: the sparks' source pixels
inline Image* Img_Map_Hammer2 = nullptr;   // 64 x 104
inline Image* Img_Map_Hammer3 = nullptr;   // 60 x 79
inline Image* Img_Hammer_Cursor = nullptr; // the hammer drawn at the mouse

// Per level, from the set-up of level `level` (1 and 2 have no hammer).
void Hammer_Reset(int level);
// The charge as a saved match leaves it, or 0 once a level is won.
void Hammer_SetPoints(int points);
// Developer: eight rounds of the points of a match of five at combo 2.
void Hammer_AddTestPoints();
// After a scored match with the match in Match_Count: points, combo, sounds, sparks, tips.
void Hammer_AddMatchPoints();
// Hammer input, once per board frame after the board's own click handling.
void Hammer_Update();
// One step of a level-3 strike; the play frame runs it in place of the board frame.
void Hammer_StrikeStep();
void Hammer_PickUp();
// restore 1 gives the points back.
void Hammer_Drop(int restore);
void Hammer_DrawCursor();
// Points a match of n cells adds to the charge.
int Hammer_PointsFor(int n);
// Top-left of the clickable icon box for the hammer of Hammer_Level.
void Hammer_UpdateIconBox();
