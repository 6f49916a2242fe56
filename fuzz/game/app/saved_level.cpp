// The saved level's primitives over any bytes: header, words, blocks, id lists and references never read past the
// file nor allocate more than it holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/app/SavedGameSync.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SavedGameSync sync(std::vector<uint8_t>(data, data + size));
    int32_t version = 0;
    if (!sync.SyncHeader(version)) return 0;
    for (int part = 0; part < 8 && !sync.HasFailed(); ++part) {
        int32_t word = 0;
        sync.SyncWord(word);
        uint8_t block[64];
        sync.SyncBlock(block, static_cast<uint32_t>(word & 63));
        std::vector<uint32_t> ids;
        sync.SyncIdList(ids, 65536);
        if (ids.size() * 8 > size) __builtin_trap();
        int32_t image = -1;
        sync.SyncResourceId(image, version != 28);
        int32_t definition = -1;
        sync.SyncDefinitionIndex(definition, 120);
    }
    sync.SyncTrailer();
    return 0;
}
