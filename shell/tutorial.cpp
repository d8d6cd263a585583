#include "shell/tutorial.h"

#include "board/hammer.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/piece.h"
#include "board/table.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/hud.h"
#include "shell/levelflow.h"
#include "shell/timer.h"
#include "shell/tipbox.h"

namespace {
constexpr float Arrow_Rot_Start = -45; // every arrow swings in from above...
constexpr float Arrow_Rot_End = 0;     // ...to point straight right
constexpr int NoTile_Streak_Tip = 10;  // swap matches off the tiles before tip 14 steps in

// What a level's first tip points at.
enum Tip_Subject {
    SUBJECT_NONE,
    SUBJECT_HINT, // the gem of a swap that makes a match of the tip's length
    SUBJECT_HOURGLASS,
    SUBJECT_HAMMER,
    SUBJECT_CHAINED, // a piece with a chain
    SUBJECT_PEARL,
    SUBJECT_DOUBLE, // a piece with two chains
    SUBJECT_SILVER, // the corner of a cell with a silver tile
    SUBJECT_BOMB,
    SUBJECT_BOULDER,
    SUBJECT_LAUNCHER,
};

struct Level_Tip {
    int level, tip, button, pauses;
    Tip_Subject subject;
    int hint_extra = 0; // the hinted match's length over the shortest
};

const Level_Tip Level_Tips[] = {
    {1, 0, 0, 0, SUBJECT_HINT},      {2, 3, 1, 1, SUBJECT_HOURGLASS},  {3, 5, 1, 1, SUBJECT_HAMMER},
    {4, 8, 1, 1, SUBJECT_HINT, 1},   {5, 12, 1, 1, SUBJECT_CHAINED},   {6, 13, 1, 1, SUBJECT_PEARL},
    {7, 15, 1, 1, SUBJECT_DOUBLE},   {8, 16, 1, 1, SUBJECT_SILVER},    {13, 17, 1, 1, SUBJECT_BOMB},
    {16, 18, 1, 1, SUBJECT_BOULDER}, {20, 19, 0, 0, SUBJECT_LAUNCHER},
};

int Seen(int tip) { return Tips_Seen[Player_Crt][tip]; }
bool Tutorial_Level() { return Level_Crt >= 1 && Level_Crt <= 3; } // where tip 14's streak counts

// The arrow's point reaches (x, y) from the left.
void Point_At(int x, int y) {
    TipBox_OpenAt(x - TipBox_Arrow_Reach, y, Arrow_Rot_Start, Arrow_Rot_End);
}

// Whether cell (x, y) holds the subject, and where the arrow then points.
bool Shows_Subject(Tip_Subject subject, int x, int y, Point* target) {
    const Table_cell& cell = Table[x][y];
    if (cell.is_void) return false;
    if (subject == SUBJECT_SILVER) {
        *target = Point{Cell_X(x), Cell_Y(y)};
        return cell.background == 2;
    }
    const Piece* p = cell.piece_id;
    if (!p) return false;
    *target = Point{p->x, p->y};
    switch (subject) {
    case SUBJECT_CHAINED:
        return p->shields_count > 0;
    case SUBJECT_PEARL:
        return p->color == KIND_PEARL;
    case SUBJECT_DOUBLE:
        return p->shields_count >= 2;
    case SUBJECT_BOMB:
        return p->bomb != 0;
    case SUBJECT_BOULDER:
        return p->color == KIND_TAR;
    case SUBJECT_LAUNCHER:
        return p->color == KIND_LAUNCHER;
    default:
        return false;
    }
}

// The first cell of each column that holds the subject points the arrow again, so it ends at the
// topmost one in the rightmost such column.
void Point_At_Subject(Tip_Subject subject) {
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            Point target;
            if (Shows_Subject(subject, x, y, &target)) {
                Point_At(target.x, target.y);
                break;
            }
        }
}

// A hint search at once from the board's middle; its sparkles outline the swap.
void Point_At_Hint(int length) {
    MoveHint_SearchNow(Table_X0 + Table_Pix_W / 2, Table_Y0 + Table_Pix_H / 2, length);
    if (MoveHint_Best_Dist != -1) Point_At(Cell_X(MoveHint_X1), Cell_Y(MoveHint_Y1));
}

void Point_For(const Level_Tip& t) {
    switch (t.subject) {
    case SUBJECT_NONE:
        break;
    case SUBJECT_HINT:
        Point_At_Hint(Match_Min_Len + t.hint_extra);
        break;
    case SUBJECT_HOURGLASS:
        Point_At(Hourglass_X + 8, Hourglass_Y + 40);
        break;
    case SUBJECT_HAMMER:
        Point_At(Hammer_Icon_X, Hammer_Icon_Y + 20);
        break;
    default:
        Point_At_Subject(t.subject);
        break;
    }
}

// A piece the first hammer would take: resting, whole and free of chains, so the strike the
// arrow suggests is never refused.
bool Strikeable(const Piece* p) {
    return p && p->shields_count <= 0 && p->falling == 0 && p->swap_state == 0 &&
           p->entering_table == 0;
}

void Point_At_Strike() {
    for (int x = 0; x < Table_W; ++x)
        for (int y = 1; y < Table_H; ++y) {
            const Piece* p = Table[x][y].piece_id;
            if (Table[x][y].is_void || !Strikeable(p) || Table_RemovalMakesMatch(x, y) == 0)
                continue;
            Point_At(p->x, p->y);
            return;
        }
}
} // namespace

void Tutorial_LevelTips() {
    for (const Level_Tip& t : Level_Tips) {
        if (t.level != Level_Crt) continue;
        if (t.tip == 3 && Relaxed_Mode == 1) break; // no hourglass in relaxed play
        // Only a tip that opened points: a refused one must neither move another tip's bubble nor
        // start the hint early on every replay.
        if (TipBox_Open(t.tip, t.button, t.pauses) == 1) Point_For(t);
        break;
    }
    if (Tutorial_Level() && Tip_NoTileStreak != -1) Tip_NoTileStreak = 0;
}

void Tutorial_TurnTips() {
    if (TipBox_Visible == 1 && TipBox_TipId == 0) TipBox_Close();
    if (Level_Crt == 1 && Moves_Count >= 3) TipBox_Open(1, 1, 1);
    if (!Tutorial_Level() || Tip_NoTileStreak == -1 || Match_By_Swap != 1) return;

    bool on_tile = false;
    for (int i = 0; i < Match_Count && !on_tile; ++i) {
        const Point c = Match_List[i];
        on_tile = Table_Inside(c.x, c.y) && Table[c.x][c.y].background > 0;
    }
    if (on_tile) {
        Tip_NoTileStreak = 0;
        return;
    }
    Tip_NoTileStreak += 1;
    if (Tip_NoTileStreak >= NoTile_Streak_Tip && TipBox_Open(14, 1, 1) == 1) Tip_NoTileStreak = -1;
}

void Tutorial_WellDoneTip() {
    if (Level_Crt == 1 && (TipBox_TipId == 2 || Seen(1) == 1)) TipBox_Open(2, 1, 1);
}

void Tutorial_HammerTips() {
    if (Level_Crt == 3) {
        if (TipBox_Open(6, 0, 0) == 1) Point_At(Hammer_Icon_X + 8, Hammer_Icon_Y + 10);
    } else if (Level_Crt == 4) {
        TipBox_Open(9, 1, 1);
    }
}

void Tutorial_Hammer2Tip() {
    if (Seen(9) == 1) TipBox_Open(10, 1, 1);
}

void Tutorial_Hammer3Tip() {
    if (Seen(9) == 1) TipBox_Open(11, 1, 1);
}

void Tutorial_HammerUseTip() {
    if (Level_Crt != 3) return;
    if (TipBox_Visible == 1 && TipBox_TipId == 6) TipBox_Close();
    if (TipBox_Open(7, 0, 0) == 1) Point_At_Strike();
}

int Tutorial_ClickAllowed() {
    if (TipBox_Visible != 1) return 1;
    const int x = Cursor_Cell.x, y = Cursor_Cell.y;
    if (!Table_Inside(x, y)) return 1;
    switch (TipBox_TipId) {
    case 0: {
        // Only a gem that can make a match with one of its neighbours.
        return Table_CellCanMatch(x, y, Match_Min_Len);
    }
    case 6:
        return 0; // only the hammer icon (or the right button) goes on from here
    case 19: {
        const Piece* p = Table[x][y].piece_id;
        if (!p) return 1;
        if (p->color != KIND_LAUNCHER) return 0;
        TipBox_Close();
        return 1;
    }
    default:
        return 1;
    }
}
