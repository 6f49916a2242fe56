#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/FileDriver.h"

namespace Kavo {
class Buffer;
}  // namespace Kavo

// The file access layer: every reader of resource files opens and reads through it. A file is served from a loaded
// archive (an entry of the interface's table) or from disk through the platform file driver, as a search order
// chooses. A disk file is read whole when it is opened, so every later read, seek and character read is a memory
// operation. Nothing here writes files.
//
// Callers read through the free functions (PakFOpen, PakFRead, ...), which route archive files to the interface
// and work on the bytes of every other handle themselves.

/// Where an open looks. Callers pass these as plain numbers; any value not listed means DiskOnly.
enum class PakSearchOrder : int32_t {
    Default = -1,  // the interface's default order
    ArchiveFirst = 0,
    DiskFirst = 1,
    ArchiveOnly = 2,
    DiskOnly = 3,
};

/// One loaded archive: its bytes, owned.
struct PakCollection {
    std::vector<uint8_t> bytes;
};

/// One archive entry. Offset and size were checked against the collection when the entry was added.
struct PakRecord {
    PakCollection* collection = nullptr;
    std::string name;  // as stored
    int64_t fileTime = 0;
    int32_t offset = 0;
    int32_t size = 0;
};

/// The handle every open returns; the caller owns it until PakFClose. An archive file has a record and reads at the
/// archive position; any other handle (a disk file, or a memory file over bytes someone else keeps) reads its data
/// at the disk position.
struct PakFile {
    PakRecord* record = nullptr;
    int32_t archivePosition = 0;
    std::unique_ptr<Kavo::IFile> platformFile;  // a disk file's driver file, which owns its bytes
    const uint8_t* data = nullptr;
    int32_t size = 0;  // bytes
    int32_t diskPosition = 0;
    std::unique_ptr<uint8_t[]> ownedData;  // set when the handle owns its bytes

    bool OwnsData() const { return ownedData != nullptr; }
};

/// A search of the archive table.
struct PFindData : Kavo::IFileSearch {
    std::string pattern;   // normalised
    std::string lastName;  // normalised name of the last entry returned; empty before the first
};

/// The operations of the layer; PakInterface is the one implementation.
class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase() = default;

    virtual void ClearArchives() = 0;
    virtual PakFile* FOpen(const char* path, const char* mode, int32_t searchOrder) = 0;
    virtual bool AddArchive(const std::string& path) = 0;
    virtual int FClose(PakFile* file) = 0;
    virtual int FSeek(PakFile* file, int32_t offset, int origin) = 0;
    virtual int32_t FTell(PakFile* file) = 0;
    virtual int32_t FRead(void* buffer, int32_t itemSize, int32_t count, PakFile* file) = 0;
    virtual int32_t FReadKeyed(void* buffer, int32_t itemSize, int32_t count, PakFile* file) = 0;
    virtual int FGetC(PakFile* file) = 0;
    virtual int UnGetC(int character, PakFile* file) = 0;
    virtual char* FGetS(char* buffer, int32_t length, PakFile* file) = 0;
    virtual wchar_t* FGetSWide(wchar_t* buffer, int32_t length, PakFile* file) {
        (void)length;
        (void)file;
        return buffer;
    }
    virtual bool FEof(PakFile* file) = 0;
    virtual Kavo::IFileSearch* FindFirstFile(const char* pattern, Kavo::FileFindData* result) = 0;
    virtual bool FindNextFile(Kavo::IFileSearch* search, Kavo::FileFindData* result) = 0;
    virtual bool FindClose(Kavo::IFileSearch* search) = 0;
    virtual int EchoInt(int value) = 0;
    virtual int32_t GetDefaultSearchOrder() = 0;
    virtual bool FileExists(int64_t* fileTime, const char* path, int32_t searchOrder) = 0;
    virtual void SetKey(uint8_t key) = 0;
};

/// The layer's one interface object. It serves archive entries and opens disk files; no archive format is read in
/// this system, so AddArchive refuses everything and the table stays empty unless a subclass fills it.
///
/// Archive bytes may be stored XOR-ed with a one-byte key. Plain reads apply the key only when the platform says
/// archives are keyed (read once, at construction); FReadKeyed always applies it.
class PakInterface : public PakInterfaceBase {
public:
    static constexpr uint8_t kDefaultArchiveKey = 0x5A;

    PakInterface();
    ~PakInterface() override;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    void ClearArchives() override;
    /// Opens by search order (-1: the default). Archive opens accept only the modes "r", "rb" and "rt"; the disk
    /// open ignores the mode.
    PakFile* FOpen(const char* path, const char* mode, int32_t searchOrder) override;
    bool AddArchive(const std::string& path) override;
    /// Frees the handle, whatever it is; 0.
    int FClose(PakFile* file) override;

    // Archive files only; a handle without a record gets -1 (seek), 0 (tell, reads, characters), null (line) or
    // false (end test).
    int FSeek(PakFile* file, int32_t offset, int origin) override;
    int32_t FTell(PakFile* file) override;
    int32_t FRead(void* buffer, int32_t itemSize, int32_t count, PakFile* file) override;
    int32_t FReadKeyed(void* buffer, int32_t itemSize, int32_t count, PakFile* file) override;
    /// The next byte, skipping carriage returns; -1 at the end.
    int FGetC(PakFile* file) override;
    int UnGetC(int character, PakFile* file) override;
    /// Reads up to `length` bytes or through a line feed, dropping carriage returns, and adds a terminating 0; the
    /// buffer holds `length` + 1 bytes. Null when the entry was already at its end.
    char* FGetS(char* buffer, int32_t length, PakFile* file) override;
    bool FEof(PakFile* file) override;

    /// Searches the archive table in name order. Without '*' a name matches when it starts with the pattern; with
    /// one, it must start with the text before the '*' and end with the text after it (empty or ".*" match any end).
    PFindData* FindFirstFile(const char* pattern, Kavo::FileFindData* result) override;
    bool FindNextFile(Kavo::IFileSearch* search, Kavo::FileFindData* result) override;
    bool FindClose(Kavo::IFileSearch* search) override;

    int EchoInt(int value) override { return value; }
    int32_t GetDefaultSearchOrder() override { return mDefaultSearchOrder; }
    /// True when the path is found by search order, with its time in `fileTime` (0 when not found). On disk a file
    /// time of 0 counts as missing.
    bool FileExists(int64_t* fileTime, const char* path, int32_t searchOrder) override;
    void SetKey(uint8_t key) override { mKey = key; }

    /// The driver's whole-file read of the path as given, else of the resource folder followed by the path, waited
    /// for; null when neither loads. Works without an interface object.
    static PakFile* OpenDiskFile(const std::string& path, const char* mode);
    PakFile* OpenArchiveFile(const std::string& path, const char* mode);

    /// Loads a disk file whole (search order DiskOnly). On success the data stays valid until `*handle` is closed
    /// with PakFClose; on failure the data is null, the size 0 and no handle is made.
    static bool LoadFileData(const std::string& path, const uint8_t** data, int32_t* size, PakFile** handle);
    /// As LoadFileData, choosing between archive and disk by search order (-1: the default).
    bool LoadFileDataInOrder(const std::string& path, const uint8_t** data, int32_t* size, PakFile** handle,
                             int32_t searchOrder);
    /// An archive entry's bytes: in place (no handle) or, with the key active, a decoded copy owned by `*handle`.
    bool LoadArchiveFileData(const std::string& path, const uint8_t** data, int32_t* size, PakFile** handle);

    /// The name under which the table keeps a path: the resource folder dropped from its front (ignoring case and
    /// separator kind), separators turned into single '\\', letters upper-cased, and ".." folded into the previous
    /// component. "data/../Images/x.png" is "IMAGES\\X.PNG". Any length normalises whole.
    static std::string NormalizePath(std::string_view path);

protected:
    /// Takes a loaded archive's bytes; entries are then added with AddEntry. The way an archive reader fills the
    /// table.
    PakCollection* AddCollection(std::vector<uint8_t> bytes);
    /// Refuses (false) an entry that does not lie inside its collection's bytes.
    bool AddEntry(PakCollection* collection, std::string_view name, int64_t fileTime, int32_t offset, int32_t size);

    PakRecord* FindRecord(const std::string& path);
    bool KeyActive() const { return mKey != 0 && mKeyEnabled; }

    std::vector<std::unique_ptr<PakCollection>> mCollections;
    std::map<std::string, PakRecord> mEntries;  // by normalised name
    int32_t mDefaultSearchOrder = 0;
    uint8_t mKey = kDefaultArchiveKey;
    bool mKeyEnabled = false;

private:
    int32_t CopyFromEntry(void* buffer, int32_t itemSize, int32_t count, PakFile* file, bool applyKey);
    bool NextMatch(PFindData* search, Kavo::FileFindData* result);
    bool ArchiveFileExists(int64_t* fileTime, const std::string& path);
    static bool DiskFileExists(int64_t* fileTime, const std::string& path);
};

/// The process-wide interface, made on first use. Null only after ReplacePakInterface(nullptr).
PakInterface* GetPakInterface();

/// Replaces the process-wide interface (the old one is deleted); null leaves none, and files then open straight
/// from disk. For start-up and tests, while no handle of the old interface's archives is open.
void ReplacePakInterface(std::unique_ptr<PakInterface> replacement);

// ---- Free functions: what callers use --------------------------------------------------------------------------
//
// Origins of PakFSeek are those of fseek: 0 (SEEK_SET), 1 (SEEK_CUR), 2 (SEEK_END). A null handle reads nothing.

/// The interface's FOpen, or a disk open when there is no interface. Callers pass "rb" and -1.
PakFile* PakFOpen(const char* path, const char* mode, int32_t searchOrder = -1);

/// A handle over `size` bytes that the caller keeps alive until the handle is closed; null for a negative size or
/// missing data. The text readers open in-memory texts this way.
PakFile* PakOpenMemory(const uint8_t* data, int32_t size);

/// Frees the handle with its platform file and any bytes it owns; a null handle is ignored.
void PakFClose(PakFile* file);

/// The new position, kept within 0..size (archive files answer 0, as the interface does).
int32_t PakFSeek(PakFile* file, int32_t offset, int origin);
int32_t PakFTell(PakFile* file);

/// Copies whole items: when fewer than itemSize x count bytes are left, only the whole items left. Returns the item
/// count copied; an item size below 1 or a negative count copies nothing.
int32_t PakFRead(void* buffer, int32_t itemSize, int32_t count, PakFile* file);

/// Reads the whole file through PakFOpen into the buffer, which it replaces; false, with the buffer untouched, when
/// the file cannot be opened, its size cannot be had or a read comes up short.
bool PakReadWholeFile(const std::string& path, Kavo::Buffer* buffer);

/// The next byte as 0..255, or -1 at the end. Carriage returns come through on disk files.
int PakFGetC(PakFile* file);

/// Steps back one byte (not below 0) and returns `character`.
int PakUnGetC(int character, PakFile* file);

bool PakFEof(PakFile* file);
