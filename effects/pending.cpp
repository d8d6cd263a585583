#include "effects/pending.h"

void Music_LoadTrack(int, int) {}
void Music_SetTrack(int) {}
void Music_Update() {}
void Sound_MuteAll() {}
void Ambient_Update() {}
void Bckg_Init() {}
void Bckg_CreateLayersA(float, int, int, float, int) {}
void Background_Draw(float, int) {}
