/*
 * Reads and writes records as little-endian bytes in memory, with one set of Sync calls serving
 * both directions. DataSync forwards each call to the attached reader or writer and does nothing
 * when neither is attached. On the reading side every read ends in ReadBytes, which checks the
 * bounds and throws; on the writing side every append ends in WriteBytes, which grows the block.
 * No tags or field names are stored, so both directions must go through the same fields in the
 * same order.
 */
#include "framework/foundation/DataSync.h"

#include <cstring>
#include <limits>

#include "framework/foundation/StringUtils.h"

namespace Kavo {

// mNarrowMessage is built from mMessage, not from the moved-from parameter, so mMessage must stay
// declared first. Keeping the narrow copy as a member lets what() return a pointer that lives as
// long as the exception.
DataReaderException::DataReaderException(std::wstring message)
    : mMessage(std::move(message)), mNarrowMessage(WStringToString(mMessage)) {}

const char* DataReaderException::what() const noexcept {
    return mNarrowMessage.c_str();
}

// ---- DataReader -------------------------------------------------------------------------------------------------

DataReader::~DataReader() {
    Close();
}

void DataReader::OpenMemory(const void* data, size_t size, bool takeOwnership) {
    Close();
    mBlock = static_cast<const uint8_t*>(data);
    mCursor = mBlock;
    mSize = mBlock == nullptr ? 0 : size;
    mOwnsBlock = takeOwnership;
}

// Also clears the count of consumed bytes, so a reader that ran past its end can be opened again.
// A second call finds no owned block and frees nothing.
void DataReader::Close() {
    if (mOwnsBlock) delete[] mBlock;
    mBlock = nullptr;
    mCursor = nullptr;
    mSize = 0;
    mConsumed = 0;
    mOwnsBlock = false;
}

void DataReader::ReadBytes(void* destination, size_t count) {
    constexpr uint64_t kMaxCount = std::numeric_limits<uint64_t>::max();
    // The sum stops at the maximum instead of wrapping, since a wrapped total could look small and
    // pass the check. With 8 of 10 bytes consumed, a read of 4 gives 12 and throws before anything
    // is copied.
    mConsumed = count > kMaxCount - mConsumed ? kMaxCount : mConsumed + count;
    if (mBlock == nullptr || mConsumed > mSize) throw DataReaderException();
    if (count != 0) std::memcpy(destination, mCursor, count);
    mCursor += count;
}

uint8_t DataReader::ReadByte() {
    uint8_t value = 0;
    ReadBytes(&value, 1);
    return value;
}

uint16_t DataReader::ReadShort() {
    uint8_t bytes[2];
    ReadBytes(bytes, sizeof bytes);
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t DataReader::ReadLong() {
    uint8_t bytes[4];
    ReadBytes(bytes, sizeof bytes);
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void DataReader::ReadString(std::string& text) {
    const uint16_t length = ReadShort();
    // Fills a temporary so that `text` keeps its old value when the bytes run out.
    std::string read(length, '\0');
    ReadBytes(read.data(), read.size());
    text = std::move(read);
}

// ---- DataWriter -------------------------------------------------------------------------------------------------

DataWriter::~DataWriter() {
    Close();
}

void DataWriter::OpenMemory(size_t initialCapacity) {
    Close();
    mCapacity = initialCapacity < kMinCapacity ? kMinCapacity : initialCapacity;
    mBlock = new uint8_t[mCapacity];
}

void DataWriter::Close() {
    delete[] mBlock;
    mBlock = nullptr;
    mWritten = 0;
    mCapacity = 0;
}

void DataWriter::EnsureCapacity(size_t needed) {
    if (mBlock == nullptr || mCapacity >= needed) return;
    size_t capacity = mCapacity;
    while (capacity < needed) {
        // Doubling past the address range is impossible; ask for exactly what is needed instead.
        capacity = capacity > std::numeric_limits<size_t>::max() / 2 ? needed : capacity * 2;
    }
    // Allocates before freeing: if new throws, the old block and its contents stay valid. From a
    // capacity of 32, a need of 100 goes to 64, then 128.
    auto* grown = new uint8_t[capacity];
    if (mWritten != 0) std::memcpy(grown, mBlock, mWritten);
    delete[] mBlock;
    mBlock = grown;
    mCapacity = capacity;
}

void DataWriter::WriteBytes(const void* data, size_t count) {
    if (mBlock == nullptr || count == 0) return;
    // Tested before the addition, because a wrapped sum would make EnsureCapacity return without
    // growing.
    if (count > std::numeric_limits<size_t>::max() - mWritten) return;
    EnsureCapacity(mWritten + count);
    std::memcpy(mBlock + mWritten, data, count);
    mWritten += count;
}

void DataWriter::WriteShort(uint16_t value) {
    const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    WriteBytes(bytes, sizeof bytes);
}

void DataWriter::WriteLong(uint32_t value) {
    const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    WriteBytes(bytes, sizeof bytes);
}

void DataWriter::WriteString(std::string_view text) {
    // The cut length governs both the prefix and the bytes: 65540 characters store the length 4
    // and then 4 bytes, so the next field still starts where a reader expects it.
    const auto length = static_cast<uint16_t>(text.size());
    WriteShort(length);
    WriteBytes(text.data(), length);
}

// ---- DataSync ---------------------------------------------------------------------------------------------------

DataSync::DataSync(DataReader& reader) {
    Reset();
    mReader = &reader;
}

DataSync::DataSync(DataWriter& writer) {
    Reset();
    mWriter = &writer;
}

DataSync::~DataSync() = default;

void DataSync::Reset() {
    mReader = nullptr;
    mWriter = nullptr;
}

void DataSync::SyncBytes(void* address, size_t count) {
    if (mReader != nullptr) {
        mReader->ReadBytes(address, count);
    } else if (mWriter != nullptr) {
        mWriter->WriteBytes(address, count);
    }
}

void DataSync::SyncLong(uint32_t* field) {
    if (mReader != nullptr) {
        *field = mReader->ReadLong();
    } else if (mWriter != nullptr) {
        mWriter->WriteLong(*field);
    }
}

// Goes through the unsigned overload; when writing, `raw` comes back unchanged. A read that throws
// skips the assignment to the field.
void DataSync::SyncLong(int32_t* field) {
    auto raw = static_cast<uint32_t>(*field);
    SyncLong(&raw);
    *field = static_cast<int32_t>(raw);
}

void DataSync::SyncBool(bool* field) {
    if (mReader != nullptr) {
        *field = mReader->ReadBool();
    } else if (mWriter != nullptr) {
        mWriter->WriteBool(*field);
    }
}

void DataSync::SyncString(std::string& text) {
    if (mReader != nullptr) {
        mReader->ReadString(text);
    } else if (mWriter != nullptr) {
        mWriter->WriteString(text);
    }
}

}  // namespace Kavo
