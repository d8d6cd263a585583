// The players' files in the program's folder: the settings in the text file "kv_config.txt"
// (lines of KEY=value joined by CR LF) and every player's progress in the binary file
// "kv_config.bin" (18 fixed sections, 62288 bytes, little-endian int32 and float32).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/draw.h"
#include "effects/background.h"

inline constexpr int Levels_Shipped = 150; // the levels embedded in the game
inline constexpr int Players_Max = 10;     // player slots 0-9
inline constexpr int Levels_Max = 211;     // per-level tables: index = level number, 0 unused
inline constexpr int Tips_Max = 51;        // tip numbers 0-50
inline constexpr int Config_SectionCount = 18;
inline constexpr int Config_BinSize = 62288;        // the progress file's length
inline constexpr int Config_TextMaxBytes = 1 << 20; // a larger settings file is not ours
// A progress file may carry a newer version's bytes after the sections; one larger than this is
// damage and is never read whole.
inline constexpr int Config_BinMaxBytes = 1 << 20;

// ---- files -------------------------------------------------------------------------------------
inline std::string Data_Dir;        // the program's folder, '/' separators, no trailing separator
inline std::string Config_TextPath; // Data_Dir + "/kv_config.txt"
inline std::string Config_BinPath;  // Data_Dir + "/kv_config.bin"
// 0 when the progress file exists but cannot be written (read-only, locked, unreadable): the run
// then keeps its progress in memory rather than risk the players' data on disk.
inline int Config_BinWritable = 1;
// 1 while saving the progress fails (the player has been told), with the File_Problem of the
// last failure; a save that works again sets it back to 0.
inline int Config_SaveFailing = 0;
inline int Config_SaveProblem = 0;
// The files the game writes in Data_Dir, with the copies of damaged ones kept beside them (shell
// patterns), and how old a leftover temporary file of theirs must be to be taken for a crash's.
inline const std::vector<std::string> Config_OwnFiles = {
    "kv_config.txt*", "kv_config.bin*", "highscores.dat*", "match_*.qzm*", "match_*.qzl*"};
inline constexpr int Config_StaleTempAgeS = 60;

// ---- the text settings -------------------------------------------------------------------------
inline std::string Player_Names[Players_Max]; // "Anonymous" when the file has none
inline constexpr int Player_Name_Len = 9;     // characters of a typed name, and of a highscore's
// A name read from the file keeps at most this many characters: the longest the game writes
// itself ("New Player"), so a huge value cannot slow every frame that draws the names.
inline constexpr int Player_Name_Stored_Max = 10;
inline int Player_Crt = 0;     // current player, 0-9
inline int Levels_Count = 150; // levels shipped; start-up fixes it at 150 whatever the file says
inline int Users_Count = 10;   // read (held to 1-10) and kept, used nowhere
// The display and drawing settings; the lower layers are handed them (Graphics_Open) or ask for
// them (Board_Host::plain_drawing, Effects_Host::brightness).
inline int Windowed_Mode = 1; // WINDOWED_MODE: 1 windowed, 0 full screen
inline int Slow_Pc = 0;       // SLOW_PC: 1 draws no halos and plainer effects
inline float Bg_Light = 1.0f; // BG_LIGHT: the background pictures' brightness, 0-1

// ---- the progress file's tables (all ten players) ----------------------------------------------
inline int Player_MapPage[Players_Max] = {};      // level-map page of the normal levels, 0-4
inline int Player_MapBonusPage[Players_Max] = {}; // level-map page of the bonus levels; stays 0
inline int Player_MapSlots[Players_Max][Levels_Max] = {};       // level-map slot states
inline int Player_LevelCrt[Players_Max] = {};                   // the level each player is at
inline int Player_LevelSkipped[Players_Max][Levels_Max] = {};   // 1 = skipped; never set
inline int Player_LevelState[Players_Max][Levels_Max] = {};     // 0 locked, -1 open, 1 completed
inline int Player_LevelPlays[Players_Max + 1][Levels_Max] = {}; // times started; row 10 not stored
inline int Player_BestTime[Players_Max][Levels_Max] = {};       // best winning time in ms, 0 = none
inline int Player_BestScore[Players_Max][Levels_Max] = {};      // stays 0
inline int Level_TotalTime[Levels_Max] = {};                    // ms played per level, all players
inline int Player_SkipsLeft[Players_Max + 1] = {}; // level skips left; entry 10 not stored
inline constexpr int Player_Skips_Start = 5;       // every player's skips at the start
// Volumes 0-1. Full until the files are read, so code run before start-up (tests) is audible.
inline float Player_Vol_Fx[Players_Max] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
inline float Player_Vol_Music[Players_Max] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
inline float Player_Vol_Ambient[Players_Max] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
inline int Tips_Seen[Players_Max][Tips_Max] = {};           // 1 = tip already shown
inline int Player_LevelFails[Players_Max][Levels_Max] = {}; // failures since the last win
inline constexpr int Level_Fails_Max = 999;                 // a larger count in the file is damage
// Plays, milliseconds and scores only grow, and a file can hold no more than this: additions stop
// here rather than wrap to a negative count, and a negative value in the file reads as 0.
inline constexpr int Progress_Count_Max = 0x7fffffff;

// ---- derived at load ---------------------------------------------------------------------------
inline int First_Run = 0; // 1 when the progress file did not exist at this start
// The volumes a new or reset player slot gets: the current player's at start-up.
inline float Default_Vol_Music = 0.8f;
inline float Default_Vol_Fx = 0.8f;
inline float Default_Vol_Ambient = 0.7f;
// Section i of the progress file: [i][0] byte offset, [i][1] byte size. Rows 0-17 are used.
inline int Config_Sections[32][2] = {};

// ---- the text file -----------------------------------------------------------------------------
// Start-up, before the display opens: the text settings, then the progress file.
void Config_Load();
// Data_Dir from the platform, and the two file paths built on it.
void Config_SetPaths();
// Names take printable Latin-1 only (32-126, 160-255): no control code reaches a file.
bool Name_CharAllowed(int c);
// A name as read from the file: its allowed characters, at most Player_Name_Stored_Max of them.
std::string Config_CleanName(const std::string& value);
// The value of `key` in `text`: from after "KEY=" at the start of a line to the line's end;
// empty when the key is absent.
std::string Config_GetValue(const std::string& text, const std::string& key);
// Replaces (or appends) one setting and rewrites the file at once. False when it could not be
// saved.
bool Config_SetValue(const std::string& key, const std::string& value);
// The first-start text: ten "New Player" names and the default settings (339 bytes).
std::string Config_DefaultText();
bool Config_CreateDefaultText();
// Reals as the file keeps them: nine significant digits of the single-precision value.
std::string Config_FormatReal(float v);

// ---- the progress file -------------------------------------------------------------------------
// value + amount, held within 0 ... Progress_Count_Max: every addition to a progress counter.
int Config_AddCapped(int value, int64_t amount);
void Config_BuildSectionTable();
void Config_LoadBinary();
// Writes all 62288 bytes in one go. False, with a line on standard error and the reason in
// Config_SaveProblem, when it failed or the file is known to be read-only.
bool Config_WriteBinary();
// Config_WriteBinary, telling the player in a box at the first save that fails, and again when
// one fails after others worked: play goes on, but what is won from then on is not kept.
bool Config_SaveBinary();
// A damaged file kept beside itself before it is replaced: a copy of its bytes, or the file
// moved, under the first free name of "<file>.damaged", "<file>.damaged2", ... Earlier copies
// are never replaced. The copy's path, or empty when none could be made.
std::string Config_KeepAside(const std::string& path, const std::string& bytes);
std::string Config_MoveAside(const std::string& path);
// For messages about a save that failed: "in the game's folder\n<folder>\n(<file>: <reason>)".
std::string Config_WhereAndWhy(const std::string& path, int problem);
// The problems of a folder that cannot be written at all: read-only, not the user's, missing.
bool Config_FolderUnwritable(int problem);
void Config_DefaultProgress();
// The storage of section i's table and the whole file image built from every table.
void* Config_SectionData(int i);
std::string Config_BinaryImage();
// Reads section i from a file image; bytes the image lacks leave the table as it was.
void Config_ReadSection(const std::string& image, int i, void* data);
// Puts section i of the tables into a file image of Config_BinSize bytes.
void Config_WriteSection(std::string* image, int i, const void* data);
