#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

namespace Kavo {

/// Thrown when a DataReader runs out of bytes (or has none). The reader throws it with an empty message; the
/// message is there for callers that rethrow with their own text.
class DataReaderException : public std::exception {
public:
    explicit DataReaderException(std::wstring message = {});
    const char* what() const noexcept override;
    const std::wstring& GetMessage() const { return mMessage; }

private:
    std::wstring mMessage;
    std::string mNarrowMessage;
};

/// Reads little-endian values from a memory block, as saved by DataWriter. It counts every byte asked for before it
/// checks, in 64 bits, so once a read has run past the end every later read throws as well; the destination of a
/// failed read is left as it was.
class DataReader {
public:
    DataReader() = default;
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;
    virtual ~DataReader();

    /// Reads from `data` without copying it. With `takeOwnership` the reader frees the block on Close; such a
    /// block must come from `new uint8_t[]`.
    void OpenMemory(const void* data, size_t size, bool takeOwnership);
    void Close();

    void ReadBytes(void* destination, size_t count);
    uint8_t ReadByte();
    /// Unsigned: the bytes FF FF give 65535.
    uint16_t ReadShort();
    uint32_t ReadLong();
    bool ReadBool() { return ReadByte() != 0; }
    /// A 16-bit length, then that many bytes.
    void ReadString(std::string& text);

private:
    const uint8_t* mBlock = nullptr;  // as handed over, for freeing
    const uint8_t* mCursor = nullptr;
    size_t mSize = 0;
    uint64_t mConsumed = 0;
    bool mOwnsBlock = false;
};

/// Appends little-endian values to a memory block that doubles its capacity as it fills. A writer that has not
/// been opened writes nothing.
class DataWriter {
public:
    static constexpr size_t kMinCapacity = 32;

    DataWriter() = default;
    DataWriter(const DataWriter&) = delete;
    DataWriter& operator=(const DataWriter&) = delete;
    virtual ~DataWriter();

    /// Starts a fresh block of at least kMinCapacity bytes.
    void OpenMemory(size_t initialCapacity = kMinCapacity);
    void Close();

    void WriteBytes(const void* data, size_t count);
    void EnsureCapacity(size_t needed);
    void WriteByte(uint8_t value) { WriteBytes(&value, 1); }
    void WriteShort(uint16_t value);
    void WriteLong(uint32_t value);
    void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
    /// The length modulo 65536, then that many bytes: a longer string is stored cut short.
    void WriteString(std::string_view text);

    const uint8_t* GetDataPtr() const { return mBlock; }
    size_t GetDataLen() const { return mWritten; }
    size_t GetCapacity() const { return mCapacity; }

private:
    uint8_t* mBlock = nullptr;
    size_t mWritten = 0;
    size_t mCapacity = 0;
};

/// One routine loads and saves a record: it calls one Sync operation per field, always in the same order, which
/// reads the field when a reader is attached and writes it otherwise. Counts that size a later array are synced
/// before it. Work that belongs to one direction only tests GetReader. Loading runs inside a handler for
/// DataReaderException, which means the data is shorter than the record.
///
/// The reader or writer is the caller's and must outlive the sync.
class DataSync {
public:
    explicit DataSync(DataReader& reader);
    explicit DataSync(DataWriter& writer);
    DataSync(const DataSync&) = delete;
    DataSync& operator=(const DataSync&) = delete;
    virtual ~DataSync();

    /// Detaches both directions.
    void Reset();

    DataReader* GetReader() const { return mReader; }
    DataWriter* GetWriter() const { return mWriter; }

    void SyncBytes(void* address, size_t count);
    void SyncLong(int32_t* field);
    void SyncLong(uint32_t* field);
    template <typename Enum>
    requires std::is_enum_v<Enum> &&(sizeof(Enum) == 4) void SyncLong(Enum* field) {
        auto raw = static_cast<uint32_t>(static_cast<std::underlying_type_t<Enum>>(*field));
        SyncLong(&raw);
        *field = static_cast<Enum>(static_cast<std::underlying_type_t<Enum>>(raw));
    }
    void SyncBool(bool* field);
    void SyncString(std::string& text);

    /// The data version of the record being synced, for routines whose fields depend on it; the record's own
    /// routine stores what it synced from its version word.
    int32_t GetVersion() const { return mVersion; }
    void SetVersion(int32_t version) { mVersion = version; }

private:
    DataReader* mReader = nullptr;
    DataWriter* mWriter = nullptr;
    int32_t mVersion = 0;
};

}  // namespace Kavo
