// The text settings "kv_config.txt": read at start-up, every value in range afterwards; then the
// current player's name and a volume changed the way the players and options screens change
// them, after which the file holds what was set and reads back the same.
#include <cmath>
#include <cstdio>

#include "fuzz/fuzz_support.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/config.h"

namespace {
void Check_Settings() {
    FUZZ_CHECK(Player_Crt >= 0 && Player_Crt < Players_Max, "the current player outside 0-9");
    for (const std::string& name : Player_Names) FUZZ_CHECK(!name.empty(), "an empty player name");
    for (float v : {Player_Vol_Fx[Player_Crt], Player_Vol_Music[Player_Crt],
                    Player_Vol_Ambient[Player_Crt], Bg_Light})
        FUZZ_CHECK(std::isfinite(v) && v >= 0 && v <= 1, "a volume or brightness outside 0-1");
    FUZZ_CHECK(Windowed_Mode == 0 || Windowed_Mode == 1, "a display mode other than 0 or 1");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz_StartPlatform();
    std::FILE* quiet = std::freopen("/dev/null", "w", stdout); // the new file's path line
    (void)quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz_WriteFile("kv_config.txt", data, size);
    Config_Load();
    Check_Settings();
    File_Delete(Config_TextPath + ".damaged"); // the folder stays as clean as the next input needs

    const std::string key = "PLAYER" + std::to_string(Player_Crt);
    const std::string name = "Fuzz " + std::to_string(size % 97);
    if (Config_SetValue(key, name) && Config_SetValue("MUSIC_VOL", "0.25")) {
        std::string text;
        FUZZ_CHECK(File_ReadText(Config_TextPath, &text), "a saved settings file cannot be read");
        FUZZ_CHECK(Config_GetValue(text, key) == name, "a changed name is not in the file");
        FUZZ_CHECK(Config_GetValue(text, "MUSIC_VOL") == "0.25",
                   "a changed volume is not in the file");
        const int player = Player_Crt;
        Config_Load();
        Check_Settings();
        FUZZ_CHECK(Player_Crt == player, "changing a name changed the current player");
        FUZZ_CHECK(Player_Names[player] == name, "a changed name did not read back");
    }
    return 0;
}
