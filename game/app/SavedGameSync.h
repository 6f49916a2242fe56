#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"

class PlayerFiles;

/// The sync context of a saved level: one routine per part runs for both directions over the same primitives. A
/// read that runs out of data, or finds a length or value other than expected, sets `failed`; from then on every
/// block reads as zeros and every word as 0 and nothing more is consumed, so the rest of the body runs to its end
/// without reading garbage. Records go field by field; a pointer's slot is four zero bytes and is never read back.
class SavedGameSync {
public:
    static constexpr uint32_t kMagic = 0xFEEDDEAD;
    static constexpr uint32_t kHeaderBytes = 12;
    /// The "none" of an image reference.
    static constexpr int32_t kNoResource = 999999;
    /// Resource ids run 0..kResourceIdCount-1.
    static constexpr int32_t kResourceIdCount = 2782;

    /// A writer with an empty buffer.
    SavedGameSync();
    /// A reader over a whole file's bytes.
    explicit SavedGameSync(std::vector<uint8_t> file);

    bool IsReading() const { return mReading; }
    bool HasFailed() const { return mFailed; }
    void Fail() { mFailed = true; }
    /// Bytes not yet read; 0 once failed.
    size_t BytesLeft() const { return mFailed ? 0 : mData.size() - mCursor; }

    // ---- Primitives ----
    void SyncWord(uint32_t& value);
    void SyncWord(int32_t& value);
    /// A length word n, then n bytes. Read: a length other than `size`, or fewer bytes left, fails and zero-fills.
    void SyncBlock(void* bytes, uint32_t size);
    /// A count, then each element as a block of four bytes. Read: the count is checked against the bytes left and
    /// `limit` before anything is allocated, and elements are appended.
    template <typename Allocator>
    void SyncIdList(std::vector<uint32_t, Allocator>& ids, uint32_t limit) {
        uint32_t count = static_cast<uint32_t>(ids.size());
        SyncWord(count);
        if (!mReading) {
            for (uint32_t& id : ids) SyncBlock(&id, sizeof id);
            return;
        }
        if (!IdListFits(count, limit)) return;
        ids.reserve(ids.size() + count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t id = 0;
            SyncBlock(&id, sizeof id);
            ids.push_back(id);
        }
    }
    /// An image's resource id, or 999999 for none. Read: `staleIds` gives none; an id outside the catalogue fails.
    void SyncResourceId(int32_t& resourceId, bool staleIds);
    /// A definition's index in its table, -1 for none. Read: an index outside 0..tableSize-1 fails and leaves the
    /// index as it was.
    void SyncDefinitionIndex(int32_t& index, int32_t tableSize);

    // ---- Field helpers for records written field by field ----
    void SyncInt(int32_t& value) { SyncRaw(&value, sizeof value); }
    void SyncUInt(uint32_t& value) { SyncRaw(&value, sizeof value); }
    void SyncFloat(float& value) { SyncRaw(&value, sizeof value); }
    void SyncBool(bool& value);
    /// Four bytes: a pointer's slot is zero in the file and ignored when read.
    void SyncPointerSlot();
    /// Bytes as they stand, for a record another routine lays out.
    void SyncBytes(void* bytes, size_t size) { SyncRaw(bytes, size); }
    /// Padding to the record's natural alignment: zero bytes written, skipped when read.
    void SyncPadding(uint32_t bytes);

    // ---- Header and trailer ----
    /// The header block: magic, data version and build stamp. Read: false unless the magic matches; `version`
    /// gets the file's data version.
    bool SyncHeader(int32_t& version);
    /// The bare trailer word; a read of anything else fails.
    void SyncTrailer();

    const std::vector<uint8_t>& GetBytes() const { return mData; }
    /// The file being read or written, for the lines that name a refused field.
    const std::string& GetFileName() const { return mFileName; }
    void SetFileName(const std::string& name) { mFileName = name; }

private:
    void SyncRaw(void* bytes, size_t size);
    /// Whether a list of `count` ids read back is within `limit` and the bytes left; otherwise the read fails.
    bool IdListFits(uint32_t count, uint32_t limit);

    std::vector<uint8_t> mData;
    std::string mFileName;
    size_t mCursor = 0;
    bool mReading = false;
    bool mFailed = false;
};

/// Whether a value read back lies in low..high, both ends included: the readers' check of an enum's number, an
/// index or a count before the game uses it.
constexpr bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

/// The build stamp of the header: the CRC-32 of the compiler's date and time texts.
uint32_t SavedGameBuildStamp();

/// Whether a saved level's name is safe to use under the player's folder: not empty, not "." or "..", and without
/// '/', '\\' or NUL.
bool IsPlainFileName(const std::string& name);

/// A name under "userdata/" whose last part is plain.
bool IsSavedGameFileName(const std::string& name);

/// The body of a saved level: the parts after the header, for both directions, given the file's data version.
using SavedGameBody = std::function<void(SavedGameSync& sync, int32_t fileVersion)>;

/// Writes header, body and trailer, and replaces the file whole. False when the name is not plain or the write
/// failed.
bool WriteSavedGameFile(PlayerFiles& files, const std::string& name, int32_t dataVersion, const SavedGameBody& body);

/// Reads the whole file and runs the body over it. False for a missing file, a name that is not plain, a wrong
/// magic, or any failure inside (the reader's records may then be partly overwritten).
bool ReadSavedGameFile(PlayerFiles& files, const std::string& name, const SavedGameBody& body);
