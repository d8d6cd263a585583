/*
 * Takes the hammer from charge to blow. Matches add points, and crossing a threshold sets off that
 * level's effects; picking the hammer up turns the points into a level and empties the charge, and
 * a click on the table then strikes. The first two levels act at once, while the third only fills
 * a queue that Hammer_StrikeStep works off blow by blow after the hammer has left the hand.
 * Putting the hammer back unused restores the saved points; a strike spends them.
 */
#include "board/hammer.h"

#include "board/autoplay.h"
#include "board/draw.h"
#include "board/hammerpanel.h"
#include "board/host.h"
#include "board/invariants.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/score.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/gfx.h"
#include "effects/particles.h"
#include "effects/sound.h"
#include "platform/draw.h"
#include "platform/frametimer.h"
#include "platform/image.h"
#include "platform/values.h"

#include <algorithm>

namespace {

// The spark-source pictures' sizes, used while a picture is missing so the icon box stays put.
struct Size {
    int w, h;
};
constexpr Size Map_Size[3] = {{66, 84}, {64, 104}, {60, 79}};

Image* Map_Image(int level) {
    return level == 3 ? Img_Map_Hammer3 : level == 2 ? Img_Map_Hammer2 : Img_Map_Hammer;
}

Size Map_SizeOf(int level) {
    const Image* img = Map_Image(level);
    if (Image_Width(img) > 0) return {Image_Width(img), Image_Height(img)};
    // Levels 1 to 3 use entries 0 to 2, and the clamp keeps any other level inside the array.
    return Map_Size[std::clamp(level, 1, 3) - 1];
}

// A picture laid with its centre on the panel centre.
int Centred_X(int w) { return Trunc(Hammer_Panel_X - w / 2.0); }
int Centred_Y(int h) { return Trunc(Hammer_Panel_Y - h / 2.0); }

void Sparks_From(int level, Particle_Spawn_Fn spawn, int n, Image* particle, int frames,
                 float scale) {
    Image* src = Map_Image(level);
    const Size s = Map_SizeOf(level);
    Particles_FromImage({.image = src,
                         .spawn_fn = spawn,
                         .update_fn = HammerFx_UpdateParticle,
                         .n = n,
                         .x0 = Centred_X(s.w),
                         .y0 = Centred_Y(s.h),
                         .spacing = 1.0f,
                         .particle_image = particle,
                         .frames = frames,
                         .scale = scale,
                         .anim_period = 30});
}

void Reach_Level(int level) {
    Hammer_Blink_Cnt = 20;
    switch (level) {
    case 1:
        Sparks_From(1, HammerFx_SpawnBurst, 4, Img_Spark1, 0, 0.05f);
        Sound_PlayObjAtX(Snd_GetHammer, Sound_FxVolume(), 1.0f, Mouse_X, Mouse_Y);
        // Under auto-play the next swap waits 5 seconds here and 7 at level two; level three sets
        // no wait.
        if (AutoPlay_On == 1) AutoPlay_Timer = 5000;
        break;
    case 2:
        Sparks_From(2, HammerFx_SpawnDrift, 8, Img_Spark6, 32, 1.0f);
        Sparks_From(2, HammerFx_SpawnBurst, 4, Img_Spark1, 0, 0.1f);
        Sound_PlayObjAtX(Snd_GetHammer, Sound_FxVolume(), 0.9f, Mouse_X, Mouse_Y);
        if (AutoPlay_On == 1) AutoPlay_Timer = 7000;
        break;
    default:
        Sparks_From(3, HammerFx_SpawnDrift, 4, Img_Spark6, 32, 1.0f);
        Sparks_From(3, HammerFx_SpawnBurst, 2, Img_Spark1, 0, 0.4f);
        Sound_PlayObjAtX(Snd_GetHammer, Sound_FxVolume(), 0.75f, Mouse_X, Mouse_Y);
        break;
    }
    Board_Shell.hammer_earned(level);
}

void Refuse() { Sound_PlayRefusal(); }

bool Strikable(const Piece* p) {
    // Only a settled piece can be hit. The queue step asks again before each blow, because a piece
    // may start to move or be removed while it waits there.
    return p && !p->removed && p->falling == 0 && p->swap_state == 0 && p->entering_table == 0;
}

// Takes every layer of a cell's tile, silver included.
void Strip_Tile(int x, int y) {
    Cell_RemoveBackground(x, y);
    if (Table[x][y].background == 1) Cell_RemoveBackground(x, y);
}

void Queue_Kind(int kind) {
    // A new queue replaces whatever blows the old one still held.
    Hammer_Queue_Cnt = 0;
    // Rows from the top, so the queue (worked from its end) starts at the bottom right. A board
    // with more pieces of the kind than the queue holds loses the blows past its end.
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            Piece* q = Table[x][y].piece_id;
            if (!q || q->color != kind || Hammer_Queue_Cnt >= Hammer_Queue_Size) continue;
            Hammer_Queue[Hammer_Queue_Cnt++] = Hammer_Target{q, x, y};
        }
}

void Strike(int x, int y) {
    Piece* p = Table_Inside(x, y) ? Table[x][y].piece_id : nullptr;
    // A refusal returns without Hammer_Drop, so the hammer stays in the hand and another cell can
    // be tried. A chain stops only the first level.
    if (!Strikable(p) || (Hammer_Level == 1 && p->shields_count > 0)) {
        Refuse();
        return;
    }
    const float cx = static_cast<float>(Cell_X(x)), cy = static_cast<float>(Cell_Y(y));
    switch (Hammer_Level) {
    case 1:
        // The piece alone: the tile stays and nothing reserves the cell.
        Piece_Remove(p);
        // The cell gives up its pointer as well, so that it reads as empty and does not refer to
        // the removed piece.
        Table[x][y].piece_id = nullptr;
        Gfx_Debris(cx, cy, 0.07f);
        Sound_PlayObjAtX(Snd_Hammer1, Sound_FxVolume(), 1.0f, Mouse_X, Mouse_Y);
        // The 0 means that the saved points are not given back: the strike has used them.
        Hammer_Drop(0);
        Selected_Flag = 0;
        break;
    case 2:
        Piece_Blast(p, x, y);
        Sound_PlayObjAtX(Snd_Hammer2, Sound_FxVolume(), 1.0f, Mouse_X, Mouse_Y);
        Strip_Tile(x, y);
        Selected_Flag = 0;
        Hammer_Drop(0);
        Gfx_Debris(cx, cy, 0.2f);
        break;
    default:
        // The struck piece is queued like the others of its colour, and nothing is destroyed in
        // this call. The hammer can be dropped at once because the queue needs neither the hand
        // nor the level.
        Queue_Kind(p->color);
        Sound_PlayObjAtX(Snd_Hammer2, Sound_FxVolume(), 1.0f, Mouse_X, Mouse_Y);
        Selected_Flag = 0;
        Hammer_Drop(0);
        Gfx_Debris(cx, cy, 0.5f);
        break;
    }
}

// Where the match glows fly (Gfx_SetGlowTarget).
int Icon_Centre_X() { return Hammer_Icon_X + 33; }
int Icon_Centre_Y() { return Hammer_Icon_Y + 38; }

bool Pointer_On_Icon() {
    return Mouse_X >= Hammer_Icon_X && Mouse_X <= Hammer_Icon_X + Hammer_Icon_W &&
           Mouse_Y >= Hammer_Icon_Y && Mouse_Y <= Hammer_Icon_Y + Hammer_Icon_H;
}

} // namespace

void Hammer_Reset(int level) {
    Hammer_Points = 0;
    Hammer_In_Hand = 0;
    Hammer_Panel_X = 734, Hammer_Panel_Y = 471;
    Hammer_Icon_X = 705, Hammer_Icon_Y = 436;
    // This must follow the icon position above, since the target is computed from it.
    Gfx_SetGlowTarget(Icon_Centre_X(), Icon_Centre_Y());
    Hammer_Oval2_X = Hammer_Oval3_X = 682;
    Hammer_Oval2_Y = Hammer_Oval3_Y = 413;
    Hammer_Level = 1;
    Img_Hammer_Cursor = Img_Hammer;
    // Below level 3 the hammer is off: matches add no points and Hammer_Update returns at once.
    Hammer_Disabled = level < 3 ? 1 : 0;
    Hammer_Blink_Cnt = 0;
}

void Hammer_SetPoints(int points) { Hammer_Points = points; }

void Hammer_AddTestPoints() {
    // Eight matches of five add 8 x 8 = 64 points by the normal route, so any threshold on the way
    // sets off its effects. Each of them sets the combo multiplier to 8, hence the copy put back
    // at the end. While the hammer is disabled nothing is added.
    const int combo = Combo_Multiplier;
    Match_Count = 5;
    Combo_Multiplier = 2;
    for (int i = 0; i < 8; ++i) Hammer_AddMatchPoints();
    Match_Count = 0;
    Combo_Multiplier = combo;
}

// The charge rises far faster than the length: one match of six is worth sixteen matches of three.
int Hammer_PointsFor(int n) {
    if (n >= 6) return 16;
    if (n == 5) return 8;
    if (n == 4) return 4;
    if (n == 3) return 1;
    return 0;
}

void Hammer_AddMatchPoints() {
    if (Hammer_Disabled == 1) return;
    // The charge before the addition is kept so that the loop at the end can tell a threshold just
    // crossed from one passed earlier.
    const int old = Hammer_Points;
    const int n = Match_Count;
    Hammer_Points += Hammer_PointsFor(n);

    if (n >= 4) {
        struct Long_Match {
            int combo;
            float volume, rate, spark_scale, spark_share;
        };
        static constexpr Long_Match table[3] = {{4, 0.3f, 2.0f, 0.75f, 0.75f},
                                                {8, 0.8f, 1.5f, 1.0f, 1.25f},
                                                {16, 1.0f, 1.0f, 1.5f, 1.5f}};
        // Lengths 4 and 5 take rows 0 and 1; 6 and longer share row 2.
        const Long_Match& m = table[std::min(n, 6) - 4];
        // Matches of four or more set the multiplier after the match itself was scored.
        Combo_Multiplier = m.combo;
        Sound_PlayObjAtX(Snd_4Gem, m.volume * Sound_FxVolume(), m.rate, Mouse_X, Mouse_Y);
        // The spark count follows the frame rate, held between 6 and 30: 60 frames a second give
        // 24, and a match of five then asks for 1.25 x 24 = 30.
        const int k = std::max(Trunc(std::min(30.0, 0.4 * Fps_Inst)), 6);
        if (!Board_Shell.plain_drawing())
            Gfx_MatchSparks(m.spark_scale, Trunc(m.spark_share * k),
                            std::span<const Point>(Match_List, std::min(n, Match_Pool_Size)),
                            Match_Color);
    }

    // A call adds at most 16 points, so it crosses at most one threshold.
    static constexpr int thresholds[3] = {Hammer_Level1_Points, Hammer_Level2_Points,
                                          Hammer_Level3_Points};
    for (int level = 1; level <= 3; ++level) {
        const int t = thresholds[level - 1];
        // A level is reported once, when it is crossed: with a threshold of 50, going from 48 to
        // 52 reports it, and going on from 50 does not.
        if (old < t && t <= Hammer_Points) Reach_Level(level);
    }
}

void Hammer_UpdateIconBox() {
    const Size s = Map_SizeOf(Hammer_Level);
    // The box is centred on the panel, so its corner moves with the picture's size: a width of 66
    // on a centre of 734 starts at 701.
    Hammer_Icon_X = Centred_X(s.w);
    Hammer_Icon_Y = Centred_Y(s.h);
    Gfx_SetGlowTarget(Icon_Centre_X(), Icon_Centre_Y());
}

void Hammer_PickUp() {
    if (Hammer_Points < Hammer_Level1_Points) {
        // Too small a charge takes nothing: points, level and hand stay as they were.
        Hammer_Flash_Timer = 50;
        return;
    }
    Hammer_Level = Hammer_Points >= Hammer_Level3_Points   ? 3
                   : Hammer_Points >= Hammer_Level2_Points ? 2
                                                           : 1;
    Img_Hammer_Cursor = Hammer_Level == 3   ? Img_Hammer3
                        : Hammer_Level == 2 ? Img_Hammer2
                                            : Img_Hammer;
    // The charge is saved before it is emptied, so that Hammer_Drop(1) can return it. Matches made
    // while the hammer is held count up from zero.
    Hammer_Points_Saved = Hammer_Points;
    Hammer_Points = 0;
    Hammer_In_Hand = 1;
    Board_Shell.hammer_taken();
    // No cell has the position -1, so the selection frame disappears from the board.
    Selected_Cell = Point{-1, -1};
}

void Hammer_Drop(int restore) {
    Hammer_In_Hand = 0;
    if (restore == 1) Hammer_Points = Hammer_Points_Saved; // points earned while holding are lost
    Board_Shell.hammer_released();
}

void Hammer_Update() {
    if (Hammer_Disabled == 1) return;
    if (Hammer_In_Hand == 1) {
        // The right button is tested first: if both buttons are hit in one frame, the hammer is
        // put back and does not strike.
        if (Mouse_Right_Hit == 1) {
            Hammer_Drop(1);
        } else if (Mouse_Hit == 1) {
            if (Cursor_In_Table == 0)
                Hammer_Drop(1);
            else
                Strike(Cursor_Cell.x, Cursor_Cell.y);
        }
        // Without this return, the right click that put the hammer back and restored its points
        // would pick it up again below.
        return;
    }
    if (Hammer_Points < Hammer_Level1_Points) return;
    if (Mouse_Right_Hit == 1) {
        Hammer_PickUp();
        return;
    }
    // The box is brought up to date before the pointer is tested against it.
    Hammer_UpdateIconBox();
    if (Mouse_Hit == 1 && Pointer_On_Icon()) Hammer_PickUp();
}

void Hammer_StrikeStep() {
    if (Hammer_Queue_Cnt < 1) return;
    Hammer_Strike_Timer -= FrameTime_Sec;
    if (Hammer_Strike_Timer > 0) return;
    // The interval starts afresh and does not carry the overshoot, so a long frame brings one
    // blow, not several.
    Hammer_Strike_Timer = Hammer_Blow_Interval;
    // The count drops first and then serves as the index: with 3 left, the blow goes to entry 2.
    // The bound keeps the index inside the array.
    Hammer_Queue_Cnt = std::min(Hammer_Queue_Cnt, Hammer_Queue_Size) - 1;
    Hammer_Target& t = Hammer_Queue[Hammer_Queue_Cnt];
    Piece* p = t.piece;
    t.piece = nullptr;
    // A piece that moved, left the board or is moving now is passed over, not retried.
    if (Strikable(p) && Table_Inside(t.x, t.y) && Table[t.x][t.y].piece_id == p) {
        Piece_Blast(p, t.x, t.y);
        Strip_Tile(t.x, t.y);
    }
    if (Board_Checks_On) Board_CheckInvariants();
}

void Hammer_DrawCursor() {
    if (Hammer_In_Hand != 1) return;
    Draw_SetScale(1, 1);
    Draw_Image(Img_Hammer_Cursor, static_cast<float>(Mouse_X + 30),
               static_cast<float>(Mouse_Y + 40), 0);
    Draw_SetScale(1, 1);
}
