/* The floor the game's drawing is measured against (xvfb_measure.py): a bare SDL program on the
 * surface path, as cheap as a game of this kind can be. Each frame it copies an 800x600 background
 * into an 800x600 picture, blends 100 sprites of 60x60 with an alpha channel over it, puts the
 * picture into the window's framebuffer (scaled to fit and centred when full screen) and presents
 * it, then sleeps to the next 1/60 s.
 *
 *   sdl_floor [--full] [--seconds S]
 *
 * Built by xvfb_measure.py: cc -O2 sdl_floor.c $(pkg-config --cflags --libs sdl2) -lm */
#include <SDL.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { W = 800, H = 600, Sprites = 100, Size = 60 };

static SDL_Surface* make_background(void) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < H; ++y) {
        Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
        for (int x = 0; x < W; ++x)
            row[x] = 0xFF000000u | (Uint32)(40 + x / 8) << 16 | (Uint32)(30 + y / 6) << 8 |
                     (Uint32)(90 + (x + y) / 16);
    }
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    return s;
}

/* A soft disc, opaque in the middle and fading to clear at its edge. */
static SDL_Surface* make_sprite(void) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < Size; ++y) {
        Uint32* row = (Uint32*)((Uint8*)s->pixels + y * s->pitch);
        for (int x = 0; x < Size; ++x) {
            const float dx = (x + 0.5f) / Size * 2 - 1, dy = (y + 0.5f) / Size * 2 - 1;
            float k = 1 - sqrtf(dx * dx + dy * dy);
            if (k < 0) k = 0;
            const Uint32 a = (Uint32)(255 * (k > 0.5f ? 1 : k * 2));
            row[x] = a << 24 | 0xF0u << 16 | 0xD0u << 8 | 0x60u;
        }
    }
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    return s;
}

int main(int argc, char** argv) {
    int full = 0;
    double seconds = 1e9;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--full"))
            full = 1;
        else if (!strcmp(argv[i], "--seconds") && i + 1 < argc)
            seconds = atof(argv[++i]);
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "%s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* win = SDL_CreateWindow("SDL floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       W, H, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!win) {
        fprintf(stderr, "%s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* background = make_background();
    SDL_Surface* sprite = make_sprite();
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    const Uint64 hz = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    double next = 1000.0 / 60;
    for (int frame = 0;; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) goto done;
        SDL_BlitSurface(background, NULL, picture, NULL);
        for (int i = 0; i < Sprites; ++i) {
            const double t = frame / 60.0 + i * 0.37;
            SDL_Rect at = {(int)(370 + 330 * sin(t * 0.9 + i)),
                           (int)(270 + 240 * cos(t * 1.3 + 2 * i)), Size, Size};
            SDL_BlitSurface(sprite, NULL, picture, &at);
        }
        SDL_Surface* fb = SDL_GetWindowSurface(win);
        if (fb) {
            const double s = fb->w * 3 <= fb->h * 4 ? (double)fb->w / W : (double)fb->h / H;
            SDL_Rect box = {0, 0, (int)(W * s + 0.5), (int)(H * s + 0.5)};
            box.x = (fb->w - box.w) / 2, box.y = (fb->h - box.h) / 2;
            if (box.w == W && box.h == H)
                SDL_BlitSurface(picture, NULL, fb, &box);
            else
                SDL_BlitScaled(picture, NULL, fb, &box);
            SDL_UpdateWindowSurface(win);
        }
        const double now = (double)(SDL_GetPerformanceCounter() - start) * 1000.0 / hz;
        if (now > seconds * 1000) break;
        if (now < next) SDL_Delay((Uint32)(next - now));
        next += 1000.0 / 60;
        if (now > next) next = now + 1000.0 / 60;
    }
done:
    SDL_Quit();
    return 0;
}
