// The picture loader as the game uses it, for the PNG and JPEG targets: a file on disk (as the
// optional splash picture is), decoded, cut into animation cells, each cell drawn (its texture
// made) and its pixels read, then freed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

void Fuzz_Picture(const std::string& name, const uint8_t* data, size_t size);
