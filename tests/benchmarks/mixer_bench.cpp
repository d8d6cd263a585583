// The mixer's cost with a full pool: 64 effect voices plus music and ambience, one 512-frame
// device block per iteration. "core_pct" is the share of one core that real-time 44.1 kHz output
// takes at that speed.
#include "platform/mixer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr int Block = 512;

Sound Make_Sound(int channels, int rate, int frames, double hz) {
    Sound s;
    s.channels = channels;
    s.rate = rate;
    s.frames = frames;
    s.samples.resize(size_t(frames + 1) * channels, 0);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s.samples[size_t(i) * channels + c] =
                int16_t(12000 * std::sin(6.283185307 * hz * (i + c * 7) / rate));
    return s;
}

struct Scene {
    std::unique_ptr<Mixer> mix = std::make_unique<Mixer>();
    std::vector<Sound> sounds;
    std::vector<int> voices;
};

// Effects at the rates the game uses (0.2 to 2 times, at 22.05, 44.1 and 48 kHz sources), all
// panned, plus two stereo music voices and three ambience loops. Sounds are long enough never to
// end during the run.
Scene Make_Scene(int effects, bool varied_rates) {
    Scene sc;
    sc.mix->out_rate = 44100;
    const int rates[] = {22050, 44100, 48000};
    sc.sounds.reserve(size_t(effects) + 5);
    for (int i = 0; i < effects; ++i)
        sc.sounds.push_back(Make_Sound(1, rates[i % 3], 44100 * 20, 200 + 37 * i));
    for (int i = 0; i < 2; ++i) sc.sounds.push_back(Make_Sound(2, 44100, 44100 * 20, 110 + 20 * i));
    for (int i = 0; i < 3; ++i) sc.sounds.push_back(Make_Sound(1, 44100, 44100 * 20, 60 + 10 * i));
    for (size_t i = 0; i < sc.sounds.size(); ++i) {
        const int idx = Mixer_Alloc(*sc.mix);
        Voice& v = sc.mix->voices[idx];
        v.volume = 0.6f;
        v.pan = float(int(i % 9) - 4) / 4.0f;
        v.rate = varied_rates && i < size_t(effects) ? 0.2f + 0.03f * float(i % 60) : 1.0f;
        Mixer_Start(*sc.mix, idx, &sc.sounds[i], false);
        sc.voices.push_back(idx);
    }
    return sc;
}

// Voices that reached their end start over, so every block mixes the whole pool.
void Keep_Playing(Scene& sc) {
    for (int idx : sc.voices)
        if (sc.mix->voices[idx].finished) Mixer_Start(*sc.mix, idx, sc.mix->voices[idx].snd, false);
}

// Share of one core: the time spent per block over the block's duration.
void Report(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const double spent =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double made = double(state.iterations()) * Block / 44100.0;
    state.counters["core_pct"] = 100.0 * spent / made;
}

void BM_Mixer_64Voices_Rate1(benchmark::State& state) {
    Scene sc = Make_Scene(64, false);
    std::vector<float> out(Block * 2);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Keep_Playing(sc);
        Mixer_Render(*sc.mix, out.data(), Block);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, start);
}
BENCHMARK(BM_Mixer_64Voices_Rate1);

void BM_Mixer_64Voices_VariedRates(benchmark::State& state) {
    Scene sc = Make_Scene(64, true);
    std::vector<float> out(Block * 2);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Keep_Playing(sc);
        Mixer_Render(*sc.mix, out.data(), Block);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, start);
}
BENCHMARK(BM_Mixer_64Voices_VariedRates);

// Every voice changes volume every block, so every block runs a gain ramp.
void BM_Mixer_64Voices_RampingEveryBlock(benchmark::State& state) {
    Scene sc = Make_Scene(64, true);
    std::vector<float> out(Block * 2);
    int n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Keep_Playing(sc);
        for (int idx : sc.voices) {
            sc.mix->voices[idx].volume = (n & 1) ? 0.3f : 0.7f;
            Mixer_UpdateGains(*sc.mix, idx);
        }
        ++n;
        Mixer_Render(*sc.mix, out.data(), Block);
        benchmark::DoNotOptimize(out.data());
    }
    Report(state, start);
}
BENCHMARK(BM_Mixer_64Voices_RampingEveryBlock);
} // namespace
