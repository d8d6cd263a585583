// Shell widget tests: a headless 800x600 display, the button pictures and fonts the screens use,
// a fixed frame time, and the mouse snapshot written by hand the way Mouse_Poll leaves it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/resources.h"

class Ui_Test : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform_SetHeadless(true);
        ASSERT_TRUE(Platform_Init());
        Video_Open(true);
        Screen_W = 800, Screen_H = 600, Screen_CX = 400, Screen_CY = 300;
        Rand_Seed(777);
        FrameTime_Ms = 16, FrameTime_Sec = 0.016f;
        Load_Pictures();
        Mouse_At(0, 0);
        Input_FlushKeys();
        Input_FlushMouse();
        Draw_SetBlend(BLEND_ALPHA);
        Draw_SetAlpha(1);
        Draw_SetScale(1, 1);
        Draw_SetColor(255, 255, 255);
    }

    // What start-up loads for the menus, with the options the drawing relies on.
    static void Load_Pictures() {
        if (Img_Button_KV_Off) return;
        const std::string i = "incbin::images/interface/";
        Img_Button_KV_Off = Image_LoadAnim(i + "button_kv_off.png", 140, 41, 0, 16, IMAGE_DEFAULT);
        Img_Button_KV_On = Image_LoadAnim(i + "button_kv_on.png", 140, 41, 0, 16, IMAGE_DEFAULT);
        Img_Button_KV_Glow = Image_Load(i + "button_kv_glow.png", IMAGE_DEFAULT);
        Img_Button_KV_Play_Off =
            Image_LoadAnim(i + "button_kv_play_off.png", 112, 74, 0, 16, IMAGE_DEFAULT);
        Img_Button_KV_Play_On =
            Image_LoadAnim(i + "button_kv_play_on.png", 112, 74, 0, 16, IMAGE_DEFAULT);
        Img_Button_KV_Play_Glow = Image_Load(i + "button_kv_play_glow.png", IMAGE_DEFAULT);
        Img_Button_Anim2_Off =
            Image_LoadAnim(i + "button_anim2_off.png", 90, 26, 0, 16, IMAGE_DEFAULT);
        Img_Button_Anim2_On =
            Image_LoadAnim(i + "button_anim2_on.png", 90, 26, 0, 16, IMAGE_DEFAULT);
        Img_Button_Anim2_Glow = Image_Load(i + "button_anim2_glow.png", IMAGE_DEFAULT);
        Img_Chain_KV = Image_Load(i + "chain_kv.png", IMAGE_DEFAULT);
        Img_Title = Image_Load(i + "title.png", IMAGE_DEFAULT);
        Img_Frame = Image_Load(i + "frame.png", IMAGE_DEFAULT);
        Img_Bckg_Main_Menu = Image_Load(i + "bckg_main_menu.jpg", IMAGE_NONE);
        Img_Bckg_Main_Menu_NoCastle = Image_Load(i + "bckg_main_menu_nocastle.jpg", IMAGE_NONE);
        const std::string f = "incbin::.\\fonts\\";
        Font_Squealer14 = Font_Load(f + "squealer.ttf", 14);
        Font_Squealer16 = Font_Load(f + "squealer.ttf", 16);
        Font_Squealer20 = Font_Load(f + "squealer.ttf", 20);
        Font_Main = Font_Load(f + "l_10646.ttf", 16);
    }

    // The snapshot of one pass: where the mouse is, and what its left button did.
    static void Mouse_At(int x, int y, int hit = 0, int released = 0, int down = 0) {
        Mouse_X_Prev = Mouse_X, Mouse_Y_Prev = Mouse_Y;
        Mouse_X = x, Mouse_Y = y;
        Mouse_Moved = Mouse_X != Mouse_X_Prev || Mouse_Y != Mouse_Y_Prev;
        Mouse_Down_Prev = Mouse_Down;
        Mouse_Down = down;
        Mouse_Hit = hit;
        Mouse_Released = released;
    }
    static void Press_At(int x, int y) { Mouse_At(x, y, 1, 0, 1); }
    static void Release_At(int x, int y) { Mouse_At(x, y, 0, 1, 0); }

    // A key pressed (and still held) as the platform reports it after the next pump.
    static void Key_Press(int vk) {
        Input_InjectKey(vk, true);
        Platform_PumpEvents();
    }
    static void Key_Release(int vk) {
        Input_InjectKey(vk, false);
        Platform_PumpEvents();
    }

    static void Clear_Screen() {
        Draw_SetViewport(0, 0, 800, 600);
        Draw_SetClearColor(0, 0, 0);
        Draw_Cls();
    }
    static uint32_t Pixel(int x, int y) {
        uint32_t p = 0;
        EXPECT_TRUE(Video_ReadPixels(x, y, 1, 1, &p));
        return p & 0xFFFFFF;
    }
    // Keeps the frame for a look when SPARKVALE_TEST_FRAMES names a folder.
    static void Save_Frame(const std::string& name) {
        if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
            Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
    }
};
