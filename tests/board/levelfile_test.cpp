/*
 * Builds level files as lists of 32-bit integers, loads them from disk or from embedded data, and
 * checks the board globals the loader fills. A file is a header whose first field is its own
 * length in bytes, then 16 piece weights, then the cell records row by row; the tests shorten,
 * lengthen or damage each part. Warnings are read from stderr, which the helper captures around
 * each load. The weights become a pick list, which a few tests build directly without a file.
 * Since the results sit in globals, a test sets what the load depends on, such as Easyness or
 * Level_Crt, beforehand.
 */
#include <string>
#include <vector>

#include "board/levelfile.h"
#include "board/piece.h"
#include "board/table.h"
#include "board/tileset.h"
#include "grid_fixture.h"
#include "shell/levelflow.h"

namespace {

// A 3 x 2 level written from the format tables, field by field.
const std::vector<int32_t> Hand_Level = {
    // header: bytesize, W, H, time, cell size, chain %, laser %, golden %, bomb %, reserved x7
    64, 3, 2, 240000, 64, 5, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
    // weights by kind 0-15
    0, 10, 0, 10, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // cells, row 0: void, background, color, locks, contour, spawn, bomb, laser, golden, initial
    0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, // golden tile, gem 1
    0, 2, 3, 2, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, // silver tile, gem 3 with two chains
    0, 1, 8, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, // pearl with a bomb
    // row 1
    1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // void, contour 1 variant 1
    0, 0, 4, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0,  // cleared tile, gem 4, a chain and a laser
    0, 1, 15, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, // boulder
};

// Helpers shared by the file tests: Header and Cell make the integers of a valid file, a test
// alters them, and Load runs the result through the real loader.
class Level_Test : public Grid_Test {
  protected:
    // Loads bytes from a disk file; the message boxes' text is returned.
    std::string Load(const std::string& bytes, bool* ok = nullptr) {
        const std::string path = Temp_Path("level.qzl");
        Write_File(path, bytes);
        // Capturing starts after the file is written, so the returned text is the loader's own; an
        // empty string means it had nothing to correct.
        testing::internal::CaptureStderr();
        const bool loaded = Level_Load(path, Level_Crt);
        if (ok) *ok = loaded;
        return testing::internal::GetCapturedStderr();
    }
    // Gives 32 integers, the header and the weights together, so the weight of kind k is at index
    // 16 + k and the cells are appended from index 32. Kinds 1 to 3 weigh 10 each, a pick list of
    // 30.
    static std::vector<int32_t> Header(int w, int h, int cell_size = 64) {
        std::vector<int32_t> v = {64, w,  h,  240000, cell_size, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0,  10, 10, 10,     0,         0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        return v;
    }
    // One 64-byte record of 16 integers. The background also fills the initial background at index
    // 9, and the spawn flag at index 5 is 0.
    static std::vector<int32_t> Cell(int is_void, int bg, int color, int locks, int contour,
                                     int bomb = 0, int laser = 0) {
        return {is_void, bg, color, locks, contour, 0, bomb, laser, 0, bg, 0, 0, 0, 0, 0, 0};
    }
};

TEST_F(Level_Test, HandWrittenFileLoadsAndSavesBackByteForByte) {
    const std::string bytes = Ints_Bytes(Hand_Level);
    // 64 bytes of header, 64 of weights and six cells of 64 each: 512 in all.
    ASSERT_EQ(bytes.size(), 128u + 3 * 2 * 64);
    EXPECT_EQ(Load(bytes), "");

    EXPECT_EQ(Table_W, 3);
    EXPECT_EQ(Table_H, 2);
    EXPECT_EQ(Time_Max, 240000);
    EXPECT_EQ(Shield_Percent, 5);
    EXPECT_EQ(Bomb_Percent, 2);
    // Kinds 1, 3, 4, 5 and 6 weigh 10 each, so the list has 50 entries of five kinds.
    EXPECT_EQ(Color_PickCnt, 50);
    EXPECT_EQ(Colors_Count, 5);
    EXPECT_EQ(Table[1][0].background, 2);
    EXPECT_EQ(Table[1][0].piece_id->color, 3);
    EXPECT_EQ(Table[1][0].piece_id->shields_count, 2);
    EXPECT_EQ(Table[2][0].piece_id->color, KIND_PEARL);
    EXPECT_EQ(Table[2][0].piece_id->bomb, 1);
    // The table is indexed column first, while the file runs along the rows: the fourth record is
    // column 0 of row 1.
    EXPECT_EQ(Table[0][1].is_void, 1);
    EXPECT_EQ(Table[0][1].ContTile, 1);
    EXPECT_EQ(Table[0][1].piece_id, nullptr);
    EXPECT_EQ(Table[1][1].piece_id->laser, 1);
    EXPECT_EQ(Table[2][1].piece_id->color, KIND_TAR);
    EXPECT_EQ(Table[2][1].autospawn, 0);
    // Pieces are listed in file order at their cells' corners.
    EXPECT_EQ(Pieces_List.Count(), 5u);
    EXPECT_EQ(Pieces_List.First()->x, Table_X0);
    EXPECT_EQ(Table[2][1].piece_id->y, Table_Y0 + Cell_H);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) {
            // The file has no field for this picture number, so the test can check its range but
            // not an exact value.
            EXPECT_GE(Table[x][y].img, 1);
            EXPECT_LE(Table[x][y].img, 39);
        }

    const std::string out = Temp_Path("saved.qzl");
    Level_Save(out);
    // Equality covers the reserved fields and the weights too, so neither loading nor saving may
    // alter them for this level.
    EXPECT_EQ(Bytes_Ints(Read_File(out)), Hand_Level);
}

TEST_F(Level_Test, SaveWritesGoldenAsZeroAndSkipsRemovedPieces) {
    Load(Ints_Bytes(Hand_Level));
    // The file was loaded with golden 0, so it is set here; otherwise the 0 read back below would
    // prove nothing.
    Table[0][0].piece_id->golden = 1;
    Piece_Remove(Table[1][0].piece_id); // still referenced by its cell
    const std::string out = Temp_Path("saved.qzl");
    Level_Save(out);
    const std::vector<int32_t> ints = Bytes_Ints(Read_File(out));
    // The cells start at integer 32 and take 16 each, so cell (1, 0) starts at 48, with its colour
    // at 50 and its chains at 51.
    EXPECT_EQ(ints[32 + 8], 0);      // golden of cell (0, 0)
    EXPECT_EQ(ints[32 + 16 + 2], 0); // colour of cell (1, 0)
    EXPECT_EQ(ints[32 + 16 + 3], 0); // its chains
}

TEST_F(Level_Test, SaveReplacesTheOldFileWhole) {
    const std::string out = Temp_Path("saved.qzl");
    // Much longer than the 512 bytes to be saved, so any old bytes left behind would show in the
    // size.
    Write_File(out, std::string(20000, 'x'));
    Load(Ints_Bytes(Hand_Level));
    Level_Save(out);
    EXPECT_EQ(Read_File(out).size(), 128u + 6 * 64);
}

TEST_F(Level_Test, EmbeddedLevelNames) {
    for (auto [level, name] : {std::pair{7, "incbin::levels/level_007.qzl"},
                               {42, "incbin::levels/level_042.qzl"},
                               {150, "incbin::levels/level_150.qzl"}})
        EXPECT_EQ(Level_FileName(level), name);
    // A slot past the shipped levels, so the fixture shadows none of them.
    Fixture_Register("incbin::levels/level_207.qzl", Ints_Bytes(Hand_Level));
    // Level_LoadCurrent takes no argument and goes by Level_Crt, which must therefore be set
    // first. It is put back to 1 at the end because it is a global that outlives the test.
    Level_Crt = 207;
    Level_LoadCurrent();
    EXPECT_EQ(Level_File_Path, "incbin::levels/level_207.qzl");
    EXPECT_EQ(Table_W, 3);
    Level_Crt = 1;
}

TEST_F(Level_Test, MissingFileIsFatal) {
    // The death test runs the load in a child process, so the exit doesn't end the test run. The
    // pattern's .* stands for the temporary directory, which varies.
    EXPECT_DEATH(Level_Load(Temp_Path("none.qzl"), Level_Crt),
                 "cant open file level file littleendian::.*none.qzl");
}

TEST_F(Level_Test, ShortHeaderKeepsDefaultsAndReadsWeightsAfterIt) {
    // 32 header bytes: up to GoldenPercent; the weights start at offset 32.
    std::vector<int32_t> v = {32, 2, 1, 90000, 64, 0, 0, 0};
    std::vector<int32_t> weights = {0, 0, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    v.insert(v.end(), weights.begin(), weights.end());
    auto c = Cell(0, 1, 2, 0, 0);
    v.insert(v.end(), c.begin(), c.end());
    v.insert(v.end(), c.begin(), c.end());
    // A value left from before, for a field this header is too short to hold. The 0 expected below
    // shows that the loader writes the default instead of keeping the old value.
    Bomb_Percent = 9;
    const std::string msg = Load(Ints_Bytes(v));
    EXPECT_NE(msg.find("Warning, level file has FEWER header fields than current app knows!"),
              std::string::npos);
    EXPECT_EQ(Table_W, 2);
    EXPECT_EQ(Time_Max, 90000);
    EXPECT_EQ(Bomb_Percent, 0);
    EXPECT_EQ(Color_PickCnt, 21);
    // The second cell's colour comes out right only if both the weights and the cells were found
    // from the header's stated 32 bytes.
    EXPECT_EQ(Table[1][0].piece_id->color, 2);
}

TEST_F(Level_Test, ALongerHeaderIsReadForWhatItKnowsAndWarnedOf) {
    // A newer header of 80 bytes: its first 64 as ever, the weights after the whole of it.
    std::vector<int32_t> v = Header(2, 1);
    // 80 bytes are 20 integers, so four more go in at index 16, between the known header and the
    // weights. Read from byte 64 instead, the weights would begin with the 999s and the pick count
    // could not be 30.
    v[0] = 80;
    v[6] = 30; // LaserPercent
    v.insert(v.begin() + 16, {999, 999, 999, 999});
    auto c = Cell(0, 1, 4, 0, 0);
    v.insert(v.end(), c.begin(), c.end());
    v.insert(v.end(), c.begin(), c.end());
    const std::string msg = Load(Ints_Bytes(v));
    EXPECT_NE(msg.find("Warning, level file has MORE header fields than current app knows!"),
              std::string::npos);
    EXPECT_EQ(Table_W, 2);
    EXPECT_EQ(Laser_Percent, 30);
    EXPECT_EQ(Color_PickCnt, 30); // three kinds at 10, none of the extra fields
    EXPECT_EQ(Table[1][0].piece_id->color, 4);
}

TEST_F(Level_Test, LongerCellRecordsSkipTheirExtraFields) {
    // 80-byte cells hold 20 integers: the 16 known ones and four of 999. The second cell's values
    // prove the step from record to record, since after 64 bytes the reader would land on the
    // 999s.
    std::vector<int32_t> v = Header(2, 1, 80);
    for (int color : {3, 4}) {
        auto c = Cell(0, 2, color, 1, 0);
        v.insert(v.end(), c.begin(), c.end());
        for (int i = 0; i < 4; ++i) v.push_back(999);
    }
    const std::string msg = Load(Ints_Bytes(v));
    EXPECT_NE(msg.find("MORE cell fields"), std::string::npos);
    EXPECT_EQ(Table[0][0].piece_id->color, 3);
    EXPECT_EQ(Table[1][0].piece_id->color, 4);
    EXPECT_EQ(Table[1][0].background, 2);
}

TEST_F(Level_Test, ShortCellRecordsKeepDefaultsAndTheSpawnRow) {
    // 20-byte cells: void, background, colour, locks, contour; no spawn flag.
    std::vector<int32_t> v = Header(2, 2, 20);
    for (int i = 0; i < 4; ++i) {
        // The records go row by row, so i = 3 is the cell at column 1, row 1, the one with a
        // piece.
        const std::vector<int32_t> c = {0, 2, i == 3 ? 5 : 0, 0, 0};
        v.insert(v.end(), c.begin(), c.end());
    }
    const std::string msg = Load(Ints_Bytes(v));
    EXPECT_NE(msg.find("FEWER cell fields"), std::string::npos);
    // Without a spawn flag in the record, the top row spawns and the row below it doesn't.
    EXPECT_EQ(Table[0][0].autospawn, 1);
    EXPECT_EQ(Table[0][1].autospawn, 0);
    // The background in the file is 2, so this 1 is a fixed default and not a copy of the
    // background.
    EXPECT_EQ(Table[0][0].bg_initial, 1); // default of a field the record lacks
    EXPECT_EQ(Table[1][1].piece_id->color, 5);
    EXPECT_EQ(Table[0][0].piece_id, nullptr); // colour 0 in the file
}

struct Damage_Case {
    // Words that must occur in the warning, naming the kind of value that was corrected.
    const char* what;
    std::vector<int32_t> cell; // one cell of a 1 x 1 board
    // The values expected after loading. Their order differs from the record's: here the contour
    // comes before the colour, there it follows the locks.
    int is_void, background, contour, color, locks, bomb;
};

class Level_Damage : public Level_Test, public ::testing::WithParamInterface<Damage_Case> {};

TEST_P(Level_Damage, OutOfRangeCellValuesAreCorrectedWithOneWarning) {
    const Damage_Case& d = GetParam();
    std::vector<int32_t> v = Header(1, 1);
    v.insert(v.end(), d.cell.begin(), d.cell.end());
    // The cases list only the first ten fields; this fills the one record up to 16 integers with
    // zeros, so the file isn't short as well.
    v.resize(32 + 16); // the reserved fields
    const std::string msg = Load(Ints_Bytes(v));
    EXPECT_NE(msg.find("is damaged; corrected"), std::string::npos) << msg;
    EXPECT_NE(msg.find(d.what), std::string::npos) << msg;
    const Table_cell& c = Table[0][0];
    EXPECT_EQ(c.is_void, d.is_void);
    EXPECT_EQ(c.background, d.background);
    EXPECT_EQ(c.ContTile, d.contour);
    // A cell without a piece counts as colour 0, as it does in the file, so cases where the piece
    // is dropped need no check of their own.
    EXPECT_EQ(c.piece_id ? c.piece_id->color : 0, d.color);
    EXPECT_EQ(c.piece_id ? c.piece_id->shields_count : 0, d.locks);
    EXPECT_EQ(c.piece_id ? c.piece_id->bomb : 0, d.bomb);
}

// The correction depends on the field. Tile layers, chains and bombs go to the nearest limit, 7
// layers to 2 and 9 chains to 2, but an unknown piece kind such as 40 leaves the cell empty
// instead of becoming 15. A contour out of range becomes -1. On a void cell the background field
// holds the contour's variant, so 9 on contour 2 becomes 1, and a piece there is dropped while its
// contour 8 stays.
INSTANTIATE_TEST_SUITE_P(
    Cells, Level_Damage,
    ::testing::Values(
        Damage_Case{"contour tiles", {1, 0, 0, 0, 200, 0, 0, 0, 0, 0}, 1, 0, -1, 0, 0, 0},
        Damage_Case{"contour tiles", {1, 0, 0, 0, -7, 0, 0, 0, 0, 0}, 1, 0, -1, 0, 0, 0},
        Damage_Case{"contour variants", {1, -3, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 0, 0, 0, 0, 0},
        Damage_Case{"contour variants", {1, 9, 0, 0, 2, 0, 0, 0, 0, 0}, 1, 1, 2, 0, 0, 0},
        Damage_Case{"pieces on holes", {1, 0, 3, 0, 8, 0, 0, 0, 0, 0}, 1, 0, 8, 0, 0, 0},
        Damage_Case{"tile layers", {0, 7, 1, 0, 0, 0, 0, 0, 0, 1}, 0, 2, 0, 1, 0, 0},
        Damage_Case{"tile layers", {0, -1, 1, 0, 0, 0, 0, 0, 0, 1}, 0, 0, 0, 1, 0, 0},
        Damage_Case{"piece kinds", {0, 1, 40, 0, 0, 0, 0, 0, 0, 1}, 0, 1, 0, 0, 0, 0},
        Damage_Case{"piece kinds", {0, 1, -2, 0, 0, 0, 0, 0, 0, 1}, 0, 1, 0, 0, 0, 0},
        Damage_Case{"chains", {0, 1, 2, 9, 0, 0, 0, 0, 0, 1}, 0, 1, 0, 2, 2, 0},
        Damage_Case{"bombs", {0, 1, 2, 0, 0, 0, 5, 0, 0, 1}, 0, 1, 0, 2, 0, 1},
        Damage_Case{"void flags", {4, 0, 0, 0, -1, 0, 0, 0, 0, 0}, 1, 0, -1, 0, 0, 0}));

TEST_F(Level_Test, BoardSizeOutsideTheGridIsClampedAndMissingCellsKeepTheirReset) {
    // Claims 60 x 2 but holds three cells: 48 columns are read as far as the file goes.
    std::vector<int32_t> v = Header(60, 2);
    for (int i = 0; i < 3; ++i) {
        // Background 2 tells a cell that was read from one that kept its reset value, which is 1.
        auto c = Cell(0, 2, 1, 0, 0);
        v.insert(v.end(), c.begin(), c.end());
    }
    const std::string msg = Load(Ints_Bytes(v));
    EXPECT_NE(msg.find("board width"), std::string::npos) << msg;
    EXPECT_NE(msg.find("missing cells"), std::string::npos) << msg;
    EXPECT_EQ(Table_W, 48);
    EXPECT_EQ(Table[2][0].background, 2);
    EXPECT_EQ(Table[3][0].background, 1);
    EXPECT_EQ(Table[3][0].piece_id, nullptr);
}

TEST_F(Level_Test, ZeroSizedBoardBecomesOneCell) {
    // Zero and negative sizes both become 1, and the file holds the one cell such a board needs.
    std::vector<int32_t> v = Header(0, -4);
    auto c = Cell(0, 1, 1, 0, 0);
    v.insert(v.end(), c.begin(), c.end());
    Load(Ints_Bytes(v));
    EXPECT_EQ(Table_W, 1);
    EXPECT_EQ(Table_H, 1);
    EXPECT_GT(Cell_W, 0);
}

TEST_F(Level_Test, NonsenseRecordSizesAreRefusedAndTheBoardIsUntouched) {
    // Gives the board a known state, 3 wide with five pieces. The refused files claim a width of
    // 2, so a loader that took over the size before checking the records would be caught below.
    Load(Ints_Bytes(Hand_Level));
    for (auto [bytesize, cell_size] :
         {std::pair{0, 64}, {-64, 64}, {64, 0}, {64, 2}, {64, 1 << 20}}) {
        std::vector<int32_t> v = Header(2, 2, cell_size);
        v[0] = bytesize;
        // Starts as true, so the false expected below has to come from the loader.
        bool ok = true;
        const std::string msg = Load(Ints_Bytes(v), &ok);
        EXPECT_FALSE(ok) << bytesize << " " << cell_size;
        EXPECT_NE(msg.find("is damaged and was not loaded"), std::string::npos);
        EXPECT_EQ(Table_W, 3);
        EXPECT_EQ(Pieces_List.Count(), 5u);
    }
}

TEST_F(Level_Test, EmptyOrNegativeWeightsFallBackToPlainGems) {
    std::vector<int32_t> v = Header(1, 1);
    // Indices 16 to 31 are the weights; index 20 is kind 4, which gets -5 while the rest get 0.
    // With nothing left to pick from, kinds 1 to 5 are used at 10 each, which makes 50 entries.
    for (int k = 16; k < 32; ++k) v[k] = k == 20 ? -5 : 0;
    auto c = Cell(0, 1, 0, 0, 0);
    v.insert(v.end(), c.begin(), c.end());
    const std::string msg = Load(Ints_Bytes(v));
    EXPECT_NE(msg.find("piece weights"), std::string::npos);
    EXPECT_EQ(Color_PickCnt, 50);
    EXPECT_EQ(Colors_Count, 5);
    for (int i = 0; i < 20; ++i) {
        const int k = Color_Random();
        EXPECT_TRUE(k >= 1 && k <= 5) << k;
    }
}

// ---- pick list and easing -------------------------------------------------------------------

struct Easing_Case {
    // failures goes into Easyness, and eased is the weight expected once the list is built.
    int kind, weight, failures, eased;
};

class Level_Easing : public Grid_Test, public ::testing::WithParamInterface<Easing_Case> {};

TEST_P(Level_Easing, FailuresEaseTheWeights) {
    const Easing_Case& e = GetParam();
    for (int& w : Color_Weights) w = 0;
    // Kind 1 stays at 10 whatever the failures, so the whole list is 10 plus the eased weight of
    // the kind under test.
    Color_Weights[1] = 10;
    Color_Weights[e.kind] = e.weight;
    Easyness = e.failures;
    Level_BuildColorPickList();
    EXPECT_EQ(Color_Weights[e.kind], e.eased);
    EXPECT_EQ(Color_PickCnt, 10 + e.eased);
}

// Failures raise kind 8 and lower kind 12. At 6 failures kind 8 gains one and a half times its
// weight, 2 to 5 and 10 to 25. Kind 12 loses two for each failure, so 10 becomes 6 after 2
// failures, and it stops at 1 instead of vanishing.
INSTANTIATE_TEST_SUITE_P(Weights, Level_Easing,
                         ::testing::Values(Easing_Case{8, 2, 6, 5}, // Min(3, 3) added
                                           Easing_Case{8, 2, 1, 2}, // Int(0.5) = 0 added
                                           Easing_Case{8, 10, 0, 10},
                                           Easing_Case{8, 10, 6, 25}, // capped at 1.5 x
                                           Easing_Case{12, 10, 7, 1}, // Max(10 - 14, 1)
                                           Easing_Case{12, 10, 2, 6}));

TEST_F(Grid_Test, PickListHoldsEachKindItsWeightTimesInKindOrder) {
    const int w[16] = {0, 10, 0, 10, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(w), std::end(w), Color_Weights);
    Level_BuildColorPickList();
    ASSERT_EQ(Color_PickCnt, 50);
    EXPECT_EQ(Colors_Count, 5);
    const int kinds[5] = {1, 3, 4, 5, 6};
    // Each kind fills ten entries in a row, so i / 10 finds it: entry 23 is kinds[2], which is 4.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Color_PickList[i], kinds[i / 10]) << i;
}

TEST_F(Grid_Test, PickListNeverOverrunsItsEntries) {
    for (int& w : Color_Weights) w = 0;
    // Kinds 1 and 2 take entries 0 to 449, and the pearls follow until the list is full, which is
    // why entry 500 is an 8.
    Color_Weights[1] = 300;
    Color_Weights[2] = 150;
    Color_Weights[8] = 400; // eased with 6 failures to 1000
    Color_Weights[9] = 10;
    Easyness = 6;
    Level_BuildColorPickList();
    EXPECT_EQ(Color_PickCnt, Color_PickList_Max);
    EXPECT_EQ(Colors_Count, 3); // the pearls are cut short, the launcher never begun
    EXPECT_EQ(Color_PickList[500], 8);
}

TEST_F(Level_Test, ResumedSnapshotsAreEasedAgainButStayInTheList) {
    std::vector<int32_t> v = Header(2, 1);
    v[16 + 8] = 10; // pearls
    for (int i = 0; i < 2; ++i) {
        auto c = Cell(0, 1, 1, 0, 0);
        v.insert(v.end(), c.begin(), c.end());
    }
    // Set before loading, because the loader builds the pick list and eases the weights as it does
    // so.
    Easyness = 6;
    Load(Ints_Bytes(v));
    EXPECT_EQ(Color_Weights[8], 25);
    const std::string snap = Temp_Path("match_0.qzl");
    std::vector<int> weights;
    for (int round = 0; round < 8; ++round) {
        // The save stores the weights as already eased, so the load that follows eases them once
        // more and they grow with each round. The list's length must stay within its maximum all
        // the same.
        Level_Save(snap);
        testing::internal::CaptureStderr();
        Level_Load(snap, Level_Crt);
        testing::internal::GetCapturedStderr();
        weights.push_back(Color_Weights[8]);
        EXPECT_LE(Color_PickCnt, Color_PickList_Max);
    }
    // Each load adds one and a half times the weight, cut to a whole number: 25 + 37 = 62, 62 + 93
    // = 155, 155 + 232 = 387.
    EXPECT_EQ(weights[0], 62);
    EXPECT_EQ(weights[1], 155);
    EXPECT_EQ(weights[2], 387);
}

} // namespace

namespace {

// Damaged files of every shape: whatever the bytes, the board stays within what it can hold.
TEST_F(Level_Test, RandomBytesNeverLeaveTheBoardOutOfRange) {
    // A fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    Rand_Seed(2024);
    for (int round = 0; round < 300; ++round) {
        std::vector<int32_t> v = Bytes_Ints(Ints_Bytes(Hand_Level));
        // One round in three also cuts the list at a random length, down to nothing; the loop
        // below then has no integer to change and the file is empty.
        if (round % 3 == 0) v.resize(Rand(0, static_cast<int>(v.size())));
        const int flips = Rand(1, 12);
        for (int i = 0; i < flips && !v.empty(); ++i) {
            int32_t& f = v[Rand(0, static_cast<int>(v.size()) - 1)];
            // Mixes wild numbers with ones close to the legal ranges, which get further into the
            // loader. The second case turns small values negative: 0 becomes -1 and 64 becomes
            // -65.
            switch (Rand(0, 3)) {
            case 0:
                f = Rand(-1000000, 1000000);
                break;
            case 1:
                f = -f - 1;
                break;
            case 2:
                f = Rand(-3, 300);
                break;
            default:
                f = static_cast<int32_t>(Rand(0, 1 << 30)) * 2;
                break;
            }
        }
        std::string bytes = Ints_Bytes(v);
        // Takes off up to three bytes, so the file can end in the middle of an integer. A list
        // that isn't empty has at least four bytes, so the size can't go below zero.
        if (round % 5 == 0 && !bytes.empty()) bytes.resize(bytes.size() - Rand(0, 3));
        bool ok = false;
        // Whether the file was accepted isn't checked. A refused one leaves the earlier board in
        // place, and that must pass the same range checks.
        Load(bytes, &ok);
        ASSERT_GE(Table_W, 1);
        ASSERT_LE(Table_W, Table_Max);
        ASSERT_GE(Table_H, 1);
        ASSERT_LE(Table_H, Table_Max);
        ASSERT_GT(Cell_W, 0);
        ASSERT_LE(Color_PickCnt, Color_PickList_Max);
        ASSERT_GT(Color_PickCnt, 0);
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y) {
                const Table_cell& c = Table[x][y];
                ASSERT_GE(c.ContTile, -1);
                ASSERT_LE(c.ContTile, 8);
                ASSERT_GE(c.background, 0);
                ASSERT_LE(c.background, 2);
                if (c.piece_id) {
                    ASSERT_GE(c.piece_id->color, 1);
                    ASSERT_LE(c.piece_id->color, 15);
                    ASSERT_LE(c.piece_id->shields_count, 2);
                    ASSERT_FALSE(c.is_void);
                }
            }
        for (int i = 0; i < 5; ++i) {
            const int k = Color_Random();
            ASSERT_TRUE(k >= 1 && k <= 15) << k;
        }
    }
}

} // namespace

namespace {

// The shipped levels are within every range the reader checks: no warning on any of them.
TEST_F(Level_Test, ShippedLevelsLoadWithoutCorrections) {
    Embed_RegisterAll();
    ASSERT_TRUE(Embed_Find(Level_FileName(1))) << "the levels are not embedded";
    for (int level = 1; level <= 150; ++level) {
        Level_Crt = level;
        // Captured for each level separately, so a warning is reported with the number of the
        // level that caused it.
        testing::internal::CaptureStderr();
        Level_LoadCurrent();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << level;
        EXPECT_EQ(Level_File_Path, Level_FileName(level));
        EXPECT_GT(Pieces_List.Count(), 0u) << level;
    }
    Level_Crt = 1;
    // Registering the embedded files affects later tests too, so the fixture's tile list is put
    // back under its name.
    Fixture_Register(Tiles_List_Name, Fixture_Tiles_Txt);
}

} // namespace
