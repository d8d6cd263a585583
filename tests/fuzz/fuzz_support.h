// Shared by the fuzz targets: a headless game in a private folder, and the files the readers take
// their input from. Each target is a libFuzzer entry point (LLVMFuzzerTestOneInput); without
// clang the same targets build against replay_main.cpp and run their inputs once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The whole start-up, headless, in a fresh program folder: every table, picture, sound and level
// exists as in the running game. Once per process.
void Fuzz_StartGame();
// Only the platform, headless: enough for the picture and sound decoders. Once per process.
void Fuzz_StartPlatform();
// The program folder of this process (removed when it ends).
const std::string& Fuzz_Dir();
// Writes the input as a file of the program folder and gives its path.
std::string Fuzz_WriteFile(const std::string& name, const uint8_t* data, size_t size);
// The board's presses for one frame of a fuzzed play: every fifth frame a press on a random cell,
// released two frames later on it or on a neighbour.
void Fuzz_PressOnBoard(int frame);
// A broken property: the message on standard error, then abort, so the fuzzer keeps the input.
[[noreturn]] void Fuzz_Fail(const std::string& what);
#define FUZZ_CHECK(cond, what)                                                                     \
    do {                                                                                           \
        if (!(cond)) Fuzz_Fail(what);                                                              \
    } while (0)
