// Decoding a whole music track, as the level screens do the first time a track is chosen behind
// the "Loading..." overlay: it has to stay well under the level intro's 3-second hold.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio.h"
#include "platform/embed.h"
#include "platform/platform.h"

namespace {

void BM_DecodeTrack(benchmark::State& state, const char* name) {
    Platform_SetHeadless(true);
    Platform_Init();
    Embed_RegisterAll();
    int frames = 0;
    for (auto _ : state) {
        Sound* snd = Audio_LoadSound(name);
        frames = Audio_SoundFrames(snd);
        Audio_FreeSound(snd);
    }
    state.counters["track_s"] = double(frames) / 44100.0;
}

BENCHMARK_CAPTURE(BM_DecodeTrack, qz01, "incbin::.\\sounds\\qz01.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeTrack, qz02, "incbin::.\\sounds\\qz02.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeTrack, qz03, "incbin::.\\sounds\\qz03.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeTrack, qz04, "incbin::.\\sounds\\qz04.ogg")->Unit(benchmark::kMillisecond);

} // namespace
