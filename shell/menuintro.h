// The main-menu intro and the hourglass burst, both made of particles: on the first visit of the
// main menu the castle flies together from sparks and gives way to its picture, then (on every
// visit) the title assembles from sparks thrown out of one point and fades in. The hourglass burst
// dissolves the HUD's hourglass into sparks at each warning second of the level clock.
#pragma once

struct Image;
struct Particle;

// Pictures of the intro (loaded by start-up).
inline Image* Img_Spark6b = nullptr;    // a second copy of spark6.png, 32 cells of 20 x 20, centred
inline Image* Img_Map_Castle = nullptr; // dynamic: its pixels place the castle's sparks
inline Image* Img_Map_Title = nullptr;  // dynamic: its pixels place the title's sparks

enum MenuIntro_Stages {
    INTRO_CASTLE_START = 0,
    INTRO_CASTLE_ASSEMBLE = 1,
    INTRO_CASTLE_FADE_IN = 2,
    INTRO_TITLE_START = 3,
    INTRO_TITLE_ASSEMBLE = 4,
    INTRO_TITLE_FADE_IN = 5,
    INTRO_DONE = 6,
};
inline int MenuIntro_Stage = INTRO_DONE;
// Set to 1 before each particle pass of an assembling stage; every spark still flying clears it.
inline int MenuIntro_Done = 1;
inline float MenuIntro_Fade = 0; // alpha of the picture fading in (stages 2 and 5)

// Entering the main menu, after the pool was cleared: the castle on the first visit, else the
// title.
void MenuIntro_Start();
void MenuIntro_Stop(); // leaving the main menu, also in the middle of the intro
// Each main-menu frame until the intro is done, after the menu has drawn its background and
// buttons.
void MenuIntro_Update();

void MenuIntro_CastleStart();
void MenuIntro_CastleAssemble();
void MenuIntro_CastleFadeIn();
void MenuIntro_TitleStart();
void MenuIntro_TitleAssemble();
void MenuIntro_TitleFadeIn();

// Particle callbacks.
Particle* MenuIntro_CastleSpawn(int px, int py);
void MenuIntro_CastleParticle(Particle* p);
Particle* MenuIntro_TitleSpawn(int px, int py);
void MenuIntro_TitleParticle(Particle* p);
Particle* HourglassFx_Spawn(int px, int py);
void HourglassFx_Particle(Particle* p);
