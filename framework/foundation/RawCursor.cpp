/*
 * Copies bytes and length-prefixed strings through a pointer that each call advances past what it
 * handled. The forms without an end trust the caller's block size; the forms with one measure the
 * remaining bytes first and then do the same copy.
 */
#include "framework/foundation/RawCursor.h"

#include <cstring>

namespace Kavo {

namespace {

constexpr size_t kLengthBytes = 4;

uint32_t DecodeLength(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// A null pointer or a cursor past the end counts as nothing left, so the checked reads fail
// instead of subtracting unrelated pointers.
size_t BytesLeft(const uint8_t* cursor, const uint8_t* end) {
    return (cursor == nullptr || end == nullptr || end < cursor) ? 0 : static_cast<size_t>(end - cursor);
}

}  // namespace

void WriteRawBytes(uint8_t*& cursor, const void* data, size_t count) {
    // An empty view may carry a null pointer, which memcpy must not receive even for zero bytes.
    if (count != 0) std::memcpy(cursor, data, count);
    cursor += count;
}

void WriteRawString(uint8_t*& cursor, std::string_view text) {
    const auto length = static_cast<uint32_t>(text.size());
    const uint8_t lengthBytes[kLengthBytes] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                               static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    WriteRawBytes(cursor, lengthBytes, kLengthBytes);
    WriteRawBytes(cursor, text.data(), text.size());
}

void ReadRawBytes(const uint8_t*& cursor, void* destination, size_t count) {
    if (count != 0) std::memcpy(destination, cursor, count);
    cursor += count;
}

void ReadRawBytes(uint8_t*& cursor, void* destination, size_t count) {
    // A uint8_t* cannot bind to a const uint8_t*& parameter, so a const copy does the reading.
    const uint8_t* position = cursor;
    ReadRawBytes(position, destination, count);
    cursor += count;
}

void ReadRawString(const uint8_t*& cursor, std::string& text) {
    const uint32_t length = DecodeLength(cursor);
    cursor += kLengthBytes;
    text.resize(length);
    ReadRawBytes(cursor, text.data(), length);
}

void ReadRawString(uint8_t*& cursor, std::string& text) {
    const uint8_t* position = cursor;
    ReadRawString(position, text);
    cursor += position - cursor;
}

bool ReadRawBytes(const uint8_t*& cursor, const uint8_t* end, void* destination, size_t count) {
    if (count > BytesLeft(cursor, end)) return false;
    ReadRawBytes(cursor, destination, count);
    return true;
}

bool ReadRawString(const uint8_t*& cursor, const uint8_t* end, std::string& text) {
    const size_t left = BytesLeft(cursor, end);
    if (left < kLengthBytes) return false;
    const uint32_t length = DecodeLength(cursor);
    // The subtraction cannot wrap, as at least 4 bytes are left. With 10 left, a length of 6
    // passes and 7 fails before the cursor or text changes.
    if (length > left - kLengthBytes) return false;
    cursor += kLengthBytes;
    text.assign(reinterpret_cast<const char*>(cursor), length);
    cursor += length;
    return true;
}

}  // namespace Kavo
