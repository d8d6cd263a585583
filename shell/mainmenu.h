// Screen 0, the main menu: the menu picture with the title, six animated buttons on a hanging
// chain, the menu intro that assembles the castle and the title from sparks, and the quit dialog.
#pragma once
#include "platform/list.h"

struct ButtonAnim;
struct Image;

// ---- state -------------------------------------------------------------------------------------
inline TList<ButtonAnim> MainMenu_Buttons; // play, relaxed play, players, options, highscores, exit
inline ButtonAnim* Btn_Players = nullptr;  // its caption shows the current player's name
inline int MainMenu_Buttons_Built = 0;
inline Image* MainMenu_Bckg = nullptr; // the background drawn each frame; the intro swaps it
inline int MainMenu_NoCastle = 1;      // 1 until the first entry: the castle still to assemble
inline int MainMenu_Title_X = 0, MainMenu_Title_Y = 0; // the title's top left

// ---- routines ----------------------------------------------------------------------------------
// Start-up, after the pictures and fonts are loaded; a second call does nothing.
void MainMenu_CreateButtons();
void MainMenu_Enter();
void MainMenu_Frame();
void MainMenu_Leave();

// The buttons' push functions.
void MainMenu_OnPlay();
void MainMenu_OnPlayRelaxed();
void MainMenu_OnPlayers();
void MainMenu_OnOptions();
void MainMenu_OnHighscores();
void MainMenu_OnQuit();

// The quit dialog: opened keeping the menu's input, since the menu hides its buttons meanwhile.
void QuitDialog_Update();
void QuitDialog_Draw();
