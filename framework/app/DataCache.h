#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kavo {

/// The application's store of derived data (decoded images, compiled fonts), filed under a key with the source
/// file it was made from and the files it depends on. This platform keeps none: every lookup finds nothing and
/// writes are off, so fonts come from their compiled twins or their descriptions and images from their files.
/// Whole-file reads and writes (`KavoAppBase::ReadBufferFromFile`, `WriteBytesToFile`) do not ask it: a cache that
/// keeps nothing could only miss, and this platform clears the read-from-data-cache flag besides.
class DataCache {
public:
    /// Whether derived data is written to the cache at all.
    static bool WritesEnabled() { return false; }

    /// The data cached for the key; `data` then stays valid until FreeLookup.
    static bool Lookup(const std::string& sourcePath, const std::string& key, const uint8_t** data, size_t* size);
    static void FreeLookup(const uint8_t* data);

    /// A buffer of `size` bytes to fill and commit under the key, or null.
    static uint8_t* BeginWrite(const std::string& sourcePath, const std::string& key, size_t size);
    static bool CommitWrite(uint8_t* buffer);
    static void FreeWrite(uint8_t* buffer);
    /// Files the entry as made from `dependencyPath` too: a change there drops it.
    static void AddDependency(const std::string& sourcePath, const std::string& key, const std::string& dependencyPath);
};

}  // namespace Kavo
