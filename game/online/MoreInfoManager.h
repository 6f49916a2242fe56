#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/online/NetworkServiceManager.h"

namespace Kavo {
class KavoAppBase;
class JsonNode;
}  // namespace Kavo

namespace Fenk {

/// One news item of the feed.
struct MoreInfoItem {
    int32_t mId = 0;
    std::unique_ptr<Kavo::Image> mImage;  // a device image once its picture has arrived
    std::wstring mText;
    std::string mAction;  // opened when the player taps the picture
    std::wstring mLocalStartTime;
    std::wstring mLocalEndTime;
    std::wstring mUtcStartTime;
    std::wstring mUtcEndTime;
    std::wstring mSuppressOnInstall;
    std::vector<int32_t> mPendingRequests;  // picture requests not yet answered
};

enum class MoreInfoRequestKind : int32_t {
    None = 1000,
    Picture = 1003,
    Feed = 1004,
};

/// One outstanding request.
struct MoreInfoRequest {
    MoreInfoRequestKind mKind = MoreInfoRequestKind::None;
    MoreInfoItem* mItem = nullptr;  // picture requests: the item that asked
    std::string mUrl;               // also names the disk copy
    bool mFromCache = false;        // served from disk: not written back
};

/// A date-time text "YYYY-MM-DD hh:mm:ss" as an ordering key: ((((Y*12+M)*31+D)*24+h)*60+m)*60+s, fields that do
/// not read counting 0; a text shorter than 19 characters is 0.
uint64_t NewsTimeKey(const std::wstring& text);
/// Whether an item may show at `now` (a key): all four window texts empty, or its UTC or its local window
/// matching. A window matches when one of its bounds is set and a set start is reached and a set end is ahead.
bool IsNewsItemCurrent(const MoreInfoItem& item, uint64_t now);

/// The news feed client: it downloads the maker's feed of news items (a picture, a link and a validity window each)
/// with their pictures, keeps the last complete download for offline starts, and, when the player leaves the
/// title for the main menu, sometimes shows one current item. An empty news address leaves it idle. Main thread only.
class MoreInfoWidget;

class MoreInfoManager final : public Kavo::NetworkServiceListener {
public:
    static constexpr int32_t kStateIdle = 1;
    static constexpr int32_t kStateSyncing = 2;
    /// A downloaded stamp older than this (or far in the future) asks for a new download.
    static constexpr int64_t kStaleSeconds = 86400;
    static constexpr int64_t kFutureSlackSeconds = 100000;

    MoreInfoManager();
    ~MoreInfoManager();
    MoreInfoManager(const MoreInfoManager&) = delete;
    MoreInfoManager& operator=(const MoreInfoManager&) = delete;

    /// Where the feed's sequel link goes (the application keeps it by its own rule).
    void SetSequelLinkHandler(std::function<void(const std::string&)> handler) { mSequelLink = std::move(handler); }
    /// Starts the day's download with a network, else loads the complete offline copy of the language.
    void BeginDownload(Kavo::KavoAppBase* app, const std::string& language);
    /// Draws a random number; every `mFrequency`-th draw (on average) offers the current items to `show` in feed
    /// order until one is taken. Nothing while there are no items.
    void MaybeShowNews(const std::function<bool(MoreInfoItem&)>& show);
    /// The title's offer on the way to the main menu: current items go to `ShowItem`.
    void MaybeShowNews();
    /// Shows the item in a new news widget over everything; refused while one is shown or before its picture came.
    bool ShowItem(MoreInfoItem& item);
    /// Told by the widget when it closes itself.
    void WidgetClosed() { mWidgetShown = false; }
    bool IsWidgetShown() const { return mWidgetShown; }
    MoreInfoWidget* GetWidget() const { return mWidget.get(); }

    MoreInfoItem* GetItem(int32_t index) const;
    int32_t GetItemCount() const { return int32_t(mItems.size()); }
    bool HasPendingRequests() const { return !mRequests.empty(); }
    int32_t GetFrequency() const { return mFrequency; }
    int32_t GetState() const { return mState; }
    const std::string& GetFeedAddress() const { return mFeedAddress; }
    void Reset();
    /// Parses a feed that did not come from the network (a kept copy) in place of the items held: it is not
    /// written back, and its pictures come from the cache or are asked for.
    void ReadFeed(const Kavo::JsonDocument& feed);

    void OnServiceValidResult(Kavo::JsonDocument*, int32_t) override {}
    void OnServiceResult(Kavo::JsonDocument* document, int32_t id) override;
    void OnServiceImage(::ImageLib::Image** image, int32_t id) override;
    void OnServiceData(Kavo::Buffer* body, int32_t id) override;
    void OnServiceError(Kavo::JsonDocument* document, int32_t id) override;

private:
    void DeleteWidget();
    bool NeedsSync() const;
    void BeginSync();
    void StartFeedRequest();
    void LoadOffline();
    void DeliverKeptFeed(const Kavo::JsonDocument& feed, int32_t id);
    int32_t AddRequest(MoreInfoRequestKind kind, const std::string& url, MoreInfoItem* item);
    void Send(const std::string& url, int32_t id);
    void OnResult(const Kavo::JsonNode& root, const Kavo::JsonDocument* document, int32_t id);
    void OnImage(int32_t width, int32_t height, const uint32_t* argb, int32_t id);
    void OnFailure(int32_t id);
    void ParseFeed(const Kavo::JsonNode& root);
    void ParseItem(const Kavo::JsonNode& object);
    void CheckDone();

    bool mWidgetShown = false;
    int32_t mSyncCount = 0;
    bool mLoadingOffline = false;
    Kavo::NetworkServiceManager mService;
    std::map<int32_t, std::unique_ptr<MoreInfoRequest>> mRequests;
    Kavo::KavoAppBase* mApp = nullptr;
    std::string mLanguage = "en";
    std::unique_ptr<MoreInfoWidget> mWidget;
    std::vector<std::unique_ptr<MoreInfoItem>> mItems;
    int32_t mNextRequestId = 0;
    int32_t mState = kStateIdle;
    int32_t mFrequency = 1;
    bool mFailed = false;
    std::string mFeedAddress;
    std::function<void(const std::string&)> mSequelLink;
};

}  // namespace Fenk
