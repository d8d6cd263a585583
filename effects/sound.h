// Sound effects: the effect table, the eight sounds kept in globals of their own, the pool of 64
// effect channels, effects that start after a delay, effects whose pitch slides while they play,
// and the per-match accumulators through which the board sounds each kind of event once.
//
// Callers pass volumes already multiplied by the current player's effects volume; nothing plays
// while that volume is 0 or Sound_Disabled is 1. Pans run from -1 (left) to 1 (right) and come
// from x positions in pixels; rates are multiples of a sound's own rate (0 plays at its own rate).
#pragma once
#include "platform/audio.h"
#include "platform/list.h"

inline constexpr int Sfx_Table_Size = 28;    // effect slots, addressed by index
inline constexpr int Sfx_Channel_Count = 64; // effects that can sound at once

// The switch: 1 turns off every effect, ambience and music operation (each returns at once).
// Start-up sets it when no music channel can be heard.
inline int Sound_Disabled = 0;

// ---- the effect table and the pool -------------------------------------------------------------
// Slots 20, 21 and 22 hold one and the same ambience loop; empty slots (nullptr) play nothing.
inline Sound* Sfx_Table[Sfx_Table_Size] = {};
inline Channel
    Sfx_Channels[Sfx_Channel_Count]; // a pool slot is empty or holds its effect's channel
inline int Sfx_LastChannel = -1; // pool slot of the latest play request, -1 when it started nothing

// Effect slots the game requests by number.
enum Sfx_Slot {
    SFX_HIT = 0,        // ding1.wav: each hit piece of a match, queued
    SFX_CHAIN = 2,      // Shieldout.wav: a chain breaks
    SFX_TIME_ALARM = 5, // bub_timealarm.ogg: the level timer's warning
    SFX_EXPLOSION = 6,  // explo3.wav: bombs and launchers
    SFX_ERROR = 7,      // error1.wav: a refused action
    SFX_BACTERIA = 8,   // empty
    SFX_TRIANGLE = 15,  // triangle1.wav: loaded, never requested
    SFX_WIN = 16,       // WinLevel.ogg: level won
    SFX_GAME_OVER = 17, // GameOver.ogg: time out, with its pitch slide
    SFX_LASER = 18,     // empty
    SFX_AMBIENT_1 = 20, // loop_e.ogg, also in 21 and 22
    SFX_AMBIENT_2 = 21,
    SFX_AMBIENT_3 = 22,
    SFX_GLASS = 27, // glass_breaking2.ogg: a background tile layer breaks
};

// ---- the eight sounds kept in globals (loaded at start-up, played with Sound_PlayObjAtX) ------
inline Sound* Snd_Hammer1 = nullptr;   // "incbin::.\sounds\hammer01.ogg": first hammer strike
inline Sound* Snd_Hammer2 = nullptr;   // "incbin::.\sounds\hammer02.ogg": second and third hammers
inline Sound* Snd_GemMove = nullptr;   // "incbin::.\sounds\gem_move.ogg": a swap starts
inline Sound* Snd_ClickGem = nullptr;  // "incbin::.\sounds\click_gem.ogg": a gem is selected
inline Sound* Snd_4Gem = nullptr;      // "incbin::.\sounds\4gem.ogg": a match of four or more
inline Sound* Snd_Boulder = nullptr;   // "incbin::.\sounds\Boulder.ogg": boulders in a swap match
inline Sound* Snd_GetHammer = nullptr; // "incbin::.\sounds\GetHammer.ogg": a hammer is earned
inline Sound* Snd_Click = nullptr;     // "incbin::.\sounds\click.wav": image buttons

// ---- delayed sounds ----------------------------------------------------------------------------
// An effect waiting to start, or playing with a depth ramp.
struct Snd_Delayed {
    int snd = 0;          // effect table index
    float rate = 0;       // playback rate
    float pan = 0;        // -1 left to 1 right
    float vol = 0;        // 0 to 1
    int delay_play = 0;   // ms left before the start; 0 once started
    float depth = 0;      // handed to the channel while it plays; -1 while queued
    float depth_step = 0; // change of depth per ms
    Channel channel;      // none until started
};
inline TList<Snd_Delayed> Snd_Delayed_List; // waiting or playing, in queue order; owns its entries

// ---- pitch slides ------------------------------------------------------------------------------
// A playing effect whose rate changes over time (only the game-over sound actually slides).
struct Snd_Dynamic {
    int snd = 0;     // effect table index
    Channel channel; // none when it failed to start
    float rate = 0;  // current playback rate
    float pan = 0;
    float vol = 0;
    int timer_change = 0; // ms until the next rate step
};
inline TList<Snd_Dynamic> Snd_Dynamic_List; // owns its entries

// ---- per-match accumulators --------------------------------------------------------------------
// Match resolution clears `start` of all of them, counts each event on its effect's accumulator
// with the event's board position, and afterwards sounds each counted effect once, at the last
// event's position.
struct ManyPiecesOneSound {
    int X = 0, Y = 0; // board position (before the view scroll) of the last event; pans by X
    float rate = 0;   // never set by the game
    float Vol = 0;    // never set by the game
    int start = 0;    // events counted in this match step; 0 = nothing to sound
};
inline ManyPiecesOneSound Sound_Accum[Sfx_Table_Size];

// ---- operations --------------------------------------------------------------------------------
// The current player's effects volume (0-1), which every caller multiplies its volume by.
float Sound_FxVolume();
// Start-up, once: fills the effect table, empties the queues and the accumulators, and allocates
// the ambience and music channels.
void Sound_LoadAll();
// Start-up, once: loads the eight sounds kept in globals.
void Sound_LoadOwnSounds();

// Plays table slot `index`. Note the order: pan before volume and rate.
void Sound_Play(int index, float pan, float volume, float rate, float depth);
// Table slot `index` panned by x: a board position (the view scroll is taken off) when on_screen
// is 0, a screen position otherwise. y is not used.
void Sound_PlayAt(int index, float volume, float rate, float x, float y, int on_screen);
// A sound outside the table (the eight globals), panned by the screen position x. y is not used.
void Sound_PlayObjAtX(Sound* sound, float volume, float rate, float x, float y = 0);
// The pool: starts `sound` on the first free slot, reclaiming finished channels on the way; with
// all 64 still playing it silences them all and drops the request.
void Sound_PlayOnFreeChannel(Sound* sound, float volume, float rate, float pan, float depth);

// The refusal of an action (a hammer strike that cannot land, a name that cannot be taken): the
// error sound, centred, at full volume and its own rate; silent, as every effect, while the
// player's effects volume is 0.
void Sound_PlayRefusal();

// Queues table slot `index` to start after delay_ms (at the next upkeep at the earliest), panned
// by the screen position x; while it plays its depth changes by depth_step per ms.
void Sound_PlayDelayed(int index, float rate, float volume, int delay_ms, float depth_step, float x,
                       float y);
// Plays table slot `index` as a pitch-sliding sound (the game-over sound falls to a fifth).
void Sound_PlayDynamic(int index, float pan, float volume, float rate);

// Per-frame upkeep, in this order, before the screen's frame routine.
void Sound_UpdateDelayed();
void Sound_UpdateDynamic();

// The per-match accumulators: Sound_ClearEvents forgets the counts of the last match,
// Sound_CountEvent counts one event of effect `slot` at a board position, and Sound_PlayEvents
// sounds a counted effect once, panned by the last event's position (the view scroll taken off).
void Sound_ClearEvents();
void Sound_CountEvent(int slot, int x, int y);
void Sound_PlayEvents(int slot, float volume);

// Writes a diagnostic line about sound channels to standard output: the frame time, then text.
void Sound_Report(const char* text);
