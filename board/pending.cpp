#include "board/pending.h"

Piece* Piece_CreateBacteria(int, int, int) { return nullptr; }
void Bacteria_DrawRays(Piece*) {}
