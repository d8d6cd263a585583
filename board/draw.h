// Board drawing: the cells (tiles, contours, selection, last-tiles sparks) and the pieces (halos,
// bodies, chains, bomb, laser and golden overlays, Bezier flights). Both routines also advance the
// animation state they own, so each runs once per drawn frame.
#pragma once
#include <span>

struct Image;
struct Image_Entry;

// ---- drawing state the screens set -----------------------------------------------------------
inline float Board_Alpha = 1.0f; // the alpha of the board, its pieces and the hammer icon
void Board_SetAlpha(float alpha);

// ---- board images (loaded at start-up; tile handles top left, chain handles centred) --------
inline Image* Img_Tile_Empty = nullptr;    // a cleared cell, 48 x 48
inline Image* Img_Tile_1x40 = nullptr;     // golden tile, 40 frames of 48 x 48
inline Image* Img_Tile_2x40 = nullptr;     // silver tile, 40 frames of 48 x 48
inline Image* Img_Tile_Selected = nullptr; // selection frame
inline Image* Img_Halo[7] = {};            // gem halos, 64 x 64, one per colour
inline Image* Img_Chain1 = nullptr;        // single chain, 32 frames of 64 x 64
inline Image* Img_Chain2 = nullptr;        // double chain, 32 frames of 64 x 64
inline Image* Img_Pumpkin = nullptr;       // bomb overlay, 10 frames of 54 x 54
inline Image* Img_Flower_Laser = nullptr;  // laser overlay, 10 frames of 64 x 64
inline Image* Img_Golden = nullptr;        // golden overlay

// Start-up, before the display opens: every picture of the board's table (Board_Pictures): tiles,
// pieces, overlays, halos, chains, rockets, bacteria, hammers and the contour sets.
void Board_LoadImages();
std::span<const Image_Entry> Board_Pictures();

void Table_Draw();
void Pieces_Draw();
// One chain overlay centred on the piece box at board position (x, y); the alpha in force applies.
void Piece_DrawShield(int x, int y, Image* image, float frame, float angle, float scale_x,
                      float scale_y, float alpha);
