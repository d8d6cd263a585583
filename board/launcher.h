// Specials that act along lines of the board. A pressed launcher fires two rockets along its row,
// one each way; a rocket hits every piece it passes over and strips every tile under its path
// until it leaves the board or reaches a void cell. A laser gem, when hit, blasts every piece of
// its row and column up to the edge or a void cell without breaking tiles. Click items are hit by
// a press and add nothing of their own. Every removal goes through the operations of resolve.h.
#pragma once

struct Image;
struct Piece;

// Rocket strip: 20 cells of 48 x 48 (loaded at start-up).
inline Image* Img_Rocket = nullptr;

// Rockets start slow and gain this many px/s every second, in whole px/s per frame.
inline constexpr int Rocket_Accel = 300;
inline constexpr float Rocket_Start_Speed = 100.0f;
// Every cell a rocket is over stays reserved this long, so the row reads as swept clean.
inline constexpr int Rocket_Reserve_Ms = 120;

// Fires the launcher of cell (x, y): two rockets appended to Pieces_List (so the movement pass of
// the same frame steps them) and the launcher unlinked. The caller empties the cell
// (Cell_RemovePiece) right after.
void Launcher_Fire(int x, int y);
// One step of rocket r, from the movement pass's list walk.
void Rocket_Update(Piece* r);
// Fires the laser of cell (x, y): left, right, up, down, each line up to the first void cell.
void Laser_Fire(int x, int y);
// Blasts the piece of cell (x, y), if any.
void Laser_HitCell(int x, int y);
// Hooks of the three click items, called when one is hit; they add nothing.
void Item10_OnHit(int x, int y);
void Item11_OnHit(int x, int y);
void Item14_OnHit(int x, int y);
