#pragma once

#include <string_view>

// How the JSON reader turns a number token into a double: the longest prefix of the token that reads as a decimal
// floating-point number, whatever the process locale; out of range gives infinity with the sign above and zero
// below. Most tokens are short decimals that two exact doubles give in one correctly rounded operation; the rest go
// through the full conversion, which is the reference for both.

namespace Kavo::JsonNumbers {

/// False when no prefix of the text is a number.
bool ReadDouble(std::string_view text, double* value);
/// ReadDouble by the full conversion alone.
bool ReadDoublePlain(std::string_view text, double* value);
/// The short-decimal path alone: false, leaving the value, when the whole text is not a decimal it can give
/// exactly (at most 19 digits worth at most 2^53, and a power of ten of at most 22 either way).
bool ReadShortDecimal(std::string_view text, double* value);

}  // namespace Kavo::JsonNumbers
