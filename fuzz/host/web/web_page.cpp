// A page's bytes through the limits, layout and drawing into the overlay's 1024x768 picture, and a tap on it: any
// bytes end cleanly, the picture keeps its size, and a link under a point is an address or nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/web/PageDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string html(reinterpret_cast<const char*>(data), size);
    if (!host::IsPageWithinLimits(html)) return 0;
    host::PageResources resources;
    host::PageDocument page(html, "https://pages.test/games/index.html", 1024, 768, resources, host::DecodePng);
    if (resources.Count() > host::PageLimits::kMaxSubresources) __builtin_trap();
    host::Picture picture;
    picture.width = 1024;
    picture.height = 768;
    page.Draw(picture, 0);
    if (picture.pixels.size() != size_t(1024) * 768 * 4) __builtin_trap();
    const std::string link = page.LinkAt(int(size % 1024), int(size % 768));
    for (unsigned char c : link) {
        if (c < 0x20) __builtin_trap();
    }
    return 0;
}
