// The string file reader on any bytes: it either takes the file whole or fails naming a line of it, and a failure
// leaves the table in use untouched.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/foundation/Log.h"
#include "framework/readers/EncodingParser.h"
#include "fuzz/framework/readers/ReaderFuzzSupport.h"
#include "game/engine/StringTable.h"

namespace {

constexpr const char* kName = "strings.txt";

/// A table the fuzzed file replaces only when it reads whole.
void LoadKnownTable() {
    Kavo::EncodingParser parser;
    parser.SetStringSource(L"[KEEP]\nkept\n");
    if (!StringTable::LoadFrom(nullptr, parser, "known.txt")) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Kavo::SetLogSink([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    LoadKnownTable();
    Kavo::EncodingParser parser;
    if (!Kavo::EncodingParserAccess::Open(parser, data, size)) abort();
    if (StringTable::LoadFrom(nullptr, parser, kName)) {
        if (!StringTable::GetErrorText().empty()) abort();
        return 0;
    }
    if (StringTable::GetErrorText().rfind(std::string(kName) + ":", 0) != 0) abort();
    if (StringTable::Translate(L"[KEEP]") != L"kept") abort();
    return 0;
}
