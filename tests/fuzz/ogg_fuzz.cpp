// Ogg Vorbis sounds and music through the game's decoder and mixer.
#include "fuzz/sound_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Sound("sound.ogg", data, size);
    return 0;
}
