// The online caches' files and the feeds' small fields over any bytes: a cached picture either holds exactly the
// pixels its header declares or none, a marker reads only as version 256, and the date keys and alignments of any
// text stay defined.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/foundation/Buffer.h"
#include "game/online/CacheStore.h"
#include "game/online/MoreGamesManager.h"
#include "game/online/MoreInfoManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::Buffer file;
    file.SetData(data, size);
    if (const auto picture = Fenk::ReadCachedPicture(file)) {
        if (picture->width <= 0 || picture->height <= 0 || picture->width > Fenk::kMaxCachedPictureSide ||
            picture->height > Fenk::kMaxCachedPictureSide) {
            __builtin_trap();
        }
        if (size != 8 + 4 * size_t(picture->width) * size_t(picture->height)) __builtin_trap();
        if (picture->pixels != file.GetDataPtr() + 8) __builtin_trap();
    }
    if (const auto stamp = Fenk::ReadFinishMarker(file)) {
        if (size < 2 || data[0] != 0x00 || data[1] != 0x01) __builtin_trap();
    }
    std::wstring wide;
    for (size_t i = 0; i < size; ++i) wide += wchar_t(data[i]);
    const uint64_t key = Fenk::NewsTimeKey(wide);
    if (wide.size() < 19 && key != 0) __builtin_trap();
    Fenk::MoreInfoItem item;
    item.mUtcStartTime = wide;
    (void)Fenk::IsNewsItemCurrent(item, key);
    const int alignment = int(Fenk::ParseMoreGamesAlignment(std::string(reinterpret_cast<const char*>(data), size)));
    if (alignment < 0 || alignment > 3) __builtin_trap();
    return 0;
}
