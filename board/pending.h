// Stand-ins for board routines not built yet; each owner deletes its stand-in when the real one lands.
#pragma once
#include "board/table.h"

struct Piece;

// Bacteria factory (red = 1 for kind 12, else kind 13).
Piece* Piece_CreateBacteria(int px, int py, int red);
// The rays drawn round a bacteria piece.
void Bacteria_DrawRays(Piece* p);

// Bezier flight paths (board/bezier.h).
inline Point Bezier_Out;          // result of the last Bezier_Eval
inline float Bezier_Step = 0.001f; // parameter step per sub-step of a flight
// The shared path of one match's flying pieces, from the cells of Match_List.
void Bezier_SetupGroupPath();
// Puts p on the shared path.
void Piece_StartBezier(Piece* p);
// The point of the curve at t, written into Bezier_Out.
void Bezier_Eval(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float t);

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
