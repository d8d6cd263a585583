/*
 * Replays timed input from a text script. Script_Start reads the file and, if at least one line
 * parses, installs Pump_Hook, which turns the pump count it is given into a pass number for
 * Script_Apply. Lines holds the parsed script between them, and each Script_Parse replaces it.
 */
#include "shell/script.h"

#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/platform.h"

namespace {
std::vector<Script_Line> Lines;
int First_Pump = -1; // the pump count at the first pass the script sees

// Makes passes relative: if the first count seen is 57, that call applies pass 0, and count 60
// applies pass 3.
void Pump_Hook(int pump) {
    if (First_Pump < 0) First_Pump = pump;
    Script_Apply(pump - First_Pump);
}
} // namespace

bool Script_Parse(const std::string& text) {
    Lines.clear();
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        std::istringstream words(row);
        Script_Line l;
        // A line starting with # already fails the number read; the # test drops lines such as "5
        // #key".
        if (!(words >> l.pass >> l.action) || l.action[0] == '#') continue;
        std::string state;
        if (l.action == "key" || l.action == "button") {
            if (!(words >> l.a >> state)) continue;
            // Any word other than "down" counts as up.
            l.b = state == "down" ? 1 : 0;
        } else if (l.action == "mouse") {
            if (!(words >> l.a >> l.b)) continue;
        } else if (l.action == "char") {
            if (!(words >> l.a)) continue;
        } else if (l.action == "shot") {
            if (!(words >> l.text)) continue;
        } else {
            continue;
        }
        Lines.push_back(l);
    }
    return !Lines.empty();
}

void Script_Apply(int pass) {
    // The whole list is scanned, so passes may stand in any order; lines of one pass run in file
    // order.
    for (const Script_Line& l : Lines) {
        if (l.pass != pass) continue;
        if (l.action == "key")
            Input_InjectKey(l.a, l.b == 1);
        else if (l.action == "button")
            Input_InjectMouseButton(l.a, l.b == 1);
        else if (l.action == "mouse")
            Input_InjectMouseMove(l.a, l.b);
        else if (l.action == "char")
            Input_InjectChar(l.a);
        else if (l.action == "shot")
            Platform_SaveBackBufferPNG(l.text);
    }
}

void Script_Start() {
    const char* path = std::getenv("SPARKVALE_SCRIPT");
    if (!path || !*path || !Platform_Headless()) return;
    std::string text;
    if (!File_ReadText(path, &text) || !Script_Parse(text)) return;
    First_Pump = -1;
    Platform_SetPumpHook(Pump_Hook);
}
