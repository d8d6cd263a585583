// Two aids that keep a level playable, run at the start of every board frame. The no-move check
// notices a settled board where no swap makes a match and changes one gem at a time, at random,
// until a move exists. The move hint waits for a delay without a scored match, then outlines the
// valid swap nearest to the mouse with sparkles. Both test swaps with the one match search of
// match.h, by exchanging two cells' piece references in place.
#pragma once

// --- Hint state (the tutorial reads the result of the last search) -------------------------
inline int MoveHint_Timer = 4000;                  // ms to the next search; carries across levels
inline int MoveHint_Ref_X = 0, MoveHint_Ref_Y = 0; // reference point of the search, window pixels
inline int MoveHint_Min_Len = 0;                   // match length the swap test asks for
inline int MoveHint_Best_Dist = 0;           // squared distance of the best candidate; -1 none
inline int MoveHint_X1 = 0, MoveHint_Y1 = 0; // best candidate: the gem that moves
inline int MoveHint_X2 = 0, MoveHint_Y2 = 0; // and the neighbour it swaps with

// Complete play frames since the program started, counted by the play screen (MoveHint_CountFrame);
// never reset.
inline int Frames_Cnt = 0;
// Checks between no-move tests, in play frames.
inline constexpr int NoMoves_Check_Frames = 32;

// The no-move check and its reshuffle step.
void Table_CheckNoMoves();
// Counts the hint delay down; when it has run out, searches and shows the hint.
void MoveHint_Update(int ref_x, int ref_y, int min_len);
// The search at once, whatever the delay (a tutorial tip pointing at a move).
void MoveHint_SearchNow(int ref_x, int ref_y, int min_len);
// One more complete play frame (the play screen's count, which paces the no-move check).
void MoveHint_CountFrame();
// Ms the hint waits after a scored match: earlier for a player who failed the level before.
int MoveHint_Delay();
// 1 when exchanging the pieces of the two cells makes a match of MoveHint_Min_Len or more; the
// board is unchanged afterwards.
int Table_SwapMakesMatch(int x1, int y1, int x2, int y2);
// 1 when swapping cell (x, y) with one of its four neighbours makes a match of min_len or more
// (the first tip's filter); the board is unchanged afterwards.
int Table_CellCanMatch(int x, int y, int min_len);
// 1 when taking the piece of (x, y) away lets the unchained pieces above it fall one cell into a
// match (the hammer tip's target); tried on the cells' references alone and undone.
int Table_RemovalMakesMatch(int x, int y);
// Keeps the swap when its moving gem's cell corner is nearer the reference point than the best.
void MoveHint_ConsiderSwap(int x1, int y1, int x2, int y2);
int Swap_ValidResult(int x1, int y1, int x2, int y2);
// Outlines the two cells with sparkle lines.
int MoveHint_ShowArrows(int x1, int y1, int x2, int y2);

// A piece that takes part in moves: a gem 1-7 without chains, at rest and not swapping.
struct Piece;
bool Piece_IsFreeGem(const Piece* p);
// Walks every candidate swap (rows outer, columns inner, neighbours left, right, up, down; free
// gems only) and calls found(x1, y1, x2, y2) for each that makes a match; a found that returns
// non-zero ends the walk. Returns 1 when the walk was ended that way. The hint, the no-move check
// and auto-play share it.
int MoveHint_ScanSwaps(int (*found)(int x1, int y1, int x2, int y2));
