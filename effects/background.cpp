/*
 * Chooses and draws the full-screen picture behind a level, and uncovers a new one from the bottom
 * up. Background_Pick sets the indices, alphas and hold, Rectangles_StartReveal sets up the moving
 * edge, and Background_Transition then advances both until it clears Background_Fading. Both
 * set-up calls are needed for each transition, because a rectangle left finished by the last one
 * ends the reveal on its first frame. The layer functions at the end only fill, reset and empty
 * Bckg_List; the picture code does not use it.
 */
#include "effects/background.h"

#include <cmath>

#include "effects/gfx.h"
#include "effects/host.h"
#include "effects/music.h"
#include "platform/frametimer.h"
#include "platform/graphics.h"
#include "platform/platform.h"

namespace {

constexpr int Native_Screen_W = 800; // the pictures' own width: drawn unscaled at this width

// Note the first series: B1 comes sixth. The second and third series run A to F.
const char* const Background_Files[Background_Count] = {
    "incbin::images/bckgA1.jpg", "incbin::images/bckgC1.jpg", "incbin::images/bckgD1.jpg",
    "incbin::images/bckgE1.jpg", "incbin::images/bckgF1.jpg", "incbin::images/bckgB1.jpg",
    "incbin::images/bckgA2.jpg", "incbin::images/bckgB2.jpg", "incbin::images/bckgC2.jpg",
    "incbin::images/bckgD2.jpg", "incbin::images/bckgE2.jpg", "incbin::images/bckgF2.jpg",
    "incbin::images/bckgA3.jpg", "incbin::images/bckgB3.jpg", "incbin::images/bckgC3.jpg",
    "incbin::images/bckgD3.jpg", "incbin::images/bckgE3.jpg", "incbin::images/bckgF3.jpg",
};

constexpr float Hold_Sec = 1.0f;            // the previous picture stays before the reveal...
constexpr float Hold_After_Load_Sec = 3.0f; // ...longer when a music track had to be loaded
constexpr float Reveal_Speed = 150.0f;      // pixels per second the reveal's top edge rises
constexpr float Old_Fade_Rate = 0.15f;      // alpha per second the previous picture loses
constexpr float New_Fade_Rate = 0.2f;       // alpha per second the new picture gains
constexpr float Layer_Alpha_Max = 1.1f, Layer_Alpha_Min = -0.1f; // a layer fades between these

// The bound is the size of Background_Images and Background_Alpha, not the picture count: 18 to 49
// pass, and Background_File gives them the first picture.
bool Valid_Entry(int index) { return index >= 0 && index < 50; }

// Any key or click that ends the reveal early; every one is read, so all of them are consumed.
bool Skip_Pressed() {
    int hits = Input_KeyHit(VK_ESCAPE);
    hits += Input_KeyHit(VK_RETURN);
    hits += Input_KeyHit(VK_SPACE);
    hits += Mouse_TakeHits();
    return hits > 0;
}

} // namespace

// ---- background pictures -----------------------------------------------------------------------

const char* Background_File(int index) {
    return index >= 0 && index < Background_Count ? Background_Files[index] : Background_Files[0];
}

void Background_Load(int index) {
    if (!Valid_Entry(index)) return;
    // An entry owns its image, so loading it again must release the old one before the pointer is
    // overwritten.
    if (Background_Images[index]) Image_Free(Background_Images[index]);
    Background_Images[index] = Image_Load(Background_File(index), IMAGE_DEFAULT);
}

void Background_Pick(int level, int new_started) {
    Background_PrevIndex = Background_Index;
    Transition_FromNothing = new_started == 1 ? 1 : 0;
    // Levels 1 to 18 map straight to the table, so level 6 takes entry 5, the B1 picture. Any
    // other number gets a random picture.
    if (level >= 1 && level <= Background_Count) {
        Background_Index = level - 1;
    } else {
        // Two consecutive later levels never share a picture.
        int pick;
        do pick = Rand(0, Background_Count - 1);
        while (pick == Background_PrevIndex);
        Background_Index = pick;
    }
    // Equal indices keep Background_Transition from drawing an old picture, but they also skip the
    // branch below that turns the fade on, so it is turned on here.
    if (Transition_FromNothing == 1) {
        Background_PrevIndex = Background_Index;
        Background_Fading = 1;
    }
    if (Background_PrevIndex != Background_Index) {
        Background_Fading = 1;
        Background_Alpha[Background_Index] = 0;
        Background_Alpha[Background_PrevIndex] = 1;
    } else {
        Background_Alpha[Background_Index] = 0;
    }
    // Music_JustLoaded is read only here, so the level's music must be loaded before this call for
    // the longer hold to apply.
    Transition_Hold = Music_JustLoaded == 1 ? Hold_After_Load_Sec : Hold_Sec;
}

void Background_Draw(float alpha, int index) {
    if (!Valid_Entry(index)) return;
    if (!Background_Images[index]) Background_Load(index);
    Draw_SetAlpha(alpha);
    Draw_SetBlend(BLEND_ALPHA);
    int r, g, b;
    Draw_GetColor(&r, &g, &b);
    // Brightness 0.5 gives Trunc(127.5), a grey of 127.
    const int c =
        Trunc(255 * Effects_Shell.brightness()); // the colour multiplies the picture: 1.0 leaves it
    Draw_SetColor(c, c, c);
    Draw_SetRotation(0);
    // Width alone decides: at 800 the picture keeps its own size, at any other width it is
    // stretched to both screen dimensions.
    if (Screen_W != Native_Screen_W)
        Draw_ImageRect(Background_Images[index], 0, 0, float(Screen_W), float(Screen_H));
    else
        Draw_Image(Background_Images[index], 0, 0);
    Draw_SetColor(r, g, b);
}

void Background_Transition() {
    Transition_Hold -= FrameTime_Sec;
    // Keys and clicks are not read during the hold, so they cannot cut it short.
    if (Transition_Hold > 0) {
        if (Transition_FromNothing != 1) Background_Draw(1.0f, Background_PrevIndex);
        return;
    }
    // Without a reveal set up, nothing is drawn once the hold is over and Background_Fading stays
    // 1.
    if (Transition_Mode != 2) return;

    const int prev = Background_PrevIndex, next = Background_Index;
    if (prev != next) {
        Background_Alpha[prev] -= Old_Fade_Rate * FrameTime_Sec;
        Background_Draw(Background_Alpha[prev], prev);
    }
    const Moving_Rectangle& r = Reveal_Rects[0];
    // Confines the new picture to the uncovered strip, over the old one; the full viewport must
    // come back afterwards or later drawing would be clipped too.
    Draw_SetViewport(Trunc(r.X1), Trunc(r.Y1), Trunc(r.DX), Trunc(r.DY));
    Background_Alpha[next] += New_Fade_Rate * FrameTime_Sec;
    Background_Draw(Background_Alpha[next], next);
    Draw_SetViewport(0, 0, Screen_W, Screen_H);

    Gfx_SparkRow(Trunc(r.X1), Trunc(r.Y1), Trunc(r.DX), 8, 20); // sparks along the rising edge
    Rectangles_Update(0);

    const bool skipped = Skip_Pressed();
    if (Reveal_Rects[0].State == 0 || skipped) {
        Background_Fading = 0;
        // The reveal usually ends before the fade does: on a 600-pixel screen the edge needs about
        // 4 seconds, which brings the new alpha to only about 0.8.
        Background_Alpha[next] = 1;
    }
}

// ---- reveal rectangles -------------------------------------------------------------------------

void Rectangles_StartReveal() {
    Moving_Rectangle& r = Reveal_Rects[0];
    r.X1 = 0;
    r.Y1 = float(Screen_H - 1); // the reveal starts on the last pixel row
    r.DX = float(Screen_W);
    r.DY = float(Screen_H);
    r.Top_speed = -Reveal_Speed;
    // Equal and opposite to the top speed, so the height grows by what the top rises and the
    // bottom edge stays put.
    r.Bottom_speed = Reveal_Speed;
    r.Left_speed = 0;
    r.Right_speed = 0;
    r.Top_Limit = 0;
    r.Bottom_Limit = Screen_H;
    r.Left_Limit = 0;
    r.Right_Limit = Screen_W;
    r.State = 1;
    Transition_Mode = 2;
}

void Rectangles_Update(int last) {
    const float s = FrameTime_Sec;
    // `last` is inclusive, and the second test keeps it inside the 20 entries.
    for (int i = 0; i <= last && i < 20; ++i) {
        Moving_Rectangle& r = Reveal_Rects[i];
        if (r.State != 1) continue;
        r.X1 += r.Left_speed * s;
        r.Y1 += r.Top_speed * s;
        r.DX += r.Right_speed * s;
        r.DY += r.Bottom_speed * s;
        if (r.X1 < float(r.Left_Limit)) r.X1 = float(r.Left_Limit), r.Left_speed = 0;
        if (r.Y1 < float(r.Top_Limit)) r.Y1 = float(r.Top_Limit), r.Top_speed = 0;
        // The far edges are held at their limits; their speeds stay.
        if (r.X1 + r.DX > float(r.Right_Limit)) r.DX = float(r.Right_Limit) - r.X1;
        // The reveal starts a full screen high from the last row, so its first update cuts it
        // down: on a 600-pixel screen, 0.1 s gives Y1 584 and DY 615, cut to 16.
        if (r.Y1 + r.DY > float(r.Bottom_Limit)) r.DY = float(r.Bottom_Limit) - r.Y1;
        // Only the near edges count. The reveal has no left speed, so it finishes when its top
        // reaches the limit and stops.
        if (r.Left_speed + r.Top_speed == 0) r.State = 0;
    }
}

// ---- the layer cycle ---------------------------------------------------------------------------

void Bckg_Init() {
    Bckg_ClearList();
    for (Moving_Rectangle& r : Reveal_Rects) r = Moving_Rectangle{};
}

void Bckg_ClearList() {
    Bckg_List.ForEachLink([](TList<Bckg_Obj>::Link* l) {
        // Matches the `new` in Bckg_Create; pointers returned from there are dead after this.
        delete l->value;
        Bckg_List.Remove(l);
    });
}

Bckg_Obj* Bckg_Create(Image* image, float x, float y, float alpha_start, float full_alpha,
                      float null_alpha, float step_in, float step_out, float step, int z_order,
                      int id) {
    auto* o = new Bckg_Obj;
    o->image = image;
    o->x = x;
    o->y = y;
    o->Z_order = z_order;
    o->Alpha = alpha_start;
    o->Alpha_Start = alpha_start;
    o->Alpha_Step = step;
    o->Alpha_StepIn = step_in;
    o->Alpha_StepOut = step_out;
    o->FullAlpha_delay = full_alpha;
    o->NullAlpha_delay = null_alpha;
    o->Image_Id = id;
    Bckg_List.Append(o);
    return o;
}

void Bckg_CreateLayersA(float a, float b, float c, float d, int n) {
    // A count of 0 is taken as 1 to avoid dividing by zero. With a = 1, c = 0 and n = 10, step_in
    // is 0.1; step_out is never positive, whichever of b and d is larger.
    const float steps = n != 0 ? float(n) : 1.0f;
    const float step_in = (a - c) / steps;
    const float step_out = -std::fabs((b - d) / steps);
    for (int id = 1; id <= 4; ++id)
        Bckg_Create(nullptr, 0, 0, id == 1 ? a : b, Layer_Alpha_Max, Layer_Alpha_Min, step_in,
                    step_out, 0, 0, id);
}

void Bckg_EndCycle() { Bckg_FadeActive = 0; }

void Background_Init() {
    Background_Alpha[1] = 1.0f;
    Background_Alpha[2] = 1.0f;
}

void Bckg_ResetCycle() {
    Bckg_FadeActive = 1;
    // The step is fixed from this one frame's length: 20 ms gives 0.006.
    const float step = 0.3f * FrameTime_Ms / 1000;
    // Must be set before the walk, which compares each layer's id with it: layer 1 starts at its
    // upper limit and heads down, the others start at their lower limit and head up.
    Bckg_StartId = 1;
    Bckg_List.ForEach([step](Bckg_Obj* o) {
        const bool first = o->Image_Id == Bckg_StartId;
        o->Alpha_Step = first ? -step : step;
        o->Alpha = first ? o->FullAlpha_delay : o->NullAlpha_delay;
        o->Alpha_StepIn = step;
        o->Alpha_StepOut = -step;
    });
    Bckg_LayerCount = 3;
    Bckg_CurrentId = 1;
}
