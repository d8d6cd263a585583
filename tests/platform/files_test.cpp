#include "platform/embed.h"
#include "platform/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
struct Synced {
    bool folder;
    ino_t inode;
};
std::vector<Synced>* Sync_Log = nullptr; // set while a test watches what reaches the disk

ino_t Inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}
} // namespace

// Every fsync of this test program passes through here on its way to the C library's, so a test
// can see what the file layer asked the disk to keep.
extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    struct stat st;
    if (Sync_Log && fstat(fd, &st) == 0) Sync_Log->push_back({S_ISDIR(st.st_mode), st.st_ino});
    return real(fd);
}

namespace {
// A private folder per test, removed afterwards.
class Files : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.Made());
        dir = tmp.Dir();
    }
    std::string Read(const std::string& path) {
        std::string text;
        EXPECT_TRUE(File_ReadText(path, &text)) << path;
        return text;
    }
    const Temp_Dir tmp{"sparkvale_files"};
    std::string dir;
};

// A record written field by field, the way the game's binary files hold them.
struct Record {
    int32_t level;
    float volume;
    int32_t flags;
};
} // namespace

namespace {
// Runs f with a small file size limit standing in for a full disk.
template <typename F> void With_Full_Disk(F f) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    f();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
}

int Entries(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
    return n;
}
} // namespace

TEST_F(Files, LittleEndianRecordsRoundTrip) {
    const std::string path = dir + "/rec.bin";
    Stream* s = Stream_Open(path, STREAM_WRITE);
    ASSERT_NE(s, nullptr);
    Stream_WriteInt(s, 0x01020304);
    Stream_WriteFloat(s, 0.8f);
    Stream_WriteByte(s, 0x1FF); // only the low byte is kept
    Stream_WriteInt(s, -2);
    const Record rec{7, 0.25f, -1};
    Stream_Write(s, &rec, sizeof rec);
    EXPECT_FALSE(Stream_Failed(s));
    EXPECT_EQ(Stream_Pos(s), 13 + static_cast<long>(sizeof rec));
    Stream_Close(s);

    std::string raw = Read(path);
    ASSERT_GE(raw.size(), 13u);
    EXPECT_EQ(raw.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(raw.substr(4, 4), std::string("\xCD\xCC\x4C\x3F", 4)); // 0.8f
    EXPECT_EQ(static_cast<unsigned char>(raw[8]), 0xFF);
    EXPECT_EQ(raw.substr(9, 4), std::string("\xFE\xFF\xFF\xFF", 4));

    s = Stream_Open(path, STREAM_READ);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Stream_Size(s), 13 + static_cast<long>(sizeof rec));
    EXPECT_EQ(Stream_ReadInt(s), 0x01020304);
    EXPECT_EQ(Stream_ReadFloat(s), 0.8f);
    EXPECT_EQ(Stream_ReadByte(s), 0xFF);
    EXPECT_EQ(Stream_ReadInt(s), -2);
    Record back{};
    EXPECT_EQ(Stream_Read(s, &back, sizeof back), sizeof back);
    EXPECT_EQ(back.level, 7);
    EXPECT_EQ(back.volume, 0.25f);
    EXPECT_EQ(back.flags, -1);
    EXPECT_TRUE(Stream_Eof(s));
    // Past the end: zeros, and a short block read says how much it got.
    EXPECT_EQ(Stream_ReadByte(s), 0);
    EXPECT_EQ(Stream_ReadInt(s), 0);
    EXPECT_EQ(Stream_Seek(s, 11), 11);
    char buf[64];
    EXPECT_EQ(Stream_Read(s, buf, sizeof buf), sizeof rec + 2);
    EXPECT_EQ(Stream_Seek(s, -1), -1);
    EXPECT_EQ(Stream_Seek(s, 1000), -1);
    Stream_Close(s);
}

TEST_F(Files, UpdateModeReadsAndWritesInPlace) {
    const std::string path = dir + "/upd.bin";
    ASSERT_EQ(Stream_Open(path, STREAM_UPDATE), nullptr); // update needs an existing file
    ASSERT_TRUE(File_WriteText(path, std::string("\x01\0\0\0\x02\0\0\0\x03\0\0\0", 12)));
    Stream* s = Stream_Open(path, STREAM_UPDATE);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Stream_ReadInt(s), 1);
    Stream_WriteInt(s, 20); // overwrites the second value right after a read
    EXPECT_EQ(Stream_ReadInt(s), 3);
    Stream_Close(s);
    s = Stream_Open(path, STREAM_READ);
    EXPECT_EQ(Stream_ReadInt(s), 1);
    EXPECT_EQ(Stream_ReadInt(s), 20);
    EXPECT_EQ(Stream_ReadInt(s), 3);
    Stream_Close(s);
    EXPECT_TRUE(File_CanWrite(path));
    EXPECT_FALSE(File_CanWrite(dir + "/none.bin"));
}

TEST_F(Files, BackslashesAndTheEndianPrefixAreTranslatedForDiskOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"(C:\games\kv_config.txt)", "C:/games/kv_config.txt"},
        {R"(.\levels\refresh_levels)", "./levels/refresh_levels"},
        {R"(littleendian::\dir\f.bin)", "/dir/f.bin"},
        {R"(incbin::.\sounds\click.wav)", R"(incbin::.\sounds\click.wav)"},
        {R"(littleendian::incbin::.\sounds\a.ogg)", R"(incbin::.\sounds\a.ogg)"},
        {"plain/path", "plain/path"},
    };
    for (const auto& c : cases) EXPECT_EQ(Path_Translate(c.in), c.out) << c.in;

    fs::create_directories(dir + "/levels");
    const std::string mixed = dir + R"(\levels\level_001.qzl)";
    ASSERT_TRUE(File_WriteText("littleendian::" + mixed, "abc"));
    EXPECT_TRUE(fs::exists(dir + "/levels/level_001.qzl"));
    EXPECT_EQ(File_Size(mixed), 3);
    EXPECT_EQ(Read(mixed), "abc");
}

TEST_F(Files, AtomicWriteReplacesWholeAndLeavesTheOldFileOnFailure) {
    const std::string path = dir + "/kv_config.txt";
    ASSERT_TRUE(File_WriteText(path, "OLD=1\r\nKEEP=2"));
    ASSERT_TRUE(File_WriteText(path, "NEW=1"));
    EXPECT_EQ(Read(path), "NEW=1");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IRGRP, 0u) << "the file should not come out private to the owner";

    // The disk fills up mid-write: the write reports failure and the old file is still whole.
    With_Full_Disk([&] { EXPECT_FALSE(File_WriteText(path, std::string(100, 'x'))); });
    EXPECT_EQ(Read(path), "NEW=1");

    // The target is a folder: the rename fails and no temporary file is left behind.
    fs::create_directories(dir + "/taken");
    fs::create_directories(dir + "/taken/x");
    EXPECT_FALSE(File_WriteText(dir + "/taken", "LOST"));
    EXPECT_EQ(Entries(dir), 2); // kv_config.txt and taken
    // Into a missing folder.
    EXPECT_FALSE(File_WriteText(dir + "/missing/f.txt", "x"));
}

TEST_F(Files, WrittenStreamsReplaceTheOldFileOnlyWhenClosedIntact) {
    const std::string path = dir + "/kv_config.bin";
    ASSERT_TRUE(File_WriteText(path, "old data"));
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    Stream* s = Stream_Open(path, STREAM_WRITE);
    ASSERT_NE(s, nullptr);
    Stream_WriteInt(s, 42);
    EXPECT_EQ(Stream_Size(s), 4);
    EXPECT_EQ(Read(path), "old data") << "until the stream is closed the old file is there";
    Stream_Close(s);
    EXPECT_EQ(Read(path), std::string("\x2A\0\0\0", 4));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the old file's permissions carry over";

    // A write that runs out of disk: reported, and the file keeps its last good content.
    With_Full_Disk([&] {
        Stream* t = Stream_Open(path, STREAM_WRITE);
        ASSERT_NE(t, nullptr);
        const std::string big(100000, 'x');
        Stream_Write(t, big.data(), big.size());
        EXPECT_TRUE(Stream_Failed(t));
        Stream_Close(t);
    });
    EXPECT_EQ(Read(path), std::string("\x2A\0\0\0", 4));
    EXPECT_EQ(Entries(dir), 1) << "no temporary file is left behind";

    EXPECT_EQ(Stream_Open(dir + "/missing/f.bin", STREAM_WRITE), nullptr);
    EXPECT_EQ(Stream_Open(dir, STREAM_WRITE), nullptr);
}

TEST_F(Files, HugeFilesAreNeverReadWhole) {
    // A sparse file far larger than memory: reading it whole would abort the game.
    const std::string path = dir + "/huge.bin";
    ASSERT_TRUE(File_WriteText(path, "HEAD"));
    fs::resize_file(path, uintmax_t(64) << 30);
    std::string text = "untouched";
    EXPECT_FALSE(File_ReadText(path, &text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(File_ReadHead(path, 6, &text));
    EXPECT_EQ(text, std::string("HEAD\0\0", 6));
    // A file within the limit reads whole, and a head longer than the file is all of it.
    ASSERT_TRUE(File_WriteText(path, "short"));
    EXPECT_TRUE(File_ReadHead(path, 100, &text));
    EXPECT_EQ(text, "short");
    EXPECT_EQ(Read(path), "short");
    EXPECT_FALSE(File_ReadHead(dir + "/missing", 10, &text));
}

TEST_F(Files, AReplacedFileIsFollowedByItsFolderOnDisk) {
    const std::string path = dir + "/kv_config.bin";
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream" : "whole file");
        std::vector<Synced> log;
        Sync_Log = &log;
        if (stream) {
            Stream* s = Stream_Open(path, STREAM_WRITE);
            ASSERT_NE(s, nullptr);
            Stream_WriteInt(s, 7);
            Stream_Close(s);
        } else {
            ASSERT_TRUE(File_WriteText(path, "data"));
        }
        Sync_Log = nullptr;
        // The file's bytes first, then the folder that holds the rename.
        ASSERT_EQ(log.size(), 2u);
        EXPECT_FALSE(log[0].folder);
        EXPECT_TRUE(log[1].folder);
        EXPECT_EQ(log[1].inode, Inode(dir));
    }
}

TEST_F(Files, StaleTemporaryFilesOfOurOwnAreRemoved) {
    const char* const old_ours[] = {"kv_config.bin.tmp-a1B2c3", "highscores.dat.tmp-ZZZZZZ",
                                    "kv_config.bin.damaged.tmp-000000"};
    const char* const kept[] = {"kv_config.bin", "notes.txt.tmp-abcdef",
                                "kv_config.bin.tmp-toolong1", "kv_config.bin.tmp-"};
    for (const char* n : old_ours) ASSERT_TRUE(File_WriteText(dir + "/" + n, "x"));
    for (const char* n : kept) ASSERT_TRUE(File_WriteText(dir + "/" + n, "x"));
    ASSERT_TRUE(File_WriteText(dir + "/kv_config.txt.tmp-recent", "a save under way right now"));
    fs::create_directories(dir + "/kv_config.txt.tmp-folder");
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const char* n : old_ours) fs::last_write_time(dir + "/" + n, long_ago);
    for (const char* n : kept) fs::last_write_time(dir + "/" + n, long_ago);
    fs::last_write_time(dir + "/kv_config.txt.tmp-folder", long_ago);

    EXPECT_EQ(Dir_RemoveStaleTemps(dir, {"kv_config.*", "highscores.dat*"}, 60), 3);
    for (const char* n : old_ours) EXPECT_FALSE(fs::exists(dir + "/" + n)) << n;
    for (const char* n : kept) EXPECT_TRUE(fs::exists(dir + "/" + n)) << n;
    EXPECT_TRUE(fs::exists(dir + "/kv_config.txt.tmp-recent"));
    EXPECT_TRUE(fs::is_directory(dir + "/kv_config.txt.tmp-folder"));
    EXPECT_EQ(Dir_RemoveStaleTemps(dir + "/missing", {"*"}, 0), 0);
}

TEST_F(Files, EmbeddedFilesAreReadOnlyStreams) {
    static const char bytes[] = "\x05\x00\x00\x00hello";
    Embed_Register(R"(incbin::.\sounds\test_file.bin)", bytes, 9);
    const std::string name = R"(incbin::.\sounds\test_file.bin)";

    EXPECT_TRUE(File_Exists(name));
    EXPECT_EQ(File_Size(name), 9);
    EXPECT_EQ(File_Size("incbin::./sounds/test_file.bin"), -1); // names compare exactly
    EXPECT_FALSE(File_Exists("incbin::nothing"));

    Stream* s = Stream_Open("littleendian::" + name, STREAM_READ);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Stream_ReadInt(s), 5);
    char word[6] = {};
    EXPECT_EQ(Stream_Read(s, word, 5), 5u);
    EXPECT_STREQ(word, "hello");
    EXPECT_TRUE(Stream_Eof(s));
    Stream_WriteByte(s, 1);
    EXPECT_TRUE(Stream_Failed(s));
    EXPECT_EQ(Stream_Seek(s, 4), 4);
    EXPECT_EQ(Stream_ReadByte(s), 'h');
    Stream_Close(s);

    EXPECT_EQ(Stream_Open(name, STREAM_WRITE), nullptr);
    EXPECT_EQ(Stream_Open(name, STREAM_UPDATE), nullptr);
    EXPECT_FALSE(File_WriteText(name, "x"));
    EXPECT_FALSE(File_Delete(name));
    EXPECT_FALSE(File_CanWrite(name));
    std::string text;
    EXPECT_TRUE(File_ReadText(name, &text));
    EXPECT_EQ(text.size(), 9u);
}

TEST_F(Files, CreateDeleteRenameAndMissingFiles) {
    const std::string a = dir + "/a.dat", b = dir + "/b.dat";
    EXPECT_EQ(File_Size(a), -1);
    EXPECT_FALSE(File_Exists(a));
    std::string text = "unchanged";
    EXPECT_FALSE(File_ReadText(a, &text));
    EXPECT_EQ(Stream_Open(a, STREAM_READ), nullptr);
    EXPECT_EQ(Stream_Open(dir, STREAM_READ), nullptr); // a folder is no file
    EXPECT_FALSE(File_Exists(dir));

    ASSERT_TRUE(File_WriteText(a, "data"));
    ASSERT_TRUE(File_Create(a)); // truncates
    EXPECT_EQ(File_Size(a), 0);
    EXPECT_TRUE(File_Rename(a, b));
    EXPECT_FALSE(File_Exists(a));
    EXPECT_TRUE(File_Exists(b));
    EXPECT_FALSE(File_IsSymlink(b));
    fs::create_symlink(b, dir + "/link");
    EXPECT_TRUE(File_IsSymlink(dir + "/link"));
    EXPECT_TRUE(File_Delete(b));
    EXPECT_FALSE(File_Delete(b));
}

TEST_F(Files, FoldersAndTheProgramFolder) {
    const std::string before = Dir_Current();
    ASSERT_TRUE(Dir_Change(dir));
    EXPECT_EQ(Dir_Current(), fs::canonical(dir).string());
    EXPECT_TRUE(File_WriteText(R"(.\here.txt)", "x"));
    EXPECT_TRUE(File_Exists(dir + "/here.txt"));
    EXPECT_FALSE(Dir_Change(dir + "/missing"));
    ASSERT_TRUE(Dir_Change(before));

    const char* saved = std::getenv("SPARKVALE_DATA_DIR");
    const std::string keep = saved ? saved : "";
    unsetenv("SPARKVALE_DATA_DIR");
    const std::string program = Dir_Program();
    EXPECT_FALSE(program.empty());
    EXPECT_NE(program.back(), '/');
    EXPECT_TRUE(fs::is_directory(program));
    setenv("SPARKVALE_DATA_DIR", R"(C:\data\dir\)", 1);
    EXPECT_EQ(Dir_Program(), "C:/data/dir");
    if (saved)
        setenv("SPARKVALE_DATA_DIR", keep.c_str(), 1);
    else
        unsetenv("SPARKVALE_DATA_DIR");
}

namespace {
// An open that waits on a named pipe would wait for ever: past the limit the test program ends
// with a word instead of hanging.
class Hang_Guard {
  public:
    explicit Hang_Guard(unsigned seconds) {
        old_ = std::signal(SIGALRM, [](int) {
            const char msg[] = "a file call waited on something that is not a file\n";
            (void)!write(2, msg, sizeof msg - 1);
            _exit(3);
        });
        alarm(seconds);
    }
    ~Hang_Guard() {
        alarm(0);
        std::signal(SIGALRM, old_);
    }

  private:
    void (*old_)(int);
};

// A copy of this process that first lets go of the claim it inherited (its own descriptor only:
// the parent's claim stands), then makes `claim`, as `user` when one is given (the tests may run
// as root, whom no permission stops), and holds what it got until it is ended. Its answer in
// *got (-1 when it could not give one).
pid_t Hold_In_Other_Process(const std::function<int()>& claim, int* got, int user = -1) {
    *got = -1;
    int answer[2];
    if (pipe(answer) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        File_Unlock();
        if (user >= 0 && (setgid(gid_t(user)) != 0 || setuid(uid_t(user)) != 0)) _exit(9);
        const char c = char(claim());
        (void)!write(answer[1], &c, 1);
        pause();
        _exit(0);
    }
    close(answer[1]);
    char c = -1;
    if (read(answer[0], &c, 1) == 1) *got = c;
    close(answer[0]);
    return pid;
}

void End_Holder(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The same claim made in another process that then ends: its answer.
int Claim_In_Other_Process(const std::function<int()>& claim, int user = -1) {
    int got = -1;
    End_Holder(Hold_In_Other_Process(claim, &got, user));
    return got;
}
} // namespace

// A named pipe, a folder or a device in the place of a file: reads, checks and writes answer at
// once that it cannot be used, no writer replaces or deletes it, and the reason says what stands
// there. A pipe with nothing writing into it would otherwise hold the game in its open.
TEST_F(Files, WhatIsNotAFileIsNeitherWaitedOnNorReplaced) {
    const Hang_Guard guard(60);
    const std::string pipe = dir + "/pipe.dat", folder = dir + "/folder.dat";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_TRUE(fs::create_directory(folder));
    for (const std::string& path : {pipe, folder, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        const auto type = fs::symlink_status(path).type();
        EXPECT_EQ(Stream_Open(path, STREAM_READ), nullptr);
        EXPECT_EQ(Stream_Open(path, STREAM_UPDATE), nullptr);
        EXPECT_EQ(File_LastProblem(), FILE_PROBLEM_NOT_A_FILE);
        std::string text = "kept";
        EXPECT_FALSE(File_ReadText(path, &text));
        EXPECT_FALSE(File_ReadHead(path, 16, &text));
        EXPECT_EQ(text, "kept");
        EXPECT_FALSE(File_CanWrite(path));
        if (path == "/dev/null") continue; // not ours to write to, even as a test
        EXPECT_FALSE(File_WriteText(path, "data"));
        EXPECT_EQ(File_LastProblem(), FILE_PROBLEM_NOT_A_FILE);
        Stream* s = Stream_Open(path, STREAM_WRITE);
        EXPECT_EQ(s, nullptr);
        Stream_Close(s);
        EXPECT_FALSE(File_Create(path));
        EXPECT_FALSE(File_Delete(path));
        EXPECT_EQ(fs::symlink_status(path).type(), type) << "still there as it was";
    }
    // A link is the player's own way to keep a file elsewhere: it is read through, and replaced
    // by a write rather than written through.
    ASSERT_TRUE(File_WriteText(dir + "/real.dat", "real"));
    fs::create_symlink(dir + "/real.dat", dir + "/link.dat");
    std::string text;
    EXPECT_TRUE(File_ReadText(dir + "/link.dat", &text));
    EXPECT_EQ(text, "real");
    EXPECT_TRUE(File_WriteText(dir + "/link.dat", "new"));
    EXPECT_FALSE(File_IsSymlink(dir + "/link.dat"));
    EXPECT_EQ(Read(dir + "/real.dat"), "real");
}

// A new file, written or renamed into place, takes only a free name: whatever has the name (a
// file, a folder, a pipe, a link, a link to nothing) stays as it was, and the writer learns the
// name is taken. At a free name both work, and nothing is left beside.
TEST_F(Files, ANewFileNeverReplacesWhatHasItsName) {
    const Hang_Guard guard(60);
    const std::string name = dir + "/copy";
    const std::string source = dir + "/source";
    const std::function<void()> makers[] = {
        [&] { ASSERT_TRUE(File_WriteText(name, "earlier")); },
        [&] { ASSERT_TRUE(fs::create_directory(name)); },
        [&] { ASSERT_EQ(mkfifo(name.c_str(), 0644), 0); },
        [&] {
            ASSERT_TRUE(File_WriteText(dir + "/target", "target"));
            fs::create_symlink(dir + "/target", name);
        },
        [&] { fs::create_symlink(dir + "/nowhere", name); },
    };
    for (const auto& make : makers) {
        make();
        const auto type = fs::symlink_status(name).type();
        SCOPED_TRACE(int(type));
        const std::string before = type == fs::file_type::regular ? Read(name) : "";
        EXPECT_FALSE(File_WriteNew(name, "new", 3));
        EXPECT_EQ(File_LastProblem(), FILE_PROBLEM_TAKEN);
        ASSERT_TRUE(File_WriteText(source, "moved"));
        EXPECT_FALSE(File_RenameNew(source, name));
        EXPECT_EQ(File_LastProblem(), FILE_PROBLEM_TAKEN);
        EXPECT_EQ(Read(source), "moved") << "the source stays";
        EXPECT_EQ(fs::symlink_status(name).type(), type);
        if (type == fs::file_type::regular) {
            EXPECT_EQ(Read(name), before);
        }
        if (fs::exists(dir + "/target")) {
            EXPECT_EQ(Read(dir + "/target"), "target");
        }
        for (const char* gone : {"/copy", "/source", "/target"}) fs::remove_all(dir + gone);
        EXPECT_EQ(Entries(dir), 0) << "no temporary file left";
    }
    EXPECT_TRUE(File_WriteNew(name, "new", 3));
    EXPECT_EQ(Read(name), "new");
    ASSERT_TRUE(File_WriteText(source, "moved"));
    EXPECT_TRUE(File_RenameNew(source, dir + "/moved"));
    EXPECT_EQ(Read(dir + "/moved"), "moved");
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(Entries(dir), 2);
}

// The reason of a failed write, as a message can put it to the player.
TEST_F(Files, AFailedWriteSaysWhy) {
    const std::string file = dir + "/file.dat";
    EXPECT_FALSE(File_WriteText(dir + "/missing/file.dat", "x"));
    EXPECT_EQ(File_LastProblem(), FILE_PROBLEM_MISSING);
    EXPECT_FALSE(File_Delete(file));
    EXPECT_EQ(File_LastProblem(), FILE_PROBLEM_MISSING);
    With_Full_Disk([&] { EXPECT_FALSE(File_WriteText(file, std::string(100, 'x'))); });
    EXPECT_EQ(File_LastProblem(), FILE_PROBLEM_DISK_FULL);
    With_Full_Disk([&] {
        Stream* s = Stream_Open(file, STREAM_WRITE);
        ASSERT_NE(s, nullptr);
        Stream_Write(s, std::string(8192, 'x').data(), 8192);
        Stream_Close(s);
    });
    EXPECT_EQ(File_LastProblem(), FILE_PROBLEM_DISK_FULL);
    EXPECT_FALSE(File_Exists(file));
    if (geteuid() != 0) { // root writes anywhere
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(File_WriteText(file, "x"));
        EXPECT_EQ(File_LastProblem(), FILE_PROBLEM_NO_PERMISSION);
        fs::permissions(dir, fs::perms::owner_all);
    }
    // Every reason reads differently.
    std::vector<std::string> texts;
    for (int p : {FILE_PROBLEM_OTHER, FILE_PROBLEM_DISK_FULL, FILE_PROBLEM_READ_ONLY,
                  FILE_PROBLEM_NO_PERMISSION, FILE_PROBLEM_MISSING, FILE_PROBLEM_NOT_A_FILE,
                  FILE_PROBLEM_TAKEN}) {
        texts.push_back(File_ProblemText(p));
        EXPECT_FALSE(texts.back().empty());
    }
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

// One process holds the claim on a file; another is refused while it lives, however it ends:
// a killed holder never locks anyone out. A claim on another file lets go of the first.
TEST_F(Files, AClaimIsHeldUntilItsProcessEnds) {
    const Hang_Guard guard(60);
    const std::string a = dir + "/a.lock", b = dir + "/b.lock";
    const auto claim_a = [&] { return File_Lock(a); };
    const auto claim_b = [&] { return File_Lock(b); };
    ASSERT_EQ(File_Lock(a), FILE_LOCKED);
    EXPECT_EQ(File_Lock(a), FILE_LOCKED); // held already
    EXPECT_TRUE(File_Exists(a));
    EXPECT_EQ(Claim_In_Other_Process(claim_a), FILE_LOCK_BUSY);
    ASSERT_EQ(File_Lock(b), FILE_LOCKED);
    EXPECT_EQ(Claim_In_Other_Process(claim_a), FILE_LOCKED);
    EXPECT_EQ(Claim_In_Other_Process(claim_b), FILE_LOCK_BUSY);
    File_Unlock();
    EXPECT_EQ(Claim_In_Other_Process(claim_b), FILE_LOCKED);

    // A holder killed outright: the system lets go of its claim.
    int got = -1;
    const pid_t holder = Hold_In_Other_Process(claim_a, &got);
    EXPECT_EQ(got, FILE_LOCKED);
    EXPECT_EQ(File_Lock(a), FILE_LOCK_BUSY);
    End_Holder(holder);
    EXPECT_EQ(File_Lock(a), FILE_LOCKED);
    File_Unlock();

    // Nothing to lock: no folder, or a pipe or a link in the lock file's place (never waited
    // on, never followed).
    const std::string pipe = dir + "/pipe.lock", link = dir + "/link.lock";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    fs::create_symlink(dir + "/elsewhere.lock", link);
    EXPECT_EQ(File_Lock(dir + "/missing/x.lock"), FILE_LOCK_UNAVAILABLE);
    EXPECT_EQ(File_Lock(pipe), FILE_LOCK_UNAVAILABLE);
    EXPECT_EQ(File_Lock(link), FILE_LOCK_UNAVAILABLE);
    EXPECT_FALSE(fs::exists(dir + "/elsewhere.lock"));
}

// The claim on a folder is the folder's own: whatever stands in it at the lock file's name (a
// folder, a named pipe, a link to a file or to nothing, a file its user may not read) neither
// stands in its way nor loosens it, and neither does that thing being taken away while the claim
// is held. Nothing is made there, nothing waited on, nothing written through a link.
TEST_F(Files, AFolderClaimHoldsWhateverStandsAtTheLockFilesName) {
    const Hang_Guard guard(60);
    const std::string lock = dir + "/game.lock", elsewhere = dir + "/elsewhere";
    ASSERT_TRUE(File_WriteText(elsewhere, "kept"));
    const auto claim = [&] { return Dir_Lock(dir, "game.lock"); };
    const int user = geteuid() == 0 ? 65534 : -1;
    fs::permissions(dir, fs::perms::all); // open to that user
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"nothing", [] {}},
        {"a folder", [&] { fs::create_directory(lock); }},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0644), 0); }},
        {"a link to a file", [&] { fs::create_symlink(elsewhere, lock); }},
        {"a link to nothing", [&] { fs::create_symlink(dir + "/nowhere", lock); }},
        {"a file its user may not read",
         [&] {
             ASSERT_TRUE(File_WriteText(lock, "x"));
             fs::permissions(lock, fs::perms::none);
         }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        make();
        const auto type = fs::symlink_status(lock).type();
        int got = -1;
        const pid_t holder = Hold_In_Other_Process(claim, &got, user);
        EXPECT_EQ(got, FILE_LOCKED);
        EXPECT_EQ(fs::symlink_status(lock).type(), type) << "left as it was";
        EXPECT_EQ(Claim_In_Other_Process(claim, user), FILE_LOCK_BUSY);
        EXPECT_EQ(claim(), FILE_LOCK_BUSY);
        fs::remove_all(lock);
        EXPECT_EQ(Claim_In_Other_Process(claim, user), FILE_LOCK_BUSY) << "once taken away";
        EXPECT_FALSE(fs::exists(fs::symlink_status(lock))) << "nothing made in its place";
        End_Holder(holder);
        EXPECT_EQ(claim(), FILE_LOCKED) << "a killed holder locks no one out";
        File_Unlock();
    }
    EXPECT_EQ(Read(elsewhere), "kept");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "/nowhere")));
    EXPECT_EQ(Dir_Lock(dir + "/missing", "game.lock"), FILE_LOCK_UNAVAILABLE);
    EXPECT_EQ(File_LastProblem(), FILE_PROBLEM_MISSING);
}

// Where the folder itself cannot be locked (on a network file system; here, a folder its user
// may not list), the lock file in it is claimed instead, and holds the same way.
TEST_F(Files, AFolderThatCannotBeLockedItselfIsClaimedByItsLockFile) {
    const Hang_Guard guard(60);
    const std::string folder = dir + "/unlisted";
    ASSERT_TRUE(fs::create_directory(folder));
    fs::permissions(dir, fs::perms::all);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec |
                                fs::perms::group_write | fs::perms::group_exec |
                                fs::perms::others_write | fs::perms::others_exec);
    const auto claim = [&] { return Dir_Lock(folder, "game.lock"); };
    const int user = geteuid() == 0 ? 65534 : -1;
    int got = -1;
    const pid_t holder = Hold_In_Other_Process(claim, &got, user);
    EXPECT_EQ(got, FILE_LOCKED);
    EXPECT_EQ(Claim_In_Other_Process(claim, user), FILE_LOCK_BUSY);
    End_Holder(holder);
    EXPECT_EQ(Claim_In_Other_Process(claim, user), FILE_LOCKED);
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_regular_file(folder + "/game.lock"));
}
