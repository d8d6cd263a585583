// JPEG pictures (thumbnails, backgrounds, the splash picture "logo_pub.jpg") through the game's
// loader.
#include "fuzz/picture_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_Picture("logo_pub.jpg", data, size);
    return 0;
}
