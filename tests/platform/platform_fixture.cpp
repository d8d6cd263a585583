#include "platform/platform_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>

namespace {
std::string Encode(int w, int h, const std::vector<uint8_t>& px, int channels) {
    char path[] = "/tmp/sparkvale_fixture_XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0) close(fd);
    EXPECT_TRUE(Image_WritePNG(path, w, h, px.data(), w * channels, channels));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    return bytes;
}

std::string Register(const std::string& name, std::string bytes) {
    static std::deque<std::string> kept; // the registry points into these
    kept.push_back(std::move(bytes));
    std::string full = "incbin::test/" + name;
    Embed_Register(full.c_str(), kept.back().data(), kept.back().size());
    return full;
}
} // namespace

std::string Register_Png(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) {
    return Register(name, Encode(w, h, rgba, 4));
}

std::string Register_Png_Rgb(const std::string& name, int w, int h, const std::vector<uint8_t>& rgb) {
    return Register(name, Encode(w, h, rgb, 3));
}

std::string Register_Bytes(const std::string& name, const std::string& bytes) {
    return Register(name, bytes);
}
