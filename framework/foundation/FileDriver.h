#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the framework calls of the platform's file system: the driver and file interfaces, the free-standing folder
// search, small file helpers and the platform clock. The foundation only declares them; the files library
// (framework/platform/ios/files) defines them, and the foundation keeps the one driver that library creates.

namespace Kavo {

class KavoAppBase;

/// One entry found by a driver search (IFileDriver::FindFirstFile / FindNextFile). Times are seconds since 1970.
struct FileFindData {
    std::string name;  // no folder part
    bool isFolder = false;
    int64_t changeTime = 0;  // status change
    int64_t writeTime = 0;   // modification
    int64_t accessTime = 0;
    int64_t size = 0;  // bytes
};

/// An open search; the driver (or the file access layer) that started it also ends it with its FindClose.
class IFileSearch {
public:
    virtual ~IFileSearch() = default;
};

/// What IFile::GetReadStatus answers about a block read.
enum class ReadStatus : int {
    Idle = 0,      // no block read in flight, or the last one finished well
    InFlight = 1,  // the last ReadAsync has not finished yet
    Failed = 2,    // the last block read failed
};

/// A file opened by the driver. A whole-file file (LoadFile, LoadFileIntoBuffer) reads itself into one buffer in the
/// background; a block file (OpenFile) reads caller-sized blocks at a moving position. A file object has no lock and
/// belongs to one thread at a time; deleting it ends any read, frees a buffer it owns and closes the descriptor.
class IFile {
public:
    virtual ~IFile() = default;

    /// True once the whole-file read has finished without error; polls the read once while it is pending.
    virtual bool IsLoaded() = 0;
    /// Once the read is over, whether it completed; while it is pending, polls it once and answers whether that poll
    /// saw it fail.
    virtual bool CheckLoad() = 0;
    /// Collects the whole-file read when the system has finished it; nothing changes while it is in progress.
    virtual void UpdateLoad() = 0;
    /// Blocks until the whole-file read is over; true when it completed.
    virtual bool WaitForLoad() = 0;
    virtual uint8_t* GetData() = 0;
    /// Whole-file files: the bytes read. Block files: the file's size when it was opened.
    virtual uint32_t GetSize() = 0;
    /// Closes the descriptor; a whole-file buffer stays readable until the file is deleted.
    virtual void Close() = 0;
    /// Sets the offset of the next block read; ignored while a block read is in flight.
    virtual void Seek(uint32_t position) = 0;
    /// Starts reading `count` bytes at the position into `destination` and moves the position past them at once.
    /// False when a read is still in flight or the system refused to start one. `reserved` is ignored.
    virtual bool ReadAsync(void* destination, uint32_t count, int reserved) = 0;
    virtual ReadStatus GetReadStatus() = 0;
    /// The read size that suits the platform, in bytes.
    virtual int GetBlockSize() = 0;
};

/// The platform's file system, as the framework sees it. Each operation on paths comes in a narrow form and a wide
/// one; the interface implements every wide form by narrowing each path (each character cut to 8 bits) and calling
/// the narrow form. Every narrow path first has each '\\' turned into '/'. No operation resolves a relative path:
/// callers try a path as given and then under GetResourceFolder, and put writable files under GetUserDataFolder.
class IFileDriver {
public:
    virtual ~IFileDriver() = default;

    /// Records the application; the first call also settles the two folders. True when the driver can work.
    virtual bool Init(KavoAppBase* app) = 0;
    /// The application's second initialisation, once its settings are read.
    virtual void InitAfterSettings(KavoAppBase* app) { (void)app; }

    virtual std::string NormalizePath(const std::string& path) = 0;
    virtual std::wstring NormalizePath(const std::wstring& path);

    /// The folder for every file the game writes, ending in '/'.
    virtual std::string GetUserDataFolder() = 0;
    virtual std::string GetCurrentDirectory() = 0;
    /// The folder that holds every resource, ending in '/'; relative resource paths are appended to it.
    virtual std::string GetResourceFolder() = 0;

    /// Starts reading the whole file into a new buffer; null when the path does not exist.
    virtual IFile* LoadFile(const std::string& path) = 0;
    virtual IFile* LoadFile(const std::wstring& path);
    /// Starts reading the whole file into the caller's buffer, which must hold the file's size rounded up past the
    /// next multiple of 2048; null when the path does not exist or the buffer is too small.
    virtual IFile* LoadFileIntoBuffer(const std::string& path, uint8_t* buffer, uint32_t bufferSize) = 0;
    virtual IFile* LoadFileIntoBuffer(const std::wstring& path, uint8_t* buffer, uint32_t bufferSize);
    /// Opens the file for block reads; null when the path does not exist.
    virtual IFile* OpenFile(const std::string& path) = 0;
    virtual IFile* OpenFile(const std::wstring& path);

    /// Whether archive bytes are stored under the archive key; read once by the file access layer.
    virtual bool IsArchiveKeyEnabled() { return false; }
    /// Whether the platform reserves the path for itself, so that the game must not write there; none does here.
    virtual bool IsSystemPath(const std::string& path) {
        (void)path;
        return false;
    }
    virtual bool IsSystemPath(const std::wstring& path);

    /// Size in bytes; 0 when the path does not exist.
    virtual uint64_t GetFileSize(const std::string& path) = 0;
    virtual uint64_t GetFileSize(const std::wstring& path);
    /// Modification time in seconds since 1970; 0 when the path does not exist.
    virtual int64_t GetFileTime(const std::string& path) = 0;
    virtual int64_t GetFileTime(const std::wstring& path);
    /// True when the path exists (following links); `isFolder`, when given, then tells whether it is a folder.
    virtual bool FileExists(const std::string& path, bool* isFolder = nullptr) = 0;
    virtual bool FileExists(const std::wstring& path, bool* isFolder = nullptr);
    /// Creates every missing folder along the path; always true.
    virtual bool MakeDirectories(const std::string& path) = 0;
    virtual bool MakeDirectories(const std::wstring& path);
    /// Deletes a folder and everything below it; true only when the folder itself is gone.
    virtual bool DeleteDirectoryTree(const std::string& path) = 0;
    virtual bool DeleteDirectoryTree(const std::wstring& path);
    /// Unlinks a file; false when it could not (a missing file included).
    virtual bool DeleteFile(const std::string& path) = 0;
    virtual bool DeleteFile(const std::wstring& path);
    /// Renames over an existing entry; false when either path is empty or missing.
    virtual bool RenameFile(const std::string& oldPath, const std::string& newPath) {
        (void)oldPath;
        (void)newPath;
        return false;
    }
    virtual bool RenameFile(const std::wstring& oldPath, const std::wstring& newPath);

    /// Starts a search for "folder/pattern" (fnmatch) and fills the first match; null when the folder cannot be
    /// opened or nothing matches. "." and ".." are returned like any other entry.
    virtual IFileSearch* FindFirstFile(const std::string& pattern, FileFindData* result) = 0;
    virtual IFileSearch* FindFirstFile(const std::wstring& pattern, FileFindData* result);
    virtual bool FindNextFile(IFileSearch* search, FileFindData* result) = 0;
    /// Ends and deletes the search.
    virtual bool FindClose(IFileSearch* search) = 0;
};

// ---- The one driver -----------------------------------------------------------------------------------------------

/// Made by the files library; the caller owns the new driver.
IFileDriver* CreateFileDriver();

/// The process-wide driver, made and initialised on first use (again after DestroyFileDriver). Safe from any thread.
IFileDriver* GetFileDriver();

/// Deletes the driver; the application does this when it is destroyed. No other thread may be using it.
void DestroyFileDriver();

/// The folders the driver settles on its first use: the host's --resources and --user-dir call these before that.
/// A folder is given a trailing '/' when it lacks one; the documents folder is made (0700) when missing. False once
/// the folder has been settled, when the call comes too late to change it.
bool SetBundleResourceFolder(std::string_view folder);
bool SetDocumentsFolder(std::string_view folder);

// ---- Free-standing search ---------------------------------------------------------------------------------------
//
// The same walk as the driver's search with an integer handle and a fixed record, for code written against that
// shape (the folder utilities). Entries are described without following links.

/// Bits of FileFindRecord::attributes.
enum class FileAttribute : uint32_t {
    Hidden = 0x02,     // the name starts with '.'
    Directory = 0x10,  // a folder
    Normal = 0x20,     // what ResetFileAttributes stands for
    Device = 0x40,     // a character or block device
    Link = 0x400,      // a symbolic link, never followed
};

constexpr uint32_t operator|(FileAttribute a, FileAttribute b) {
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b);
}
constexpr bool HasAttribute(uint32_t attributes, FileAttribute bit) {
    return (attributes & static_cast<uint32_t>(bit)) != 0;
}

constexpr size_t kFindRecordNameSize = 1024;

/// One entry of a free-standing search, zeroed before each fill. Times are file times (TimeToFileTime).
struct FileFindRecord {
    uint32_t attributes = 0;    // FileAttribute bits
    uint64_t creationTime = 0;  // of the status change
    uint64_t lastAccessTime = 0;
    uint64_t lastWriteTime = 0;
    uint32_t sizeHigh = 0;
    uint32_t sizeLow = 0;
    uint32_t reserved[2] = {0, 0};
    char name[kFindRecordNameSize] = {};  // zero-terminated
    char alternateName[14] = {};          // always empty
};

constexpr intptr_t kNoFindHandle = -1;

/// Starts a search for a wildcard pattern; the first match goes to `record`. kNoFindHandle when the folder cannot be
/// opened, or (with errno ENOENT) when nothing matches.
intptr_t FileFindFirst(const char* pattern, FileFindRecord* record);
bool FileFindNext(intptr_t handle, FileFindRecord* record);
bool FileFindClose(intptr_t handle);

// ---- File helpers -------------------------------------------------------------------------------------------------

/// Copies in 8192-byte chunks into a destination created or truncated with mode 0700. False when the source cannot
/// be opened, the destination cannot be made, a read or write fails, or `onlyIfMissing` is set and the destination
/// exists (which is then left as it was). A destination that is the source itself (by any name) is refused too.
bool CopyFile(const std::string& source, const std::string& destination, bool onlyIfMissing);

/// Removes a file or an empty folder; true when it is gone, also when it never existed.
bool RemoveFile(const std::string& path);

/// Attributes do not exist on this platform: does nothing and answers 0.
int ResetFileAttributes(const std::string& path);

/// 100-nanosecond units since 1601-01-01 of a time in seconds since 1970.
uint64_t TimeToFileTime(int64_t seconds);

/// Replaces the file whole or not at all: makes the missing folders (0775), writes a temporary beside the target,
/// syncs it, renames it over the target and syncs the folder. Any failure before the rename removes the temporary
/// and leaves the old file as it was; a failure of the folder's sync, after the rename, also answers false.
bool ReplaceFile(const std::string& path, const void* bytes, size_t length);

/// Gives `path` the very file `existing` names (a second hard link), replacing it whole or not at all, and syncs
/// the folder: no byte is written or synced again, so `existing` must be a file that ReplaceFile wrote. Both sit in
/// one folder. False, with `path` as it was, when the link cannot be made (another file system, or none allowed);
/// the caller then writes the bytes. The seams count it as a ReplaceFile call of the steps Rename and SyncFolder.
bool ReplaceFileWithLink(const std::string& existing, const std::string& path);

/// The steps of ReplaceFile that the test seam can fail.
enum class ReplaceFileStep : int {
    None = 0,
    Write = 1,
    Sync = 2,
    Rename = 3,
    SyncFolder = 4,
};

/// Test seam: every later ReplaceFile fails at `step` as if its system call had reported EIO. None ends it.
void FailReplaceFileAt(ReplaceFileStep step);

/// Test seam for stop tests: the process kills itself (SIGKILL) at `step` of the `call`-th ReplaceFile from now on
/// (1 for the next); at Write, after half of the bytes are out. None ends it.
void KillReplaceFileAt(ReplaceFileStep step, int call);

// ---- Platform clock -----------------------------------------------------------------------------------------------

/// Milliseconds of the tick source (Clock.h); never decreases.
uint64_t GetTickMs();

/// Starts the elapsed-time clock anew; the game calls it whenever it becomes active.
void ResetStartTime();

/// Milliseconds since the last ResetStartTime, clamped to 0..4294967295; 4294967295 before the first one.
uint32_t GetElapsedMs();

}  // namespace Kavo
