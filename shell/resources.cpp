#include "shell/resources.h"

#include <cstdio>

#include "board/conttile.h"
#include "board/draw.h"
#include "effects/background.h"
#include "effects/gfx.h"
#include "effects/sound.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/menuintro.h"

namespace {

Image* Load(const std::string& file, int flags) { return Image_Load("incbin::images/" + file, flags); }

Image* Strip(const std::string& file, int cell_w, int cell_h, int count, int flags) {
    return Image_LoadAnim("incbin::images/" + file, cell_w, cell_h, 0, count, flags);
}

Image* Centred(Image* img) {
    Image_MidHandle(img);
    return img;
}

Font* Font_From(const char* file, int size) {
    return Font_Load(std::string("incbin::.\\fonts\\") + file, size, true);
}

void Create_Captions() {
    const char* options[] = {"Settings", "Credits", "Help", "Main Menu"};
    const char* map[] = {"Main Menu", "Previous", "Next", "Start"};
    for (int i = 0; i < 4; ++i) {
        Txt_Options[i + 1] = options[i];
        Txt_LevelMap[i + 1] = map[i];
    }
}

} // namespace

Image* Resources_LoadLogoPub(const std::string& path) {
    // A picture from outside the game: one that is missing, unreadable, corrupt, oversized in
    // bytes or pixels counts as missing (the loader refuses over 4096 pixels a side).
    const long size = File_Size(path);
    if (size <= 0 || size > LogoPub_MaxBytes) return nullptr;
    return Centred(Image_Load(path, IMAGE_FILTERED));
}

void Resources_LoadImages() {
    Img_LogoSmall_Left = Load("interface/logo_small_vellmark.png", IMAGE_FILTERED);
    Img_LogoPub = Resources_LoadLogoPub(Data_Dir + "/logo_pub.jpg"); // the game's folder, not the working one
    Img_LogoSmall_Right = Load("interface/logo_small_vellmark.png", IMAGE_FILTERED);
    if (!Img_Loading) Img_Loading = Load("interface/loading_logo.jpg", IMAGE_NONE);
    // The board's own pictures: tiles, pieces, overlays, rockets, hammers.
    Board_LoadImages();
    Img_Maillon = Centred(Strip("maillon_28x20_15.png", 28, 20, 15, IMAGE_MIPMAPPED));
    Img_Fond_Game_Datas = Load("interface/Fond_Game_Datas.png", IMAGE_NONE);
    Img_Spark1 = Centred(Load("spark1.png", IMAGE_NONE));
    Img_Spark2 = Centred(Load("spark2.png", IMAGE_NONE));
    Img_Spark3 = Centred(Load("spark3.png", IMAGE_NONE));
    Img_Spark4 = Centred(Load("spark4.png", IMAGE_NONE));
    Img_Spark5 = Centred(Load("spark5.png", IMAGE_NONE));
    Img_Arrow_Yellow = Load("interface/arrow_yellow.png", IMAGE_FILTERED);
    // The hourglass.
    Img_Hourglass_Front = Load("hourglass/hourglass_front.png", IMAGE_DEFAULT);
    Img_Hourglass_Back = Load("hourglass/hourglass_back.png", IMAGE_DEFAULT);
    Img_Sand_Anim_Up = Strip("hourglass/sand_anim_up.png", 116, 58, 44, IMAGE_DEFAULT);
    Img_Sand_Anim_Down = Strip("hourglass/sand_anim_down.png", 116, 41, 44, IMAGE_DEFAULT);
    Img_Sand_Part = Strip("hourglass/sand_part.png", 6, 6, 20, IMAGE_DEFAULT);
    Img_Halo_Hourglass_Warning = Load("hourglass/halo_hourglass_warning.png", IMAGE_DEFAULT);
    // Buttons.
    Img_Button_Choose_Level = Strip("interface/button_Choose_Level.png", 80, 60, 5, IMAGE_DEFAULT);
    Img_Button_KV_On = Strip("interface/button_kv_on.png", 140, 41, 16, IMAGE_DEFAULT);
    Img_Button_KV_Off = Strip("interface/button_kv_off.png", 140, 41, 16, IMAGE_DEFAULT);
    Img_Button_KV_Glow = Load("interface/button_kv_glow.png", IMAGE_DEFAULT);
    Img_Button_KV_Selected = Load("interface/button_kv_selected.png", IMAGE_DEFAULT);
    if (Img_Button_KV_Off) {
        Button_KV_W = Image_Width(Img_Button_KV_Off);
        Button_KV_H = Image_Height(Img_Button_KV_Off);
    }
    Img_Button_KV_Play_Off = Strip("interface/button_kv_play_off.png", 112, 74, 16, IMAGE_DEFAULT);
    Img_Button_KV_Play_On = Strip("interface/button_kv_play_on.png", 112, 74, 16, IMAGE_DEFAULT);
    Img_Button_KV_Play_Glow = Load("interface/button_kv_play_glow.png", IMAGE_DEFAULT);
    if (Img_Button_KV_Play_Off) Button_KV_Play_W = Image_Width(Img_Button_KV_Play_Off);
    Img_Chain_KV = Load("interface/chain_kv.png", IMAGE_DEFAULT);
    Img_Title = Load("interface/title.png", IMAGE_DEFAULT);
    Img_Button_Anim2_On = Strip("interface/button_anim2_on.png", 90, 26, 16, IMAGE_DEFAULT);
    Img_Button_Anim2_Off = Strip("interface/button_anim2_off.png", 90, 26, 16, IMAGE_DEFAULT);
    Img_Button_Anim2_Glow = Load("interface/button_anim2_glow.png", IMAGE_DEFAULT);
    // Screens.
    Img_InGame_Interface = Load("interface/ingame_interface.png", IMAGE_DEFAULT);
    Img_Frame = Load("interface/frame.png", IMAGE_DEFAULT);
    Img_Frame_Name = Load("interface/frame_name.png", IMAGE_DEFAULT);
    Img_Opt_Settings = Load("interface/opt_settings.png", IMAGE_DEFAULT);
    Img_Opt_Cursor = Strip("interface/opt_cursor.png", 49, 35, 2, IMAGE_DEFAULT);
    Img_Opt_Check = Strip("interface/opt_check.png", 34, 25, 2, IMAGE_DEFAULT);
    Img_Opt_Arrow_Left = Strip("interface/opt_arrow_left.png", 68, 48, 2, IMAGE_DEFAULT);
    Img_Opt_Arrow_Right = Strip("interface/opt_arrow_right.png", 68, 48, 2, IMAGE_DEFAULT);
    Img_Opt_Credits = Load("interface/opt_credits.png", IMAGE_DEFAULT);
    Img_Help01 = Load("interface/Help01.png", IMAGE_DEFAULT);
    Img_Help02 = Load("interface/Help02.png", IMAGE_DEFAULT);
    Img_Help03 = Load("interface/Help03.png", IMAGE_DEFAULT);
    Img_YouWin = Centred(Load("interface/youwin.png", IMAGE_FILTERED));
    Img_GameOver = Centred(Load("interface/gameover.png", IMAGE_FILTERED));
    Img_Bckg_Main_Menu = Load("interface/bckg_main_menu.jpg", IMAGE_NONE);
    Img_Bckg_Main_Menu_NoCastle = Load("interface/bckg_main_menu_nocastle.jpg", IMAGE_NONE);
    Img_Bckg_Main_Menu_OnlyCastle = Load("interface/bckg_main_menu_onlycastle.jpg", IMAGE_NONE);
    Img_Highscores = Load("interface/highscores.png", IMAGE_DEFAULT);
    // Sparks: two separate copies of spark6, so the menu intro can change its own.
    Img_Spark6 = Centred(Strip("spark6.png", 20, 20, 32, IMAGE_MIPMAPPED));
    Img_Spark6b = Centred(Strip("spark6.png", 20, 20, 32, IMAGE_MIPMAPPED));
    Img_Spark7 = Centred(Load("spark7.png", IMAGE_DEFAULT));
    Img_Spark8 = Centred(Strip("spark8.png", 8, 8, 32, IMAGE_FILTERED));
    Img_Spark9 = Centred(Strip("spark9.png", 16, 16, 32, IMAGE_FILTERED));
    // Pictures whose pixels feed the particle pool.
    Img_Map_Castle = Load("map_castle.png", IMAGE_DYNAMIC);
    Img_Map_Title = Load("map_title.png", IMAGE_DYNAMIC);
    Img_Map_Hourglass = Load("map_hourglass.png", IMAGE_DYNAMIC);
    Img_Tile_Part1 = Centred(Strip("tile_part1.png", 24, 24, 20, IMAGE_MIPMAPPED));
}

void Resources_LoadFonts() {
    if (!Font_Main) Font_Main = Font_From("l_10646.ttf", 16);
    Font_Libertyn32 = Font_From("libertyn.ttf", 32);
    Font_Small = Font_From("l_10646.ttf", 11);
    Font_Squealer16 = Font_From("squealer.ttf", 16);
    Font_Squealer14 = Font_From("squealer.ttf", 14);
    Font_Squealer20 = Font_From("squealer.ttf", 20);
}

void Resources_LoadThumbnails() {
    char name[64];
    for (int n = 1; n <= 210; ++n) {
        // Only the shipped levels have a picture; the other slots stay empty.
        std::snprintf(name, sizeof name, "Level%03d.jpg", n);
        Level_Thumbnails[n] = Load(name, IMAGE_NONE);
    }
}

void Resources_LoadSplash() {
    Img_Loading = Load("interface/loading_logo.jpg", IMAGE_NONE);
    Font_Main = Font_From("l_10646.ttf", 16); // its "Loading..." line
}

void Resources_Load() {
    Create_Captions();
    Sound_LoadOwnSounds();
    Resources_LoadImages();
    ContTile_LoadImages();
    Resources_LoadFonts();
    Resources_LoadThumbnails();
}
