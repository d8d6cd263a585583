// SDL's own software renderer as the reference for the direct path's drawing: the pictures the
// game draws itself must come out as SDL would have drawn them, to the last bit.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

// What SDL's software renderer draws for one quad of a tw x th texture (its triangles 0, 1, 2
// and 0, 2, 3, as the game queues them) into `target`, a w x h screen, clipped to `clip`.
std::vector<uint32_t> Sdl_Draws_Quad(const std::vector<uint32_t>& texels, int tw, int th,
                                     std::vector<uint32_t> target, int w, int h,
                                     const SDL_Rect& clip, const SDL_Vertex (&verts)[4],
                                     SDL_BlendMode mode,
                                     SDL_ScaleMode scale = SDL_ScaleModeNearest);

// A texture's texels, row after row, and its size.
std::vector<uint32_t> Texels_Of(SDL_Texture* tex, int* tw, int* th);
