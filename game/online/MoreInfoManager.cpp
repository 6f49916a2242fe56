/*
 * Fetches a news feed and its items' pictures, keeps them on disk, and now and then offers a
 * current item to a widget. BeginDownload picks a network sync or a kept offline copy; a readable
 * feed from either reaches OnResult, where ParseFeed fills mItems and ParseItem files a picture
 * request for an image. An answer takes its record out of mRequests by id, and once that map is
 * empty CheckDone finishes the download or resets. Requests and the widget point to items they do
 * not own, so Reset drops all three together.
 */
#include "game/online/MoreInfoManager.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <limits>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/Random.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/online/OnlineSettings.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/readers/JsonReader.h"
#include "framework/readers/JsonWriter.h"
#include "framework/widgets/WidgetManager.h"
#include "game/online/CacheStore.h"
#include "game/online/MoreInfoWidget.h"
#include "game/online/OnlineFetch.h"

namespace Fenk {

namespace {

constexpr const char* kFeedProduct = "orrindel";
constexpr const char* kFeedDevice = "ipad";

// Only the node's own name is lower-cased, so `name` must be given in lower case: a member
// "localStartTime" matches "localstarttime".
bool NameIs(const Kavo::JsonNode& node, const char* name) {
    return node.HasName() && Kavo::StringToLower(node.GetName()) == name;
}

/// A decimal text as an integer: its leading digits (with a sign), 0 when it starts with none.
int64_t DecimalValue(const char* text) {
    return std::strtoll(text, nullptr, 10);
}

/// The current UTC time as a date-time text.
std::string UtcNowText() {
    const std::time_t seconds = std::time_t(Kavo::GetWallClockSeconds());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as "2024-01". Zero padding
    // gives the 19 characters that NewsTimeKey requires.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

bool WindowMatches(const std::wstring& start, const std::wstring& end, uint64_t now) {
    // An empty pair must not match here. If it did, an item whose UTC window has ended would still
    // pass through its unset local window.
    if (start.empty() && end.empty()) return false;
    // The start is inclusive and the end exclusive. A text too short to read has key 0: as a start
    // it is always reached, as an end always past.
    if (!start.empty() && NewsTimeKey(start) > now) return false;
    if (!end.empty() && !(now < NewsTimeKey(end))) return false;
    return true;
}

/// A feed or item document that came as something other than a JSON object (a portal's page) is a failure.
/// Reads a kept feed and parses it where it lies, as the service parses a reply: its texts stay in the bytes
/// read rather than each being looked up in and copied to the document's storage, which grows with the square of
/// a large feed's texts.
bool LoadKeptDocument(const std::string& address, Kavo::JsonDocument* document, bool offline, const std::string& set) {
    Kavo::Buffer text;
    if (!MoreInfoStore().LoadFile(address, &text, offline, set)) return false;
    document->ClearInPlace().SetData(text.GetDataPtr(), size_t(text.GetDataLen()));
    // The parse result is not looked at: true means only that the file was loaded, so callers test
    // the root with IsObjectDocument.
    Kavo::JsonReader().ParseBuffer(*document, *document, nullptr);
    return true;
}

bool IsObjectDocument(const Kavo::JsonDocument* document) {
    return document != nullptr && document->GetRoot() != nullptr && document->GetRoot()->IsObject();
}

}  // namespace

// The key orders times but does not count seconds, since each month is given 31 days. Months and
// days start at 1, so December gives Y*12+12, one below next January's (Y+1)*12+1. For "2024-01-02
// 03:04:05" the steps are 24289, 752961, 18071067, 1084264024 and 65055841445.
uint64_t NewsTimeKey(const std::wstring& text) {
    if (text.size() < 19) return 0;
    std::string narrow;
    for (wchar_t c : text) narrow += c < 0x80 ? char(c) : '?';
    int f[6] = {0, 0, 0, 0, 0, 0};
    std::sscanf(narrow.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    uint64_t key = uint64_t(int64_t(f[0]));
    key = key * 12 + uint64_t(int64_t(f[1]));
    key = key * 31 + uint64_t(int64_t(f[2]));
    key = key * 24 + uint64_t(int64_t(f[3]));
    key = key * 60 + uint64_t(int64_t(f[4]));
    key = key * 60 + uint64_t(int64_t(f[5]));
    return key;
}

bool IsNewsItemCurrent(const MoreInfoItem& item, uint64_t now) {
    if (item.mUtcStartTime.empty() && item.mUtcEndTime.empty() && item.mLocalStartTime.empty() &&
        item.mLocalEndTime.empty()) {
        return true;
    }
    return WindowMatches(item.mUtcStartTime, item.mUtcEndTime, now) ||
           WindowMatches(item.mLocalStartTime, item.mLocalEndTime, now);
}

MoreInfoManager::MoreInfoManager() {
    Reset();
    Kavo::GetFileDriver()->MakeDirectories(MoreInfoStore().GetCacheDir(false, {}));
}

MoreInfoManager::~MoreInfoManager() {
    DeleteWidget();
    mService.CancelAll();
}

// A widget that closed itself has already left the widget manager and cleared mWidgetShown through
// WidgetClosed, so it is only freed here, not removed a second time.
void MoreInfoManager::DeleteWidget() {
    if (mWidget == nullptr) return;
    if (mWidgetShown && mApp != nullptr && mApp->mWidgetManager != nullptr)
        mApp->mWidgetManager->RemoveWidget(mWidget.get());
    mWidgetShown = false;
    mWidget.reset();
}

void MoreInfoManager::BeginDownload(Kavo::KavoAppBase* app, const std::string& language) {
    mApp = app;
    mLanguage = language;
    const std::string base = Kavo::GetOnlineSetting(Kavo::OnlineSetting::NewsBaseUrl);
    if (base.empty()) {
        Kavo::LogOnce("news.idle", "MOREINFO: no news address is set; the news stays idle");
        return;
    }
    // No slash is added after the base, so the setting must end with one. The address also names
    // the kept feed on disk.
    mFeedAddress = base + mLanguage + "/banners/" + kFeedProduct + "/ios/" + kFeedDevice;
    const int status = mApp != nullptr && mApp->mHttpDriver != nullptr ? mApp->mHttpDriver->GetNetworkStatus() : 0;
    // Without an app or HTTP driver the status is 0, which takes the offline path.
    if (status == 1 || status == 2) {
        BeginSync();
    } else if (MoreInfoStore().FileExists(kFinishMarkerName, true, mLanguage)) {
        LoadOffline();
    }
}

// Until a first sync has started the answer is yes. After that the finish marker's age decides: a
// missing marker leaves stamp 1 and an unreadable one gives 0, both long past. An age of 86400
// seconds is still fresh, 86401 is not, and a stamp up to 100000 seconds ahead is accepted.
bool MoreInfoManager::NeedsSync() const {
    if (mSyncCount == 0) return true;
    int64_t stamp = 1;
    Kavo::Buffer marker;
    if (MoreInfoStore().LoadFile(kFinishMarkerName, &marker, false, {})) stamp = ReadFinishMarker(marker).value_or(0);
    const int64_t d = Kavo::GetWallClockSeconds() - stamp;
    return d > kStaleSeconds || d < -kFutureSlackSeconds;
}

void MoreInfoManager::BeginSync() {
    if (!NeedsSync()) {
        std::cerr << "MOREINFO: BeginDownload called, sync not needed.  Returning.\n";
        return;
    }
    MoreInfoStore().DeleteCachedFiles();
    Reset();
    mState = kStateSyncing;
    StartFeedRequest();
    // Counted after the request starts: on the first sync StartFeedRequest asks NeedsSync again,
    // and the count of 0 sends it to the network rather than to a kept feed.
    mSyncCount += 1;
}

// Files the record that a later answer is matched to. Reset does not restart the ids, so a late
// answer to a dropped request cannot be taken for a new one.
int32_t MoreInfoManager::AddRequest(MoreInfoRequestKind kind, const std::string& url, MoreInfoItem* item) {
    auto request = std::make_unique<MoreInfoRequest>();
    request->mKind = kind;
    request->mUrl = url;
    request->mItem = item;
    const int32_t id = mNextRequestId++;
    mRequests[id] = std::move(request);
    return id;
}

void MoreInfoManager::Send(const std::string& url, int32_t id) {
    SendUrlRequest(mService, this, url, id);
}

void MoreInfoManager::StartFeedRequest() {
    const bool needed = NeedsSync();
    const int32_t id = AddRequest(MoreInfoRequestKind::Feed, mFeedAddress, nullptr);
    Kavo::JsonDocument cached;
    if (!needed && LoadKeptDocument(mFeedAddress, &cached, false, {})) {
        DeliverKeptFeed(cached, id);
        return;
    }
    Send(mFeedAddress, id);
}

// The id must come from AddRequest with its record still filed, because mRequests[id] is
// dereferenced unchecked.
void MoreInfoManager::DeliverKeptFeed(const Kavo::JsonDocument& feed, int32_t id) {
    mRequests[id]->mFromCache = true;
    if (IsObjectDocument(&feed)) {
        OnResult(*feed.GetRoot(), &feed, id);
    } else {
        OnFailure(id);
    }
}

void MoreInfoManager::ReadFeed(const Kavo::JsonDocument& feed) {
    Reset();
    // OnResult parses a feed only in this state, so it is set before the delivery.
    mState = kStateSyncing;
    DeliverKeptFeed(feed, AddRequest(MoreInfoRequestKind::Feed, mFeedAddress, nullptr));
}

void MoreInfoManager::LoadOffline() {
    Reset();
    mState = kStateSyncing;
    const int32_t id = AddRequest(MoreInfoRequestKind::Feed, mFeedAddress, nullptr);
    // While this is set, pictures are looked up in the language's offline set and not saved again,
    // and CheckDone returns at once, so reading the copy neither resets the items nor counts as a
    // finished download.
    mLoadingOffline = true;
    Kavo::JsonDocument cached;
    if (LoadKeptDocument(mFeedAddress, &cached, true, mLanguage)) {
        mRequests[id]->mFromCache = true;
        if (IsObjectDocument(&cached)) OnResult(*cached.GetRoot(), &cached, id);
    }
    mLoadingOffline = false;
}

void MoreInfoManager::OnServiceResult(Kavo::JsonDocument* document, int32_t id) {
    // The service hands on 2xx replies only. A feed must be a JSON object of its own: a text page (a portal's)
    // comes as the service's record of it, with "statusCode", and a picture that came as anything but a picture
    // has failed.
    auto found = mRequests.find(id);
    const bool picture = found != mRequests.end() && found->second->mKind == MoreInfoRequestKind::Picture;
    if (picture || !IsObjectDocument(document) || document->GetRoot()->FindMember("statusCode") != nullptr) {
        OnFailure(id);
        return;
    }
    OnResult(*document->GetRoot(), document, id);
}

void MoreInfoManager::OnServiceImage(::ImageLib::Image** image, int32_t id) {
    const ::ImageLib::Image* picture = *image;
    if (!IsUsableServicePicture(picture)) {
        OnFailure(id);
        return;
    }
    OnImage(picture->GetWidth(), picture->GetHeight(), picture->GetBits(), id);
}

void MoreInfoManager::OnServiceData(Kavo::Buffer* body, int32_t id) {
    // A body that is neither a picture nor a document answers nothing that was asked for.
    (void)body;
    OnFailure(id);
}

void MoreInfoManager::OnServiceError(Kavo::JsonDocument* document, int32_t id) {
    (void)document;
    OnFailure(id);
}

void MoreInfoManager::OnResult(const Kavo::JsonNode& root, const Kavo::JsonDocument* document, int32_t id) {
    // With the record taken out before parsing, CheckDone sees only the picture requests that
    // ParseFeed adds. The local owner also keeps mUrl for the saving below, even if CheckDone
    // resets and empties mRequests.
    std::unique_ptr<MoreInfoRequest> record = TakeRequestRecord(mRequests, id);
    if (record == nullptr) return;
    if (record->mKind == MoreInfoRequestKind::Feed && mState == kStateSyncing) {
        ParseFeed(root);
        CheckDone();
    }
    if (!record->mFromCache && document != nullptr) {
        Kavo::Buffer text;
        Kavo::JsonWriter(true).Write(text, root);
        MoreInfoStore().SaveFile(record->mUrl, text);
    }
}

void MoreInfoManager::ParseFeed(const Kavo::JsonNode& root) {
    if (const Kavo::JsonNode* frequency = root.FindMember("frequency")) {
        int64_t value = mFrequency;
        if (frequency->IsInteger()) value = frequency->AsInt64();
        if (frequency->IsString()) value = DecimalValue(frequency->AsString());
        // MaybeShowNews divides by mFrequency, so the value is held between 1 and INT32_MAX: "3"
        // gives 3, "0" and "abc" give 1, 5000000000 gives INT32_MAX. Other kinds leave the old
        // value.
        if (frequency->IsInteger() || frequency->IsString())
            mFrequency = int32_t(std::max<int64_t>(1, std::min<int64_t>(value, INT32_MAX)));
    }
    const char* sequel = root.GetMemberString("qlx2url", "");
    if (sequel[0] != '\0' && mSequelLink) mSequelLink(sequel);
    const Kavo::JsonNode* ads = root.FindMember("ads");
    if (ads == nullptr || !ads->IsArray()) return;
    const Kavo::JsonNode* end = ads->End();
    for (const Kavo::JsonNode* element = ads->FirstChild(); element < end; element = element->Next()) {
        if (element->IsObject()) ParseItem(*element);
    }
}

void MoreInfoManager::ParseItem(const Kavo::JsonNode& object) {
    auto item = std::make_unique<MoreInfoItem>();
    MoreInfoItem* raw = item.get();
    // The item joins mItems before its members are read, because a picture found on disk runs
    // OnImage and CheckDone within this loop. Each item has its own allocation, so `raw` stays
    // valid while the vector grows.
    mItems.push_back(std::move(item));
    const Kavo::JsonNode* end = object.End();
    for (const Kavo::JsonNode* member = object.FirstChild(); member < end; member = member->Next()) {
        if (NameIs(*member, "id")) {
            // Ids keep their low 32 bits: 4294967297 becomes 1, as a number or as text.
            if (member->IsInteger()) raw->mId = int32_t(uint32_t(uint64_t(member->AsInt64())));
            if (member->IsString()) raw->mId = int32_t(uint32_t(uint64_t(DecimalValue(member->AsString()))));
            continue;
        }
        if (!member->IsString()) continue;
        const char* value = member->AsString();
        if (NameIs(*member, "image")) {
            const int32_t id = AddRequest(MoreInfoRequestKind::Picture, value, raw);
            // Filed before the picture is looked for, since OnImage may run at once and removes
            // the id again. An item without an image has nothing pending and counts as complete,
            // but ShowItem refuses it.
            raw->mPendingRequests.push_back(id);
            Kavo::Buffer file;
            const std::optional<CachedPicture> picture =
                MoreInfoStore().LoadPicture(value, &file, mLoadingOffline, mLanguage);
            if (picture) {
                mRequests[id]->mFromCache = true;
                OnImage(picture->width, picture->height, reinterpret_cast<const uint32_t*>(picture->pixels), id);
            } else {
                Send(value, id);
            }
        } else if (NameIs(*member, "text")) {
            raw->mText = WidenBytes(value);
        } else if (NameIs(*member, "action")) {
            raw->mAction = value;
        } else if (NameIs(*member, "localstarttime")) {
            raw->mLocalStartTime = WidenBytes(value);
        } else if (NameIs(*member, "localendtime")) {
            raw->mLocalEndTime = WidenBytes(value);
        } else if (NameIs(*member, "utcstarttime")) {
            raw->mUtcStartTime = WidenBytes(value);
        } else if (NameIs(*member, "utcendtime")) {
            raw->mUtcEndTime = WidenBytes(value);
        } else if (NameIs(*member, "suppressoninstall")) {
            raw->mSuppressOnInstall = WidenBytes(value);
        }
    }
}

void MoreInfoManager::OnImage(int32_t width, int32_t height, const uint32_t* argb, int32_t id) {
    std::unique_ptr<MoreInfoRequest> record = TakeRequestRecord(mRequests, id);
    if (record == nullptr) return;
    MoreInfoItem* item = record->mItem;
    if (item != nullptr) std::erase(item->mPendingRequests, id);
    if (!record->mFromCache && !mLoadingOffline) {
        Kavo::Buffer file;
        WriteCachedPicture(&file, width, height, argb);
        MoreInfoStore().SaveFile(record->mUrl, file);
    }
    if (item != nullptr) item->mImage = MakePictureImage(mApp, width, height, argb);
    // This comes last because it may call Reset, which frees the item.
    CheckDone();
}

// mFailed stays set until Reset while the other requests carry on, and CheckDone judges the
// outcome once they are all answered.
void MoreInfoManager::OnFailure(int32_t id) {
    mFailed = true;
    std::unique_ptr<MoreInfoRequest> record = TakeRequestRecord(mRequests, id);
    if (record == nullptr) return;
    CheckDone();  // a failed picture stays pending in its item, which then never shows
}

// Accepts a partial success: with three items and one failed picture the download is finished,
// while with all three failed everything is reset. A feed without items is finished too if nothing
// failed.
void MoreInfoManager::CheckDone() {
    if (!mRequests.empty() || mLoadingOffline) return;
    bool anyComplete = false;
    for (const auto& item : mItems) anyComplete = anyComplete || item->mPendingRequests.empty();
    if (mFailed && (mItems.empty() || !anyComplete)) {
        Reset();
        return;
    }
    MoreInfoStore().FinishDownload(mLanguage);
}

void MoreInfoManager::Reset() {
    // The widget shows one of the items about to go; it goes with them rather than keep a dangling item.
    DeleteWidget();
    mFailed = false;
    // Answers still under way are cancelled along with their records. mState, mFrequency,
    // mSyncCount and mNextRequestId keep their values.
    mService.CancelAll();
    mItems.clear();
    mRequests.clear();
    std::cerr << "MOREINFO: MoreInfoManager Reset()\n";
}

MoreInfoItem* MoreInfoManager::GetItem(int32_t index) const {
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return mItems[size_t(index)].get();
}

void MoreInfoManager::MaybeShowNews(const std::function<bool(MoreInfoItem&)>& show) {
    const uint32_t r = Kavo::RandomNext();
    // The number is drawn even when there are no items. With mFrequency 3 a draw of 9 goes on and
    // a draw of 7 stops, as 7 % 3 is 1.
    if (mItems.empty() || r % uint32_t(mFrequency) != 0) return;
    const std::string nowText = UtcNowText();
    std::cout << nowText << "\n";
    const uint64_t now = NewsTimeKey(WidenBytes(nowText.c_str()));
    for (const auto& item : mItems) {
        // No product counts as installed, so "suppressOnInstall" never holds an item back.
        if (!IsNewsItemCurrent(*item, now)) continue;
        if (show && show(*item)) return;
    }
}

}  // namespace Fenk

namespace Fenk {

void MoreInfoManager::MaybeShowNews() {
    MaybeShowNews([this](MoreInfoItem& item) { return ShowItem(item); });
}

// False makes MaybeShowNews offer the next item, as happens when this one's picture failed or has
// not come.
bool MoreInfoManager::ShowItem(MoreInfoItem& item) {
    if (mWidgetShown || item.mImage == nullptr || mApp == nullptr || mApp->mWidgetManager == nullptr) return false;
    // Frees a widget that closed itself earlier and was kept until now.
    DeleteWidget();
    mWidget = std::make_unique<MoreInfoWidget>(this, &item, mApp);
    mWidget->SetPriority(std::numeric_limits<int32_t>::max());
    mApp->mWidgetManager->AddWidget(mWidget.get());
    mWidget->AddExitButton();
    mWidgetShown = true;
    return true;
}

}  // namespace Fenk
