#pragma once

#include <string>
#include <string_view>

namespace host {

/// The code points of UTF-8 text. A byte that does not begin a well-formed sequence (a stray continuation byte, a
/// cut or overlong sequence, a surrogate, a value above U+10FFFF) is dropped and decoding goes on at the next byte.
std::u32string DecodeUtf8Lenient(std::string_view text);

}  // namespace host
