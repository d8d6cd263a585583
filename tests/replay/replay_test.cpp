// A recorded session replayed against a committed reference, the way demo playback is checked.
// tests/replay/session.txt is input in the script language of shell/script.h; it drives the real
// start-up and main loop in this process, headless on the virtual clock, from a fresh program
// folder, with the generator's seed fixed once the program has started: the first player's name,
// level 1's intro, swaps made with the mouse on level 1, the level end and "Next Level", then
// levels 2 and 3 (a few swaps each, then the developer win key Left Ctrl + W), and from the last
// level end back to the main menu.
//
// The session names its checkpoints in comment lines, "<pass> # check <name>", taken after that
// pass has run; "picture" after the name keeps that frame beside the reference as <name>.png, for
// a reader to look at. At each checkpoint the test compares with tests/replay/reference.txt the
// screen, the level, the score, the lives and the swaps made; the progress file (kv_config.bin)
// and the match files by size and FNV-1a hash; and the frame on the screen by a hash of its pixels.
//
// A change to the game that moves any of these on purpose (another layout, a new score rule) is
// taken into the reference deliberately, and its diff reviewed like code:
//     SPARKVALE_REPLAY_UPDATE=1 build/replay_tests
// rewrites tests/replay/reference.txt and the pictures in the source tree. With
// SPARKVALE_TEST_FRAMES naming a folder, a normal run saves every checkpoint's frame there as
// <name>.png, to be looked at beside the committed pictures when a frame differs.
//
// Every value, the frame included, is the same in the release build and in the sanitized debug
// build at -O1: floating point is SSE2 in both, without -ffast-math and without fused
// multiply-adds, so the same sums round the same way at either optimisation. A build for a CPU
// with fused multiply-adds (-march=native) may contract them and draw other pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/levelfile.h"
#include "board/score.h"
#include "board/table.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/mainloop.h"
#include "shell/screens.h"
#include "support/started_fixture.h"
#include "shell/levelflow.h"

namespace {

const std::string Replay_Dir = SPARKVALE_SOURCE_DIR "/tests/replay";
constexpr uint32_t Replay_Seed = 1;
constexpr int Frame_W = 800, Frame_H = 600;

struct Checkpoint {
    int pass = 0;
    std::string name;
    bool picture = false;
};

// What the game shows and holds at a checkpoint, as (what, value) in a fixed order.
using Values = std::vector<std::pair<std::string, std::string>>;

std::string Read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

uint64_t Fnv1a(const void* data, size_t size) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ static_cast<const unsigned char*>(data)[i]) * 0x100000001b3ull;
    return h;
}

std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// "<size> bytes, fnv1a <hash>", or "none" for a file that is not there.
std::string File_Digest(const std::string& path) {
    if (!File_Exists(path)) return "none";
    const std::string bytes = Read_File(path);
    return std::to_string(bytes.size()) + " bytes, fnv1a " + Hex(Fnv1a(bytes.data(), bytes.size()));
}

std::string Screen_Name(int screen) {
    static const std::map<int, std::string> names = {
        {SCREEN_MAIN_MENU, "main menu"},    {SCREEN_PLAY, "play"},
        {SCREEN_LEVEL_MAP, "level map"},    {SCREEN_PLAYERS, "players"},
        {SCREEN_OPTIONS, "options"},        {SCREEN_LEVEL_INTRO, "level intro"},
        {SCREEN_LEVEL_END, "level end"},    {SCREEN_PAUSE, "pause"},
        {SCREEN_WINDOW_LOST, "window lost"}};
    const auto it = names.find(screen);
    return it == names.end() ? "screen " + std::to_string(screen) : it->second;
}

// The session's checkpoints, and the last pass it has input for.
std::vector<Checkpoint> Checkpoints_Of(const std::string& script, int* last_pass) {
    std::vector<Checkpoint> found;
    std::istringstream in(script);
    *last_pass = 0;
    for (std::string row; std::getline(in, row);) {
        std::istringstream words(row);
        int pass;
        std::string word;
        if (!(words >> pass)) continue;
        *last_pass = std::max(*last_pass, pass);
        Checkpoint c;
        if (!(words >> word) || word != "#" || !(words >> word) || word != "check" ||
            !(words >> c.name))
            continue;
        c.pass = pass;
        c.picture = (words >> word) && word == "picture";
        found.push_back(c);
    }
    return found;
}

// The reference: "<checkpoint> <what> <value>" lines, in the order they were taken; '#' begins a
// comment line.
std::map<std::string, std::string> Reference_Of(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        if (row.empty() || row[0] == '#') continue;
        const size_t name_end = row.find(' ');
        const size_t what_end = row.find(' ', name_end + 1);
        if (name_end == std::string::npos || what_end == std::string::npos) continue;
        values[row.substr(0, what_end)] = row.substr(what_end + 1);
    }
    return values;
}

class Replay_Test : public Started_Test {
  protected:
    void SetUp() override {
        // The real start-up reads the session as it reads any script, and hooks it into the
        // event pump; the generator then starts from a fixed seed instead of the clock.
        script = Read_File(Replay_Dir + "/session.txt");
        ASSERT_FALSE(script.empty()) << Replay_Dir << "/session.txt is missing";
        setenv("SPARKVALE_SCRIPT", (Replay_Dir + "/session.txt").c_str(), 1);
        Started_Test::SetUp();
        unsetenv("SPARKVALE_SCRIPT");
        Rand_Seed(Replay_Seed);
    }
    void TearDown() override {
        Platform_SetPumpHook(nullptr);
        Started_Test::TearDown();
    }

    Values Take() const {
        std::vector<uint32_t> pixels(Frame_W * Frame_H);
        const bool drawn = Video_ReadPixels(0, 0, Frame_W, Frame_H, pixels.data());
        const std::string match = Data_Dir + "/match_" + std::to_string(Player_Crt);
        return {{"screen", Screen_Name(Screen_Crt)},
                {"level", std::to_string(Level_Crt)},
                {"score", std::to_string(Match_Score)},
                {"lives", std::to_string(Match_Lives)},
                {"swaps", std::to_string(Moves_Count)},
                {"progress", File_Digest(Data_Dir + "/kv_config.bin")},
                {"match", File_Digest(match + ".qzm")},
                {"match-board", File_Digest(match + ".qzl")},
                {"frame",
                 drawn ? "fnv1a " + Hex(Fnv1a(pixels.data(), pixels.size() * 4)) : "unreadable"}};
    }

    std::string script;
};

TEST_F(Replay_Test, TheRecordedSessionPlaysAsTheReferenceSays) {
    int last_pass = 0;
    const std::vector<Checkpoint> checkpoints = Checkpoints_Of(script, &last_pass);
    ASSERT_FALSE(checkpoints.empty()) << "the session names no checkpoint";
    const char* update = std::getenv("SPARKVALE_REPLAY_UPDATE");
    const bool updating = update && *update && std::string(update) != "0";
    const char* frames = std::getenv("SPARKVALE_TEST_FRAMES");
    const std::string regenerate =
        "If the change is meant, rewrite the reference with SPARKVALE_REPLAY_UPDATE=1 (see the "
        "header of "
        "tests/replay/replay_test.cpp) and review the diff of tests/replay/.";

    std::map<std::string, Values> taken;
    std::ostringstream fresh;
    fresh << "# What the recorded session (session.txt) shows and holds at its checkpoints:\n"
             "# \"<checkpoint> <what> <value>\". Written by the replay test with "
             "SPARKVALE_REPLAY_UPDATE=1;\n"
             "# review its diff like code.\n";
    size_t next = 0;
    for (int pass = 0; pass <= last_pass && next < checkpoints.size(); ++pass) {
        MainLoop_Pass();
        for (; next < checkpoints.size() && checkpoints[next].pass == pass; ++next) {
            const Checkpoint& c = checkpoints[next];
            taken[c.name] = Take();
            for (const auto& [what, value] : taken[c.name])
                fresh << c.name << " " << what << " " << value << "\n";
            if (updating && c.picture)
                Platform_SaveBackBufferPNG(Replay_Dir + "/" + c.name + ".png");
            if (!updating && frames)
                Platform_SaveBackBufferPNG(std::string(frames) + "/" + c.name + ".png");
        }
    }
    ASSERT_EQ(next, checkpoints.size()) << "the checkpoints must come in the order of their passes";

    if (updating) {
        std::ofstream(Replay_Dir + "/reference.txt", std::ios::binary) << fresh.str();
        std::printf("replay: wrote %s/reference.txt\n", Replay_Dir.c_str());
    } else {
        const std::string text = Read_File(Replay_Dir + "/reference.txt");
        ASSERT_FALSE(text.empty()) << "tests/replay/reference.txt is missing. " << regenerate;
        std::map<std::string, std::string> reference = Reference_Of(text);
        int differences = 0;
        for (const Checkpoint& c : checkpoints)
            for (const auto& [what, value] : taken[c.name]) {
                const auto it = reference.find(c.name + " " + what);
                if (it != reference.end() && it->second == value) {
                    reference.erase(it);
                    continue;
                }
                ++differences;
                ADD_FAILURE() << "at checkpoint " << c.name << " (pass " << c.pass << ") the "
                              << what << " differs: the reference has "
                              << (it == reference.end() ? std::string("nothing")
                                                        : "\"" + it->second + "\"")
                              << ", the replay \"" << value << "\""
                              << (what == "frame" && !frames
                                      ? " (SPARKVALE_TEST_FRAMES=<folder> keeps the replay's "
                                        "frames there as PNG files)"
                                      : "");
                if (it != reference.end()) reference.erase(it);
            }
        for (const auto& [key, value] : reference) {
            ++differences;
            ADD_FAILURE() << "the reference has \"" << key << " " << value
                          << "\", which the session no longer takes";
        }
        if (differences)
            ADD_FAILURE() << differences << (differences == 1 ? " value differs" : " values differ")
                          << " from the reference. " << regenerate;
    }

    // What the session is for, whatever the reference holds: real swaps on level 1, three levels
    // won one after another in a single match, and the main menu at the end.
    const auto value = [&](const std::string& checkpoint, const std::string& what) {
        for (const auto& [w, v] : taken[checkpoint])
            if (w == what) return v;
        return std::string();
    };
    EXPECT_GE(std::atoi(value("level1_played", "swaps").c_str()), 2);
    EXPECT_GT(std::atoi(value("level1_played", "score").c_str()), 0);
    EXPECT_EQ(value("level2_intro", "level"), "2");
    EXPECT_EQ(value("level3_intro", "level"), "3");
    EXPECT_EQ(value("level3_won", "screen"), "level end");
    EXPECT_EQ(value("back_to_menu", "screen"), "main menu");
    for (int level = 1; level <= 3; ++level) // won, in the progress file
        EXPECT_EQ(Int_At("kv_config.bin", 17000 + 4 * level), 1) << "level " << level;
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 4 * 4), -1) << "level 4 open";
}

} // namespace
