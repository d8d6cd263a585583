// Shared set-up for the board tests: a fresh grid and piece list, a fixed seed, small pictures
// registered under the game's embedded names, and level files written from ASCII boards.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// Registers bytes under an embedded name ("incbin::..." given in full); the bytes are kept.
void Fixture_Register(const std::string& name, const std::string& bytes);
// A PNG of w x h pixels, every pixel the given RGBA, registered under name.
void Fixture_RegisterPng(const std::string& name, int w, int h, uint32_t rgba);

// The tile list as shipped: Gem0-6 with their sizes and rates, then the ShadowGem lines.
extern const char* const Fixture_Tiles_Txt;

// Little-endian 32-bit integers as raw file bytes.
std::string Ints_Bytes(const std::vector<int32_t>& ints);
std::vector<int32_t> Bytes_Ints(const std::string& bytes);
std::string Read_File(const std::string& path);
void Write_File(const std::string& path, const std::string& bytes);

// A level file from pictures in the board tests' one dialect (tests/board/ascii_board.h): `rows`
// holds the cells separated by spaces, digits 1-9 a piece of that kind, "P" pearl, "T" boulder,
// "." empty, "#" void; `tiles` the tile layers, a digit 0-2 per cell (default: one layer under
// every cell). Row 0 spawns. Weights default to five gem colours at 10.
struct Level_Spec {
    std::vector<std::string> rows;
    std::vector<std::string> tiles;
    int time = 240000;
    std::vector<int32_t> weights = {0, 10, 0, 10, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int shield = 0, laser = 0, golden = 0, bomb = 0;
};
std::string Level_Bytes(const Level_Spec& spec);

class Grid_Test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A temporary folder for files the test writes.
    std::string Temp_Path(const std::string& name) const;
    std::string temp_dir_;
};

// Grid_Test with a headless display open, for drawing read back as pixels.
class Grid_Display_Test : public Grid_Test {
  protected:
    void SetUp() override;
    static uint32_t Pixel(int x, int y); // 0xRRGGBB
    static void Save_Frame(const std::string& name);
};
