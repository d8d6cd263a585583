// Level files (".qzl"): a 64-byte header, 16 colour weights and one 64-byte record per cell, all
// little-endian 32-bit integers. The same format holds the shipped levels, the saved match's board
// snapshot and the developer's board dump.
#pragma once
#include <cstddef>
#include <string>

struct Stream;

// ---- the easing of the level being played (the shell's level flow sets it when play begins) ----
inline int Easyness = 0; // the player's failures on it; eases the level

// The header, in file order.
struct LevelSettings {
    int bytesize = 0;      // header size in bytes; 64
    int table_dx = 0;      // board width in cells
    int table_dy = 0;      // board height in cells
    int time = 0;          // level time, ms
    int cell_bytesize = 0; // cell record size in bytes; 64
    int ShieldPercent = 0; // refill chances in percent: chain, laser, golden, bomb
    int LaserPercent = 0;
    int GoldenPercent = 0;
    int BombPercent = 0;
    int empty1 = 0, empty2 = 0, empty3 = 0, empty4 = 0, empty5 = 0, empty6 = 0, empty7 = 0;
};
static_assert(sizeof(LevelSettings) == 64);

// One cell, in file order.
struct LevelDataCell {
    int is_void = 0;
    int background = 0; // layers; on a void cell the contour variant
    int color = 0;      // kind of the piece on the cell, 0 none
    int locks = 0;      // chains
    int ContTile = 0;
    int autospawn = 0;
    int bomb = 0;
    int laser = 0;
    int golden = 0; // ignored on load, written 0
    int bg_initial = 0;
    int empty1 = 0, empty2 = 0, empty3 = 0, empty4 = 0, empty5 = 0, empty6 = 0;
};
static_assert(sizeof(LevelDataCell) == 64);

constexpr int Color_Kinds = 16; // weight slots, index = piece kind
constexpr int Color_PickList_Max = 501;

// ---- what the level file sets --------------------------------------------------------------
inline int Time_Max = 0;       // level time, ms
inline int Shield_Percent = 0; // refill chances, percent
inline int Laser_Percent = 0;
inline int Golden_Percent = 0;
inline int Bomb_Percent = 0;
inline int Antigrav_Percent = 0;            // no file field sets it
inline int Color_Weights[Color_Kinds] = {}; // entries per kind in the pick list; eased in place
// ---- built from it -------------------------------------------------------------------------
inline int Color_PickList[Color_PickList_Max] = {};
inline int Color_PickCnt = 0;       // entries in Color_PickList
inline int Colors_Count = 0;        // kinds with a positive weight
inline std::string Level_File_Path; // what Level_LoadNumber loaded last

// Reads a level file into the board as level `level` (which decides what it has, as the hammer
// on levels from 3). A file that cannot be opened is fatal; damaged values are corrected with one
// warning. False (board untouched) only for a file whose record sizes make no sense, so a caller
// can fall back to the embedded level.
bool Level_Load(const std::string& path, int level);
// Writes the board as a level file (through a temporary file, so a failed save loses nothing);
// false when it could not be written, the reason in File_LastProblem.
bool Level_Write(const std::string& path);
// Level_Write, and the end of the program when it fails, with the reason in a box.
void Level_Save(const std::string& path);
// "incbin::levels/level_NNN.qzl" for a level's number.
std::string Level_FileName(int level);
// The embedded level of that number, its name kept in Level_File_Path (the shell's
// Level_LoadCurrent loads the current level so).
void Level_LoadNumber(int level);
void Level_BuildColorPickList();
// The level eased for a player who failed it `fails` times (Easyness): each failure takes about
// 15 % of the chain and golden chances, never below 1; a chance of 0 stays 0.
void Level_Ease(int fails);

// Raw block transfers between a record's memory and a stream, with no byte swapping.
size_t Bank_ReadFromStream(void* bank, size_t size, Stream* stream);
size_t Bank_WriteToStream(const void* bank, size_t size, Stream* stream);
