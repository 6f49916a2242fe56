/*
 * Each field method serves both directions: it encodes the caller's value into little-endian
 * bytes, passes them through Raw, then decodes them back, so reading replaces the value and
 * writing generally returns what was stored. Raw is the one gate to the stream; when reading it
 * checks bounds, adds to the checksum and advances the position. Class tags build a table of names
 * as they pass, and later tags refer to it by index, so records must be read in the order they
 * were written.
 */
#include "framework/effects/PIFileSync.h"

#include <algorithm>
#include <cstring>

namespace Kavo {

namespace {

constexpr size_t kChecksumBlock = 1024;
constexpr int16_t kNewClassTag = -1;
constexpr uint16_t kKnownClassBit = 0x8000;
constexpr int16_t kClassSchema = 1;

// The word index restarts at 0 in each block, and the sum wraps modulo 2^32. A tail shorter than
// four bytes is left out: with size 1030, the block at 1024 has 6 bytes and adds one word. `start`
// must not exceed `size`, or the subtraction wraps.
uint32_t BlockSum(const uint8_t* data, size_t size, size_t start) {
    const size_t words = std::min(kChecksumBlock, size - start) / 4;
    uint32_t sum = 0;
    for (size_t j = 0; j < words; ++j) {
        uint32_t word = 0;
        std::memcpy(&word, data + start + 4 * j, 4);
        sum += word ^ static_cast<uint32_t>(j);
    }
    return sum;
}

}  // namespace

// mSync is bound to mReader before the reader is opened, which relies on mReader being declared
// first.
PIFileSync::PIFileSync(const uint8_t* data, size_t size, bool compact)
    : mSync(mReader), mCompact(compact), mData(data), mSize(size) {
    mReader.OpenMemory(data, size, false);
}

PIFileSync::PIFileSync(DataWriter& writer, bool compact) : mSync(writer), mCompact(compact) {}

uint32_t PIFileSync::ChecksumOf(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t start = 0; start < size; start += kChecksumBlock) sum += BlockSum(data, size, start);
    return sum;
}

void PIFileSync::RequireBytes(size_t count) const {
    // Subtracting from mSize avoids the overflow that mPos + count could meet; mPos never passes
    // mSize because Raw checks before advancing.
    if (Reading() && count > mSize - mPos) throw DataReaderException();
}

void PIFileSync::Raw(void* bytes, size_t count) {
    if (!Reading()) {
        mSync.SyncBytes(bytes, count);
        return;
    }
    RequireBytes(count);
    // The block sum is taken as the reader enters each block.
    for (size_t start = (mPos + kChecksumBlock - 1) / kChecksumBlock * kChecksumBlock; start < mPos + count;
         start += kChecksumBlock) {
        mChecksum += BlockSum(mData, mSize, start);
    }
    mSync.SyncBytes(bytes, count);
    mPos += count;
}

void PIFileSync::Byte(uint8_t& value) {
    Raw(&value, 1);
}

void PIFileSync::Int16(int16_t& value) {
    uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)};
    Raw(bytes, 2);
    value = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
}

void PIFileSync::Int16(int32_t& value) {
    auto narrow = static_cast<int16_t>(value);
    Int16(narrow);
    // Writing narrows the caller's field too: 70000 comes back as 4464.
    value = narrow;
}

void PIFileSync::Int32(int32_t& value) {
    const auto raw = static_cast<uint32_t>(value);
    uint8_t bytes[4] = {static_cast<uint8_t>(raw), static_cast<uint8_t>(raw >> 8), static_cast<uint8_t>(raw >> 16),
                        static_cast<uint8_t>(raw >> 24)};
    Raw(bytes, 4);
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                 (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

void PIFileSync::Float(float& value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    Int32(bits);
    std::memcpy(&value, &bits, 4);
}

void PIFileSync::Bool(bool& value) {
    if (mCompact) {
        uint8_t byte = value ? 1 : 0;
        Byte(byte);
        value = byte != 0;
        return;
    }
    int32_t word = value ? 1 : 0;
    Int32(word);
    value = word != 0;
}

void PIFileSync::Str(std::string& text) {
    uint8_t length = static_cast<uint8_t>(std::min<size_t>(text.size(), 255));
    Byte(length);
    if (Reading()) {
        text.assign(length, '\0');
        if (length > 0) Raw(text.data(), length);
        return;
    }
    if (length > 0) Raw(text.data(), length);
}

void PIFileSync::Unused(size_t count) {
    // Checked for the whole count first, so a skip that is too long throws before any part of it
    // is consumed.
    if (Reading()) RequireBytes(count);
    uint8_t zeros[64] = {};
    while (count > 0) {
        const size_t part = std::min(count, sizeof(zeros));
        Raw(zeros, part);
        std::memset(zeros, 0, sizeof(zeros));
        count -= part;
    }
}

void PIFileSync::Color12(Color& color) {
    uint8_t bytes[12] = {};
    bytes[0] = static_cast<uint8_t>(color.mRed);
    bytes[4] = static_cast<uint8_t>(color.mGreen);
    bytes[8] = static_cast<uint8_t>(color.mBlue);
    Raw(bytes, sizeof(bytes));
    // Runs when writing as well, so the caller's colour comes back with alpha 255.
    color = Color(bytes[0], bytes[4], bytes[8], 255);
}

std::string PIFileSync::ReadClassName() {
    int16_t tag = 0;
    Int16(tag);
    std::string name;
    auto readName = [&](int32_t length) {
        RequireBytes(static_cast<size_t>(length));
        name.assign(static_cast<size_t>(length), '\0');
        if (length > 0) Raw(name.data(), static_cast<size_t>(length));
        // A new class takes one entry for the class and one for the object.
        mClassTable.push_back(name);
        mClassTable.push_back(name);
    };
    // Must be tested before the known-class bit, since -1 is 0xFFFF and has that bit set too.
    if (tag == kNewClassTag) {
        int16_t schema = 0;
        Int16(schema);
        int16_t length = 0;
        Int16(length);
        if (length < 0) length = 0;
        readName(length);
    } else if ((static_cast<uint16_t>(tag) & kKnownClassBit) != 0) {
        const size_t entry = static_cast<uint16_t>(tag) & 0x7FFFu;
        if (entry < mClassTable.size()) {
            name = mClassTable[entry];
        } else {
            SetError("Invalid class reference");
        }
        // Every object takes an entry, even after an invalid reference, so that later indices
        // still line up.
        mClassTable.push_back(name);
    } else {
        // A tag without the high bit is itself the name's length, with no schema field.
        readName(tag);
    }
    return name;
}

void PIFileSync::WriteClassName(const std::string& className) {
    // Finds the first entry with the name. Writing A, A, B, B gives A entries 0 and 1, then tag
    // 0x8000 and entry 2; B takes 3 and 4, so its second tag is 0x8003.
    const auto known = std::find(mClassTable.begin(), mClassTable.end(), className);
    if (known != mClassTable.end()) {
        int16_t tag = static_cast<int16_t>(kKnownClassBit | static_cast<uint16_t>(known - mClassTable.begin()));
        Int16(tag);
        mClassTable.push_back(className);
        return;
    }
    int16_t tag = kNewClassTag;
    Int16(tag);
    int16_t schema = kClassSchema;
    Int16(schema);
    int16_t length = static_cast<int16_t>(className.size());
    Int16(length);
    std::string copy = className;
    Raw(copy.data(), copy.size());
    mClassTable.push_back(className);
    mClassTable.push_back(className);
}

std::string PIFileSync::TagOf(const std::string& className) {
    if (mCompact) return className;
    if (Reading()) return ReadClassName();
    WriteClassName(className);
    return className;
}

std::string PIFileSync::Tag(const char* className) {
    if (mCompact) return className;
    const std::string found = TagOf(className);
    // A mismatch is only recorded; the caller still gets the found name and reading continues.
    if (Reading() && found != className) SetError(std::string("Expected '") + className + "'");
    return found;
}

}  // namespace Kavo
