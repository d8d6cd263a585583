/*
 * Loads one input as a sound, drives a cued and an allocated channel with it, and checks the mix
 * after each of three renders.
 */
#include "fuzz/sound_target.h"

#include <cmath>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/platform.h"

namespace {
void Check_Mix(const std::vector<float>& out) {
    for (float s : out)
        FUZZ_CHECK(std::isfinite(s) && std::fabs(s) <= 1.0f, "a mixed sample out of range");
}
} // namespace

void Fuzz_Sound(const std::string& name, const uint8_t* data, size_t size) {
    Fuzz_StartPlatform();
    Sound* snd = Audio_LoadSound(Fuzz_WriteFile(name, data, size));
    // Undecodable input must still give an object, an empty sound, so the steps below run for it
    // too.
    FUZZ_CHECK(snd != nullptr, "no sound object for a failed decode");
    FUZZ_CHECK(Audio_SoundFrames(snd) >= 0, "a negative length");
    // Interleaved stereo: 2048 frames of two samples each.
    std::vector<float> out(2 * 2048);
    Channel a = Audio_Cue(snd);
    Audio_SetRate(a, 0.75f); // the game-over slide starts here
    Audio_SetPan(a, -0.6f);
    Audio_Resume(a);
    Channel b = Audio_AllocChannel();
    Audio_SetRate(b, 2.0f);
    Audio_PlaySound(snd, b);
    Audio_Render(out.data(), 2048);
    Check_Mix(out);
    Audio_Pause(a);
    Audio_PlaySound(snd, b); // a restart while it sounds
    Audio_Render(out.data(), 2048);
    Check_Mix(out);
    Audio_Stop(a);
    Audio_Stop(b);
    Audio_FreeSound(snd);
    // Stopped channels fade out rather than cut, so rendering right after the free shows whether
    // the mixer has let go of the sound's samples. 512 frames refill only the first 1024 floats.
    Audio_Render(out.data(), 512);
    Check_Mix(out);
}
