/* Preloaded into the game by xvfb_measure.py: counts the frames the game presents, notes when the
 * first one went out and when the first picture a player can see went out, and logs the calling
 * thread's CPU time at every present, without touching the game. Every present through SDL's
 * window surface or its renderer passes here on the way to SDL.
 *
 * $PRESENT_PROBE_FILE holds a header of four 64-bit numbers: presents so far, CLOCK_MONOTONIC of
 * the first present, of the latest, and of the first visible one (0 until then), in ns; then one
 * record of two 64-bit numbers per present: CLOCK_MONOTONIC and the presenting thread's
 * CLOCK_THREAD_CPUTIME_ID, in ns. The game presents from its main thread, so the difference of
 * two records' CPU times is what the main thread spent on that frame.
 *
 * The first visible picture is the first present into the window's own framebuffer while the
 * window is shown (SDL maps it before SDL_ShowWindow returns) with a pixel that is not black. A
 * present through a renderer (a GPU path) counts as visible once the window is shown. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect {
    int x, y, w, h;
};
struct SDL_Surface { /* the head of SDL 2's SDL_Surface */
    uint32_t flags;
    void* format;
    int w, h;
    int pitch;
    void* pixels;
};
#define SDL_WINDOW_SHOWN 0x00000004u
#define SDL_WINDOW_HIDDEN 0x00000008u
#define MAX_RECORDS (1u << 20)

static int probe_fd = -2;
static uint64_t header[4];

static uint64_t clock_ns(clockid_t id) {
    struct timespec ts;
    clock_gettime(id, &ts);
    return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

static void* sdl(const char* name) { return dlsym(RTLD_DEFAULT, name); }

static int window_shown(struct SDL_Window* w) {
    static uint32_t (*flags)(struct SDL_Window*) = 0;
    if (!flags) *(void**)&flags = sdl("SDL_GetWindowFlags");
    if (!w || !flags) return 0;
    const uint32_t f = flags(w);
    return (f & SDL_WINDOW_SHOWN) && !(f & SDL_WINDOW_HIDDEN);
}

/* Whether the rectangles of the window's framebuffer (all of it when none) hold a pixel that is
 * not black. The framebuffer is 32 bits a pixel. */
static int shows_a_picture(struct SDL_Window* w, const struct SDL_Rect* rects, int n) {
    static struct SDL_Surface* (*surface)(struct SDL_Window*) = 0;
    if (!surface) *(void**)&surface = sdl("SDL_GetWindowSurface");
    struct SDL_Surface* s = surface ? surface(w) : 0;
    if (!s || !s->pixels) return 0;
    struct SDL_Rect whole = {0, 0, s->w, s->h};
    if (!rects || n <= 0) rects = &whole, n = 1;
    for (int i = 0; i < n; ++i)
        for (int y = rects[i].y; y < rects[i].y + rects[i].h && y < s->h; ++y) {
            const uint32_t* row = (const uint32_t*)((const char*)s->pixels + (size_t)y * s->pitch);
            for (int x = rects[i].x; x < rects[i].x + rects[i].w && x < s->w; ++x)
                if (row[x] & 0xFFFFFFu) return 1;
        }
    return 0;
}

static void note_present(int visible) {
    const uint64_t now = clock_ns(CLOCK_MONOTONIC), cpu = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    if (probe_fd == -2) {
        const char* path = getenv("PRESENT_PROBE_FILE");
        probe_fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
    }
    const uint64_t n = header[0]++;
    if (n == 0) header[1] = now;
    header[2] = now;
    if (visible && !header[3]) header[3] = now;
    if (probe_fd < 0) return;
    if (n < MAX_RECORDS) {
        const uint64_t record[2] = {now, cpu};
        (void)!pwrite(probe_fd, record, sizeof record, (off_t)(sizeof header + n * sizeof record));
    }
    (void)!pwrite(probe_fd, header, sizeof header, 0);
}

int SDL_UpdateWindowSurface(struct SDL_Window* w) {
    static int (*real)(struct SDL_Window*) = 0;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    note_present(!header[3] && window_shown(w) && shows_a_picture(w, 0, 0));
    return real(w);
}

int SDL_UpdateWindowSurfaceRects(struct SDL_Window* w, const struct SDL_Rect* r, int n) {
    static int (*real)(struct SDL_Window*, const struct SDL_Rect*, int) = 0;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    note_present(!header[3] && window_shown(w) && shows_a_picture(w, r, n));
    return real(w, r, n);
}

void SDL_RenderPresent(struct SDL_Renderer* r) {
    static void (*real)(struct SDL_Renderer*) = 0;
    static struct SDL_Window* (*window_of)(struct SDL_Renderer*) = 0;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (!window_of) *(void**)&window_of = sdl("SDL_RenderGetWindow");
    /* The software renderer of a surface (the direct path's back buffer) has no window. */
    note_present(!header[3] && window_of && window_shown(window_of(r)));
    real(r);
}

void SDL_GL_SwapWindow(struct SDL_Window* w) {
    static void (*real)(struct SDL_Window*) = 0;
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    note_present(!header[3] && window_shown(w));
    real(w);
}
