// Stand-ins for effects and sound routines not built yet; each owner deletes its stand-in when
// the real one lands.
#pragma once

struct Image;
struct Sound;

// Ambience and music.
inline int Music_Track = 0;       // the track the game is on
inline int Music_Channel_Crt = 0; // entry of Music_Channels the current track plays on
inline Sound* Music_Sounds[4] = {};
inline int Music_PlayCounts[4] = {};
// Loads track n once; overlay 1 draws the loading text and presents before loading.
void Music_LoadTrack(int n, int overlay);
void Music_SetTrack(int n);
void Music_Update();
void Sound_MuteAll();
void Ambient_Update();
// Background pictures.
inline int Background_Index = 0;
inline float Background_Alpha[50] = {};
inline Image* Background_Images[50] = {};
void Bckg_Init();
void Bckg_CreateLayersA(float a, int b, int c, float d, int e);
void Background_Draw(float alpha, int index);
// Pictures of the main-menu intro (loaded by start-up).
inline Image* Img_Spark6b = nullptr;    // a second copy of spark6.png, 32 cells of 20 x 20
inline Image* Img_Map_Castle = nullptr; // dynamic
inline Image* Img_Map_Title = nullptr;  // dynamic
// Ambience state (0 stopped, 1 fading in, 2 playing, 3 fading out) and its fade-out level.
inline int Ambient_State = 0;
inline float Ambient_Fade = 0;
// Main-menu intro: stage 6 is done; MenuIntro_Done is 1 once no spark is still flying. Until the
// intro exists the menu is shown finished at once.
inline int MenuIntro_Stage = 6;
inline int MenuIntro_Done = 1;
void MenuIntro_Start();
void MenuIntro_Stop();
void MenuIntro_Update();
