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

