// PNG pictures through the game's loader.
#include "fuzz/picture_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Picture("picture.png", data, size);
    return 0;
}
