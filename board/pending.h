// Stand-ins for board routines not built yet; each owner deletes its stand-in when the real one lands.
#pragma once
#include "board/table.h"

struct Piece;

// Bacteria factory (red = 1 for kind 12, else kind 13).
Piece* Piece_CreateBacteria(int px, int py, int red);
// The rays drawn round a bacteria piece.
void Bacteria_DrawRays(Piece* p);

// Launchers, rockets, lasers and click items.
void Launcher_Fire(int x, int y);
void Rocket_Update(Piece* r);
void Laser_Fire(int x, int y);
void Item10_OnHit(int x, int y);
void Item11_OnHit(int x, int y);
void Item14_OnHit(int x, int y);
// Bacteria.
void Bacteria_OnHit(int x, int y);
// Move hint and no-move reshuffle.
inline int MoveHint_Timer = 4000; // ms to the next hint search
void Table_CheckNoMoves();
void MoveHint_Update(int ref_x, int ref_y, int min_len);
// Hammers.
void Hammer_Update();
void Hammer_AddMatchPoints();
// Hammer queue and reset at level set-up.
inline int Hammer_Queue_Cnt = 0;
void Hammer_Reset();
// The hammer icon box's top-left, where match glows fly (board/hammer.h).
inline int Hammer_Icon_X = 705, Hammer_Icon_Y = 436;
// Hammer strikes, auto-play and the hammer cursor (the play frame calls them).
void Hammer_StrikeStep();
void Hammer_DrawCursor();
inline int AutoPlay_On = 0;
void AutoPlay_Update();
// Pictures loaded by start-up for the rockets and the hammers.
struct Image;
inline Image* Img_Rocket = nullptr;        // 20 cells of 48 x 48
inline Image* Img_Hammer = nullptr;        // 16 cells of 70 x 84, centred
inline Image* Img_Hammer2 = nullptr;       // 16 cells of 64 x 101, centred
inline Image* Img_Hammer3 = nullptr;       // 16 cells of 76 x 108, centred
inline Image* Img_Ovale_Hammer2 = nullptr; // 16 cells of 103 x 115
inline Image* Img_Ovale_Hammer3 = nullptr; // 16 cells of 103 x 115
inline Image* Img_Map_Hammer = nullptr;    // dynamic
inline Image* Img_Map_Hammer2 = nullptr;   // dynamic
inline Image* Img_Map_Hammer3 = nullptr;   // dynamic
