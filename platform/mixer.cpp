#include "platform/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr uint64_t Fp_One = uint64_t(1) << 32;
constexpr float Sample_Scale = 1.0f / 32768.0f;
constexpr uint32_t Generation_Mask = 0xFFFFFF; // handles keep 24 bits of it

int Ramp_Frames(const Mixer& m) { return std::max(1, int(Mixer_Ramp_Ms * m.out_rate / 1000.0f)); }

// Mixes `count` frames of one voice into out, gliding the gains by (dl, dr) per frame. The
// caller guarantees that every position read lies before the sound's end, so the frame after it
// is at worst the silent guard frame.
template <int Channels>
void Mix_Span(const int16_t* src, uint64_t& pos, uint64_t step, int count, float* out, float& gl,
              float& gr, float dl, float dr) {
    for (int i = 0; i < count; ++i) {
        const uint64_t idx = pos >> 32;
        const float frac = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
        const int16_t* f = src + idx * Channels;
        if constexpr (Channels == 1) {
            const float s = (float(f[0]) + float(f[1] - f[0]) * frac) * Sample_Scale;
            out[2 * i] += s * gl;
            out[2 * i + 1] += s * gr;
        } else {
            const float l = (float(f[0]) + float(f[2] - f[0]) * frac) * Sample_Scale;
            const float r = (float(f[1]) + float(f[3] - f[1]) * frac) * Sample_Scale;
            out[2 * i] += l * gl;
            out[2 * i + 1] += r * gr;
        }
        pos += step;
        gl += dl;
        gr += dr;
    }
}

// Keeps frame `idx` and what follows it in the window and decodes more behind it. Once the
// decoder has ended, a silent frame follows the last one, as the guard frame of a decoded sound.
void Refill(Stream_Window& w, uint64_t idx, int channels) {
    if (idx > w.first) {
        const int drop = int(std::min<uint64_t>(idx - w.first, uint64_t(w.count)));
        std::memmove(w.pcm.data(), w.pcm.data() + size_t(drop) * channels,
                     size_t(w.count - drop) * channels * sizeof(int16_t));
        w.count -= drop;
        w.first += uint64_t(drop);
    }
    while (!w.ended && w.count < Stream_Window_Frames) {
        int16_t* at = w.pcm.data() + size_t(w.count) * channels;
        const int got = w.sound->codec->read(w.decoder, at, Stream_Window_Frames - w.count);
        if (got <= 0)
            w.ended = true;
        else
            w.count += got;
    }
    if (w.ended) std::fill_n(w.pcm.data() + size_t(w.count) * channels, channels, int16_t(0));
}

// Mixes up to `frames` output frames of one voice, reading source frames below `end` (32.32);
// `src` holds source frame `first` at its start. Returns the frames made.
int Mix_Part(Voice& v, const int16_t* src, int channels, uint64_t first, uint64_t end,
             uint64_t step, float* out, int frames) {
    const uint64_t base = first << 32;
    uint64_t pos = v.pos - base;
    const uint64_t stop = end - base;
    int done = 0;
    while (done < frames && pos < stop) {
        // Output frames left before the position reaches the end: ceil((end - pos) / step).
        const uint64_t left = (stop - pos + step - 1) / step;
        int n = int(std::min<uint64_t>(left, uint64_t(frames - done)));
        float dl = 0, dr = 0;
        if (v.ramp_left > 0) {
            n = std::min(n, v.ramp_left);
            dl = (v.target_l - v.gain_l) / float(v.ramp_left);
            dr = (v.target_r - v.gain_r) / float(v.ramp_left);
        }
        float* o = out + 2 * done;
        if (channels == 1)
            Mix_Span<1>(src, pos, step, n, o, v.gain_l, v.gain_r, dl, dr);
        else
            Mix_Span<2>(src, pos, step, n, o, v.gain_l, v.gain_r, dl, dr);
        if (v.ramp_left > 0) {
            v.ramp_left -= n;
            if (v.ramp_left == 0) v.gain_l = v.target_l, v.gain_r = v.target_r;
        }
        done += n;
    }
    v.pos = pos + base;
    return done;
}

// Mixes up to `frames` output frames of the voice's sound from where it stands; returns the frames
// made. At the sound's end the voice is marked finished and `over` holds how far (32.32) the last
// step went past the end, which a sound that follows starts with.
int Mix_Sound(Mixer& m, Voice& v, float* out, int frames, uint64_t& over) {
    const Sound& s = *v.snd;
    const double step_real = double(s.rate) * v.rate / m.out_rate;
    const uint64_t step = std::max<uint64_t>(1, uint64_t(step_real * double(Fp_One) + 0.5));
    uint64_t end = uint64_t(s.frames) << 32;
    int done = 0;
    if (!v.stream) {
        done = Mix_Part(v, s.samples.data(), s.channels, 0, end, step, out, frames);
    } else {
        Stream_Window& w = *v.stream;
        while (done < frames && v.pos < end) {
            const uint64_t idx = v.pos >> 32;
            if (idx + 1 >= w.first + uint64_t(w.count) && !w.ended) Refill(w, idx, s.channels);
            // Interpolating reads the frame after each one: the window's last frame waits for
            // the next refill, unless the silence after the end follows it.
            const uint64_t readable = w.first + uint64_t(w.count) - (w.ended ? 0 : 1);
            if (idx >= readable) {
                if (w.ended) end = v.pos; // the stream held fewer frames than it announced
                break;
            }
            const int made =
                Mix_Part(v, w.pcm.data(), s.channels, w.first, std::min(end, readable << 32), step,
                         out + 2 * done, frames - done);
            if (made == 0) { // cannot happen while the window holds the position; never spin
                end = v.pos;
                break;
            }
            done += made;
        }
    }
    if (v.pos >= end) {
        v.finished = true;
        over = v.pos - end;
    }
    return done;
}

void Free_Window(Stream_Window*& w) {
    if (!w) return;
    if (w->decoder) w->sound->codec->close(w->decoder);
    delete w;
    w = nullptr;
}

Stream_Window* New_Window(const Sound* snd, Sound_Decoder* dec) {
    auto* w = new Stream_Window;
    w->sound = snd;
    w->decoder = dec;
    w->pcm.assign(size_t(Stream_Window_Frames + 1) * snd->channels, 0);
    return w;
}

void Close_Stream(Voice& v) { Free_Window(v.stream); }

void Drop_Queue(Voice& v) {
    Free_Window(v.next_stream);
    v.next = nullptr;
}

// The queued sound takes over from the one that just ended, `over` past its first frame.
void Take_Queued(Voice& v, uint64_t over) {
    Close_Stream(v);
    v.snd = v.next;
    v.stream = v.next_stream;
    v.next = nullptr;
    v.next_stream = nullptr;
    v.pos = over;
    v.finished = v.snd->frames <= 0 || (v.snd->codec && !v.stream);
    v.restarts += 1;
}

void Mix_Voice(Mixer& m, Voice& v, float* out, int frames) {
    v.started = true;
    if (v.tail) frames = std::min(frames, v.ramp_left); // only the fade is left to hear
    int done = 0;
    for (;;) {
        uint64_t over = 0;
        done += Mix_Sound(m, v, out + 2 * done, frames - done, over);
        // A voice that is fading out ends with its sound; otherwise the queued one follows on.
        if (!v.finished || v.tail || !v.next) break;
        Take_Queued(v, over);
        if (done >= frames || v.finished) break;
    }
    if (v.tail && (v.ramp_left == 0 || v.finished)) {
        v.tail = false;
        if (!v.in_use) v.snd = nullptr;
    }
}

// Starts the fade-out of a voice that is sounding now; false when there is nothing to fade.
bool Begin_Tail(Mixer& m, Voice& v) {
    if (!Mixer_Audible(v) || !v.started) return false;
    v.tail = true;
    v.target_l = v.target_r = 0;
    v.ramp_left = Ramp_Frames(m);
    return true;
}
} // namespace

int Mixer_Alloc(Mixer& m) {
    // A slot still fading out is taken only when no other is free.
    for (bool take_tails : {false, true})
        for (int i = 0; i < Mixer_Voice_Count; ++i) {
            Voice& v = m.voices[i];
            if (v.in_use || (v.tail && !take_tails)) continue;
            Close_Stream(v);
            Drop_Queue(v);
            const uint32_t gen = v.generation;
            v = Voice{};
            v.generation = gen;
            v.in_use = true;
            return i;
        }
    return -1;
}

void Mixer_Release(Mixer& m, int idx) {
    Voice& v = m.voices[idx];
    Drop_Queue(v);
    if (!v.tail && !Begin_Tail(m, v)) { // a pause's fade-out simply carries on
        v.snd = nullptr;
        v.finished = true;
        Close_Stream(v);
    }
    v.in_use = false;
    v.generation = (v.generation + 1) & Generation_Mask;
    if (v.generation == 0) v.generation = 1;
}

namespace {
// A voice restarted while it sounds would jump from mid-sound to the new start: its old content
// goes to a spare slot, which fades it out over the ramp as a release does. Without a spare slot
// the restart is hard.
void Hand_Off_Tail(Mixer& m, int idx) {
    Voice& v = m.voices[idx];
    if (!v.started || !v.snd || v.finished || !(Mixer_Audible(v) || v.tail)) return;
    for (int i = 0; i < Mixer_Voice_Count; ++i) {
        Voice& spare = m.voices[i];
        if (i == idx || spare.in_use || spare.tail) continue;
        Close_Stream(spare);
        Drop_Queue(spare);
        const uint32_t gen = spare.generation;
        spare = v;
        spare.generation = gen;
        v.stream = nullptr;   // a streamed sound's decoder goes with the fading content
        spare.next = nullptr; // what was queued stays with the voice (and is dropped by the start)
        spare.next_stream = nullptr;
        spare.in_use = false; // no handle names it: it only fades
        if (!spare.tail) {
            spare.tail = true;
            spare.target_l = spare.target_r = 0;
            spare.ramp_left = Ramp_Frames(m);
        }
        return;
    }
}
} // namespace

void Mixer_Start(Mixer& m, int idx, const Sound* snd, bool paused, Sound_Decoder* dec) {
    Hand_Off_Tail(m, idx);
    Voice& v = m.voices[idx];
    Close_Stream(v);
    Drop_Queue(v);
    v.restarts = 0;
    v.snd = snd;
    v.pos = 0;
    v.paused = paused;
    v.finished = !snd || snd->frames <= 0;
    if (snd && snd->codec) {
        if (dec) {
            v.stream = New_Window(snd, dec);
        } else {
            v.finished = true; // the decoder could not be opened: nothing to hear
        }
    }
    v.started = false;
    v.tail = false;
    Mixer_UpdateGains(m, idx);
}

void Mixer_Queue(Mixer& m, int idx, const Sound* snd, Sound_Decoder* dec) {
    Voice& v = m.voices[idx];
    Drop_Queue(v);
    v.next = snd;
    // A streamed sound whose decoder could not be opened ends as soon as it is taken.
    if (snd && snd->codec && dec) v.next_stream = New_Window(snd, dec);
}

void Mixer_UpdateGains(Mixer& m, int idx) {
    Voice& v = m.voices[idx];
    if (v.tail) return; // fading out for a pause: the resume heads for the new level
    v.target_l = Pan_Left(v.volume, v.pan);
    v.target_r = Pan_Right(v.volume, v.pan);
    if (!v.started) {
        // Nothing heard yet: start right at the set level, no fade-in from silence.
        v.gain_l = v.target_l;
        v.gain_r = v.target_r;
        v.ramp_left = 0;
    } else if (v.target_l != v.gain_l || v.target_r != v.gain_r) {
        v.ramp_left = Ramp_Frames(m);
    }
}

void Mixer_SetPaused(Mixer& m, int idx, bool paused) {
    Voice& v = m.voices[idx];
    if (paused == v.paused) return;
    if (paused) {
        Begin_Tail(m, v);
        v.paused = true;
        return;
    }
    v.paused = false;
    if (!v.started) return; // a cued voice starts right at its level
    // Resuming in the middle of a sound: fade in from wherever the fade-out had got to.
    if (!v.tail) v.gain_l = v.gain_r = 0;
    v.tail = false;
    Mixer_UpdateGains(m, idx);
    v.ramp_left = Ramp_Frames(m);
}

bool Mixer_Audible(const Voice& v) {
    return v.in_use && v.snd && v.snd->frames > 0 && !v.paused && !v.finished;
}

void Mixer_DetachSound(Mixer& m, const Sound* snd) {
    for (Voice& v : m.voices) {
        if (v.snd == snd) v.snd = nullptr, v.finished = true, v.tail = false;
        if (v.stream && v.stream->sound == snd) Close_Stream(v);
        if (v.next == snd) Drop_Queue(v);
    }
}

void Mixer_FinishAll(Mixer& m) {
    for (Voice& v : m.voices) v.finished = true, v.tail = false, Drop_Queue(v);
    Limiter_Reset(m.limiter); // nothing of the old output is left to come out of the delay
}

void Mixer_Render(Mixer& m, float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& v : m.voices)
        if (Mixer_Audible(v) || (v.tail && v.snd && !v.finished)) Mix_Voice(m, v, out, frames);
    for (int i = 0; i < 2 * frames; ++i) out[i] *= Mixer_Headroom;
    Limiter_Process(m.limiter, out, frames, m.out_rate);
    for (int i = 0; i < 2 * frames; ++i) out[i] = Mixer_SoftClip(out[i]);
}

float Mixer_SoftClip(float x) {
    const float a = std::fabs(x);
    if (a <= Mixer_Clip_Knee) return x;
    if (!(a < 1e30f)) return std::isnan(x) ? 0.0f : std::copysign(1.0f, x);
    const float room = 1.0f - Mixer_Clip_Knee;
    return std::copysign(Mixer_Clip_Knee + room * std::tanh((a - Mixer_Clip_Knee) / room), x);
}
