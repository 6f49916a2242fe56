// The shared-store entry reader over any file: lengths are checked before the bytes are taken, and an accepted entry
// encodes back to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "framework/online/TarvixSharing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<Kavo::SharedEntry> entry = Kavo::DecodeSharedEntry(data, size);
    if (!entry) return 0;
    if (entry->generic.size() > Kavo::kMaxSharedBlock || entry->data.size() > Kavo::kMaxSharedBlock) abort();
    const std::vector<uint8_t> back = Kavo::EncodeSharedEntry(*entry);
    if (back.size() != size || std::memcmp(back.data(), data, size) != 0) abort();
    return 0;
}
