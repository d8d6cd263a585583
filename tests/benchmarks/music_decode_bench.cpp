// The music tracks are streamed: loading one (behind the "Loading..." overlay, or during a splash
// screen) only reads its headers, and the mixer decodes as it plays. These measure both halves:
//   load:   Audio_LoadSound of a track, what a loading screen waits for;
//   stream: one second of the track mixed on one channel, the decoding included, so the figure
//           over 1000 ms is the share of a core the music costs while it plays.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/embed.h"
#include "platform/platform.h"

namespace {

void Setup() {
    Platform_SetHeadless(true);
    Platform_Init();
    Embed_RegisterAll();
}

void BM_LoadTrack(benchmark::State& state, const char* name) {
    Setup();
    int frames = 0;
    for (auto _ : state) {
        Sound* snd = Audio_LoadSound(name);
        frames = Audio_SoundFrames(snd);
        Audio_FreeSound(snd);
    }
    state.counters["track_s"] = double(frames) / 44100.0;
}

void BM_StreamOneSecond(benchmark::State& state, const char* name) {
    Setup();
    Sound* snd = Audio_LoadSound(name);
    Channel ch = Audio_AllocChannel();
    std::vector<float> out(size_t(Audio_OutputRate()) * 2);
    Audio_PlaySound(snd, ch);
    for (auto _ : state) {
        if (!Audio_Playing(ch)) Audio_PlaySound(snd, ch); // the game restarts an ended track too
        Audio_Render(out.data(), Audio_OutputRate());
    }
    Audio_Stop(ch);
    Audio_FreeSound(snd);
}

BENCHMARK_CAPTURE(BM_LoadTrack, qz01, "incbin::.\\sounds\\qz01.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadTrack, qz02, "incbin::.\\sounds\\qz02.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadTrack, qz03, "incbin::.\\sounds\\qz03.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadTrack, qz04, "incbin::.\\sounds\\qz04.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StreamOneSecond, qz01, "incbin::.\\sounds\\qz01.ogg")
    ->Unit(benchmark::kMillisecond);

} // namespace
