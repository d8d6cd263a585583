// Scripted input for headless runs of the real program: SPARKVALE_SCRIPT names a text file of
// lines "<pass> <action> <args>", applied at the start of that main-loop pass (counted from the
// first pass after start-up). Actions: "key <vk> down|up", "mouse <x> <y>", "button <1-3> down|up",
// "char <code>", and "shot <file.png>", which saves what the back buffer holds (the last frame).
// Lines starting with '#' are comments. Ignored outside headless runs.
#pragma once
#include <string>

struct Script_Line {
    int pass = 0;
    std::string action;
    int a = 0, b = 0;
    std::string text;
};

// Parses a script; malformed lines are skipped.
bool Script_Parse(const std::string& text);
// Reads SPARKVALE_SCRIPT in a headless run and hooks the script into the event pump.
void Script_Start();
// Applies the lines of one pass (the pump hook).
void Script_Apply(int pass);
