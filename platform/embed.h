// Every asset is compiled into the executable and found by its exact "incbin::" name.
#pragma once
#include <cstddef>
#include <string_view>

struct Embedded_File {
    const char* name; // "incbin::images/tile_empty.png", "incbin::.\sounds\click.wav", ...
    const unsigned char* data;
    size_t size;
};

// Registers the files linked into this build (start-up's first step). Idempotent.
void Embed_RegisterAll();
// Tests may add their own fixtures under any name; a later registration of a name wins.
void Embed_Register(const char* name, const void* data, size_t size);
// Exact, case-sensitive lookup of the full name including "incbin::". Null when absent.
const Embedded_File* Embed_Find(std::string_view name);
int Embed_Count();
const Embedded_File* Embed_At(int index);
