// The cross-promotion catalogue over any bytes, read as a kept copy is: whatever the document holds (numbers where
// strings belong, repeated backgrounds, deep nesting), every item is whole, its alignments are in range and its
// background is its own or the shared default, and the manager frees all of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/readers/JsonReader.h"
#include "fuzz/support/OwnDataFolder.h"
#include "game/online/MoreGamesManager.h"

namespace {

bool InRange(Fenk::MoreGamesAlignment alignment) {
    const int value = int(alignment);
    return value >= 0 && value <= 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The caches live in a folder of the run's own, never the player's.
    fuzzsupport::UseOwnDataFolder("fuzz_catalogue");
    Kavo::JsonDocument catalogue;
    catalogue.ClearInPlace().SetData(data, size);
    Kavo::JsonReader().ParseBuffer(catalogue, catalogue, nullptr);
    Fenk::MoreGamesManager games(nullptr, "morvane3", "en");
    games.ReadCatalogue(catalogue);
    for (int32_t i = 0; i < games.GetItemCount(); ++i) {
        const Fenk::MoreGamesItem* item = games.GetItem(i);
        if (item == nullptr || !InRange(item->mAlignX) || !InRange(item->mAlignY)) abort();
        if (item->mBackgroundKind == Fenk::MoreGamesBackground::Default &&
            item->mBackground != games.GetDefaultBackground()) {
            abort();
        }
    }
    return 0;
}
