/*
 * Turns a command line into one PNG: it looks up the named scene among those that registered
 * before main ran, opens the platform headless, draws the scene once per frame and writes the back
 * buffer to disk. The scene gets whatever arguments follow the output path. Bad usage or an
 * unknown scene exits with 2, a failure after that with 1.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "tools/framepng/framepng.h"

namespace {
std::vector<Frame_Scene>& Scenes() {
    // A function-local static is built on first use, so registering objects in other .cpp files
    // can add to it during static initialisation, whichever of them runs first.
    static std::vector<Frame_Scene> list;
    return list;
}

void Usage() {
    std::fprintf(
        stderr,
        "usage: sparkvale-framepng [--frames N] <scene> <out.png> [arguments]\n\nscenes:\n");
    for (const Frame_Scene& s : Frame_Scenes())
        std::fprintf(stderr, "  %-8s %-34s %s\n", s.name, s.usage, s.summary);
}
} // namespace

Frame_Scene_Register::Frame_Scene_Register(Frame_Scene scene) { Scenes().push_back(scene); }
const std::vector<Frame_Scene>& Frame_Scenes() { return Scenes(); }

int Scene_Int(const Scene_Args& args, size_t i, int fallback) {
    return i < args.size() ? std::atoi(args[i].c_str()) : fallback;
}

float Scene_Float(const Scene_Args& args, size_t i, float fallback) {
    return i < args.size() ? float(std::atof(args[i].c_str())) : fallback;
}

void Scene_Checkerboard() {
    Draw_SetBlend(BLEND_SOLID);
    Draw_SetAlpha(1);
    Draw_SetScale(1, 1);
    Draw_SetRotation(0);
    for (int y = 0; y < 600; y += 16)
        for (int x = 0; x < 800; x += 16) {
            // Adjacent squares differ in parity: x 16, y 0 gives 1 and shade 72, while x 16, y 16
            // gives 2 and shade 96.
            int v = ((x + y) / 16) % 2 ? 72 : 96;
            Draw_SetColor(v, v, v);
            Draw_Rect(float(x), float(y), 16, 16);
        }
    Draw_SetColor(255, 255, 255);
    Draw_SetBlend(BLEND_ALPHA);
}

int main(int argc, char** argv) {
    int frames = 1;
    int a = 1;
    if (a + 1 < argc && std::strcmp(argv[a], "--frames") == 0) {
        frames = std::max(1, std::atoi(argv[a + 1]));
        a += 2;
    }
    if (argc - a < 2) {
        Usage();
        return 2;
    }
    const Frame_Scene* scene = nullptr;
    // The loop runs on after a match, so of two scenes with the same name the one registered last
    // is used.
    for (const Frame_Scene& s : Frame_Scenes())
        if (std::strcmp(s.name, argv[a]) == 0) scene = &s;
    if (!scene) {
        std::fprintf(stderr, "no scene \"%s\"\n\n", argv[a]);
        Usage();
        return 2;
    }
    std::string out = argv[a + 1];
    Scene_Args args(argv + a + 2, argv + argc);

    Platform_SetHeadless(true);
    if (!Platform_Init()) return 1;
    Embed_RegisterAll();
    Graphics_Open(1);
    for (int f = 0; f < frames; ++f) {
        Platform_PumpEvents();
        Mouse_Poll();
        if (!scene->draw(args, f)) return 1;
        // The last frame isn't flipped, so it is still in the back buffer for the save; 3 frames
        // mean 2 flips.
        if (f + 1 < frames) {
            Video_Flip();
            FrameTimer_Update();
        }
    }
    if (!Platform_SaveBackBufferPNG(out)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    Platform_Shutdown();
    return 0;
}
