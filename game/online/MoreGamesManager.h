#pragma once

#include <cstdint>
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

enum class MoreGamesBackground : int32_t {
    None = 0,
    Own = 1,      // the item's "bg" picture, which the item owns
    Default = 2,  // the catalogue's shared default, owned by the manager
};

/// Where a picture sits in its item's box, per axis.
enum class MoreGamesAlignment : int32_t {
    Start = 0,
    Centre = 1,
    End = 2,
    Unspecified = 3,
};

/// "center" 1, "left" or "top" 0, "right" or "bottom" 2, anything else 3; case is ignored.
MoreGamesAlignment ParseMoreGamesAlignment(const std::string& text);

/// One product of the catalogue.
struct MoreGamesItem {
    ~MoreGamesItem();

    std::wstring mDisplayName;
    std::wstring mText;
    std::unique_ptr<Kavo::Image> mImage;
    Kavo::Image* mBackground = nullptr;  // owned when `mBackgroundKind` is Own
    std::string mUrl;
    std::string mNid;
    std::string mVid;
    MoreGamesBackground mBackgroundKind = MoreGamesBackground::None;
    MoreGamesAlignment mAlignX = MoreGamesAlignment::Unspecified;
    MoreGamesAlignment mAlignY = MoreGamesAlignment::Unspecified;
    std::vector<int32_t> mPendingRequests;  // picture requests that delivered nothing yet
};

enum class MoreGamesRequestKind : int32_t {
    None = 1000,
    DefaultBackground = 1001,
    ItemBackground = 1002,
    ItemImage = 1003,
    Catalogue = 1004,
};

/// One request in flight.
struct MoreGamesRequest {
    MoreGamesRequestKind mKind = MoreGamesRequestKind::None;
    MoreGamesItem* mItem = nullptr;
    std::string mLabel;
    std::string mUrl;  // also the cache key
    bool mFromCache = false;
};

/// Told about the catalogue's pictures, its clearing, removed items and a complete download.
class MoreGamesListener {
public:
    virtual void ImageLoaded(Kavo::Image* image) = 0;
    virtual void Cleared() = 0;
    virtual void ItemRemoved(MoreGamesItem* item) = 0;
    virtual void Complete(int32_t code) = 0;

protected:
    ~MoreGamesListener() = default;
};

/// The cross-promotion catalogue's client: the maker's list of its other products with their pictures, fetched
/// per language, product and device, kept in the more-games cache and copied to the offline set when complete. Its
/// address is a setting; empty leaves it idle. Main thread only.
class MoreGamesManager final : public Kavo::NetworkServiceListener {
public:
    static constexpr int32_t kStateIdle = 1;
    static constexpr int32_t kStateParsing = 2;
    static constexpr const char* kCachedVersionKey = "CachedMoreGamesVersion";
    static constexpr const char* kLastVersionKey = "LastMoreGamesVersion";
    /// Channel "1" may run this many requests at once.
    static constexpr size_t kPictureChannelSlots = 100;

    MoreGamesManager(Kavo::KavoAppBase* app, const std::string& productId, const std::string& language);
    ~MoreGamesManager();
    MoreGamesManager(const MoreGamesManager&) = delete;
    MoreGamesManager& operator=(const MoreGamesManager&) = delete;

    /// Asks for the catalogue when its address is set and the network is up; false when nothing was sent.
    bool RequestCatalogue();
    /// Parses a catalogue that did not come from the network (a kept copy) as a fresh answer is parsed: it never
    /// purges the cache or is written back, and its pictures come from the cache or are asked for.
    void ReadCatalogue(const Kavo::JsonDocument& catalogue);
    void Reset();
    /// The HTTP driver reports a network (status 1 or 2).
    bool IsNetworkAvailable() const;
    /// Whether the cross-promotion page can be shown: a network and a page address.
    bool CanShowMoreGames() const;
    /// The time of the offline English set's marker, 0 without a valid one; a newer set lights the menu's badge.
    int64_t GetUpdateTime() const;
    std::string BuildRequestPath() const;
    std::string GetDeviceName() const;

    int32_t GetItemCount() const { return int32_t(mItems.size()); }
    MoreGamesItem* GetItem(int32_t index) const;
    bool IsBusy() const { return !mRequests.empty(); }
    bool HasFailed() const;
    int32_t GetState() const { return mState; }
    int32_t GetCachedVersion() const { return mCachedVersion; }
    const std::string& GetErrorText() const { return mErrorText; }
    Kavo::Image* GetDefaultBackground() const { return mDefaultBackground.get(); }
    int32_t GetDefaultItemWidth() const { return mDefaultItemWidth; }
    int32_t GetDefaultItemGap() const { return mDefaultItemGap; }

    void AddListener(MoreGamesListener* listener);
    void RemoveListener(MoreGamesListener* listener);

    void OnServiceValidResult(Kavo::JsonDocument*, int32_t) override {}
    void OnServiceResult(Kavo::JsonDocument* document, int32_t id) override;
    void OnServiceImage(::ImageLib::Image** image, int32_t id) override;
    void OnServiceData(Kavo::Buffer* body, int32_t id) override;
    void OnServiceError(Kavo::JsonDocument* document, int32_t id) override;

private:
    int32_t AddRequest(MoreGamesRequestKind kind, const std::string& label, const std::string& url,
                       MoreGamesItem* item);
    void RequestPicture(MoreGamesRequestKind kind, const std::string& label, const std::string& url,
                        MoreGamesItem* item);
    void Send(const std::string& url, int32_t id, const char* channel);
    std::unique_ptr<MoreGamesRequest> TakeRequest(int32_t id);
    void OnResult(const Kavo::JsonDocument& document, int32_t id);
    void OnImage(int32_t width, int32_t height, const uint32_t* argb, int32_t id);
    void OnFailure(int32_t id);
    void ParseCatalogue(const Kavo::JsonDocument& document);
    void ParseItem(const Kavo::JsonNode& object);
    void CheckDone();

    std::string mOfflineSet;
    std::string mErrorText;
    Kavo::KavoAppBase* mApp;
    std::string mLanguage;
    std::string mProductId;
    std::string mBaseUrl;
    std::vector<std::unique_ptr<MoreGamesItem>> mItems;
    std::vector<MoreGamesListener*> mListeners;
    std::unique_ptr<Kavo::Image> mDefaultBackground;
    int32_t mDefaultItemWidth = 0;
    int32_t mDefaultItemGap = 0;
    int32_t mLastSeenVersion = -1;  // read and kept; nothing uses it
    int32_t mCachedVersion = -1;
    int32_t mState = kStateIdle;
    Kavo::NetworkServiceManager mService;
    std::map<int32_t, std::unique_ptr<MoreGamesRequest>> mRequests;
    int32_t mNextRequestId = 0;
    bool mFailed = false;
    bool mHasDefaultBackground = false;
    bool mOfflineMode = false;
    // The offline set's marker time, read once and again after each promotion (the menu asks every frame).
    mutable int64_t mUpdateTime = 0;
    mutable bool mUpdateTimeRead = false;
};

}  // namespace Fenk
