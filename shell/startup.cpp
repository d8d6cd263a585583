#include "shell/startup.h"

#include <cstdio>

#include "board/bezier.h"
#include "board/conttile.h"
#include "board/draw.h"
#include "board/hammer.h"
#include "board/host.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/table.h"
#include "board/tileset.h"
#include "board/update.h"
#include "effects/background.h"
#include "effects/gfx.h"
#include "effects/host.h"
#include "effects/music.h"
#include "effects/particles.h"
#include "effects/revealwave.h"
#include "effects/sound.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/highscores.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/levelmap.h"
#include "shell/mainloop.h"
#include "shell/mainmenu.h"
#include "shell/menuintro.h"
#include "shell/options.h"
#include "shell/players.h"
#include "shell/resources.h"
#include "shell/screens.h"
#include "shell/script.h"
#include "shell/timer.h"
#include "shell/tipbox.h"
#include "shell/tutorial.h"

namespace {

// The same picture drawn twice around a load, so the load's own overlay is covered again. The
// load presents the picture with its "Loading..." line; `work` then runs while it is shown, and
// its time counts towards the hold like the load's.
void Splash(Image* img, float x, float y, int bound, int hold, int track, void (*work)()) {
    const int64_t t = int64_t(System_Millisecs());
    Draw_Image(img, x, y);
    Music_LoadTrack(track, 1);
    if (work) {
        work();
        // The picture is drawn again in the state the load left.
        Draw_SetColor(255, 255, 255);
        Draw_SetAlpha(1);
        Draw_SetBlend(BLEND_ALPHA);
        Draw_SetScale(1, 1);
        Draw_SetRotation(0);
        Draw_SetViewport(0, 0, Screen_W, Screen_H);
    }
    const int e = int(int64_t(System_Millisecs()) - t);
    Draw_Image(img, x, y);
    Video_Flip();
    // A close asked for in a box meanwhile is not kept waiting for a picture.
    if (e < bound && !Video_ClosePending()) System_Delay(hold - e); // a negative hold is no sleep
}

bool Readable(const std::string& path) {
    Stream* s = Stream_Open(path, STREAM_READ);
    Stream_Close(s);
    return s != nullptr;
}

} // namespace

void Startup_LoadResources() { Resources_Load(); }

bool Startup_ClaimFolder() {
    Config_SetPaths();
    const int claim = Dir_Lock(Data_Dir, Startup_Lock_Name);
    if (claim == FILE_LOCKED) return true;
    if (claim == FILE_LOCK_UNAVAILABLE) {
        // Without a folder nothing can be written, so no copy can overwrite another.
        if (File_LastProblem() == FILE_PROBLEM_MISSING)
            std::fprintf(stderr, "cannot lock %s: the folder does not exist\n", Data_Dir.c_str());
        else
            System_MessageBox("The game cannot lock its folder\n" + Data_Dir +
                              "\nso a second copy started there would not be refused.\nPlay "
                              "one copy at a time: two would overwrite each other's progress.");
        return true;
    }
    System_ErrorBox("Another copy of the game is already running from its folder\n" + Data_Dir +
                    "\nOnly one copy can play there at a time: a second one would overwrite the "
                    "progress of the first.\nGo on playing in the window that is already open.");
    return false;
}

void Startup_ReadSettings() {
    System_SetTitle("Sparkvale");
    Video_SetTitle("Sparkvale");
    Rand_Seed(uint32_t(System_Millisecs()));
    Desktop_GetResolution();
    Config_Load();
}

bool Startup_RefuseSmallDesktop() {
    if (!(Desktop_Width <= 800 || Desktop_Height <= 600) || Windowed_Mode != 1) return false;
    Windowed_Mode = 0;
    Config_SetValue("WINDOWED_MODE", "0");
    System_MessageBox("Sorry, cant run windowed in a resolution less than 1024x768.");
    return true;
}

void Startup_OpenDisplay() {
    Graphics_Open(Windowed_Mode);
    Font_Select(Font_Main);
}

void Startup_BuildScreens() {
    LevelMap_CreateThumbnails();
    LevelMap_CreateLevelButtons();
    LevelMap_CreateButtons();
    Texts_Init();
    MainMenu_CreateButtons();
    Players_CreateButtons();
    Options_CreateWidgets();
    InGame_CreateButtons();
    Bckg_Init();
    Bckg_CreateLayersA(1.0f, 0, 0, 1.0f, 200);
}

void Startup_SetLevelCounts() {
    Level_Last = Levels_Shipped;
    Levels_Count = Levels_Shipped;
    for (int l = 1; l <= Levels_Count; ++l) Level_Exists[l] = 1;
    // The current level is 1 after every start-up, for every player: the map's Start begins there.
    Level_Crt = 1;
    if (Level_Last < Levels_Max) {
        LevelMap_PageLast = (Levels_Count - 1) / 30;
    } else {
        LevelMap_BonusPageFirst = 7;
        LevelMap_BonusPageLast = (Level_Last - 1) / 30;
        if (LevelMap_PageLast > 6) LevelMap_PageLast = 6;
    }
}

void Startup_InitAreas() {
    Tilesets_Init();
    Pieces_Init();
    Table_Init();
    Match_InitPools();
    Sound_LoadAll();
    Highscores_Init();
    ContTile_BuildSet();
    RevealWave_Create();
    Particles_Init();
    Dialog_CreateYesNo();
    Background_Init();
    Bezier_InitPoints();
    Gfx_Init();
    TipBox_Reset();
}

void Startup_FillHostAnswers() {
    Board_Shell.in_play = [] { return Screen_InPlay() == 1; };
    Board_Shell.plain_drawing = [] { return Slow_Pc == 1; };
    Effects_Shell.brightness = [] { return Bg_Light; };
    Effects_Shell.volume = [](int kind) {
        switch (kind) {
        case VOLUME_MUSIC:
            return Player_Vol_Music[Player_Crt];
        case VOLUME_AMBIENT:
            return Player_Vol_Ambient[Player_Crt];
        default:
            return Player_Vol_Fx[Player_Crt];
        }
    };
    Effects_Shell.music_mode = Screen_MusicMode;
    Effects_Shell.font = [] { return Font_Main; };
}

void Startup_FillHosts() {
    Startup_FillHostAnswers();
    // A new level: the timer's offer and warnings, the HUD's menu button, flash and sand, and the
    // tip box back at the top, each at its step of the board's preparation.
    Board_Shell.reset_warnings = Level_ResetTimer;
    Board_Shell.make_menu_button = HUD_CreateMenuButton;
    Board_Shell.stop_hourglass_flash = [] { Hourglass_Flash_Active = 0; };
    Board_Shell.empty_hourglass = Sand_Init;
    Board_Shell.place_tip_box = TipBox_PlaceTop;
    // The tutorial: the moments the board, the hammer and the reveal wave report, and its filter
    // of the presses on the board.
    Board_Shell.match_scored = Tutorial_TurnTips;
    Board_Shell.tile_broken = Tutorial_WellDoneTip;
    Board_Shell.hammer_earned = [](int level) {
        if (level == 1)
            Tutorial_HammerTips();
        else if (level == 2)
            Tutorial_Hammer2Tip();
        else
            Tutorial_Hammer3Tip();
    };
    Board_Shell.hammer_taken = Tutorial_HammerUseTip;
    Board_Shell.hammer_released = TipBox_CloseIfTip7;
    Board_Shell.click_allowed = [] { return Tutorial_ClickAllowed() != 0; };
    Effects_Shell.board_revealed = Tutorial_LevelTips;
}

int Startup_RefreshLevels() {
    Refresh_Levels_Path = Data_Dir + "/" + Refresh_Levels_Name;
    // A marker that cannot be updated is not seen, and one that cannot be taken away would make
    // every start rewrite the levels: it is claimed by a rename before anything is touched.
    if (!File_CanWrite(Refresh_Levels_Path)) return 0;
    const std::string claim = Refresh_Levels_Path + ".running";
    if (!File_Rename(Refresh_Levels_Path, claim)) return 0;
    if (Windowed_Mode == 1)
        System_MessageBox(
            "refreshing levels: updating contour tiles..\n Please backup levels now!\n"
            "If you want to run this again create file  '" +
            Refresh_Levels_Path + "'");

    // Only the shipped levels exist, so the loop stops there, as every per-level table stops at
    // 210.
    int rewritten = 0;
    for (int level = 1; level <= Levels_Count; ++level) {
        char name[32];
        std::snprintf(name, sizeof name, "/levels/level_%03d.qzl", level);
        const std::string path = Data_Dir + name;
        // Missing, unreadable or linked elsewhere: not ours to rewrite.
        if (!File_Exists(path) || File_IsSymlink(path) || !Readable(path)) continue;
        if (!Level_Load(path, level)) continue;
        Table_BuildContours();
        Level_Save(path);
        ++rewritten;
    }
    File_Delete(claim);
    return rewritten;
}

void Startup_ShowSplashes(void (*during_first)()) {
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetClearColor(0, 0, 0);
    Draw_Cls();
    Splash(Img_Loading, 0, 0, Splash1_Bound, Splash1_Hold, 0, during_first);
    // Drawn over the first picture without clearing; a missing picture draws nothing.
    Splash(Img_LogoPub, Screen_CX, Screen_CY, Splash2_Bound, Splash2_Hold, 1, nullptr);
}

void Startup_Prepare() {
    Startup_LoadResources();
    Startup_BuildScreens();
    Startup_SetLevelCounts();
    Startup_InitAreas();
    Startup_RefreshLevels();
}

void Startup_StartMusic() {
    Draw_SetClearColor(0, 0, 0);
    if (Player_Vol_Music[Player_Crt] != 0) Music_StartAndCheck();
}

void Startup_Run() {
    Startup_FillHosts();
    Embed_RegisterAll();
    System_SetBoxFont("incbin::.\\fonts\\l_10646.ttf", 16);
    Platform_Init();
    if (!Startup_ClaimFolder()) System_Exit(1);
    // Only what the first splash shows is loaded before the window opens; it is on the screen at
    // once, and everything else is decoded and built during its hold.
    Resources_LoadSplash();
    Startup_ReadSettings();
    // From here on the progress in memory is the players': a display lost for good saves it on
    // the way out, as a quit does.
    Platform_SetLostDisplayHook(MainLoop_Shutdown);
    if (Startup_RefuseSmallDesktop()) System_Exit(0);
    Startup_OpenDisplay();
    Startup_ShowSplashes(Startup_Prepare);
    Startup_StartMusic();
    Music_SetCurrent(0);
    Screen_Set(SCREEN_MAIN_MENU);
    Script_Start();
}

void Game_Main() {
    Startup_Run();
    MainLoop_Run();
    Audio_Close();
    System_Exit(0);
}

int Program_Entry() {
    static bool entered = false;
    if (entered) return 0;
    entered = true;
    if (!Platform_Init()) System_Exit(1); // no display: the reason is already on standard error
    Game_Main();
}
