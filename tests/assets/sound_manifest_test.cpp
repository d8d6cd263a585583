// Every sound the game loads is embedded under its exact name, in the format its name says, and
// decodes with the game's own decoder to the length it was designed for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "platform/audio.h"
#include "platform/embed.h"
#include "platform/platform.h"

namespace {

struct Expected {
    const char* file; // after "incbin::.\sounds\"
    double min_s, max_s;
};

// Lengths as designed for how the game plays each sound (see tools/sound/effects.py).
const Expected Sounds[] = {
    {"ding1.wav", 0.25, 0.30},          {"Shieldout.wav", 0.40, 0.60},
    {"bub_timealarm.ogg", 0.30, 0.60},  {"explo3.wav", 0.80, 1.20},
    {"error1.wav", 0.25, 0.35},         {"triangle1.wav", 0.30, 1.00},
    {"WinLevel.ogg", 3.00, 4.00},       {"GameOver.ogg", 1.80, 2.20},
    {"glass_breaking2.ogg", 0.50, 0.80}, {"hammer01.ogg", 0.30, 0.50},
    {"hammer02.ogg", 0.60, 0.90},       {"gem_move.ogg", 0.15, 0.30},
    {"click_gem.ogg", 0.05, 0.12},      {"4gem.ogg", 0.70, 1.00},
    {"Boulder.ogg", 0.40, 0.60},        {"GetHammer.ogg", 1.00, 1.50},
    {"click.wav", 0.04, 0.08},          {"loop_e.ogg", 20.0, 40.0},
    {"qz01.ogg", 90.0, 180.0},          {"qz02.ogg", 90.0, 180.0},
    {"qz03.ogg", 90.0, 180.0},          {"qz04.ogg", 90.0, 180.0},
};

const std::string Prefix = "incbin::.\\sounds\\";

class Sound_Manifest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Platform_SetHeadless(true);
        ASSERT_TRUE(Platform_Init());
        Embed_RegisterAll();
    }
};

bool Ends_With(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

TEST_F(Sound_Manifest, EverySoundDecodesToItsDesignedLength) {
    for (const Expected& e : Sounds) {
        const std::string name = Prefix + e.file;
        const Embedded_File* f = Embed_Find(name);
        ASSERT_NE(f, nullptr) << name << " is not embedded";
        ASSERT_GT(f->size, 4u) << name;
        // The format its name says: PCM WAV or Ogg Vorbis.
        const std::string magic(reinterpret_cast<const char*>(f->data), 4);
        EXPECT_EQ(magic, Ends_With(name, ".wav") ? "RIFF" : "OggS") << name;

        Sound* snd = Audio_LoadSound(name);
        ASSERT_NE(snd, nullptr) << name;
        ASSERT_GT(Audio_SoundFrames(snd), 0) << name << " does not decode";
        EXPECT_EQ(Audio_SoundRate(snd), 44100) << name;
        const double secs = double(Audio_SoundFrames(snd)) / Audio_SoundRate(snd);
        EXPECT_GE(secs, e.min_s) << name;
        EXPECT_LE(secs, e.max_s) << name;
        Audio_FreeSound(snd);
    }
}

TEST_F(Sound_Manifest, NoSoundIsEmbeddedThatTheGameDoesNotLoad) {
    std::set<std::string> known;
    for (const Expected& e : Sounds) known.insert(Prefix + e.file);
    for (int i = 0; i < Embed_Count(); ++i) {
        const std::string name = Embed_At(i)->name;
        if (name.rfind(Prefix, 0) == 0) {
            EXPECT_TRUE(known.count(name)) << name << " is not loaded by the game";
        }
    }
}

} // namespace
