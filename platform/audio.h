// Sound output: an SDL audio device fed by our own mixer. Channels are handles that carry a
// generation, so a stale handle is harmless: setters do nothing, getters answer as for a silent
// channel (volume 0, pan 0, rate 1, depth 0) and Audio_Playing is false.
// Three ways to run, chosen when the audio first opens:
// - a device: the mixer runs in SDL's audio callback;
// - headless (Platform_Headless()): no device, the mixer is live but advances only through
//   Audio_Render or Audio_AdvanceMs, so tests and captures are exact and repeatable;
// - silent (no device could be opened): every handle still works and nothing is ever "playing".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Sound; // immutable decoded PCM

struct Channel {
    uint32_t id = 0; // 0 is no channel
    explicit operator bool() const { return id != 0; }
};

// name: "incbin::..." or a path; Ogg Vorbis or PCM WAV (8 or 16 bit). A failed decode gives an
// empty sound: every operation with it does nothing and its channel never plays.
Sound* Audio_LoadSound(const std::string& name);
// A sound from interleaved 16-bit PCM (channels 1 or 2), for generated sounds and tests.
Sound* Audio_SoundFromPcm(const int16_t* samples, int frames, int channels, int rate);
void Audio_FreeSound(Sound* snd);
int Audio_SoundFrames(const Sound* snd); // length in sample frames
int Audio_SoundRate(const Sound* snd);   // the sound's own sample rate
// The whole sound as interleaved 16-bit PCM, a streamed one decoded from its start (for tests and
// tools that study a track; the game itself never holds a long track whole).
std::vector<int16_t> Audio_SoundPcm(const Sound* snd);

// A fresh channel holding the sound at position 0, paused: set its parameters, then resume.
Channel Audio_Cue(Sound* snd);
// A persistent idle channel for Audio_PlaySound.
Channel Audio_AllocChannel();
// Restarts ch from position 0 with snd, unpaused, keeping its volume, pan, rate and depth.
void Audio_PlaySound(Sound* snd, Channel ch);
// When the sound now on ch reaches its end, ch goes straight on with snd from its first frame: the
// two meet in consecutive samples, as if one sound held both (at rates that read between samples,
// the last frame leans towards silence, as at any end). Replaces what was queued before; null
// queues nothing. Audio_PlaySound and Audio_Stop drop what is queued; taking it uses it up.
void Audio_QueueSound(Channel ch, Sound* snd);
// How often ch went on with a queued sound since the last call (or since it was started), and
// from then on 0 until it does again.
int Audio_TakeRestarts(Channel ch);
void Audio_Pause(Channel ch);
void Audio_Resume(Channel ch);
void Audio_Stop(Channel ch); // stops and releases: the handle is dead from then on

void Audio_SetVolume(Channel ch, float v); // clamped to 0-1
void Audio_SetPan(Channel ch, float p);    // clamped to -1..1 (balance law)
void Audio_SetRate(Channel ch, float r);   // multiple of the sound's own rate; <= 0 means 1
void Audio_SetDepth(Channel ch, float d);  // stored only
float Audio_GetVolume(Channel ch);
float Audio_GetPan(Channel ch);
float Audio_GetRate(Channel ch);
float Audio_GetDepth(Channel ch);
// Audibly playing: live handle, a sound attached, not paused, not at its end. Volume does not
// matter.
bool Audio_Playing(Channel ch);

// Opens the device (or the headless mixer) once; every other call opens it on first use too.
// Audio_Close closes the device; call it before SDL shuts down.
void Audio_Open();
void Audio_Close();
bool Audio_DeviceOpen(); // false when running silent; true with a device or headless
// A device that goes away mid-run is replaced by the default device, whose voices carry on; when
// none can be opened the mix runs silent from then on and this hook (registered by the game at
// start-up) is called, once.
using Audio_LostHook = void (*)();
void Audio_SetDeviceLostHook(Audio_LostHook hook);
// Tests: the device closes under the running mix, as when it is unplugged.
void Audio_TestCloseDevice();
bool Audio_Headless();  // the mixer advances only through Audio_Render / Audio_AdvanceMs
int Audio_OutputRate(); // samples per second of the mix
// Offline render without a device (tests, headless capture): mixes `frames` stereo frames of
// interleaved float samples into out and advances every voice.
void Audio_Render(float* out, int frames);
// Headless runs: the main loop advances the mixer by each frame's time (fractions carry over).
// Does nothing with a real device, which keeps its own time.
void Audio_AdvanceMs(float ms);
// Headless runs: everything the mixer renders from now on (Audio_AdvanceMs, Audio_Render) also
// goes to a 16-bit stereo WAV file, finished by Audio_CaptureStop or Audio_Close. False when the
// file cannot be created. A headless run with SPARKVALE_RECORD_WAV set starts one on that path
// when the audio opens, so the whole session is recorded.
bool Audio_CaptureStart(const std::string& path);
void Audio_CaptureStop();
