/*
 * Sets up curved flights off the board: the group step picks one end point and one bend, then each
 * piece takes its control points from its own position. The group step comes first, since a
 * starting piece reads the bend and points at the shared end.
 */
#include "board/bezier.h"

#include "board/match.h"
#include "board/piece.h"
#include "platform/values.h"

void Bezier_InitPoints() {
    Bezier_Out = Point{};
    Bezier_End = Point{};
    Bezier_Step = 0.001f;
}

void Bezier_SetupGroupPathFor(const Point* cells, int count) {
    int sx = 0, sy = 0;
    for (int i = 0; i < count; ++i) {
        const Point& c = cells[i];
        if (!Table_Inside(c.x, c.y)) continue;
        // The mean of the pieces' positions; an empty cell counts as its own corner.
        const Piece* p = Table[c.x][c.y].piece_id;
        sx += p ? p->x : Cell_X(c.x);
        sy += p ? p->y : Cell_Y(c.y);
    }
    const int cx = count > 0 ? sx / count : 0;
    const int cy = count > 0 ? sy / count : 0;
    // With a view 800 wide, a mean x of 500 ends the path at -64, one of 300 at 864.
    Bezier_End.x = cx > View_W / 2 ? -64 : View_W + 64;
    Bezier_End.y = cy > View_H / 2 ? -64 : View_H + 64;
    Bezier_Bend = Rand(1, 2);
}

void Piece_StartBezier(Piece* p) {
    p->bz_pt0 = {p->x, p->y};
    if (Bezier_Bend == 1) {
        p->bz_pt1 = {0, p->y};
        p->bz_pt2 = {p->x, 0};
    } else {
        p->bz_pt1 = {p->x, 0};
        p->bz_pt2 = {0, p->y};
    }
    p->bz_pt3 = &Bezier_End; // shared: a later match retargets pieces still in flight
    p->bz_t = 0;
    p->moving_on_bezier = 1;
}

void Bezier_SetupGroupPath() { Bezier_SetupGroupPathFor(Match_List, Match_Count); }
