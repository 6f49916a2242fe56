/*
 * Fetches the catalogue of other products, turns it into items and collects their pictures from
 * the cache or the network. Each request gets a numbered record in mRequests; the service answers
 * by that number, and the On... callbacks take the record out and store the result. A catalogue
 * answer runs through OnResult, ParseCatalogue and ParseItem, which add picture requests of their
 * own; a cached picture is delivered inside that same call, a fetched one later. Once no record is
 * left, CheckDone either promotes the download to the offline set and tells the listeners or, if
 * it failed as a whole, resets everything.
 */
#include "game/online/MoreGamesManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/FileDriver.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/online/OnlineSettings.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonWriter.h"
#include "framework/resources/ResourceManager.h"
#include "game/online/CacheStore.h"
#include "game/online/OnlineFetch.h"

namespace Fenk {

namespace {

constexpr const char* kDefaultBackgroundChannel = "2";
constexpr const char* kPictureChannel = "1";

/// An integer at the path: a decimal string or an integer node; anything else keeps the fallback.
int32_t ReadInteger(const Kavo::JsonDocument& document, const char* path, int32_t fallback) {
    // The fallback covers only a missing node or another type. A string without leading digits
    // gives 0, and "12abc" gives 12. An integer node keeps its low 32 bits, so 4294967297 becomes
    // 1.
    const Kavo::JsonNode* node = document.Find(path);
    if (node == nullptr) return fallback;
    if (node->IsString()) return int32_t(std::strtol(node->AsString(), nullptr, 10));
    if (node->IsInteger()) return int32_t(uint32_t(uint64_t(node->AsInt64())));
    return fallback;
}

/// The address with every byte outside printable ASCII written as \xNN, for the error stream.
std::string Printable(const std::string& text) {
    std::string out;
    // The byte must be unsigned: a negative char would be widened with its sign and print as
    // \xFFFFFFE9 instead of \xE9. The backslash is escaped too, so that an escape in the output
    // cannot be mistaken for text that was there before. A line feed, for instance, comes out as
    // \x0A.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

/// A document that is a JSON object of its own, not the service's record of a text page.
bool IsCatalogueDocument(const Kavo::JsonDocument* document) {
    return document != nullptr && document->GetRoot() != nullptr && document->GetRoot()->IsObject() &&
           document->GetRoot()->FindMember("statusCode") == nullptr;
}

}  // namespace

MoreGamesAlignment ParseMoreGamesAlignment(const std::string& text) {
    const std::string lower = Kavo::StringToLower(text);
    if (lower == "center") return MoreGamesAlignment::Centre;
    if (lower == "left" || lower == "top") return MoreGamesAlignment::Start;
    if (lower == "right" || lower == "bottom") return MoreGamesAlignment::End;
    return MoreGamesAlignment::Unspecified;
}

MoreGamesItem::~MoreGamesItem() {
    // The item's own background is its own; the shared default belongs to the manager.
    if (mBackgroundKind == MoreGamesBackground::Own) delete mBackground;
}

MoreGamesManager::MoreGamesManager(Kavo::KavoAppBase* app, const std::string& productId, const std::string& language)
    : mApp(app), mLanguage(language), mProductId(productId),
      mBaseUrl(Kavo::GetOnlineSetting(Kavo::OnlineSetting::MoreGamesCatalogueUrl)) {
    // English is the language without a segment of its own in the request path, so
    // BuildRequestPath leaves it out when this is empty.
    if (mLanguage == "en") mLanguage.clear();
    mService.SetChannelSlots(kPictureChannel, kPictureChannelSlots);
    // Without an app, or without stored values, both versions keep their initial -1.
    if (mApp != nullptr) {
        int value = 0;
        if (mApp->RegistryReadInteger(kLastVersionKey, &value)) mLastSeenVersion = value;
        if (mApp->RegistryReadInteger(kCachedVersionKey, &value)) mCachedVersion = value;
    }
    Kavo::GetFileDriver()->MakeDirectories(MoreGamesStore().GetCacheDir(false, {}));
    // No listener can be registered yet, so this only brings the fields to their cleared state.
    // Reset() leaves mState alone, which is why it is set separately.
    Reset();
    mState = kStateIdle;
    mOfflineSet = "en";
}

MoreGamesManager::~MoreGamesManager() {
    // Requests are cancelled first, while the records and items they refer to still exist.
    // Listeners are not told of the items that go here, unlike in Reset().
    mService.CancelAll();
    mItems.clear();
    mRequests.clear();
}

bool MoreGamesManager::IsNetworkAvailable() const {
    if (mApp == nullptr || mApp->mHttpDriver == nullptr) return false;
    const int status = mApp->mHttpDriver->GetNetworkStatus();
    return status == 1 || status == 2;
}

bool MoreGamesManager::CanShowMoreGames() const {
    const std::string page = Kavo::GetOnlineSetting(Kavo::OnlineSetting::MoreGamesPageUrl);
    if (page.empty()) return false;
    if (Kavo::StringToLower(page.substr(0, 8)) != "https://") {
        Kavo::LogOnce("moregames.page_not_https", "MOREGAMES: the games page's address is not https; it never opens");
        return false;
    }
    return IsNetworkAvailable();
}

int64_t MoreGamesManager::GetUpdateTime() const {
    // A missing or unreadable marker is remembered as 0 too, so the file is not looked for again
    // on every call. CheckDone clears the flag after a promotion, and the next call reads the new
    // marker.
    if (!mUpdateTimeRead) {
        Kavo::Buffer marker;
        mUpdateTime = 0;
        if (MoreGamesStore().LoadFile(kFinishMarkerName, &marker, true, "en"))
            mUpdateTime = ReadFinishMarker(marker).value_or(0);
        mUpdateTimeRead = true;
    }
    return mUpdateTime;
}

std::string MoreGamesManager::GetDeviceName() const {
    // Without an app or resource manager the width is 0, which matches neither phone pair and ends
    // as "ios/ipad".
    const int32_t artWidth =
        mApp != nullptr && mApp->mResourceManager != nullptr ? mApp->mResourceManager->mCurArtRes : 0;
    if (artWidth == 320 || artWidth == 480) return "ios/iphone3g";
    if (artWidth == 640 || artWidth == 960) return "ios/iphone4";
    return "ios/ipad";
}

std::string MoreGamesManager::BuildRequestPath() const {
    // The parts are appended directly, so the base address has to end in a slash. With language
    // "fr", product "p" and art width 640 the result is the base followed by
    // "fr/games/p/ios/iphone4"; for English the "fr/" is absent.
    std::string path = mBaseUrl;
    if (!mLanguage.empty()) path += mLanguage + "/";
    return path + "games/" + mProductId + "/" + GetDeviceName();
}

bool MoreGamesManager::RequestCatalogue() {
    if (mBaseUrl.empty()) {
        Kavo::LogOnce("moregames.idle", "MOREGAMES: no catalogue address is set; the catalogue stays idle");
        return false;
    }
    if (!IsNetworkAvailable()) return false;
    mState = kStateParsing;
    const std::string url = BuildRequestPath();
    // The record has to exist before the request is sent, because an answer is matched to it by id
    // alone.
    const int32_t id = AddRequest(MoreGamesRequestKind::Catalogue, "catalogue", url, nullptr);
    Send(url, id, nullptr);
    return true;
}

void MoreGamesManager::ReadCatalogue(const Kavo::JsonDocument& catalogue) {
    mState = kStateParsing;
    const int32_t id = AddRequest(MoreGamesRequestKind::Catalogue, "catalogue", BuildRequestPath(), nullptr);
    // The mark must be set before OnResult takes the record out: it is what keeps a kept copy from
    // purging the cache or being saved again.
    mRequests[id]->mFromCache = true;
    if (IsCatalogueDocument(&catalogue)) {
        OnResult(catalogue, id);
    } else {
        OnFailure(id);
    }
}

MoreGamesItem* MoreGamesManager::GetItem(int32_t index) const {
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return mItems[size_t(index)].get();
}

bool MoreGamesManager::HasFailed() const {
    // A failed request alone is not a failed download. It counts only if every item still waits
    // for a picture: with two items, one complete and one missing its image, this is false. An
    // empty list satisfies all_of, so a catalogue that failed before giving any item counts as
    // failed. Requests in flight are pending as well, so the answer is final only when mRequests
    // is empty.
    if (!mFailed) return false;
    return std::all_of(mItems.begin(), mItems.end(), [](const auto& item) { return !item->mPendingRequests.empty(); });
}

void MoreGamesManager::AddListener(MoreGamesListener* listener) {
    // A listener is kept once however often it is added, so one RemoveListener call is enough. The
    // pointers are not owned; a listener has to remove itself before it is destroyed.
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void MoreGamesManager::RemoveListener(MoreGamesListener* listener) {
    std::erase(mListeners, listener);
}

int32_t MoreGamesManager::AddRequest(MoreGamesRequestKind kind, const std::string& label, const std::string& url,
                                     MoreGamesItem* item) {
    auto request = std::make_unique<MoreGamesRequest>();
    request->mKind = kind;
    request->mItem = item;
    request->mLabel = label;
    request->mUrl = url;
    // The counter is not set back by Reset(), so an id from before a reset does not match a record
    // made after it, and a late answer finds nothing.
    const int32_t id = mNextRequestId++;
    // OnImage takes the id off this list again. After a failure it stays, which is how HasFailed
    // recognises an incomplete item.
    if (item != nullptr) item->mPendingRequests.push_back(id);
    mRequests[id] = std::move(request);
    return id;
}

void MoreGamesManager::Send(const std::string& url, int32_t id, const char* channel) {
    SendUrlRequest(mService, this, url, id, channel);
}

void MoreGamesManager::RequestPicture(MoreGamesRequestKind kind, const std::string& label, const std::string& url,
                                      MoreGamesItem* item) {
    // The record is made before the cache is tried, since a cached and a fetched picture both end
    // in OnImage, which looks it up by id.
    const int32_t id = AddRequest(kind, label, url, item);
    const char* channel = kind == MoreGamesRequestKind::DefaultBackground ? kDefaultBackgroundChannel : nullptr;
    Kavo::Buffer file;
    const std::optional<CachedPicture> picture = MoreGamesStore().LoadPicture(url, &file, mOfflineMode, mOfflineSet);
    if (!picture) {
        Send(url, id, channel);
        return;
    }
    // Marks the picture as already cached, so that OnImage does not write it back. OnImage then
    // runs within this call, so the caller must have its item ready before asking for a picture.
    mRequests[id]->mFromCache = true;
    OnImage(picture->width, picture->height, reinterpret_cast<const uint32_t*>(picture->pixels), id);
}

std::unique_ptr<MoreGamesRequest> MoreGamesManager::TakeRequest(int32_t id) {
    return TakeRequestRecord(mRequests, id);
}

void MoreGamesManager::OnServiceResult(Kavo::JsonDocument* document, int32_t id) {
    // Only 2xx replies come here. A picture that came as a document, or a catalogue that is not a JSON object of
    // its own (a portal's page), has failed.
    auto found = mRequests.find(id);
    if (found == mRequests.end()) return;
    if (found->second->mKind != MoreGamesRequestKind::Catalogue || !IsCatalogueDocument(document)) {
        OnFailure(id);
        return;
    }
    OnResult(*document, id);
}

void MoreGamesManager::OnResult(const Kavo::JsonDocument& document, int32_t id) {
    std::unique_ptr<MoreGamesRequest> record = TakeRequest(id);
    if (record == nullptr) return;
    if (record->mKind == MoreGamesRequestKind::Catalogue) {
        // A catalogue without a version falls back to the current one and so purges nothing. With
        // 3 stored and "4" in the document, the cached files are dropped and 4 is remembered.
        const int32_t version = ReadInteger(document, "$.manual_version_id", mCachedVersion);
        if (version != mCachedVersion) {
            // The purge has to come before parsing. ParseCatalogue looks its pictures up in the
            // cache and would otherwise find those of the old version.
            if (!record->mFromCache) MoreGamesStore().DeleteCachedFiles();
            mCachedVersion = version;
        }
        if (mState == kStateParsing) {
            ParseCatalogue(document);
            CheckDone();
        }
    }
    // The file is written from the parsed document, not from the bytes received, under the
    // request's address as its key.
    if (!record->mFromCache && document.GetRoot() != nullptr) {
        Kavo::Buffer text;
        Kavo::JsonWriter(true).Write(text, *document.GetRoot());
        MoreGamesStore().SaveFile(record->mUrl, text);
    }
}

void MoreGamesManager::ParseCatalogue(const Kavo::JsonDocument& document) {
    mDefaultItemGap = ReadInteger(document, "$.default_item_gap", mDefaultItemGap);
    mDefaultItemWidth = ReadInteger(document, "$.default_item_width", mDefaultItemWidth);
    const std::string background = document.GetString("$.default_item_bg", "");
    if (!background.empty()) {
        // Asked for before the items are parsed: if it is cached, mDefaultBackground is already
        // set when ParseItem copies the pointer.
        RequestPicture(MoreGamesRequestKind::DefaultBackground, "default bg", background, nullptr);
        mHasDefaultBackground = true;
    }
    if (const Kavo::JsonNode* skus = document.GetArray("$.skus")) {
        const Kavo::JsonNode* end = skus->End();
        for (const Kavo::JsonNode* element = skus->FirstChild(); element < end; element = element->Next()) {
            // Elements that are not objects are skipped without failing the catalogue.
            if (element->IsObject()) ParseItem(*element);
        }
    }
    // This waits until all items are parsed, because only then is it known which have no "bg" of
    // their own. The pointer may still be null here; when the picture arrives, OnImage fills it in
    // for the items marked Default.
    if (mHasDefaultBackground) {
        for (const auto& item : mItems) {
            if (item->mBackgroundKind == MoreGamesBackground::None) {
                item->mBackgroundKind = MoreGamesBackground::Default;
                item->mBackground = mDefaultBackground.get();
            }
        }
    }
}

void MoreGamesManager::ParseItem(const Kavo::JsonNode& object) {
    auto owned = std::make_unique<MoreGamesItem>();
    MoreGamesItem* item = owned.get();
    // Borrowed only: the kind is still None, so the item's destructor leaves this picture alone.
    item->mBackground = mDefaultBackground.get();
    // The item joins the list first: a cached picture is delivered during parsing and finds it there.
    mItems.push_back(std::move(owned));
    const Kavo::JsonNode* end = object.End();
    for (const Kavo::JsonNode* member = object.FirstChild(); member < end; member = member->Next()) {
        // Only named string members count; numbers, nested objects and unknown names are ignored.
        // Names match in any case, and for a repeated text field the last value wins.
        if (!member->HasName() || !member->IsString()) continue;
        const std::string name = Kavo::StringToLower(member->GetName());
        const char* value = member->AsString();
        if (name == "display_name") {
            item->mDisplayName = WidenBytes(value);
        } else if (name == "text") {
            item->mText = WidenBytes(value);
        } else if (name == "url") {
            item->mUrl = value;
        } else if (name == "nid") {
            item->mNid = value;
        } else if (name == "vid") {
            item->mVid = value;
        } else if (name == "image_x") {
            item->mAlignX = ParseMoreGamesAlignment(value);
        } else if (name == "image_y") {
            item->mAlignY = ParseMoreGamesAlignment(value);
        } else if (name == "image") {
            RequestPicture(MoreGamesRequestKind::ItemImage, "product image", value, item);
        } else if (name == "bg" && value[0] != '\0') {
            // A second "bg" replaces the first picture request's target; the earlier picture is the item's too.
            if (item->mBackgroundKind != MoreGamesBackground::Own) item->mBackground = nullptr;
            // Own makes the item responsible for deleting mBackground, so the borrowed default had
            // to be cleared first. The kind must also be set before the request, because a cached
            // picture arrives inside RequestPicture and OnImage accepts it only for an item marked
            // Own.
            item->mBackgroundKind = MoreGamesBackground::Own;
            RequestPicture(MoreGamesRequestKind::ItemBackground, "product image bg", value, item);
        }
    }
}

void MoreGamesManager::OnServiceImage(::ImageLib::Image** image, int32_t id) {
    const ::ImageLib::Image* picture = *image;
    if (!IsUsableServicePicture(picture)) {
        OnFailure(id);
        return;
    }
    OnImage(picture->GetWidth(), picture->GetHeight(), picture->GetBits(), id);
}

void MoreGamesManager::OnImage(int32_t width, int32_t height, const uint32_t* argb, int32_t id) {
    std::unique_ptr<MoreGamesRequest> record = TakeRequest(id);
    if (record == nullptr) return;
    MoreGamesItem* item = record->mItem;
    // The record's item pointer is usable because Reset() drops items and records together.
    if (item != nullptr) std::erase(item->mPendingRequests, id);
    if (!record->mFromCache && !mOfflineMode) {
        Kavo::Buffer file;
        WriteCachedPicture(&file, width, height, argb);
        MoreGamesStore().SaveFile(record->mUrl, file);
    }
    std::unique_ptr<Kavo::Image> image = MakePictureImage(mApp, width, height, argb);
    // Kept because the switch may move the image away; the listeners and the items that share the
    // default still need its address.
    Kavo::Image* raw = image.get();
    switch (record->mKind) {
        case MoreGamesRequestKind::DefaultBackground:
            mDefaultBackground = std::move(image);
            for (const auto& each : mItems) {
                // Items marked Default hold a plain pointer, so each must be switched over when
                // the shared picture is replaced.
                if (each->mBackgroundKind == MoreGamesBackground::Default) each->mBackground = raw;
            }
            break;
        case MoreGamesRequestKind::ItemBackground:
            if (item != nullptr && item->mBackgroundKind == MoreGamesBackground::Own) {
                // The item can already own a picture from an earlier "bg" member. It is deleted
                // before the new one takes its place.
                delete item->mBackground;
                item->mBackground = image.release();
            }
            break;
        case MoreGamesRequestKind::ItemImage:
            if (item != nullptr) item->mImage = std::move(image);
            break;
        default:
            break;
    }
    // An image nobody took (its item is gone) dies here; listeners hear only of kept ones.
    if (image == nullptr) {
        // The loop runs over a copy, so a listener may add or remove listeners from within its
        // callback without invalidating the iteration.
        for (MoreGamesListener* listener : std::vector<MoreGamesListener*>(mListeners)) listener->ImageLoaded(raw);
    }
    // Comes last because it may call Reset(), which destroys the items.
    CheckDone();
}

void MoreGamesManager::OnServiceData(Kavo::Buffer* body, int32_t id) {
    auto found = mRequests.find(id);
    if (found == mRequests.end()) return;
    // A catalogue that came as bytes of no document (a portal's page) is not a catalogue.
    if (found->second->mKind == MoreGamesRequestKind::Catalogue) {
        OnFailure(id);
        return;
    }
    std::unique_ptr<MoreGamesRequest> record = TakeRequest(id);
    // The id leaves the pending list and mFailed stays as it was, so such an answer does not count
    // against the download.
    if (record->mItem != nullptr) std::erase(record->mItem->mPendingRequests, id);
    // Network bytes never reach the terminal as they are.
    std::cerr << "MOREGAMES: raw body of " << (body != nullptr ? body->GetDataLen() : 0) << " bytes for '"
              << Printable(record->mUrl) << "'\n";
    CheckDone();
}

void MoreGamesManager::OnServiceError(Kavo::JsonDocument* /*document*/, int32_t id) {
    OnFailure(id);
}

void MoreGamesManager::OnFailure(int32_t id) {
    mFailed = true;
    std::unique_ptr<MoreGamesRequest> record = TakeRequest(id);
    if (record == nullptr) return;
    mErrorText += "url failed: '" + record->mUrl + "'";
    CheckDone();  // the id stays among its item's pending ones: that picture is missing
}

void MoreGamesManager::CheckDone() {
    // Each finished request ends up here, and only the one that empties mRequests gets past this
    // line. In offline mode nothing is promoted.
    if (!mRequests.empty() || mOfflineMode) return;
    if (HasFailed()) {
        Reset();
        return;
    }
    MoreGamesStore().FinishDownload(mOfflineSet);
    // The promotion changes the marker, so GetUpdateTime has to read it again.
    mUpdateTimeRead = false;
    // The version is stored only now. If the app stops halfway, the next start still reads the old
    // number, sees a difference and purges again rather than keeping a partial set.
    if (mApp != nullptr) mApp->RegistryWriteInteger(kCachedVersionKey, mCachedVersion);
    for (MoreGamesListener* listener : std::vector<MoreGamesListener*>(mListeners)) listener->Complete(0);
}

void MoreGamesManager::Reset() {
    mFailed = false;
    mErrorText.clear();
    // Cancelled before anything is destroyed, while the items and records are still in place.
    mService.CancelAll();
    for (const auto& item : mItems) {
        for (MoreGamesListener* listener : std::vector<MoreGamesListener*>(mListeners))
            listener->ItemRemoved(item.get());
    }
    mItems.clear();
    for (MoreGamesListener* listener : std::vector<MoreGamesListener*>(mListeners)) listener->Cleared();
    mDefaultBackground.reset();
    mRequests.clear();
    mHasDefaultBackground = false;
    std::cerr << "MOREGAMES: MoreGamesManager Reset()\n";
}

}  // namespace Fenk
