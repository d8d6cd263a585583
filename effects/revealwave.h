// The board reveal wave: a new board fades in cell by cell, like ink soaking through paper. Each
// cell holds a value 0 to 1 (its opacity), grown every frame by a diffusion step from seed
// points. While the wave runs the board takes no clicks and the level timer stands still; when it
// completes, the host hears of it (Effects_Host::board_revealed).
#pragma once

// Grid entry [gx][gy] belongs to board cell (gx - 1, gy - 1); row and column 0, and everything
// past the board, are a border that stays 0, so that every cell has four neighbours.
constexpr int RevealWave_Size = 50;
using RevealWave_Table = float[RevealWave_Size][RevealWave_Size];

inline RevealWave_Table RevealWave_Buffers[2] = {};
inline float (*RevealWave_Grid)[RevealWave_Size] = RevealWave_Buffers[0]; // the current wave
inline float (*RevealWave_Next)[RevealWave_Size] = RevealWave_Buffers[1]; // the next step
inline int RevealWave_Active = 0; // 1 from the reset until every cell has reached 1
inline int RevealWave_Mode = 0;   // 0 middle, 1 four corners, 2 and 3 two opposite corners
inline int RevealWave_Steps = 0;  // steps since the reset

// Start-up: both grids 0.
void RevealWave_Create();
// Level set-up: active, grids 0, a random seeding mode.
void RevealWave_Reset();
// One frame of the wave; a fixed step, not scaled by the frame time.
void RevealWave_Step();
// Adds to the value of board cell (x, y), capped at 1; cells outside 0..47 are ignored.
void RevealWave_AddAt(int x, int y, float amount);
// The value of a board cell (from_screen 0) or of the cell under a board-space pixel position
// (from_screen 1, giving -1 more than one cell outside the board).
float RevealWave_ValueAt(int x, int y, int from_screen);
