// Piece movement, the last step of a board frame: swaps are animated and then searched, pieces
// fall into free cells below, slide diagonally into cells their own column cannot refill, and
// matched bacteria fly off. Movement is time-based; positions are in board space.
//
// Reservations: a falling or sliding piece stays the `piece_id` of its source cell until it
// arrives; its destination's `busy` names it meanwhile. Arrival hands the piece over and frees
// the reservation.
#pragma once

struct Piece;

// Results of Piece_CanMove.
inline constexpr int Move_Outside = 0;
inline constexpr int Move_Held = -1;
inline constexpr int Move_Last_Row = -2;

// Bits of Piece::stop_moving and Piece::antigrav_first_hit.
inline constexpr int Stop_Below = 1;
inline constexpr int Stop_Slide = 2;

// One movement step of the whole board: the list pass (rockets, flights, swaps), the fall pass
// (columns from the left, each bottom up) and the slide pass (rows from the top).
void Pieces_UpdateMovement();

void Piece_FallStep(Piece* p);
void Piece_TryStartFall(Piece* p);
void Piece_TrySlide(Piece* p);
void Piece_SwapStep(Piece* p);
void Piece_BezierStep(Piece* p);
void Piece_EnterStep(Piece* p);

// 1 free to move; Move_Outside, Move_Held or Move_Last_Row otherwise.
int Piece_CanMove(const Piece* p);
// The cell below p's cell: 0 void, -1 reserved, -2 holds a resting piece, 1 free or emptying.
int Cell_BelowState(const Piece* p);
// 1 when a piece may slide into (x, y); -1 ... -5 give the reason it may not.
int Cell_CanSlideInto(int x, int y);
// Comes to rest: speed 0 and one owed landing spent (vertical: bit 1, else bit 2).
void Piece_Landed(Piece* p, int vertical);
// Held pieces (chained or antigravity with no landings owed) neither fall nor slide.
bool Piece_IsHeld(const Piece* p);

// ---- the board at rest --------------------------------------------------------------------------
// A piece is in motion while it falls, slides, swaps or enters; the board is at rest when no piece
// is, no cell is reserved for a piece on its way and no spawn cell stands empty. What else a
// caller waits for, it names with these bits.
inline constexpr int Rest_Landed = 1;      // every piece has landed since it was made (speed 0)
inline constexpr int Rest_Flights = 2;     // no piece on a Bezier flight, no rocket under way
inline constexpr int Rest_Cell_Delays = 4; // no emptied cell still held for its delay
inline constexpr int Rest_Hammer = 8;      // no third-hammer strike under way
inline constexpr int Rest_Reveal = 16;     // the board's reveal wave is over

bool Piece_InMotion(const Piece* p, int also = 0);
bool Table_AtRest(int also = 0);
