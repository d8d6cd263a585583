#include "effects/gfx.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/gfx_kinds.h"
#include "platform/draw.h"
#include "platform/frametimer.h"
#include "platform/image.h"

void Gfx_Init() {
    Gfx_ClearAll();
    Image_MidHandle(Img_Spark2);
    Image_MidHandle(Img_Spark3);
}

void Gfx_ClearAll() {
    Gfx_List.ForEach([](Gfx_Obj* obj) { Gfx_Remove(obj); });
}

// Objects are recycled, and so are their links in the list (platform/list.h): a burst of
// thousands in one frame (a whole board breaking at 60 frames per second throws 35 pieces a tile)
// allocates nothing once a burst like it has been seen. Storage grows in blocks to the busiest
// scene's peak and is kept for the run.
namespace {
constexpr int Block_Objects = 256;
std::vector<std::unique_ptr<Gfx_Obj[]>> Blocks;
std::vector<Gfx_Obj*> Free_Objects;

// Out of line: the taking below, done thousands of times a frame, stays a handful of stores.
[[gnu::noinline]] void Grow_Pool() {
    Blocks.push_back(std::make_unique<Gfx_Obj[]>(Block_Objects));
    Gfx_Obj* block = Blocks.back().get();
    // Handed out from the block's start, so a fresh burst lies together in memory.
    for (int i = Block_Objects - 1; i >= 0; i--) Free_Objects.push_back(&block[i]);
}

// A burst takes thousands of objects that have long left the cache, and writing one waits on its
// lines: those of the object taken a few places ahead are asked for now.
constexpr size_t Fetch_Ahead = 4;

Gfx_Obj* Take_Storage() {
    if (Free_Objects.empty()) Grow_Pool();
    Gfx_Obj* obj = Free_Objects.back();
    Free_Objects.pop_back();
    if (Free_Objects.size() >= Fetch_Ahead) {
        const char* ahead =
            reinterpret_cast<const char*>(Free_Objects[Free_Objects.size() - Fetch_Ahead]);
        for (size_t at = 0; at < sizeof(Gfx_Obj); at += 64) __builtin_prefetch(ahead + at, 1);
        __builtin_prefetch(ahead + sizeof(Gfx_Obj) - 1, 1);
    }
    return obj;
}

// Every field 0 again: a copy of the blank object compiles to a row of wide stores, where building
// one in place zeroes it with a string instruction that costs more to start.
Gfx_Obj* Take_Object() {
    Gfx_Obj* obj = Take_Storage();
    static const Gfx_Obj Blank{};
    std::memcpy(static_cast<void*>(obj), &Blank, sizeof(Gfx_Obj));
    return obj;
}
} // namespace

// The object remembers its place in the list, so removal needs no search (platform/list.h), and
// its storage only goes back to the free list, so nothing a walk still holds is freed under it.
void Gfx_Remove(Gfx_Obj* obj) {
    if (!obj || obj->slot < 0) return;
    Gfx_List.Remove(obj);
    Free_Objects.push_back(obj);
}

Gfx_Obj* Gfx_New(int kind) {
    Gfx_Obj* obj = Take_Object();
    obj->name = kind;
    Gfx_List.Append(obj);
    return obj;
}

Gfx_Obj* Gfx_Create(int kind, int x, int y, int delay_start, int z_order) {
    Gfx_Obj* obj = Gfx_New(kind);
    obj->x = x;
    obj->y = y;
    obj->delay_start = delay_start;
    obj->z_order = z_order;
    return obj;
}

Gfx_Obj* Gfx_CreateSimple(int kind, int x, int y) {
    return Gfx_Create(kind, x, y, 0, Gfx_Layer_Mid);
}

int Gfx_CountFps() { return std::clamp(Fps_Inst, 0, Gfx_Count_Fps_Max); }

bool Gfx_OutsideView(int x, int y) { return x < 0 || x > View_W || y < 0 || y > View_H; }

static void Update_One(Gfx_Obj* obj) {
    // The frame in which the delay runs out does not move the object yet.
    if (obj->delay_start > 0) {
        obj->delay_start = int(obj->delay_start - FrameTime_Ms);
        return;
    }
    // clang-format off
    switch (obj->name) {
    case GFX_LINE_FLASH: Gfx_UpdateLineFlash(obj); break;
    case GFX_DEBRIS:
    case GFX_SMOKE:
    case GFX_FIRE_SPARK: Gfx_UpdateFalling(obj); break;
    case GFX_BORDER_RUN:
    case GFX_SPARKLE: Gfx_UpdateBoardDrift(obj); break;
    case GFX_TRAIL_SPARK: Gfx_UpdateTrailSpark(obj); break;
    case GFX_STAR_3D: Gfx_UpdateStar3D(obj); break;
    case GFX_SPIRAL_3D: Gfx_UpdateTumblingGem(obj); break;
    case GFX_TILE_FLY: Gfx_UpdateFlyingTile(obj); break;
    case GFX_WIN_BANNER: Gfx_UpdateWinBanner(obj); break;
    case GFX_SHARD: Gfx_UpdateKind16(obj); break;
    case GFX_SPARK: Gfx_UpdateKind17(obj); break;
    case GFX_GLITTER: Gfx_UpdateKind18(obj); break;
    case GFX_MATCH_GLOW: Gfx_UpdateKind19(obj); break;
    case GFX_CHAIN_LINK: Gfx_UpdateKind20(obj); break;
    default: break; // kinds without an update step are left alone
    }
    // clang-format on
}

// Objects appended by an update step are reached by the same walk.
void Gfx_UpdateAll() { Gfx_List.ForEach(Update_One); }

void Gfx_Draw(Gfx_Obj* obj) {
    // clang-format off
    switch (obj->name) {
    case GFX_LINE_FLASH: Gfx_DrawLineFlash(obj); break;
    case GFX_DEBRIS: Gfx_DrawDebris(obj); break;
    case GFX_BORDER_RUN: Gfx_DrawBorderRun(obj); break;
    case GFX_TRAIL_SPARK: Gfx_DrawTrailSpark(obj); break;
    case GFX_SPARKLE: Gfx_DrawSparkle(obj); break;
    case GFX_SMOKE: Gfx_DrawSmoke(obj); break;
    case GFX_FIRE_SPARK: Gfx_DrawFireSpark(obj); break;
    case GFX_STAR_3D: Gfx_DrawStar3D(obj); break;
    case GFX_SPIRAL_3D: Gfx_DrawTumblingGem(obj); break;
    case GFX_TILE_FLY: Gfx_DrawFlyingTile(obj); break;
    case GFX_WIN_BANNER: Gfx_DrawWinBanner(obj); break;
    case GFX_SHARD: Gfx_DrawKind16(obj); break;
    case GFX_SPARK: Gfx_DrawKind17(obj); break;
    case GFX_GLITTER: Gfx_DrawKind18(obj); break;
    case GFX_MATCH_GLOW: Gfx_DrawKind19(obj); break;
    case GFX_CHAIN_LINK: Gfx_DrawKind20(obj); break;
    default: break; // nothing to draw
    }
    // clang-format on
    // Colour and rotation are left as the kind set them, for whatever is drawn next.
    Draw_SetScale(1, 1);
    Draw_SetBlend(BLEND_ALPHA);
}

// Sparks shed while drawing go to the middle layer at the list's end, so a spark shed during the
// back pass is drawn in the same frame's middle pass.
void Gfx_DrawLayer(int z_order) {
    const float old_alpha = Draw_GetAlpha();
    Draw_SetBlend(BLEND_ALPHA);
    Gfx_List.ForEach([z_order](Gfx_Obj* obj) {
        if (obj->z_order == z_order) Gfx_Draw(obj);
    });
    Draw_SetAlpha(old_alpha);
}

void Gfx_DrawLayerBack() { Gfx_DrawLayer(Gfx_Layer_Back); }
void Gfx_DrawLayerMid() { Gfx_DrawLayer(Gfx_Layer_Mid); }
void Gfx_DrawLayerTop() { Gfx_DrawLayer(Gfx_Layer_Top); }
