// Byte streams over disk files and embedded files, and whole-file helpers. Multi-byte values are
// little-endian 32-bit. In paths on disk a backslash becomes '/'; embedded names ("incbin::...")
// are never translated. A leading "littleendian::" is accepted and ignored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Stream;

enum Stream_Mode { STREAM_READ = 1, STREAM_WRITE = 2, STREAM_UPDATE = 3 };

// STREAM_READ: existing file or embedded file. STREAM_WRITE: create or replace; the bytes go to a
// temporary file beside the target that replaces it at Stream_Close, and only when every write
// succeeded, so a crash or a full disk mid-write leaves the old file whole. STREAM_UPDATE: an
// existing file for reading and writing in place, not truncated. Null on failure.
// On disk only regular files (also through a link) are opened, and an open never waits: a named
// pipe, a device or a socket in a file's place counts as a file that cannot be read, and a
// writer leaves it where it is rather than replace it.
Stream* Stream_Open(const std::string& path, int mode);
void Stream_Close(Stream* s);
long Stream_Pos(Stream* s);
long Stream_Seek(Stream* s, long pos); // new position, or -1 when it cannot go there
long Stream_Size(Stream* s);
bool Stream_Eof(Stream* s);
int Stream_ReadByte(Stream* s); // 0 at the end
void Stream_WriteByte(Stream* s, int b);
int32_t Stream_ReadInt(Stream* s); // 0 at the end
void Stream_WriteInt(Stream* s, int32_t v);
float Stream_ReadFloat(Stream* s);
void Stream_WriteFloat(Stream* s, float v);
size_t Stream_Read(Stream* s, void* buf, size_t n); // bytes actually read
size_t Stream_Write(Stream* s, const void* buf, size_t n);
bool Stream_Failed(Stream* s); // a write did not complete

// Whole files. File_ReadText gives false when the file cannot be read, or is larger than any file
// the game reads from disk (File_Max_Read_Bytes), which is never loaded into memory.
inline constexpr size_t File_Max_Read_Bytes = size_t(64) << 20;
bool File_ReadText(const std::string& path, std::string* out);
// The first max_bytes of a file (all of a shorter one); false when it cannot be read.
bool File_ReadHead(const std::string& path, size_t max_bytes, std::string* out);
// Writes through a temporary file in the same folder and an atomic rename, so a crash mid-write
// never loses the old file. False when any step fails (the old file is then untouched).
bool File_WriteAtomic(const std::string& path, const void* data, size_t size);
bool File_WriteText(const std::string& path, const std::string& text);
// A new file: as File_WriteAtomic, but nothing that stands at `path` (a file, a link, a folder,
// anything) is ever replaced. False with FILE_PROBLEM_TAKEN when the name is taken.
bool File_WriteNew(const std::string& path, const void* data, size_t size);

long File_Size(const std::string& path);   // -1 when missing or a folder
bool File_Exists(const std::string& path); // anything but a folder is there
bool File_IsSymlink(const std::string& path);
bool File_Create(const std::string& path); // empty file, truncating an old one
bool File_Delete(const std::string& path); // a file or a link; never a folder, pipe or device
bool File_Rename(const std::string& from, const std::string& to);
// A rename that never replaces what stands at `to`: false with FILE_PROBLEM_TAKEN when the name
// is taken.
bool File_RenameNew(const std::string& from, const std::string& to);
bool File_CanWrite(const std::string& path); // exists and opens for update

// Why the last open, write, rename or delete on disk that failed did so, in words a player can
// act on. Only failures set it; read it right after the call that failed.
enum File_Problem {
    FILE_PROBLEM_OTHER,
    FILE_PROBLEM_DISK_FULL,     // no space or quota left, or the file is too large for the system
    FILE_PROBLEM_READ_ONLY,     // the disk itself is read-only
    FILE_PROBLEM_NO_PERMISSION, // this user may not write there (a read-only or foreign folder or
                                // file)
    FILE_PROBLEM_MISSING,       // the folder does not exist, or the file where one must exist
    FILE_PROBLEM_NOT_A_FILE,    // a folder, pipe, device or socket is in the file's place
    FILE_PROBLEM_TAKEN,         // something stands at a name that must be new
};
int File_LastProblem();
// "the disk is full", "the folder does not exist", ...: a clause for a message.
std::string File_ProblemText(int problem);

// Claims the file at `path` (made when missing) for this process with an advisory lock that the
// system lets go of when the process ends, however it ends, so a killed game never locks anyone
// out. One claim per process: claiming another file first lets go of the one held, claiming the
// one held again succeeds at once. FILE_LOCK_BUSY: another process holds it.
// FILE_LOCK_UNAVAILABLE: the file cannot be made or locked (a read-only or missing folder, a file
// system without locks); the caller decides whether to go on unclaimed.
enum File_LockResult { FILE_LOCKED, FILE_LOCK_BUSY, FILE_LOCK_UNAVAILABLE };
int File_Lock(const std::string& path);
// The same claim on a folder, taken on the folder itself: nothing that stands in it under any
// name, or is taken out of it, loosens the claim or stands in its way. Where the file system
// cannot lock a folder (NFS), the file `fallback_name` in it is claimed instead, by File_Lock.
int Dir_Lock(const std::string& folder, const std::string& fallback_name);
void File_Unlock(); // lets go of the claim held, if any

// A whole-file write that never finished (the game was killed mid-save) leaves its temporary file
// beside the target. Removes from `folder` those whose target's name matches one of the shell
// patterns of `names` and that were last written at least min_age_s seconds ago. The count.
int Dir_RemoveStaleTemps(const std::string& folder, const std::vector<std::string>& names,
                         int min_age_s);
bool Dir_Change(const std::string& path);
std::string Dir_Current();
// The folder of the executable, '/' separators, no trailing separator. Overridable for tests with
// the environment variable SPARKVALE_DATA_DIR.
std::string Dir_Program();
// A disk path with backslashes turned into '/' and "littleendian::" removed.
std::string Path_Translate(const std::string& path);
