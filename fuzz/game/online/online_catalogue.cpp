// The cross-promotion catalogue over any bytes, read as a kept copy is: whatever the document holds (numbers where
// strings belong, repeated backgrounds, deep nesting), every item is whole, its alignments are in range and its
// background is its own or the shared default, and the manager frees all of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "framework/readers/JsonReader.h"
#include "game/online/MoreGamesManager.h"

namespace {

/// The caches live in a folder of the run's own, never the player's.
void UseOwnFolders() {
    static const bool done = [] {
        char folder[] = "/tmp/fuzz_catalogue_XXXXXX";
        if (mkdtemp(folder) == nullptr) abort();
        setenv("XDG_DATA_HOME", folder, 1);
        static const std::string made = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return true;
    }();
    (void)done;
}

bool InRange(Fenk::MoreGamesAlignment alignment) {
    const int value = int(alignment);
    return value >= 0 && value <= 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UseOwnFolders();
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
