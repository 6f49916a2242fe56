#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/foundation/Format.h"

// One format with its typed values and the text it must give; the engine's tests are tables of these.
struct FormatCase {
    const char* format;
    std::vector<xprintf::Arg> args;
    std::string expected;
};

inline std::ostream& operator<<(std::ostream& out, const FormatCase& c) {
    return out << '"' << c.format << '"';
}

struct Formatted {
    std::string text;
    int result = 0;
};

/// Formats into a roomy buffer through the engine's own entry point.
inline Formatted FormatNarrow(const char* format, const std::vector<xprintf::Arg>& args) {
    char buffer[4096];
    Formatted out;
    out.result = xprintf::vsnprintf(buffer, sizeof buffer, format, args);
    out.text = out.result >= 0 ? std::string(buffer, static_cast<size_t>(out.result)) : std::string("<full>");
    return out;
}

inline Formatted FormatWide(const wchar_t* format, const std::vector<xprintf::Arg>& args) {
    wchar_t buffer[4096];
    Formatted out;
    out.result = xprintf::vswprintf(buffer, sizeof buffer / sizeof buffer[0], format, args);
    if (out.result < 0) {
        out.text = "<full>";
        return out;
    }
    for (int i = 0; i < out.result; ++i) {
        const auto code = static_cast<uint32_t>(buffer[i]);
        out.text += code < 256 ? static_cast<char>(code) : '?';
    }
    return out;
}

inline std::wstring Widen(const std::string& text) {
    std::wstring wide;
    for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}
