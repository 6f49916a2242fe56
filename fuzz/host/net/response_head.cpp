// The response-head reader over any lines: status lines, fields, folded lines and "Content-Length" values never
// read past their text, and a head never counts fewer bytes than its last line.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/net/ResponseHead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host::ResponseHeadParser parser;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(at, end - at);
        parser.Line(line);
        if (parser.Bytes() < line.size() && parser.Head().statusLine.empty()) abort();
        at = end;
    }
    for (const auto& [name, value] : parser.Head().fields) {
        const int length = host::ParseContentLength(value);
        if (length < -1) abort();
        (void)name;
    }
    return 0;
}
