/*
 * Moves values in and out of a byte vector, with bit positions for the next read, the next write
 * and the end of the data. Wider writes are cut into bytes and end in WriteByte or WriteBytes,
 * which check the size limit, append and then call AdvanceWrite. Wider reads are put together from
 * ReadByte or ReadBytes, where running out of storage turns into zeros. Nothing in the stream
 * marks a value's type, so a reader must make its calls in the writer's order.
 */
#include "framework/foundation/Buffer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>

#include "framework/foundation/StringUtils.h"

namespace Kavo {

namespace {

constexpr int kBitsPerByte = 8;
constexpr uint8_t kCarriageReturn = '\r';
constexpr uint8_t kLineFeed = '\n';

/// True when [data, data + length) lies inside `storage`, which an append or an assign must not read from while it
/// reallocates.
bool Overlaps(const std::vector<uint8_t>& storage, const void* data, size_t length) {
    if (storage.empty() || data == nullptr || length == 0) return false;
    const auto* first = static_cast<const uint8_t*>(data);
    const uint8_t* begin = storage.data();
    const uint8_t* end = begin + storage.size();
    // std::less orders pointers into unrelated blocks, for which a plain < gives no specified
    // result.
    const std::less<const uint8_t*> before;
    return before(first, end) && before(begin, first + length);
}

// Fits 32 bits because callers keep bytes within kMaxBytes: 268435455 bytes are 2147483640 bits.
int32_t BitsOf(size_t bytes) {
    return static_cast<int32_t>(bytes * kBitsPerByte);
}

}  // namespace

Buffer::~Buffer() = default;

// ---- Writing ----------------------------------------------------------------------------------------------------

bool Buffer::HasRoomFor(size_t extraBytes) const {
    // The first test keeps the subtraction in the second from wrapping below zero.
    return extraBytes <= kMaxBytes && mData.size() <= kMaxBytes - extraBytes;
}

void Buffer::AdvanceWrite(size_t bytes) {
    mWriteBitPos += BitsOf(bytes);
    // A write extends the data size when it passes the old end but never shrinks it.
    mDataBitSize = std::max(mDataBitSize, mWriteBitPos);
}

void Buffer::WriteByte(uint8_t value) {
    if (!HasRoomFor(1)) return;
    const int shift = mWriteBitPos % kBitsPerByte;
    if (shift == 0) {
        mData.push_back(value);
    } else {
        // The low bits of the value fill the free high bits of the partly written byte; the rest start a new one.
        const auto index = static_cast<size_t>(mWriteBitPos / kBitsPerByte);
        if (index < mData.size()) mData[index] = static_cast<uint8_t>(mData[index] | (value << shift));
        mData.push_back(static_cast<uint8_t>(value >> (kBitsPerByte - shift)));
    }
    AdvanceWrite(1);
}

void Buffer::WriteShort(int16_t value) {
    // Made unsigned first, so that the shift works on the plain bit pattern: -2 is 0xFFFE and is
    // stored as FE, FF.
    const auto bits = static_cast<uint16_t>(value);
    WriteByte(static_cast<uint8_t>(bits));
    WriteByte(static_cast<uint8_t>(bits >> 8));
}

void Buffer::WriteLong(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) WriteByte(static_cast<uint8_t>(bits >> shift));
}

void Buffer::WriteInt64(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8) WriteByte(static_cast<uint8_t>(bits >> shift));
}

void Buffer::WriteDouble(double value) {
    // The bit pattern is stored, not a converted number, so negative zero and NaN come back as
    // they were.
    WriteInt64(std::bit_cast<int64_t>(value));
}

void Buffer::WriteString(std::string_view text) {
    WriteShort(static_cast<int16_t>(static_cast<uint16_t>(text.size())));
    WriteBytes(text.data(), text.size());
}

void Buffer::WriteWString(std::wstring_view text) {
    WriteShort(static_cast<int16_t>(static_cast<uint16_t>(text.size())));
    // Four bytes a character whatever the width of wchar_t, so 'A' is 41 00 00 00. They are
    // gathered first so that the characters go in through one WriteBytes call, which takes them
    // all or none.
    std::vector<uint8_t> units;
    units.reserve(text.size() * 4);
    for (wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        for (int shift = 0; shift < 32; shift += 8) units.push_back(static_cast<uint8_t>(code >> shift));
    }
    WriteBytes(units.data(), units.size());
}

void Buffer::WriteBytes(const void* data, size_t length) {
    if (data == nullptr || length == 0 || !HasRoomFor(length)) return;
    // Inserting a vector's own bytes into itself is not allowed, as growth may move them. The copy
    // is a separate block, so the nested call passes this test and does not recurse again.
    if (Overlaps(mData, data, length)) {
        const std::vector<uint8_t> copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
        WriteBytes(copy.data(), copy.size());
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (mWriteBitPos % kBitsPerByte != 0) {
        for (size_t i = 0; i < length; ++i) WriteByte(bytes[i]);
        return;
    }
    mData.insert(mData.end(), bytes, bytes + length);
    AdvanceWrite(length);
}

void Buffer::WriteLine(std::string_view text) {
    WriteBytes(text.data(), text.size());
    const uint8_t lineEnd[] = {kCarriageReturn, kLineFeed};
    WriteBytes(lineEnd, sizeof lineEnd);
}

void Buffer::WriteBuffer(const std::vector<uint8_t>& bytes) {
    // An empty vector still writes its four length bytes, which ReadBuffer turns back into an
    // empty block.
    WriteLong(static_cast<int32_t>(static_cast<uint32_t>(bytes.size())));
    WriteBytes(bytes.data(), bytes.size());
}

void Buffer::WriteBuffer(const Buffer& other) {
    if (&other == this) {
        const std::vector<uint8_t> copy = mData;  // the length is taken before this buffer grows
        WriteBuffer(copy);
        return;
    }
    WriteBuffer(other.mData);
}

// ---- Reading ----------------------------------------------------------------------------------------------------

uint8_t Buffer::ReadByte() {
    // An unaligned read needs the next byte as well, hence the rounding up.
    const int64_t lastByte = (static_cast<int64_t>(mReadBitPos) + 7) / kBitsPerByte;
    // With two bytes stored, a read at bit 8 passes, since 15 / 8 = 1, but one at bit 9 gives 16 /
    // 8 = 2 and returns 0 without moving. The 64-bit sum leaves room for positions near INT32_MAX.
    if (lastByte >= static_cast<int64_t>(mData.size())) return 0;
    const auto index = static_cast<size_t>(mReadBitPos / kBitsPerByte);
    const int shift = mReadBitPos % kBitsPerByte;
    uint8_t value = mData[index];
    // The high bits left in this byte become the low bits of the result. At shift 3, bytes F8 and
    // 01 give 1F | 20 = 3F. The check above guarantees that index + 1 exists.
    if (shift != 0)
        value = static_cast<uint8_t>((mData[index] >> shift) | (mData[index + 1] << (kBitsPerByte - shift)));
    mReadBitPos += kBitsPerByte;
    return value;
}

int16_t Buffer::ReadShort() {
    // Two statements, because the operands of a single expression could be evaluated in either
    // order and swap the bytes.
    const uint16_t low = ReadByte();
    const uint16_t high = ReadByte();
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}

int32_t Buffer::ReadLong() {
    uint32_t bits = 0;
    // Widened to unsigned before shifting, so that a top byte of 0x80 or more reaches the sign bit
    // without signed overflow.
    for (int shift = 0; shift < 32; shift += 8) bits |= static_cast<uint32_t>(ReadByte()) << shift;
    return static_cast<int32_t>(bits);
}

int64_t Buffer::ReadInt64() {
    uint64_t bits = 0;
    for (int shift = 0; shift < 64; shift += 8) bits |= static_cast<uint64_t>(ReadByte()) << shift;
    return static_cast<int64_t>(bits);
}

float Buffer::ReadFloat() {
    return std::bit_cast<float>(ReadLong());
}

double Buffer::ReadDouble() {
    return std::bit_cast<double>(ReadInt64());
}

std::string Buffer::ReadString() {
    const int16_t length = ReadShort();
    if (length <= 0) return {};
    // A cut record still gives a string of the declared length, with '\0' characters for the
    // missing end.
    std::string text(static_cast<size_t>(length), '\0');
    ReadBytes(text.data(), text.size());
    return text;
}

std::wstring Buffer::ReadWString() {
    const int16_t length = ReadShort();
    if (length <= 0) return {};
    std::wstring text;
    text.reserve(static_cast<size_t>(length));
    for (int16_t i = 0; i < length; ++i) text.push_back(static_cast<wchar_t>(static_cast<uint32_t>(ReadLong())));
    return text;
}

size_t Buffer::ReadBytes(void* destination, size_t length) {
    auto* out = static_cast<uint8_t*>(destination);
    size_t done = 0;
    if (mReadBitPos % kBitsPerByte == 0) {
        // Byte-aligned: what the storage holds is copied at once, exactly as byte-by-byte reads would take it.
        const auto index = static_cast<size_t>(mReadBitPos / kBitsPerByte);
        // SetReadBitPos can place the position past the storage; without the test the unsigned
        // subtraction would wrap to a huge count.
        const size_t available = index < mData.size() ? mData.size() - index : 0;
        done = std::min(length, available);
        if (done != 0) std::memcpy(out, mData.data() + index, done);
        // Moves by the copied bytes alone. With 3 bytes left and 5 asked for, the position
        // advances 24 bits and the loop below fills two zeros.
        mReadBitPos += BitsOf(done);
    }
    for (; done < length; ++done) out[done] = ReadByte();
    return length;
}

void Buffer::ReadBuffer(std::vector<uint8_t>& bytes) {
    // Read into a fresh block first, so that a buffer can read a block into its own storage.
    std::vector<uint8_t> block;
    const int32_t length = ReadLong();
    // Limits the allocation to the size of the storage already held. From the front of a 10-byte
    // storage, a length of 8 passes and yields six stored bytes and two zeros; a length of 11
    // yields an empty block.
    if (length > 0 && static_cast<size_t>(length) <= mData.size()) {
        block.resize(static_cast<size_t>(length));
        ReadBytes(block.data(), block.size());
    }
    bytes = std::move(block);
}

void Buffer::ReadBuffer(Buffer& other) {
    std::vector<uint8_t> block;
    ReadBuffer(block);
    other.mData = std::move(block);
    other.mDataBitSize = BitsOf(other.mData.size());
    other.mWriteBitPos = other.mDataBitSize;
}

KavoTransform2D Buffer::ReadTransform() {
    KavoTransform2D transform;
    // Each ReadFloat moves the position, so the order of this list is the stored order.
    for (float* cell : {&transform.m00, &transform.m01, &transform.m02, &transform.m10, &transform.m11, &transform.m12,
                        &transform.m20, &transform.m21, &transform.m22}) {
        *cell = ReadFloat();
    }
    return transform;
}

TPoint<float> Buffer::ReadPoint() {
    // Read into named values first: as constructor arguments the two reads could run in either
    // order.
    const double x = ReadDouble();
    const double y = ReadDouble();
    return TPoint<float>(static_cast<float>(x), static_cast<float>(y));
}

// ---- Contents and positions -------------------------------------------------------------------------------------

void Buffer::SetData(const void* data, size_t length) {
    if (data == nullptr) length = 0;
    length = std::min(length, kMaxBytes);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Copied before mData is replaced, so the source may lie inside this buffer's own storage.
    std::vector<uint8_t> copy(bytes, bytes + length);
    mData = std::move(copy);
    mDataBitSize = BitsOf(length);
    mWriteBitPos = mDataBitSize;
}

void Buffer::Clear() {
    mData.clear();
    mDataBitSize = 0;
    mReadBitPos = 0;
    mWriteBitPos = 0;
}

void Buffer::Allocate(size_t length) {
    Clear();
    length = std::min(length, kMaxBytes);
    mData.assign(length, 0);
    // Clear left both positions at 0 and only the data size is set, so the caller's bytes are read
    // from the front.
    mDataBitSize = BitsOf(length);
}

void Buffer::Resize(size_t length) {
    length = std::min(length, kMaxBytes);
    mDataBitSize = BitsOf(length);
    // Shrinking to 4 bytes pulls a position at bit 48 back to bit 32; growing leaves both
    // positions alone.
    mReadBitPos = std::min(mReadBitPos, mDataBitSize);
    mWriteBitPos = std::min(mWriteBitPos, mDataBitSize);
    mData.resize(length, 0);
}

void Buffer::SetDataBitLen(int32_t bits) {
    // With 3 bytes stored, 30 becomes 24 and -1 becomes 0.
    mDataBitSize = std::clamp(bits, 0, BitsOf(mData.size()));
}

std::wstring Buffer::UTF8ToWString() const {
    // The data may be declared shorter than the storage, and bytes past it are not decoded; 12
    // bits count as 2 bytes.
    const size_t length = std::min(static_cast<size_t>(GetDataLen()), mData.size());
    std::wstring text;
    text.reserve(length);
    const uint8_t* cursor = mData.data();
    const uint8_t* const end = cursor + length;
    constexpr uint32_t kByteOrderMark = 0xFEFF;
    bool first = true;
    while (cursor < end) {
        uint32_t codePoint = 0;
        // The loop relies on this call to move the cursor on. A result of 0 ends decoding and
        // keeps the text gathered so far.
        if (DecodeUtf8Char(&cursor, static_cast<size_t>(end - cursor), &codePoint) == 0) break;
        if (!(first && codePoint == kByteOrderMark)) text.push_back(static_cast<wchar_t>(codePoint));
        // Cleared after one character, so a later U+FEFF stays in the text.
        first = false;
    }
    return text;
}

}  // namespace Kavo
