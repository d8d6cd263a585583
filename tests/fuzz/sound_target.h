// The sound loader as the game uses it, for the WAV and Ogg targets: decoded from a file, then
// played through the mixer at the rates and pans the game uses, paused, restarted and stopped.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

void Fuzz_Sound(const std::string& name, const uint8_t* data, size_t size);
