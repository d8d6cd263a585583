// What the process holds, taken apart: the resident size into anonymous pages and pages of files,
// the heap into what the allocations hold and what the allocator has from the system, and the
// cache of stretched pictures. Both runs of the soak sample it at a fixed interval of wall time.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

struct Memory_Sample {
    double wall_s = 0;
    double game_s = 0; // the game's clock: a pass is about 16 ms of it, as at 60 frames a second
    long passes = 0;
    size_t rss = 0;        // resident size
    size_t rss_anon = 0;   // of it, anonymous pages (the heap, the threads' stacks, SDL's buffers)
    size_t rss_file = 0;   // of it, pages of files: the program's code and its embedded assets
    size_t rss_shared = 0; // of it, shared memory: a window's picture shared with the X server
    size_t heap_used = 0;  // bytes the allocations hold, in every arena and mapped block
    size_t heap_held = 0;  // bytes the allocator has from the system for them
    size_t cache = 0;      // of the heap, the stretched copies of pictures
    size_t effects = 0;    // the effect list's length
    int levels = 0;        // levels begun so far (the wander: distinct ones)
    int backgrounds = 0;   // background pictures loaded so far
};

// Bytes the allocations hold now; in a build with AddressSanitizer, its allocator's count.
size_t Memory_HeapUsed();
// Bytes as megabytes to a tenth, without the unit: "12.3".
std::string Memory_Mb(size_t bytes);
// In a build with LeakSanitizer (and leaks looked for): looks for memory nothing points to any
// more, its report going to standard error; true if some was found. Otherwise false at once.
bool Memory_LeakCheck();
// The figures now; wall_s, passes and levels are the caller's.
Memory_Sample Memory_Take();
// One line of it on standard error.
void Memory_Print(const char* who, const Memory_Sample& s);
// The samples as a Markdown table, a row each.
std::string Memory_Table(const std::vector<Memory_Sample>& samples);
