/*
 * Encodes pixel arrays as PNG, or takes bytes as they come, and registers them in memory so that a
 * test can load them by name without a file on disk.
 */
#include "platform/platform_fixture.h"

#include "support/png_fixture.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>

namespace {
std::string Encode(int w, int h, const std::vector<uint8_t>& px, int channels) {
    return Fixture_EncodePng(w, h, px, channels);
}

std::string Register(const std::string& name, std::string bytes) {
    // Load by the returned name, not the one passed in: "keep.png" becomes
    // "incbin::test/keep.png".
    std::string full = "incbin::test/" + name;
    Fixture_RegisterBytes(full, std::move(bytes));
    return full;
}
} // namespace

std::string Register_Png(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
    return Register(name, Encode(w, h, rgba, 4));
}

std::string Register_Png_Rgb(const std::string& name, int w, int h,
                             const std::vector<uint8_t>& rgb) {
    return Register(name, Encode(w, h, rgb, 3));
}

std::string Register_Bytes(const std::string& name, const std::string& bytes) {
    return Register(name, bytes);
}
