/* Preloaded into the game by xvfb_measure.py: counts the frames the game presents and notes when
 * the first one went out, without touching the game. Every present passes here on the way to SDL:
 * on the direct path the game asks for the window's surface once a frame (and hands it over only
 * the rectangles that changed, none when nothing did), on a GPU it presents through the renderer. The record in $PRESENT_PROBE_FILE is three
 * 64-bit numbers: presents so far, CLOCK_MONOTONIC of the first and of the latest, in ns. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static int probe_fd = -2;
static uint64_t record[3];

static void note_present(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t now = (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
    if (probe_fd == -2) {
        const char* path = getenv("PRESENT_PROBE_FILE");
        probe_fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }
    if (record[0]++ == 0) record[1] = now;
    record[2] = now;
    if (probe_fd >= 0) (void)!pwrite(probe_fd, record, sizeof record, 0);
}

#define PASS_ON(name, params, args)                                       \
    int name params {                                                     \
        static int(*real) params = 0;                                     \
        if (!real) *(void**)&real = dlsym(RTLD_NEXT, #name);              \
        note_present();                                                   \
        return real args;                                                 \
    }
#define PASS_ON_PTR(name, params, args)                                   \
    void* name params {                                                   \
        static void*(*real) params = 0;                                   \
        if (!real) *(void**)&real = dlsym(RTLD_NEXT, #name);              \
        note_present();                                                   \
        return real args;                                                 \
    }
#define PASS_ON_VOID(name, params, args)                                  \
    void name params {                                                    \
        static void(*real) params = 0;                                    \
        if (!real) *(void**)&real = dlsym(RTLD_NEXT, #name);              \
        note_present();                                                   \
        real args;                                                        \
    }

struct SDL_Window;
struct SDL_Renderer;
PASS_ON_PTR(SDL_GetWindowSurface, (struct SDL_Window* w), (w))
PASS_ON_VOID(SDL_RenderPresent, (struct SDL_Renderer* r), (r))
PASS_ON_VOID(SDL_GL_SwapWindow, (struct SDL_Window* w), (w))
