// Decodes untrusted bytes with the buffer's UTF-8 reader. Every character must be one the decoder accepts, and
// encoding the characters again in their shortest form must give back a prefix of the input (after a dropped
// byte-order mark): the decoder accepts no overlong form and never invents a character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"

namespace {

void Encode(uint32_t code, std::vector<uint8_t>& out) {
    if (code < 0x80) {
        out.push_back(static_cast<uint8_t>(code));
        return;
    }
    // Lead marks and payload limits of the 2- to 5-byte forms.
    struct Form {
        uint32_t limit;
        uint8_t mark;
        int length;
    };
    constexpr Form kForms[] = {{0x800, 0xC0, 2}, {0x10000, 0xE0, 3}, {0x200000, 0xF0, 4}, {0x4000000, 0xF8, 5}};
    for (const Form& form : kForms) {
        if (code >= form.limit) continue;
        const int shift = 6 * (form.length - 1);
        out.push_back(static_cast<uint8_t>(form.mark | (code >> shift)));
        for (int s = shift - 6; s >= 0; s -= 6) out.push_back(static_cast<uint8_t>(0x80 | ((code >> s) & 0x3F)));
        return;
    }
    std::abort();  // no accepted sequence decodes this high
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::Buffer buffer;
    buffer.SetData(data, size);
    const std::wstring text = buffer.UTF8ToWString();
    std::vector<uint8_t> encoded;
    const uint8_t kMark[] = {0xEF, 0xBB, 0xBF};
    if (size >= 3 && std::memcmp(data, kMark, 3) == 0) encoded.assign(kMark, kMark + 3);
    for (wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF) std::abort();
        Encode(code, encoded);
    }
    if (encoded.size() > size || (!encoded.empty() && std::memcmp(encoded.data(), data, encoded.size()) != 0))
        std::abort();
    return 0;
}
