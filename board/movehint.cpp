#include "board/movehint.h"

#include "board/autoplay.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/movement.h"
#include "board/piece.h"
#include "board/table.h"
#include "effects/gfx.h"
#include "effects/revealwave.h"
#include "platform/frametimer.h"
#include "platform/values.h"

#include <algorithm>
#include <utility>

namespace {

// A free gem's kinds are the seven colours; a pick list may hold any kind, so a reshuffle draws
// until it gets a colour, or it would make a pearl or a launcher that looks like a plain gem.
int Random_Gem_Color() {
    for (int tries = 0; tries < 64; ++tries) {
        const int c = Color_Random();
        if (c >= 1 && c < KIND_PEARL) return c;
    }
    return Color_Last = Rand(1, KIND_PEARL - 1); // a pick list without a single gem colour
}

bool All_At_Rest() {
    bool settled = true;
    Pieces_ForEach([&](const Piece* p) { settled = settled && !Piece_InMotion(p); });
    return settled;
}

bool Can_Be_Replaced(const Piece* p) {
    return p && p->color >= 1 && p->color < KIND_PEARL && p->falling == 0 && p->swap_state == 0 &&
           p->shields_count == 0 && p->antigrav == 0 && p->gstar == 0;
}

// One gem changed at random: each candidate in scan order has one chance in five.
void Replace_One_Gem() {
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            Table_cell& cell = Table[x][y];
            Piece* old = cell.piece_id;
            if (cell.is_void || !Can_Be_Replaced(old) || Rand(1, 5) != 1) continue;
            const int px = old->x, py = old->y;
            Piece_Remove(old);
            // No sound, no score; a bomb, laser or golden attribute goes with the old gem.
            Piece* p = Piece_CreateColor(px, py, Random_Gem_Color());
            p->x_cell_src = x;
            p->y_cell_src = y;
            cell.piece_id = p;
            return;
        }
}

int Stop_At_First(int, int, int, int) { return 1; }

int Offer_To_Hint(int x1, int y1, int x2, int y2) {
    MoveHint_ConsiderSwap(x1, y1, x2, y2);
    return 0;
}

} // namespace

bool Piece_IsFreeGem(const Piece* p) {
    return p && p->color >= 1 && p->color < KIND_PEARL && p->shields_count <= 0 &&
           p->falling == 0 && p->swap_state == 0;
}

int MoveHint_ScanSwaps(int (*found)(int x1, int y1, int x2, int y2)) {
    static constexpr int dx[4] = {-1, 1, 0, 0}, dy[4] = {0, 0, -1, 1};
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            const Table_cell& cell = Table[x][y];
            if (cell.is_void || !Piece_IsFreeGem(cell.piece_id)) continue;
            for (int d = 0; d < 4; ++d)
                if (Table_SwapMakesMatch(x, y, x + dx[d], y + dy[d]) == 1 &&
                    found(x, y, x + dx[d], y + dy[d]) != 0)
                    return 1;
        }
    return 0;
}

int Table_SwapMakesMatch(int x1, int y1, int x2, int y2) {
    // The tutorial's filter asks about whatever was clicked: a void or empty first cell has no
    // gem to move, and exchanging into a void cell would report a match through a hole.
    if (!Table_Inside(x1, y1) || !Table_Inside(x2, y2)) return 0;
    Table_cell& a = Table[x1][y1];
    Table_cell& b = Table[x2][y2];
    if (a.is_void || !a.piece_id || b.is_void || !b.piece_id) return 0;
    const Piece* q = b.piece_id;
    if (q->color >= KIND_PEARL || q->shields_count > 0 || q->falling != 0 || q->swap_state != 0)
        return 0;

    std::swap(a.piece_id, b.piece_id);
    int result = 0;
    Match_FindAt(x1, y1, 0, 1);
    if (Match_Count >= MoveHint_Min_Len) {
        result = Swap_ValidResult(x1, y1, x2, y2);
    } else {
        Match_FindAt(x2, y2, 0, 1);
        if (Match_Count >= MoveHint_Min_Len) result = Swap_ValidResult(x1, y1, x2, y2);
    }
    std::swap(a.piece_id, b.piece_id);
    return result;
}

int Swap_ValidResult(int, int, int, int) { return 1; }

int Table_CellCanMatch(int x, int y, int min_len) {
    MoveHint_Min_Len = min_len;
    const int dx[] = {-1, 1, 0, 0}, dy[] = {0, 0, -1, 1};
    for (int i = 0; i < 4; ++i)
        if (Table_SwapMakesMatch(x, y, x + dx[i], y + dy[i]) == 1) return 1;
    return 0;
}

int Table_RemovalMakesMatch(int x, int y) {
    Piece* column[Table_Max];
    int n = 0;
    for (int yy = y - 1; yy >= 0 && n < Table_Max; --yy) {
        const Table_cell& above = Table[x][yy];
        if (above.is_void || !above.piece_id || above.piece_id->shields_count > 0) break;
        column[n++] = above.piece_id;
    }
    if (n == 0) return 0;

    Piece* const struck = Table[x][y].piece_id;
    for (int i = 0; i < n; ++i) Table[x][y - i].piece_id = column[i];
    const int top = y - n;
    Table[x][top].piece_id = nullptr;
    bool found = false;
    for (int row = y; row > top && !found; --row) {
        Match_FindAt(x, row, 0, 1);
        found = Match_Count >= Match_Min_Len;
    }
    Table[x][y].piece_id = struck;
    for (int i = 0; i < n; ++i) Table[x][y - 1 - i].piece_id = column[i];
    return found ? 1 : 0;
}

void Table_CheckNoMoves() {
    if (Frames_Cnt % NoMoves_Check_Frames != 0 || RevealWave_Active == 1) return;
    if (Match_Count >= Match_Min_Len) return; // the last search found a match: it resolves first
    if (!All_At_Rest()) return;
    MoveHint_Min_Len = Match_Min_Len;
    if (MoveHint_ScanSwaps(Stop_At_First) == 1) return;
    Replace_One_Gem();
}

int MoveHint_Delay() { return 8000 - std::min(Easyness * 1000, 4000); }

void MoveHint_SearchNow(int ref_x, int ref_y, int min_len) {
    MoveHint_Timer = 0;
    MoveHint_Best_Dist = -1; // stays so when auto-play keeps the hint from searching
    MoveHint_Update(ref_x, ref_y, min_len);
}

void MoveHint_CountFrame() { ++Frames_Cnt; }

void MoveHint_Update(int ref_x, int ref_y, int min_len) {
    if (AutoPlay_On == 1) return;
    if (MoveHint_Timer > 0) {
        MoveHint_Timer = Trunc(MoveHint_Timer - FrameTime_Ms);
        return;
    }
    MoveHint_Timer = MoveHint_Delay();
    MoveHint_Ref_X = ref_x;
    MoveHint_Ref_Y = ref_y;
    MoveHint_Min_Len = min_len;
    MoveHint_Best_Dist = -1;
    MoveHint_ScanSwaps(Offer_To_Hint);
    if (MoveHint_Best_Dist != -1)
        MoveHint_ShowArrows(MoveHint_X1, MoveHint_Y1, MoveHint_X2, MoveHint_Y2);
}

void MoveHint_ConsiderSwap(int x1, int y1, int x2, int y2) {
    // To the moving gem's cell corner in board space, squared: only the order matters.
    const double ex = MoveHint_Ref_X - static_cast<double>(Cell_X(x1));
    const double ey = MoveHint_Ref_Y - static_cast<double>(Cell_Y(y1));
    const int d = Trunc(ex * ex + ey * ey);
    if (MoveHint_Best_Dist != -1 && MoveHint_Best_Dist <= d) return; // a tie keeps the earlier one
    MoveHint_Best_Dist = d;
    MoveHint_X1 = x1, MoveHint_Y1 = y1, MoveHint_X2 = x2, MoveHint_Y2 = y2;
}

int MoveHint_ShowArrows(int x1, int y1, int x2, int y2) {
    // Three edges of each cell, leaving out the shared one: together the pair's outline.
    auto outline = [](int cx, int cy, int ox, int oy) {
        const int l = Cell_X(cx), t = Cell_Y(cy);
        if (cx >= ox) Gfx_SparkleLine(l + Cell_W, t, 0, 1);
        if (cx <= ox) Gfx_SparkleLine(l, t + Cell_H, 0, -1);
        if (cy <= oy) Gfx_SparkleLine(l + Cell_W, t, -1, 0);
        if (cy >= oy) Gfx_SparkleLine(l, t + Cell_H, 1, 0);
    };
    outline(x1, y1, x2, y2);
    outline(x2, y2, x1, y1);
    return 1;
}
