// Start-up: from the program's entry to the first pass of the main loop. Every step runs once, in
// a fixed order: embedded files, the first splash's picture and font, title and seed, desktop and
// settings, the windowed-start check, the display and at once the first splash; while it is held,
// the other tables and resources, the screens' widgets, the level counts, the initialisers of
// every area and the developer's level refresh; then the second splash and the menu music.
#pragma once
#include <string>

// A running game holds an advisory lock on the program's folder, so a second copy started there
// is refused instead of overwriting the first one's progress. Where the folder itself cannot be
// locked (NFS), this file in it is.
inline const char* const Startup_Lock_Name = "sparkvale.lock";

// The level refresh marker, looked for in the program's folder only.
inline const char* const Refresh_Levels_Name = "levels/refresh_levels";
inline std::string Refresh_Levels_Path; // Data_Dir + "/" + Refresh_Levels_Name

// Level counts fixed at start-up (read by the level map and the level flow).
inline int Level_Last = 150;      // the last playable level
inline int LevelMap_PageLast = 4; // (Levels_Count - 1) div 30: 30 levels a page
inline int LevelMap_BonusPageFirst = 0;
inline int LevelMap_BonusPageLast = 0;

// The splash screens' minimum times and the bounds they are tested against, in ms.
inline constexpr int Splash1_Bound = 3000, Splash1_Hold = 2500;
inline constexpr int Splash2_Bound = 3000, Splash2_Hold = 3000;

// The program's entry: runs its body once; Game_Main never returns.
int Program_Entry();
[[noreturn]] void Game_Main();

// The steps of start-up, each callable on its own (tests run them in order without the loop).
// Before anything in the program's folder is touched: the claim on it. False, after a box that
// says so, when another copy of the game runs from the same folder. A folder that cannot be
// locked is played from unclaimed, after a box that says so (a missing one without: nothing can
// be written there anyway).
bool Startup_ClaimFolder();
void Startup_LoadResources(); // step 2: tables, sounds, pictures, contour sets, fonts, thumbnails
void Startup_ReadSettings();  // steps 3-4: title, seed, desktop size, Config_Load
// Step 5: a windowed start on a desktop of 800x600 or less is refused; the next start is full
// screen. True when the program must end (exit code 0).
bool Startup_RefuseSmallDesktop();
void Startup_OpenDisplay();    // steps 6-7
void Startup_BuildScreens();   // step 8
void Startup_SetLevelCounts(); // step 9
void Startup_InitAreas();      // step 10
// Step 11: with the marker present, rewrites the loose level files 1..Levels_Count in the program's
// folder with recomputed contour tiles. Returns the number of files rewritten.
int Startup_RefreshLevels();
// Steps 12-13: the loading picture, presented at once, then the second picture; each held for its
// minimum time, from which `during_first` (run while the first is shown) is not extra.
void Startup_ShowSplashes(void (*during_first)() = nullptr);
// What the first splash's hold is used for: Startup_LoadResources, Startup_BuildScreens,
// Startup_SetLevelCounts, Startup_InitAreas and Startup_RefreshLevels, in that order.
void Startup_Prepare();
void Startup_StartMusic(); // step 14
// Steps 1-15; ends the process when a windowed start is refused, or a second copy (exit code 1).
void Startup_Run();
// First of all: the two hosts through which the lower layers meet the shell, Board_Host
// (board/host.h) and Effects_Host (effects/host.h). Startup_FillHostAnswers fills in what they
// ask (the current screen, the current player's volumes, the main font); tests of the lower layers
// fill in only these, so the board and the effects answer there as in the game. Startup_FillHosts
// fills in those and what the board and the reveal wave report: a level prepared (the HUD and the
// tip box), and the tutorial's moments with its filter of presses on the board.
void Startup_FillHostAnswers();
void Startup_FillHosts();
