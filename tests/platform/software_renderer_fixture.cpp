/*
 * Renders a textured quad through SDL into memory, and copies a texture's pixels out, so that
 * tests can compare results pixel by pixel.
 */
#include "platform/software_renderer_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

std::vector<uint32_t> Sdl_Draws_Quad(const std::vector<uint32_t>& texels, int tw, int th,
                                     std::vector<uint32_t> target, int w, int h,
                                     const SDL_Rect& clip, const SDL_Vertex (&verts)[4],
                                     SDL_BlendMode mode, SDL_ScaleMode scale) {
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    // The surface draws straight into target's memory, so target must not be resized while the
    // surface lives.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(target.data(), w, h, 32, w * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    EXPECT_NE(r, nullptr);
    if (r) {
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
        SDL_UpdateTexture(t, nullptr, texels.data(), tw * 4);
        SDL_SetTextureScaleMode(t, scale);
        SDL_SetTextureBlendMode(t, mode);
        SDL_RenderSetClipRect(r, &clip);
        SDL_RenderGeometry(r, t, verts, 4, indices, 6);
        // SDL queues draw commands; the flush carries them out, so target holds the finished
        // pixels.
        SDL_RenderFlush(r);
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(r);
    }
    // Frees the surface but not its pixels, which still belong to target.
    SDL_FreeSurface(surface);
    return target;
}

std::vector<uint32_t> Texels_Of(SDL_Texture* tex, int* tw, int* th) {
    SDL_QueryTexture(tex, nullptr, nullptr, tw, th);
    void* texels = nullptr;
    int pitch = 0;
    std::vector<uint32_t> copy(size_t(*tw) * *th);
    EXPECT_EQ(SDL_LockTexture(tex, nullptr, &texels, &pitch), 0);
    if (!texels) return copy;
    // Copied row by row because pitch may exceed *tw * 4 bytes, while the result is packed without
    // gaps.
    for (int row = 0; row < *th; ++row)
        std::memcpy(&copy[size_t(row) * *tw], static_cast<char*>(texels) + size_t(row) * pitch,
                    size_t(*tw) * 4);
    SDL_UnlockTexture(tex);
    return copy;
}
