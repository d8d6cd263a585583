// The progress file "kv_config.bin": read at start-up, then a level begun and finished as a
// player plays it, then saved. After any input every value the game later indexes by or adds to
// is in range, and a save followed by a load gives the same values.
#include <cmath>
#include <cstring>

#include "board/levelfile.h"
#include "fuzz/fuzz_support.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/levelflow.h"
#include "shell/screens.h"

namespace {
// NaN and the infinities fail; 0 and 1 themselves pass.
bool Volume_Ok(float v) { return std::isfinite(v) && v >= 0 && v <= 1; }

// Runs after the first load, after the played level and after the reload; `when` names that stage
// in the failure message.
void Check_Progress(const char* when) {
    const std::string at = std::string(" (") + when + ")";
    FUZZ_CHECK(Player_Crt >= 0 && Player_Crt < Players_Max, "the current player outside 0-9" + at);
    FUZZ_CHECK(Volume_Ok(Default_Vol_Fx) && Volume_Ok(Default_Vol_Music) &&
                   Volume_Ok(Default_Vol_Ambient),
               "a default volume outside 0-1" + at);
    for (int l = 0; l < Levels_Max; ++l)
        FUZZ_CHECK(Level_TotalTime[l] >= 0, "a negative total time" + at);
    for (int p = 0; p < Players_Max; ++p) {
        // The last page comes from integer division, 30 levels to a page: 90 levels would give
        // pages 0 to 2, and a 91st would open page 3.
        FUZZ_CHECK(Player_MapPage[p] >= 0 && Player_MapPage[p] <= (Levels_Shipped - 1) / 30,
                   "a map page past the map" + at);
        FUZZ_CHECK(Player_MapBonusPage[p] == 0, "a bonus page without bonus levels" + at);
        // Zero is a valid value here, so code that needs a real level must handle it, as the
        // target does when it picks Level_Crt.
        FUZZ_CHECK(Player_LevelCrt[p] >= 0 && Player_LevelCrt[p] <= Levels_Shipped,
                   "a current level past the levels" + at);
        FUZZ_CHECK(Player_SkipsLeft[p] >= 0 && Player_SkipsLeft[p] <= Player_Skips_Start,
                   "skips out of range" + at);
        FUZZ_CHECK(Volume_Ok(Player_Vol_Fx[p]) && Volume_Ok(Player_Vol_Music[p]) &&
                       Volume_Ok(Player_Vol_Ambient[p]),
                   "a volume outside 0-1" + at);
        for (int l = 0; l < Levels_Max; ++l) {
            FUZZ_CHECK(Player_LevelFails[p][l] >= 0 && Player_LevelFails[p][l] <= Level_Fails_Max,
                       "a failure count out of range" + at);
            FUZZ_CHECK(Player_LevelPlays[p][l] >= 0, "a negative play count" + at);
            FUZZ_CHECK(Player_BestTime[p][l] >= 0 && Player_BestScore[p][l] >= 0,
                       "a negative best" + at);
        }
    }
}

// Zeroes each section that has storage, over its byte size from Config_Sections. Without this,
// values left by the previous input or by the save could pass for values read from the file.
void Clear_Tables() {
    for (int i = 0; i < Config_SectionCount; ++i)
        if (void* data = Config_SectionData(i)) std::memset(data, 0, size_t(Config_Sections[i][1]));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz_StartGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_WriteFile("kv_config.bin", data, size);
    Clear_Tables();
    Config_Load();
    Check_Progress("loaded");
    // Copies set aside by the load are deleted so that they don't pile up from one input to the
    // next.
    for (const char* aside : {".damaged", ".damaged2", ".damaged3"})
        File_Delete(Config_BinPath + aside);

    // A level begun and finished, won or lost, as a player plays it.
    const int p = Player_Crt;
    // A stored level of 0 starts level 1.
    Level_Crt = Player_LevelCrt[p] >= 1 ? Player_LevelCrt[p] : 1;
    Level_LoadCurrent();
    Level_BeginPlay();
    // Moves the start back so the level seems to have lasted at least a second, and longer for
    // larger inputs: 100 bytes give 1000 + 3700 = 4700 ms. This follows Level_BeginPlay and
    // precedes Level_Finish, so the finish sees the shifted start.
    Level_StartMs -= 1000 + int64_t(size) * 37;
    Level_Score = int(size * 101);
    // The input's size picks the outcome, so the same input replays the same way: 100 bytes give
    // result 1, 101 give result 2.
    Level_Result = size % 2 == 0 ? 1 : 2;
    Level_Finish();
    Check_Progress("after a level");

    // A failed save is accepted only when Config_BinWritable is 0; in that case there is no new
    // file to compare, and the run ends below.
    FUZZ_CHECK(Config_SaveBinary() || Config_BinWritable == 0,
               "a writable progress file was not saved");
    if (Config_BinWritable == 0) return 0;
    // Taken before the tables are cleared, as the reference for the image built after the reload.
    const std::string saved = Config_BinaryImage();
    Clear_Tables();
    Config_Load();
    Check_Progress("reloaded");
    FUZZ_CHECK(Config_BinaryImage() == saved, "a save followed by a load changed the values");
    return 0;
}
