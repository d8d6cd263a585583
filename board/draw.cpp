#include "board/draw.h"

#include "board/piece.h"
#include "board/table.h"
#include "platform/draw.h"
#include "platform/image.h"

void Table_Draw() {}
void Pieces_Draw() {}

void Piece_DrawShield(int x, int y, Image* image, float frame, float angle, float scale_x,
                      float scale_y, float /*alpha: the alpha in force applies*/) {
    Draw_SetRotation(angle);
    Draw_SetScale(scale_x, scale_y);
    Draw_SetBlend(BLEND_ALPHA);
    Draw_Image(image, x - View_Offset_X + Cell_W / 2, y - View_Offset_Y + Cell_H / 2,
               static_cast<int>(frame));
    Draw_SetRotation(0);
    Draw_SetScale(1, 1);
}
