// Stand-ins for effects and sound routines not built yet; each owner deletes its stand-in when
// the real one lands.
#pragma once

// Effect creation (effects/gfx.h).
void Gfx_ChainLinks(int x, int y);
void Gfx_Debris(int x, int y, float amount);
void Gfx_LineFlash(int x, int y);
void Gfx_Glitter(int x, int y);
void Gfx_Explosion(int x, int y);
void Gfx_SmokeBurst(int x, int y, float amount);

// Board reveal wave (effects/revealwave.h).
inline int RevealWave_Active = 0;

// Particle pool, effect list and reveal wave resets at level set-up.
void Particles_Clear();
void Gfx_ClearAll();
void RevealWave_Reset();
// Reveal-wave alpha of a cell (from_screen 0) or of a board position (from_screen 1); -1 outside.
float RevealWave_ValueAt(int x, int y, int from_screen);
// Sparks running round the border of the cell at board position (x, y).
void Gfx_BorderRun(int x, int y, float zoom);
