/*
 * Moves words, blocks and fields between memory and one byte buffer: a writer appends at the end,
 * a reader consumes from a cursor. Every primitive ends in SyncRaw, the one place where the buffer
 * grows or the cursor advances, so its bounds check covers all reads. Failure is kept in the
 * context instead of being returned by each call, so a body can run on and be judged once, after
 * the trailer. The two file functions wrap a caller's body between header and trailer.
 */
#include "game/app/SavedGameSync.h"

#include <zlib.h>

#include <cstring>
#include <string_view>
#include <utility>

#include "game/app/PlayerFiles.h"

SavedGameSync::SavedGameSync() = default;

SavedGameSync::SavedGameSync(std::vector<uint8_t> file) : mData(std::move(file)), mReading(true) {}

void SavedGameSync::SyncRaw(void* bytes, size_t size) {
    // An empty part (a pool with no slot used) may come with no room at all behind it.
    if (size == 0) return;
    if (!mReading) {
        const auto* from = static_cast<const uint8_t*>(bytes);
        mData.insert(mData.end(), from, from + size);
        return;
    }
    // The cursor never passes the buffer's end, so the subtraction cannot wrap, and no sum of
    // cursor and size is formed that could overflow.
    if (mFailed || mData.size() - mCursor < size) {
        mFailed = true;
        std::memset(bytes, 0, size);
        return;
    }
    std::memcpy(bytes, mData.data() + mCursor, size);
    mCursor += size;
}

void SavedGameSync::SyncWord(uint32_t& value) {
    // Low byte first on every machine: the magic 0xFEEDDEAD is stored as AD DE ED FE.
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    SyncRaw(bytes, sizeof bytes);
    value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
}

void SavedGameSync::SyncWord(int32_t& value) {
    auto raw = static_cast<uint32_t>(value);
    SyncWord(raw);
    value = static_cast<int32_t>(raw);
}

void SavedGameSync::SyncBlock(void* bytes, uint32_t size) {
    uint32_t length = size;
    SyncWord(length);
    if (!mReading) {
        SyncRaw(bytes, size);
        return;
    }
    // Checked before SyncRaw, so a block of the wrong length never reaches the record in part.
    if (length != size || BytesLeft() < size) mFailed = true;
    if (mFailed) {
        if (size != 0) std::memset(bytes, 0, size);
        return;
    }
    SyncRaw(bytes, size);
}

bool SavedGameSync::IdListFits(uint32_t count, uint32_t limit) {
    // Each element costs eight bytes (its length word and the id); a count the file cannot hold is damage.
    constexpr size_t kBytesPerId = 8;
    // Dividing leaves no product to overflow: 20 bytes left admit 2 ids, and a count of 3 fails.
    if (mFailed || count > limit || count > BytesLeft() / kBytesPerId) {
        mFailed = true;
        return false;
    }
    return true;
}

void SavedGameSync::SyncResourceId(int32_t& resourceId, bool staleIds) {
    int32_t stored = resourceId < 0 ? kNoResource : resourceId;
    SyncWord(stored);
    if (!mReading) return;
    // The failure test is needed because a failed word reads as 0, which is a valid id. A stale id
    // is still consumed, so the next field starts at its right byte.
    if (stored == kNoResource || staleIds || mFailed) {
        resourceId = -1;
        return;
    }
    if (stored < 0 || stored >= kResourceIdCount) {
        mFailed = true;
        resourceId = -1;
        return;
    }
    resourceId = stored;
}

void SavedGameSync::SyncDefinitionIndex(int32_t& index, int32_t tableSize) {
    int32_t stored = index;
    SyncWord(stored);
    // A failed word's 0 would name the table's first entry, so the index is left untouched.
    if (!mReading || mFailed) return;
    if (stored != -1 && (stored < 0 || stored >= tableSize)) {
        mFailed = true;
        return;
    }
    index = stored;
}

void SavedGameSync::SyncBool(bool& value) {
    uint8_t byte = value ? 1 : 0;
    SyncRaw(&byte, 1);
    // Any byte other than 0 becomes true, so the bool never holds a raw file value.
    value = byte != 0;
}

void SavedGameSync::SyncPointerSlot() {
    uint32_t slot = 0;
    SyncRaw(&slot, sizeof slot);
}

void SavedGameSync::SyncPadding(uint32_t bytes) {
    uint8_t zero[8] = {};
    while (bytes > 0) {
        const uint32_t piece = bytes < sizeof zero ? bytes : static_cast<uint32_t>(sizeof zero);
        SyncRaw(zero, piece);
        std::memset(zero, 0, sizeof zero);
        bytes -= piece;
    }
}

// The twelve bytes travel as one block, so the file starts with the length word 12, ahead of the
// magic. The stamp plays no part in the answer: a file from another build is not refused for it.
bool SavedGameSync::SyncHeader(int32_t& version) {
    uint8_t header[kHeaderBytes] = {};
    uint32_t magic = kMagic;
    uint32_t stamp = SavedGameBuildStamp();
    auto put = [&header](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    auto get = [&header](size_t at) {
        return header[at] | header[at + 1] << 8 | header[at + 2] << 16 | uint32_t(header[at + 3]) << 24;
    };
    put(0, magic);
    put(4, static_cast<uint32_t>(version));
    put(8, stamp);
    SyncBlock(header, kHeaderBytes);
    if (!mReading) return true;
    magic = get(0);
    version = static_cast<int32_t>(get(4));
    return !mFailed && magic == kMagic;
}

void SavedGameSync::SyncTrailer() {
    uint32_t trailer = kMagic;
    SyncWord(trailer);
    // A body that consumed too few or too many bytes usually shows up here, as the word read is
    // then not the magic.
    if (mReading && trailer != kMagic) mFailed = true;
}

uint32_t SavedGameBuildStamp() {
    static const uint32_t stamp = [] {
        const std::string built = std::string(__DATE__) + __TIME__;
        return static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(built.data()), static_cast<uInt>(built.size())));
    }();
    return stamp;
}

bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the set; without it the string would end before it.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool IsSavedGameFileName(const std::string& name) {
    constexpr std::string_view kFolder = "userdata/";
    return name.size() > kFolder.size() && name.compare(0, kFolder.size(), kFolder) == 0 &&
           IsPlainFileName(name.substr(kFolder.size()));
}

bool WriteSavedGameFile(PlayerFiles& files, const std::string& name, int32_t dataVersion, const SavedGameBody& body) {
    if (!IsSavedGameFileName(name)) return false;
    SavedGameSync sync;
    sync.SetFileName(name);
    int32_t version = dataVersion;
    sync.SyncHeader(version);
    body(sync, version);
    sync.SyncTrailer();
    const std::vector<uint8_t>& bytes = sync.GetBytes();
    return files.Write(name, bytes.data(), bytes.size());
}

bool ReadSavedGameFile(PlayerFiles& files, const std::string& name, const SavedGameBody& body) {
    if (!IsSavedGameFileName(name)) return false;
    std::vector<uint8_t> bytes;
    if (!files.Read(name, &bytes)) return false;
    SavedGameSync sync(std::move(bytes));
    sync.SetFileName(name);
    int32_t version = 0;
    // Returning here leaves the caller's records untouched, since the body has not run.
    if (!sync.SyncHeader(version)) return false;
    body(sync, version);
    sync.SyncTrailer();
    return !sync.HasFailed();
}
