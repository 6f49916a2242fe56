/*
 * Keeps downloaded files in an online folder and copies complete downloads into offline folders,
 * one per set. An address is turned into a single file name and then a path before anything
 * touches the disk, and reads go through small file wrappers that serve both archive entries and
 * plain disk files. Saving writes a neighbouring file and renames it. A finished download first
 * gets a marker in the online folder and is then copied whole, so the marker travels with the
 * files and later tells whether an offline set is complete and how old it is.
 */
#include "game/online/CacheStore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/DirectoryUtils.h"
#include "framework/foundation/FileDriver.h"
#include "framework/platform/ios/PlatformGlue.h"

namespace Fenk {

// ---- File wrappers ------------------------------------------------------------------------------------------------

namespace {

// Reads the handle's record when the file access layer exists, so callers must rule out null
// first. Without that layer each handle is a disk handle.
bool IsDiskHandle(const PakFile* file) {
    return GetPakInterface() == nullptr || file->record == nullptr;
}

}  // namespace

PakFile* PakFileOpen(const std::string& name, const char* mode, int32_t searchOrder) {
    PakInterface* pak = GetPakInterface();
    if (pak == nullptr) return PakInterface::OpenDiskFile(name, mode);
    return pak->FOpen(name.c_str(), mode, searchOrder);
}

int32_t PakFileSeek(PakFile* file, int32_t offset, int origin) {
    if (file == nullptr) return -1;
    if (!IsDiskHandle(file)) return GetPakInterface()->FSeek(file, offset, origin);
    // Wrapping arithmetic: the position is not clamped, and a wild offset must not be undefined behaviour.
    const auto add = [](int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); };
    // An unknown origin leaves the position alone and returns it.
    switch (origin) {
        case 0:
            file->diskPosition = offset;
            break;
        case 1:
            file->diskPosition = add(file->diskPosition, offset);
            break;
        case 2:
            // With a size of 10 and an offset of -12 the position becomes -2, which PakFileRead
            // then treats as outside the data.
            file->diskPosition = add(file->size, offset);
            break;
        default:
            break;
    }
    return file->diskPosition;
}

int32_t PakFileTell(PakFile* file) {
    if (file == nullptr) return -1;
    if (!IsDiskHandle(file)) return GetPakInterface()->FTell(file);
    return file->diskPosition;
}

int32_t PakFileRead(void* destination, int32_t elementSize, int32_t count, PakFile* file) {
    if (file == nullptr || elementSize <= 0 || count <= 0) return 0;
    if (!IsDiskHandle(file)) return GetPakInterface()->FRead(destination, elementSize, count, file);
    // As unsigned, a negative position becomes a huge one, so the single comparison below covers
    // both ends.
    const uint32_t position = uint32_t(file->diskPosition);
    const uint32_t size = uint32_t(file->size);
    // A position outside the data (a seek past either end) reads nothing.
    if (position >= size) return 0;
    // Multiplied in 64 bits, since two large int32 values would overflow.
    uint64_t bytes = uint64_t(elementSize) * uint64_t(count);
    if (uint64_t(position) + bytes > size) {
        // Only whole elements are delivered. With size 10, position 4 and two elements of 4 bytes,
        // 6 bytes remain, so one element is copied and the position stops at 8.
        count = int32_t((size - position) / uint32_t(elementSize));
        bytes = uint64_t(elementSize) * uint64_t(count);
    }
    if (bytes > 0) std::memcpy(destination, file->data + position, size_t(bytes));
    file->diskPosition = int32_t(position + uint32_t(bytes));
    return count;
}

int PakFileClose(PakFile* file) {
    // Null is fine here, as deleting it does nothing.
    delete file;  // the handle owns its driver file and its data
    return 0;
}

// ---- Cached pictures and the completion marker -------------------------------------------------------------------

std::optional<CachedPicture> ReadCachedPicture(const Kavo::Buffer& file) {
    const int64_t length = file.GetDataLen();
    // The two sides must be there before they are read.
    if (length < 8) return std::nullopt;
    const uint8_t* bytes = file.GetDataPtr();
    int32_t width = 0;
    int32_t height = 0;
    std::memcpy(&width, bytes, 4);  // little-endian, as the buffer writes
    std::memcpy(&height, bytes + 4, 4);
    if (width <= 0 || height <= 0 || width > kMaxCachedPictureSide || height > kMaxCachedPictureSide) {
        return std::nullopt;
    }
    // Worked out in 64 bits and compared exactly: a picture of 2 by 3 needs 8 + 24 = 32 bytes, so
    // a cut-off or overlong file is refused.
    if (length != 8 + 4 * int64_t(width) * int64_t(height)) return std::nullopt;
    return CachedPicture{width, height, bytes + 8};
}

void WriteCachedPicture(Kavo::Buffer* file, int32_t width, int32_t height, const uint32_t* argb) {
    file->Clear();
    file->WriteLong(width);
    file->WriteLong(height);
    // The caller must supply width * height pixels. They follow the two sides directly, which
    // gives the length ReadCachedPicture insists on.
    file->WriteBytes(argb, size_t(width) * size_t(height) * 4);
}

void WriteFinishMarker(Kavo::Buffer* file, int64_t seconds) {
    file->Clear();
    file->WriteShort(kFinishMarkerVersion);
    file->WriteInt64(seconds);
}

std::optional<int64_t> ReadFinishMarker(const Kavo::Buffer& file) {
    // Reading moves the buffer's position, so a copy is read and the caller's buffer stays
    // untouched.
    Kavo::Buffer copy = file;
    copy.SeekFront();
    const int16_t version = copy.ReadShort();
    const int64_t seconds = copy.ReadInt64();
    if (version != kFinishMarkerVersion) return std::nullopt;
    return seconds;
}

// ---- CacheStore ---------------------------------------------------------------------------------------------------

CacheStore::CacheStore(std::string folderName, bool archiveReads)
    : mFolderName(std::move(folderName)), mArchiveReads(archiveReads) {}

// The set matters only offline, which is why the online calls below pass an empty one.
std::string CacheStore::GetCacheDir(bool offline, const std::string& set) const {
    const std::string caches = Kavo::GetCachesPath();
    if (!offline) return caches + "/" + mFolderName + "/";
    return caches + "/" + mFolderName + "_offline/" + set + "/";
}

std::optional<std::string> CacheStore::CacheName(std::string_view address) {
    if (address.substr(0, 5) == "http:") address.remove_prefix(5);
    while (!address.empty() && address.front() == '/') address.remove_prefix(1);
    std::string name(address);
    for (char& c : name) {
        // Bytes from 0x80 up would be negative in a signed char and pass for control characters;
        // the unsigned value leaves UTF-8 names intact.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) c = '_';
    }
    // Checked after the replacement, on the final name: an address of slashes alone ends up empty
    // here.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

// Must be applied once per address. A finished path put through it again would have its own
// separators turned into underscores, so the methods that call it take the raw address.
bool CacheStore::ToCachePath(std::string& address, bool offline, const std::string& set) const {
    std::optional<std::string> name = CacheName(address);
    if (!name) {
        address.clear();
        return false;
    }
    address = GetCacheDir(offline, set) + *name;
    return true;
}

bool CacheStore::FileExists(std::string address, bool offline, const std::string& set) const {
    if (!ToCachePath(address, offline, set)) return false;
    return Kavo::GetFileDriver()->FileExists(address);
}

bool CacheStore::LoadFile(std::string address, Kavo::Buffer* buffer, bool offline, const std::string& set) const {
    if (!ToCachePath(address, offline, set)) return false;
    PakFile* file = mArchiveReads ? PakFileOpen(address, "rb", int32_t(PakSearchOrder::Default))
                                  : PakInterface::OpenDiskFile(address, "rb");
    if (file == nullptr) return false;
    PakFileSeek(file, 0, 2);
    // A failed tell returns -1, which counts as an empty file here.
    const int32_t size = std::max<int32_t>(0, PakFileTell(file));
    PakFileSeek(file, 0, 0);
    std::unique_ptr<uint8_t[]> block(new uint8_t[size_t(size) + 1]);
    const int32_t read = PakFileRead(block.get(), 1, size, file);
    PakFileClose(file);
    buffer->Clear();
    // Takes only the bytes that were read, so a short read never brings uninitialised memory
    // along.
    buffer->SetData(block.get(), size_t(std::max(0, read)));
    return true;
}

std::optional<CachedPicture> CacheStore::LoadPicture(const std::string& address, Kavo::Buffer* file, bool offline,
                                                     const std::string& set) const {
    if (!FileExists(address, offline, set)) return std::nullopt;
    std::string path = address;
    if (!ToCachePath(path, offline, set)) return std::nullopt;
    PakFile* in = mArchiveReads ? PakFileOpen(path, "rb", int32_t(PakSearchOrder::Default))
                                : PakInterface::OpenDiskFile(path, "rb");
    if (in == nullptr) return std::nullopt;
    PakFileSeek(in, 0, 2);
    const int32_t size = std::max<int32_t>(0, PakFileTell(in));
    PakFileSeek(in, 0, 0);
    // One read straight into the caller's buffer, whose storage a caller loading picture after picture keeps: no
    // block of its own to fill and copy, and no fresh pages for every picture.
    file->Resize(size_t(size));
    file->SeekFront();
    const int32_t room = std::min(size, file->GetDataLen());  // the buffer holds at most its own limit
    const int32_t read = room > 0 ? PakFileRead(file->GetDataPtr(), 1, room, in) : 0;
    PakFileClose(in);
    // Cut to what was read, so that the exact length check in ReadCachedPicture rejects a short
    // read.
    file->Resize(size_t(std::max(0, read)));
    std::optional<CachedPicture> picture = ReadCachedPicture(*file);
    // DeleteFile works on the online folder only, so the test keeps a damaged offline picture from
    // removing the online file of the same address. It needs the address, not the path built
    // above.
    if (!picture && !offline) DeleteFile(address);
    return picture;
}

bool CacheStore::SaveFile(std::string address, const Kavo::Buffer& buffer) const {
    // These two calls convert the address themselves, so they come before it is replaced by its
    // path.
    if (FileExists(address, false, {})) DeleteFile(address);
    if (!ToCachePath(address, false, {})) return false;
    // Written beside the file and renamed over it, so that a cut-short write never leaves a half file behind.
    Kavo::GetFileDriver()->MakeDirectories(GetCacheDir(false, {}));
    const std::string partial = address + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(buffer.GetDataPtr()), std::streamsize(buffer.GetDataLen()));
        // Flushing brings out errors that buffered writes have not reported yet. On success the
        // stream closes at the end of this block, before the rename.
        if (!out.flush()) {
            out.close();
            std::remove(partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), address.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

void CacheStore::DeleteFile(std::string address) const {
    if (!ToCachePath(address, false, {})) return;
    Kavo::GetFileDriver()->DeleteFile(address);
}

// Also removes the completion marker, which lies in the same folder as an ordinary file.
void CacheStore::DeleteCachedFiles() const {
    Kavo::IFileDriver* files = Kavo::GetFileDriver();
    const std::string folder = GetCacheDir(false, {});
    Kavo::FileFindData entry;
    Kavo::IFileSearch* search = files->FindFirstFile(folder + "*.*", &entry);
    // No search was opened, so there is nothing to close either.
    if (search == nullptr) return;
    // Every entry counts, the first one included: in the file system's order a real file may come first.
    do {
        if (!entry.isFolder && entry.name != "." && entry.name != "..") files->DeleteFile(folder + entry.name);
    } while (files->FindNextFile(search, &entry));
    files->FindClose(search);
}

void CacheStore::PromoteToOffline(const std::string& set) const {
    const std::string offline = GetCacheDir(true, set);
    // Emptied first, or files dropped from the newer download would live on in the set.
    Kavo::DeleteDirectoryContents(offline);
    Kavo::CopyDirectoryTree(GetCacheDir(false, {}), offline);
}

void CacheStore::FinishDownload(const std::string& set) const {
    Kavo::Buffer marker;
    WriteFinishMarker(&marker, Kavo::GetWallClockSeconds());
    // Has to come before the promotion: the copy then includes the marker, and PromoteResourceSet
    // finds it in the offline folder.
    SaveFile(kFinishMarkerName, marker);
    PromoteToOffline(set);
}

void CacheStore::PromoteResourceSet(const std::string& sourceFolder, const std::string& set) const {
    const std::string offline = GetCacheDir(true, set);
    // The offline folder ends in "/" already: the doubled separator reads as one.
    const std::string offlineMarker = offline + "/" + kFinishMarkerName;
    const std::string sourceMarker = sourceFolder + "/" + kFinishMarkerName;
    Kavo::IFileDriver* files = Kavo::GetFileDriver();
    // Compares the file times of the two markers, not the seconds stored in them. An offline set
    // without a marker counts as incomplete and is replaced whatever the source's age.
    const bool copy =
        !Kavo::PathExists(offlineMarker) || files->GetFileTime(sourceMarker) > files->GetFileTime(offlineMarker);
    if (!copy) return;
    Kavo::DeleteDirectoryContents(offline);
    Kavo::CopyDirectoryTree(sourceFolder, offline);
}

const CacheStore& MoreInfoStore() {
    // Built on the first call and shared from then on; the language guarantees a single
    // construction even when threads race for it.
    static const CacheStore store("moreinfo", true);
    return store;
}

const CacheStore& MoreGamesStore() {
    // With archive reads off, LoadFile and LoadPicture open the disk file directly and bypass the
    // file access layer.
    static const CacheStore store("moregames", false);
    return store;
}

}  // namespace Fenk
