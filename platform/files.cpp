#include "platform/files.h"

#include "platform/bytes.h"
#include "platform/embed.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr std::string_view Embed_Prefix = "incbin::";
constexpr std::string_view Endian_Prefix = "littleendian::";
// A whole-file write goes first to the target's name + ".tmp-" + six characters from mkstemp.
constexpr std::string_view Temp_Marker = ".tmp-";
constexpr size_t Temp_Random = 6;

std::string_view Strip_Endian(std::string_view path) {
    if (path.substr(0, Endian_Prefix.size()) == Endian_Prefix)
        path.remove_prefix(Endian_Prefix.size());
    return path;
}

bool Is_Embedded(std::string_view path) {
    return path.substr(0, Embed_Prefix.size()) == Embed_Prefix;
}

const Embedded_File* Find_Embedded(const std::string& path) {
    std::string_view p = Strip_Endian(path);
    return Is_Embedded(p) ? Embed_Find(p) : nullptr;
}

// A disk path for the C library, or empty for embedded names (which never reach the disk).
std::string Disk_Path(const std::string& path) {
    if (Is_Embedded(Strip_Endian(path))) return {};
    return Path_Translate(path);
}

int Last_Problem = FILE_PROBLEM_OTHER;

// Records why a call failed, from the errno it left; always false, for the caller to return.
bool Failed(int err) {
    switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        Last_Problem = FILE_PROBLEM_DISK_FULL;
        break;
    case EROFS:
        Last_Problem = FILE_PROBLEM_READ_ONLY;
        break;
    case EACCES:
    case EPERM:
        Last_Problem = FILE_PROBLEM_NO_PERMISSION;
        break;
    case ENOENT:
    case ENOTDIR:
        Last_Problem = FILE_PROBLEM_MISSING;
        break;
    case EISDIR:
    case ENXIO:
    case ENODEV:
    case ELOOP:
        Last_Problem = FILE_PROBLEM_NOT_A_FILE;
        break;
    case EEXIST:
        Last_Problem = FILE_PROBLEM_TAKEN;
        break;
    default:
        Last_Problem = FILE_PROBLEM_OTHER;
        break;
    }
    return false;
}

bool Not_A_File() {
    Last_Problem = FILE_PROBLEM_NOT_A_FILE;
    return false;
}

// An open that never waits: the open of a named pipe would hold the game until something wrote
// into it. The caller checks what it got.
int Open_NoWait(const std::string& disk, int flags, mode_t mode = 0) {
    int fd;
    do fd = open(disk.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// An existing regular file (links followed), ready for blocking reads and writes; -1 for
// anything else.
int Open_Regular(const std::string& disk, int access) {
    const int fd = Open_NoWait(disk, access);
    if (fd < 0) {
        Failed(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Not_A_File();
        return -1;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// What a writer may put its file in place of: nothing, a regular file or a link (which is
// replaced, never written through). A folder, pipe, device or socket is someone else's.
bool Replaceable(const std::string& disk) {
    struct stat st;
    if (lstat(disk.c_str(), &st) != 0) return errno == ENOENT ? true : Failed(errno);
    return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? true : Not_A_File();
}

// Whole-file writes go to a temporary file beside the target (so the rename never crosses file
// systems), carrying the old file's permissions, or the usual ones for a new file.
int Open_Temp_Beside(const std::string& disk, std::string* temp) {
    if (!Replaceable(disk)) return -1;
    *temp = disk + std::string(Temp_Marker) + std::string(Temp_Random, 'X');
    const int fd = mkstemp(temp->data());
    if (fd < 0) {
        Failed(errno);
        return -1;
    }
    struct stat st;
    if (stat(disk.c_str(), &st) == 0) {
        fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    return fd;
}

// The rename lives in the folder: until the folder itself is on disk, a power cut can still bring
// back the old file, or no file at all.
void Sync_Folder_Of(const std::string& disk) {
    const size_t slash = disk.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : disk.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd); // some file systems cannot sync a folder; the file itself is already on disk
    close(fd);
}

// A rename that fails with EEXIST rather than replace `to`. File systems without the system's
// own way of doing so get a hard link and the removal of the old name.
bool Rename_NoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

// Makes the temporary file the target, or removes it when anything went wrong before. With
// `replace` false anything already at the target stays, and the commit fails.
bool Commit_Temp(const std::string& temp, const std::string& disk, bool ok, bool replace = true) {
    if (ok &&
        !(replace ? std::rename(temp.c_str(), disk.c_str()) == 0 : Rename_NoReplace(temp, disk)))
        ok = Failed(errno);
    if (!ok)
        unlink(temp.c_str());
    else
        Sync_Folder_Of(disk);
    return ok;
}

} // namespace

std::string Path_Translate(const std::string& path) {
    std::string out(Strip_Endian(path));
    if (Is_Embedded(out)) return out;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// --- streams ---------------------------------------------------------------------------------

struct Stream {
    // Exactly one of these is set: a disk file, or an embedded file's bytes (read-only).
    FILE* file = nullptr;
    const unsigned char* data = nullptr;
    long size = 0; // embedded only
    long pos = 0;  // embedded only
    int mode = STREAM_READ;
    bool failed = false;
    // STREAM_WRITE writes a temporary file that replaces the target only when closed intact.
    std::string target, temp;
    // stdio needs a seek between a read and a write on the same stream.
    enum { NONE, READING, WRITING } last = NONE;
};

namespace {
void Switch_To(Stream* s, int op) {
    if (!s->file) return;
    if (s->last != Stream::NONE && s->last != op) std::fseek(s->file, 0, SEEK_CUR);
    s->last = static_cast<decltype(s->last)>(op);
}
} // namespace

Stream* Stream_Open(const std::string& path, int mode) {
    if (mode != STREAM_READ && mode != STREAM_WRITE && mode != STREAM_UPDATE) return nullptr;
    if (Is_Embedded(Strip_Endian(path))) {
        const Embedded_File* f = Find_Embedded(path);
        if (!f || mode != STREAM_READ) return nullptr;
        Stream* s = new Stream;
        s->data = f->data;
        s->size = static_cast<long>(f->size);
        return s;
    }
    const std::string disk = Path_Translate(path);
    if (mode == STREAM_WRITE) {
        struct stat st;
        if (stat(disk.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            Not_A_File();
            return nullptr;
        }
        std::string temp;
        const int fd = Open_Temp_Beside(disk, &temp);
        if (fd < 0) return nullptr;
        FILE* f = fdopen(fd, "wb");
        if (!f) {
            Failed(errno);
            close(fd);
            unlink(temp.c_str());
            return nullptr;
        }
        Stream* s = new Stream;
        s->file = f;
        s->mode = mode;
        s->target = disk;
        s->temp = temp;
        return s;
    }
    const int fd = Open_Regular(disk, mode == STREAM_READ ? O_RDONLY : O_RDWR);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, mode == STREAM_READ ? "rb" : "r+b");
    if (!f) {
        Failed(errno);
        close(fd);
        return nullptr;
    }
    Stream* s = new Stream;
    s->file = f;
    s->mode = mode;
    return s;
}

void Stream_Close(Stream* s) {
    if (!s) return;
    if (s->file && !s->temp.empty()) {
        // A write that failed anywhere leaves the old file as it was.
        bool ok = !Stream_Failed(s);
        if (ok && (std::fflush(s->file) != 0 || fsync(fileno(s->file)) != 0)) ok = Failed(errno);
        if (std::fclose(s->file) != 0 && ok) ok = Failed(errno);
        Commit_Temp(s->temp, s->target, ok);
    } else if (s->file) {
        std::fclose(s->file);
    }
    delete s;
}

long Stream_Pos(Stream* s) {
    if (!s) return 0;
    return s->file ? std::ftell(s->file) : s->pos;
}

long Stream_Size(Stream* s) {
    if (!s) return 0;
    if (!s->file) return s->size;
    if (s->last == Stream::WRITING) std::fflush(s->file);
    struct stat st;
    return fstat(fileno(s->file), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

long Stream_Seek(Stream* s, long pos) {
    if (!s || pos < 0) return -1;
    if (!s->file) {
        if (pos > s->size) return -1;
        return s->pos = pos;
    }
    // A file opened only for reading cannot go past its end; writers may (the gap reads as 0).
    if (s->mode == STREAM_READ && pos > Stream_Size(s)) return -1;
    if (std::fseek(s->file, pos, SEEK_SET) != 0) return -1;
    s->last = Stream::NONE;
    return pos;
}

bool Stream_Eof(Stream* s) {
    if (!s) return true;
    return Stream_Pos(s) >= Stream_Size(s);
}

size_t Stream_Read(Stream* s, void* buf, size_t n) {
    if (!s || !buf || n == 0) return 0;
    if (!s->file) {
        const size_t left = static_cast<size_t>(s->size - s->pos);
        const size_t got = n < left ? n : left;
        std::memcpy(buf, s->data + s->pos, got);
        s->pos += static_cast<long>(got);
        return got;
    }
    if (s->mode == STREAM_WRITE) return 0;
    Switch_To(s, Stream::READING);
    return std::fread(buf, 1, n, s->file);
}

size_t Stream_Write(Stream* s, const void* buf, size_t n) {
    if (!s) return 0;
    if (n == 0) return 0;
    if (!s->file || s->mode == STREAM_READ || !buf) {
        s->failed = true;
        return 0;
    }
    Switch_To(s, Stream::WRITING);
    const size_t put = std::fwrite(buf, 1, n, s->file);
    if (put != n) {
        s->failed = true;
        Failed(errno);
    }
    return put;
}

bool Stream_Failed(Stream* s) {
    if (!s) return true;
    // Buffered writes fail late (a full disk shows on flush): flush before answering.
    if (s->file && s->last == Stream::WRITING && std::fflush(s->file) != 0) {
        s->failed = true;
        Failed(errno);
    }
    if (s->file && std::ferror(s->file) && s->last == Stream::WRITING) s->failed = true;
    return s->failed;
}

int Stream_ReadByte(Stream* s) {
    unsigned char b = 0;
    return Stream_Read(s, &b, 1) == 1 ? b : 0;
}

void Stream_WriteByte(Stream* s, int b) {
    const unsigned char v = static_cast<unsigned char>(b);
    Stream_Write(s, &v, 1);
}

int32_t Stream_ReadInt(Stream* s) {
    unsigned char b[4];
    if (Stream_Read(s, b, 4) != 4) return 0;
    return static_cast<int32_t>(Bytes_Le32(b));
}

void Stream_WriteInt(Stream* s, int32_t v) {
    unsigned char b[4];
    Bytes_PutLe32(b, static_cast<uint32_t>(v));
    Stream_Write(s, b, 4);
}

float Stream_ReadFloat(Stream* s) {
    const uint32_t u = static_cast<uint32_t>(Stream_ReadInt(s));
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

void Stream_WriteFloat(Stream* s, float v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    Stream_WriteInt(s, static_cast<int32_t>(u));
}

// --- whole files -----------------------------------------------------------------------------

namespace {
bool Read_Head(const std::string& path, size_t max_bytes, bool whole_only, std::string* out) {
    if (!out) return false;
    Stream* s = Stream_Open(path, STREAM_READ);
    if (!s) return false;
    const size_t size = static_cast<size_t>(std::max(0L, Stream_Size(s)));
    if (whole_only && size > max_bytes) {
        Stream_Close(s);
        return false;
    }
    std::string text(std::min(size, max_bytes), '\0');
    const size_t got = Stream_Read(s, text.data(), text.size());
    Stream_Close(s);
    text.resize(got);
    *out = std::move(text);
    return true;
}
} // namespace

bool File_ReadText(const std::string& path, std::string* out) {
    return Read_Head(path, File_Max_Read_Bytes, true, out);
}

bool File_ReadHead(const std::string& path, size_t max_bytes, std::string* out) {
    return Read_Head(path, max_bytes, false, out);
}

namespace {
bool Write_Whole(const std::string& path, const void* data, size_t size, bool replace) {
    const std::string disk = Disk_Path(path);
    if (disk.empty() || (size > 0 && !data)) return false;
    struct stat st;
    if (!replace && lstat(disk.c_str(), &st) == 0) return Failed(EEXIST);
    std::string temp;
    const int fd = Open_Temp_Beside(disk, &temp);
    if (fd < 0) return false;

    bool ok = true;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    size_t left = size;
    while (ok && left > 0) {
        const ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            ok = Failed(errno);
        else if (n == 0)
            ok = Failed(ENOSPC);
        else
            p += n, left -= static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0) ok = Failed(errno);
    if (close(fd) != 0 && ok) ok = Failed(errno);
    return Commit_Temp(temp, disk, ok, replace);
}
} // namespace

bool File_WriteAtomic(const std::string& path, const void* data, size_t size) {
    return Write_Whole(path, data, size, true);
}

bool File_WriteNew(const std::string& path, const void* data, size_t size) {
    return Write_Whole(path, data, size, false);
}

bool File_WriteText(const std::string& path, const std::string& text) {
    return File_WriteAtomic(path, text.data(), text.size());
}

long File_Size(const std::string& path) {
    if (Is_Embedded(Strip_Endian(path))) {
        const Embedded_File* f = Find_Embedded(path);
        return f ? static_cast<long>(f->size) : -1;
    }
    struct stat st;
    if (stat(Path_Translate(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return static_cast<long>(st.st_size);
}

bool File_Exists(const std::string& path) { return File_Size(path) >= 0; }

bool File_IsSymlink(const std::string& path) {
    const std::string disk = Disk_Path(path);
    struct stat st;
    return !disk.empty() && lstat(disk.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool File_Create(const std::string& path) {
    const std::string disk = Disk_Path(path);
    if (disk.empty()) return false;
    // Not truncated by the open itself: only a regular file is cut, never a device.
    const int fd = Open_NoWait(disk, O_WRONLY | O_CREAT, 0666);
    if (fd < 0) return Failed(errno);
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? true : Not_A_File();
    if (ok && ftruncate(fd, 0) != 0) ok = Failed(errno);
    if (close(fd) != 0 && ok) ok = Failed(errno);
    return ok;
}

bool File_Delete(const std::string& path) {
    const std::string disk = Disk_Path(path);
    if (disk.empty()) return false;
    struct stat st;
    if (lstat(disk.c_str(), &st) != 0) return Failed(errno);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return Not_A_File();
    return unlink(disk.c_str()) == 0 ? true : Failed(errno);
}

bool File_Rename(const std::string& from, const std::string& to) {
    const std::string a = Disk_Path(from), b = Disk_Path(to);
    if (a.empty() || b.empty()) return false;
    return std::rename(a.c_str(), b.c_str()) == 0 ? true : Failed(errno);
}

bool File_RenameNew(const std::string& from, const std::string& to) {
    const std::string a = Disk_Path(from), b = Disk_Path(to);
    if (a.empty() || b.empty()) return false;
    return Rename_NoReplace(a, b) ? true : Failed(errno);
}

bool File_CanWrite(const std::string& path) {
    Stream* s = Stream_Open(path, STREAM_UPDATE);
    Stream_Close(s);
    return s != nullptr;
}

int File_LastProblem() { return Last_Problem; }

std::string File_ProblemText(int problem) {
    switch (problem) {
    case FILE_PROBLEM_DISK_FULL:
        return "the disk is full";
    case FILE_PROBLEM_READ_ONLY:
        return "the disk is read-only";
    case FILE_PROBLEM_NO_PERMISSION:
        return "the folder or the file is read-only for this user";
    case FILE_PROBLEM_MISSING:
        return "the folder does not exist";
    case FILE_PROBLEM_NOT_A_FILE:
        return "a folder or a special file stands in its place";
    case FILE_PROBLEM_TAKEN:
        return "something else already has that name";
    default:
        return "the system refused to write there";
    }
}

// --- the claim on a folder -------------------------------------------------------------------

namespace {
int Lock_Fd = -1;
std::string Lock_Path;

// The claim on an open descriptor, kept when it is had; the descriptor is closed otherwise.
int Hold_Claim(int fd, const std::string& disk) {
    int r;
    do r = flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        Last_Problem = FILE_PROBLEM_OTHER;
        return busy ? FILE_LOCK_BUSY : FILE_LOCK_UNAVAILABLE;
    }
    Lock_Fd = fd;
    Lock_Path = disk;
    return FILE_LOCKED;
}
} // namespace

int File_Lock(const std::string& path) {
    const std::string disk = Disk_Path(path);
    if (disk.empty()) return FILE_LOCK_UNAVAILABLE;
    if (Lock_Fd >= 0 && disk == Lock_Path) return FILE_LOCKED;
    File_Unlock();
    // Never through a link, and never waiting on a pipe; a folder where even an existing lock
    // file can only be read still takes a lock on it.
    int fd = Open_NoWait(disk, O_RDWR | O_CREAT | O_NOFOLLOW, 0666);
    if (fd < 0) fd = Open_NoWait(disk, O_RDONLY | O_NOFOLLOW);
    if (fd < 0) {
        Failed(errno);
        return FILE_LOCK_UNAVAILABLE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Not_A_File();
        return FILE_LOCK_UNAVAILABLE;
    }
    return Hold_Claim(fd, disk);
}

int Dir_Lock(const std::string& folder, const std::string& fallback_name) {
    const std::string disk = Disk_Path(folder);
    if (disk.empty()) return FILE_LOCK_UNAVAILABLE;
    if (Lock_Fd >= 0 && disk == Lock_Path) return FILE_LOCKED;
    File_Unlock();
    // A descriptor of the folder itself: any file in it can be replaced, linked or taken away.
    const int fd = Open_NoWait(disk, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        const int claim = Hold_Claim(fd, disk);
        if (claim != FILE_LOCK_UNAVAILABLE) return claim;
    }
    return File_Lock(folder + "/" + fallback_name);
}

void File_Unlock() {
    if (Lock_Fd < 0) return;
    // Closing lets go of the lock: flock belongs to this open file, so a copy of the process made
    // by fork that closes its own descriptor leaves the original's claim standing.
    close(Lock_Fd);
    Lock_Fd = -1;
    Lock_Path.clear();
}

// --- folders ---------------------------------------------------------------------------------

int Dir_RemoveStaleTemps(const std::string& folder, const std::vector<std::string>& names,
                         int min_age_s) {
    const std::string disk = Disk_Path(folder);
    DIR* d = disk.empty() ? nullptr : opendir(disk.c_str());
    if (!d) return 0;
    const time_t now = time(nullptr);
    int removed = 0;
    while (const dirent* e = readdir(d)) {
        const std::string_view name = e->d_name;
        const size_t at = name.rfind(Temp_Marker);
        if (at == std::string_view::npos || name.size() != at + Temp_Marker.size() + Temp_Random)
            continue;
        const std::string base(name.substr(0, at));
        bool ours = false;
        for (const std::string& pattern : names)
            ours = ours || fnmatch(pattern.c_str(), base.c_str(), 0) == 0;
        const std::string path = disk + "/" + std::string(name);
        struct stat st;
        // Only plain files left long enough ago that no write of a running game can own them.
        if (!ours || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            now - st.st_mtime < min_age_s)
            continue;
        if (unlink(path.c_str()) == 0) ++removed;
    }
    closedir(d);
    return removed;
}

bool Dir_Change(const std::string& path) {
    const std::string disk = Disk_Path(path);
    return !disk.empty() && chdir(disk.c_str()) == 0;
}

std::string Dir_Current() {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return ".";
    return Path_Translate(buf);
}

namespace {
std::string Without_Trailing_Slash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}
} // namespace

std::string Dir_Program() {
    if (const char* over = std::getenv("SPARKVALE_DATA_DIR"); over && *over)
        return Without_Trailing_Slash(Path_Translate(over));
    static const std::string base = [] {
        std::string dir;
        if (char* p = SDL_GetBasePath()) {
            dir = p;
            SDL_free(p);
        }
        if (dir.empty()) dir = Dir_Current();
        return Without_Trailing_Slash(Path_Translate(dir));
    }();
    return base;
}
