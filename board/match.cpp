#include "board/match.h"

#include "board/piece.h"
#include "board/resolve.h"

namespace {

// Marks are cleared by bumping a generation instead of rewriting every cell: the cascade pass
// starts a search at every cell of the board, each of which would otherwise clear them all.
uint32_t Marks_Stamp[Table_Max][Table_Max];

} // namespace

Match_Mark& Match_MarkAt(int x, int y) {
    Match_Mark& m = Match_Marks[x][y];
    if (Marks_Stamp[x][y] != Match_Marks_Generation) {
        Marks_Stamp[x][y] = Match_Marks_Generation;
        m.dirs = 0;
        m.kind = -1;
    }
    return m;
}

namespace {

Match_Mark& Mark(int x, int y) { return Match_MarkAt(x, y); }

bool Inside(int x, int y) { return Table_Inside(x, y); }

void Append_Run() {
    if (Run_Cnt < Match_Min_Len - 1) return;
    for (int i = 0; i < Run_Cnt; ++i) Match_List[Match_Count++] = Run_List[i];
}

} // namespace

void Match_InitPools() {
    Match_Min_Len = 3;
    Match_Count = 0;
}

int Match_CanStart(int x, int y, int by_swap, int test) {
    Match_Count = 0;
    if (!Inside(x, y)) return 0;
    const Piece* p = Table[x][y].piece_id;
    if (!p) return 0;
    if (p->falling != 0 || p->swap_state != 0) return 0;
    if (test == 1 && p->shields_count > 0) return 0;
    if (p->color == KIND_LAUNCHER) return 0;
    if (by_swap == 0 && p->color == KIND_PEARL) return 0;
    return 1;
}

void Match_ClearMarks() {
    if (++Match_Marks_Generation == 0) { // wrapped: every stamp could look current again
        for (auto& column : Marks_Stamp)
            for (uint32_t& s : column) s = 0;
        Match_Marks_Generation = 1;
    }
    Match_Count = 0;
    Match_Has_Red_Bacteria = 0;
    Match_Has_Tar = -1;
    Match_Has_Laser = 0;
}

int Match_StepCell(int x, int y, int direction, int side) {
    if (!Inside(x, y)) return -1;
    const Table_cell& cell = Table[x][y];
    if (cell.is_void) return -1;
    Match_Mark& mark = Mark(x, y);
    if (mark.dirs & direction) return -1;
    const Piece* p = cell.piece_id;
    if (!p || p->falling != 0 || p->swap_state != 0 || p->color == KIND_LAUNCHER) return -1;

    int& c = side == 1 ? Run_Color : Run_Back_Color;
    if (c == KIND_PEARL)
        c = p->color; // the side takes the first real kind it meets (a pearl leaves it at 8)
    else if (p->color != KIND_PEARL && p->color != c)
        return -1;

    // A pearl one run has claimed for a kind is closed to runs of another kind.
    if (mark.kind == -1 || mark.kind == KIND_PEARL)
        mark.kind = c;
    else if (mark.kind != c)
        return -1;

    // A cell some earlier scan of this search touched lets the run pass but is not counted again.
    if (mark.dirs == 0) {
        if (side == 1)
            Run_List[Run_Cnt++] = Point{x, y};
        else
            Run_Back_List[Run_Back_Cnt++] = Point{x, y};
    }
    mark.dirs |= direction;
    return 1;
}

void Match_ScanLine(int x, int y, int direction) {
    Run_Cnt = 0;
    Run_Back_Cnt = 0;
    Run_Color = Run_Back_Color = Mark(x, y).kind;
    const int dx = direction == Match_Dir_Horizontal ? 1 : 0;
    const int dy = direction == Match_Dir_Vertical ? 1 : 0;
    for (int cx = x + dx, cy = y + dy; Match_StepCell(cx, cy, direction, 1) == 1;
         cx += dx, cy += dy) {
    }
    for (int cx = x - dx, cy = y - dy; Match_StepCell(cx, cy, direction, 2) == 1;
         cx -= dx, cy -= dy) {
    }

    if (Run_Color == Run_Back_Color || Run_Color == KIND_PEARL || Run_Back_Color == KIND_PEARL) {
        for (int i = 0; i < Run_Back_Cnt; ++i) Run_List[Run_Cnt++] = Run_Back_List[i];
        return;
    }
    // A pearl whose two sides took different kinds: each side must make a run on its own.
    if (Run_Cnt < Match_Min_Len - 1) Run_Cnt = 0;
    if (Run_Back_Cnt >= Match_Min_Len - 1)
        for (int i = 0; i < Run_Back_Cnt; ++i) Run_List[Run_Cnt++] = Run_Back_List[i];
}

void Match_FindAt(int x, int y, int by_swap, int test) {
    if (!Match_CanStart(x, y, by_swap, test)) return;
    Match_By_Swap = by_swap;
    Match_Color = Table[x][y].piece_id->color;
    Match_ClearMarks();

    Match_List[0] = Point{x, y};
    Match_Count = 1;
    Match_Mark& start = Mark(x, y);
    start.dirs = Match_Dir_Vertical | Match_Dir_Horizontal;
    start.kind = Match_Color;

    Match_ScanLine(x, y, Match_Dir_Vertical);
    Append_Run();
    Match_ScanLine(x, y, Match_Dir_Horizontal);
    Append_Run();
    if (Match_Count < Match_Min_Len) return;

    // Grow through crossing runs. Every pass re-walks all earlier entries: a pearl's claimed kind
    // can change between passes, so an old entry may reach further than it did.
    for (;;) {
        const int before = Match_Count;
        for (int i = 0; i < before; ++i) {
            const Point e = Match_List[i];
            const int dirs = Mark(e.x, e.y).dirs; // read at the entry's own turn
            if (!(dirs & Match_Dir_Vertical)) {
                Match_ScanLine(e.x, e.y, Match_Dir_Vertical);
                Append_Run();
            }
            if (!(dirs & Match_Dir_Horizontal)) {
                Match_ScanLine(e.x, e.y, Match_Dir_Horizontal);
                Append_Run();
            }
        }
        if (Match_Count == before) break;
    }

    for (int i = 0; i < Match_Count; ++i) {
        const Piece* p = Table[Match_List[i].x][Match_List[i].y].piece_id;
        if (!p) continue;
        if (p->laser != 0) Match_Has_Laser = 1;
        if (p->color == KIND_TAR) Match_Has_Tar = 1;
        if (p->color == KIND_BACTERIA_RED) Match_Has_Red_Bacteria = 1;
    }
}

void Table_CheckAllMatches() {
    // Cascades wait for a frame in which nothing falls or slides.
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            const Piece* p = Table[x][y].piece_id;
            if (p && p->falling != 0) return;
        }
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            Match_FindAt(x, y, 0, 0);
            Matches_Process();
        }
}
