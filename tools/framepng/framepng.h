// sparkvale-framepng: renders a chosen state headless and saves the frame as a PNG, so anyone can
// look at a frame without a display. Each scene is a function that draws one frame from its
// arguments; add a scene by defining one in any .cpp file of this folder:
//
//   static bool Draw_Mine(const Scene_Args& args, int frame) { ...; return true; }
//   static Frame_Scene_Register mine{{"mine", "<what it takes>", "what it shows", Draw_Mine}};
//
// The frame is drawn `--frames N` times (default 1) with a present and the frame timer in
// between, so animations can advance before the picture is taken.
#pragma once
#include <string>
#include <vector>

using Scene_Args = std::vector<std::string>;

struct Frame_Scene {
    const char* name;
    const char* usage;                               // the arguments, for --help
    const char* summary;                             // one line
    bool (*draw)(const Scene_Args& args, int frame); // false: cannot draw (say why on stderr)
};

struct Frame_Scene_Register {
    explicit Frame_Scene_Register(Frame_Scene scene);
};

const std::vector<Frame_Scene>& Frame_Scenes();

// Helpers for scenes.
void Scene_Checkerboard(); // a neutral backdrop that shows transparency
int Scene_Int(const Scene_Args& args, size_t i, int fallback);
float Scene_Float(const Scene_Args& args, size_t i, float fallback);

// The play screen's look for scenes that show a level as a player sees it (play_frame.cpp).
void Scene_LoadPlayArt();       // every picture and font the play screen draws with, once
void Scene_DrawPlay(int level); // the level's background, the board, the effect layers, the HUD
// Where the board lies on the frame, for measures: "board <x> <y> <cell w> <cell h> <cols> <rows>",
// then a line "row <cells>" per row of cells, '#' for a void cell and '.' for a board cell.
void Scene_PrintBoardCells();
