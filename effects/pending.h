// Stand-ins for effects and sound routines not built yet; each owner deletes its stand-in when
// the real one lands.
#pragma once

// Particle pool, effect list and reveal wave resets at level set-up.
void Particles_Clear();
void Gfx_ClearAll();
void RevealWave_Reset();
// Reveal-wave alpha of a cell (from_screen 0) or of a board position (from_screen 1); -1 outside.
float RevealWave_ValueAt(int x, int y, int from_screen);
// Sparks running round the border of the cell at board position (x, y).
void Gfx_BorderRun(int x, int y, float zoom);
