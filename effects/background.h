// Background pictures and the level-intro transition: the full-screen picture a level is played
// over, chosen per level, loaded on first use and drawn at the player's brightness; and the reveal
// that uncovers a new level's picture from the bottom of the screen upward.
#pragma once
#include "platform/list.h"

struct Image;

// ---- background pictures -----------------------------------------------------------------------
inline constexpr int Background_Count = 18; // pictures 0-17; the other entries stay empty
inline Image* Background_Images[50] = {};   // each loaded on first use and kept for the run
// Alpha of each picture during the transition, by picture index. The ambience reads the same array
// by its variant (1-3), so entries 1 and 2 start at 1 (channel A plays at full volume until a
// transition fades picture 1).
inline float Background_Alpha[50] = {0.0f, 1.0f, 1.0f};
inline int Background_Index = 0;     // the picture of the current level
inline int Background_PrevIndex = 0; // the picture being replaced
inline int Background_Fading = 0;    // 1 while the level-intro transition runs

// ---- the level-intro transition ----------------------------------------------------------------
inline float Transition_Hold = 0; // seconds before the reveal starts moving
inline int Transition_FromNothing =
    0; // 1: no earlier picture is held (a level from the map or a resumed match)
inline int Transition_Mode = 0; // 2 once the reveal rectangle is set up (the only mode used)

// A rectangle whose four edges move at their own speeds (pixels per second) until they reach their
// limits: Y1 and X1 do not go below the top and left limits, Y1 + DY and X1 + DX not past the
// bottom and right ones.
struct Moving_Rectangle {
    float X1 = 0, Y1 = 0; // left and top edge
    float DX = 0, DY = 0; // width and height
    float Top_speed = 0, Bottom_speed = 0, Left_speed = 0, Right_speed = 0;
    int Top_Limit = 0, Bottom_Limit = 0, Left_Limit = 0, Right_Limit = 0;
    int State = 0; // 1 moving, 0 finished
};
inline Moving_Rectangle Reveal_Rects[20]; // only entry 0 is used

// ---- the layer cycle ---------------------------------------------------------------------------
// An older background mechanism, set up and reset but never drawn; the ambience reads its ids.
struct Bckg_Obj {
    Image* image = nullptr; // never loaded
    float x = 0, y = 0;
    int Z_order = 0;
    float Alpha = 0, Alpha_Step = 0, Alpha_Start = 0, Alpha_StepIn = 0, Alpha_StepOut = 0;
    float FullAlpha_delay = 0, NullAlpha_delay = 0; // the alpha limits the layer fades between
    int Image_Id = 0;                               // the layer id
};
inline TList<Bckg_Obj> Bckg_List; // owns its layers
inline int Bckg_CurrentId = 1;
inline int Bckg_NextId = 0;
inline int Bckg_LayerCount = 3;
inline int Bckg_StartId = 0;
inline int Bckg_FadeActive = 0;

// ---- operations --------------------------------------------------------------------------------
// The embedded name of picture `index`; an index outside 0-17 names the first picture.
const char* Background_File(int index);
void Background_Load(int index); // masked and filtered, into Background_Images[index]
// Entering the level intro of `level`: its picture, the picture it replaces, their alphas, the
// hold. new_started 1: the level was started from the map or a resumed match, so there is no
// earlier picture to fade from.
void Background_Pick(int level, int new_started);
// Picture `index` over the whole screen at `alpha`, tinted by the player's brightness setting
// (Effects_Host::brightness); loads it
// first if needed. Leaves alpha, blend 3 and rotation 0 set; restores the colour.
void Background_Draw(float alpha, int index);
// Each level-intro frame while Background_Fading is 1, after the screen has been cleared.
void Background_Transition();

void Rectangles_StartReveal();
void Rectangles_Update(int last); // advances rectangles 0 to last that are still moving

void Bckg_Init(); // start-up: the empty layer list and the reveal rectangles
void Bckg_ClearList();
Bckg_Obj* Bckg_Create(Image* image, float x, float y, float alpha_start, float full_alpha,
                      float null_alpha, float step_in, float step_out, float step, int z_order,
                      int id);
// Start-up: four layers, ids 1 to 4, the first starting at alpha a and the others at b.
void Bckg_CreateLayersA(float a, float b, float c, float d, int n);
void Bckg_ResetCycle(); // entering the level intro
void Bckg_EndCycle();   // play begins
// Start-up: pictures 1 and 2 at full alpha, so ambience channel A plays at full volume until a
// transition fades picture 1.
void Background_Init();
