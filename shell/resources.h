// What start-up creates before the display opens and keeps for the whole run: the shell's caption
// tables and fixed tables, its pictures, the fonts and one thumbnail per level slot. The board's
// and the effects' pictures are declared in their own headers, each layer's in one table with the
// load options and handles its drawing relies on; Resources_Load loads them all, in a fixed order.
#pragma once
#include <span>
#include <string>

struct Image;
struct Image_Entry;
struct Font;

// ---- caption tables (most are filled by the options screen's Texts_Init) ----------------------
inline std::string Txt_MainMenu[12];  // 1-9: the main menu and the quit dialog
inline std::string Txt_Options[12];   // 1-4: "Settings", "Credits", "Help", "Main Menu"
inline std::string Txt_SymbolSet[5];  // filled, read by nothing
inline std::string Txt_InGame[7];     // 1-6: the in-game buttons
inline std::string Tip_Texts[51];     // 0-20: the tips (4 stays empty)
inline std::string Txt_HelpPages[5];  // 0-4: the help pages, lines joined by CR LF
inline std::string Txt_PlayerMenu[6]; // filled, read by nothing
inline std::string Txt_LevelMap[5];   // 1-4: "Main Menu", "Previous", "Next", "Start"
// The level intro's captions.
inline std::string Txt_Level;
inline std::string Txt_BonusLevel;
inline std::string Txt_InitialTime;

// ---- fixed tables ------------------------------------------------------------------------------
inline Image* Level_Thumbnails[212] = {}; // entry n: level n's picture; 1-150 exist
inline int Level_Exists[211] = {};        // 1 for the playable levels 1-150
inline int Level_Plays[211] = {};         // counted when play begins, never read
inline int Bacteria_Targets[4] = {};
// Seconds left at which the level timer warns.
inline int Time_Warning_Secs[12] = {20, 15, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// ---- the shell's pictures ----------------------------------------------------------------------
inline Image* Img_LogoSmall_Left = nullptr;  // loaded, never drawn
inline Image* Img_LogoPub = nullptr;         // optional "logo_pub.jpg" beside the game; centred
inline Image* Img_LogoSmall_Right = nullptr; // loaded, never drawn
inline Image* Img_Loading = nullptr;         // the first splash screen
inline Image* Img_Fond_Game_Datas = nullptr; // the panel behind in-game texts
inline Image* Img_Arrow_Yellow = nullptr;    // tip arrows
// hourglass
inline Image* Img_Hourglass_Front = nullptr;
inline Image* Img_Hourglass_Back = nullptr;
inline Image* Img_Sand_Anim_Up = nullptr;   // 44 cells of 116 x 58
inline Image* Img_Sand_Anim_Down = nullptr; // 44 cells of 116 x 41
inline Image* Img_Sand_Part = nullptr;      // 20 cells of 6 x 6
inline Image* Img_Halo_Hourglass_Warning = nullptr;
// buttons
inline Image* Img_Button_Choose_Level = nullptr; // 5 cells of 80 x 60
inline Image* Img_Button_KV_On = nullptr;        // 16 cells of 140 x 41
inline Image* Img_Button_KV_Off = nullptr;       // 16 cells of 140 x 41
inline Image* Img_Button_KV_Glow = nullptr;
inline Image* Img_Button_KV_Selected = nullptr;
inline Image* Img_Button_KV_Play_Off = nullptr; // 16 cells of 112 x 74
inline Image* Img_Button_KV_Play_On = nullptr;  // 16 cells of 112 x 74
inline Image* Img_Button_KV_Play_Glow = nullptr;
inline Image* Img_Button_Anim2_On = nullptr;  // 16 cells of 90 x 26
inline Image* Img_Button_Anim2_Off = nullptr; // 16 cells of 90 x 26
inline Image* Img_Button_Anim2_Glow = nullptr;
inline int Button_KV_W = 140, Button_KV_H = 41; // a type-0 button: a cell of Img_Button_KV_Off
inline int Button_KV_Play_W = 112;              // a cell of Img_Button_KV_Play_Off
// screens
inline Image* Img_Chain_KV = nullptr;
inline Image* Img_Title = nullptr;
inline Image* Img_InGame_Interface = nullptr;
inline Image* Img_Frame = nullptr;
inline Image* Img_Opt_Settings = nullptr;
inline Image* Img_Opt_Cursor = nullptr;      // 2 cells of 49 x 35
inline Image* Img_Opt_Check = nullptr;       // 2 cells of 34 x 25
inline Image* Img_Opt_Arrow_Left = nullptr;  // 2 cells of 68 x 48
inline Image* Img_Opt_Arrow_Right = nullptr; // 2 cells of 68 x 48
inline Image* Img_Opt_Credits = nullptr;
inline Image* Img_Help01 = nullptr;
inline Image* Img_Help02 = nullptr;
inline Image* Img_Help03 = nullptr;
inline Image* Img_GameOver = nullptr; // centred
inline Image* Img_Bckg_Main_Menu = nullptr;
inline Image* Img_Bckg_Main_Menu_NoCastle = nullptr;
inline Image* Img_Bckg_Main_Menu_OnlyCastle = nullptr;
inline Image* Img_Highscores = nullptr;
inline Image* Img_Spark8 = nullptr;        // 32 cells of 8 x 8, centred
inline Image* Img_Map_Hourglass = nullptr; // dynamic: its pixels feed the particle pool

// ---- fonts -------------------------------------------------------------------------------------
inline Font* Font_Main = nullptr;       // l_10646.ttf 16
inline Font* Font_Libertyn32 = nullptr; // libertyn.ttf 32
inline Font* Font_Small = nullptr;      // l_10646.ttf 11
inline Font* Font_Squealer16 = nullptr; // squealer.ttf 16
inline Font* Font_Squealer14 = nullptr; // squealer.ttf 14
inline Font* Font_Squealer20 = nullptr; // squealer.ttf 20

// "logo_pub.jpg" comes from outside the game: over this many bytes it counts as missing.
inline constexpr long LogoPub_MaxBytes = 16L << 20;

// Creates the tables and loads every picture, sound, font and thumbnail, in the fixed start-up
// order; nothing here needs the display. A picture that is missing stays null and draws nothing.
void Resources_Load();
// The first splash's picture and the font of its "Loading..." line, loaded before the rest so the
// splash can show as soon as the window opens; Resources_Load then keeps them.
void Resources_LoadSplash();
// The shell's own pictures (its table, Resources_Pictures); the board's and the effects' load from
// theirs (Board_LoadImages, Gfx_LoadImages).
void Resources_LoadImages();
std::span<const Image_Entry> Resources_Pictures();
void Resources_LoadFonts();
void Resources_LoadThumbnails();
// The optional splash picture from the working folder; null when missing, corrupt or too large.
Image* Resources_LoadLogoPub(const std::string& path);
