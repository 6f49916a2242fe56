/*
 * Converts between bytes and Base64 text in a standard or a URL-safe alphabet. SetKind selects the
 * alphabet, its reverse table and the padding character together, and Encode and Decode work from
 * those three. Both write into a caller's buffer, stop at its size without reporting an error and
 * return the count written or decoded. DecodeToBuffer allocates the space first and then uses
 * Decode.
 */
#include "framework/readers/Base64.h"

#include <algorithm>

namespace Kavo {

namespace {

constexpr char kStandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kUrlSafeAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// Lies outside the index range 0 to 63, so it cannot be mistaken for a character's value.
constexpr uint8_t kNotInAlphabet = 65;
constexpr size_t kAlphabetSize = 64;

/// Entry c is the index of character c in the alphabet, kNotInAlphabet for every other byte.
constexpr std::array<uint8_t, 256> BuildReverseTable(const char (&alphabet)[kAlphabetSize + 1]) {
    std::array<uint8_t, 256> table{};
    table.fill(kNotInAlphabet);
    // The loop stops before the string's terminator, so a zero byte counts as outside the
    // alphabet. The cast keeps the index from going negative where char is signed.
    for (size_t i = 0; i < kAlphabetSize; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<uint8_t>(i);
    return table;
}

constexpr std::array<uint8_t, 256> kStandardReverse = BuildReverseTable(kStandardAlphabet);
constexpr std::array<uint8_t, 256> kUrlSafeReverse = BuildReverseTable(kUrlSafeAlphabet);

static_assert(kStandardReverse['A'] == 0 && kStandardReverse['/'] == 63 && kStandardReverse['='] == kNotInAlphabet);
static_assert(kUrlSafeReverse['_'] == 63 && kUrlSafeReverse['+'] == kNotInAlphabet);

}  // namespace

void Base64::SetKind(Base64Kind kind) {
    // Any value other than UrlSafe falls back to Standard.
    mKind = kind == Base64Kind::UrlSafe ? Base64Kind::UrlSafe : Base64Kind::Standard;
    const bool urlSafe = mKind == Base64Kind::UrlSafe;
    mAlphabet = urlSafe ? kUrlSafeAlphabet : kStandardAlphabet;
    mReverse = urlSafe ? &kUrlSafeReverse : &kStandardReverse;
    // A zero here means that Encode adds no padding.
    mPad = urlSafe ? '\0' : '=';
}

// No terminator is written, and output that does not fit is dropped, so a result equal to
// outputSize may have been cut short.
size_t Base64::Encode(char* output, size_t outputSize, const uint8_t* input, size_t length) const {
    if (output == nullptr || input == nullptr) return 0;
    size_t written = 0;
    const auto put = [&](char c) {
        if (written < outputSize) output[written++] = c;
    };
    size_t i = 0;
    // Three bytes make four 6-bit indexes: 77, 97, 110 give 19, 22, 5, 46, which is "TWFu".
    for (; i + 3 <= length; i += 3) {
        const uint8_t b0 = input[i], b1 = input[i + 1], b2 = input[i + 2];
        put(mAlphabet[b0 >> 2]);
        put(mAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        put(mAlphabet[((b1 & 15) << 2) | (b2 >> 6)]);
        put(mAlphabet[b2 & 63]);
    }
    const size_t rest = length - i;
    // The missing low bits are filled with zeros. The single byte 77 gives "TQ==", and 77, 97 give
    // "TWE="; the URL-safe kind leaves out the equals signs.
    if (rest == 1) {
        const uint8_t b0 = input[i];
        put(mAlphabet[b0 >> 2]);
        put(mAlphabet[(b0 & 3) << 4]);
        if (mPad != '\0') {
            put(mPad);
            put(mPad);
        }
    } else if (rest == 2) {
        const uint8_t b0 = input[i], b1 = input[i + 1];
        put(mAlphabet[b0 >> 2]);
        put(mAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        put(mAlphabet[(b1 & 15) << 2]);
        if (mPad != '\0') put(mPad);
    }
    return written;
}

size_t Base64::Decode(uint8_t* output, size_t outputSize, const char* input, size_t count) const {
    if (output == nullptr || input == nullptr) return 0;
    size_t produced = 0;  // whole bytes moved past
    size_t valid = 0;     // characters of the alphabet seen
    // The byte under construction is kept aside and stored as it grows, so that nothing lands past the output.
    uint8_t current = 0;
    const auto store = [&]() {
        if (produced < outputSize) output[produced] = current;
    };
    for (size_t i = 0; i < count && produced < outputSize; ++i) {
        const uint8_t value = (*mReverse)[static_cast<unsigned char>(input[i])];
        // Line breaks, padding and other foreign characters are skipped without advancing valid,
        // so they do not disturb the grouping in fours.
        if (value == kNotInAlphabet) continue;
        switch (valid++ % 4) {
            case 0:
                current = static_cast<uint8_t>(value << 2);
                store();
                break;
            case 1:
                current = static_cast<uint8_t>(current + (value >> 4));
                store();
                ++produced;
                // The low bits start the next byte, which is stored at once but not yet counted.
                // Decoding "TQ==" returns 1 with the byte 77, yet also writes a 0 after it if
                // there is room.
                current = static_cast<uint8_t>((value << 4) & 255);
                store();
                break;
            case 2:
                current = static_cast<uint8_t>(current + (value >> 2));
                store();
                ++produced;
                current = static_cast<uint8_t>((value << 6) & 255);
                store();
                break;
            case 3:
                current = static_cast<uint8_t>(current + value);
                store();
                ++produced;
                break;
        }
    }
    return std::min(produced, outputSize);
}

size_t Base64::DecodeToBuffer(Buffer& buffer, const char* input, size_t count) const {
    const size_t size = std::min(EncodedLength(count), Buffer::kMaxBytes);
    buffer.Allocate(size);
    if (size == 0) return 0;
    // Decode cannot change the buffer's length, so the returned count, not that length, tells how
    // many bytes are decoded data.
    return Decode(buffer.GetDataPtr(), static_cast<size_t>(buffer.GetDataLen()), input, count);
}

}  // namespace Kavo
