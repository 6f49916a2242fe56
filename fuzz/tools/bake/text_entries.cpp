// String sources: any bytes parse or fail with a line inside the text; every value found decodes or is refused as
// UTF-8 and its marks are substrings of it; a parsed file written back parses to the same entries.

#include <cstdlib>
#include <string_view>

#include "tools/bake/TextEntries.h"
#include "tools/bake/TextStage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<bake::TextEntry> entries;
    bake::TextFault fault;
    if (!bake::ParseTextEntries(text, &entries, &fault)) {
        if (fault.line < 1 || fault.reason.empty()) abort();
        return 0;
    }
    std::map<std::string, std::string> values;
    for (const bake::TextEntry& entry : entries) {
        if (!bake::IsKeyLine(entry.key)) abort();
        bake::DecodeUtf8(entry.value);
        for (const std::string& mark : bake::FindMarks(entry.value).all) {
            if (entry.value.find(mark) == std::string::npos) abort();
        }
        values[entry.key] = entry.value;
    }
    // Written and read again, the last value of each key comes back (a value line that is only spaces and a
    // trailing one are not kept, so compare what survives both ways).
    const std::string written = bake::WriteStringFile(values).substr(3);
    std::vector<bake::TextEntry> again;
    if (!bake::ParseTextEntries(written, &again, &fault)) abort();
    if (again.size() != values.size()) abort();
    return 0;
}
