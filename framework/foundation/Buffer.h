#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/Matrices.h"
#include "framework/foundation/ValueTypes.h"

namespace Kavo {

/// The growable in-memory byte stream behind cached fonts and images, effect and animation files read into memory,
/// the binary form of JSON documents, telemetry queues and settings stored as byte blocks. It keeps separate read
/// and write positions counted in bits; bit n of the stream is bit n % 8 of storage byte n / 8, from the least
/// significant bit. Multi-byte values are stored low byte first.
///
/// Nothing here fails or throws. A read beyond the stored bytes yields zero and leaves the read position where it
/// was, so a short record reads as zeros from the point where the data ran out; callers that must know ask AtEnd or
/// GetBitsLeft. The read bound is the storage, not the data size, so the unused high bits of a partly written last
/// byte can be read.
///
/// Writes append: the write position is expected to stand at the end of the data. Every bit count is a signed
/// 32-bit value, so the storage never grows past kMaxBytes; a write that would take it further is dropped whole,
/// and SetData, Allocate and Resize keep only the first kMaxBytes.
class Buffer {
public:
    static constexpr size_t kMaxBytes = INT32_MAX / 8;

    Buffer() = default;
    Buffer(const Buffer&) = default;
    Buffer& operator=(const Buffer&) = default;
    Buffer(Buffer&&) = default;
    Buffer& operator=(Buffer&&) = default;
    virtual ~Buffer();

    // ---- Writing ------------------------------------------------------------------------------------------------

    void WriteByte(uint8_t value);
    void WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
    void WriteInt8(int8_t value) { WriteByte(static_cast<uint8_t>(value)); }
    void WriteShort(int16_t value);
    void WriteInt16(int16_t value) { WriteShort(value); }
    void WriteLong(int32_t value);
    void WriteInt32(int32_t value) { WriteLong(value); }
    void WriteInt64(int64_t value);
    void WriteDouble(double value);
    /// A 16-bit length (the byte count modulo 65536), then every byte. Past 32767 bytes it does not read back,
    /// since ReadString takes the length as signed.
    void WriteString(std::string_view text);
    /// A 16-bit character count, then 4 bytes per character; the same 32767 limit as WriteString.
    void WriteWString(std::wstring_view text);
    /// Byte-aligned blocks append in one step; otherwise byte by byte through WriteByte.
    void WriteBytes(const void* data, size_t length);
    /// The text's bytes and then "\r\n", without a length.
    void WriteLine(std::string_view text);
    /// A 32-bit length, then the bytes.
    void WriteBuffer(const std::vector<uint8_t>& bytes);
    /// Another buffer's whole storage as a block, whatever its positions.
    void WriteBuffer(const Buffer& other);

    // ---- Reading ------------------------------------------------------------------------------------------------

    uint8_t ReadByte();
    bool ReadBoolean() { return ReadByte() != 0; }
    int8_t ReadInt8() { return static_cast<int8_t>(ReadByte()); }
    int16_t ReadShort();
    int16_t ReadInt16() { return ReadShort(); }
    int32_t ReadLong();
    int32_t ReadInt32() { return ReadLong(); }
    int64_t ReadInt64();
    float ReadFloat();
    double ReadDouble();
    /// A negative length gives the empty string and reads nothing more.
    std::string ReadString();
    std::wstring ReadWString();
    /// Fills `length` bytes (zeros past the end of the storage) and returns `length`.
    size_t ReadBytes(void* destination, size_t length);
    /// Reads a block written by WriteBuffer into `bytes`. A negative length, or one beyond this buffer's whole
    /// storage (which only a damaged record holds), gives an empty block and reads nothing more; a length within
    /// the storage but past the bytes left reads zeros for the missing part.
    void ReadBuffer(std::vector<uint8_t>& bytes);
    /// The same into another buffer's storage, whose data size and write position become the block's length;
    /// its read position stays where it was.
    void ReadBuffer(Buffer& other);
    /// Nine floats row by row.
    KavoTransform2D ReadTransform();
    /// Two doubles, x then y, each narrowed to float.
    TPoint<float> ReadPoint();

    // ---- Contents and positions ---------------------------------------------------------------------------------

    /// The storage becomes a copy of the block; data size and write position become its length; the read
    /// position stays.
    void SetData(const void* data, size_t length);
    void SetData(const std::vector<uint8_t>& bytes) { SetData(bytes.data(), bytes.size()); }
    void Clear();
    void SeekFront() { mReadBitPos = 0; }
    /// Clears, then makes the storage `length` zero bytes of data, for a caller that fills it through GetDataPtr.
    void Allocate(size_t length);
    /// Makes room for that many bytes in all without changing the contents, so later writes need not move them.
    void Reserve(size_t length) { mData.reserve(length < kMaxBytes ? length : kMaxBytes); }
    /// Sets the storage and the data size to `length` bytes (new bytes zero), pulling back positions beyond it.
    void Resize(size_t length);

    /// Null when the storage is empty.
    uint8_t* GetDataPtr() { return mData.empty() ? nullptr : mData.data(); }
    const uint8_t* GetDataPtr() const { return mData.empty() ? nullptr : mData.data(); }
    /// The data size rounded up to whole bytes.
    int32_t GetDataLen() const { return static_cast<int32_t>((static_cast<int64_t>(mDataBitSize) + 7) / 8); }
    bool AtEnd() const { return mReadBitPos >= mDataBitSize; }
    int32_t GetBitsLeft() const { return AtEnd() ? 0 : mDataBitSize - mReadBitPos; }
    int32_t GetBytesLeft() const { return GetBitsLeft() / 8; }

    int32_t GetReadBitPos() const { return mReadBitPos; }
    /// Moves the read position, e.g. back to a noted place or up to a whole byte. Negative positions become 0.
    void SetReadBitPos(int32_t bits) { mReadBitPos = bits < 0 ? 0 : bits; }
    int32_t GetWriteBitPos() const { return mWriteBitPos; }
    int32_t GetDataBitLen() const { return mDataBitSize; }
    /// Declares how many bits of the storage hold data, after a caller sized and filled the storage itself. The
    /// length is kept within 0 and the storage, so GetDataLen never promises bytes that are not there.
    void SetDataBitLen(int32_t bits);

    /// Decodes the first GetDataLen bytes of the storage as UTF-8, whatever the read position. A leading U+FEFF is
    /// dropped; decoding stops at the first rejected or truncated sequence.
    std::wstring UTF8ToWString() const;

private:
    /// True when `extraBytes` more may be appended without passing kMaxBytes.
    bool HasRoomFor(size_t extraBytes) const;
    void AdvanceWrite(size_t bytes);

    std::vector<uint8_t> mData;
    int32_t mDataBitSize = 0;
    int32_t mReadBitPos = 0;
    int32_t mWriteBitPos = 0;
};

}  // namespace Kavo
