// The hammer panel in the HUD, right of the board: below 50 points a faint hammer icon that fills
// from the bottom up to a yellow level line; from 50 points the animated icon of the hammer on
// offer with an oval ring counting toward the next level. Also the sparks that burst out of the
// panel when a level is reached: spawn and update callbacks of the particle pool.
#pragma once

struct Image;
struct Particle;

// From the HUD every play frame, with blend alpha, colour white and scale 1.
void HammerPanel_Draw();
// The filling icon: solid from the level line Int(77 x value / max) above the box bottom down.
void HammerPanel_DrawCharge(Image* img, int x, int y, int value, int max);
// The ring between two thresholds: the next frame fades in beneath the last solid one.
void HammerPanel_DrawOval(Image* img, int x, int y, int lo, int hi);
// Advances the icon's frame position at rate frames per second, forward and back.
void HammerPanel_Blink(float rate);

// Spawn callbacks: all drift off to the left together, or burst open toward the board.
Particle* HammerFx_SpawnDrift(int px, int py);
Particle* HammerFx_SpawnBurst(int px, int py);
// Appear, hold, fly, fall away: once per frame for every particle of the pool.
void HammerFx_UpdateParticle(Particle* p);
