// Bacteria: two piece kinds (12 red, 13 plain) that a level brings in only through its colour
// weights. They fall, slide and match like gems of their own kind; a hit bacteria flies off along
// the match's path and leaves its tile; a match holding a red one earns no bonus time. Bacteria
// never spread: the per-piece spreading state exists, and stays at rest.
#pragma once

struct Image;
struct Piece;

// Body strips, 16 cells of 48 x 48: the plain bacteria, a round green blob, and the red one,
// spiked and blotched so that it reads apart from the plain one without its colour.
inline Image* Img_Bacteria = nullptr;
inline Image* Img_Bacteria_Red = nullptr;

inline int Bacteria_Targets_Cnt = 0; // candidate directions of a spread (never used in play)

// A bacteria at (px, py): kind 12 when red is 1, else 13. It takes over the cell under (px, py)
// when that lies on the level.
Piece* Piece_CreateBacteria(int px, int py, int red);
// Idle, with the 1000 ms spread timer.
void Bacteria_ResetState(Piece* p);
// Hook of a hit red bacteria; adds nothing.
void Bacteria_OnHit(int x, int y);
// The spreading rays; drawn only while a spread runs, which never happens in play.
void Bacteria_DrawRays(Piece* p);
