#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/foundation/PakInterface.h"

namespace Kavo {
class Buffer;
}

namespace Fenk {

// ---- File wrappers ------------------------------------------------------------------------------------------------
//
// Files reached through the process's file access layer when it exists, else straight from disk. A disk handle's
// position is moved and read here: seeks are never clamped, reads stop at the end.

PakFile* PakFileOpen(const std::string& name, const char* mode, int32_t searchOrder);
/// Origins 0 (start), 1 (current), 2 (end); the new position of a disk handle.
int32_t PakFileSeek(PakFile* file, int32_t offset, int origin);
int32_t PakFileTell(PakFile* file);
/// The number of whole elements read.
int32_t PakFileRead(void* destination, int32_t elementSize, int32_t count, PakFile* file);
/// Frees the handle; 0.
int PakFileClose(PakFile* file);

// ---- Cached pictures and the completion marker -------------------------------------------------------------------

/// The widest and tallest picture a cache file may hold.
inline constexpr int32_t kMaxCachedPictureSide = 8192;

/// A cached picture: its size and 32-bit ARGB pixels, row by row.
struct CachedPicture {
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = nullptr;  // inside the buffer it was read from
};

/// The picture a cache file holds: int32 width, int32 height, then 4 x width x height bytes. Anything else (a side
/// of 0 or over the limit, a file of any other length) holds none.
std::optional<CachedPicture> ReadCachedPicture(const Kavo::Buffer& file);
void WriteCachedPicture(Kavo::Buffer* file, int32_t width, int32_t height, const uint32_t* argb);

/// "finish.ok": int16 256, then the download's time as int64 seconds since 1970.
inline constexpr int16_t kFinishMarkerVersion = 256;
inline constexpr const char* kFinishMarkerName = "finish.ok";
void WriteFinishMarker(Kavo::Buffer* file, int64_t seconds);
/// The marker's time when its version is 256; none otherwise (a short file reads as zeros and so as version 0).
std::optional<int64_t> ReadFinishMarker(const Kavo::Buffer& file);

// ---- One cache: an online folder and offline sets ----------------------------------------------------------------

/// A download cache under the user's caches folder: the online folder `<caches>/<name>/` holds the current
/// download, one file per address, and `<caches>/<name>_offline/<set>/` a complete copy per set name.
///
/// An address names its file as it is with a leading "http:" (exact case) and every leading "/" dropped, then every
/// "/", "\" and byte below 0x20 turned into "_", so that the name never leaves its folder. A name that ends up
/// empty, "." or ".." names no file.
class CacheStore {
public:
    /// `archiveReads`: files are read through the file access layer (which may serve archives), else from disk only.
    CacheStore(std::string folderName, bool archiveReads);

    /// The online folder, or the offline folder of the set; both end in "/".
    std::string GetCacheDir(bool offline, const std::string& set) const;
    /// The file name of an address in its folder; none when it names no file.
    static std::optional<std::string> CacheName(std::string_view address);
    /// Replaces the address by the path of its cache file; false (the path then empty) when it names no file.
    bool ToCachePath(std::string& address, bool offline, const std::string& set) const;
    /// Whether the cache file exists; a folder of that name counts too.
    bool FileExists(std::string address, bool offline, const std::string& set) const;
    /// Reads the whole file into the buffer; false, leaving the buffer as it was, when it does not open.
    bool LoadFile(std::string address, Kavo::Buffer* buffer, bool offline, const std::string& set) const;
    /// The whole picture the address's cache file holds, read into `file` (which the pixels point into); none when
    /// the file is missing or holds no whole picture. Online, such a damaged file is dropped so the picture is
    /// fetched again.
    std::optional<CachedPicture> LoadPicture(const std::string& address, Kavo::Buffer* file, bool offline,
                                             const std::string& set) const;
    /// Replaces the online file of the address with the buffer's bytes; the write's success.
    bool SaveFile(std::string address, const Kavo::Buffer& buffer) const;
    void DeleteFile(std::string address) const;
    /// Deletes every plain file directly inside the online folder; sub-folders stay.
    void DeleteCachedFiles() const;
    /// Makes the set's offline folder an exact copy of the online folder.
    void PromoteToOffline(const std::string& set) const;
    /// Marks the online folder complete as of now and promotes it to the set.
    void FinishDownload(const std::string& set) const;
    /// Replaces the set's offline folder by a copy of the source folder when the offline set has no marker or the
    /// source's marker is newer. Runs on the loading thread.
    void PromoteResourceSet(const std::string& sourceFolder, const std::string& set) const;

private:
    std::string mFolderName;
    bool mArchiveReads;
};

/// The news feed's cache: `moreinfo/` and `moreinfo_offline/<language>/`, read through the file access layer.
const CacheStore& MoreInfoStore();
/// The more-games catalogue's cache: `moregames/` and `moregames_offline/<set>/`, plain disk files only.
const CacheStore& MoreGamesStore();

}  // namespace Fenk
