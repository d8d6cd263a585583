/*
 * Turns text pictures into the global board and back, and drives that board frame by frame for the
 * tests. Board_Build splits a picture into cell tokens, clears the table, the pieces and the
 * rules' globals, then creates a piece for each kind it recognises. Board_Picture and Board_Tiles
 * read the same globals back as text. The mouse helpers only write the input globals, so nothing
 * reacts until Board_Frame runs Table_Update, which then sees the press or release once. All state
 * is global and shared between tests, which is why Board_Test resets it before each test and
 * empties the board afterwards.
 */
#include "support/ascii_board.h"

#include "board/host.h"
#include "board/invariants.h"
#include "board/levelfile.h"
#include "board/match.h"
#include "board/movehint.h"
#include "board/movement.h"
#include "board/piece.h"
#include "board/resolve.h"
#include "board/score.h"
#include "board/table.h"
#include "board/update.h"
#include "effects/revealwave.h"
#include "effects/sound.h"
#include "platform/frametimer.h"
#include "platform/values.h"
#include "shell/play.h"
#include "shell/startup.h"
#include "shell/timer.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace {

// A blank line still yields an empty row, so a row's index stays equal to its y on the board.
std::vector<std::vector<std::string>> Tokens(const Picture& pic) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : pic) {
        std::istringstream in(line);
        std::vector<std::string> row;
        for (std::string t; in >> t;) row.push_back(t);
        rows.push_back(row);
    }
    return rows;
}

// Zero means no piece: '.' ends here, and so does a character outside the dialect, which therefore
// builds an empty cell without complaint. A digit maps to its own value, '3' to 3.
int Kind_Of(char c) {
    switch (c) {
    case 'P':
        return KIND_PEARL;
    case 'L':
        return KIND_LAUNCHER;
    case 'T':
        return KIND_TAR;
    case 'X':
        return KIND_ITEM1;
    case 'Y':
        return KIND_ITEM2;
    case 'Z':
        return KIND_ITEM3;
    case 'R':
        return KIND_BACTERIA_RED;
    case 'B':
        return KIND_BACTERIA;
    default:
        return c >= '1' && c <= '7' ? c - '0' : 0;
    }
}

// The reverse of Kind_Of. A kind with no letter shows as '?', which Kind_Of would read back as an
// empty cell.
char Char_Of(int kind) {
    switch (kind) {
    case KIND_PEARL:
        return 'P';
    case KIND_LAUNCHER:
        return 'L';
    case KIND_TAR:
        return 'T';
    case KIND_ITEM1:
        return 'X';
    case KIND_ITEM2:
        return 'Y';
    case KIND_ITEM3:
        return 'Z';
    case KIND_BACTERIA_RED:
        return 'R';
    case KIND_BACTERIA:
        return 'B';
    default:
        return kind >= 1 && kind <= 7 ? static_cast<char>('0' + kind) : '?';
    }
}

void Reset_Rules_State() {
    Match_Count = 0;
    Match_By_Swap = 0;
    Match_Has_Tar = -1;
    Match_Has_Laser = 0;
    Match_Has_Red_Bacteria = 0;
    Match_Points = 0;
    Match_Hits = 0;
    Match_Hit_Rate = 0;
    Match_Score = 0;
    Match_Lives = 3;
    Combo_Multiplier = 1;
    Combo_Timer = 0;
    Bonus_Time_Pool = 0;
    Time_Max = 240000;
    Time_Left = 240000;
    Moves_Count = 0;
    Selected_Flag = 0;
    Drag_Active = 0;
    Selected_Cell = Point{};
    Cursor_Cell = Point{};
    Cursor_In_Table = 0;
    RevealWave_Active = 0;
    // Being off the board also makes the first Mouse_Over on a cell of a fresh board count as a
    // move.
    Mouse_X = Mouse_Y = -100; // off the board
    Mouse_Hit = Mouse_Moved = Mouse_Released = Mouse_Down = 0;
    for (auto& a : Sound_Accum) a = ManyPiecesOneSound{};
    // Refills draw colours 1-5 evenly.
    Color_PickCnt = 5;
    for (int i = 0; i < 5; ++i) Color_PickList[i] = i + 1;
    Colors_Count = 5;
    Color_Last = 0; // no colour drawn before: an earlier test's last draw is not avoided
    Shield_Percent = Golden_Percent = Bomb_Percent = Laser_Percent = Antigrav_Percent = 0;
    // The no-move check runs on play frames that are multiples of 32; the small boards here have
    // no moves on purpose, so it stays off unless a test sets the frame count.
    Frames_Cnt = 1;
    // A fixed seed makes the random draws repeat from run to run. Each Board_Build seeds again, so
    // a test that wants another sequence must seed after building.
    Rand_Seed(12345);
}

} // namespace

// The first row sets the width. The old table and pieces are cleared before new ones are created,
// so pointers to pieces of an earlier board must not be kept across a call.
void Board_Build(const Picture& pieces, const Picture& tiles) {
    const auto rows = Tokens(pieces);
    Table_H = static_cast<int>(rows.size());
    Table_W = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    Cell_W = Cell_H = 48;
    Cell_Half_W = Cell_Half_H = 24;
    Table_X0 = Table_Y0 = 0;
    View_Offset_X = View_Offset_Y = 0;
    View_W = View_H = 800;
    Table_Reset();
    Pieces_Clear();
    Reset_Rules_State();

    // Covers the whole Table_Max square, not just the new board, so spawn marks and tiles of a
    // larger earlier board cannot linger outside a smaller one.
    for (int x = 0; x < Table_Max; ++x)
        for (int y = 0; y < Table_Max; ++y) {
            Table[x][y].autospawn = 0;
            Table[x][y].background = Table[x][y].bg_initial = 0;
        }
    for (int y = 0; y < Table_H; ++y) {
        // A row of the wrong length fails the test but does not stop the build; the loop below is
        // bounded by the row's own length too, so a short row is not read past its end.
        EXPECT_EQ(static_cast<int>(rows[y].size()), Table_W) << "row " << y << " of the picture";
        for (int x = 0; x < Table_W && x < static_cast<int>(rows[y].size()); ++x) {
            const std::string& t = rows[y][x];
            Table_cell& cell = Table[x][y];
            // A void takes no piece, and modifiers after the '#' are ignored.
            if (t[0] == '#') {
                cell.is_void = 1;
                continue;
            }
            Piece* p = nullptr;
            if (const int kind = Kind_Of(t[0])) {
                p = Piece_Create(Cell_X(x), Cell_Y(y), kind, nullptr, 0, 48, 48);
                // Zero speed and equal source and destination cells make the piece resting rather
                // than on its way; Board_FindMatchingSwap skips pieces with any speed.
                p->speed = 0;
                p->x_cell_src = p->x_cell_dest = x;
                p->y_cell_src = p->y_cell_dest = y;
                cell.piece_id = p;
            }
            // Only 's' belongs to the cell, so ".s" marks an empty spawn cell, while the other
            // modifiers need a piece. "3*s" gives a colour 3 bomb on a spawn cell, and "2cc" adds
            // two to shields_count.
            for (char m : t.substr(1)) {
                if (m == 's') cell.autospawn = 1;
                if (!p) continue;
                if (m == 'c') p->shields_count += 1;
                if (m == '*') p->bomb = 1;
                if (m == '!') p->laser = 1;
                if (m == '$') p->golden = 1;
                if (m == 'a') p->antigrav = 1;
            }
        }
    }
    const auto tile_rows = Tokens(tiles);
    for (int y = 0; y < Table_H && y < static_cast<int>(tiles.size()); ++y)
        for (int x = 0; x < Table_W && x < static_cast<int>(tiles[y].size()); ++x) {
            const char c = tiles[y][x];
            if (c >= '0' && c <= '2' && !Table[x][y].is_void)
                Table[x][y].background = Table[x][y].bg_initial = c - '0';
        }
}

// Cells are joined by exactly one space, so an expected picture compared as strings must be spaced
// the same way. A colour 1 piece, an empty cell and a colour 2 piece with one chain read "1 . 2c".
Picture Board_Picture() {
    Picture out;
    for (int y = 0; y < Table_H; ++y) {
        std::string line;
        for (int x = 0; x < Table_W; ++x) {
            if (x) line += ' ';
            const Table_cell& cell = Table[x][y];
            if (cell.is_void) {
                line += '#';
            } else if (const Piece* p = cell.piece_id) {
                line += Char_Of(p->color);
                // A negative count is raised to zero first, since converting it to size_t would
                // ask for an enormous string.
                line += std::string(static_cast<size_t>(std::max(p->shields_count, 0)), 'c');
            } else {
                line += '.';
            }
        }
        out.push_back(line);
    }
    return out;
}

// Unlike Board_Picture, the cells are not separated: tiles 0, 2 and a void read "02#".
Picture Board_Tiles() {
    Picture out;
    for (int y = 0; y < Table_H; ++y) {
        std::string line;
        for (int x = 0; x < Table_W; ++x)
            line += Table[x][y].is_void ? '#' : static_cast<char>('0' + Table[x][y].background);
        out.push_back(line);
    }
    return out;
}

// Null for an empty cell. The coordinates are not checked, so they must lie on the board.
Piece* Board_At(int x, int y) { return Table[x][y].piece_id; }

// Both frame times are set together, 16 ms giving 0.016 s. The one-frame mouse flags are cleared
// after the update so that it sees them once; Mouse_Down stays, as a button is held until
// Mouse_Release.
void Board_Frame(float ms) {
    FrameTime_Ms = ms;
    FrameTime_Sec = ms / 1000.0f;
    Table_Update();
    Mouse_Hit = 0;
    Mouse_Moved = 0;
    Mouse_Released = 0;
}

bool Board_Settle(int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
        // At least one frame runs before rest is asked about, so that input or changes made just
        // before the call get a chance to start something. The question comes before each later
        // frame, so with 600 frames the last one follows frame 599.
        if (i > 0 && Table_AtRest(Rest_Flights | Rest_Cell_Delays)) return true;
        Board_Frame();
    }
    return false;
}

// The hint's minimum length is borrowed for the question and put back afterwards, so the hint's
// own setting survives. Only an answer of exactly 1 counts as a match.
bool Board_SwapMakesMatch(int x1, int y1, int x2, int y2) {
    const int asked = MoveHint_Min_Len;
    MoveHint_Min_Len = Match_Min_Len;
    const bool matches = Table_SwapMakesMatch(x1, y1, x2, y2) == 1;
    MoveHint_Min_Len = asked;
    Match_Count = 0; // a test's question leaves no match behind for the board's next frame
    return matches;
}

bool Board_FindMatchingSwap(int* x1, int* y1, int* x2, int* y2) {
    // Resting, unchained pieces only; and a press on a launcher or a click item fires it instead
    // of selecting it, so neither starts nor ends a swap.
    auto takes_part = [](const Piece* p) {
        return p && p->speed == 0 && !p->falling && !p->swap_state && !p->shields_count &&
               p->color != KIND_LAUNCHER && p->color != KIND_ITEM1 && p->color != KIND_ITEM2 &&
               p->color != KIND_ITEM3;
    };
    const int start = Rand(0, Table_W * Table_H - 1);
    for (int i = 0; i < Table_W * Table_H; ++i) {
        // Cells are numbered row by row and wrap past the end, so each is visited once. On a board
        // 3 wide and 2 high, start 4 is cell (1, 1), and two steps later (4 + 2) % 6 = 0 is cell
        // (0, 0).
        const int c = (start + i) % (Table_W * Table_H);
        const int x = c % Table_W, y = c / Table_W;
        // Looking only right and down meets each neighbouring pair once; the left and upper
        // neighbours were or will be the first cell of their own pair.
        for (int dir = 0; dir < 2; ++dir) {
            const int tx = dir == 0 ? x + 1 : x, ty = dir == 0 ? y : y + 1;
            if (!Table_Inside(tx, ty) || !takes_part(Table[x][y].piece_id) ||
                !takes_part(Table[tx][ty].piece_id))
                continue;
            // The game's test asks about the piece moving into the first cell; either may move.
            if (Board_SwapMakesMatch(x, y, tx, ty)) {
                *x1 = x, *y1 = y, *x2 = tx, *y2 = ty;
                return true;
            }
            // The outputs are filled in the order that passed the test, so the first cell returned
            // may be the right or lower one.
            if (Board_SwapMakesMatch(tx, ty, x, y)) {
                *x1 = tx, *y1 = ty, *x2 = x, *y2 = y;
                return true;
            }
        }
    }
    return false;
}

// The view offset is taken off to turn a board position into a mouse position. Mouse_Moved is only
// ever raised here, so several calls before one frame still count as a move.
void Mouse_Over(int x, int y) {
    const int mx = Cell_X(x) + Cell_Half_W - View_Offset_X;
    const int my = Cell_Y(y) + Cell_Half_H - View_Offset_Y;
    if (mx != Mouse_X || my != Mouse_Y) Mouse_Moved = 1;
    Mouse_X = mx;
    Mouse_Y = my;
}

void Mouse_Press(int x, int y) {
    Mouse_Over(x, y);
    Mouse_Hit = 1;
    Mouse_Down = 1;
}

void Mouse_Release() {
    Mouse_Released = 1;
    Mouse_Down = 0;
}

// The frame between press and release lets Table_Update see them as separate events. The pointer
// is not moved again, so the release happens over the same cell.
void Board_Click(int x, int y) {
    Mouse_Press(x, y);
    Board_Frame();
    Mouse_Release();
    Board_Frame();
}

void Board_Test::SetUp() {
    Startup_FillHostAnswers(); // the board sees the settings and the screen as in the game
    Reset_Rules_State();       // a test that builds no board still starts from no score or match
    Board_Checks_On = true;
    // ADD_FAILURE is not fatal: the test is marked failed but runs on, so one broken invariant may
    // be reported on several frames.
    Board_Shell.invariant_broken = [](const std::string& what) {
        ADD_FAILURE() << "board invariant: " << what;
    };
}

// The usual invariant handler returns before the pieces go, and a zero-sized board leaves nothing
// for loops over Table_W and Table_H to visit.
void Board_Test::TearDown() {
    Board_Shell.invariant_broken = Board_StopOnInvariant;
    Pieces_Clear();
    Table_W = Table_H = 0;
}
