#include "host/core/Utf8.h"

#include <cstdint>

namespace host {

namespace {

/// The length of the sequence a lead byte begins and the bits it carries; 0 for a byte that begins none.
struct Lead {
    int length;
    char32_t bits;
};

Lead ReadLead(uint8_t b) {
    if (b < 0x80) return {1, b};
    if ((b & 0xE0) == 0xC0) return {2, char32_t(b & 0x1F)};
    if ((b & 0xF0) == 0xE0) return {3, char32_t(b & 0x0F)};
    if ((b & 0xF8) == 0xF0) return {4, char32_t(b & 0x07)};
    return {0, 0};
}

constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};  // below these a sequence is overlong

}  // namespace

std::u32string DecodeUtf8Lenient(std::string_view text) {
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        Lead lead = ReadLead(uint8_t(text[i]));
        if (lead.length == 0 || i + size_t(lead.length) > text.size()) {
            ++i;
            continue;
        }
        char32_t c = lead.bits;
        bool formed = true;
        for (int k = 1; k < lead.length && formed; ++k) {
            auto b = uint8_t(text[i + size_t(k)]);
            formed = (b & 0xC0) == 0x80;
            c = (c << 6) | (b & 0x3F);
        }
        bool valid = formed && c >= kSmallest[lead.length] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
        if (!valid) {
            ++i;
            continue;
        }
        out.push_back(c);
        i += size_t(lead.length);
    }
    return out;
}

}  // namespace host
