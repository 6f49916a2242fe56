/*
 * Opens, reads, seeks and searches files that come either from an in-memory archive table or from
 * disk through the file driver. A PakFile with a record belongs to the archive side and moves
 * archivePosition; one without a record, from disk or memory, moves diskPosition. The free PakF
 * functions choose the side for each call, while the FSeek, FTell and read methods of PakInterface
 * serve archive handles alone. Archive names are normalised by NormalizePath both when stored and
 * when looked up. The process-wide interface is made on first use unless ReplacePakInterface has
 * set one, possibly null, and without one files are opened from disk.
 */
#include "framework/foundation/PakInterface.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/StringUtils.h"

namespace {

constexpr uint8_t kCarriageReturn = 13;
constexpr size_t npos = std::string::npos;

enum class SeekOrigin : int {
    Start = 0,
    Current = 1,
    End = 2,
};

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Changes ASCII letters alone and ignores the locale, so archive keys come out the same
// everywhere.
char ToUpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Callers replace PakSearchOrder::Default before they come here; a value outside 0 to 2 means disk
// only.
PakSearchOrder ToSearchOrder(int32_t value) {
    switch (value) {
        case 0:
            return PakSearchOrder::ArchiveFirst;
        case 1:
            return PakSearchOrder::DiskFirst;
        case 2:
            return PakSearchOrder::ArchiveOnly;
        default:
            return PakSearchOrder::DiskOnly;
    }
}

// The position an fseek-style request asks for, in 64 bits so that no offset can overflow, kept within 0..size.
// An origin outside the three leaves the position where it was.
int32_t SeekTarget(int32_t position, int32_t size, int32_t offset, int origin) {
    int64_t target = position;
    switch (static_cast<SeekOrigin>(origin)) {
        case SeekOrigin::Start:
            target = offset;
            break;
        case SeekOrigin::Current:
            target = int64_t{position} + offset;
            break;
        case SeekOrigin::End:
            target = int64_t{size} + offset;
            break;
        default:
            break;
    }
    // At position 10 of 100, an offset of -20 from the current position gives -10 and lands on 0.
    // The clamp to 0..size also makes the narrowing lossless.
    return static_cast<int32_t>(std::clamp<int64_t>(target, 0, size));
}

// Compares without regard to ASCII case and takes '/' and '\\' as equal. An empty folder answers
// false, so NormalizePath then doesn't treat the path as relative to a dropped folder.
bool StartsWithFolder(std::string_view path, std::string_view folder) {
    if (folder.empty() || path.size() < folder.size()) return false;
    for (size_t i = 0; i < folder.size(); ++i) {
        if (IsSeparator(path[i]) && IsSeparator(folder[i])) continue;
        if (ToUpperAscii(path[i]) != ToUpperAscii(folder[i])) return false;
    }
    return true;
}

// Takes r, rb and rt in either case. Other modes, such as r+ or w, and a null mode make the
// archive refuse the open.
bool IsReadMode(const char* mode) {
    if (mode == nullptr) return false;
    const std::string upper = Kavo::StringToUpper(mode);
    return upper == "R" || upper == "RB" || upper == "RT";
}

// Whether a wildcard pattern takes the entry, with the name and folder flag the search reports for it.
bool MatchEntry(const std::string& pattern, const std::string& name, std::string* resultName, bool* isFolder) {
    const size_t star = pattern.find('*');
    if (star == npos) {
        // Without a star the pattern is a plain prefix, and the result is the full key instead of
        // its last component.
        if (!name.starts_with(pattern)) return false;
        *resultName = name;
        *isFolder = false;
        return true;
    }
    const std::string_view prefix = std::string_view(pattern).substr(0, star);
    const std::string_view suffix = std::string_view(pattern).substr(star + 1);
    if (!name.starts_with(prefix)) return false;
    std::string_view starPart = std::string_view(name).substr(prefix.size());
    // An empty suffix or ".*" accepts every ending, so names without a dot match "*.*" as well.
    if (!suffix.empty() && suffix != ".*") {
        if (!name.ends_with(suffix)) return false;
        // Prefix and suffix may overlap in a short name: "AB*BC" takes "ABC", where the star part
        // is just "C", shorter than the suffix. The min keeps the removal within it.
        starPart.remove_suffix(std::min(suffix.size(), starPart.size()));
    }
    // The name reported is the last component, and the folder flag tells whether the star spanned
    // a separator. For "IMAGES\\*.PNG" and "IMAGES\\UI\\A.PNG" the star part is "UI\\A", so the
    // result is "A.PNG" with the flag set.
    const size_t lastSeparator = name.rfind('\\');
    *resultName = lastSeparator == npos ? name : name.substr(lastSeparator + 1);
    *isFolder = starPart.find('\\') != std::string_view::npos;
    return true;
}

// `owned` holds the object and is touched under the lock; `current` is the same pointer for
// readers that don't take the lock. `settled` is separate because a null `current` is a valid
// final state after a replacement with null.
struct InterfaceSlot {
    std::mutex lock;
    std::unique_ptr<PakInterface> owned;
    std::atomic<PakInterface*> current{nullptr};
    std::atomic<bool> settled{false};  // made once, or replaced: never made again
};

InterfaceSlot& Slot() {
    static InterfaceSlot slot;
    return slot;
}

// Besides a record this needs an interface, because the archive branch of the callers goes
// straight through the pointer GetPakInterface returns.
bool IsArchiveFile(const PakFile* file) {
    return file->record != nullptr && GetPakInterface() != nullptr;
}

}  // namespace

// ---- The interface object -----------------------------------------------------------------------------------------

PakInterface::PakInterface() : mKeyEnabled(Kavo::GetFileDriver()->IsArchiveKeyEnabled()) {}

PakInterface::~PakInterface() = default;

// The records point into the collections, so they go first. Open archive handles point into both
// and must not be used after this call.
void PakInterface::ClearArchives() {
    mEntries.clear();
    mCollections.clear();
}

// In the two mixed orders the second place is tried only when the first gives no handle. The mode
// matters to the archive alone: a mode other than reading fails there but can still open the disk
// file.
PakFile* PakInterface::FOpen(const char* path, const char* mode, int32_t searchOrder) {
    if (path == nullptr) return nullptr;
    if (searchOrder == static_cast<int32_t>(PakSearchOrder::Default)) searchOrder = mDefaultSearchOrder;
    switch (ToSearchOrder(searchOrder)) {
        case PakSearchOrder::ArchiveFirst:
            if (PakFile* file = OpenArchiveFile(path, mode)) return file;
            return OpenDiskFile(path, mode);
        case PakSearchOrder::DiskFirst:
            if (PakFile* file = OpenDiskFile(path, mode)) return file;
            return OpenArchiveFile(path, mode);
        case PakSearchOrder::ArchiveOnly:
            return OpenArchiveFile(path, mode);
        default:
            return OpenDiskFile(path, mode);
    }
}

bool PakInterface::AddArchive(const std::string& path) {
    (void)path;
    return false;  // no archive format is read in this system
}

int PakInterface::FClose(PakFile* file) {
    delete file;
    return 0;
}

// Answers 0 on success, as fseek does, and not the new position; PakFSeek gives the position for
// handles without a record.
int PakInterface::FSeek(PakFile* file, int32_t offset, int origin) {
    if (file == nullptr || file->record == nullptr) return -1;
    file->archivePosition = SeekTarget(file->archivePosition, file->size, offset, origin);
    return 0;
}

int32_t PakInterface::FTell(PakFile* file) {
    if (file == nullptr || file->record == nullptr) return 0;
    return file->archivePosition;
}

// The shared body of FRead and FReadKeyed. Bytes are copied and then XORed with the key in the
// caller's buffer, so the collection's own bytes stay as they were stored.
int32_t PakInterface::CopyFromEntry(void* buffer, int32_t itemSize, int32_t count, PakFile* file, bool applyKey) {
    if (file == nullptr || file->record == nullptr || buffer == nullptr || itemSize < 1 || count < 0) return 0;
    // The product is taken in 64 bits, since item size times count can exceed 32.
    const int64_t wanted = int64_t{itemSize} * count;
    const int64_t left = int64_t{file->size} - file->archivePosition;
    const auto copied = static_cast<int32_t>(std::max<int64_t>(0, std::min(wanted, left)));
    auto* out = static_cast<uint8_t*>(buffer);
    if (copied > 0) std::memcpy(out, file->data + file->archivePosition, static_cast<size_t>(copied));
    if (applyKey) {
        for (int32_t i = 0; i < copied; ++i) out[i] ^= mKey;
    }
    // A partial last item is copied and passed over but not counted: with 10 bytes left, 3 items
    // of 4 bytes copy 10 bytes, move the position by 10 and return 2.
    file->archivePosition += copied;
    return copied / itemSize;
}

int32_t PakInterface::FRead(void* buffer, int32_t itemSize, int32_t count, PakFile* file) {
    return CopyFromEntry(buffer, itemSize, count, file, KeyActive());
}

// Applies the key even when KeyActive says no.
int32_t PakInterface::FReadKeyed(void* buffer, int32_t itemSize, int32_t count, PakFile* file) {
    return CopyFromEntry(buffer, itemSize, count, file, true);
}

// Skips carriage returns, tested after the key is applied, so text with CR LF endings reads as
// plain LF. The end gives -1, a handle without a record 0.
int PakInterface::FGetC(PakFile* file) {
    if (file == nullptr || file->record == nullptr) return 0;
    // A key of 0 leaves each byte unchanged under XOR, so one loop serves both cases.
    const uint8_t key = KeyActive() ? mKey : 0;
    while (file->archivePosition < file->size) {
        const uint8_t byte = file->data[file->archivePosition++] ^ key;
        if (byte != kCarriageReturn) return byte;
    }
    return -1;
}

// Only steps the position back. The character isn't stored: the next read takes the byte from the
// data, whatever was passed here.
int PakInterface::UnGetC(int character, PakFile* file) {
    if (file == nullptr || file->record == nullptr) return 0;
    if (file->archivePosition > 0) --file->archivePosition;
    return character;
}

// Reads one line and keeps its '\n'. Null means that the handle is unusable or was already at the
// end, so a caller can loop until null.
char* PakInterface::FGetS(char* buffer, int32_t length, PakFile* file) {
    if (file == nullptr || file->record == nullptr || buffer == nullptr) return nullptr;
    if (file->archivePosition >= file->size) return nullptr;
    const uint8_t key = KeyActive() ? mKey : 0;
    int32_t stored = 0;
    while (stored < length && file->archivePosition < file->size) {
        const uint8_t byte = file->data[file->archivePosition++] ^ key;
        // A dropped carriage return doesn't count towards `length`.
        if (byte == kCarriageReturn) continue;
        buffer[stored++] = static_cast<char>(byte);
        if (byte == '\n') break;
    }
    buffer[stored] = '\0';
    return buffer;
}

bool PakInterface::FEof(PakFile* file) {
    if (file == nullptr || file->record == nullptr) return false;
    return file->archivePosition >= file->size;
}

// ---- Archive table ------------------------------------------------------------------------------------------------

PakCollection* PakInterface::AddCollection(std::vector<uint8_t> bytes) {
    mCollections.push_back(std::make_unique<PakCollection>(PakCollection{std::move(bytes)}));
    return mCollections.back().get();
}

bool PakInterface::AddEntry(PakCollection* collection, std::string_view name, int64_t fileTime, int32_t offset,
                            int32_t size) {
    // The range is checked once here, in 64 bits so that offset plus size can't wrap.
    // OpenArchiveFile and LoadArchiveFileData rely on it and form their pointers without another
    // test.
    if (collection == nullptr || name.empty() || offset < 0 || size < 0) return false;
    if (int64_t{offset} + size > static_cast<int64_t>(collection->bytes.size())) return false;
    const std::string key = NormalizePath(name);
    // A name such as "../" normalises to nothing. An empty key must stay out of the table, because
    // NextMatch takes an empty lastName to mean a search that hasn't begun.
    if (key.empty()) return false;
    // A name that normalises to an existing key replaces that entry.
    mEntries[key] = PakRecord{collection, std::string(name), fileTime, offset, size};
    return true;
}

PakRecord* PakInterface::FindRecord(const std::string& path) {
    const auto found = mEntries.find(NormalizePath(path));
    return found == mEntries.end() ? nullptr : &found->second;
}

// Copies nothing: the handle reads the collection's bytes in place, still under the key, which the
// read methods take off. It holds good only while the archive table keeps the record and the
// collection.
PakFile* PakInterface::OpenArchiveFile(const std::string& path, const char* mode) {
    if (!IsReadMode(mode)) return nullptr;
    PakRecord* record = FindRecord(path);
    if (record == nullptr) return nullptr;
    auto* file = new PakFile;
    file->record = record;
    file->data = record->collection->bytes.data() + record->offset;
    file->size = record->size;
    return file;
}

// The search remembers the last key it reported rather than an iterator, so entries may be added
// between two calls; it goes on with the first greater key. Results follow key order, and a null
// `result` just advances the search.
bool PakInterface::NextMatch(PFindData* search, Kavo::FileFindData* result) {
    auto entry = search->lastName.empty() ? mEntries.begin() : mEntries.upper_bound(search->lastName);
    for (; entry != mEntries.end(); ++entry) {
        std::string name;
        bool isFolder = false;
        if (!MatchEntry(search->pattern, entry->first, &name, &isFolder)) continue;
        if (result != nullptr) {
            result->name = name;
            result->isFolder = isFolder;
            result->changeTime = result->writeTime = result->accessTime = entry->second.fileTime;
            result->size = entry->second.size;
        }
        search->lastName = entry->first;
        return true;
    }
    return false;
}

// The caller owns the search returned and ends it with FindClose. When nothing matches, the search
// is freed here and null comes back.
PFindData* PakInterface::FindFirstFile(const char* pattern, Kavo::FileFindData* result) {
    if (pattern == nullptr) return nullptr;
    auto search = std::make_unique<PFindData>();
    search->pattern = NormalizePath(pattern);
    if (!NextMatch(search.get(), result)) return nullptr;
    return search.release();
}

bool PakInterface::FindNextFile(Kavo::IFileSearch* search, Kavo::FileFindData* result) {
    // The cast turns away null and searches of another type, which the archive table can't
    // continue.
    auto* archiveSearch = dynamic_cast<PFindData*>(search);
    return archiveSearch != nullptr && NextMatch(archiveSearch, result);
}

bool PakInterface::FindClose(Kavo::IFileSearch* search) {
    if (search == nullptr) return false;
    delete search;
    return true;
}

bool PakInterface::ArchiveFileExists(int64_t* fileTime, const std::string& path) {
    const PakRecord* record = FindRecord(path);
    if (record == nullptr) return false;
    *fileTime = record->fileTime;
    return true;
}

// Tries the path as given and then under the resource folder, as OpenDiskFile does. A time of 0
// from the driver counts as no file.
bool PakInterface::DiskFileExists(int64_t* fileTime, const std::string& path) {
    Kavo::IFileDriver* driver = Kavo::GetFileDriver();
    int64_t time = driver->GetFileTime(path);
    if (time == 0) time = driver->GetFileTime(driver->GetResourceFolder() + path);
    *fileTime = time;
    return time != 0;
}

// `found` is kept apart from the time, so an archive entry whose stored time is 0 still exists. A
// file that isn't found reports time 0, and fileTime may be null.
bool PakInterface::FileExists(int64_t* fileTime, const char* path, int32_t searchOrder) {
    int64_t time = 0;
    bool found = false;
    if (path != nullptr) {
        if (searchOrder == static_cast<int32_t>(PakSearchOrder::Default)) searchOrder = mDefaultSearchOrder;
        switch (ToSearchOrder(searchOrder)) {
            case PakSearchOrder::ArchiveFirst:
                found = ArchiveFileExists(&time, path) || DiskFileExists(&time, path);
                break;
            case PakSearchOrder::DiskFirst:
                found = DiskFileExists(&time, path) || ArchiveFileExists(&time, path);
                break;
            case PakSearchOrder::ArchiveOnly:
                found = ArchiveFileExists(&time, path);
                break;
            default:
                found = DiskFileExists(&time, path);
                break;
        }
    }
    if (!found) time = 0;
    if (fileTime != nullptr) *fileTime = time;
    return found;
}

// ---- Disk files and whole-file loading ------------------------------------------------------------------------

PakFile* PakInterface::OpenDiskFile(const std::string& path, const char* mode) {
    (void)mode;  // disk files are only ever read
    Kavo::IFileDriver* driver = Kavo::GetFileDriver();
    std::unique_ptr<Kavo::IFile> file(driver->LoadFile(path));
    // The path as given wins over the same path under the resource folder.
    if (file == nullptr) file.reset(driver->LoadFile(driver->GetResourceFolder() + path));
    if (file == nullptr) return nullptr;

    // Waits until the load has ended, so the handle has all its bytes from the start and later
    // reads are plain memory copies.
    const bool loaded = file->WaitForLoad();
    file->Close();
    // The driver refuses files of 2 GiB and more, so the size fits; the check keeps that promise local.
    if (!loaded || file->GetSize() > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return nullptr;

    auto* handle = new PakFile;
    handle->data = file->GetData();
    handle->size = static_cast<int32_t>(file->GetSize());
    // The handle takes over the driver's file, whose data pointer it reads from, so closing the
    // handle releases both. Its record is not set, which sends the PakF functions to diskPosition.
    handle->platformFile = std::move(file);
    return handle;
}

// On success the caller owns the handle and closes it when done with the data, which belongs to
// it. On failure the three results are null, 0 and null.
bool PakInterface::LoadFileData(const std::string& path, const uint8_t** data, int32_t* size, PakFile** handle) {
    if (data == nullptr || size == nullptr || handle == nullptr) return false;
    PakFile* file = PakFOpen(path.c_str(), "rb", static_cast<int32_t>(PakSearchOrder::DiskOnly));
    *data = file != nullptr ? file->data : nullptr;
    *size = file != nullptr ? file->size : 0;
    *handle = file;
    return file != nullptr;
}

// The fallback may run after a failed first try because each loader sets all three results again.
bool PakInterface::LoadFileDataInOrder(const std::string& path, const uint8_t** data, int32_t* size, PakFile** handle,
                                       int32_t searchOrder) {
    if (searchOrder == static_cast<int32_t>(PakSearchOrder::Default)) searchOrder = mDefaultSearchOrder;
    switch (ToSearchOrder(searchOrder)) {
        case PakSearchOrder::ArchiveFirst:
            return LoadArchiveFileData(path, data, size, handle) || LoadFileData(path, data, size, handle);
        case PakSearchOrder::DiskFirst:
            return LoadFileData(path, data, size, handle) || LoadArchiveFileData(path, data, size, handle);
        case PakSearchOrder::ArchiveOnly:
            return LoadArchiveFileData(path, data, size, handle);
        default:
            return LoadFileData(path, data, size, handle);
    }
}

// Success is told by the return value, not by the handle: without an active key the data points
// straight into the collection and the handle stays null. With a key the handle owns a decoded
// copy, and the data lasts as long as the handle.
bool PakInterface::LoadArchiveFileData(const std::string& path, const uint8_t** data, int32_t* size, PakFile** handle) {
    if (data == nullptr || size == nullptr || handle == nullptr) return false;
    *data = nullptr;
    *size = 0;
    *handle = nullptr;
    const PakRecord* record = FindRecord(path);
    if (record == nullptr) return false;

    const uint8_t* bytes = record->collection->bytes.data() + record->offset;
    *size = record->size;
    if (!KeyActive()) {
        *data = bytes;
        return true;
    }
    // No record is set on this handle: its bytes are already decoded, and reading it as an archive
    // file would apply the key a second time.
    auto* file = new PakFile;
    file->ownedData = std::make_unique<uint8_t[]>(static_cast<size_t>(record->size));
    for (int32_t i = 0; i < record->size; ++i) file->ownedData[i] = bytes[i] ^ mKey;
    file->data = file->ownedData.get();
    file->size = record->size;
    *data = file->data;
    *handle = file;
    return true;
}

// Makes the table key: resource folder dropped, ASCII upper case, runs of separators joined into
// one '\\', and ".." resolved. With the folder "res/", the path "res/images/..//ui/a.png" becomes
// "UI\\A.PNG".
std::string PakInterface::NormalizePath(std::string_view path) {
    const std::string folder = Kavo::GetFileDriver()->GetResourceFolder();
    const bool folderDropped = StartsWithFolder(path, folder);
    if (folderDropped) path.remove_prefix(folder.size());

    std::string out;
    out.reserve(path.size());
    size_t i = 0;
    while (i < path.size()) {
        const char c = path[i];
        if (IsSeparator(c)) {
            // Testing the output rather than the input also prevents a double separator after a
            // ".." has been resolved.
            if (out.empty() || out.back() != '\\') out += '\\';
            ++i;
            continue;
        }
        const bool dotDot = c == '.' && i + 1 < path.size() && path[i + 1] == '.';
        // At the start there is no character to look back at; the dropped folder then stands for
        // the separator. So "res/.." gives an empty key with the folder "res/", while a bare ".."
        // is copied as text.
        const bool afterSeparator = i == 0 ? folderDropped : IsSeparator(path[i - 1]);
        const bool beforeSeparator = i + 2 < path.size() && IsSeparator(path[i + 2]);
        if (dotDot && (afterSeparator || beforeSeparator)) {
            // Drop the last component: back to just after the '\\' before it, never before the start. The
            // separators after the ".." are not copied.
            size_t end = out.size();
            // For "a/b/../c" the output is "A\\B\\" here. The last separator is stepped over, the
            // one before it found at index 1, and the output cut to "A\\", which ends as "A\\C".
            // An end of 0 is handled apart because end - 1 would wrap.
            if (end > 0 && out[end - 1] == '\\') --end;
            const size_t previous = end == 0 ? npos : out.rfind('\\', end - 1);
            out.resize(previous == npos ? 0 : previous + 1);
            i += 2;
            while (i < path.size() && IsSeparator(path[i])) ++i;
            continue;
        }
        out += ToUpperAscii(c);
        ++i;
    }
    return out;
}

// ---- The process-wide interface ---------------------------------------------------------------------------------

PakInterface* GetPakInterface() {
    InterfaceSlot& slot = Slot();
    // The usual path takes no lock. The acquire pairs with the release store of `settled`, made
    // after `current`, so a thread that sees the flag also sees the pointer and the finished
    // object.
    if (slot.settled.load(std::memory_order_acquire)) return slot.current.load(std::memory_order_acquire);
    std::lock_guard<std::mutex> guard(slot.lock);
    // Another thread may have settled the slot while this one waited. The lock already orders the
    // two, so a relaxed load is enough. The object is built under this lock, so its constructor
    // must not call GetPakInterface.
    if (!slot.settled.load(std::memory_order_relaxed)) {
        slot.owned = std::make_unique<PakInterface>();
        slot.current.store(slot.owned.get(), std::memory_order_release);
        slot.settled.store(true, std::memory_order_release);
    }
    return slot.current.load(std::memory_order_acquire);
}

// Pointers and archive handles obtained from the old interface must be out of use before this
// call, which destroys it. Passing null leaves the process without an interface, and
// GetPakInterface won't make a new one.
void ReplacePakInterface(std::unique_ptr<PakInterface> replacement) {
    InterfaceSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    // `current` is switched before the move, which empties `replacement` and destroys the old
    // object; readers without the lock thus don't pick up a pointer already deleted.
    slot.current.store(replacement.get(), std::memory_order_release);
    slot.owned = std::move(replacement);
    slot.settled.store(true, std::memory_order_release);
}

// ---- Free functions -----------------------------------------------------------------------------------------------

PakFile* PakFOpen(const char* path, const char* mode, int32_t searchOrder) {
    if (path == nullptr) return nullptr;
    if (PakInterface* pak = GetPakInterface()) return pak->FOpen(path, mode, searchOrder);
    // Without an interface there is no archive table or default order, so the search order is
    // ignored.
    return PakInterface::OpenDiskFile(path, mode);
}

// Doesn't copy the bytes: they must outlive the handle. Null data is accepted only with size 0.
PakFile* PakOpenMemory(const uint8_t* data, int32_t size) {
    if (size < 0 || (data == nullptr && size > 0)) return nullptr;
    auto* file = new PakFile;
    file->data = data;
    file->size = size;
    return file;
}

void PakFClose(PakFile* file) {
    delete file;
}

// The result depends on the kind of handle: 0 for an archive file, the new position for the
// others. For both, a negative value means failure.
int32_t PakFSeek(PakFile* file, int32_t offset, int origin) {
    if (file == nullptr) return -1;
    if (IsArchiveFile(file)) return GetPakInterface()->FSeek(file, offset, origin);
    file->diskPosition = SeekTarget(file->diskPosition, file->size, offset, origin);
    return file->diskPosition;
}

int32_t PakFTell(PakFile* file) {
    if (file == nullptr) return -1;
    if (IsArchiveFile(file)) return GetPakInterface()->FTell(file);
    return file->diskPosition;
}

// The buffer is changed only after the whole file has been read, so a failure leaves its old
// contents.
bool PakReadWholeFile(const std::string& path, Kavo::Buffer* buffer) {
    PakFile* file = PakFOpen(path.c_str(), "rb", -1);
    if (file == nullptr) return false;
    // Every step is checked: a size taken from a failed seek, or a read that comes up short, would hand the caller
    // a cut file as if it were whole.
    std::vector<uint8_t> bytes;
    bool whole = false;
    const int32_t size = PakFSeek(file, 0, SEEK_END) < 0 ? -1 : PakFTell(file);
    // Both kinds of handle answer 0 to a seek to the start, one as its success code and the other
    // as its position, so this test fits either.
    if (size >= 0 && PakFSeek(file, 0, SEEK_SET) == 0) {
        bytes.resize(static_cast<size_t>(size));
        whole = size == 0 || PakFRead(bytes.data(), 1, size, file) == size;
    }
    PakFClose(file);
    if (!whole) return false;
    buffer->Clear();
    buffer->SetData(bytes.data(), bytes.size());
    return true;
}

int32_t PakFRead(void* buffer, int32_t itemSize, int32_t count, PakFile* file) {
    if (file == nullptr) return 0;
    if (IsArchiveFile(file)) return GetPakInterface()->FRead(buffer, itemSize, count, file);
    if (buffer == nullptr || itemSize < 1 || count < 0) return 0;
    const int64_t left = std::max<int64_t>(0, int64_t{file->size} - file->diskPosition);
    // Only whole items are taken: with 10 bytes left, 3 items of 4 bytes become 2, and the
    // position moves by 8. An archive handle would move by 10.
    if (int64_t{itemSize} * count > left) count = static_cast<int32_t>(left / itemSize);
    const int64_t bytes = int64_t{itemSize} * count;
    if (bytes > 0) std::memcpy(buffer, file->data + file->diskPosition, static_cast<size_t>(bytes));
    file->diskPosition += static_cast<int32_t>(bytes);
    return count;
}

// Handles without a record return each byte as it is, carriage returns included, while archive
// handles skip those.
int PakFGetC(PakFile* file) {
    if (file == nullptr) return -1;
    if (IsArchiveFile(file)) return GetPakInterface()->FGetC(file);
    if (file->diskPosition >= file->size) return -1;
    return file->data[file->diskPosition++];
}

int PakUnGetC(int character, PakFile* file) {
    if (file == nullptr) return character;
    if (IsArchiveFile(file)) return GetPakInterface()->UnGetC(character, file);
    if (file->diskPosition > 0) --file->diskPosition;
    return character;
}

// True as soon as the position reaches the end, with no failed read needed first, unlike C's feof.
// Null counts as the end, so a read loop on it stops.
bool PakFEof(PakFile* file) {
    if (file == nullptr) return true;
    if (IsArchiveFile(file)) return GetPakInterface()->FEof(file);
    return file->diskPosition >= file->size;
}
