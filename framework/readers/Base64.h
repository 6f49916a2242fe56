#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/foundation/Buffer.h"

namespace Kavo {

enum class Base64Kind : int32_t {
    Standard = 0,  // '+' and '/', padded with '='
    UrlSafe = 1,   // '-' and '_', not padded
};

/// The framework's base64 codec, standard or URL-safe. Decoding skips every character outside the alphabet (pads,
/// white space, line breaks, the other alphabet's two characters). Both directions take the size of their output
/// and never write past it. The alphabets and their reverse tables are built at compile time.
class Base64 {
public:
    explicit Base64(Base64Kind kind = Base64Kind::Standard) { SetKind(kind); }

    void SetKind(Base64Kind kind);
    Base64Kind GetKind() const { return mKind; }

    /// Characters of the padded text for `length` input bytes.
    static constexpr size_t EncodedLength(size_t length) { return (length + 2) / 3 * 4; }

    /// Writes the text without a terminator and returns the characters written; an output too small for the
    /// whole text ends it where the room ends.
    size_t Encode(char* output, size_t outputSize, const uint8_t* input, size_t length) const;
    /// Returns the whole bytes decoded, at most `outputSize`. The last, partial byte after a final group of two or
    /// three characters (its spare bits) is written too when there is room for it.
    size_t Decode(uint8_t* output, size_t outputSize, const char* input, size_t count) const;
    /// Makes the buffer EncodedLength(count) zero bytes, decodes into it and returns the decoded length; the
    /// buffer keeps the larger size, so the bytes are followed by zeros.
    size_t DecodeToBuffer(Buffer& buffer, const char* input, size_t count) const;

private:
    Base64Kind mKind = Base64Kind::Standard;
    char mPad = '=';  // 0 for none
    const char* mAlphabet = nullptr;
    const std::array<uint8_t, 256>* mReverse = nullptr;
};

}  // namespace Kavo
