// Every decoder over any bytes: the first byte picks the kind (or leaves the choice to the mark), the reader must
// end after at most one step per byte and never report a character past what the bytes can hold.

#include <cstdlib>

#include "fuzz/framework/readers/ReaderFuzzSupport.h"

using Kavo::EncodingParser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    EncodingParser parser;
    if (selector < 5) parser.SetEncoding(static_cast<EncodingParser::EncodingType>(selector));
    if (!Kavo::EncodingParserAccess::Open(parser, data + 1, size - 1)) abort();

    // Every character consumes at least one byte, and put-backs come out before the file goes on.
    size_t steps = 0;
    for (;;) {
        wchar_t c = 0;
        const EncodingParser::GetCharResult result = parser.GetChar(&c);
        if (result != EncodingParser::GetCharResult::Delivered) break;
        if (c < 0 || c > 0x3FFFFFF) abort();
        if (++steps > size) abort();
        if (steps % 7 == 0) {
            parser.PutChar(c);
            wchar_t again = 0;
            if (parser.GetChar(&again) != EncodingParser::GetCharResult::Delivered || again != c) abort();
        }
    }
    return 0;
}
