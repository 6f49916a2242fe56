#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Writing and reading a flat memory block through a byte pointer that every call moves on. The compiled font cache
// and the device-image cache build and parse their records this way. Numbers are little-endian; a string is a
// 32-bit length in bytes followed by its bytes, without terminator.
//
// The two-argument forms keep no bookkeeping: the caller owns the block, sizes it and knows where it ends. Bytes
// that come from a file are read with the forms that also take the block's end; they answer false, moving nothing
// and filling nothing, when too few bytes are left.

namespace Kavo {

void WriteRawBytes(uint8_t*& cursor, const void* data, size_t count);
/// Advances the cursor by 4 + the string's length.
void WriteRawString(uint8_t*& cursor, std::string_view text);

void ReadRawBytes(const uint8_t*& cursor, void* destination, size_t count);
void ReadRawBytes(uint8_t*& cursor, void* destination, size_t count);
void ReadRawString(const uint8_t*& cursor, std::string& text);
void ReadRawString(uint8_t*& cursor, std::string& text);

/// Reads `count` bytes when at least that many lie between the cursor and `end`.
bool ReadRawBytes(const uint8_t*& cursor, const uint8_t* end, void* destination, size_t count);
/// Reads a string when both its length and all its bytes lie before `end`; a damaged length cannot make it
/// allocate more than the block holds.
bool ReadRawString(const uint8_t*& cursor, const uint8_t* end, std::string& text);

}  // namespace Kavo
