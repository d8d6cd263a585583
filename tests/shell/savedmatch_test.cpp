// The saved match after a real start-up in a private folder: the record's layout and its size
// check, damaged records and snapshots, the resume dialog from the main menu's play buttons, and
// the saves made when a level starts, is won, times out or is left for the menu.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/hammer.h"
#include "board/levelfile.h"
#include "board/piece.h"
#include "board/score.h"
#include "board/table.h"
#include "platform/frametimer.h"
#include "platform/platform.h"
#include "shell/resources.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/levelflow.h"
#include "shell/levelmap.h"
#include "shell/mainloop.h"
#include "shell/mainmenu.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "support/drawn_text.h"
#include "support/started_fixture.h"
#include "support/play_input.h"
#include "shell/timer.h"

namespace {

// Byte offsets of the record's fields.
enum Field_At {
    AT_SIZE = 0,
    AT_LIVES = 4,
    AT_SCORE = 8,
    AT_FIRST = 12,
    AT_LEVEL = 16,
    AT_PLAYED = 20,
    AT_RUNNING = 24,
    AT_RELAXED = 28,
    AT_HAMMER = 32,
    AT_START_SCORE = 36,
    AT_TIME_LEFT = 40,
    AT_BOUGHT = 44,
};

class SavedMatch_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        First_Run = 0;
        Player_Crt = 0;
        for (int& seen : Tips_Seen[0]) seen = 1; // a player past the tutorial: no tips hold play
        Level_Crt = 1;
        Relaxed_Mode = 0;
        Match_Score = 0;
        Match_Lives = 3;
    }
    void TearDown() override {
        Dialog_Close();
        Relaxed_Mode = 0;
        Started_Test::TearDown();
    }

    // A record of little-endian ints, in field order.
    static std::string Record(std::initializer_list<int> fields) {
        std::string bytes;
        for (int v : fields)
            for (int i = 0; i < 4; ++i) bytes += char((uint32_t(v) >> (8 * i)) & 0xFF);
        return bytes;
    }
    // A whole record: 48 bytes, the match going on at `level`.
    static std::string Record_At(int level, int running = 0, int relaxed = 0,
                                 int time_left = 90000) {
        return Record({48, 2, 4321, 1, level, 65000, running, relaxed, 30, 4000, time_left, 0});
    }
    static std::string Stderr_Of(void (*body)()) {
        testing::internal::CaptureStderr();
        body();
        return testing::internal::GetCapturedStderr();
    }
    // Keeps the frame for a look when SPARKVALE_TEST_FRAMES names a folder.
    static void Save_Frame_If_Asked(const std::string& name) {
        if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
            Platform_SaveBackBufferPNG(std::string(dir) + "/" + name + ".png");
    }

    // The board as the level file format sees it: per cell its tile layers and piece kind.
    static std::vector<int> Board_Cells() {
        std::vector<int> cells{Table_W, Table_H};
        for (int y = 0; y < Table_H; ++y)
            for (int x = 0; x < Table_W; ++x) {
                const Piece* p = Table[x][y].piece_id;
                cells.push_back(Table[x][y].background * 100 + (p ? p->color : 0));
            }
        return cells;
    }
    static void Passes(int n) {
        for (int i = 0; i < n; ++i) MainLoop_Pass();
    }
    // The resume dialog's buttons and the main menu's "Start".
    static void Click_Resume() { Click(200 + 32 + 70, 185 + 230 - 20 - 41 + 20); }
    static void Click_New_Match() { Click(200 + 400 - 32 - 70, 185 + 230 - 20 - 41 + 20); }
    static void Click_Menu_Start() { Click(800 - 256 + 56, 111 + 37); }
};

} // namespace

TEST_F(SavedMatch_Test, TheRecordKeepsTheMatchInFortyEightBytes) {
    Match_Lives = 2;
    Match_Score = 51234;
    Match_Level_First = 3;
    Match_Played_Time = 123456;
    Relaxed_Mode = 1;
    Hammer_Points = 77;
    Score_Start_Level = 50000;
    Time_Left = 65432;
    Time_Bought = 120000;
    Player_LevelPlays[0][9] = 42; // goes to the progress file with the record
    Match_SaveAll(7, 0);

    ASSERT_EQ(Size("match_0.qzm"), 48);
    const std::pair<int, int> fields[] = {
        {AT_SIZE, 48},   {AT_LIVES, 2},           {AT_SCORE, 51234},     {AT_FIRST, 3},
        {AT_LEVEL, 7},   {AT_PLAYED, 123456},     {AT_RUNNING, 0},       {AT_RELAXED, 1},
        {AT_HAMMER, 77}, {AT_START_SCORE, 50000}, {AT_TIME_LEFT, 65432}, {AT_BOUGHT, 120000},
    };
    for (const auto& [at, value] : fields)
        EXPECT_EQ(Int_At("match_0.qzm", at), value) << "at " << at;
    EXPECT_EQ(Int_At("kv_config.bin", 25440 + 9 * 4), 42);
    EXPECT_EQ(Size("match_0.qzl"), -1); // no board: the level was not running

    Match_Lives = Match_Score = Match_Played_Time = Hammer_Points = Time_Left = Time_Bought = 0;
    Relaxed_Mode = 0;
    Level_Crt = 1;
    EXPECT_EQ(Match_Exists(), 1);
    ASSERT_TRUE(Match_Load());
    EXPECT_EQ(Level_Crt, 7);
    EXPECT_EQ(Match_Lives, 2);
    EXPECT_EQ(Match_Score, 51234);
    EXPECT_EQ(Match_Level_First, 3);
    EXPECT_EQ(Match_Played_Time, 123456);
    EXPECT_EQ(Relaxed_Mode, 1);
    EXPECT_EQ(Hammer_Points, 77);
    EXPECT_EQ(Score_Start_Level, 50000);
    EXPECT_EQ(Time_Left, 65432);
    EXPECT_EQ(Time_Bought, 120000);

    // A new match starts from the current level and takes both files away.
    Write("match_0.qzl", "board");
    Match_New();
    EXPECT_EQ(Match_Score, 0);
    EXPECT_EQ(Match_Lives, 3);
    EXPECT_EQ(Match_Level_First, 7);
    EXPECT_EQ(Match_Played_Time, 0);
    EXPECT_EQ(Size("match_0.qzm"), -1);
    EXPECT_EQ(Size("match_0.qzl"), -1);
    EXPECT_EQ(Match_Exists(), 0);
    Match_New(); // nothing left to take: no error
}

// An older, shorter layout loads what it has, the rest 0; a newer, longer one loads its first 48
// bytes. Either way the player hears of it.
TEST_F(SavedMatch_Test, ARecordOfAnotherSizeWarnsAndReadsWhatItHas) {
    const std::string older = Record({40, 2, 900, 1, 6, 5000, 0, 0, 10, 800});
    const std::string newer = Record_At(6) + Record({99});
    Write("match_0.qzm", Record({40}) + older.substr(4));
    Time_Left = Time_Bought = 5;
    EXPECT_EQ(Match_Exists(), 1);
    std::string err = Stderr_Of([] { Match_Load(); });
    EXPECT_NE(err.find("Match_Load(): size read smaller! Older version?"), std::string::npos)
        << err;
    EXPECT_EQ(Level_Crt, 6);
    EXPECT_EQ(Score_Start_Level, 800);
    EXPECT_EQ(Time_Left, 0);
    EXPECT_EQ(Time_Bought, 0);

    Write("match_0.qzm", Record({52}) + newer.substr(4));
    err = Stderr_Of([] { Match_Load(); });
    EXPECT_NE(err.find("Match_Load(): size read bigger! Newer version?"), std::string::npos) << err;
    EXPECT_EQ(Match_Score, 4321);
    EXPECT_EQ(Time_Left, 90000);
}

// A damaged record with values no match reaches (the ends of an int) is read into a range that
// play can add to and count down from without overflowing: the score, lives and hammer charge
// from 0 up to well below the largest int, the clocks within a day either way, and a relaxed
// clock still below zero.
TEST_F(SavedMatch_Test, ARecordWithValuesNoPlayReachesIsReadIntoRange) {
    constexpr int Hi = INT32_MAX, Lo = INT32_MIN;
    constexpr int Room = 1 << 30, Day_Ms = 24 * 3600 * 1000; // half the int range
    Write("match_0.qzm", Record({48, Hi, Hi, 1, 4, Hi, 0, 0, Hi, Hi, Hi, Hi}));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Match_Load());
    testing::internal::GetCapturedStderr();
    for (int v : {Match_Score, Match_Lives, Hammer_Points, Score_Start_Level}) {
        EXPECT_GT(v, 0);
        EXPECT_LE(v, Room);
    }
    EXPECT_EQ(Match_Played_Time, Hi); // the played time only ever holds at the largest int
    EXPECT_EQ(Time_Left, Day_Ms);
    EXPECT_EQ(Time_Bought, Day_Ms);
    const int score = Match_Score;
    Score_Add(100000);
    EXPECT_GT(Match_Score, score);

    Write("match_0.qzm", Record({48, Lo, Lo, 1, 4, Lo, 0, 1, Lo, Lo, Lo, Lo}));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Match_Load());
    testing::internal::GetCapturedStderr();
    for (int v : {Match_Score, Match_Lives, Hammer_Points, Score_Start_Level, Match_Played_Time,
                  Time_Bought})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(Time_Left, -Day_Ms);
}

// A record from a crash, a full disk or a hand edit never reads past its bytes and never puts
// the game on a level that is not there: it is no saved match. Start then drops it with a word
// and opens the map; the progress file is untouched.
TEST_F(SavedMatch_Test, ADamagedRecordIsNoSavedMatch) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"shorter than its size field", "\x30\x00\x00"},
        {"cut before its level", Record({48, 3, 100})},
        {"a negative size", Record({-5, 3, 100, 1, 4, 0, 0, 0, 0, 0, 90000, 0})},
        {"level 0", Record_At(0)},
        {"level 151", Record_At(151)},
        {"a negative level", Record_At(-7)},
        {"a huge level", Record_At(0x7FFFFFFF)},
    };
    Screen_Set(SCREEN_MAIN_MENU);
    const std::string progress = Read("kv_config.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("match_0.qzm", c.bytes);
        Level_Crt = 9;
        Match_Score = 17;
        EXPECT_EQ(Match_Exists(), 0);
        testing::internal::CaptureStderr();
        const bool loaded = Match_Load();
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded);
        EXPECT_EQ(Level_Crt, 9);
        EXPECT_EQ(Match_Score, 17);

        testing::internal::CaptureStderr();
        MainMenu_OnPlay();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("saved match is damaged"), std::string::npos) << said;
        EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
        EXPECT_EQ(Size("match_0.qzm"), -1);
        EXPECT_EQ(Dialog_Active, 0);
        EXPECT_EQ(Read("kv_config.bin"), progress);
        Screen_Set(SCREEN_MAIN_MENU);
    }
}

// A match left mid-level whose board cannot be read (deleted, or a file the level reader
// refuses) goes on at the start of that level, with the record's score and lives.
TEST_F(SavedMatch_Test, AMissingOrRefusedSnapshotFallsBackToTheLevelsOwnFile) {
    Level_Crt = 4;
    Screen_Set(SCREEN_LEVEL_INTRO); // the shipped level 4, for comparison
    const std::vector<int> shipped = Board_Cells();
    const std::string refused = Record({0, 0, 0, 0}) + std::string(124, '\0');
    for (const std::string* snapshot : {static_cast<const std::string*>(nullptr), &refused}) {
        Write("match_0.qzm", Record_At(4, 1));
        if (snapshot)
            Write("match_0.qzl", *snapshot);
        else
            File_Delete(Path("match_0.qzl"));
        Level_Crt = 1;
        Screen_Set(SCREEN_LEVEL_INTRO);
        testing::internal::CaptureStderr();
        Match_Resume();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("board of the saved match cannot be read"), std::string::npos) << err;
        EXPECT_EQ(Level_Crt, 4);
        EXPECT_EQ(Level_File_Path, "incbin::levels/level_004.qzl");
        EXPECT_EQ(Board_Cells(), shipped);
        EXPECT_EQ(Match_Score, 4321);
        EXPECT_EQ(Match_Lives, 2);
        EXPECT_EQ(Time_Left, Time_Max); // the level's clock from its start
    }
}

// A board that cannot be written (a folder or a pipe in the snapshot's place) no longer ends the
// game: the match is saved at the beginning of its level, never as "running" without its board,
// the player hears why, and what stands in the snapshot's place is left there.
TEST_F(SavedMatch_Test, ABoardThatCannotBeWrittenSavesTheMatchAtTheLevelsBeginning) {
    for (const char* kind : {"folder", "pipe"}) {
        SCOPED_TRACE(kind);
        Write("match_0.qzm", Record_At(4));
        if (kind == std::string("folder"))
            std::filesystem::create_directory(Path("match_0.qzl"));
        else
            ASSERT_EQ(mkfifo(Path("match_0.qzl").c_str(), 0644), 0);
        const auto type = std::filesystem::symlink_status(Path("match_0.qzl")).type();
        Level_Crt = 6;
        Screen_Set(SCREEN_LEVEL_INTRO);
        const std::string said = Stderr_Of([] { Match_SaveAll(6, 1); });
        EXPECT_NE(said.find("The board of level 6 could not be saved in the game's folder"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("goes on at the beginning of level 6"), std::string::npos) << said;
        EXPECT_EQ(Int_At("match_0.qzm", AT_LEVEL), 6);
        EXPECT_EQ(Int_At("match_0.qzm", AT_RUNNING), 0);
        EXPECT_EQ(Match_Level_Running, 0);
        EXPECT_EQ(std::filesystem::symlink_status(Path("match_0.qzl")).type(), type);

        // A new match takes the record away, and leaves what is not a file alone.
        Match_New();
        EXPECT_EQ(Size("match_0.qzm"), -1);
        EXPECT_EQ(std::filesystem::symlink_status(Path("match_0.qzl")).type(), type);
        std::filesystem::remove(Path("match_0.qzl"));
    }
}

// A snapshot is kept with its record: something that is not a file in the record's place is
// left alone by a new match, and so is the board beside it.
TEST_F(SavedMatch_Test, ANewMatchTakesTheBoardAwayOnlyWithItsRecord) {
    ASSERT_EQ(mkfifo(Path("match_0.qzm").c_str(), 0644), 0);
    Write("match_0.qzl", "board");
    EXPECT_EQ(Match_Exists(), 0);
    Match_New();
    EXPECT_EQ(std::filesystem::symlink_status(Path("match_0.qzm")).type(),
              std::filesystem::file_type::fifo);
    EXPECT_EQ(Read("match_0.qzl"), "board");
    std::filesystem::remove(Path("match_0.qzm"));
    Match_New(); // no record: the lone board goes
    EXPECT_EQ(Size("match_0.qzl"), -1);
}

// The record names the level the match goes on at; only the progress file makes that level
// playable. On a disk too full for the progress file the record is not written either, so the
// files on disk always agree; the player hears of it at the first failed save, not at every one,
// and again after saving worked in between. A progress file found read-only keeps the record
// from moving on too.
TEST_F(SavedMatch_Test, AMatchIsSavedOnlyOverProgressThatReachedTheDisk) {
    LevelMap_StartLevel(4);
    ASSERT_EQ(Int_At("match_0.qzm", AT_LEVEL), 4);
    const std::string record = Read("match_0.qzm"), progress = Read("kv_config.bin");

    // A file size limit stands in for the nearly full disk: the 48-byte record would still fit.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    const auto limit = [&](rlim_t bytes) {
        rlimit small = saved;
        small.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    };
    limit(20 * 1024);
    Player_LevelState[0][5] = -1;
    std::string said = Stderr_Of([] { LevelMap_StartLevel(5); });
    EXPECT_NE(said.find("Sparkvale: Your progress could not be saved in the game's folder\n" + dir +
                        "\n(kv_config.bin: the disk is full)"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("no match is saved to be resumed later"), std::string::npos) << said;
    EXPECT_EQ(Read("match_0.qzm"), record);
    EXPECT_EQ(Read("kv_config.bin"), progress);
    said = Stderr_Of([] { LevelMap_StartLevel(5); });
    EXPECT_EQ(said.find("Your progress could not be saved"), std::string::npos) << "told once";

    // A level won on the full disk: neither file moves on, and both still agree.
    InGame_OnStart();
    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) Table[x][y].background = 0;
    Stderr_Of([] { Level_UpdateTimer(); });
    ASSERT_EQ(Screen_Crt, SCREEN_LEVEL_END);
    EXPECT_EQ(Read("match_0.qzm"), record);
    EXPECT_EQ(Read("kv_config.bin"), progress);

    // Room again: the next save writes both; the next failure is told again.
    setrlimit(RLIMIT_FSIZE, &saved);
    LevelMap_StartLevel(6);
    EXPECT_EQ(Int_At("match_0.qzm", AT_LEVEL), 6);
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 5 * 4), 1);
    limit(20 * 1024);
    said = Stderr_Of([] { LevelMap_StartLevel(6); });
    EXPECT_NE(said.find("Your progress could not be saved"), std::string::npos) << said;
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    Config_BinWritable = 0;
    said = Stderr_Of([] { LevelMap_StartLevel(2); });
    EXPECT_EQ(Int_At("match_0.qzm", AT_LEVEL), 6);
    EXPECT_EQ(said.find("could not be saved"), std::string::npos) << "reported when it was read";
}

// A record that cannot be written (a folder or a pipe in its place, a folder the player may not
// write) no longer ends the game: the player hears why once, with the folder named, and plays on
// without a saved match. Levels start and finish, the progress file keeps up, and what stands on
// disk (the thing in the record's place, a board beside it) is left as it was: no board is
// written where no record can point to it.
TEST_F(SavedMatch_Test, ARecordThatCannotBeWrittenIsToldOnceAndPlayGoesOn) {
    for (const char* kind : {"folder", "pipe"}) {
        SCOPED_TRACE(kind);
        Match_SaveFailing = 0;
        if (kind == std::string("folder"))
            ASSERT_TRUE(std::filesystem::create_directory(Path("match_0.qzm")));
        else
            ASSERT_EQ(mkfifo(Path("match_0.qzm").c_str(), 0644), 0);
        const auto type = std::filesystem::symlink_status(Path("match_0.qzm")).type();
        Write("match_0.qzl", "board");
        Player_LevelState[0][2] = 0;

        std::string said = Stderr_Of([] { LevelMap_StartLevel(1); });
        EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
        EXPECT_NE(said.find("The match could not be saved in the game's folder\n" + dir +
                            "\n(match_0.qzm: a folder or a special file stands in its place).\n"
                            "You can play on"),
                  std::string::npos)
            << said;
        InGame_OnStart();
        for (int x = 0; x < Table_W; ++x)
            for (int y = 0; y < Table_H; ++y) Table[x][y].background = 0;
        said = Stderr_Of([] { Level_UpdateTimer(); });
        ASSERT_EQ(Screen_Crt, SCREEN_LEVEL_END);
        EXPECT_EQ(said.find("could not be saved"), std::string::npos) << "told once";
        EXPECT_EQ(Int_At("kv_config.bin", 17000 + 1 * 4), 1) << "the win is on disk";
        EXPECT_EQ(Int_At("kv_config.bin", 17000 + 2 * 4), -1);

        // The next level, left from the pause with points scored.
        InGame_OnNextLevel();
        InGame_OnStart();
        Match_Score = 300;
        Screen_Crt = SCREEN_PAUSE;
        said = Stderr_Of([] { InGame_OnMainMenu(); });
        EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
        EXPECT_EQ(Read("match_0.qzl"), "board");
        EXPECT_EQ(std::filesystem::symlink_status(Path("match_0.qzm")).type(), type);
        std::filesystem::remove(Path("match_0.qzm"));
        std::filesystem::remove(Path("match_0.qzl"));
    }

    // A folder of the game's that nobody but its owner may write, the player not being it.
    Match_SaveFailing = 0;
    const std::string folder = Data_Dir;
    Data_Dir = Path("read_only");
    std::filesystem::create_directory(Data_Dir);
    Write("read_only/match_0.qzm", Record_At(4));
    Make_Read_Only(Data_Dir);
    As_Plain_User([&] {
        const std::string said = Stderr_Of([] { EXPECT_FALSE(Match_Save(3)); });
        EXPECT_NE(said.find("read-only for this user).\nA saved match cannot be offered while the "
                            "folder cannot be written.\nYou can play on"),
                  std::string::npos)
            << said;
    });
    Writable_Again(Data_Dir);
    EXPECT_EQ(Int_At("read_only/match_0.qzm", AT_LEVEL), 4);
    Data_Dir = folder;
}

// "Start" with a saved match opens the resume dialog, after writing the button's mode into the
// record. Esc closes it and stays on the menu; "Resume" goes to the intro of the saved level.
// A relaxed match left mid-level, whose clock ran on below zero, resumed with the timed "Start",
// starts the level's clock afresh instead of costing a life at once.
TEST_F(SavedMatch_Test, ARelaxedMatchResumedTimedStartsItsClockAfresh) {
    Level_Crt = 5;
    Screen_Set(SCREEN_LEVEL_INTRO);
    Level_Save(Path("match_0.qzl"));
    const std::vector<int> board = Board_Cells();
    Write("match_0.qzm", Record_At(5, 1, 1, -40000));
    Level_Crt = 1;
    Screen_Set(SCREEN_MAIN_MENU);
    Passes(2);

    Click_Menu_Start();
    ASSERT_EQ(Dialog_Active, 1);
    EXPECT_EQ(Dialog_UpdateFn, MatchDialog_Update);
    EXPECT_EQ(Int_At("match_0.qzm", AT_RELAXED), 0); // the button decides the mode
    EXPECT_EQ(Int_At("match_0.qzm", AT_TIME_LEFT), 0);
    Hit_Key(VK_ESCAPE);
    MainLoop_Pass();
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);

    Click_Menu_Start();
    ASSERT_EQ(Dialog_Active, 1);
    Click_Resume();
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 5);
    EXPECT_EQ(Relaxed_Mode, 0);
    EXPECT_EQ(Board_Cells(), board);
    EXPECT_EQ(Time_Left, Time_Max);
    EXPECT_EQ(Match_Score, 4321);

    InGame_OnStart();
    Passes(200);
    EXPECT_EQ(Screen_Crt, SCREEN_PLAY);
    EXPECT_EQ(Match_Lives, 2);
    EXPECT_EQ(Dialog_Active, 0);
}

// "New match" forgets the saved one and opens the map.
TEST_F(SavedMatch_Test, NewMatchFromTheDialogOpensTheMap) {
    Write("match_0.qzm", Record_At(8));
    Screen_Set(SCREEN_MAIN_MENU);
    Passes(2);
    Click_Menu_Start();
    ASSERT_EQ(Dialog_Active, 1);
    Passes(1);
    Save_Frame_If_Asked("resume_dialog");
    Click_New_Match();
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_MAP);
    EXPECT_EQ(Match_Score, 0);
    EXPECT_EQ(Match_Lives, 3);
    EXPECT_EQ(Match_Exists(), 0);
}

// The resume dialog holds its title and its two buttons: between them the panel shows as it is.
TEST_F(SavedMatch_Test, TheResumeDialogDrawsOnlyItsTitleAndButtons) {
    Write("match_0.qzm", Record_At(8));
    Screen_Set(SCREEN_MAIN_MENU);
    Passes(2);
    Click_Menu_Start();
    ASSERT_EQ(Dialog_Active, 1);
    const int x = 200, y = 185, w = 400, h = 230;
    const int top = y + 10 + 32, bottom = y + h - 20 - 41 - 8; // below the title, above the buttons
    Draw_SetViewport(0, 0, 800, 600);
    Draw_SetClearColor(0, 0, 0);
    Draw_Cls();
    MatchDialog_Draw();
    const std::vector<uint32_t> drawn = Drawn_Box(x, top, w, bottom - top);
    Draw_Cls();
    Draw_SetBlend(BLEND_ALPHA);
    Draw_SetAlpha(1);
    Draw_SetColor(255, 255, 255);
    Draw_ImageRect(Img_Frame, x, y, w, h);
    EXPECT_EQ(drawn, Drawn_Box(x, top, w, bottom - top));
    Dialog_Close();
}

// A match left from the pause keeps its board: a later resume, from the menu, shows that board
// with the score, lives and clock the match was left with.
TEST_F(SavedMatch_Test, AMatchLeftFromThePauseResumesWithItsBoard) {
    LevelMap_StartLevel(3);
    InGame_OnStart();
    Passes(300); // the reveal wave runs out and the board settles
    ASSERT_EQ(Screen_Crt, SCREEN_PLAY);
    Match_Score = 2468;
    Match_Lives = 2;
    const std::vector<int> board = Board_Cells();
    const int time_left = Time_Left;
    Hit_Key(VK_ESCAPE);
    MainLoop_Pass();
    ASSERT_EQ(Screen_Crt, SCREEN_PAUSE);
    Click(64 + 70, 551 + 20); // "Main Menu"
    ASSERT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    EXPECT_EQ(Int_At("match_0.qzm", AT_RUNNING), 1);
    EXPECT_EQ(Int_At("match_0.qzm", AT_LEVEL), 3);
    EXPECT_GT(Size("match_0.qzl"), 128);

    // Everything in memory forgotten: another level on the board, another match.
    Level_Crt = 7;
    Level_LoadCurrent();
    Match_Score = 0;
    Match_Lives = 3;
    Time_Left = 0;
    Level_Crt = 1;
    Passes(2);
    Click_Menu_Start();
    Click_Resume();
    ASSERT_EQ(Screen_Crt, SCREEN_LEVEL_INTRO);
    EXPECT_EQ(Level_Crt, 3);
    EXPECT_EQ(Match_Score, 2468);
    EXPECT_EQ(Match_Lives, 2);
    EXPECT_EQ(Time_Left, time_left);
    EXPECT_EQ(Board_Cells(), board);
}

// Where the match is saved: a level started from the map, a win (at the next level), a time-out
// with a life left (the same level), and leaving for the menu; each writes the progress file.
TEST_F(SavedMatch_Test, TheMatchIsSavedWhereverALevelStartsOrEnds) {
    auto level_on_disk = [this] { return Int_At("match_0.qzm", AT_LEVEL); };
    LevelMap_StartLevel(3);
    EXPECT_EQ(level_on_disk(), 3);
    EXPECT_EQ(Int_At("match_0.qzm", AT_LIVES), 3);
    EXPECT_EQ(Int_At("kv_config.bin", 8520), 3); // the player's current level
    EXPECT_EQ(Match_Level_First, 3);

    // A saved match goes on when another level is started from the map.
    Match_Score = 700;
    Match_Lives = 2;
    LevelMap_StartLevel(2);
    EXPECT_EQ(level_on_disk(), 2);
    EXPECT_EQ(Int_At("match_0.qzm", AT_SCORE), 700);
    EXPECT_EQ(Int_At("match_0.qzm", AT_LIVES), 2);

    InGame_OnStart();
    Time_Left = 50;
    Warn90_Done = Warn30_Done = LowTime_Offer_Done = 1;
    Bonus_Time_Pool = 0;
    FrameTime_Ms = 100;
    Level_UpdateTimer();
    TimeOutDialog_Close();
    EXPECT_EQ(level_on_disk(), 2);
    EXPECT_EQ(Int_At("match_0.qzm", AT_LIVES), 1);

    for (int x = 0; x < Table_W; ++x)
        for (int y = 0; y < Table_H; ++y) Table[x][y].background = 0;
    Level_UpdateTimer();
    ASSERT_EQ(Screen_Crt, SCREEN_LEVEL_END);
    EXPECT_EQ(level_on_disk(), 3);
    EXPECT_EQ(Int_At("match_0.qzm", AT_RUNNING), 0);
    EXPECT_EQ(Int_At("match_0.qzm", AT_HAMMER), 0);
    EXPECT_EQ(Int_At("kv_config.bin", 17000 + 2 * 4), 1); // level 2 won, on disk

    InGame_OnMainMenu(); // from the level end: not running
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
    EXPECT_EQ(level_on_disk(), 3);
    EXPECT_EQ(Int_At("match_0.qzm", AT_RUNNING), 0);

    // A fresh match with nothing won or lost is not worth a file.
    Match_New();
    Level_Crt = 3;
    Screen_Set(SCREEN_LEVEL_INTRO);
    InGame_OnStart();
    Screen_Crt = SCREEN_PAUSE;
    InGame_OnMainMenu();
    EXPECT_EQ(Size("match_0.qzm"), -1);
}
