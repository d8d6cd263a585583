/*
 * Gives each test a new folder and zeroed progress, and takes the folder and the environment
 * variable away afterwards. The file helpers resolve names through Path, so they work inside that
 * folder. The permission helpers let a test see what happens when writing is refused.
 */
#include "support/folder_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "support/temp_dir.h"
#include "platform/bytes.h"
#include "platform/platform.h"
#include "shell/config.h"
#include "shell/savedmatch.h"
#include "shell/startup.h"

void Folder_Test::SetUp() {
    Startup_FillHostAnswers();
    dir = Test_MakeTempDir("sparkvale_shell");
    ASSERT_FALSE(dir.empty());
    setenv("SPARKVALE_DATA_DIR", dir.c_str(), 1);
    Platform_SetHeadless(true);
    Clear_Progress();
}

void Folder_Test::TearDown() {
    Remove_Folder();
    unsetenv("SPARKVALE_DATA_DIR");
}

Folder_Test::~Folder_Test() { Remove_Folder(); }

void Folder_Test::Remove_Folder() {
    if (dir.empty()) return;
    std::error_code ec;
    // Access comes back first, since a folder left read-only would block the deletion. A second
    // call, from the destructor after TearDown, finds nothing and its error goes into ec.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
}

void Folder_Test::Clear_Progress() {
    Config_BuildSectionTable();
    for (int i = 0; i < Config_SectionCount; ++i)
        if (void* data = Config_SectionData(i)) std::memset(data, 0, Config_Sections[i][1]);
    for (auto& n : Player_Names) n.clear();
    Player_Crt = 0;
    First_Run = 0;
    Config_BinWritable = 1;
    Config_SaveFailing = 0;
    Match_SaveFailing = 0;
}

std::string Folder_Test::Read(const std::string& name) const {
    std::string text;
    File_ReadText(Path(name), &text);
    return text;
}

void Folder_Test::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    ASSERT_TRUE(File_WriteAtomic(Path(name), bytes.data(), bytes.size()));
}

long Folder_Test::Size(const std::string& name) const { return File_Size(Path(name)); }

int Folder_Test::Int_At(const std::string& name, long offset) const {
    const std::string b = Read(name);
    if (long(b.size()) < offset + 4) return -999999;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + offset;
    return int(Bytes_Le32(p));
}

float Folder_Test::Float_At(const std::string& name, long offset) const {
    const int bits = Int_At(name, offset);
    float f;
    // Copies the bits unchanged: 0x3F800000 becomes 1.0. A file too short yields a NaN, because
    // -999999 is 0xFFF0BDC1.
    std::memcpy(&f, &bits, 4);
    return f;
}

void Folder_Test::As_Plain_User(const std::function<void()>& body) const {
    if (geteuid() != 0) {
        body();
        return;
    }
    std::filesystem::permissions(dir, std::filesystem::perms::all);
    // The group changes while the process is still root, as a plain user could not change it; the
    // way back restores the user first. A fatal assertion inside body returns only from body, so
    // the restoring still runs.
    ASSERT_EQ(setegid(65534), 0);
    ASSERT_EQ(seteuid(65534), 0);
    body();
    ASSERT_EQ(seteuid(0), 0);
    ASSERT_EQ(setegid(0), 0);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
}

void Folder_Test::Make_Read_Only(const std::string& folder) {
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Without root the test's user owns the folder, so the owner's write permission has to go as
    // well.
    if (geteuid() != 0) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
}

void Folder_Test::Writable_Again(const std::string& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}
