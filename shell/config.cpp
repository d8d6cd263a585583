#include "shell/config.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/bytes.h"
#include "platform/graphics.h"
#include "platform/platform.h"

namespace {

// A damaged file's copies sit beside it as ".damaged", ".damaged2", ...: each takes the first name
// that nothing has yet, and no copy ever replaces an earlier one. Empty when none could be made.
constexpr int Aside_Names_Max = 1000;
template <class Put> std::string Put_Aside(const std::string& path, Put put) {
    for (int n = 1; n <= Aside_Names_Max; ++n) {
        const std::string aside = path + ".damaged" + (n > 1 ? std::to_string(n) : "");
        if (put(aside)) return aside;
        if (File_LastProblem() != FILE_PROBLEM_TAKEN) break;
    }
    return "";
}

// Only the file name goes into messages: the folder can be long.
std::string Base_Name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where "KEY=" starts a line of the text, or npos. A key in the middle of a line (inside a
// player's name, say) is not the key.
size_t Find_Key(const std::string& text, const std::string& key) {
    const std::string needle = key + "=";
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        if (at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r') return at;
    }
    return std::string::npos;
}

size_t Value_End(const std::string& text, size_t from) {
    const size_t end = text.find_first_of("\r\n", from);
    return end == std::string::npos ? text.size() : end;
}

float Read_Real(const std::string& text, const char* key, float fallback) {
    const std::string v = Config_GetValue(text, key);
    if (v.empty()) return fallback;
    const double r = Text_ToFloat(v);
    if (std::isnan(r)) return fallback;
    return float(std::fmin(1.0, std::fmax(0.0, r)));
}

int Read_Int(const std::string& text, const char* key, int fallback) {
    const std::string v = Config_GetValue(text, key);
    return v.empty() ? fallback : Text_ToInt(v);
}

int Clamp_Int(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

float Clamp_Volume(float v, float fallback) {
    if (std::isnan(v)) return fallback;
    return std::fmin(1.0f, std::fmax(0.0f, v));
}

// Values read from the progress file index tables, feed the level easing or are added to:
// out-of-range ones are damage, not progress.
void Clamp_Progress() {
    const int page_last = (Levels_Shipped - 1) / 30;
    for (int l = 0; l < Levels_Max; ++l)
        Level_TotalTime[l] = Clamp_Int(Level_TotalTime[l], 0, Progress_Count_Max);
    for (int p = 0; p < Players_Max; ++p) {
        if (Player_MapPage[p] < 0 || Player_MapPage[p] > page_last) Player_MapPage[p] = 0;
        if (Player_MapBonusPage[p] != 0) Player_MapBonusPage[p] = 0;
        if (Player_LevelCrt[p] < 0 || Player_LevelCrt[p] > Levels_Shipped) Player_LevelCrt[p] = 0;
        Player_SkipsLeft[p] = Clamp_Int(Player_SkipsLeft[p], 0, Player_Skips_Start);
        for (int l = 0; l < Levels_Max; ++l) {
            Player_LevelFails[p][l] = Clamp_Int(Player_LevelFails[p][l], 0, Level_Fails_Max);
            Player_LevelPlays[p][l] = Clamp_Int(Player_LevelPlays[p][l], 0, Progress_Count_Max);
            Player_BestTime[p][l] = Clamp_Int(Player_BestTime[p][l], 0, Progress_Count_Max);
            Player_BestScore[p][l] = Clamp_Int(Player_BestScore[p][l], 0, Progress_Count_Max);
        }
        Player_Vol_Fx[p] = Clamp_Volume(Player_Vol_Fx[p], 0.8f);
        Player_Vol_Music[p] = Clamp_Volume(Player_Vol_Music[p], 0.8f);
        Player_Vol_Ambient[p] = Clamp_Volume(Player_Vol_Ambient[p], 0.7f);
    }
}

void Take_Default_Volumes() {
    Default_Vol_Music = Player_Vol_Music[Player_Crt];
    Default_Vol_Fx = Player_Vol_Fx[Player_Crt];
    Default_Vol_Ambient = Player_Vol_Ambient[Player_Crt];
}

// The text settings, read into the globals. Every missing or empty value takes its default.
void Parse_Text(const std::string& text) {
    for (int i = 0; i < Players_Max; ++i) {
        Player_Names[i] = Config_CleanName(Config_GetValue(text, "PLAYER" + std::to_string(i)));
        if (Player_Names[i].empty()) Player_Names[i] = "Anonymous";
    }
    Player_Crt = Read_Int(text, "PLAYER_CRT", 0);
    if (Player_Crt < 0 || Player_Crt >= Players_Max) Player_Crt = 0;
    Player_Vol_Fx[Player_Crt] = Read_Real(text, "FX_VOL", 0.8f);
    Player_Vol_Music[Player_Crt] = Read_Real(text, "MUSIC_VOL", 0.8f);
    Player_Vol_Ambient[Player_Crt] = Read_Real(text, "AMBIENT_VOL", 0.7f);
    // Anything but 1 is full screen, so the display code and the main loop agree on the mode.
    Windowed_Mode = Read_Int(text, "WINDOWED_MODE", 0) == 1 ? 1 : 0;
    Levels_Count = Read_Int(text, "LEVELS_COUNT", 211); // start-up puts it at the levels shipped
    Users_Count = Clamp_Int(Read_Int(text, "USERS_COUNT", 10), 1, Players_Max);
    // A switch: the check box draws and toggles 0 and 1 only, and the board (== 0) and the
    // hammer (!= 1) would read any other value differently.
    Slow_Pc = Clamp_Int(Read_Int(text, "SLOW_PC", 0), 0, 1);
    Bg_Light = Read_Real(text, "BG_LIGHT", 1.0f);
}

std::string Read_Settings_Text() {
    if (!File_Exists(Config_TextPath)) {
        if (!Config_CreateDefaultText())
            std::fprintf(stderr, "cant create %s: settings will not be saved\n",
                         Config_TextPath.c_str());
        return Config_DefaultText();
    }
    std::string text;
    if (File_Size(Config_TextPath) > Config_TextMaxBytes) {
        // Far larger than any settings file the game writes: moved aside unread, and replaced.
        const std::string aside = Config_MoveAside(Config_TextPath);
        if (!aside.empty() && Config_CreateDefaultText()) {
            System_MessageBox("The settings file " + Base_Name(Config_TextPath) +
                              " was damaged and has been reset.\nThe old file was kept as " +
                              Base_Name(aside) + ".");
            return Config_DefaultText();
        }
    } else if (File_ReadText(Config_TextPath, &text)) {
        return text;
    }
    System_MessageBox("The settings file " + Base_Name(Config_TextPath) +
                      " cannot be read.\nThe game starts with its default settings and leaves "
                      "the file as it is.");
    return Config_DefaultText();
}

} // namespace

// ---- the text file -----------------------------------------------------------------------------

std::string Config_DefaultText() {
    std::string text;
    for (int i = 0; i < Players_Max; ++i) text += "PLAYER" + std::to_string(i) + "=New Player\r\n";
    text += "PLAYER_CRT=0\r\nFX_VOL=0.8\r\nMUSIC_VOL=0.8\r\nAMBIENT_VOL=0.5\r\nWINDOWED_MODE=0\r\n"
            "LEVELS_COUNT=150\r\nUSERS_COUNT=10\r\nSLOW_PC=0\r\nBG_LIGHT=1.00000000";
    return text;
}

bool Config_CreateDefaultText() {
    std::printf("%s\n", Config_TextPath.c_str());
    std::fflush(stdout);
    return File_WriteText(Config_TextPath, Config_DefaultText());
}

std::string Config_FormatReal(float v) { return Text_FromFloat9(v); }

bool Name_CharAllowed(int c) { return (c >= 32 && c <= 126) || (c >= 160 && c <= 255); }

std::string Config_CleanName(const std::string& value) {
    std::string name;
    for (char c : value) {
        if (int(name.size()) == Player_Name_Stored_Max) break;
        if (Name_CharAllowed(static_cast<unsigned char>(c))) name += c;
    }
    return name;
}

std::string Config_GetValue(const std::string& text, const std::string& key) {
    const size_t at = Find_Key(text, key);
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 1;
    return text.substr(from, Value_End(text, from) - from);
}

bool Config_SetValue(const std::string& key, const std::string& value) {
    // A line break inside a value would start a line of its own.
    std::string clean;
    for (char c : value)
        if (c != '\r' && c != '\n') clean += c;

    std::string text;
    const bool exists = File_Exists(Config_TextPath);
    if (exists && (!File_CanWrite(Config_TextPath) || !File_ReadText(Config_TextPath, &text))) {
        std::fprintf(stderr, "%s cannot be written: %s not saved\n", Config_TextPath.c_str(),
                     key.c_str());
        return false;
    }
    const size_t at = Find_Key(text, key);
    if (at == std::string::npos) {
        // A key lost from the file (a hand edit, a damaged file) comes back on its own line.
        if (!text.empty() && text.back() != '\n') text += "\r\n";
        text += key + "=" + clean;
    } else {
        const size_t from = at + key.size() + 1;
        const size_t length = Value_End(text, from) - from;
        // The options screen writes a knob's value every frame the mouse rests on it: a value
        // that is already stored costs no rewrite.
        if (text.compare(from, length, clean) == 0) return true;
        text.replace(from, length, clean);
    }
    if (!File_WriteText(Config_TextPath, text)) {
        std::fprintf(stderr, "cant write %s: %s not saved\n", Config_TextPath.c_str(), key.c_str());
        return false;
    }
    return true;
}

void Config_SetPaths() {
    Data_Dir = Dir_Program();
    Config_TextPath = Data_Dir + "/kv_config.txt";
    Config_BinPath = Data_Dir + "/kv_config.bin";
}

void Config_Load() {
    Config_SetPaths();
    // A save cut short by a crash leaves its temporary file beside the player's file; the file
    // itself is whole (old or new), so the leftover is only clutter.
    Dir_RemoveStaleTemps(Data_Dir, Config_OwnFiles, Config_StaleTempAgeS);
    Parse_Text(Read_Settings_Text());

    Config_BuildSectionTable();
    Config_BinWritable = 1;
    Config_SaveFailing = 0;
    if (!File_Exists(Config_BinPath)) {
        First_Run = 1;
        Config_DefaultProgress();
        Config_SaveBinary();
        return;
    }
    First_Run = 0;
    Config_LoadBinary();
}

// ---- the progress file -------------------------------------------------------------------------

int Config_AddCapped(int value, int64_t amount) {
    const int64_t sum = int64_t(value) + amount;
    return int(std::clamp<int64_t>(sum, 0, Progress_Count_Max));
}

void Config_BuildSectionTable() {
    static const int sizes[Config_SectionCount] = {40,  40, 8440, 40, 8440, 8440, 8440, 8440, 8440,
                                                   844, 40, 40,   40, 40,   2040, 8440, 40,   4};
    int offset = 0;
    for (int i = 0; i < Config_SectionCount; ++i) {
        Config_Sections[i][0] = offset;
        Config_Sections[i][1] = sizes[i];
        offset += sizes[i];
    }
}

void* Config_SectionData(int i) {
    switch (i) {
    case 0:
        return Player_MapPage;
    case 1:
        return Player_MapBonusPage;
    case 2:
        return Player_MapSlots;
    case 3:
        return Player_LevelCrt;
    case 4:
        return Player_LevelSkipped;
    case 5:
        return Player_LevelState;
    case 6:
        return Player_LevelPlays; // rows 0-9 are its first 8440 bytes
    case 7:
        return Player_BestTime;
    case 8:
        return Player_BestScore;
    case 9:
        return Level_TotalTime;
    case 10:
        return Player_SkipsLeft; // entries 0-9
    case 11:
        return Player_Vol_Fx;
    case 12:
        return Player_Vol_Music;
    case 13:
        return Player_Vol_Ambient;
    case 14:
        return Tips_Seen;
    case 15:
        return Player_LevelFails;
    case 16:
        return Player_SkipsLeft; // again: read last, so this copy counts
    default:
        return nullptr; // 17: reserved, zeros
    }
}

// Elements are 32-bit; ints and floats alike travel as their bit patterns, little-endian.
void Config_ReadSection(const std::string& image, int i, void* data) {
    const long offset = Config_Sections[i][0];
    if (!data || long(image.size()) <= offset) return;
    const long avail = std::min<long>(Config_Sections[i][1], long(image.size()) - offset);
    const auto* src = reinterpret_cast<const unsigned char*>(image.data()) + offset;
    auto* dst = static_cast<uint32_t*>(data);
    for (long e = 0; e < avail / 4; ++e) dst[e] = Bytes_Le32(src + e * 4);
}

void Config_WriteSection(std::string* image, int i, const void* data) {
    auto* dst = reinterpret_cast<unsigned char*>(image->data()) + Config_Sections[i][0];
    const int count = Config_Sections[i][1] / 4;
    const auto* src = static_cast<const uint32_t*>(data);
    for (int e = 0; e < count; ++e) Bytes_PutLe32(dst + e * 4, data ? src[e] : 0);
}

std::string Config_BinaryImage() {
    std::string image(Config_BinSize, '\0');
    for (int i = 0; i < Config_SectionCount; ++i)
        Config_WriteSection(&image, i, Config_SectionData(i));
    return image;
}

void Config_LoadBinary() {
    // Never more than the cap is read: a file far past it is damage, however it came about.
    std::string image;
    const bool readable = File_ReadHead(Config_BinPath, size_t(Config_BinMaxBytes) + 1, &image);
    const bool oversized = image.size() > size_t(Config_BinMaxBytes);
    if (oversized) image.resize(Config_BinSize);
    if (!readable || !File_CanWrite(Config_BinPath)) {
        // Locked, read-only or not a file: play on with what can be read, or fresh progress in
        // memory, and never touch what is on disk.
        Config_BinWritable = 0;
        if (image.empty()) Config_DefaultProgress();
        System_MessageBox("The progress file " + Base_Name(Config_BinPath) +
                          " cannot be written.\nProgress made in this game will not be saved, "
                          "so the file stays as it is.\nNo match is saved to be resumed later "
                          "either: it would go on at levels the file keeps locked.");
        if (image.empty()) return;
    }
    bool replace = false;
    if (oversized && Config_BinWritable == 1) {
        // Too big to copy: the file itself is moved aside and a fresh one written from what its
        // first bytes held, over first-run defaults. A file that cannot be moved stays untouched.
        const std::string aside = Config_MoveAside(Config_BinPath);
        replace = !aside.empty();
        if (!replace) Config_BinWritable = 0;
        Config_DefaultProgress();
        System_MessageBox("The progress file " + Base_Name(Config_BinPath) +
                          " was damaged (far larger than a progress file).\nWhat its first " +
                          std::to_string(Config_BinSize) + " bytes held has been kept" +
                          (replace ? "; the damaged file was moved to " + Base_Name(aside) + "."
                                   : ", but progress made in this game will not be saved."));
    } else if (image.size() < size_t(Config_BinSize)) {
        // Cut short: what it holds is laid over first-run defaults, so nobody loses more than the
        // missing bytes and every level 1 stays open. A copy of the damaged file is kept.
        const std::string aside =
            Config_BinWritable == 1 ? Config_KeepAside(Config_BinPath, image) : "";
        Config_DefaultProgress();
        if (Config_BinWritable == 1)
            System_MessageBox(
                "The progress file " + Base_Name(Config_BinPath) + " was incomplete (" +
                std::to_string(image.size()) + " of " + std::to_string(Config_BinSize) +
                " bytes).\nWhat it held has been kept" +
                (aside.empty() ? std::string(".") : "; a copy is in " + Base_Name(aside) + "."));
    }
    for (int i = 0; i < Config_SectionCount; ++i)
        Config_ReadSection(image, i, Config_SectionData(i));
    Clamp_Progress();
    Take_Default_Volumes();
    if (replace) Config_SaveBinary();
}

bool Config_WriteBinary() {
    if (Config_BinWritable == 0) return false;
    if (File_Exists(Config_BinPath) && !File_CanWrite(Config_BinPath)) {
        Config_SaveProblem = File_LastProblem();
        std::fprintf(stderr, "Error saving progress: %s is read-only\n", Config_BinPath.c_str());
        return false;
    }
    std::string image = Config_BinaryImage();
    // Bytes past the sections belong to someone else (a newer version): keep them, up to the cap.
    const long size = File_Size(Config_BinPath);
    std::string old;
    if (size > Config_BinMaxBytes)
        Config_MoveAside(Config_BinPath);
    else if (size > Config_BinSize &&
             File_ReadHead(Config_BinPath, size_t(Config_BinMaxBytes), &old))
        image.append(old, std::min(old.size(), size_t(Config_BinSize)), std::string::npos);
    if (!File_WriteAtomic(Config_BinPath, image.data(), image.size())) {
        Config_SaveProblem = File_LastProblem();
        std::fprintf(stderr, "Error saving progress: cant write %s\n", Config_BinPath.c_str());
        return false;
    }
    return true;
}

bool Config_SaveBinary() {
    // A file found read-only at start-up was reported then, and is never written.
    if (Config_BinWritable == 0) return false;
    const bool saved = Config_WriteBinary();
    if (!saved && Config_SaveFailing == 0)
        System_ErrorBox(
            "Your progress could not be saved " +
            Config_WhereAndWhy(Config_BinPath, Config_SaveProblem) +
            ".\nYou can play on, but what you win is not kept while saving fails, and no "
            "match is saved to be resumed later.\nThe files keep what they held at the "
            "last save.");
    Config_SaveFailing = saved ? 0 : 1;
    return saved;
}

std::string Config_KeepAside(const std::string& path, const std::string& bytes) {
    return Put_Aside(path, [&](const std::string& aside) {
        return File_WriteNew(aside, bytes.data(), bytes.size());
    });
}

std::string Config_MoveAside(const std::string& path) {
    return Put_Aside(path, [&](const std::string& aside) { return File_RenameNew(path, aside); });
}

std::string Config_WhereAndWhy(const std::string& path, int problem) {
    return "in the game's folder\n" + Data_Dir + "\n(" + Base_Name(path) + ": " +
           File_ProblemText(problem) + ")";
}

bool Config_FolderUnwritable(int problem) {
    return problem == FILE_PROBLEM_READ_ONLY || problem == FILE_PROBLEM_NO_PERMISSION ||
           problem == FILE_PROBLEM_MISSING;
}

void Config_DefaultProgress() {
    Take_Default_Volumes();
    for (int p = 0; p < Players_Max; ++p) {
        Player_SkipsLeft[p] = Player_Skips_Start;
        Player_LevelState[p][1] = -1;
        Player_Vol_Music[p] = Default_Vol_Music;
        Player_Vol_Fx[p] = Default_Vol_Fx;
        Player_Vol_Ambient[p] = Default_Vol_Ambient;
    }
}
