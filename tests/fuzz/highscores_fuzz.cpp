// The highscore file "highscores.dat": any bytes as the file at start-up (whole, cut short, too
// long), then the same bytes found again when the table is opened (another copy of the game may
// have written it), the table drawn, a finished match inserted and the table saved. After every
// step the table is what the file allows, and a save followed by a load gives the same table.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "platform/bytes.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/dialog.h"
#include "shell/highscores.h"

namespace {
using Table = Highscore_Slot[Highscores_Count];
constexpr int Slot_Fields = Highscore_Slot_Bytes / 4;

int Le32(const uint8_t* at) { return int(Bytes_Le32(at)); }

// The table with the whole fields of `data` laid over it, as a reader that keeps what it lacks.
void Overlay(Table& table, const uint8_t* data, size_t size) {
    auto* fields = reinterpret_cast<int*>(table);
    const size_t n = std::min<size_t>(size, Highscores_FileBytes) / 4;
    for (size_t i = 0; i < n; ++i) fields[i] = Le32(data + 4 * i);
}

bool Same(const Table& a, const Table& b) { return std::memcmp(a, b, sizeof(Table)) == 0; }

void Copy(Table& to, const Table& from) { std::memcpy(to, from, sizeof(Table)); }

void Check_Names(const char* when) {
    for (const Highscore_Slot& s : Highscores)
        for (unsigned char c : Highscore_NameOf(s))
            FUZZ_CHECK(Name_CharAllowed(c),
                       std::string("a name shows a control character (") + when + ")");
}

std::string Read_File() {
    std::string bytes;
    if (!File_ReadText(Highscores_Path, &bytes)) Fuzz_Fail("the highscore file went missing");
    return bytes;
}
} // namespace

static_assert(sizeof(Highscore_Slot) == Highscore_Slot_Bytes && Slot_Fields == 14);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz_StartGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Start-up: a whole file is the table; any other size is an empty table written afresh.
    Table expected;
    Highscores_FillDefaults();
    Copy(expected, Highscores);
    if (size == size_t(Highscores_FileBytes)) Overlay(expected, data, size);
    Fuzz_WriteFile("highscores.dat", data, size);
    Highscores_Init();
    FUZZ_CHECK(Same(Highscores, expected), "start-up read another table than the file holds");
    FUZZ_CHECK(Read_File().size() == size_t(Highscores_FileBytes),
               "start-up left a file of another size");
    // A file of another size is kept aside first; the folder stays as clean as the next input
    // needs.
    const std::string aside = Highscores_Path + ".damaged";
    std::string kept;
    if (size != size_t(Highscores_FileBytes))
        FUZZ_CHECK(File_ReadText(aside, &kept) && kept == std::string(data, data + size),
                   "a file of another size was not kept aside whole");
    File_Delete(aside);
    Check_Names("start-up");

    // The same bytes found when the table is opened: whole fields are read, the rest kept.
    Fuzz_WriteFile("highscores.dat", data, size);
    Overlay(expected, data, size);
    HighscoresDialog_Open(int(size % (Highscores_Count + 1)) - 1);
    FUZZ_CHECK(Same(Highscores, expected),
               "opening the table read another table than the file holds");
    Check_Names("opened");
    HighscoresDialog_Draw();
    Video_Flip(); // the drawing is queued until the frame is shown
    Dialog_Close();

    // A finished match enters where its score ranks, and the table is saved over the file.
    const int score = size >= 8 ? Le32(data + size - 4) : int(size) * 1000 + 1;
    const int rank = Highscore_FindRank(score);
    FUZZ_CHECK(rank >= -1 && rank < Highscores_Count, "a rank outside the table");
    if (rank >= 0) {
        Highscore_Slot entry;
        entry.user_id = int(size % Players_Max);
        entry.score = score;
        entry.start_level = 1;
        entry.end_level = int(size % 150) + 1;
        entry.played_time = int(size) * 61;
        for (int i = 0; i < Highscore_Name_Fields; ++i)
            entry.*Highscore_Name[i] = i < 4 ? "Fuzz"[i] : -1;
        for (int i = Highscores_Count - 1; i > rank; --i) expected[i] = expected[i - 1];
        expected[rank] = entry;
        Highscore_Insert(rank, entry);
        FUZZ_CHECK(Same(Highscores, expected), "an entry went in at the wrong place");
    }
    FUZZ_CHECK(Highscores_Save(), "a writable highscore file was not saved");
    const std::string saved = Read_File();
    FUZZ_CHECK(saved.size() == std::max<size_t>(size, Highscores_FileBytes),
               "a save cut or grew the file");
    if (size > size_t(Highscores_FileBytes))
        FUZZ_CHECK(std::memcmp(saved.data() + Highscores_FileBytes, data + Highscores_FileBytes,
                               size - Highscores_FileBytes) == 0,
                   "a save changed the bytes past the table");

    // A save followed by a load gives the same table.
    Highscores_FillDefaults();
    FUZZ_CHECK(Highscores_Load(), "the saved highscore file could not be read");
    FUZZ_CHECK(Same(Highscores, expected), "a save followed by a load changed the table");
    Check_Names("reloaded");
    File_Delete(Highscores_Path);
    return 0;
}
