// The news feed over any bytes, read as a kept copy is: whatever the document holds, the frequency stays at least
// 1, every item's date texts give defined keys (0 below 19 characters), the item choice runs, and no picture is
// fetched or cached from outside the caches folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/readers/JsonReader.h"
#include "fuzz/support/OwnDataFolder.h"
#include "game/online/MoreInfoManager.h"

namespace {

void CheckKey(const std::wstring& text) {
    const uint64_t key = Fenk::NewsTimeKey(text);
    if (text.size() < 19 && key != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The caches live in a folder of the run's own, never the player's.
    fuzzsupport::UseOwnDataFolder("fuzz_news");
    Kavo::JsonDocument feed;
    feed.ClearInPlace().SetData(data, size);
    Kavo::JsonReader().ParseBuffer(feed, feed, nullptr);
    Fenk::MoreInfoManager news;
    std::string sequel;
    news.SetSequelLinkHandler([&](const std::string& link) { sequel = link; });
    news.ReadFeed(feed);
    if (news.GetFrequency() < 1) abort();
    for (int32_t i = 0; i < news.GetItemCount(); ++i) {
        const Fenk::MoreInfoItem* item = news.GetItem(i);
        if (item == nullptr) abort();
        for (const std::wstring* text :
             {&item->mUtcStartTime, &item->mUtcEndTime, &item->mLocalStartTime, &item->mLocalEndTime}) {
            CheckKey(*text);
        }
    }
    int offered = 0;
    news.MaybeShowNews([&](Fenk::MoreInfoItem&) {
        ++offered;
        return false;
    });
    if (offered > news.GetItemCount()) abort();
    return 0;
}
