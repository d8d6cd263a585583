// Stand-ins for board routines not built yet; each owner deletes its stand-in when the real one lands.
#pragma once

struct Piece;

// Bacteria factory (red = 1 for kind 12, else kind 13).
Piece* Piece_CreateBacteria(int px, int py, int red);
// The rays drawn round a bacteria piece.
void Bacteria_DrawRays(Piece* p);
