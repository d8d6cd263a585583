// Stand-ins for effects and sound routines not built yet; each owner deletes its stand-in when
// the real one lands.
#pragma once
#include "effects/background.h" // the real ones
#include "effects/music.h"      // the real ones

struct Image;
struct Sound;

// Pictures of the main-menu intro (loaded by start-up).
inline Image* Img_Spark6b = nullptr;    // a second copy of spark6.png, 32 cells of 20 x 20
inline Image* Img_Map_Castle = nullptr; // dynamic
inline Image* Img_Map_Title = nullptr;  // dynamic
// Main-menu intro: stage 6 is done; MenuIntro_Done is 1 once no spark is still flying. Until the
// intro exists the menu is shown finished at once.
inline int MenuIntro_Stage = 6;
inline int MenuIntro_Done = 1;
void MenuIntro_Start();
void MenuIntro_Stop();
void MenuIntro_Update();
// The hourglass burst of the countdown ticks: a particle per sampled pixel, and its motion.
struct Particle;
Particle* HourglassFx_Spawn(int px, int py);
void HourglassFx_Particle(Particle* p);
