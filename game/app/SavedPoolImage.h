#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/app/DataVersion.h"
#include "game/app/SavedGameSync.h"
#include "game/engine/ObjectPool.h"

// A pool's image in a saved level: its three words, then for each used slot in slot order the slot's id word and,
// when the id's key (its high half) is not zero, a block with the record and the 4-byte back reference (the slot
// index). Files older than version 23 keep every used slot in one block: each record without its back reference,
// then the slot's id word. A record is written field by field by its own routine; a record shorter in an older
// file is read into the start of a fresh item, whose other fields stay as the pool made them.
//
// Nothing read is trusted: the counts are checked against the pool's limit and the bytes left before anything is
// allocated, the pool checks the words and ids as it takes them, and its next generation key becomes one past the
// highest key read, so a new object never takes the id of a stale one in a loaded record.

template <typename T>
using RecordSync = std::function<void(SavedGameSync& sync, T& record)>;

namespace saved_pool_detail {

inline uint16_t NextKeyAfter(const std::vector<uint32_t>& ids, uint16_t current) {
    uint32_t highest = 0;
    for (const uint32_t id : ids) highest = std::max(highest, id >> pool_detail::kKeyShift);
    const uint32_t next = highest + 1;
    if (highest == 0) return current;
    return static_cast<uint16_t>(next > 0xFFFF ? 1 : next);
}

/// One record's bytes through its routine, `recordBytes` long whatever the routine wrote.
template <typename T>
std::vector<uint8_t> WriteRecord(T& record, const RecordSync<T>& syncRecord, uint32_t recordBytes) {
    SavedGameSync writer;
    syncRecord(writer, record);
    std::vector<uint8_t> bytes = writer.GetBytes();
    bytes.resize(recordBytes, 0);
    return bytes;
}

}  // namespace saved_pool_detail

/// Writes or reads one pool's image. `recordBytes` is the record's size in the current layout, `fileRecordBytes`
/// its size in the file being read (smaller for older files). False when the image is refused (the sync has then
/// failed).
template <typename T>
bool SyncPoolImage(SavedGameSync& sync, ObjectPool<T>& pool, uint32_t recordBytes, uint32_t fileRecordBytes,
                   int32_t fileVersion, const RecordSync<T>& syncRecord) {
    constexpr uint32_t kBackReferenceBytes = 4;
    ObjectPoolWords words = pool.GetWords();
    sync.SyncWord(words.freeListHead);
    sync.SyncWord(words.usedCount);
    sync.SyncWord(words.liveCount);

    if (!sync.IsReading()) {
        for (uint32_t index = 0; index < words.usedCount; ++index) {
            uint32_t id = pool.SlotIdWord(index);
            sync.SyncWord(id);
            if ((id >> pool_detail::kKeyShift) == 0) continue;
            std::vector<uint8_t> item = saved_pool_detail::WriteRecord(*pool.SlotItem(index), syncRecord, recordBytes);
            for (int shift = 0; shift < 32; shift += 8) item.push_back(static_cast<uint8_t>(index >> shift));
            sync.SyncBlock(item.data(), static_cast<uint32_t>(item.size()));
        }
        return true;
    }

    const uint32_t maxSlots = pool.Grows() ? pool_detail::kMaxSlots : pool.Capacity();
    const bool oldForm = fileVersion < kDataVersionGarden;
    // Each used slot costs at least its id word, so a count the file cannot hold is damage.
    constexpr uint32_t kIdBytes = 4;
    if (sync.HasFailed() || words.usedCount > maxSlots || words.usedCount > sync.BytesLeft() / kIdBytes) {
        sync.Fail();
        return false;
    }
    std::vector<uint32_t> ids(words.usedCount);
    std::vector<std::vector<uint8_t>> records(words.usedCount);
    if (oldForm) {
        const uint64_t blockBytes = uint64_t(words.usedCount) * (fileRecordBytes + kIdBytes);
        if (blockBytes > sync.BytesLeft()) {
            sync.Fail();
            return false;
        }
        std::vector<uint8_t> block(static_cast<size_t>(blockBytes));
        sync.SyncBlock(block.data(), static_cast<uint32_t>(block.size()));
        for (uint32_t index = 0; index < words.usedCount; ++index) {
            const uint8_t* at = block.data() + size_t(index) * (fileRecordBytes + kIdBytes);
            records[index].assign(at, at + fileRecordBytes);
            const uint8_t* idAt = at + fileRecordBytes;
            ids[index] = idAt[0] | idAt[1] << 8 | idAt[2] << 16 | uint32_t(idAt[3]) << 24;
        }
    } else {
        for (uint32_t index = 0; index < words.usedCount && !sync.HasFailed(); ++index) {
            sync.SyncWord(ids[index]);
            if ((ids[index] >> pool_detail::kKeyShift) == 0) continue;
            const uint32_t itemBytes = fileRecordBytes + kBackReferenceBytes;
            if (sync.BytesLeft() < itemBytes) {
                sync.Fail();
                break;
            }
            std::vector<uint8_t> item(itemBytes);
            sync.SyncBlock(item.data(), itemBytes);
            // The back reference is the slot index; the pool sets its own, so a stored one is only checked.
            const uint8_t* back = item.data() + fileRecordBytes;
            if ((back[0] | back[1] << 8 | back[2] << 16 | uint32_t(back[3]) << 24) != index) sync.Fail();
            item.resize(fileRecordBytes);
            records[index] = std::move(item);
        }
    }
    if (sync.HasFailed()) return false;
    const uint16_t nextKey = saved_pool_detail::NextKeyAfter(ids, pool.NextKey());
    if (!pool.Restore(words, ids, nextKey)) {
        sync.Fail();
        return false;
    }
    for (uint32_t index = 0; index < words.usedCount; ++index) {
        T* item = pool.SlotItem(index);
        if (item == nullptr) continue;
        // A shorter record fills the start of the item; the rest reads as zeros and leaves the fresh item's fields.
        std::vector<uint8_t> bytes = records[index];
        const bool shorter = bytes.size() < recordBytes;
        if (shorter) {
            T fresh = *item;
            const std::vector<uint8_t> freshBytes = saved_pool_detail::WriteRecord(fresh, syncRecord, recordBytes);
            bytes.insert(bytes.end(), freshBytes.begin() + static_cast<long>(bytes.size()), freshBytes.end());
        }
        SavedGameSync reader(std::move(bytes));
        syncRecord(reader, *item);
        if (reader.HasFailed()) {
            sync.Fail();
            return false;
        }
    }
    return true;
}
