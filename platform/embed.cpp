/*
 * Keeps a registry of in-memory files, found by name or walked by index in order of first
 * registration. Lookups first pull in the linked table, once. Direct registration does not, so an
 * entry added before that pull loses to a linked file of the same name. File bytes are not copied
 * and must outlive their use.
 */
#include "platform/embed.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <deque>

// Built by cmake/embed.cmake into the executable; weak so a build without assets still links.
extern "C" const Embedded_File sparkvale_embedded_table[] __attribute__((weak));
extern "C" const uint64_t sparkvale_embedded_count __attribute__((weak));

namespace {
struct Registry {
    // Deques: pointers handed out by Embed_Find stay valid as more files register.
    std::deque<Embedded_File> files;
    std::deque<std::string> names;
    // Keys view the strings in names and values are positions in files, so neither deque may drop
    // or reorder entries.
    std::unordered_map<std::string_view, size_t> index;
};

Registry& Reg() {
    static Registry r;
    return r;
}

bool Linked_Registered = false;
} // namespace

void Embed_Register(const char* name, const void* data, size_t size) {
    Registry& r = Reg();
    auto it = r.index.find(name);
    if (it != r.index.end()) {
        // Reusing the slot keeps the count and order, and pointers from earlier lookups see the
        // new data.
        r.files[it->second].data = static_cast<const unsigned char*>(data);
        r.files[it->second].size = size;
        return;
    }
    const std::string& owned = r.names.emplace_back(name);
    r.files.push_back({owned.c_str(), static_cast<const unsigned char*>(data), size});
    r.index.emplace(std::string_view(owned), r.files.size() - 1);
}

void Embed_RegisterAll() {
    if (Linked_Registered) return;
    Linked_Registered = true;
    // An unresolved weak symbol has a null address, so this must come before the count is read.
    if (&sparkvale_embedded_count == nullptr || sparkvale_embedded_table == nullptr) return;
    for (uint64_t i = 0; i < sparkvale_embedded_count; ++i) {
        const Embedded_File& f = sparkvale_embedded_table[i];
        Embed_Register(f.name, f.data, f.size);
    }
}

const Embedded_File* Embed_Find(std::string_view name) {
    Embed_RegisterAll();
    Registry& r = Reg();
    auto it = r.index.find(name);
    return it == r.index.end() ? nullptr : &r.files[it->second];
}

int Embed_Count() {
    Embed_RegisterAll();
    return static_cast<int>(Reg().files.size());
}

const Embedded_File* Embed_At(int index) {
    Embed_RegisterAll();
    Registry& r = Reg();
    if (index < 0 || index >= static_cast<int>(r.files.size())) return nullptr;
    return &r.files[index];
}
