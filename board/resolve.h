// Match resolution and the operations every removal goes through. A found match is scored, its
// members are hit (a chain breaks, or the piece fires its bomb, laser or golden bonus, leaves the
// board and its cell loses a tile layer), and each kind of event sounds once. Bombs, lasers,
// rockets, launchers, click items and hammers take pieces and tiles off the board through the
// same operations, so no removal can leave a reservation or a swap behind.
#pragma once

struct Piece;

// --- State of the match being resolved ------------------------------------------------------
// Hits and blasts outside a match (rockets, click items, hammers) carry these on.
inline int Match_Points = 0;     // ms of delay for the next hit sound
inline int Match_Hits = 0;       // pieces removed since the last resolved match
inline float Match_Hit_Rate = 0; // playback rate of the next hit sound; 0 plays at its own rate

// Ms an emptied cell stays reserved: after a swap, and in a cascade or outside a match.
inline constexpr int Reserve_After_Swap_Ms = 120;
inline constexpr int Reserve_Cascade_Ms = 30;
inline constexpr int Reserve_Blast_Ms = 120;

// Resolves the current match when Match_Count >= Match_Min_Len; the bonus-time step runs always.
void Matches_Process();
// Hits the piece of cell (x, y): a chain breaks, or it fires and leaves the board.
void Piece_Hit(int x, int y);
// Removes piece p, lying in cell (x, y), at once with all its chains; fires nothing, breaks no
// tile.
void Piece_Blast(Piece* p, int x, int y);
// Empties cell (x, y), breaks (or, in a boulder swap match, restores) its tile and reserves it.
void Cell_RemovePiece(int x, int y);
// Takes one tile layer from cell (x, y).
void Cell_RemoveBackground(int x, int y);
// A bomb's blast on one neighbour cell.
void Cell_Explode(int x, int y);

// Frees what a piece leaving the board still holds: the cell it was falling or sliding into,
// and its swap (the surviving piece snaps back into the cell that holds it). The removals above
// and Piece_Remove call it, so no way off the board strands a reservation or a swap.
void Piece_ReleaseCells(Piece* p);
// Reserves an emptied cell for ms, unless a piece is already moving into it.
void Cell_Reserve(int x, int y, int ms);
