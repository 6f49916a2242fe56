// Loads a record with one field of every sync kind from untrusted bytes. A short input must end in
// DataReaderException and nothing else; a record that loads must save and load again to the same values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/foundation/DataSync.h"

namespace {

enum class Kind : int32_t { None = 0, Some = 1 };

struct Record {
    int32_t version = 0;
    uint32_t flags = 0;
    Kind kind = Kind::None;
    bool enabled = false;
    std::string name;
    std::array<uint8_t, 5> bytes{};
    std::vector<std::string> names;
    std::vector<int32_t> values;

    void Sync(Kavo::DataSync& sync) {
        sync.SyncLong(&version);
        sync.SetVersion(version);
        sync.SyncLong(&flags);
        sync.SyncLong(&kind);
        sync.SyncBool(&enabled);
        sync.SyncString(name);
        sync.SyncBytes(bytes.data(), bytes.size());
        // A count from the file sizes each array, as the player list does; the reader throws long before a
        // damaged count could fill memory, since every element needs bytes of its own.
        Kavo::DataReader* reader = sync.GetReader();
        uint16_t nameCount = static_cast<uint16_t>(names.size());
        if (reader != nullptr) {
            nameCount = reader->ReadShort();
            names.clear();
            for (uint16_t i = 0; i < nameCount; ++i) reader->ReadString(names.emplace_back());
        } else {
            sync.GetWriter()->WriteShort(nameCount);
            for (std::string& entry : names) sync.SyncString(entry);
        }
        uint32_t valueCount = static_cast<uint32_t>(values.size());
        sync.SyncLong(&valueCount);
        if (reader != nullptr) {
            values.clear();
            for (uint32_t i = 0; i < valueCount; ++i) sync.SyncLong(&values.emplace_back());
        } else {
            for (int32_t& value : values) sync.SyncLong(&value);
        }
    }

    bool operator==(const Record&) const = default;
};

bool Load(const uint8_t* data, size_t size, Record& record) {
    Kavo::DataReader reader;
    reader.OpenMemory(data, size, false);
    Kavo::DataSync sync(reader);
    try {
        record.Sync(sync);
    } catch (const Kavo::DataReaderException&) {
        return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Record loaded;
    if (!Load(data, size, loaded)) return 0;
    Kavo::DataWriter writer;
    writer.OpenMemory(32);
    Kavo::DataSync save(writer);
    Record copy = loaded;
    copy.Sync(save);
    if (writer.GetDataLen() > size) std::abort();  // a saved record is never longer than what it was read from
    Record reloaded;
    if (!Load(writer.GetDataPtr(), writer.GetDataLen(), reloaded) || !(reloaded == loaded)) std::abort();
    return 0;
}
