// Small boards drawn as pictures, for the rules tests.
//
// A picture is one string per row, cells separated by spaces. A cell is a kind, then modifiers:
//   kinds      1-7 gem colours, P pearl, L launcher, T boulder, X Y Z click items (10, 11, 14),
//              R red bacteria, B bacteria, . empty, # void
//   modifiers  c a chain (twice for two), * bomb, ! laser, $ golden, a antigravity, s spawn cell
// e.g. {"1 1 2c", "3* . #"}. Pieces rest in their cells, settled (speed 0), unless a test moves
// them. Tiles come from a second picture of digits 0-2 (default: no tiles), one per cell.
// The level files of tests/board/grid_fixture.h are drawn in the same dialect.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Piece;

using Picture = std::vector<std::string>;

// Builds the board of the picture at 48-pixel cells with its corner at (0, 0), and resets the
// rules' state (match, score, combo, clock, selection, mouse) to a known start.
void Board_Build(const Picture& pieces, const Picture& tiles = {});
// The board as a picture of kinds and chains (other modifiers are left out).
Picture Board_Picture();
// The tile layers as a picture of digits.
Picture Board_Tiles();
Piece* Board_At(int x, int y);

// One board frame of `ms` milliseconds through the real Table_Update.
void Board_Frame(float ms = 16.0f);
// Frames until nothing falls, swaps or stays reserved; false when it does not settle in time.
bool Board_Settle(int max_frames = 600);

// The game's own swap test (the one the move hint and the no-move check ask) at the rules' match
// length: exchanging the two cells' pieces makes a match. The board is unchanged afterwards.
bool Board_SwapMakesMatch(int x1, int y1, int x2, int y2);
// A swap of two resting, unchained pieces that the game's test says makes a match, searched from
// a random cell on; launchers and click items, which a press fires, take no part. False when the
// board has none right now.
bool Board_FindMatchingSwap(int* x1, int* y1, int* x2, int* y2);

// Scripted mouse, in the frame that follows: the pointer over a cell's centre, a press, a
// release. Board_Frame clears the one-frame flags afterwards.
void Mouse_Over(int x, int y);
void Mouse_Press(int x, int y);
void Mouse_Release();
// A click on a cell: a press, a frame, a release, a frame.
void Board_Click(int x, int y);

// Starts from the rules' known state, as Board_Build leaves it, and fails the running test
// whenever the board's invariants break, on the frame they break.
class Board_Test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
