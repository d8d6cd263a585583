#include "board/resolve.h"

#include "board/bacteria.h"
#include "board/bezier.h"
#include "board/clock.h"
#include "board/hammer.h"
#include "board/host.h"
#include "board/launcher.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "effects/gfx.h"
#include "effects/sound.h"
#include "platform/frametimer.h"

#include <algorithm>

namespace {

// Screen position of a cell's centre, where effects and blast sounds start.
int Centre_Screen_X(int x) { return Table_X0 + x * Cell_W - View_Offset_X + Cell_Half_W; }
int Centre_Screen_Y(int y) { return Table_Y0 + y * Cell_H - View_Offset_Y + Cell_Half_H; }

// The events of a match that sound once for the whole match, counted where the piece lies.
void Count_Event(int slot, const Piece* p) { Sound_CountEvent(slot, p->x, p->y); }

// The rate of the next hit sound falls with every piece hit in a row.
void Next_Hit_Rate(const Piece* p) {
    Match_Hit_Rate = std::max(p->color * 7 + 30 - (Match_Hits + 1), 30) / 100.0f;
    Match_Hits += 1;
}

bool Is_Bacteria(const Piece* p) {
    return p->color == KIND_BACTERIA_RED || p->color == KIND_BACTERIA;
}

// Puts a piece whose swap was cut short back into the cell that holds it.
void Snap_To_Cell(Piece* q, int cx, int cy) {
    q->swap_state = 0;
    q->swap_pair = nullptr;
    q->x = Cell_X(cx);
    q->y = Cell_Y(cy);
    q->xr = static_cast<float>(q->x);
    q->yr = static_cast<float>(q->y);
}

} // namespace

void Cell_Reserve(int x, int y, int ms) {
    Table_cell& cell = Table[x][y];
    if (cell.busy && cell.busy != Cell_Busy_Placeholder) return; // a piece is already on its way in
    cell.busy = Cell_Busy_Placeholder;
    cell.busy_delay = ms;
}

void Piece_ReleaseCells(Piece* p) {
    if (!p) return;
    if (p->falling != 0) {
        if (Table_Inside(p->x_cell_dest, p->y_cell_dest)) {
            Table_cell& dest = Table[p->x_cell_dest][p->y_cell_dest];
            if (dest.busy == p) dest.busy = nullptr;
            if (dest.piece_id == p) dest.piece_id = nullptr;
        }
        p->falling = 0;
    }
    if (p->swap_state == 1 || p->swap_state == 2) {
        // The leader lies in its source cell, the partner in the leader's destination.
        Piece* partner = p->swap_pair;
        if (partner && !partner->removed && partner->swap_state == 3)
            Snap_To_Cell(partner, p->x_cell_dest, p->y_cell_dest);
    } else if (p->swap_state == 3) {
        Pieces_ForEach([&](Piece* leader) {
            if (leader->swap_pair == p && (leader->swap_state == 1 || leader->swap_state == 2))
                Snap_To_Cell(leader, leader->x_cell_src, leader->y_cell_src);
        });
    }
    p->swap_state = 0;
    p->swap_pair = nullptr;
}

void Matches_Process() {
    Match_BonusTime();
    if (Match_Count < Match_Min_Len) return;
    Board_Shell.match_scored();

    if (Match_Has_Tar == 1 && Match_By_Swap == 0)
        Score_Add(500); // a boulder that fell into a match
    if (Match_Has_Tar <= 0) {
        // Scored with the multiplier in force before it; the hammer points may then raise it.
        Score_AddCombo(Match_Count * 10);
        Hammer_AddMatchPoints();
    }
    MoveHint_Timer = 8000 - std::min(Easyness * 1000, 4000);

    Match_Points = 0;
    Match_Hits = 0;
    Bezier_SetupGroupPath();
    Sound_ClearEvents();

    const int n = Match_Count;
    for (int i = 0; i < n; ++i) Piece_Hit(Match_List[i].x, Match_List[i].y);

    struct Accum_Sound {
        int slot;
        float volume;
    };
    static constexpr Accum_Sound sounds[] = {
        {SFX_CHAIN, 0.5f}, {SFX_EXPLOSION, 0.3f}, {SFX_BACTERIA, 0.5f}, {SFX_LASER, 0.5f}};
    for (const Accum_Sound& s : sounds) Sound_PlayEvents(s.slot, s.volume * Sound_FxVolume());
}

void Piece_Hit(int x, int y) {
    if (!Table_Inside(x, y)) return;
    Table_cell& cell = Table[x][y];
    Piece* p = cell.piece_id;
    if (!p || p->triggered != 0) return;

    if (p->shields_count > 0) {
        p->shields_count -= 1;
        Count_Event(SFX_CHAIN, p);
        Gfx_ChainLinks(p->x + Cell_Half_W, p->y + Cell_Half_H);
        Match_Points += 62;
        return;
    }

    p->triggered = 1;
    if (p->bomb == 1) {
        Cell_Explode(x - 1, y);
        Cell_Explode(x + 1, y);
        Cell_Explode(x, y + 1);
        Cell_Explode(x, y - 1);
        Gfx_Debris(p->x, p->y, cell.background > 0 ? 0.1f : 0.0f);
        Count_Event(SFX_EXPLOSION, p);
    } else if (p->laser == 1) {
        Laser_Fire(x, y);
        Gfx_LineFlash(p->x, p->y);
        Count_Event(SFX_LASER, p);
    } else if (p->golden == 1) {
        // Never below the current time: bought time may already stand above the maximum.
        Time_Left = std::max(Time_Left, std::min(Time_Left + 10000, Time_Max));
    } else if (p->color == KIND_BACTERIA_RED) {
        Count_Event(SFX_BACTERIA, p);
    } else if (p->color == KIND_BACTERIA) {
    } else if (p->color < KIND_PEARL) {
        Sound_PlayDelayed(SFX_HIT, Match_Hit_Rate, 0.5f * Sound_FxVolume(), Match_Points, 0, p->x,
                          p->y);
    }

    switch (p->color) {
    case KIND_BACTERIA_RED:
        Bacteria_OnHit(x, y);
        break;
    case KIND_ITEM1:
        Item10_OnHit(x, y);
        break;
    case KIND_ITEM2:
        Item11_OnHit(x, y);
        break;
    case KIND_ITEM3:
        Item14_OnHit(x, y);
        break;
    default:
        break;
    }

    Next_Hit_Rate(p); // used by the next hit, not this one
    if (cell.background != 0) Match_Points += 16;
    Cell_RemovePiece(x, y);
    // A bomb takes its own cell's last layer too; a silver tile it did not break keeps one.
    if (p->bomb == 1 && cell.background == 1) Cell_RemoveBackground(x, y);

    if (Is_Bacteria(p))
        Piece_StartBezier(p); // flies off along the match's path and leaves the list at its end
    else
        Piece_Remove(p);
    Match_Points += 62;
}

void Piece_Blast(Piece* p, int x, int y) {
    if (!p || !Table_Inside(x, y)) return;
    if (p->shields_count > 0) {
        p->shields_count = 0;
        Count_Event(SFX_CHAIN, p);
        Gfx_ChainLinks(p->x + Cell_Half_W, p->y + Cell_Half_H);
    }
    const int sx = Centre_Screen_X(x), sy = Centre_Screen_Y(y);
    Gfx_Glitter(sx, sy);

    Table_cell& cell = Table[x][y];
    if (cell.piece_id == p) cell.piece_id = nullptr;
    Piece_ReleaseCells(p);
    Cell_Reserve(x, y, Reserve_Blast_Ms);

    Sound_PlayDelayed(SFX_HIT, Match_Hit_Rate, 0.5f * Sound_FxVolume(), Match_Points, 0, sx, sy);
    Next_Hit_Rate(p);
    Match_Points += 8;
    Piece_Remove(p);
}

void Cell_Explode(int x, int y) {
    if (!Table_Inside(x, y)) return;
    Table_cell& cell = Table[x][y];
    Piece* p = cell.piece_id;
    if (!p) return;
    Gfx_Debris(p->x, p->y, cell.background > 0 ? 0.1f : 0.0f);
    Piece_Blast(p, x, y);
    if (cell.background > 0) Cell_RemoveBackground(x, y);
}

void Cell_RemovePiece(int x, int y) {
    if (!Table_Inside(x, y)) return;
    Table_cell& cell = Table[x][y];
    Piece* p = cell.piece_id;
    if (!p) return;
    cell.piece_id = nullptr;
    Piece_ReleaseCells(p);

    // The flags are those of the most recent search, also for removals outside a match.
    if (!Is_Bacteria(p)) {
        if (Match_Has_Tar == 1 && Match_By_Swap == 1) {
            cell.background = cell.bg_initial; // a swapped boulder match restores the tile
            Sound_PlayObjAtX(Snd_Boulder, Sound_FxVolume(), 0.5f, Mouse_X, Mouse_Y);
            Gfx_SmokeBurst(p->x, p->y, 0.1f);
        } else if (Match_Has_Laser == 0) {
            Cell_RemoveBackground(x, y); // a match that holds a laser breaks no tiles
        }
    }
    Cell_Reserve(x, y, Match_By_Swap == 1 ? Reserve_After_Swap_Ms : Reserve_Cascade_Ms);
}

void Cell_RemoveBackground(int x, int y) {
    if (!Table_Inside(x, y)) return;
    Table_cell& cell = Table[x][y];
    if (cell.is_void) return; // a void cell's background is its contour variant, not a tile
    const int sx = Centre_Screen_X(x), sy = Centre_Screen_Y(y);
    if (cell.background > 0) {
        Board_Shell.tile_broken();
        Sound_PlayAt(SFX_GLASS, Sound_FxVolume(), 1.0f, Cell_X(x), Cell_Y(y), 0);
        Gfx_Explosion(sx, sy);
        cell.background -= 1;
        if (cell.background == 0) cell.Cycle_Cnt = 1; // one more cycle of the now plain tile
    } else {
        Gfx_Glitter(sx, sy);
    }
}
