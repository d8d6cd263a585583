#include "platform/audio.h"

#include "platform/bytes.h"
#include "platform/embed.h"
#include "platform/files.h"
#include "platform/mixer.h"
#include "platform/platform.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// --- decoders ----------------------------------------------------------------------------------

namespace {
// Longest sound we decode (at 48 kHz), so corrupt data cannot ask for gigabytes.
constexpr int64_t Max_Sound_Frames = int64_t(48000) * 60 * 20;
// Vorbis sounds at least this long are streamed: a 139-second stereo track would otherwise hold
// 24.5 MB of PCM. The effects are far shorter and stay decoded, ready to start at once.
constexpr int Stream_Min_Seconds = 10;
constexpr int64_t Max_Stream_Frames = int64_t(384000) * 60 * 60 * 4; // frame counts stay ints

void Add_Guard_Frame(Sound* s) {
    if (!s->codec) s->samples.resize(size_t(s->frames + 1) * s->channels, 0);
}

// Ogg Vorbis read straight from memory through vorbisfile's callbacks.
struct Mem_Reader {
    const unsigned char* data;
    size_t size, pos;
};

size_t Mem_Read(void* ptr, size_t size, size_t count, void* src) {
    Mem_Reader* r = static_cast<Mem_Reader*>(src);
    if (size == 0) return 0;
    const size_t n = std::min(count, (r->size - r->pos) / size);
    std::memcpy(ptr, r->data + r->pos, n * size);
    r->pos += n * size;
    return n;
}

int Mem_Seek(void* src, ogg_int64_t offset, int whence) {
    Mem_Reader* r = static_cast<Mem_Reader*>(src);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(r->pos)
                                            : ogg_int64_t(r->size);
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(r->size)) return -1;
    r->pos = size_t(to);
    return 0;
}

long Mem_Tell(void* src) { return long(static_cast<Mem_Reader*>(src)->pos); }

// Frames of `pcm` (as ov_read_float gives them, `link_channels` wide) as 16-bit samples of
// `channels`; a source with more than two channels keeps its first two (front left and right).
void Convert_Frames(float** pcm, long frames, int link_channels, int channels, int16_t* out) {
    for (long i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            const float v = pcm[std::min(c, link_channels - 1)][i];
            *out++ = int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        }
}

// Opens a Vorbis stream over the bytes; false (and nothing to clear) when they are not one the
// game can play.
bool Open_Ogg(Mem_Reader* reader, OggVorbis_File* vf, int* channels, int* rate) {
    const ov_callbacks callbacks{Mem_Read, Mem_Seek, nullptr, Mem_Tell};
    if (ov_open_callbacks(reader, vf, nullptr, 0, callbacks) != 0) return false;
    const vorbis_info* info = ov_info(vf, -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 384000) {
        ov_clear(vf);
        return false;
    }
    *channels = std::min(info->channels, 2);
    *rate = int(info->rate);
    return true;
}

// One voice's place in a streamed Vorbis sound.
struct Ogg_Decoder {
    Mem_Reader reader;
    OggVorbis_File vf;
    int channels = 2;
};

int Ogg_Read(Sound_Decoder* dec, int16_t* out, int frames) {
    auto* d = reinterpret_cast<Ogg_Decoder*>(dec);
    int made = 0;
    while (made < frames) {
        float** pcm = nullptr;
        int section = 0;
        const long got = ov_read_float(&d->vf, &pcm, frames - made, &section);
        if (got == OV_HOLE) continue; // a gap in the data: carry on with what follows
        if (got <= 0) break;          // end of stream or a fatal error: the sound ends here
        const vorbis_info* link = ov_info(&d->vf, section);
        Convert_Frames(pcm, got, link ? link->channels : d->channels, d->channels,
                       out + size_t(made) * d->channels);
        made += int(got);
    }
    return made;
}

void Ogg_Close(Sound_Decoder* dec) {
    auto* d = reinterpret_cast<Ogg_Decoder*>(dec);
    ov_clear(&d->vf);
    delete d;
}

const Sound_Codec Ogg_Codec{Ogg_Read, Ogg_Close};

// A decoder at the start of a streamed sound; null when it cannot be opened.
Sound_Decoder* Open_Decoder(const Sound* snd) {
    if (!snd || !snd->codec || snd->frames <= 0) return nullptr;
    auto* d = new Ogg_Decoder;
    d->reader = Mem_Reader{snd->data, snd->size, 0};
    int rate = 0;
    if (!Open_Ogg(&d->reader, &d->vf, &d->channels, &rate)) {
        delete d;
        return nullptr;
    }
    return reinterpret_cast<Sound_Decoder*>(d);
}

bool Decode_Ogg(const unsigned char* data, size_t size, Sound* out) {
    Mem_Reader reader{data, size, 0};
    OggVorbis_File vf;
    if (!Open_Ogg(&reader, &vf, &out->channels, &out->rate)) return false;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // Long sounds are kept compressed and decoded as they play; the length comes from the
    // stream's last page, so a track that turns out shorter simply ends early.
    if (total >= ogg_int64_t(out->rate) * Stream_Min_Seconds && total <= Max_Stream_Frames) {
        ov_clear(&vf);
        out->codec = &Ogg_Codec;
        out->data = data;
        out->size = size;
        out->frames = int(total);
        return true;
    }
    if (total > 0 && total <= Max_Sound_Frames)
        out->samples.reserve(size_t(total + 1) * out->channels);

    int section = 0;
    int64_t frames = 0;
    for (;;) {
        float** pcm = nullptr;
        const long got = ov_read_float(&vf, &pcm, 4096, &section);
        if (got == OV_HOLE) continue; // a gap in the data: carry on with what follows
        if (got <= 0) break;          // end of stream or a fatal error: keep what decoded
        if (frames + got > Max_Sound_Frames) break;
        const vorbis_info* link = ov_info(&vf, section);
        const size_t at = out->samples.size();
        out->samples.resize(at + size_t(got) * out->channels);
        Convert_Frames(pcm, got, link ? link->channels : out->channels, out->channels,
                       out->samples.data() + at);
        frames += got;
    }
    ov_clear(&vf);
    out->frames = int(frames);
    return frames > 0;
}

// PCM WAV: RIFF chunks, "fmt " then "data"; 8-bit unsigned or 16-bit signed, mono or stereo.
bool Decode_Wav(const unsigned char* data, size_t size, Sound* out) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return false;
    int channels = 0, rate = 0, bits = 0;
    const unsigned char* pcm = nullptr;
    size_t pcm_size = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const unsigned char* chunk = data + at;
        const size_t len = Bytes_Le32(chunk + 4);
        const size_t avail =
            std::min(len, size - at - 8); // a truncated last chunk keeps what is there
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            uint16_t tag = Bytes_Le16(chunk + 8);
            channels = Bytes_Le16(chunk + 10);
            rate = int(Bytes_Le32(chunk + 12));
            bits = Bytes_Le16(chunk + 22);
            // WAVE_FORMAT_EXTENSIBLE carries the real format tag in its sub-format GUID.
            if (tag == 0xFFFE && avail >= 26) tag = Bytes_Le16(chunk + 32);
            if (tag != 1) return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = chunk + 8;
            pcm_size = avail;
            break;
        }
        at += 8 + len + (len & 1);
        if (at < 8 + len) break; // length wrapped around
    }
    if (!pcm || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < 1000 ||
        rate > 384000)
        return false;
    const size_t frame_bytes = size_t(channels) * (bits / 8);
    const int64_t frames = std::min<int64_t>(int64_t(pcm_size / frame_bytes), Max_Sound_Frames);
    out->channels = channels;
    out->rate = rate;
    out->frames = int(frames);
    out->samples.resize(size_t(frames) * channels);
    for (size_t i = 0; i < out->samples.size(); ++i)
        out->samples[i] =
            bits == 8 ? int16_t((int(pcm[i]) - 128) << 8) : int16_t(Bytes_Le16(pcm + 2 * i));
    return frames > 0;
}

Sound* Decode_Sound(const unsigned char* data, size_t size) {
    Sound* snd = new Sound;
    bool ok = false;
    if (data && size >= 4 && std::memcmp(data, "OggS", 4) == 0)
        ok = Decode_Ogg(data, size, snd);
    else if (data && size >= 4 && std::memcmp(data, "RIFF", 4) == 0)
        ok = Decode_Wav(data, size, snd);
    if (!ok) *snd = Sound{}; // the empty sound: never plays
    Add_Guard_Frame(snd);
    return snd;
}
} // namespace

// --- the output: device, headless or silent ------------------------------------------------------

namespace {
enum Audio_Mode { MODE_CLOSED, MODE_DEVICE, MODE_HEADLESS, MODE_SILENT };

struct Audio_State {
    Audio_Mode mode = MODE_CLOSED;
    SDL_AudioDeviceID device = 0;
    bool subsystem = false;   // we started SDL's audio subsystem ourselves
    double carry_frames = 0;  // fractions of a frame left over by Audio_AdvanceMs
    std::vector<float> block; // scratch for Audio_AdvanceMs
    Stream* capture = nullptr;
    long capture_frames = 0;
};
Audio_State Out;
Mixer Mix;

constexpr int Wanted_Rate = 44100;
constexpr int Callback_Frames = 512; // about 11.6 ms at 44.1 kHz

void SDLCALL Audio_Callback(void*, Uint8* stream, int len) {
    // SDL holds the device lock while this runs, so the main thread's changes never tear.
    Mixer_Render(Mix, reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

bool Open_Device() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        Out.subsystem = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = Wanted_Rate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Callback_Frames;
    want.callback = Audio_Callback;
    Out.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (Out.device == 0) return false;
    Mix.out_rate = have.freq;
    SDL_PauseAudioDevice(Out.device, 0);
    return true;
}

void Ensure_Open() {
    if (Out.mode == MODE_CLOSED) Audio_Open();
}

// Serialises the main thread against the audio callback; nothing to do without a device.
struct Audio_Lock {
    Audio_Lock() {
        Ensure_Open();
        if (Out.mode == MODE_DEVICE) SDL_LockAudioDevice(Out.device);
    }
    ~Audio_Lock() {
        if (Out.mode == MODE_DEVICE) SDL_UnlockAudioDevice(Out.device);
    }
    Audio_Lock(const Audio_Lock&) = delete;
    Audio_Lock& operator=(const Audio_Lock&) = delete;
};

Audio_LostHook Lost_Hook = nullptr;

// An unplugged device stops calling back and every position freezes. The default device is opened
// again (headphones pulled out: the speakers) and every voice carries on where it stopped. When
// there is none, every voice ends, so the game's pool sees its channels finish, the mix goes on
// silent and the game is told once, so it stops asking for sound.
void Check_Device_Lost() {
    if (Out.mode != MODE_DEVICE || SDL_GetAudioDeviceStatus(Out.device) != SDL_AUDIO_STOPPED)
        return;
    SDL_CloseAudioDevice(Out.device);
    Out.device = 0;
    if (Open_Device()) {
        std::fprintf(stderr, "audio device lost: playing on the default device\n");
        return;
    }
    Out.mode = MODE_SILENT;
    Mixer_FinishAll(Mix);
    std::fprintf(stderr, "audio device lost: running silent (%s)\n", SDL_GetError());
    if (Lost_Hook) Lost_Hook();
}

// The voice a handle names, or null when the handle is stale or empty.
Voice* Find(Channel ch, int* idx = nullptr) {
    const int i = int(ch.id & 0xFF);
    const uint32_t gen = ch.id >> 8;
    if (ch.id == 0) return nullptr;
    Voice& v = Mix.voices[i];
    if (!v.in_use || v.generation != gen) return nullptr;
    if (idx) *idx = i;
    return &v;
}

Channel Handle(int idx) { return Channel{Mix.voices[idx].generation << 8 | uint32_t(idx)}; }

float Finite_Or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void Capture_Header(Stream* s, long frames) {
    const uint32_t data_bytes = uint32_t(frames) * 4;
    Stream_Seek(s, 0);
    Stream_Write(s, "RIFF", 4);
    Stream_WriteInt(s, int32_t(36 + data_bytes));
    Stream_Write(s, "WAVEfmt ", 8);
    Stream_WriteInt(s, 16);
    const unsigned char fmt[4] = {1, 0, 2, 0}; // PCM, stereo
    Stream_Write(s, fmt, 4);
    Stream_WriteInt(s, Mix.out_rate);
    Stream_WriteInt(s, Mix.out_rate * 4);
    const unsigned char align[4] = {4, 0, 16, 0};
    Stream_Write(s, align, 4);
    Stream_Write(s, "data", 4);
    Stream_WriteInt(s, int32_t(data_bytes));
}

void Capture_Write(const float* samples, int frames) {
    if (!Out.capture) return;
    std::vector<unsigned char> bytes(size_t(frames) * 4);
    for (int i = 0; i < 2 * frames; ++i) {
        const int16_t v = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        Bytes_PutLe16(&bytes[2 * i], uint16_t(v));
    }
    Stream_Write(Out.capture, bytes.data(), bytes.size());
    Out.capture_frames += frames;
}
} // namespace

void Audio_Open() {
    if (Out.mode != MODE_CLOSED) return;
    Mix.out_rate = Wanted_Rate;
    if (Platform_Headless()) {
        Out.mode = MODE_HEADLESS;
        // SPARKVALE_RECORD_WAV names a WAV file that receives the whole offline mix of the run,
        // so a scripted session can be heard and measured as a player would hear it.
        const char* record = std::getenv("SPARKVALE_RECORD_WAV");
        if (record && *record && !Audio_CaptureStart(record))
            std::fprintf(stderr, "cannot record the mix to %s\n", record);
    } else if (Open_Device()) {
        Out.mode = MODE_DEVICE;
    } else {
        std::fprintf(stderr, "no audio device (%s): running silent\n", SDL_GetError());
        Out.mode = MODE_SILENT;
    }
}

void Audio_Close() {
    Audio_CaptureStop();
    if (Out.device) SDL_CloseAudioDevice(Out.device);
    Out.device = 0;
    if (Out.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    Out.subsystem = false;
    Out.mode = MODE_CLOSED;
    Out.carry_frames = 0;
}

void Audio_SetDeviceLostHook(Audio_LostHook hook) { Lost_Hook = hook; }

void Audio_TestCloseDevice() {
    if (Out.mode == MODE_DEVICE && Out.device) SDL_CloseAudioDevice(Out.device);
}

bool Audio_DeviceOpen() {
    Ensure_Open();
    Check_Device_Lost();
    return Out.mode == MODE_DEVICE || Out.mode == MODE_HEADLESS;
}

bool Audio_Headless() {
    Ensure_Open();
    return Out.mode == MODE_HEADLESS;
}

int Audio_OutputRate() {
    Ensure_Open();
    return Mix.out_rate;
}

void Audio_Render(float* out, int frames) {
    if (!out || frames <= 0) return;
    Audio_Lock lock;
    Mixer_Render(Mix, out, frames);
    if (Out.mode == MODE_HEADLESS) Capture_Write(out, frames);
}

void Audio_AdvanceMs(float ms) {
    Ensure_Open();
    if (Out.mode != MODE_HEADLESS || !(ms > 0)) return;
    Out.carry_frames += double(ms) * Mix.out_rate / 1000.0;
    int frames = int(Out.carry_frames);
    Out.carry_frames -= frames;
    Out.block.resize(size_t(Callback_Frames) * 2);
    while (frames > 0) {
        const int n = std::min(frames, Callback_Frames);
        Audio_Render(Out.block.data(), n);
        frames -= n;
    }
}

bool Audio_CaptureStart(const std::string& path) {
    Audio_CaptureStop();
    Out.capture = Stream_Open(path, STREAM_WRITE);
    if (!Out.capture) return false;
    Out.capture_frames = 0;
    Capture_Header(Out.capture, 0);
    return true;
}

void Audio_CaptureStop() {
    if (!Out.capture) return;
    Capture_Header(Out.capture, Out.capture_frames);
    Stream_Close(Out.capture);
    Out.capture = nullptr;
}

// --- sounds ------------------------------------------------------------------------------------

Sound* Audio_LoadSound(const std::string& name) {
    if (const Embedded_File* f = Embed_Find(Path_Translate(name)))
        return Decode_Sound(f->data, f->size);
    std::string bytes;
    if (!File_ReadText(name, &bytes)) {
        std::fprintf(stderr, "sound not found: %s\n", name.c_str());
        return Decode_Sound(nullptr, 0);
    }
    std::vector<unsigned char> owned(bytes.begin(), bytes.end());
    Sound* snd = Decode_Sound(owned.data(), owned.size());
    // A streamed sound reads its bytes as it plays: they move into it (the buffer stays put).
    if (snd->codec) snd->owned = std::move(owned);
    return snd;
}

Sound* Audio_SoundFromPcm(const int16_t* samples, int frames, int channels, int rate) {
    Sound* snd = new Sound;
    if (samples && frames > 0 && (channels == 1 || channels == 2) && rate >= 1000 &&
        rate <= 384000) {
        snd->channels = channels;
        snd->rate = rate;
        snd->frames = frames;
        snd->samples.assign(samples, samples + size_t(frames) * channels);
    }
    Add_Guard_Frame(snd);
    return snd;
}

void Audio_FreeSound(Sound* snd) {
    if (!snd) return;
    {
        Audio_Lock lock;
        Mixer_DetachSound(Mix, snd);
    }
    delete snd;
}

int Audio_SoundFrames(const Sound* snd) { return snd ? snd->frames : 0; }
int Audio_SoundRate(const Sound* snd) { return snd && snd->frames > 0 ? snd->rate : 0; }

std::vector<int16_t> Audio_SoundPcm(const Sound* snd) {
    std::vector<int16_t> pcm;
    if (!snd || snd->frames <= 0) return pcm;
    const size_t whole = size_t(snd->frames) * snd->channels;
    if (!snd->codec) {
        pcm.assign(snd->samples.begin(), snd->samples.begin() + std::ptrdiff_t(whole));
        return pcm;
    }
    Sound_Decoder* dec = Open_Decoder(snd);
    if (!dec) return pcm;
    pcm.resize(whole);
    size_t have = 0;
    while (have < whole) {
        const int got = snd->codec->read(
            dec, pcm.data() + have, int(std::min<size_t>((whole - have) / snd->channels, 65536)));
        if (got <= 0) break;
        have += size_t(got) * snd->channels;
    }
    snd->codec->close(dec);
    pcm.resize(have);
    return pcm;
}

// --- channels ----------------------------------------------------------------------------------

Channel Audio_Cue(Sound* snd) {
    Sound_Decoder* dec = Open_Decoder(snd); // before the lock: the mix need not wait for it
    Audio_Lock lock;
    const int idx = Mixer_Alloc(Mix);
    if (idx < 0) {
        if (dec) snd->codec->close(dec);
        return Channel{};
    }
    Mixer_Start(Mix, idx, snd, true, dec);
    return Handle(idx);
}

Channel Audio_AllocChannel() {
    Audio_Lock lock;
    const int idx = Mixer_Alloc(Mix);
    if (idx < 0) return Channel{};
    Mixer_Start(Mix, idx, nullptr, false);
    return Handle(idx);
}

void Audio_PlaySound(Sound* snd, Channel ch) {
    Sound_Decoder* dec = Open_Decoder(snd);
    Audio_Lock lock;
    int idx;
    if (Find(ch, &idx))
        Mixer_Start(Mix, idx, snd, false, dec);
    else if (dec)
        snd->codec->close(dec);
}

void Audio_QueueSound(Channel ch, Sound* snd) {
    Sound_Decoder* dec = Open_Decoder(snd);
    Audio_Lock lock;
    int idx;
    if (Find(ch, &idx))
        Mixer_Queue(Mix, idx, snd, dec);
    else if (dec)
        snd->codec->close(dec);
}

int Audio_TakeRestarts(Channel ch) {
    Audio_Lock lock;
    Voice* v = Find(ch);
    if (!v) return 0;
    const int n = int(v->restarts);
    v->restarts = 0;
    return n;
}

void Audio_Pause(Channel ch) {
    Audio_Lock lock;
    int idx;
    if (Find(ch, &idx)) Mixer_SetPaused(Mix, idx, true);
}

void Audio_Resume(Channel ch) {
    Audio_Lock lock;
    int idx;
    if (Find(ch, &idx)) Mixer_SetPaused(Mix, idx, false);
}

void Audio_Stop(Channel ch) {
    Audio_Lock lock;
    int idx;
    if (Find(ch, &idx)) Mixer_Release(Mix, idx);
}

void Audio_SetVolume(Channel ch, float v) {
    Audio_Lock lock;
    int idx;
    if (Voice* voice = Find(ch, &idx)) {
        voice->volume = std::clamp(Finite_Or(v, 0.0f), 0.0f, 1.0f);
        Mixer_UpdateGains(Mix, idx);
    }
}

void Audio_SetPan(Channel ch, float p) {
    Audio_Lock lock;
    int idx;
    if (Voice* voice = Find(ch, &idx)) {
        voice->pan = std::clamp(Finite_Or(p, 0.0f), -1.0f, 1.0f);
        Mixer_UpdateGains(Mix, idx);
    }
}

void Audio_SetRate(Channel ch, float r) {
    Audio_Lock lock;
    if (Voice* voice = Find(ch)) {
        r = Finite_Or(r, 1.0f);
        voice->rate = r <= 0 ? 1.0f : std::min(r, Mixer_Max_Rate);
    }
}

void Audio_SetDepth(Channel ch, float d) {
    Audio_Lock lock;
    if (Voice* voice = Find(ch)) voice->depth = Finite_Or(d, 0.0f);
}

float Audio_GetVolume(Channel ch) {
    Audio_Lock lock;
    const Voice* v = Find(ch);
    return v ? v->volume : 0.0f;
}

float Audio_GetPan(Channel ch) {
    Audio_Lock lock;
    const Voice* v = Find(ch);
    return v ? v->pan : 0.0f;
}

float Audio_GetRate(Channel ch) {
    Audio_Lock lock;
    const Voice* v = Find(ch);
    return v ? v->rate : 1.0f;
}

float Audio_GetDepth(Channel ch) {
    Audio_Lock lock;
    const Voice* v = Find(ch);
    return v ? v->depth : 0.0f;
}

bool Audio_Playing(Channel ch) {
    Ensure_Open();
    Check_Device_Lost();
    if (Out.mode == MODE_SILENT) return false;
    Audio_Lock lock;
    const Voice* v = Find(ch);
    return v && Mixer_Audible(*v);
}
