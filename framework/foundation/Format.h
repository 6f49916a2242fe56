#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "framework/foundation/FormatArgs.h"
#include "framework/foundation/FormatWriters.h"

// printf-style formatting through the framework's own engine. Beside the standard conversions it knows the flags
// '^' (digit groups), '~' (byte swap), '\'' (quotes) and ',' (digit-group separators), the letters b, B, m, C and
// S, the 64-bit marker "I64" (no other length modifier: "%ld" is the letter 'l' followed by a 'd'), and brace forms:
// "%{1:s}" picks argument 1, "%{@0:d}" reads argument 0 and writes nothing, "%{- ... -}" is a comment, and
// "%{name:spec}" calls a named conversion.
//
// Arguments are typed values. A format is scanned whole before anything is written: every argument index from 0 up
// to the highest one used must be used, and each value must be of a kind its conversion takes (an integer that
// fits 32 bits for "%d", any integer for "%I64d", a double for "%f", a text of the right width or null for "%s", a
// pointer to an int for "%n"). Anything else is an invalid format: the output is empty and the result 0.
//
// Formats are program literals or texts of the game's own string table. Text from outside goes in as an argument
// ("%s"), never as the format.

namespace xprintf {

/// Formats into `writer` (the null writer when null). Returns the characters written, -1 when the writer became
/// full (the output is then cut), or 0 for an invalid format (the writer is terminated empty).
int VFormatToWriter(TBufferWriter<char>* writer, const char* format, std::span<const Arg> args);
int VFormatToWriter(TBufferWriter<wchar_t>* writer, const wchar_t* format, std::span<const Arg> args);

template <typename Ch, typename... Args>
int FormatToWriter(TBufferWriter<Ch>* writer, const Ch* format, const Args&... args) {
    const std::array<Arg, sizeof...(Args)> list{Arg(args)...};
    return VFormatToWriter(writer, format, std::span<const Arg>(list));
}

/// Formats into `buffer`, which holds `size` characters: unlike the C library's snprintf, output of exactly `size`
/// characters fills it without a terminator and answers -1, as any longer output does. Shorter output is
/// terminated. A null buffer formats into the null writer and answers 0; a size of 0 writes nothing.
int vsnprintf(char* buffer, size_t size, const char* format, std::span<const Arg> args);
int vswprintf(wchar_t* buffer, size_t size, const wchar_t* format, std::span<const Arg> args);

template <typename... Args>
int snprintf(char* buffer, size_t size, const char* format, const Args&... args) {
    const std::array<Arg, sizeof...(Args)> list{Arg(args)...};
    return vsnprintf(buffer, size, format, std::span<const Arg>(list));
}

template <typename... Args>
int swprintf(wchar_t* buffer, size_t size, const wchar_t* format, const Args&... args) {
    const std::array<Arg, sizeof...(Args)> list{Arg(args)...};
    return vswprintf(buffer, size, format, std::span<const Arg>(list));
}

}  // namespace xprintf

namespace Kavo {

/// Formats into a new string of any length up to 1310719 characters; longer output, and an invalid format, give
/// an empty string. The first try uses 160 characters on the stack; each further try doubles a heap buffer and
/// formats again from the start.
std::string VFormatString(const char* format, std::span<const xprintf::Arg> args);
std::wstring VFormatWString(const wchar_t* format, std::span<const xprintf::Arg> args);

template <typename... Args>
std::string FormatString(const char* format, const Args&... args) {
    const std::array<xprintf::Arg, sizeof...(Args)> list{xprintf::Arg(args)...};
    return VFormatString(format, std::span<const xprintf::Arg>(list));
}

template <typename... Args>
std::string FormatString(const std::string& format, const Args&... args) {
    return FormatString(format.c_str(), args...);
}

template <typename... Args>
std::wstring FormatWString(const wchar_t* format, const Args&... args) {
    const std::array<xprintf::Arg, sizeof...(Args)> list{xprintf::Arg(args)...};
    return VFormatWString(format, std::span<const xprintf::Arg>(list));
}

template <typename... Args>
std::wstring FormatWString(const std::wstring& format, const Args&... args) {
    return FormatWString(format.c_str(), args...);
}

}  // namespace Kavo
