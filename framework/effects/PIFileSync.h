#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/DataSync.h"
#include "framework/foundation/ValueTypes.h"

namespace Kavo {

/// The encodings of a particle-effect file over one DataSync, so that each record is listed once for reading and
/// writing. Two forms share it: the compact form (1-byte bools, no class tags) and the tagged form (4-byte bools and
/// a class tag before every record). Reading keeps the file's running checksum, which sums each 1024-byte block as
/// 256 words, each XORed with its place, when the reader enters the block; running past the end throws
/// DataReaderException.
class PIFileSync {
public:
    /// Reading `size` bytes at `data`; they must outlive the sync.
    PIFileSync(const uint8_t* data, size_t size, bool compact);
    /// Writing into `writer`.
    PIFileSync(DataWriter& writer, bool compact);
    PIFileSync(const PIFileSync&) = delete;
    PIFileSync& operator=(const PIFileSync&) = delete;

    bool Reading() const { return mSync.GetReader() != nullptr; }
    bool Compact() const { return mCompact; }

    void Byte(uint8_t& value);
    void Int16(int16_t& value);
    /// An int16 field held in a wider one; writing keeps the low 16 bits.
    void Int16(int32_t& value);
    void Int32(int32_t& value);
    void Float(float& value);
    /// One byte in the compact form, an int32 in the tagged form.
    void Bool(bool& value);
    /// A byte length, then the bytes (at most 255 are written).
    void Str(std::string& text);
    /// Bytes that no field holds: skipped when reading, zeros when writing.
    void Unused(size_t count);
    /// Red at byte 0, green at 4, blue at 8; read as an opaque colour.
    void Color12(Color& color);
    /// The tagged form's class tag; nothing in the compact form. Reading records "Expected 'NAME'" when the tag
    /// names another class and answers the name it found.
    std::string Tag(const char* className);
    /// A class tag naming one of several classes, for the keys of value curves: answers the name read or written.
    std::string TagOf(const std::string& className);
    /// The size of the class table after the last tag: that record's object number.
    int32_t ObjectNumber() const { return static_cast<int32_t>(mClassTable.size()); }

    size_t GetBytesLeft() const { return mSize - mPos; }
    size_t GetPosition() const { return mPos; }
    int32_t GetChecksum() const { return static_cast<int32_t>(mChecksum); }

    /// The first error met, empty while none; reading goes on after it.
    const std::string& GetError() const { return mError; }
    void SetError(const std::string& text) {
        if (mError.empty()) mError = text;
    }

    /// Throws DataReaderException when fewer than `count` bytes are left, before anything is allocated for them.
    void RequireBytes(size_t count) const;
    /// The checksum of a whole block of bytes, as the reader sums it.
    static uint32_t ChecksumOf(const uint8_t* data, size_t size);

private:
    void Raw(void* bytes, size_t count);
    std::string ReadClassName();
    void WriteClassName(const std::string& className);

    DataReader mReader;
    DataSync mSync;
    bool mCompact;
    const uint8_t* mData = nullptr;
    size_t mSize = 0;
    size_t mPos = 0;
    uint32_t mChecksum = 0;
    std::vector<std::string> mClassTable;
    std::string mError;
};

}  // namespace Kavo
