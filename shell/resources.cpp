/*
 * Fills the shell's global picture, font, caption and thumbnail pointers at start-up, mostly from
 * data embedded in the program under "incbin::" names. A single table pairs each picture's pointer
 * with its file, cell layout and flags, and Image_LoadTable works through it. Loading can happen
 * in two stages: Resources_LoadSplash takes the table's first row and the main font, then
 * Resources_Load does the rest and keeps those two if they are already set. The one picture read
 * from the game's folder goes through its own size check.
 */
#include "shell/resources.h"

#include <cstdio>

#include "board/draw.h"
#include "effects/gfx.h"
#include "effects/sound.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/menuintro.h"

namespace {

// Short names for the table's flag column. A row gives cell width, cell height and cell count
// before it: 116, 58, 44 is 44 cells of 116 x 58. A row that stops early takes Image_Entry's
// defaults.
constexpr int Filtered = IMAGE_FILTERED, None = IMAGE_NONE;

// Every picture of the shell; the first splash's comes first.
const Image_Entry Pictures[] = {
    {&Img_Loading, "interface/loading_logo.jpg", 0, 0, 1, None},
    {&Img_LogoSmall_Left, "interface/logo_small_vellmark.png", 0, 0, 1, Filtered},
    {&Img_LogoSmall_Right, "interface/logo_small_vellmark.png", 0, 0, 1, Filtered},
    {&Img_Fond_Game_Datas, "interface/Fond_Game_Datas.png", 0, 0, 1, None},
    {&Img_Arrow_Yellow, "interface/arrow_yellow.png", 0, 0, 1, Filtered},
    // The hourglass.
    {&Img_Hourglass_Front, "hourglass/hourglass_front.png"},
    {&Img_Hourglass_Back, "hourglass/hourglass_back.png"},
    {&Img_Sand_Anim_Up, "hourglass/sand_anim_up.png", 116, 58, 44},
    {&Img_Sand_Anim_Down, "hourglass/sand_anim_down.png", 116, 41, 44},
    {&Img_Sand_Part, "hourglass/sand_part.png", 6, 6, 20},
    {&Img_Halo_Hourglass_Warning, "hourglass/halo_hourglass_warning.png"},
    // Buttons.
    {&Img_Button_Choose_Level, "interface/button_Choose_Level.png", 80, 60, 5},
    {&Img_Button_KV_On, "interface/button_kv_on.png", 140, 41, 16},
    {&Img_Button_KV_Off, "interface/button_kv_off.png", 140, 41, 16},
    {&Img_Button_KV_Glow, "interface/button_kv_glow.png"},
    {&Img_Button_KV_Selected, "interface/button_kv_selected.png"},
    {&Img_Button_KV_Play_Off, "interface/button_kv_play_off.png", 112, 74, 16},
    {&Img_Button_KV_Play_On, "interface/button_kv_play_on.png", 112, 74, 16},
    {&Img_Button_KV_Play_Glow, "interface/button_kv_play_glow.png"},
    {&Img_Chain_KV, "interface/chain_kv.png"},
    {&Img_Title, "interface/title.png"},
    {&Img_Button_Anim2_On, "interface/button_anim2_on.png", 90, 26, 16},
    {&Img_Button_Anim2_Off, "interface/button_anim2_off.png", 90, 26, 16},
    {&Img_Button_Anim2_Glow, "interface/button_anim2_glow.png"},
    // Screens.
    {&Img_InGame_Interface, "interface/ingame_interface.png"},
    {&Img_Frame, "interface/frame.png"},
    {&Img_Opt_Settings, "interface/opt_settings.png"},
    {&Img_Opt_Cursor, "interface/opt_cursor.png", 49, 35, 2},
    {&Img_Opt_Check, "interface/opt_check.png", 34, 25, 2},
    {&Img_Opt_Arrow_Left, "interface/opt_arrow_left.png", 68, 48, 2},
    {&Img_Opt_Arrow_Right, "interface/opt_arrow_right.png", 68, 48, 2},
    {&Img_Opt_Credits, "interface/opt_credits.png"},
    {&Img_Help01, "interface/Help01.png"},
    {&Img_Help02, "interface/Help02.png"},
    {&Img_Help03, "interface/Help03.png"},
    {&Img_GameOver, "interface/gameover.png", 0, 0, 1, Filtered, true},
    {&Img_Bckg_Main_Menu, "interface/bckg_main_menu.jpg", 0, 0, 1, None},
    {&Img_Bckg_Main_Menu_NoCastle, "interface/bckg_main_menu_nocastle.jpg", 0, 0, 1, None},
    {&Img_Bckg_Main_Menu_OnlyCastle, "interface/bckg_main_menu_onlycastle.jpg", 0, 0, 1, None},
    {&Img_Highscores, "interface/highscores.png"},
    // The menu intro's own copy of spark6, so it can change its handle without the effects'.
    {&Img_Spark6b, "spark6.png", 20, 20, 32, IMAGE_MIPMAPPED, true},
    {&Img_Spark8, "spark8.png", 8, 8, 32, Filtered, true},
    // Pictures whose pixels feed the particle pool.
    {&Img_Map_Castle, "map_castle.png", 0, 0, 1, IMAGE_DYNAMIC},
    {&Img_Map_Title, "map_title.png", 0, 0, 1, IMAGE_DYNAMIC},
    {&Img_Map_Hourglass, "map_hourglass.png", 0, 0, 1, IMAGE_DYNAMIC},
};

// Covers row 0 alone, so the loading picture must stay at the head of the table;
// Resources_LoadImages skips that same row by position, not by name.
std::span<const Image_Entry> Splash_Picture() { return std::span(Pictures).first(1); }

Image* Load(const std::string& file, int flags) {
    return Image_Load("incbin::images/" + file, flags);
}

// Hands the same pointer back so it can wrap a load in one expression.
Image* Centred(Image* img) {
    Image_MidHandle(img);
    return img;
}

// One Font is made per file and size, which is why the same file is loaded again for each size in
// use.
Font* Embedded_Font(const char* file, int size) {
    return Font_Load(std::string("incbin::.\\fonts\\") + file, size, true);
}

// The captions are stored from index 1, so options[0], "Settings", lands in Txt_Options[1] and
// entry 0 stays empty. One loop fills both tables, which therefore need the same number of
// captions.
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
    // The size is tested before the loader sees the file. The limit itself still passes: 16L << 20
    // is 16777216 bytes, and one byte more is refused.
    if (size <= 0 || size > LogoPub_MaxBytes) return nullptr;
    return Centred(Image_Load(path, IMAGE_FILTERED));
}

void Resources_LoadImages() {
    Img_LogoPub =
        Resources_LoadLogoPub(Data_Dir + "/logo_pub.jpg"); // the game's folder, not the working one
    // The splash's picture is loaded first of all (Resources_LoadSplash) and kept.
    if (!Img_Loading) Image_LoadTable(Splash_Picture());
    // Row 0 is left out because Img_Loading is already dealt with above; loading it here would
    // replace the picture the splash uses.
    Image_LoadTable(Resources_Pictures().subspan(1));
    // Button sizes follow the loaded cells; without the picture the header's 140 x 41 stands.
    // Layout depends on them: the resume dialog puts its right button at 400 - 32 - 140 = 228 from
    // the panel's left edge.
    if (Img_Button_KV_Off) {
        Button_KV_W = Image_Width(Img_Button_KV_Off);
        Button_KV_H = Image_Height(Img_Button_KV_Off);
    }
    if (Img_Button_KV_Play_Off) Button_KV_Play_W = Image_Width(Img_Button_KV_Play_Off);
}

void Resources_LoadFonts() {
    // Kept when the splash has already loaded it; the other fonts have no such check and are
    // loaded on every call.
    if (!Font_Main) Font_Main = Embedded_Font("l_10646.ttf", 16);
    Font_Libertyn32 = Embedded_Font("libertyn.ttf", 32);
    Font_Small = Embedded_Font("l_10646.ttf", 11);
    Font_Squealer16 = Embedded_Font("squealer.ttf", 16);
    Font_Squealer14 = Embedded_Font("squealer.ttf", 14);
    Font_Squealer20 = Embedded_Font("squealer.ttf", 20);
}

void Resources_LoadThumbnails() {
    char name[64];
    for (int n = 1; n <= 210; ++n) {
        // Only the shipped levels have a picture; the other slots stay empty.
        std::snprintf(name, sizeof name, "Level%03d.jpg", n);
        // The number is padded to three digits, so slot 7 asks for "Level007.jpg". Slots 0 and 211
        // of the array are never filled here.
        Level_Thumbnails[n] = Load(name, IMAGE_NONE);
    }
}

// The whole table, splash row included; it has static storage, so the span stays valid for the
// entire run.
std::span<const Image_Entry> Resources_Pictures() { return Pictures; }

void Resources_LoadSplash() {
    Image_LoadTable(Splash_Picture());
    Font_Main = Embedded_Font("l_10646.ttf", 16); // its "Loading..." line
}

// Works with or without an earlier Resources_LoadSplash, since the null checks on Img_Loading and
// Font_Main load whichever is still absent.
void Resources_Load() {
    Create_Captions();
    Sound_LoadOwnSounds();
    Resources_LoadImages();
    Board_LoadImages();
    Gfx_LoadImages();
    Resources_LoadFonts();
    Resources_LoadThumbnails();
}
