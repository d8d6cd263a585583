// Effects tests: a headless display, a fixed frame time and seed, a board of known geometry, and
// small generated sprites standing in for the effect pictures.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "effects/gfx.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "platform/platform.h"

class Effects_Test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // One frame at a fixed 20 ms, as the play screen runs it.
    static void Set_Frame_Ms(float ms);
    static void Play_Frame();
    static int Count_Kind(int kind);
    static int Count_All() { return int(Gfx_List.Count()); }
    // Frames until no object of the kind is left (max + 1 when they outlive max).
    static int Frames_Until_Gone(int kind, int max);
    // The n-th object in the list (0 = first), or null.
    static Gfx_Obj* Nth(int n);
    // Sprites for the effect pictures, so frames can be looked at; null pictures draw nothing.
    static void Load_Sprites();
    static void Clear_Screen();
    // Saves the frame for a look when SPARKVALE_TEST_FRAMES names a folder.
    static void Save_Frame(const std::string& name);
};

struct Rgb {
    int r, g, b;
};
Rgb Pixel_At(int x, int y);
// A soft round glow, white at the centre, as an RGBA picture registered under an embedded name.
std::string Register_Glow(const std::string& name, int size, int frames);
// An RGB picture (no alpha) from rows of characters: '#' red 255, '+' red 1, '.' black, 'b' blue.
std::string Register_Rgb_Art(const std::string& name, const char* const* rows, int h);
std::string Register_Rgba_Art(const std::string& name, const char* const* rows, int h);
