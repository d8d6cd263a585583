// The settings file and the progress file: their exact bytes, lookups and rewrites, and every way
// a player's folder can hand them over damaged.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/graphics.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "support/folder_fixture.h"

namespace {

// Most tests put the two files in a chosen state inside a scratch folder, call Config_Load, and
// compare the globals it fills, the files on disk and the captured messages with expected values.
// Saves then go two ways: Config_SetValue rewrites one line of the text file at once, while
// Config_SaveBinary writes the progress arrays out as one image of 62288 bytes. Player data lives
// in globals, so tests that load again call Clear_Progress first, or values from the earlier load
// could pass for values read from disk. Volumes link the two files: the text supplies them only
// where the progress file does not.
const char* const Txt = "kv_config.txt";
const char* const Bin = "kv_config.bin";

// The break goes in front of a line once the text holds something, so the last line gets no line
// end, like the settings file itself. The first line passed in must therefore not be empty: its
// break would be dropped.
std::string Crlf(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* l : lines) text += std::string(text.empty() ? "" : "\r\n") + l;
    return text;
}

class Config_Test : public Folder_Test {};

} // namespace

// ---- the text file -----------------------------------------------------------------------------

TEST_F(Config_Test, FirstStartWritesTheDefaultTextAndAFullProgressFile) {
    testing::internal::CaptureStdout();
    Config_Load();
    const std::string out = testing::internal::GetCapturedStdout();
    // The whole output is compared, so the load may print this path and nothing more on stdout.
    EXPECT_EQ(out, dir + "/kv_config.txt\n");
    EXPECT_EQ(Data_Dir, dir);

    const std::string text = Read(Txt);
    EXPECT_EQ(text.size(), 339u);
    EXPECT_EQ(text.substr(0, 20), "PLAYER0=New Player\r\n");
    // The 21 characters are CR LF (2), the key with its equals sign (9) and the value (10).
    EXPECT_EQ(text.substr(text.size() - 21), "\r\nBG_LIGHT=1.00000000"); // no line end after it
    EXPECT_EQ(text, Config_DefaultText());
    for (const auto& name : Player_Names) EXPECT_EQ(name, "New Player");
    EXPECT_FLOAT_EQ(Player_Vol_Ambient[0], 0.5f);
    // 150 comes from the default text. A file that lacks the key gives 211 instead, as the test of
    // missing values shows.
    EXPECT_EQ(Levels_Count, 150);
    EXPECT_FLOAT_EQ(Bg_Light, 1.0f);

    // First_Run is 1 only because no progress file existed before the load. An empty, cut or
    // unreadable one gives 0.
    EXPECT_EQ(First_Run, 1);
    ASSERT_EQ(Size(Bin), 62288);
    for (int p = 0; p < 10; ++p) {
        SCOPED_TRACE(p);
        // Each player has a row of 211 ints, and column 1 is the first level. For player 3 the
        // cell lies at 17000 + (3 * 211 + 1) * 4 = 19536.
        EXPECT_EQ(Int_At(Bin, 17000 + (p * 211 + 1) * 4), -1);
        EXPECT_EQ(Int_At(Bin, 17000 + (p * 211 + 2) * 4), 0);
        // The skips are stored twice, at 51604 and again at 62244, and both copies must agree
        // after a save.
        EXPECT_EQ(Int_At(Bin, 51604 + 4 * p), 5);
        EXPECT_EQ(Int_At(Bin, 62244 + 4 * p), 5);
        EXPECT_FLOAT_EQ(Float_At(Bin, 51644 + 4 * p), 0.8f);
        EXPECT_FLOAT_EQ(Float_At(Bin, 51684 + 4 * p), 0.8f);
        EXPECT_FLOAT_EQ(Float_At(Bin, 51724 + 4 * p), 0.5f);
    }
    EXPECT_EQ(Int_At(Bin, 62284), 0);
    EXPECT_FLOAT_EQ(Default_Vol_Ambient, 0.5f);
}

TEST_F(Config_Test, ASecondStartReadsWhatTheFirstWrote) {
    Config_Load();
    Config_SetValue("PLAYER2", "Morgane");
    Config_SetValue("PLAYER_CRT", "2");
    Config_SetValue("MUSIC_VOL", Config_FormatReal(0.25f));
    Player_BestTime[2][17] = 81234;
    // Config_SetValue has already written its lines to the text file, but the best time exists
    // only in memory until this save.
    ASSERT_TRUE(Config_SaveBinary());

    Clear_Progress();
    Config_Load();
    EXPECT_EQ(First_Run, 0);
    EXPECT_EQ(Player_Names[2], "Morgane");
    EXPECT_EQ(Player_Crt, 2);
    EXPECT_EQ(Player_BestTime[2][17], 81234);
    // The progress file's volumes replace the text's: player 2's music was saved at 0.8.
    EXPECT_FLOAT_EQ(Player_Vol_Music[2], 0.8f);
    EXPECT_FLOAT_EQ(Default_Vol_Music, 0.8f);
}

// The empty string is returned both for a key without a value and for a key that is absent, so a
// caller cannot tell the two apart. The value runs from the first equals sign to the line end,
// which lets it contain further equals signs.
TEST_F(Config_Test, LookupFindsKeysOnlyAtTheStartOfALine) {
    const std::string text = "PLAYER0=FX_VOL=0\r\nPLAYER1=PLAYER1\r\nFX_VOL=0.5 "
                             "loud\r\nMUSIC_VOL=\r\nSLOW_PC=1\nBG_LIGHT=0.3";
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"PLAYER0", "FX_VOL=0"}, // a name holding another key's text is only a name
        {"PLAYER1", "PLAYER1"},  {"FX_VOL", "0.5 loud"}, // the real line, not the name's
        {"MUSIC_VOL", ""},                               // present but empty
        {"SLOW_PC", "1"},                                // ends at a lone LF
        {"BG_LIGHT", "0.3"},                             // ends at the end of the text
        {"AMBIENT_VOL", ""},                             // absent
        {"PLAYER", ""},                                  // a prefix of keys is not a key
    };
    for (const Case& c : cases) EXPECT_EQ(Config_GetValue(text, c.key), c.value) << c.key;
}

TEST_F(Config_Test, MissingAndEmptyValuesTakeTheirDefaults) {
    // There is no progress file here, so the load takes its first-run path, yet the text file
    // exists and must not be topped up from the default text.
    Write(Txt, "PLAYER0=Ana\r\nAMBIENT_VOL=\r\nFX_VOL=0.5xyz\r\nSLOW_PC=abc");
    Config_Load();
    EXPECT_EQ(Player_Names[0], "Ana");
    // A missing name becomes "Anonymous". "New Player" appears only when the default text itself
    // is used, which makes the two cases easy to tell apart in these tests.
    for (int i = 1; i < 10; ++i) EXPECT_EQ(Player_Names[i], "Anonymous");
    EXPECT_EQ(Player_Crt, 0);
    EXPECT_FLOAT_EQ(Default_Vol_Ambient, 0.7f); // the empty value's default, not the default text's
    EXPECT_FLOAT_EQ(Default_Vol_Fx, 0.5f);      // the leading number
    EXPECT_FLOAT_EQ(Default_Vol_Music, 0.8f);
    EXPECT_EQ(Windowed_Mode, 0);
    EXPECT_EQ(Levels_Count, 211);
    EXPECT_EQ(Users_Count, 10);
    EXPECT_EQ(Slow_Pc, 0);
    EXPECT_FLOAT_EQ(Bg_Light, 1.0f);
}

// Names keep printable Latin-1 only and at most ten characters (the default "New Player"), so a
// control code cannot reach a screen or the highscores, and a huge name cannot slow every frame.
TEST_F(Config_Test, NamesReadBackCleanAndShort) {
    // The length has to stay below Config_TextMaxBytes. A larger file would be set aside whole and
    // the default names loaded, so the cut to ten characters would go untested.
    const std::string huge(200000, 'W');
    // The literal is split after \x1b because a hex escape takes in every hex digit that follows,
    // and the B and e of "Bell" are hex digits.
    Write(Txt, "PLAYER0=Tab\tEsc\x1b"
               "Bell\x07!\r\nPLAYER1=Ren\xE9\xA0\x85\x9F\x7F\r\nPLAYER2=" +
                   huge +
                   "\r\nPLAYER3=\x01\x02\r\nPLAYER4=New Player\r\nPLAYER5=ABCDEFGHIJKLMN\r\n");
    Config_Load();
    // Control codes are dropped before the cut to ten: the cleaned text "TabEscBell!" has eleven
    // characters and loses the last. Cutting first would leave "TabEscBe".
    EXPECT_EQ(Player_Names[0], "TabEscBell");
    // 0xE9 and 0xA0 are kept, while 0x85 and 0x9F, from the control range 0x80 to 0x9F, and 0x7F
    // are removed.
    EXPECT_EQ(Player_Names[1], "Ren\xE9\xA0");
    EXPECT_EQ(Player_Names[2], "WWWWWWWWWW");
    EXPECT_EQ(Player_Names[3], "Anonymous"); // nothing left of it
    EXPECT_EQ(Player_Names[4], "New Player");
    EXPECT_EQ(Player_Names[5], "ABCDEFGHIJ");
}

// Every value read from the settings file is held to what the game can show and act on: the
// slow-PC switch to its two states (the board and the hammer test opposite ends of it, and the
// check box draws only those two), the unused user count to the player slots.
TEST_F(Config_Test, OutOfRangeSettingsAreBroughtBackInRange) {
    // Two kinds of repair are expected. Volume, light, slow-PC and user count move to the nearest
    // end of their range, so 7 becomes 1.0 and -4 users become 1. A player number or window mode
    // out of range falls back to 0, so player 12 becomes 0 and not 9. A leading $ marks a
    // hexadecimal number.
    struct Case {
        const char* text;
        int player, windowed;
        float fx, light;
        int slow, users;
    } cases[] = {
        {"PLAYER_CRT=12\r\nFX_VOL=7\r\nBG_LIGHT=-2\r\nSLOW_PC=7", 0, 0, 1.0f, 0.0f, 1, 10},
        {"PLAYER_CRT=-3\r\nWINDOWED_MODE=2\r\nSLOW_PC=-1\r\nUSERS_COUNT=99999", 0, 0, 0.8f, 1.0f, 0,
         10},
        {"PLAYER_CRT=$9\r\nWINDOWED_MODE=1\r\nFX_VOL=0.25\r\nSLOW_PC=1\r\nUSERS_COUNT=-4", 9, 1,
         0.25f, 1.0f, 1, 1},
        {"SLOW_PC=$7fffffff\r\nUSERS_COUNT=3", 0, 0, 0.8f, 1.0f, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Clear_Progress();
        // The load of the previous case wrote a progress file, and its stored volumes would win
        // over the FX_VOL given in this case's text.
        std::filesystem::remove(Path(Bin));
        Write(Txt, c.text);
        Config_Load();
        EXPECT_EQ(Player_Crt, c.player);
        EXPECT_EQ(Windowed_Mode, c.windowed);
        EXPECT_FLOAT_EQ(Player_Vol_Fx[c.player], c.fx);
        EXPECT_FLOAT_EQ(Bg_Light, c.light);
        EXPECT_EQ(Slow_Pc, c.slow);
        EXPECT_EQ(Users_Count, c.users);
    }
}

// Nine significant digits are enough to bring any float back unchanged. Zeros before the first
// nonzero digit do not count, so 0.5 gets nine decimals where 1.0 gets eight; 0.0 is written with
// eight as well.
TEST_F(Config_Test, RealsAreWrittenWithNineSignificantDigits) {
    EXPECT_EQ(Config_FormatReal(0.8f), "0.800000012");
    EXPECT_EQ(Config_FormatReal(1.0f), "1.00000000");
    EXPECT_EQ(Config_FormatReal(0.5f), "0.500000000");
    EXPECT_EQ(Config_FormatReal(0.0f), "0.00000000");
    EXPECT_EQ(Config_FormatReal(1.0f / 192), "0.00520833349");
}

TEST_F(Config_Test, SetValueReplacesOneValueAndKeepsEveryOtherByte) {
    Config_Load();
    const std::string before = Read(Txt);

    ASSERT_TRUE(Config_SetValue("BG_LIGHT", Config_FormatReal(0.5f)));
    // The last 10 characters are the old value "1.00000000". The new one has 11, so the file grows
    // by a byte and the rewrite cannot be done by overwriting in place.
    std::string expect = before.substr(0, before.size() - 10) + "0.500000000";
    EXPECT_EQ(Read(Txt), expect);
    Config_Load();
    EXPECT_FLOAT_EQ(Bg_Light, 0.5f);

    ASSERT_TRUE(Config_SetValue("PLAYER3", "Ysolde"));
    const size_t at = expect.find("PLAYER3=New Player");
    // 18 is the length of "PLAYER3=New Player". The shorter name pulls every later line forward by
    // four bytes.
    expect.replace(at, 18, "PLAYER3=Ysolde");
    EXPECT_EQ(Read(Txt), expect);
}

TEST_F(Config_Test, SetValueLeavesNamesAloneAndRestoresLostKeys) {
    // Both names contain the text of a key. Only FX_VOL has a line of its own, so SLOW_PC has to
    // be added at the end rather than changed inside player 1's name.
    Write(Txt, Crlf({"PLAYER0=FX_VOL", "PLAYER1=SLOW_PC=1", "FX_VOL=0.8"}));
    // Setting the paths is enough here, since Config_SetValue works on the file's own text and
    // needs no load before it.
    Config_SetPaths();
    ASSERT_TRUE(Config_SetValue("FX_VOL", "0.25"));
    ASSERT_TRUE(Config_SetValue("SLOW_PC", "1"));
    // CR and LF are taken out of the value and the rest stays on one line. Kept, they would start
    // a second FX_VOL line.
    ASSERT_TRUE(Config_SetValue("PLAYER_CRT", "4\r\nFX_VOL=1")); // a line break cannot sneak in
    EXPECT_EQ(Read(Txt), Crlf({"PLAYER0=FX_VOL", "PLAYER1=SLOW_PC=1", "FX_VOL=0.25", "SLOW_PC=1",
                               "PLAYER_CRT=4FX_VOL=1"}));
}

TEST_F(Config_Test, AnLfOnlyFileReadsLineByLineAndSurvivesARewrite) {
    Write(Txt, "PLAYER0=Ana\nPLAYER1=Bo\nFX_VOL=0.4\nBG_LIGHT=0.9\n");
    Config_Load();
    EXPECT_EQ(Player_Names[0], "Ana");
    EXPECT_EQ(Player_Names[1], "Bo");
    EXPECT_FLOAT_EQ(Bg_Light, 0.9f);
    ASSERT_TRUE(Config_SetValue("PLAYER0", "Cyprien"));
    ASSERT_TRUE(Config_SetValue("SLOW_PC", "1"));
    // The file's own line ends are kept. Its final LF already closes the last line, so the added
    // key needs no separator before it and gets no line end after it.
    EXPECT_EQ(Read(Txt), "PLAYER0=Cyprien\nPLAYER1=Bo\nFX_VOL=0.4\nBG_LIGHT=0.9\nSLOW_PC=1");
}

TEST_F(Config_Test, AnEmptySettingsFileIsRepairedByTheNextSetting) {
    // An empty file counts as present: the default text is not written over it, and the names
    // become "Anonymous".
    Write(Txt, "");
    Config_Load();
    EXPECT_EQ(Player_Names[5], "Anonymous");
    ASSERT_TRUE(Config_SetValue("WINDOWED_MODE", "1"));
    // With nothing in front of it, the added line starts at the first byte, without a line break.
    EXPECT_EQ(Read(Txt), "WINDOWED_MODE=1");
    Config_Load();
    EXPECT_EQ(Windowed_Mode, 1);
}

TEST_F(Config_Test, AnOversizedSettingsFileIsKeptAsideAndReplaced) {
    std::string junk(Config_TextMaxBytes + 10, 'x');
    // The replacement is exactly 12 characters, so the size stays ten bytes over the limit. The
    // readable name at the front shows whether any part of the file is used: "Big" must not turn
    // up as player 0.
    junk.replace(0, 12, "PLAYER0=Big\n");
    Write(Txt, junk);
    testing::internal::CaptureStderr();
    Config_Load();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("kv_config.txt.damaged"), std::string::npos) << err;
    EXPECT_EQ(Size("kv_config.txt.damaged"), long(junk.size()));
    EXPECT_EQ(Read(Txt), Config_DefaultText());
    EXPECT_EQ(Player_Names[0], "New Player");
}

TEST_F(Config_Test, AFolderEntryThatIsNotAFileIsLeftAlone) {
    std::filesystem::create_directory(Path(Txt));
    std::filesystem::create_directory(Path(Bin));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Config_Load();
    // GoogleTest allows one capture of a stream at a time, so each capture has to be collected,
    // even when its text is not needed, before the next one starts.
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Player_Names[0], "New Player");
    EXPECT_EQ(Player_LevelState[0][1], -1);
    // Both saves must report failure and leave the folders standing, even though an empty folder
    // could be removed to make room.
    EXPECT_FALSE(Config_SetValue("SLOW_PC", "1"));
    EXPECT_FALSE(Config_SaveBinary());
    EXPECT_TRUE(std::filesystem::is_directory(Path(Txt)));
    EXPECT_TRUE(std::filesystem::is_directory(Path(Bin)));
}

TEST_F(Config_Test, ReadOnlyFilesAreReadAndNeverReplaced) {
    Config_Load();
    Config_SetValue("PLAYER1", "Brune");
    Player_BestTime[1][2] = 3333;
    ASSERT_TRUE(Config_SaveBinary());
    const std::string text = Read(Txt), bin = Read(Bin);
    std::filesystem::permissions(Path(Txt), std::filesystem::perms::owner_read |
                                                std::filesystem::perms::others_read);
    std::filesystem::permissions(Path(Bin), std::filesystem::perms::owner_read |
                                                std::filesystem::perms::others_read);
    Clear_Progress();
    // Permission bits do not hold back root, so the steps that depend on them run through
    // As_Plain_User.
    As_Plain_User([&] {
        testing::internal::CaptureStderr();
        Config_Load();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("will not be saved"), std::string::npos) << err;
        EXPECT_EQ(Player_Names[1], "Brune");
        EXPECT_EQ(Player_BestTime[1][2], 3333);
        EXPECT_EQ(First_Run, 0);
        // Memory now differs from the file, so a save that went through would show up in the byte
        // comparison after this block.
        Player_BestTime[1][2] = 1;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Config_SetValue("PLAYER1", "Other"));
        EXPECT_FALSE(Config_SaveBinary());
        testing::internal::GetCapturedStderr();
    });
    EXPECT_EQ(Read(Txt), text);
    EXPECT_EQ(Read(Bin), bin);
}

TEST_F(Config_Test, UnreadableFilesGiveDefaultsAndAreNeverReplaced) {
    Config_Load();
    Player_BestTime[1][2] = 3333;
    ASSERT_TRUE(Config_SaveBinary());
    std::filesystem::permissions(Path(Txt), std::filesystem::perms::none);
    std::filesystem::permissions(Path(Bin), std::filesystem::perms::none);
    Clear_Progress();
    As_Plain_User([&] {
        testing::internal::CaptureStderr();
        Config_Load();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
        EXPECT_NE(err.find("will not be saved"), std::string::npos) << err;
        // A file that exists but cannot be read is not a first run. Treating it as one would write
        // defaults over the player's progress.
        EXPECT_EQ(First_Run, 0);
        EXPECT_EQ(Player_Names[0], "New Player");
        EXPECT_EQ(Player_LevelState[3][1], -1);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Config_SetValue("PLAYER1", "Other"));
        EXPECT_FALSE(Config_SaveBinary());
        testing::internal::GetCapturedStderr();
    });
    // The files still have no permissions at this point, so their full sizes are compared instead
    // of their bytes.
    EXPECT_EQ(Size(Txt), 339);
    EXPECT_EQ(Size(Bin), 62288);
}

TEST_F(Config_Test, AFolderThatCannotBeWrittenStillStarts) {
    // A plain file serves as the data folder. No path below it can be created, not even by root,
    // so this test does not need As_Plain_User.
    Write("not_a_folder", "x");
    setenv("SPARKVALE_DATA_DIR", Path("not_a_folder").c_str(), 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Config_Load();
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cant create"), std::string::npos) << err;
    // The default text is still applied from memory although it could not be written, hence "New
    // Player" and not "Anonymous".
    EXPECT_EQ(Player_Names[9], "New Player");
    EXPECT_EQ(Player_LevelState[4][1], -1);
    EXPECT_FALSE(Config_SetValue("SLOW_PC", "1"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Config_SaveBinary());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error saving progress"),
              std::string::npos);
}

TEST_F(Config_Test, StartUpClearsTheLeftoversOfACrashedSave) {
    Config_Load();
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    // All four names end in .tmp- and six characters, but only three begin with the name of a game
    // file. The clean-up must check that beginning too, or it would delete a stranger's file.
    for (const char* n : {"kv_config.bin.tmp-Q1w2E3", "kv_config.txt.tmp-000000",
                          "match_3.qzm.tmp-abcdef", "levels.tmp-abcdef"}) {
        Write(n, "half a save");
        // The time is set after the write, because writing moves it back to now.
        std::filesystem::last_write_time(Path(n), long_ago);
    }
    const std::string bin = Read(Bin);
    Config_Load();
    EXPECT_FALSE(File_Exists(Path("kv_config.bin.tmp-Q1w2E3")));
    EXPECT_FALSE(File_Exists(Path("kv_config.txt.tmp-000000")));
    EXPECT_FALSE(File_Exists(Path("match_3.qzm.tmp-abcdef")));
    EXPECT_TRUE(File_Exists(Path("levels.tmp-abcdef"))); // not one of the game's files
    EXPECT_EQ(Read(Bin), bin);
}

// ---- the progress file -------------------------------------------------------------------------

TEST_F(Config_Test, SectionsLieAtTheirFixedOffsets) {
    Config_BuildSectionTable();
    // A table of players by levels takes 10 * 211 * 4 = 8440 bytes, as from 80 to 8520. A single
    // value per player takes 40, the level totals take 844, and the tips take 10 * 51 * 4 = 2040.
    const int offsets[18] = {0,     40,    80,    8520,  8560,  17000, 25440, 33880, 42320,
                             50760, 51604, 51644, 51684, 51724, 51764, 53804, 62244, 62284};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(Config_Sections[i][0], offsets[i]) << i;
        if (i < 17) {
            // Each section must end where the next begins. A gap or an overlap would shift what
            // existing progress files hold.
            EXPECT_EQ(Config_Sections[i][0] + Config_Sections[i][1], offsets[i + 1]) << i;
        }
    }
    EXPECT_EQ(Config_Sections[17][0] + Config_Sections[17][1], 62288);
    EXPECT_EQ(Config_BinaryImage().size(), 62288u);
    // Level 150 of player 3.
    Player_LevelState[3][150] = 1;
    // 17000 + (3 * 211 + 150) * 4 = 20132. Checking one byte for 1 works because the low byte of
    // the int is stored first.
    EXPECT_EQ(Config_BinaryImage()[20132], 1);
}

TEST_F(Config_Test, EverySectionRoundTripsAtItsOffset) {
    Config_Load();
    // Every listed cell gets a different number, so two swapped sections or a wrong row width
    // cannot go unnoticed. Several cells are the last of their table, such as [9][210], where a
    // section cut short would show first. The numbers are small enough to pass the range checks of
    // the load.
    struct Field {
        int* cell;
        long offset;
    } fields[] = {
        {&Player_MapPage[7], 0 + 7 * 4},
        {&Player_MapSlots[9][210], 80 + (9 * 211 + 210) * 4},
        {&Player_LevelCrt[1], 8520 + 4},
        {&Player_LevelSkipped[2][3], 8560 + (2 * 211 + 3) * 4},
        {&Player_LevelState[3][150], 20132},
        {&Player_LevelPlays[9][210], 25440 + (9 * 211 + 210) * 4},
        {&Player_BestTime[0][1], 33880 + 4},
        {&Player_BestScore[5][5], 42320 + (5 * 211 + 5) * 4},
        {&Level_TotalTime[210], 50760 + 210 * 4},
        {&Tips_Seen[9][50], 51764 + (9 * 51 + 50) * 4},
        {&Player_LevelFails[6][42], 53804 + (6 * 211 + 42) * 4},
    };
    int v = 1;
    for (Field& f : fields) *f.cell = v++;
    Player_SkipsLeft[8] = 3;
    Player_Vol_Fx[4] = 0.125f;
    Player_Vol_Music[4] = 0.25f;
    Player_Vol_Ambient[4] = 0.375f;
    Player_LevelPlays[10][0] = 77; // the eleventh row is not stored
    ASSERT_TRUE(Config_SaveBinary());
    const std::string saved = Read(Bin);
    ASSERT_EQ(saved.size(), 62288u);
    v = 1;
    for (Field& f : fields) EXPECT_EQ(Int_At(Bin, f.offset), v++) << f.offset;
    // 32 is player 8 times 4 bytes. The volume checks below use 16 for player 4 in the same way.
    EXPECT_EQ(Int_At(Bin, 51604 + 32), 3);
    EXPECT_EQ(Int_At(Bin, 62244 + 32), 3);
    EXPECT_FLOAT_EQ(Float_At(Bin, 51644 + 16), 0.125f);
    EXPECT_FLOAT_EQ(Float_At(Bin, 51684 + 16), 0.25f);
    EXPECT_FLOAT_EQ(Float_At(Bin, 51724 + 16), 0.375f);

    Clear_Progress();
    Config_Load();
    v = 1;
    for (Field& f : fields) EXPECT_EQ(*f.cell, v++);
    EXPECT_EQ(Player_SkipsLeft[8], 3);
    EXPECT_FLOAT_EQ(Player_Vol_Ambient[4], 0.375f);
    // An eleventh row of play counts would start at 25440 + 10 * 8440 / 10 = 33880, the first cell
    // of the best times. A zero here shows that the 77 did not spill over.
    EXPECT_EQ(Int_At(Bin, 33880), 0);
    ASSERT_TRUE(Config_SaveBinary());
    EXPECT_EQ(Read(Bin), saved); // saving again changes nothing
}

TEST_F(Config_Test, TheSecondCopyOfTheSkipsWins) {
    Config_Load();
    // A save writes both copies from one array, so only an edited image can make them differ.
    // Setting the low byte is enough, as the other three bytes of a small count are zero.
    std::string image = Config_BinaryImage();
    image[51604 + 4 * 2] = 1;
    image[62244 + 4 * 2] = 4;
    Write(Bin, image);
    Config_Load();
    EXPECT_EQ(Player_SkipsLeft[2], 4);
}

TEST_F(Config_Test, ACutProgressFileKeepsWhatItHeldOverDefaultsAndIsCopiedAside) {
    Config_Load();
    Player_LevelCrt[4] = 12;
    Player_LevelState[0][1] = 1;  // section 5, before the cut at 20000
    Player_LevelState[9][20] = 1; // section 5, after the cut
    Player_BestTime[1][1] = 5000; // section 7, lost
    Player_SkipsLeft[1] = 2;      // sections 10 and 16, lost
    ASSERT_TRUE(Config_SaveBinary());
    // The cut falls inside section 5, which runs from 17000 to 25440. Player 0's level 1 at 17004
    // survives, while player 9's level 1 at 24600 and level 20 at 24676 are lost.
    const std::string cut = Read(Bin).substr(0, 20000);
    Write(Bin, cut);

    Clear_Progress();
    testing::internal::CaptureStderr();
    Config_Load();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("incomplete"), std::string::npos) << err;
    EXPECT_EQ(First_Run, 0);
    EXPECT_EQ(Read("kv_config.bin.damaged"), cut);
    EXPECT_EQ(Player_LevelCrt[4], 12);
    EXPECT_EQ(Player_LevelState[0][1], 1);
    EXPECT_EQ(Player_LevelState[9][20], 0);
    EXPECT_EQ(Player_LevelState[9][1], -1); // a default, not a locked first level
    EXPECT_EQ(Player_BestTime[1][1], 0);
    EXPECT_EQ(Player_SkipsLeft[1], 5);
    EXPECT_FLOAT_EQ(Player_Vol_Fx[3], 0.8f);

    // Saving is allowed again, unlike with an unreadable file, because the damaged bytes have been
    // copied aside. The new file has its full length.
    ASSERT_TRUE(Config_SaveBinary());
    EXPECT_EQ(Size(Bin), 62288);
}

TEST_F(Config_Test, AnEmptyProgressFileGivesEveryPlayerTheFirstRunDefaults) {
    // The volume differs from the usual 0.8 so that the check below can tell that lost volumes are
    // filled from the text file and not from a constant.
    Write(Txt, "PLAYER0=Ana\r\nMUSIC_VOL=0.3");
    Write(Bin, "");
    testing::internal::CaptureStderr();
    Config_Load();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(First_Run, 0);
    EXPECT_TRUE(File_Exists(Path("kv_config.bin.damaged")));
    for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(Player_LevelState[p][1], -1);
        EXPECT_EQ(Player_SkipsLeft[p], 5);
        EXPECT_FLOAT_EQ(Player_Vol_Music[p], 0.3f);
    }
}

TEST_F(Config_Test, BytesPastTheSectionsArePreserved) {
    Config_Load();
    std::string image = Config_BinaryImage() + "future data";
    Write(Bin, image);
    Config_Load();
    // The changed value shows that the save really rewrote the sections and did not just leave the
    // longer file alone.
    Player_BestTime[0][3] = 999;
    ASSERT_TRUE(Config_SaveBinary());
    const std::string saved = Read(Bin);
    ASSERT_EQ(saved.size(), 62288u + 11);
    EXPECT_EQ(saved.substr(62288), "future data");
    EXPECT_EQ(Int_At(Bin, 33880 + 12), 999);
}

TEST_F(Config_Test, AHugeProgressFileIsMovedAsideAndItsFirstBytesKept) {
    Config_Load();
    Player_BestTime[1][2] = 3333;
    Player_LevelState[7][40] = 1;
    ASSERT_TRUE(Config_SaveBinary());
    // A sparse 64 GB file: reading it whole would abort every start.
    std::filesystem::resize_file(Path(Bin), uintmax_t(64) << 30);
    Clear_Progress();
    testing::internal::CaptureStderr();
    Config_Load();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("was damaged"), std::string::npos) << err;
    EXPECT_NE(err.find("kv_config.bin.damaged"), std::string::npos) << err;
    EXPECT_EQ(First_Run, 0);
    EXPECT_EQ(Player_BestTime[1][2], 3333);
    EXPECT_EQ(Player_LevelState[7][40], 1);
    EXPECT_EQ(Player_LevelState[9][1], -1);
    // The copy has the full 64 GB because the file is moved under its new name. The cast needs a
    // 64-bit long.
    EXPECT_EQ(Size("kv_config.bin.damaged"), long(uintmax_t(64) << 30));
    EXPECT_EQ(Size(Bin), 62288); // a fresh file, on disk at once
    EXPECT_EQ(Int_At(Bin, 33880 + (1 * 211 + 2) * 4), 3333);

    // One that grows past the limit during the run is moved aside too before the next save.
    std::filesystem::resize_file(Path(Bin), uintmax_t(2) << 30);
    // The save checks the size of the file on disk itself and does not rely on the check made by
    // the load. The first damaged name is taken, so this copy gets the number 2.
    ASSERT_TRUE(Config_SaveBinary());
    EXPECT_EQ(Size(Bin), 62288);
    EXPECT_EQ(Size("kv_config.bin.damaged2"), long(uintmax_t(2) << 30));

    // A longer file within the limit keeps its extra bytes, as before.
    Write(Bin, Config_BinaryImage() + std::string(100000, 'n'));
    ASSERT_TRUE(Config_SaveBinary());
    EXPECT_EQ(Size(Bin), 62288 + 100000);
}

// A damaged file's copy never replaces an earlier one: with nine copies of earlier damage beside
// it and a folder where the tenth would go, a cut or huge progress file and a huge settings file
// each get a name of their own, and every earlier copy stays as it was.
TEST_F(Config_Test, DamagedCopiesNeverReplaceEachOther) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void()> damage;
        long size; // of the copy
    } cases[] = {
        {"progress cut short", Bin, [this] { Write(Bin, std::string(20000, 'c')); }, 20000},
        {"progress far too large", Bin,
         [this] {
             // The image is written first so that the oversized file starts with valid sections.
             Write(Bin, Config_BinaryImage());
             std::filesystem::resize_file(Path(Bin), uintmax_t(2) << 30);
         },
         long(uintmax_t(2) << 30)},
        {"settings far too large", Txt,
         [this] { Write(Txt, std::string(Config_TextMaxBytes + 10, 'x')); },
         Config_TextMaxBytes + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The load of the previous case left files and numbered copies behind, which would change
        // the next free name.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            std::filesystem::remove_all(e.path());
        const std::string base = std::string(c.file) + ".damaged";
        // The first copy carries no number, so the names run .damaged, .damaged2 and on to
        // .damaged9.
        for (int n = 1; n <= 9; ++n)
            Write(base + (n > 1 ? std::to_string(n) : ""), "earlier " + std::to_string(n));
        // The folder takes the tenth name, so the search for a free one must stop at any kind of
        // entry, not just at files, and go on to 11.
        ASSERT_TRUE(std::filesystem::create_directory(Path(base + "10")));
        c.damage();
        Clear_Progress();
        testing::internal::CaptureStderr();
        Config_Load();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(base + "11"), std::string::npos) << err;
        EXPECT_EQ(Size(base + "11"), c.size);
        for (int n = 1; n <= 9; ++n)
            EXPECT_EQ(Read(base + (n > 1 ? std::to_string(n) : "")),
                      "earlier " + std::to_string(n));
        EXPECT_TRUE(std::filesystem::is_directory(Path(base + "10")));
    }
}

TEST_F(Config_Test, DamagedValuesAreClampedBeforeTheyIndexAnything) {
    Config_Load();
    Player_MapPage[0] = 99;
    Player_MapPage[1] = -1;
    Player_MapPage[2] = 4;
    Player_MapBonusPage[3] = 1000;
    // Each row has 211 cells, so 211 is one past the last valid index. It falls back to 0, while
    // 150 is kept.
    Player_LevelCrt[4] = 211;
    Player_LevelCrt[5] = 150;
    Player_LevelFails[6][7] = -5000;
    Player_LevelFails[6][8] = 1 << 30;
    Player_LevelFails[6][9] = 3;
    // NaN compares false with both ends of a range, so a plain clamp would let it through. It
    // takes the default 0.8, while 3.0 and -1.0 move to the nearest end.
    Player_Vol_Fx[7] = std::numeric_limits<float>::quiet_NaN();
    Player_Vol_Music[7] = 3.0f;
    Player_Vol_Ambient[7] = -1.0f;
    Player_LevelPlays[8][1] = -1;
    Player_LevelPlays[8][2] = 0x7fffffff; // the most a count can be: kept
    Player_BestTime[8][3] = -60000;
    Player_BestScore[8][4] = int(0x80000000);
    Level_TotalTime[5] = -2;
    Player_SkipsLeft[9] = 9;
    Player_SkipsLeft[8] = -3;
    ASSERT_TRUE(Config_SaveBinary());
    Config_Load();
    EXPECT_EQ(Player_MapPage[0], 0);
    EXPECT_EQ(Player_MapPage[1], 0);
    EXPECT_EQ(Player_MapPage[2], 4);
    EXPECT_EQ(Player_MapBonusPage[3], 0);
    EXPECT_EQ(Player_LevelCrt[4], 0);
    EXPECT_EQ(Player_LevelCrt[5], 150);
    EXPECT_EQ(Player_LevelFails[6][7], 0);
    // Too many fails are held at the maximum, whereas the negative count above becomes 0. Page and
    // level numbers out of range return to 0 in either direction.
    EXPECT_EQ(Player_LevelFails[6][8], Level_Fails_Max);
    EXPECT_EQ(Player_LevelFails[6][9], 3);
    EXPECT_FLOAT_EQ(Player_Vol_Fx[7], 0.8f);
    EXPECT_FLOAT_EQ(Player_Vol_Music[7], 1.0f);
    EXPECT_FLOAT_EQ(Player_Vol_Ambient[7], 0.0f);
    EXPECT_EQ(Player_LevelPlays[8][1], 0);
    EXPECT_EQ(Player_LevelPlays[8][2], 0x7fffffff);
    EXPECT_EQ(Player_BestTime[8][3], 0);
    EXPECT_EQ(Player_BestScore[8][4], 0);
    EXPECT_EQ(Level_TotalTime[5], 0);
    EXPECT_EQ(Player_SkipsLeft[9], 5);
    EXPECT_EQ(Player_SkipsLeft[8], 0);
}

TEST_F(Config_Test, AProgressFileDeletedDuringTheRunIsWrittenAgain) {
    Config_Load();
    Player_BestTime[3][3] = 4242;
    std::filesystem::remove(Path(Bin));
    // With the old file gone there are no extra bytes to carry over, and the save must build the
    // whole image from memory instead of failing.
    ASSERT_TRUE(Config_SaveBinary());
    EXPECT_EQ(Size(Bin), 62288);
    EXPECT_EQ(Int_At(Bin, 33880 + (3 * 211 + 3) * 4), 4242);
}
