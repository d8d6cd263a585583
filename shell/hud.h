// The HUD at the right of the play screen: the hammer panel, the hourglass with its falling sand
// and warning flash, the level, lives and score, and the "Main Menu" button that pauses.
#pragma once
#include <cstddef>

#include "board/clock.h"
#include "platform/list.h"

struct ButtonAnim;

// One falling grain of sand.
struct SandPart {
    int img_id = 0;                       // frame of Img_Sand_Part, 0-19
    int x = 0, y = 0;                     // drawn position
    float xr = 0, yr = 0;                 // exact position
    float move_spd_x = 0, move_spd_y = 0; // pixels per second
    int y_start = 0, y_max = 0;           // where it left the neck, and the heap where it vanishes
    int anim_time = 0;                    // ms to the next frame
    float scale = 0;
    int blend = 0; // alpha (3) or, for the rare glinting grain, light (4)
    float alpha = 0;
};

// ---- state -------------------------------------------------------------------------------------
inline ButtonAnim* Btn_HudMenu = nullptr;        // created on the first level set-up
inline int Hourglass_X = 678, Hourglass_Y = 128; // top left of the hourglass as last drawn
inline int Hourglass_Flash_Active = 0; // 1 while the warning flash runs; off for every level
inline float Hourglass_Flash_Time = 0; // ms since the flash started
inline int Hourglass_Flash_End = 0;    // flash length in ms
inline float Hourglass_Flash_Step = 0; // degrees of the pulse per ms
inline TList<SandPart> Sand_List;      // owns its grains
// In play a glass holds about 130 grains at once. While a tip holds the board nothing moves them
// and every frame adds two at the neck, where they pile on one spot: past this many more would
// change nothing on the screen and only cost memory and drawing.
inline constexpr size_t Sand_Max = 400;

// ---- routines ----------------------------------------------------------------------------------
// The HUD's part of a level's set-up, each at its step of the board's preparation (Board_Host):
// the menu button, made on the first level, and the hourglass without its sand.
void HUD_CreateMenuButton();
void Sand_Init();
// The button's push: pause at once, without a screen switch.
void HUD_OnMenu();
// Play frame, after the board and the middle effect layer.
void HUD_Draw();
// An hourglass at (x, y) with `left` of `total` units remaining; feeds new grains unless no_sand.
void Hourglass_Draw(int total, int left, int no_sand, int x, int y);
// The low-time warning: `count` periods of a halo pulsing twice per period.
void Hourglass_StartFlash(float period, int count);
void Hourglass_DrawFlash(int x, int y);
SandPart* Sand_Spawn(int x, int y, int y_max);
// Play frame's update step and the level-end screen; the grains hang still otherwise.
void Sand_Update();
void Sand_Draw();
