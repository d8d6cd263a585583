// The highscore table: "highscores.dat" as eight 56-byte records, what start-up does with a
// missing, whole, cut, oversized, random, read-only or vanished file, ranks and insertion, the
// reset, and the dialog that shows the table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/score.h"
#include "platform/platform.h"
#include "shell/button.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/highscores.h"
#include "shell/levelflow.h"
#include "shell/mainloop.h"
#include "shell/resources.h"
#include "shell/savedmatch.h"
#include "shell/screens.h"
#include "support/folder_fixture.h"
#include "support/play_input.h"
#include "support/started_fixture.h"
#include "shell/timer.h"

namespace {
const char* const Erased = "highscores format updated, old data erased";

Highscore_Slot Entry(int user, int score, const std::string& name, int first = 1, int last = 4,
                     int seconds = 75) {
    Highscore_Slot s;
    s.user_id = user, s.score = score, s.start_level = first, s.end_level = last;
    s.played_time = seconds;
    for (int i = 0; i < Highscore_Name_Fields; ++i)
        s.*Highscore_Name[i] = i < int(name.size()) ? static_cast<unsigned char>(name[i]) : -1;
    return s;
}

// A file image of the given slots, the rest of the eight empty as start-up makes them.
std::string Image_Of(std::vector<Highscore_Slot> slots) {
    std::string bytes;
    for (int i = 0; i < Highscores_Count; ++i) {
        Highscore_Slot s = i < int(slots.size()) ? slots[i] : Highscore_Slot{};
        if (i >= int(slots.size())) s.user_id = -1, s.played_time = 4096 + i;
        const int fields[14] = {s.user_id, s.score, s.start_level, s.end_level, s.played_time,
                                s.name1,   s.name2, s.name3,       s.name4,     s.name5,
                                s.name6,   s.name7, s.name8,       s.name9};
        for (int v : fields)
            for (int b = 0; b < 4; ++b) bytes += char(uint32_t(v) >> (8 * b));
    }
    return bytes;
}

class Highscores_Test : public Folder_Test {
  protected:
    void SetUp() override {
        Folder_Test::SetUp();
        Config_SetPaths();
    }
    // A dialog opened here made its buttons without the start-up's pictures: they go with the
    // test, so a later one builds them whole.
    void TearDown() override {
        Dialog_Close();
        HighscoresDialog_Buttons.ForEach([](ButtonAnim* b) { delete b; });
        HighscoresDialog_Buttons.Clear();
        Folder_Test::TearDown();
    }
    // Start-up's part, with what it said on standard error.
    std::string Init() {
        testing::internal::CaptureStderr();
        Highscores_Init();
        return testing::internal::GetCapturedStderr();
    }
    int Slot_Int(int slot, int field) const {
        return Int_At("highscores.dat", slot * 56 + field * 4);
    }
};
} // namespace

TEST_F(Highscores_Test, AFirstStartCreatesTheEmptyTable) {
    EXPECT_EQ(Init(), ""); // no message for a missing file
    ASSERT_EQ(Size("highscores.dat"), 448);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Slot_Int(i, 0), -1);
        for (int f : {1, 2, 3}) EXPECT_EQ(Slot_Int(i, f), 0);
        EXPECT_EQ(Slot_Int(i, 4), 4096 + i);
        for (int f = 5; f < 14; ++f) EXPECT_EQ(Slot_Int(i, f), 0);
    }
}

TEST_F(Highscores_Test, AWholeFileIsReadAsItIs) {
    const std::string bytes = Image_Of({Entry(2, 9000, "Ann"), Entry(0, 500, "Bo")});
    Write("highscores.dat", bytes);
    EXPECT_EQ(Init(), "");
    EXPECT_EQ(Highscores[0].user_id, 2);
    EXPECT_EQ(Highscores[0].score, 9000);
    EXPECT_EQ(Highscore_NameOf(Highscores[0]), "Ann");
    EXPECT_EQ(Highscores[1].name3, -1);
    EXPECT_EQ(Highscores[2].user_id, -1);
    EXPECT_EQ(Read("highscores.dat"), bytes);
}

// Another size is another layout: the table starts again, with a message, even when only a few
// bytes are missing. The new file is whole, and the old one is kept aside, each under a name of
// its own: no copy replaces an earlier one.
TEST_F(Highscores_Test, AFileOfAnotherSizeIsKeptAsideAndTheTableStartsAgain) {
    std::string random(1000, '\0');
    Rand_Seed(99);
    for (char& c : random) c = char(Rand(0, 255));
    const std::string whole = Image_Of({Entry(1, 700, "Cy")});
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut by four bytes", whole.substr(0, 444)},
        {"one byte too many", whole + "x"},
        {"random bytes", random},
    };
    int copies = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("highscores.dat", c.bytes);
        const std::string said = Init();
        const std::string copy =
            "highscores.dat.damaged" + (copies ? std::to_string(copies + 1) : "");
        EXPECT_NE(said.find(std::string(Erased) + "\nThe old file was kept as " + copy + "."),
                  std::string::npos)
            << said;
        ++copies;
        EXPECT_EQ(Read(copy), c.bytes);
        EXPECT_EQ(Size("highscores.dat"), 448);
        EXPECT_EQ(Slot_Int(0, 0), -1);
        EXPECT_EQ(Slot_Int(7, 4), 4096 + 7);
        EXPECT_EQ(Highscores[0].user_id, -1);
    }
    for (int n = 1; n <= copies; ++n)
        EXPECT_TRUE(File_Exists(Path("highscores.dat.damaged" + (n > 1 ? std::to_string(n) : ""))));
}

// A file of another size that cannot be kept aside (the folder cannot be written) is left as it
// is, never deleted: the table lives for this run only.
TEST_F(Highscores_Test, AFileOfAnotherSizeThatCannotBeKeptAsideStaysAsItIs) {
    // A folder of the game's that nobody but its owner may write, the player not being it.
    const std::string folder = Data_Dir;
    Data_Dir = Path("read_only");
    std::filesystem::create_directory(Data_Dir);
    Write("read_only/highscores.dat", "short");
    std::filesystem::permissions(Data_Dir + "/highscores.dat", std::filesystem::perms(0666));
    Make_Read_Only(Data_Dir);
    As_Plain_User([&] {
        const std::string said = Init();
        EXPECT_NE(said.find("cannot be kept aside"), std::string::npos) << said;
        EXPECT_EQ(said.find(Erased), std::string::npos) << said;
        EXPECT_FALSE(Highscores_Save());
    });
    Writable_Again(Data_Dir);
    EXPECT_EQ(Read("read_only/highscores.dat"), "short");
    EXPECT_EQ(Highscores[0].user_id, -1);
    Data_Dir = folder;
}

// Content of the right size is taken without checks; names draw only printable Latin-1.
TEST_F(Highscores_Test, RandomContentOfTheRightSizeLoadsAndDrawsSafely) {
    std::string random(448, '\0');
    Rand_Seed(7);
    for (char& c : random) c = char(Rand(0, 255));
    Write("highscores.dat", random);
    EXPECT_EQ(Init(), "");
    EXPECT_EQ(Read("highscores.dat"), random);
    Highscore_Slot s;
    const int codes[9] = {-1, 0, 7, 13, 300, 'A', 0xE9, 0x9B, -77777};
    for (int i = 0; i < 9; ++i) s.*Highscore_Name[i] = codes[i];
    EXPECT_EQ(Highscore_NameOf(s), "A\xE9");
}

// A read-only table is still shown and played with; what is on disk stays as it was, and the
// game starts. This run's entries live in memory: the dialog shows the one just placed.
TEST_F(Highscores_Test, AReadOnlyFileIsReadAndNeverWritten) {
    const std::string bytes = Image_Of({Entry(3, 4000, "Dee")});
    Write("highscores.dat", bytes);
    std::filesystem::permissions(Path("highscores.dat"), std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::others_read);
    As_Plain_User([&] {
        const std::string said = Init();
        EXPECT_NE(said.find("cannot be written"), std::string::npos);
        EXPECT_EQ(Highscores[0].score, 4000);
        Highscore_Insert(Highscore_FindRank(5000), Entry(1, 5000, "Eve"));
        EXPECT_FALSE(Highscores_Save());
        EXPECT_EQ(Highscores[0].score, 5000);
        HighscoresDialog_Open(0);
        EXPECT_EQ(Highscores[0].score, 5000);
        EXPECT_EQ(Highscore_NameOf(Highscores[0]), "Eve");
        EXPECT_EQ(Highscores[1].score, 4000);
        Dialog_Close();
    });
    EXPECT_EQ(Read("highscores.dat"), bytes);
}

// Something that is not a file in the table's place (a pipe) is neither read, erased nor waited
// on: the player hears that new highscores will not be kept, and the table lives for this run.
TEST_F(Highscores_Test, APipeInPlaceOfTheFileIsLeftAloneAndNotCalledErased) {
    ASSERT_EQ(mkfifo(Path("highscores.dat").c_str(), 0644), 0);
    const std::string said = Init();
    EXPECT_EQ(said.find(Erased), std::string::npos);
    EXPECT_NE(said.find("cannot be written"), std::string::npos);
    EXPECT_EQ(Highscores_Writable, 0);
    Highscore_Insert(Highscore_FindRank(5000), Entry(1, 5000, "Eve"));
    EXPECT_FALSE(Highscores_Save());
    EXPECT_EQ(Highscores[0].score, 5000);
    EXPECT_TRUE(std::filesystem::is_fifo(Path("highscores.dat")));
}

// A file that stops taking the table during the run (made read-only) keeps the entries it could
// not take in memory, shown by the dialog; once a save succeeds again, the dialog reads the file
// at every opening as before, for what another copy of the game wrote.
TEST_F(Highscores_Test, EntriesTheFileCouldNotTakeStayUntilASaveSucceeds) {
    const std::string old = Image_Of({Entry(3, 100, "Old")});
    Write("highscores.dat", old);
    namespace fs = std::filesystem;
    const auto writable = [&](bool on) {
        fs::permissions(Path("highscores.dat"), on ? fs::perms::owner_read | fs::perms::owner_write
                                                   : fs::perms::owner_read);
    };
    if (geteuid() == 0) {
        ASSERT_EQ(chown(Path("highscores.dat").c_str(), 65534, 65534), 0); // the player's own file
    }
    As_Plain_User([&] {
        Init();
        ASSERT_EQ(Highscores_Writable, 1);
        writable(false);
        const int rank = Highscore_FindRank(5000);
        Highscore_Insert(rank, Entry(1, 5000, "New"));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Highscores_Save());
        testing::internal::GetCapturedStderr();
        HighscoresDialog_Open(rank);
        EXPECT_EQ(Highscore_NameOf(Highscores[Highscores_Highlight]), "New");
        EXPECT_EQ(Highscores[1].score, 100);
        Dialog_Close();
        EXPECT_EQ(Read("highscores.dat"), old);

        writable(true);
        EXPECT_TRUE(Highscores_Save());
        EXPECT_EQ(Slot_Int(0, 1), 5000);
        Write("highscores.dat", Image_Of({Entry(2, 9000, "Far")})); // another copy played
        HighscoresDialog_Open(-1);
        EXPECT_EQ(Highscore_NameOf(Highscores[0]), "Far");
        Dialog_Close();
    });
}

// The dialog re-reads the file at every opening: one that went away meanwhile leaves the table
// in memory as it is, and is written again from it; the game goes on.
TEST_F(Highscores_Test, AFileThatVanishedIsWrittenAgainFromTheTable) {
    Init();
    Highscore_Insert(0, Entry(4, 321, "Flo"));
    ASSERT_TRUE(Highscores_Save());
    ASSERT_TRUE(File_Delete(Path("highscores.dat")));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Highscores_Load()); // as every opening of the dialog does
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Highscores[0].score, 321);
    EXPECT_EQ(Size("highscores.dat"), 448);
    EXPECT_EQ(Slot_Int(0, 1), 321);
}

TEST_F(Highscores_Test, AFileCutDuringTheRunLeavesTheSlotsItLacks) {
    Init();
    Highscore_Insert(0, Entry(1, 800, "Gus"));
    Highscore_Insert(1, Entry(2, 600, "Hal"));
    const std::string changed = Image_Of({Entry(5, 990, "Ida")}).substr(0, 56 + 6);
    Write("highscores.dat", changed);
    EXPECT_TRUE(Highscores_Load());
    EXPECT_EQ(Highscores[0].score, 990);
    EXPECT_EQ(Highscores[1].user_id, -1); // the one whole field of slot 1 that was there
    EXPECT_EQ(Highscores[1].score, 600);
}

// Saving writes the first 448 bytes and leaves anything after them.
TEST_F(Highscores_Test, SavingDoesNotCutALongerFile) {
    Init();
    Write("highscores.dat", Image_Of({}) + "tail");
    Highscore_Insert(0, Entry(0, 50, "Jo"));
    ASSERT_TRUE(Highscores_Save());
    EXPECT_EQ(Size("highscores.dat"), 452);
    EXPECT_EQ(Read("highscores.dat").substr(448), "tail");
    EXPECT_EQ(Slot_Int(0, 1), 50);
}

TEST_F(Highscores_Test, RanksAndInsertion) {
    Init();
    EXPECT_EQ(Highscore_FindRank(0), -1); // empty slots hold 0: nothing enters with 0
    EXPECT_EQ(Highscore_FindRank(1), 0);
    for (int i = 0; i < 8; ++i)
        Highscore_Insert(i, Entry(i, 1000 - 100 * i, "P" + std::to_string(i)));
    const struct {
        int score, rank;
    } ranks[] = {{1001, 0}, {1000, 1}, {950, 1}, {301, 7}, {300, -1}, {-5, -1}};
    for (const auto& r : ranks) EXPECT_EQ(Highscore_FindRank(r.score), r.rank) << r.score;

    Highscore_Insert(1, Entry(9, 1000, "New"));
    EXPECT_EQ(Highscore_NameOf(Highscores[0]), "P0");
    EXPECT_EQ(Highscore_NameOf(Highscores[1]), "New");
    EXPECT_EQ(Highscore_NameOf(Highscores[2]), "P1");
    EXPECT_EQ(Highscore_NameOf(Highscores[7]), "P6"); // the old last dropped out

    Highscore_Insert(7, Entry(8, 1, "Last"));
    EXPECT_EQ(Highscore_NameOf(Highscores[6]), "P5");
    EXPECT_EQ(Highscore_NameOf(Highscores[7]), "Last");
    for (int bad : {-1, 8, 1000}) Highscore_Insert(bad, Entry(8, 99999, "Bad"));
    for (const Highscore_Slot& s : Highscores) EXPECT_NE(s.score, 99999);
}

// "Reset HighScore" empties the rows, user and score only: the levels and times stay on disk.
TEST_F(Highscores_Test, ResetEmptiesTheRowsButKeepsTheirLevelsAndTimes) {
    Init();
    Highscore_Insert(0, Entry(2, 5000, "Kai", 3, 9, 600));
    Dialog_Open(HighscoresDialog_Update, HighscoresDialog_Draw, 0);
    Highscores_Reset();
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Slot_Int(0, 0), -1);
    EXPECT_EQ(Slot_Int(0, 1), 0);
    EXPECT_EQ(Slot_Int(0, 2), 3);
    EXPECT_EQ(Slot_Int(0, 3), 9);
    EXPECT_EQ(Slot_Int(0, 4), 600);
    EXPECT_EQ(Slot_Int(0, 5), 'K');
}

// ---- the dialog, over the real main loop --------------------------------------------------------
namespace {
class HighscoresDialog_Test : public Started_Test {
  protected:
    void SetUp() override {
        Started_Test::SetUp();
        First_Run = 0;
        Dialog_Close();
    }
    void TearDown() override {
        Dialog_Close();
        Started_Test::TearDown();
    }
    static uint32_t Pixel(int x, int y) {
        uint32_t p = 0;
        EXPECT_TRUE(Video_ReadPixels(x, y, 1, 1, &p));
        return p & 0xFFFFFF;
    }
    // The table's first row as the dialog draws it over black, with `top` saved at its head.
    static std::vector<uint32_t> First_Row_Drawn(const Highscore_Slot& top) {
        Highscore_Insert(0, top);
        Highscores_Save();
        HighscoresDialog_Open(-1);
        Draw_SetViewport(0, 0, 800, 600);
        Draw_SetClearColor(0, 0, 0);
        Draw_Cls();
        HighscoresDialog_Draw();
        std::vector<uint32_t> px(800 * 18);
        EXPECT_TRUE(Video_ReadPixels(0, HighscoresDialog_Y + 92, 800, 18, px.data()));
        Dialog_Close();
        return px;
    }
};
} // namespace

TEST_F(HighscoresDialog_Test, TheMainMenuOpensTheTableWithNoRowHighlighted) {
    Click(599, 379);
    EXPECT_EQ(Dialog_UpdateFn, HighscoresDialog_Update);
    EXPECT_EQ(Highscores_Highlight, -1);
    const int at[2][2] = {{329, 410}, {509, 410}};
    int i = 0;
    HighscoresDialog_Buttons.ForEach([&](ButtonAnim* b) {
        EXPECT_EQ(b->x, at[i][0]);
        EXPECT_EQ(b->y, at[i][1]);
        ++i;
    });
    Click(399, 430); // Ok
    EXPECT_EQ(Dialog_Active, 0);
    Click(599, 379);
    Pass_With_Keys({VK_ESCAPE});
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Screen_Crt, SCREEN_MAIN_MENU);
}

TEST_F(HighscoresDialog_Test, ResetHighScoreEmptiesTheTableAtOnce) {
    Highscore_Insert(0, Entry(0, 300, "Lea"));
    Highscores_Save();
    Click(599, 379);
    Click(579, 430);
    EXPECT_EQ(Dialog_Active, 0);
    EXPECT_EQ(Highscores[0].user_id, -1);
    EXPECT_EQ(Int_At("highscores.dat", 0), -1);
}

// Frames to look at: a full table with its third row highlighted, and one row over the main menu.
TEST_F(HighscoresDialog_Test, TheTableIsDrawnWithItsHighlightedRow) {
    const char* names[8] = {"Ann", "B\xE9la", "Christoph", "Dee", "Eve", "Fl\xF8", "Gus", "Hal"};
    for (int i = 0; i < 8; ++i)
        Highscore_Insert(i,
                         Entry(i, 250000 - 29000 * i, names[i], 1 + i, 12 + 7 * i, 4000 - 400 * i));
    Highscores_Save();
    HighscoresDialog_Open(2);
    Input_InjectMouseMove(20, 20);
    MainLoop_Pass();
    MainLoop_Pass();
    if (const char* dir = std::getenv("SPARKVALE_TEST_FRAMES"))
        Platform_SaveBackBufferPNG(std::string(dir) + "/highscores_dialog.png");
    // The highlighted row lies on a blue band across the whole panel: its pixels there are bluer
    // than they are with no row highlighted.
    const int row2 = 165 + 92 + 18 * 2 + 9;
    const std::vector<int> xs = {123, 123 + 5, 123 + 520, 123 + 551};
    std::vector<uint32_t> band;
    for (int x : xs) band.push_back(Pixel(x, row2));
    Highscores_Highlight = -1;
    MainLoop_Pass();
    for (size_t k = 0; k < xs.size(); ++k) {
        SCOPED_TRACE(xs[k]);
        const uint32_t plain = Pixel(xs[k], row2);
        const auto blue_over_red = [](uint32_t p) { return int(p & 0xFF) - int(p >> 16 & 0xFF); };
        EXPECT_GT(blue_over_red(band[k]), blue_over_red(plain) + 20);
    }
}

// The rows are written in the 14-pixel face, under the 16-pixel headers: a name in its row is
// the name written at 14 pixels over the panel.
TEST_F(HighscoresDialog_Test, TheRowsAreInTheSmallerFace) {
    const std::vector<uint32_t> row = First_Row_Drawn(Entry(0, 77, "Dee"));
    const int x = HighscoresDialog_X + 34, y = HighscoresDialog_Y + 92;
    for (Font* face : {Font_Squealer14, Font_Squealer16}) {
        Draw_SetViewport(0, 0, 800, 600);
        Draw_SetClearColor(0, 0, 0);
        Draw_Cls();
        Draw_SetBlend(BLEND_ALPHA);
        Draw_SetAlpha(1);
        Draw_SetColor(255, 255, 255);
        Draw_Image(Img_Highscores, HighscoresDialog_X, HighscoresDialog_Y);
        Font_Select(face);
        Draw_SetColor(0, 255, 255);
        Draw_Text("Dee", x, y);
        Draw_SetColor(255, 255, 255);
        std::vector<uint32_t> alone(800 * 18);
        ASSERT_TRUE(Video_ReadPixels(0, y, 800, 18, alone.data()));
        int differ = 0;
        for (int r = 0; r < 18; ++r)
            for (int c = x - 4; c < HighscoresDialog_X + 110; ++c)
                differ += row[size_t(r) * 800 + c] != alone[size_t(r) * 800 + c];
        if (face == Font_Squealer14)
            EXPECT_EQ(differ, 0);
        else
            EXPECT_GT(differ, 0);
    }
}

// The longest name there can be, nine wide letters, keeps to its column: no letter of it reaches
// the gap before the score.
TEST_F(HighscoresDialog_Test, ALongNameStaysClearOfTheScore) {
    Highscore_Insert(0, Entry(0, 7, "WWWWWWWWW"));
    Highscores_Save();
    HighscoresDialog_Open(-1);
    Input_InjectMouseMove(20, 20);
    MainLoop_Pass();
    const int top = 165 + 92;
    int ink_in_gap = 0, ink_of_name = 0;
    for (int y = top; y < top + 18; ++y) {
        for (int x = 123 + 34; x < 123 + 114; ++x) {
            const uint32_t p = Pixel(x, y);
            const bool ink = (p >> 16 & 0xFF) < 120 && (p >> 8 & 0xFF) > 180 && (p & 0xFF) > 180;
            ink_of_name += ink;
            ink_in_gap += ink && x >= 123 + 114 - 4;
        }
    }
    EXPECT_GT(ink_of_name, 40); // the name is there
    EXPECT_EQ(ink_in_gap, 0);
}

// A lost match that places is entered under the player's name and saved at once; the table the
// level-end screen then opens shows its row highlighted.
TEST_F(HighscoresDialog_Test, ALostMatchThatPlacesIsEnteredAndShownHighlighted) {
    Highscore_Insert(0, Entry(3, 5000, "Top"));
    Highscore_Insert(1, Entry(3, 100, "Low"));
    Highscores_Save();
    Player_Crt = 0;
    Player_Names[0] = "Ann";
    Match_Score = 3000;
    Match_Lives = 0;
    Match_Level_First = 2;
    Match_Played_Time = 61500;
    Level_Crt = 4;
    testing::internal::CaptureStdout();
    Match_AfterTimeOut();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1\n");
    EXPECT_EQ(Highscore_Row, 1);
    EXPECT_EQ(Screen_Crt, SCREEN_LEVEL_END);
    const int fields[14] = {0, 3000, 2, 4, 61, 'A', 'n', 'n', -1, -1, -1, -1, -1, -1};
    for (int f = 0; f < 14; ++f) EXPECT_EQ(Int_At("highscores.dat", 56 + 4 * f), fields[f]) << f;
    EXPECT_EQ(Int_At("highscores.dat", 2 * 56 + 4), 100); // the lower entry moved down

    HighscoresDialog_Open(Highscore_Row);
    MainLoop_Pass();
    const int band_y = 165 + 92 + 18 * 1 + 9;
    const uint32_t band = Pixel(123 + 520, band_y), plain = Pixel(123 + 520, band_y + 18);
    EXPECT_NE(band, plain);
    EXPECT_GT(band & 0xFF, (band >> 16) & 0xFF);
}

// The widest names keep to their column: drawn alone (the same row without its name subtracted),
// no part of them reaches the score; a name that fits is drawn as it is, whole.
TEST_F(HighscoresDialog_Test, AWideNameKeepsToItsColumn) {
    const int column_end = HighscoresDialog_X + 114; // where the scores begin
    const auto row = [](const std::string& name) { return First_Row_Drawn(Entry(0, 77, name)); };
    const std::vector<uint32_t> nameless = row("");
    for (const char* name : {"WWWWWWWWW", "MMMMMMMMM", "@@@@@@@@@", "Christoph"}) {
        SCOPED_TRACE(name);
        const std::vector<uint32_t> named = row(name);
        int left = 800, right = -1;
        for (size_t i = 0; i < named.size(); ++i)
            if (named[i] != nameless[i])
                left = std::min(left, int(i % 800)), right = std::max(right, int(i % 800));
        ASSERT_GE(right, 0) << "no name drawn";
        EXPECT_GE(left, HighscoresDialog_X + 34);
        EXPECT_LT(right, column_end);
    }
}

// A score keeps to its column as a name does: a whole run through the late levels can pass ten
// million points, and eight digits used to run on into the total time beside them.
TEST_F(HighscoresDialog_Test, ALongScoreKeepsToItsColumn) {
    const int column = HighscoresDialog_X + 114, column_end = HighscoresDialog_X + 194;
    const auto row = [](int score) {
        Highscores_FillDefaults();
        return First_Row_Drawn(Entry(0, score, "Ann"));
    };
    const std::vector<uint32_t> one = row(1);
    for (int score : {1234567, 9999999, 12345678, 99999999, 2147483647}) {
        SCOPED_TRACE(score);
        const std::vector<uint32_t> long_score = row(score);
        int left = 800, right = -1;
        for (size_t i = 0; i < long_score.size(); ++i)
            if (long_score[i] != one[i])
                left = std::min(left, int(i % 800)), right = std::max(right, int(i % 800));
        ASSERT_GE(right, 0) << "no score drawn";
        EXPECT_GE(left, column - 2);      // a round digit may lean a pixel out
        EXPECT_LT(right, column_end - 4); // a gap before the time
        EXPECT_GT(right, column + 40);    // and not shrunk out of reading
    }
}
