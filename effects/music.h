// Ambience and music: the two background sound layers beside the effects. Their channels are
// allocated by Sound_LoadAll at start-up and kept for the whole run. Both layers do nothing while
// Sound_Disabled is 1 and follow the current player's ambient and music volumes.
#pragma once
#include <string>

#include "effects/host.h" // the screen's Music_Mode, the player's volumes, the caption's font
#include "platform/audio.h"

// ---- ambience ----------------------------------------------------------------------------------
// A loop (effect slots 20-22, one sound) on channel A, and in principle channel B, that fades in
// when play begins and out at the level's end and on the way back to the main menu.

// Entry 1 is channel A, entry 2 channel B; entry 3 is allocated but unused and entry 0 stays empty.
inline Channel Ambient_Channels[4];

enum Ambient_States {
    AMBIENT_STOPPED = 0,
    AMBIENT_FADING_IN = 1,
    AMBIENT_PLAYING = 2,
    AMBIENT_FADING_OUT = 3,
};
inline int Ambient_State = AMBIENT_STOPPED;
inline int Ambient_VariantA = 0, Ambient_VariantB = 0; // 1-3 play effect slot 19 + variant
inline float Ambient_FadeIn = 0; // raised while fading in; back to 0 only when a fade-out ends
inline float Ambient_Fade = 0;   // lowered while fading out; 1 when a fade-in completes
inline float Ambient_VolA = 0, Ambient_VolB = 0; // what the last Ambient_Update gave A and B

// Starts (or restarts from the beginning) channel A / B with its variant; sets no volume.
void Ambient_PlayA();
void Ambient_PlayB();
// Play of a level begins: fade in from stopped, or restart the loop when already playing.
void Ambient_Start();
// Entering the level intro: the ambience counts as stopped, so play fades it in afresh.
void Ambient_Reset();
// The level's end: the ambience fades out from where its fade stands...
void Ambient_FadeOut();
// ...and on the way back to the main menu from full volume.
void Ambient_FadeOutFromFull();
// The options screen: channel A plays steadily at the ambient volume so it can be judged.
void Ambient_StartMenu();
void Ambient_KeepMenu(); // each options frame while the application is active
// Each frame of the play, level-intro (after its transition), level-end and main-menu screens.
void Ambient_Update();

// ---- music -------------------------------------------------------------------------------------
// Four tracks on two channels: track 0 for the menu screens, 1-3 for the level screens. A track
// that had to be loaded starts on the other channel while the previous one fades out.

inline constexpr int Music_Track_Count = 4;
inline Sound* Music_Sounds[Music_Track_Count] = {}; // loaded on first use and kept
inline Channel Music_Channels[2];
inline int Music_Channel_Crt = 0;  // channel of the current track
inline int Music_Channel_Old = 1;  // channel that fades out
inline int Music_Track = 0;        // the current track, 0-3
inline float Music_FadeInVol = 0;  // the current channel's volume while it fades in
inline float Music_FadeOutVol = 0; // the old channel's volume while it fades out
inline int Music_PlayCounts[Music_Track_Count] = {};
inline int Music_JustLoaded = 0; // 1 when the last Music_LoadTrack had to load a file
inline std::string Txt_Loading = "Loading...";

// Overlay modes of Music_LoadTrack.
enum Music_Overlay {
    MUSIC_OVERLAY_SHADE = 0,  // darkens the last frame and centres the text on the screen
    MUSIC_OVERLAY_SPLASH = 1, // the text near the bottom, over what the caller drew
};
// Draws the overlay and presents it, makes `track` current and loads it if it is not yet.
// Always returns 1.
int Music_LoadTrack(int track, int mode);
// Plays `track` on the current channel (after loading it and swapping the channels when it was not
// loaded); -1 and nothing else when the music volume is 0 or sound is disabled.
int Music_PlayTrack(int track);
void Music_SetTrack(int track);
// Makes `track` the current one without playing it.
void Music_SetCurrent(int track);
// Start-up, for a player who hears music: the menu track starts; when no music channel can be
// heard even at a second try, every sound operation is switched off (Sound_Disabled).
void Music_StartAndCheck();
void Music_NextTrack(); // "Next Level": 1 -> 2 -> 3 -> 1
// Each main-loop pass while active: the screen's track, restarts, fade-in and fade-out.
void Music_Update();

// While the application is inactive: both music channels and ambient channel A go to volume 0.
void Sound_MuteAll();
