/*
 * Moves a board between a level stream and the global grid, and derives the refill list from the
 * level's colour weights. Level_Load takes the header, the weights and the cells in that order,
 * and corrects each stage before the board uses it; the corrections gather in one Level_Problems
 * and end as a single message. The percentages and weights live in globals that easing changes in
 * place and Level_Write stores as they stand, so a saved board carries its eased values. Records
 * are copied as raw structs, which ties the field order in the header to the file format.
 */
#include "board/levelfile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/piece.h"
#include "board/table.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/values.h"

static const std::string Le_Prefix = "littleendian::";
constexpr int Header_Bytes = static_cast<int>(sizeof(LevelSettings));
constexpr int Cell_Bytes = static_cast<int>(sizeof(LevelDataCell));
// Record sizes beyond these are not a level file of any version.
constexpr int Record_Bytes_Max = 4096;

// Returns the byte count Stream_Read reports; the cell loop of Level_Load compares it with the
// request to notice a file that ends early.
size_t Bank_ReadFromStream(void* bank, size_t size, Stream* stream) {
    return Stream_Read(stream, bank, size);
}

size_t Bank_WriteToStream(const void* bank, size_t size, Stream* stream) {
    return Stream_Write(stream, bank, size);
}

// Pads to three digits: 7 gives level_007.qzl and 42 gives level_042.qzl, while numbers from 100
// up go in unpadded.
std::string Level_FileName(int level) {
    const char* pad = level < 10 ? "00" : level < 100 ? "0" : "";
    return "incbin::levels/level_" + std::string(pad) + std::to_string(level) + ".qzl";
}

void Level_LoadNumber(int level) {
    Level_File_Path = Level_FileName(level);
    Level_Load(Level_File_Path, level);
}

namespace {
// Linear in the failures and then truncated. The float 0.15 is slightly above 0.15, so 40 percent
// after 2 failures comes to just under 28 and returns 27. From 7 failures on the result would be
// negative, and the floor of 1 takes over.
int Ease_Percent(int percent, int fails) {
    if (percent <= 0) return percent;
    const double eased = percent - percent * static_cast<double>(0.15f) * fails;
    return static_cast<int>(std::max(eased, 1.0));
}
} // namespace

// Works on the globals in place: Level_Load overwrites both percentages, so easing has to follow
// the load, and a second call without a new load eases the eased values again.
void Level_Ease(int fails) {
    Easyness = fails;
    Golden_Percent = Ease_Percent(Golden_Percent, Easyness);
    Shield_Percent = Ease_Percent(Shield_Percent, Easyness);
}

// Scales two weights by Easyness, then writes each kind into the list as many times as its weight,
// so a uniform draw from the list follows the weights. A pearl weight of 8 after 3 failures gains
// 6 and becomes 14; the gain stops growing at 6 failures, at one and a half times the weight.
void Level_BuildColorPickList() {
    const float f = static_cast<float>(Easyness);
    // More pearls and fewer red bacteria for a player who failed the level before.
    if (int w8 = Color_Weights[KIND_PEARL]; w8 > 0)
        Color_Weights[KIND_PEARL] += Trunc(std::min(w8 * 0.25f * f, w8 * 1.5f));
    // A weight of 10 after 2 failures drops to 6. The floor of 1 keeps the kind in the level
    // however often it was failed, and a weight of 0 stays out.
    if (int w12 = Color_Weights[KIND_BACTERIA_RED]; w12 > 0)
        Color_Weights[KIND_BACTERIA_RED] = std::max(w12 - Trunc(w12 * 0.2f * f), 1);

    // A kind that is begun goes in whole, except that the list never grows past its last entry:
    // eased weights grow with every resumed snapshot.
    Color_PickCnt = 0;
    Colors_Count = 0;
    // Slot 0 is skipped because colour 0 means no piece. With 499 entries in, a kind of weight 10
    // still begins but gets just the last two places; kinds after it are neither listed nor
    // counted.
    for (int k = 1; k < Color_Kinds && Color_PickCnt < 500; ++k) {
        if (Color_Weights[k] <= 0) continue;
        for (int n = 0; n < Color_Weights[k] && Color_PickCnt < Color_PickList_Max; ++n)
            Color_PickList[Color_PickCnt++] = k;
        Colors_Count += 1;
    }
}

// Problems found in a damaged file, reported together in one message once it is read.
struct Level_Problems {
    // Holds each text once, in order of first appearance, so a hundred cells with the same fault
    // add one entry to the message.
    std::vector<std::string> found;
    void Add(const std::string& what) {
        if (std::find(found.begin(), found.end(), what) == found.end()) found.push_back(what);
    }
};

static int Clamp_Field(int v, int lo, int hi, const char* what, Level_Problems* problems) {
    if (v >= lo && v <= hi) return v;
    problems->Add(what);
    return std::clamp(v, lo, hi);
}

static void Level_ReadHeader(Stream* s, LevelSettings* h) {
    const int bytesize = Stream_ReadInt(s);
    // The size was only peeked at; going back to 0 lets the block read fill the struct from its
    // first field, bytesize included.
    Stream_Seek(s, 0);
    if (bytesize > Header_Bytes) {
        System_MessageBox("Warning, level file has MORE header fields than current app knows!");
        Bank_ReadFromStream(h, Header_Bytes, s);
    } else if (bytesize < Header_Bytes) {
        System_MessageBox("Warning, level file has FEWER header fields than current app knows!");
        // Defaults for what a short header leaves out, set before the read lays the available
        // bytes over them. A 12-byte header supplies both board sizes but keeps this time and cell
        // size.
        h->table_dx = 17;
        h->table_dy = 13;
        h->time = 60000;
        h->cell_bytesize = Cell_Bytes;
        // A negative size would turn into a huge size_t, so it reads nothing here and Level_Load
        // rejects the file afterwards.
        Bank_ReadFromStream(h, std::max(bytesize, 0), s);
    } else {
        Bank_ReadFromStream(h, Header_Bytes, s);
    }
    h->bytesize = bytesize;
}

// Keeps what a damaged header says within what the grid and the reader can hold.
static void Level_CheckHeader(LevelSettings* h, Level_Problems* problems) {
    h->table_dx = Clamp_Field(h->table_dx, 1, Table_Max, "board width", problems);
    h->table_dy = Clamp_Field(h->table_dy, 1, Table_Max, "board height", problems);
    // The upper limit is 360,000,000 ms, a hundred hours, which still fits an int.
    h->time = Clamp_Field(h->time, 1, 100 * 60 * 60 * 1000, "level time", problems);
    h->ShieldPercent = Clamp_Field(h->ShieldPercent, 0, 100, "chain chance", problems);
    h->LaserPercent = Clamp_Field(h->LaserPercent, 0, 100, "laser chance", problems);
    h->GoldenPercent = Clamp_Field(h->GoldenPercent, 0, 100, "golden chance", problems);
    h->BombPercent = Clamp_Field(h->BombPercent, 0, 100, "bomb chance", problems);
}

static void Level_CheckWeights(Level_Problems* problems) {
    int total = 0;
    for (int k = 0; k < Color_Kinds; ++k) {
        if (Color_Weights[k] < 0) {
            problems->Add("piece weights");
            Color_Weights[k] = 0;
        }
        // A snapshot's eased weights grow with every resume; the cap keeps them in the pick
        // list's range without a warning, since normal play gets there.
        Color_Weights[k] = std::min(Color_Weights[k], Color_PickList_Max - 1);
        // Slot 0 never enters the pick list, so a file with a weight only there still counts as
        // having nothing to refill with.
        if (k > 0) total += Color_Weights[k];
    }
    if (total == 0) {
        // Nothing to refill with: fall back to five plain gem colours.
        problems->Add("piece weights");
        for (int k = 1; k <= 5; ++k) Color_Weights[k] = 10;
    }
}

static void Level_CheckCell(LevelDataCell* c, Level_Problems* problems) {
    auto flag = [&](int v, const char* what) {
        if (v != 0 && v != 1) problems->Add(what);
        return v != 0 ? 1 : 0;
    };
    c->is_void = flag(c->is_void, "void flags");
    c->autospawn = flag(c->autospawn, "spawn flags");
    c->bomb = flag(c->bomb, "bombs");
    c->laser = flag(c->laser, "lasers");
    c->locks = Clamp_Field(c->locks, 0, 2, "chains", problems);
    c->bg_initial = Clamp_Field(c->bg_initial, 0, 2, "tile layers", problems);
    // On a void cell background selects a contour variant, not tile layers, hence the narrower
    // range, and no piece may stand there.
    if (c->is_void) {
        c->background = Clamp_Field(c->background, 0, 1, "contour variants", problems);
        if (c->color != 0) problems->Add("pieces on holes");
        c->color = 0;
    } else {
        c->background = Clamp_Field(c->background, 0, 2, "tile layers", problems);
    }
    // A bad value falls back to -1 instead of the nearer bound: 12 becomes -1, not 8.
    if (c->ContTile < -1 || c->ContTile > 8) {
        problems->Add("contour tiles");
        c->ContTile = -1;
    }
    if (c->color < 0 || c->color >= Color_Kinds) {
        problems->Add("piece kinds");
        c->color = 0;
    }
}

// One cell of the board as its record says; a piece of the record's kind takes the cell.
static void Record_ToCell(int x, int y, const LevelDataCell& c) {
    Table_cell& cell = Table[x][y];
    cell.is_void = c.is_void;
    cell.background = c.background;
    cell.bg_initial = c.bg_initial;
    cell.ContTile = c.ContTile;
    cell.autospawn = c.autospawn;
    cell.img = Rand(1, 39);
    // The old piece is removed before its pointer is dropped; otherwise it would live on with no
    // cell referring to it.
    if (cell.piece_id) {
        Piece_Remove(cell.piece_id);
        cell.piece_id = nullptr;
    }
    if (c.color == 0) return;
    if (Piece* p = Piece_CreateKind(Cell_X(x), Cell_Y(y), c.color)) {
        p->shields_count = c.locks;
        p->bomb = c.bomb;
        p->laser = c.laser;
        cell.piece_id = p;
    }
}

// The record of a cell and of the piece on it.
static LevelDataCell Record_FromCell(int x, int y) {
    const Table_cell& cell = Table[x][y];
    // A piece already marked removed is saved as an empty cell, so a later load does not bring it
    // back.
    const Piece* p = cell.piece_id && !cell.piece_id->removed ? cell.piece_id : nullptr;
    LevelDataCell c;
    c.is_void = cell.is_void;
    c.background = cell.background;
    c.color = p ? p->color : 0;
    c.locks = p ? p->shields_count : 0;
    c.ContTile = cell.ContTile;
    c.autospawn = cell.autospawn;
    c.bomb = p ? p->bomb : 0;
    c.laser = p ? p->laser : 0;
    c.bg_initial = cell.bg_initial;
    return c;
}

bool Level_Load(const std::string& path, int level) {
    Stream* s = Stream_Open(Le_Prefix + path, STREAM_READ);
    if (!s) System_Fatal("cant open file level file " + Le_Prefix + path);

    LevelSettings h;
    Level_ReadHeader(s, &h);
    // Tested before any board global is written, which is what lets a false return leave the board
    // untouched.
    if (h.bytesize < 4 || h.bytesize > Record_Bytes_Max || h.cell_bytesize < 4 ||
        h.cell_bytesize > Record_Bytes_Max) {
        Stream_Close(s);
        System_MessageBox("Level file " + path + " is damaged and was not loaded.");
        return false;
    }
    Level_Problems problems;
    Level_CheckHeader(&h, &problems);
    Grid_SetSize(h.table_dx, h.table_dy);
    Time_Max = h.time;
    Shield_Percent = h.ShieldPercent;
    Golden_Percent = h.GoldenPercent;
    Laser_Percent = h.LaserPercent;
    Bomb_Percent = h.BombPercent;

    // If the file ends inside the weights, the unread slots stay 0 instead of keeping the previous
    // level's values.
    std::memset(Color_Weights, 0, sizeof Color_Weights);
    // Seeks by the file's own header size, so the extra fields of a longer header are passed over:
    // with 80 bytes the weights start at 80 and the cells at 144.
    Stream_Seek(s, h.bytesize);
    Bank_ReadFromStream(Color_Weights, sizeof Color_Weights, s);
    Level_CheckWeights(&problems);

    Level_BuildColorPickList();
    // Must come before the cell loop, which fills the board this call resets.
    Table_PrepareLevel(level);

    LevelDataCell rec;
    int read_bytes = Cell_Bytes;
    if (h.cell_bytesize > Cell_Bytes) {
        System_MessageBox("Warning, level file has MORE cell fields than current app knows!");
    } else if (h.cell_bytesize < Cell_Bytes) {
        System_MessageBox("Warning, level file has FEWER cell fields than current app knows!");
        rec.background = 1;
        // Drawn once per file, so all records too short to hold a colour start from the same kind.
        rec.color = Rand(1, 2);
        rec.bg_initial = 1;
        read_bytes = h.cell_bytesize;
    }
    // Fields a short record lacks: the spawn flag keeps the reset's "row 0 spawns", so an old
    // file still refills.
    const bool has_autospawn = read_bytes >= 24;
    const LevelDataCell defaults = rec;

    bool complete = true;
    for (int y = 0; y < Table_H && complete; ++y)
        for (int x = 0; x < Table_W; ++x) {
            // Starting afresh from the defaults keeps a short record from inheriting the previous
            // cell's fields.
            LevelDataCell c = defaults;
            if (Bank_ReadFromStream(&c, read_bytes, s) < static_cast<size_t>(read_bytes)) {
                complete = false; // the rest of the board keeps its reset state
                break;
            }
            // Skips the unknown tail of a longer record: of 80 bytes 64 are read and 16 passed
            // over, leaving the stream at the next cell.
            if (h.cell_bytesize > Cell_Bytes)
                Stream_Seek(s, Stream_Pos(s) + h.cell_bytesize - Cell_Bytes);
            if (!has_autospawn) c.autospawn = y == 0 ? 1 : 0;
            Level_CheckCell(&c, &problems);

            Record_ToCell(x, y, c);
        }
    Stream_Close(s);

    if (!complete) problems.Add("missing cells");
    if (!problems.found.empty()) {
        std::string text = "Warning, level file " + path + " is damaged; corrected:";
        for (size_t i = 0; i < problems.found.size(); ++i)
            text += (i ? ", " : " ") + problems.found[i];
        System_MessageBox(text);
    }
    return true;
}

// Builds the whole image in memory first; a 17 by 13 board takes 64 + 64 + 221 * 64 = 14272 bytes.
// Cells go row by row, the order Level_Load reads them in.
bool Level_Write(const std::string& path) {
    std::vector<unsigned char> data;
    auto put = [&](const void* record, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(record);
        data.insert(data.end(), bytes, bytes + size);
    };
    LevelSettings h;
    h.bytesize = Header_Bytes;
    h.table_dx = Table_W;
    h.table_dy = Table_H;
    h.time = Time_Max;
    h.cell_bytesize = Cell_Bytes;
    h.ShieldPercent = Shield_Percent;
    h.LaserPercent = Laser_Percent;
    h.GoldenPercent = Golden_Percent;
    h.BombPercent = Bomb_Percent;
    put(&h, sizeof h);
    put(Color_Weights, sizeof Color_Weights);
    for (int y = 0; y < Table_H; ++y)
        for (int x = 0; x < Table_W; ++x) {
            const LevelDataCell c = Record_FromCell(x, y);
            put(&c, sizeof c);
        }
    // Written whole through a temporary file: a failed save leaves the old file as it was.
    return File_WriteAtomic(Path_Translate(path), data.data(), data.size());
}

void Level_Save(const std::string& path) {
    if (Level_Write(path)) return;
    System_ErrorBox("The level file " + path + " could not be written (" +
                    File_ProblemText(File_LastProblem()) + ").");
    System_Fatal("cant create level file" + path);
}
