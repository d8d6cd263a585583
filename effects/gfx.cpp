#include "effects/gfx.h"

#include "platform/draw.h"
#include "platform/image.h"

void Gfx_Init() {
    Gfx_ClearAll();
    Image_MidHandle(Img_Spark2);
    Image_MidHandle(Img_Spark3);
}

void Gfx_ClearAll() {
    while (Gfx_Obj* obj = Gfx_List.First()) Gfx_Remove(obj);
}

void Gfx_Remove(Gfx_Obj* obj) {
    if (!obj || !obj->link) return;
    Gfx_List.Remove(obj->link);
    obj->link = nullptr;
    delete obj;
}

Gfx_Obj* Gfx_New(int kind) {
    Gfx_Obj* obj = new Gfx_Obj;
    obj->name = kind;
    obj->link = Gfx_List.Append(obj);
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

Gfx_Obj* Gfx_CreateSimple(int kind, int x, int y) { return Gfx_Create(kind, x, y, 0, Gfx_Layer_Mid); }

void Gfx_UpdateAll() {}
void Gfx_Draw(Gfx_Obj*) {}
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
