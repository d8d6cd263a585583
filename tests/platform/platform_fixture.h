// A headless display for platform tests: the software renderer, drawing read back as pixels.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

class Display_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform_SetHeadless(true);
        ASSERT_TRUE(Platform_Init());
        Video_Open(true);
        Reset_Draw_State();
        Draw_SetClearColor(0, 0, 0);
        Draw_Cls();
    }
    static void Reset_Draw_State() {
        Draw_SetColor(255, 255, 255);
        Draw_SetAlpha(1);
        Draw_SetBlend(BLEND_ALPHA);
        Draw_SetScale(1, 1);
        Draw_SetRotation(0);
        Draw_SetLineWidth(1);
        Draw_SetViewport(0, 0, 800, 600);
        Font_Select(nullptr);
    }
    static Rgb Pixel(int x, int y) {
        uint32_t p = 0;
        EXPECT_TRUE(Video_ReadPixels(x, y, 1, 1, &p));
        return {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    }
    // Saves the frame for a look when SPARKVALE_TEST_FRAMES names a folder.
    static void Save_Frame(const std::string& name) {
        if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
            Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
    }
};

// Registers an in-memory picture under an embedded name, for the loaders.
std::string Register_Png(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba);
std::string Register_Png_Rgb(const std::string& name, int w, int h,
                             const std::vector<uint8_t>& rgb);
std::string Register_Bytes(const std::string& name, const std::string& bytes);
