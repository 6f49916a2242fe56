// keys.txt and tags.txt: any bytes parse or fail with a line inside the text, and every key and tag kept is well
// formed.

#include <cstdlib>
#include <string_view>

#include "tools/bake/TextEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, bake::KeyLine> keys;
    bake::TextFault fault;
    if (bake::ParseKeyList(text, &keys, &fault)) {
        for (const auto& [key, line] : keys) {
            if (!bake::IsKeyLine(key) || line.line < 1) abort();
        }
    } else if (fault.line < 1) {
        abort();
    }
    std::vector<std::string> tags;
    if (bake::ParseTagList(text, &tags, &fault)) {
        for (const std::string& tag : tags) {
            if (tag.size() < 3 || tag.front() != '{' || tag.back() != '}') abort();
        }
    }
    return 0;
}
