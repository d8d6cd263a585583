// The software mixer behind audio.h: decoded sounds, the voice table and the render loop. It knows
// nothing of SDL, so the same code runs in the device callback, in the offline render and in the
// benchmark. Callers serialise access (audio.cpp holds the device lock around every change).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/limiter.h"

struct Sound_Decoder; // a codec's state, positioned somewhere in one sound (audio.cpp)

// How a streamed sound is decoded: each voice that plays it opens its own decoder, so two voices
// can be at different places in one track.
struct Sound_Codec {
    // Interleaved 16-bit frames from where the decoder stands; fewer than asked only at the end.
    int (*read)(Sound_Decoder* dec, int16_t* out, int frames);
    void (*close)(Sound_Decoder* dec);
};

// An immutable sound. Short ones are decoded PCM: interleaved 16-bit frames plus one silent guard
// frame at the end, so the interpolation may always read the frame after the current one. Long
// ones (the music tracks, the ambience loop) stay compressed and are decoded as they play.
struct Sound {
    std::vector<int16_t> samples; // decoded sounds only
    int channels = 1;             // 1 or 2
    int rate = 44100;
    int frames = 0; // without the guard frame; 0 is the empty sound
    // Streamed sounds: the codec and the compressed bytes (embedded, or kept in `owned`).
    const Sound_Codec* codec = nullptr;
    const unsigned char* data = nullptr;
    size_t size = 0;
    std::vector<unsigned char> owned;
};

// What a voice on a streamed sound has decoded: frames [first, first + count) of the sound, and
// after them one more frame to interpolate towards (silence once the decoder has ended).
struct Stream_Window {
    const Sound* sound = nullptr;
    Sound_Decoder* decoder = nullptr;
    std::vector<int16_t> pcm; // room for Stream_Window_Frames + 1 frames
    uint64_t first = 0;
    int count = 0;
    bool ended = false;
};
inline constexpr int Stream_Window_Frames = 4096; // about 93 ms at 44.1 kHz

// Mix constants.
inline constexpr int Mixer_Voice_Count = 256; // 64 pool + music + ambience, with room to spare
inline constexpr float Mixer_Ramp_Ms = 5.0f;  // gain changes glide over this long
inline constexpr float Mixer_Max_Rate = 8.0f; // highest playback rate multiple
// The master gain (about -0.6 dB): a lone effect at its peak cap (-1 dBFS), played at full
// effects volume, stays under the limiter's ceiling; what stacks above it, the limiter holds.
inline constexpr float Mixer_Headroom = 0.93f;
// The limiter holds the mix at its ceiling; the soft clipper after it is the last guard, linear up
// to the same level, so it never bends what the limiter let through.
inline constexpr float Mixer_Clip_Knee = Limiter_Ceiling;
// What the mix is delayed by on its way out: the limiter's look-ahead.
inline constexpr int Mixer_Latency_Frames = Limiter_Latency_Frames;

// One playing (or cued, or finished) sound. A slot is reused only after a release, with a new
// generation, so an old handle to it no longer matches.
struct Voice {
    uint32_t generation = 1;
    bool in_use = false;
    const Sound* snd = nullptr;
    uint64_t pos = 0; // in source frames, 32.32 fixed point (exact end-of-sound tests)
    bool paused = false;
    bool finished = true; // reached the end (or has no sound)
    bool started = false; // has made at least one sample since it was (re)started
    // Stopped or paused while sounding: it is no longer playing, but fades out over the ramp
    // before it goes quiet, so a stop never clicks. A released voice keeps its sound till then.
    bool tail = false;

    Stream_Window* stream = nullptr; // a streamed sound's decoder and window, owned by the voice
    // What the voice goes on with when its sound ends: the next sound's first frame follows the
    // last frame of this one in the very next output sample (a track's repeat), with its own
    // decoder when streamed. Owned by the voice; a restart or a release drops it.
    const Sound* next = nullptr;
    Stream_Window* next_stream = nullptr;
    uint32_t restarts = 0; // times the voice went on with its queued sound since it was started

    float volume = 1, pan = 0, rate = 1, depth = 0; // as set by the game
    float gain_l = 0, gain_r = 0;                   // gains the last sample used
    float target_l = 0, target_r = 0;               // gains the ramp is heading to
    int ramp_left = 0;                              // frames until the targets are reached
};

// The mixer's whole state.
struct Mixer {
    int out_rate = 44100;
    Voice voices[Mixer_Voice_Count];
    Limiter limiter;
};

// Balance law: the centre plays both sides at full level; panning only turns one side down.
inline float Pan_Left(float v, float p) { return v * (1.0f - p < 1.0f ? 1.0f - p : 1.0f); }
inline float Pan_Right(float v, float p) { return v * (1.0f + p < 1.0f ? 1.0f + p : 1.0f); }

// Voice table.
int Mixer_Alloc(Mixer& m);             // a free slot, or -1 when all are taken
void Mixer_Release(Mixer& m, int idx); // frees the slot (after its fade) and retires its generation
// Position 0, keeping the params; what the voice was sounding fades out on a spare slot. A
// streamed sound needs a decoder at its start, opened by the caller (outside the device lock);
// the voice owns it from then on.
void Mixer_Start(Mixer& m, int idx, const Sound* snd, bool paused, Sound_Decoder* dec = nullptr);
void Mixer_UpdateGains(Mixer& m, int idx); // after a volume or pan change: ramp to the new gains
// Queues `snd` (null: nothing) to follow what the voice plays, replacing what was queued; a
// streamed sound comes with a decoder at its start, opened by the caller, owned from then on.
void Mixer_Queue(Mixer& m, int idx, const Sound* snd, Sound_Decoder* dec = nullptr);
void Mixer_SetPaused(Mixer& m, int idx, bool paused);
bool Mixer_Audible(const Voice& v);                 // sound attached, not paused, not at its end
void Mixer_DetachSound(Mixer& m, const Sound* snd); // before the sound is freed
void Mixer_FinishAll(Mixer& m);                     // the device went away: nothing can play on

// Mixes `frames` stereo frames into out (interleaved float, overwritten) and advances every voice:
// the voices' sum, the headroom gain, the limiter (which delays it by Mixer_Latency_Frames), then
// the soft clipper as the last guard.
void Mixer_Render(Mixer& m, float* out, int frames);
// The soft clipper: identity below the knee, bending smoothly to at most 1 in magnitude.
float Mixer_SoftClip(float x);
