#include "board/pending.h"

#include "board/piece.h"

Piece* Piece_CreateBacteria(int, int, int) { return nullptr; }
void Bacteria_DrawRays(Piece*) {}

// Fires no rockets yet; the launcher leaves the list as the real one does.
void Launcher_Fire(int x, int y) {
    if (Table_Inside(x, y)) Piece_Remove(Table[x][y].piece_id);
}
void Rocket_Update(Piece*) {}
void Laser_Fire(int, int) {}
void Item10_OnHit(int, int) {}
void Item11_OnHit(int, int) {}
void Item14_OnHit(int, int) {}
void Bacteria_OnHit(int, int) {}
void Table_CheckNoMoves() {}
void MoveHint_Update(int, int, int) {}
void Hammer_Update() {}
void Hammer_AddMatchPoints() {}
void Hammer_Reset() {}
void Hammer_StrikeStep() {}
void Hammer_DrawCursor() {}
void AutoPlay_Update() {}
