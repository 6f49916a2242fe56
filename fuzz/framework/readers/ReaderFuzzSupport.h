#pragma once

// What the text readers' fuzz targets share: the way in to a reader's open step with a memory file.

#include <cstddef>
#include <cstdint>

#include "framework/foundation/PakInterface.h"
#include "framework/readers/EncodingParser.h"

namespace Kavo {

struct EncodingParserAccess {
    static bool Open(EncodingParser& parser, const uint8_t* data, size_t size) {
        return parser.OpenPakFile(PakOpenMemory(data, static_cast<int32_t>(size)));
    }
};

}  // namespace Kavo
