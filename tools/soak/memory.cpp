/*
 * Gathers memory figures from three sources, the kernel's status file for the process, the
 * allocator in use and the game's own lists and caches, and turns them into text. Memory_Take
 * fills one sample, the caller adds its wall time, passes and levels, and then Memory_Print writes
 * it as a line or Memory_Table as a row. The same compile-time switch picks the allocator's source
 * everywhere, so the heap used and the heap held always describe the same allocator.
 */
#include "tools/soak/memory.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// In the sanitizer runtime of GCC and Clang alike; GCC ships no header for them.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" size_t __sanitizer_get_heap_size();
#else
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "effects/background.h"
#include "effects/gfx.h"
#include "platform/draw.h"
#include "platform/system.h"

namespace {

// The file gives sizes in kB, so "RssAnon: 2048 kB" comes back as 2097152. The colon must follow
// the name directly, or a shorter name would match the first longer one that begins with it.
size_t Status_Bytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return size_t(std::strtoull(line.c_str() + n + 1, nullptr, 10)) * 1024;
    // An unreadable file and an absent field both give 0, which the table shows as 0.0.
    return 0;
}

} // namespace

// A megabyte here is 1024 * 1024 bytes: 1572864 gives "1.5".
std::string Memory_Mb(size_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", bytes / 1048576.0);
    return buf;
}

size_t Memory_HeapUsed() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // uordblks leaves out the blocks mapped one by one for large requests, which hblkhd counts, so
    // the sum misses none and counts none twice.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

bool Memory_LeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    // This form of the check returns instead of ending the process, so the soak can repeat it
    // after every level.
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

Memory_Sample Memory_Take() {
    Memory_Sample s;
    s.game_s = double(System_Millisecs()) / 1000.0;
    s.rss = System_MemoryBytes();
    // Each call opens the file afresh, so the three parts are read at slightly different moments
    // and need not add up exactly to rss.
    s.rss_anon = Status_Bytes("RssAnon");
    s.rss_file = Status_Bytes("RssFile");
    s.rss_shared = Status_Bytes("RssShmem");
    s.heap_used = Memory_HeapUsed();
#if defined(__SANITIZE_ADDRESS__)
    s.heap_held = __sanitizer_get_heap_size();
#else
    const struct mallinfo2 m = mallinfo2();
    // arena also counts freed space the allocator keeps, so held less used is what it could hand
    // out again without asking the system.
    s.heap_held = m.arena + m.hblkhd;
#endif
    s.cache = Draw_ScaledCopyBytes();
    s.effects = Gfx_List.Count();
    // Adds one for each picture that is loaded, counting up from the sample's initial 0.
    for (int i = 0; i < Background_Count; ++i) s.backgrounds += Background_Images[i] != nullptr;
    return s;
}

void Memory_Print(const char* who, const Memory_Sample& s) {
    std::fprintf(
        stderr,
        "%s: %5.0f s wall, %7.0f s game, %8ld passes, resident %6.1f MB (anonymous %6.1f, "
        "files %5.1f, shared %4.1f), heap %6.1f MB used of %6.1f, stretched copies %4.1f MB, %zu "
        "effects, %d levels, %d backgrounds\n",
        who, s.wall_s, s.game_s, s.passes, s.rss / 1048576.0, s.rss_anon / 1048576.0,
        s.rss_file / 1048576.0, s.rss_shared / 1048576.0, s.heap_used / 1048576.0,
        s.heap_held / 1048576.0, s.cache / 1048576.0, s.effects, s.levels, s.backgrounds);
}

// The cells below must keep the header's order. Without samples only the header comes back.
std::string Memory_Table(const std::vector<Memory_Sample>& samples) {
    std::string md = "| minute | passes | game clock (min) | resident (MB) | anonymous | files | "
                     "shared | heap used | "
                     "heap from the system | stretched copies | effects | levels | backgrounds |\n"
                     "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Memory_Sample& s : samples) {
        char head[96];
        // Minutes are rounded to whole ones, so 100 s shows as 2 and samples taken close together
        // can share a minute.
        std::snprintf(head, sizeof head, "| %.0f | %ld | %.0f | ", s.wall_s / 60.0, s.passes,
                      s.game_s / 60.0);
        md += head + Memory_Mb(s.rss) + " | " + Memory_Mb(s.rss_anon) + " | " +
              Memory_Mb(s.rss_file) + " | " + Memory_Mb(s.rss_shared) + " | " +
              Memory_Mb(s.heap_used) + " | " + Memory_Mb(s.heap_held) + " | " + Memory_Mb(s.cache) +
              " | " + std::to_string(s.effects) + " | " + std::to_string(s.levels) + " | " +
              std::to_string(s.backgrounds) + " |\n";
    }
    return md;
}
