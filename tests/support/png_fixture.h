// Small pictures made in a test and registered as embedded files, shared by every test area.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "platform/platform.h"

// Registers bytes under an exact embedded name; the registry keeps pointing into our copy.
inline void Fixture_RegisterBytes(const std::string& full_name, std::string bytes) {
    static std::deque<std::string> kept;
    kept.push_back(std::move(bytes));
    Embed_Register(full_name.c_str(), kept.back().data(), kept.back().size());
}

// PNG file bytes for w x h pixels of 3 (RGB) or 4 (RGBA) channels, through the game's own writer.
inline std::string Fixture_EncodePng(int w, int h, const std::vector<uint8_t>& px, int channels) {
    const std::string path = Test_MakeTempFile("sparkvale_png");
    EXPECT_TRUE(Image_WritePNG(path, w, h, px.data(), w * channels, channels));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    return bytes;
}
