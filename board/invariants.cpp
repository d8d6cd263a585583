/*
 * Looks for contradictions between two records of the board: the cells of Table and the list of
 * pieces. One pass over the cells checks each and notes which cell holds which piece; a second
 * pass over the list compares the pieces on the grid with those notes. The first contradiction
 * found comes back as text, an empty string meaning none, and goes to the handler in Board_Shell.
 */
#include "board/invariants.h"

#include "board/host.h"
#include "board/piece.h"
#include "board/table.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace {

std::string Describe_Cell(int x, int y) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

std::string Describe_Piece(const Piece* p) {
    return "piece #" + std::to_string(p->unique_id) + " kind " + std::to_string(p->color);
}

// Rockets and pieces on a curve lie outside the cells: the first pass rejects one held by a cell,
// the second skips it.
bool On_Grid(const Piece* p) { return p->color != KIND_ROCKET && p->moving_on_bezier == 0; }

} // namespace

std::string Board_FindInconsistency() {
    // Every piece a cell holds, with the cell holding it.
    std::unordered_map<const Piece*, Point> held;
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) {
            const Table_cell& c = Table[x][y];
            if (c.is_void && (c.piece_id || c.busy))
                return "void cell " + Describe_Cell(x, y) + " holds or reserves a piece";
            if (c.busy == Cell_Busy_Placeholder && c.busy_delay <= 0)
                return "cell " + Describe_Cell(x, y) +
                       " reserved by the placeholder with no delay running";
            if (const Piece* p = c.piece_id) {
                if (p->removed)
                    return "cell " + Describe_Cell(x, y) + " holds removed " + Describe_Piece(p);
                if (!On_Grid(p))
                    return "cell " + Describe_Cell(x, y) + " holds off-grid " + Describe_Piece(p);
                // emplace leaves an existing entry alone, so on a second find `it` still names the
                // first cell and the text can give both.
                auto [it, fresh] = held.emplace(p, Point{x, y});
                if (!fresh)
                    return Describe_Piece(p) + " held by " +
                           Describe_Cell(it->second.x, it->second.y) + " and " +
                           Describe_Cell(x, y);
            }
            // A cell may hold one piece while another reserves it. The placeholder is ruled out
            // before b's fields are read.
            if (const Piece* b = c.busy; b && b != Cell_Busy_Placeholder) {
                if (b->removed)
                    return "cell " + Describe_Cell(x, y) + " reserved by removed " +
                           Describe_Piece(b);
                if (b->falling == 0 || b->x_cell_dest != x || b->y_cell_dest != y)
                    return "cell " + Describe_Cell(x, y) + " reserved by " + Describe_Piece(b) +
                           " which is not moving into it";
            }
        }

    std::string fault;
    Pieces_ForEach([&](const Piece* p) {
        // The walk over the pieces is not stopped by a fault, so this test keeps the first one
        // from being overwritten.
        if (!fault.empty() || !On_Grid(p)) return;
        auto it = held.find(p);
        if (it == held.end()) {
            fault = Describe_Piece(p) + " is listed but no cell holds it";
            return;
        }
        const Point cell = it->second;
        // A piece falling from (3,4) to (3,5) is still held by (3,4), while (3,5) names it in
        // busy. The destination is tested to be inside before it indexes Table.
        if (p->falling != 0) {
            if (p->x_cell_src != cell.x || p->y_cell_src != cell.y)
                fault = "falling " + Describe_Piece(p) + " is not held by its source cell";
            else if (!Table_Inside(p->x_cell_dest, p->y_cell_dest) ||
                     Table[p->x_cell_dest][p->y_cell_dest].busy != p)
                fault = "falling " + Describe_Piece(p) + " has no reservation at " +
                        Describe_Cell(p->x_cell_dest, p->y_cell_dest);
        } else if (p->swap_state == 0 && (p->x != Cell_X(cell.x) || p->y != Cell_Y(cell.y))) {
            fault = "resting " + Describe_Piece(p) + " is not at the corner of its cell " +
                    Describe_Cell(cell.x, cell.y);
        }
        if (!fault.empty()) return;
        if (p->swap_state == 1 || p->swap_state == 2) {
            const Piece* q = p->swap_pair;
            if (!q || q->removed || q->swap_state != 3)
                fault = "swap leader " + Describe_Piece(p) + " has no live partner";
        } else if (p->swap_state == 3) {
            bool led = false;
            // Searches the whole list for a leader pointing at p, so the pair is checked from both
            // ends.
            Pieces_ForEach([&](const Piece* l) {
                if (l->swap_pair == p && (l->swap_state == 1 || l->swap_state == 2)) led = true;
            });
            if (!led) fault = "swap partner " + Describe_Piece(p) + " has no leader";
        }
    });
    return fault;
}

void Board_CheckInvariants() {
    const std::string fault = Board_FindInconsistency();
    if (fault.empty()) return;
    // The default handler aborts; with one that returns, the check ends here and the caller
    // carries on.
    Board_Shell.invariant_broken(fault);
}

void Board_StopOnInvariant(const std::string& what) {
    std::fprintf(stderr, "board invariant broken: %s\n", what.c_str());
    std::abort();
}
