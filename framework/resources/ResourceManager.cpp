/*
 * Holds the resource records in one table per kind and keeps each loaded object alive by a
 * reference count on its record. AddResource fills the tables, the group lists and the path index;
 * FindResource then resolves an id through suffixes fixed at the first lookup, and nearly all the
 * other by-id calls go through it. Group loading is a cursor: StartLoadResources places it,
 * LoadNextResource moves it, and LoadResources runs it to the end. A group load or load by id
 * marks the record as directly loaded, ReleaseRecords and ReleaseImage take that mark back, and
 * Deref frees the object when the count reaches zero. Failures collect in one flag and one
 * message, which a new group load clears.
 */
#include "framework/resources/ResourceManager.h"

#include <algorithm>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Format.h"
#include "framework/foundation/Profiler.h"
#include "framework/foundation/StringUtils.h"
#include "framework/readers/XMLParser.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceRecords.h"

namespace Kavo {

namespace {

// ChooseLocale looks its settings up under this name, so the generated catalogue has to register
// under the same path; either slash will do.
constexpr char kManifestName[] = "properties/resources.xml";

using SettingsRegistry = std::map<std::string, GeneratedResourceSettings>;

// Filled during static initialisation by the generated catalogue, hence a function-local static.
SettingsRegistry& GetSettingsRegistry() {
    // Being a std::map, the registry never moves its entries, so pointers from
    // FindGeneratedResourceSettings stay valid when more manifests register. Registering the same
    // name again overwrites the entry in place.
    static SettingsRegistry registry;
    return registry;
}

// Applied both when storing and when finding, so "properties\\resources.xml" and
// "properties/resources.xml" reach the same entry. Case is left alone and still matters.
std::string ToForwardSlashes(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Index 0 is the top byte. For ENUS, 0x454E5553, index 1 shifts right by 16 to 0x454E and masks to
// 0x4E, 'N'. The unsigned cast keeps a code with its top bit set from being sign-extended; the
// index must be 0 to 3.
char LocaleChar(int32_t locSet, int index) {
    return static_cast<char>(static_cast<uint32_t>(locSet) >> (24 - 8 * index) & 0xFF);
}

// Indexed by ResType, so the order must follow the enum. A new kind without a name here would
// leave a null pointer at its index.
constexpr const char* kLoadZoneNames[kNumResTypes] = {
    "ResourceManager::DoLoadResource(ResType_Image)",          "ResourceManager::DoLoadResource(ResType_Sound)",
    "ResourceManager::DoLoadResource(ResType_Font)",           "ResourceManager::DoLoadResource(ResType_VornAnim)",
    "ResourceManager::DoLoadResource(ResType_PIEffect)",       "ResourceManager::DoLoadResource(ResType_RenderEffect)",
    "ResourceManager::DoLoadResource(ResType_GenericResFile)",
};

// ResType has a fixed integer base and can hold any int32_t, so this check comes before a caller's
// type is used as an array index.
bool IsValidType(ResType type) {
    return type >= 0 && type < kNumResTypes;
}

}  // namespace

void RegisterGeneratedResourceSettings(const std::string& manifestName, const GeneratedResourceSettings& settings) {
    GetSettingsRegistry()[ToForwardSlashes(manifestName)] = settings;
}

const GeneratedResourceSettings* FindGeneratedResourceSettings(const std::string& manifestName) {
    const SettingsRegistry& registry = GetSettingsRegistry();
    const auto found = registry.find(ToForwardSlashes(manifestName));
    return found != registry.end() ? &found->second : nullptr;
}

ResourceManager::ResourceManager(KavoAppBase* app) : mApp(app) {}

// A ResourceRef keeps a plain pointer to its record, so none may outlive the manager.
ResourceManager::~ResourceManager() {
    for (ResMap& table : mResMaps) DeleteResourceMap(table);
}

// The group lists, the path index and the global handle index keep their plain pointers to the
// destroyed records, so this only suits the end of the manager's life.
void ResourceManager::DeleteResourceMap(ResMap& table) {
    // Every record lets go of its object (and its alias target) before any record is destroyed.
    for (auto& [id, record] : table) record->DeleteResource();
    table.clear();
}

// ---- Failure state ---------------------------------------------------------------------------------------------

bool ResourceManager::Fail(const std::string& message) {
    mHasFailed = true;
    // Both conditions are needed: the parser exists only while a manifest is read, and
    // LocateMessage is what adds the position to the text.
    if (mLocateFailures && mXMLParser != nullptr) {
        KeepFirstMessage(WStringToString(mXMLParser->LocateMessage(StringToWString(message))));
    } else {
        KeepFirstMessage(message);
    }
    return false;
}

// Later failures are often consequences of the first one, so the first text stays until
// ResetFailure. An empty message still leaves the failed flag set by Fail but does not take the
// slot.
void ResourceManager::KeepFirstMessage(const std::string& message) {
    if (mErrorText.empty() && !message.empty()) mErrorText = message;
}

void ResourceManager::ResetFailure() {
    mErrorText.clear();
    mHasFailed = false;
}

// A manager without an application, as the null checks allow, never counts as closing.
bool ResourceManager::IsClosing() const {
    return mApp != nullptr && mApp->mClosing;
}

// ---- Tables ----------------------------------------------------------------------------------------------------

bool ResourceManager::AddResource(std::unique_ptr<BaseRes> record) {
    // The plain pointer is taken first because the record is moved into the table below. The
    // record's mType must match its real class: lookups and loaders downcast on the strength of it
    // alone.
    BaseRes* entered = record.get();
    if (!IsValidType(entered->mType)) return false;
    entered->mResourceManager = this;
    // try_emplace leaves the record unmoved when the id is taken, so it dies with the parameter on
    // return. The group list and path index are therefore touched only after success, or they
    // would point at a destroyed record.
    const auto [place, added] = mResMaps[entered->mType].try_emplace(entered->mId, std::move(record));
    if (!added) return false;
    mResGroupMap[entered->mResGroup].push_back(entered);
    // When two records share a path, as variants for different resolutions may, the one added last
    // is the one the index finds.
    if (!entered->mPath.starts_with('!')) mResourcePathIndex[MakePathKey(entered->mPath)] = entered;
    return true;
}

// "images/Foo.png" becomes "IMAGES\\FOO.PNG". Index entries and searches must both pass through
// here, or they will not meet.
std::string ResourceManager::MakePathKey(const std::string& path) {
    std::string key = StringToUpper(path);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

// ---- Lookups ---------------------------------------------------------------------------------------------------

void ResourceManager::BuildIdSuffixes() {
    const auto locSet = static_cast<uint32_t>(mCurLocSet);
    mArtResSuffix = FormatString("|%d", mCurArtRes);
    mLocSetSuffix = FormatString("||%8x", locSet);
    mArtResLocSetSuffix = FormatString("|%d||%8x", mCurArtRes, locSet);
}

ResourceManager::BaseRes* ResourceManager::FindResource(ResType type, const std::string& id) {
    if (!IsValidType(type)) return nullptr;
    // Lookups take no lock, so call_once keeps two threads from building the suffixes together and
    // makes the second wait until they are complete.
    std::call_once(mIdSuffixesBuilt, [this] { BuildIdSuffixes(); });
    const ResMap& table = mResMaps[type];
    // Most specific first, so a variant for the current resolution and locale hides a more general
    // record of the same id.
    for (const std::string* suffix : {&mArtResLocSetSuffix, &mArtResSuffix, &mLocSetSuffix}) {
        const auto found = table.find(id + *suffix);
        if (found != table.end()) return found->second.get();
    }
    const auto found = table.find(id);
    return found != table.end() ? found->second.get() : nullptr;
}

SharedImageHandle ResourceManager::GetImage(const std::string& id) {
    auto* image = static_cast<ImageRes*>(FindResource(ResType_Image, id));
    return image != nullptr ? image->mImage : SharedImageHandle();
}

SharedImageHandle ResourceManager::LoadImage(const std::string& id) {
    // Held across the check and the load, so a second thread asking for the same image waits and
    // then finds it loaded.
    const ScopedCritSect lock(mLoadCrit);
    auto* image = static_cast<ImageRes*>(FindResource(ResType_Image, id));
    if (image == nullptr) return {};
    // exchange returns the old flag, so repeated calls add one reference between them: three
    // LoadImage calls raise the count by 1, and one ReleaseImage takes it back. The count is taken
    // before loading and stays even if the load fails.
    if (!image->mDirectLoaded.exchange(true)) ++image->mRefCount;
    if (image->mImage.GetImage() != nullptr) return image->mImage;
    // Program code supplies this object and has not done so yet; there is no file to load in its
    // place.
    if (image->mFromProgram) return {};
    return DoLoadImage(image) ? image->mImage : SharedImageHandle();
}

// Follows the same steps as LoadImage, with the same single direct-load reference. The pointer is
// borrowed from the record and lasts only as long as the record keeps its font.
Font* ResourceManager::LoadFont(const std::string& id) {
    const ScopedCritSect lock(mLoadCrit);
    auto* font = static_cast<FontRes*>(FindResource(ResType_Font, id));
    if (font == nullptr) return nullptr;
    if (!font->mDirectLoaded.exchange(true)) ++font->mRefCount;
    if (font->mFont != nullptr) return font->mFont;
    if (font->mFromProgram) return nullptr;
    return DoLoadFont(font) ? font->mFont : nullptr;
}

void ResourceManager::ReleaseImage(const std::string& id) {
    BaseRes* image = FindResource(ResType_Image, id);
    // Clearing the flag in the same step as testing it means a second release does nothing, so it
    // cannot take a count that belongs to a ResourceRef.
    if (image != nullptr && image->mDirectLoaded.exchange(false)) Deref(image);
}

TPoint<int32_t>* ResourceManager::GetImageOffset(const std::string& id) {
    // Shared by all unknown ids and writable through the returned pointer, so a value written
    // there shows up for every later unknown id.
    static TPoint<int32_t> unknownOffset;
    auto* image = static_cast<ImageRes*>(FindResource(ResType_Image, id));
    return image != nullptr ? &image->mOffset : &unknownOffset;
}

// Scans the tables instead of the path index, so paths starting with '!' are found as well. The
// result is the table key with its suffixes; FindResource still accepts it through its last, bare
// attempt.
std::string ResourceManager::GetIdByPath(const std::string& path) const {
    const std::string key = MakePathKey(path);
    for (const ResMap& table : mResMaps) {
        for (const auto& [id, record] : table) {
            if (MakePathKey(record->mPath) == key) return id;
        }
    }
    return {};
}

std::string ResourceManager::GetLocaleFolder(bool withTrailingSlash) const {
    if (mCurLocSet == 0) return {};
    std::string folder = "locales/";
    folder += LocaleChar(mCurLocSet, 0);
    folder += LocaleChar(mCurLocSet, 1);
    folder += '-';
    folder += LocaleChar(mCurLocSet, 2);
    folder += LocaleChar(mCurLocSet, 3);
    if (withTrailingSlash) folder += '/';
    return folder;
}

// ---- Checked lookups -------------------------------------------------------------------------------------------

template <typename Record, typename Object>
Object* ResourceManager::FindLoadedChecked(ResType type, const std::string& id, const char* missingFormat,
                                           Object* (*loaded)(Record*)) {
    // Tested before the lookup, so objects that are already gone during shutdown do not raise a
    // flood of failures.
    if (IsClosing()) return nullptr;
    auto* record = static_cast<Record*>(FindResource(type, id));
    // The accessor returns null for a record that exists but is not loaded, so both cases end in
    // the same report. Nothing is loaded here, and the returned object still belongs to the
    // record.
    Object* object = record != nullptr ? loaded(record) : nullptr;
    if (object == nullptr) Fail(FormatString(missingFormat, id));
    return object;
}

SharedImageHandle ResourceManager::GetImageChecked(const std::string& id, int32_t expectedArtRes, bool optional) {
    if (IsClosing()) return {};
    // An expected resolution of 0 accepts whatever is in use. A mismatch is reported even for an
    // optional image.
    if (expectedArtRes != 0 && expectedArtRes != mCurArtRes) {
        Fail(FormatString("Attempted to load image of incorrect art resolution %d (expected %d): %s", expectedArtRes,
                          mCurArtRes, id));
        return {};
    }
    auto* image = static_cast<ImageRes*>(FindResource(ResType_Image, id));
    if (image != nullptr && image->mImage.GetImage() != nullptr) return image->mImage;
    // Optional excuses only an unknown id; a declared image that is not loaded is still reported.
    if (image == nullptr && optional) return {};
    Fail(FormatString("Image resource not found: %s", id));
    return {};
}

int32_t ResourceManager::GetSoundChecked(const std::string& id) {
    constexpr int32_t kMissingSound = 0;
    if (IsClosing()) return kMissingSound;
    auto* sound = static_cast<SoundRes*>(FindResource(ResType_Sound, id));
    // The record marks "no sound" with kNoSound while callers get 0, so the marker must be tested
    // here and not passed on.
    if (sound != nullptr && sound->mSoundId != SoundRes::kNoSound) return sound->mSoundId;
    Fail(FormatString("Sound resource not found: %s", id));
    return kMissingSound;
}

Font* ResourceManager::GetFontChecked(const std::string& id, int32_t expectedArtRes) {
    if (IsClosing()) return nullptr;
    if (expectedArtRes != 0 && expectedArtRes != mCurArtRes) {
        Fail(FormatString("Attempted to load font of incorrect art resolution %d (expected %d): %s", expectedArtRes,
                          mCurArtRes, id));
        return nullptr;
    }
    // The template arguments have to be spelled out: a lambda converts to the function pointer
    // parameter, but the types cannot be deduced through that conversion.
    return FindLoadedChecked<FontRes, Font>(ResType_Font, id, "Font resource not found: %s",
                                            [](FontRes* r) { return r->mFont; });
}

VornAnim* ResourceManager::GetVornAnimChecked(const std::string& id) {
    return FindLoadedChecked<VornAnimRes, VornAnim>(ResType_VornAnim, id, "VornAnim resource not found: %s",
                                                    [](VornAnimRes* r) { return r->mVornAnim.get(); });
}

PIEffect* ResourceManager::GetPIEffectChecked(const std::string& id) {
    return FindLoadedChecked<PIEffectRes, PIEffect>(ResType_PIEffect, id, "PIEffect resource not found: %s",
                                                    [](PIEffectRes* r) { return r->mPIEffect.get(); });
}

RenderEffectDefinition* ResourceManager::GetRenderEffectChecked(const std::string& id) {
    return FindLoadedChecked<RenderEffectRes, RenderEffectDefinition>(
        ResType_RenderEffect, id, "RenderEffectDefinition resource not found: %s",
        [](RenderEffectRes* r) { return r->mRenderEffectDefinition.get(); });
}

std::string* ResourceManager::GetGenericResFileChecked(const std::string& id) {
    return FindLoadedChecked<GenericResFileRes, std::string>(
        ResType_GenericResFile, id, "GenericResFile resource not found: %s",
        [](GenericResFileRes* r) { return r->mGenericResFile.get(); });
}

// ---- Counted references ----------------------------------------------------------------------------------------

ResourceManager::ResourceRef ResourceManager::MakeResourceRef(BaseRes* record) {
    if (record == nullptr) return {};
    // Loading comes before counting, because a count of zero is what shows that nobody has loaded
    // the object. The load's result is not passed on: after a failure the reference is still set
    // and counted, so callers must check the object they get from it.
    if (record->mRefCount == 0) {
        bool fromProgram = false;
        DoLoadResource(record, &fromProgram);
    }
    ++record->mRefCount;
    return ResourceRef(record);
}

ResourceManager::ResourceRef ResourceManager::GetResourceRef(ResType type, const std::string& id) {
    return MakeResourceRef(FindResource(type, id));
}

ResourceManager::ResourceRef ResourceManager::GetResourceRefByPath(const std::string& path) {
    const auto found = mResourcePathIndex.find(MakePathKey(path));
    return found != mResourcePathIndex.end() ? MakeResourceRef(found->second) : ResourceRef();
}

void ResourceManager::Deref(BaseRes* record) {
    // fetch_sub returns the count before the subtraction, so when several holders let go at once
    // exactly one of them sees 1 and deletes. The record itself stays in its table and can be
    // loaded again.
    if (record->mRefCount.fetch_sub(1) == 1) record->DeleteResource();
}

void ResourceManager::RegisterGlobalPtr(const std::string& id, ResType type, void* address) {
    // The id is resolved to one record now, with the suffixes, so the tables must be filled and
    // the resolution and locale set before handles are registered.
    BaseRes* record = FindResource(type, id);
    if (record == nullptr) return;
    record->mGlobalPtr = address;
    mGlobalPtrIndex[address] = record;
}

// ---- Group loading ---------------------------------------------------------------------------------------------

bool ResourceManager::AppliesHere(const SubGroup& entry) const {
    // A resolution or locale of 0 matches any. At 1024 with ENUS, an entry of (1024, 0) applies
    // and one of (2048, ENUS) does not. Entries without a group name are passed over.
    return !entry.mGroupName.empty() && (entry.mArtRes == 0 || entry.mArtRes == mCurArtRes) &&
           (entry.mLocSet == 0 || entry.mLocSet == mCurLocSet);
}

int32_t ResourceManager::FindApplicableEntry(const std::vector<SubGroup>& entries, size_t from) const {
    for (size_t i = from; i < entries.size(); ++i) {
        if (AppliesHere(entries[i])) return static_cast<int32_t>(i);
    }
    return -1;
}

// The flag separates a caller's request from the step to a composite's next member. A member start
// must skip the reset, or it would lose the composite's position and any failure recorded so far.
// It also means a member's name is treated as a plain group, even if a composite shares it.
void ResourceManager::StartLoadResources(const std::string& group, bool isCompositeMember) {
    if (!isCompositeMember) {
        ResetFailure();
        mCurCompositeGroup.clear();
        mCompositeIndex = 0;
        const auto composite = mCompositeResGroupMap.find(group);
        if (composite != mCompositeResGroupMap.end()) {
            mLoadingGroup.clear();
            mLoadingList = nullptr;
            mCurCompositeGroup = group;
            const int32_t entry = FindApplicableEntry(composite->second, 0);
            // No entry suits the resolution and locale, and the null list set above makes
            // LoadNextResource stop at once. LoadResources counts that as success.
            if (entry < 0) return;
            mCompositeIndex = entry;
            StartLoadResources(composite->second[entry].mGroupName, true);
            return;
        }
    }
    mLoadingGroup = group;
    // An unknown group gets an empty list here and loads nothing, without a failure. The pointer
    // stays good while other groups are added, since std::map does not move its entries.
    mLoadingList = &mResGroupMap[group];
    mLoadingPosition = 0;
}

bool ResourceManager::LoadNextResource() {
    // False means either the end or a failure; callers tell them apart with HadError.
    if (mHasFailed || mLoadingList == nullptr) return false;
    while (mLoadingPosition < mLoadingList->size()) {
        BaseRes* record = (*mLoadingList)[mLoadingPosition++];
        // Starts as true so that a record somebody already holds is handled like one supplied by
        // the program: it is counted and the loop goes on. Only a real load attempt ends the call,
        // which gives a progress bar one step per loaded record.
        bool fromProgram = true;
        bool loaded = true;
        if (record->mRefCount == 0) loaded = DoLoadResource(record, &fromProgram);
        // The group's reference is taken even when the load failed: DeleteResources gives it back.
        record->mDirectLoaded = true;
        ++record->mRefCount;
        if (!fromProgram) return loaded;
    }
    if (mCurCompositeGroup.empty()) return false;
    const auto composite = mCompositeResGroupMap.find(mCurCompositeGroup);
    if (composite == mCompositeResGroupMap.end()) return false;
    // The search resumes after the current member, so every applicable entry is loaded, not just
    // the first. With entries for 1024, 2048 and 0 at resolution 2048, loading starts at index 1,
    // continues at 2 and then finds no more.
    const int32_t entry = FindApplicableEntry(composite->second, static_cast<size_t>(mCompositeIndex) + 1);
    if (entry < 0) return false;
    mCompositeIndex = entry;
    StartLoadResources(composite->second[entry].mGroupName, true);
    return LoadNextResource();
}

bool ResourceManager::LoadResources(const std::string& group) {
    ResStreamsManager* streams = mApp != nullptr ? mApp->mResStreamsManager : nullptr;
    // The bundle's group is brought in before the records are walked, so the loaders find its data
    // ready.
    if (streams != nullptr && streams->IsOpen()) streams->ForceLoadGroup(group);
    ResetFailure();
    StartLoadResources(group, false);
    while (LoadNextResource()) {}
    if (mHasFailed) return false;
    // A composite is remembered under its own name, not its members' names, so IsGroupLoaded must
    // be asked with the name that was loaded.
    mLoadedGroups.insert(group);
    return true;
}

void ResourceManager::QueueStreamGroup(const std::string& group) {
    ResStreamsManager* streams = mApp != nullptr ? mApp->mResStreamsManager : nullptr;
    if (streams != nullptr && streams->IsOpen()) streams->LoadGroup(group);
}

bool ResourceManager::DoLoadResource(BaseRes* record, bool* fromProgram) {
    *fromProgram = false;
    // Tested before anything else, so no loader runs for such a record and group loading moves
    // straight on to the next.
    if (record->mFromProgram) {
        *fromProgram = true;
        return true;
    }
    // Must precede the zone name lookup, which indexes an array with the type.
    if (!IsValidType(record->mType)) return false;
    const ProfileZoneScope zone(kLoadZoneNames[record->mType]);
    switch (record->mType) {
        case ResType_Image:
            return DoLoadImage(static_cast<ImageRes*>(record));
        case ResType_Sound:
            return DoLoadSound(static_cast<SoundRes*>(record));
        case ResType_Font:
            return DoLoadFont(static_cast<FontRes*>(record));
        case ResType_VornAnim:
            return DoLoadVornAnim(static_cast<VornAnimRes*>(record));
        case ResType_PIEffect:
            return DoLoadPIEffect(static_cast<PIEffectRes*>(record));
        case ResType_RenderEffect:
            return DoLoadRenderEffect(static_cast<RenderEffectRes*>(record));
        case ResType_GenericResFile:
            return DoLoadGenericResFile(static_cast<GenericResFileRes*>(record));
    }
    return false;
}

// ---- Giving back -----------------------------------------------------------------------------------------------

void ResourceManager::ReleaseRecords(ResMap& table, const std::string& group) {
    for (auto& [id, record] : table) {
        // The group is tested first, so the flag is cleared only on matching records. A record
        // that a ResourceRef still holds drops one count here but keeps its object until that
        // reference goes.
        if ((group.empty() || record->mResGroup == group) && record->mDirectLoaded.exchange(false)) {
            Deref(record.get());
        }
    }
}

void ResourceManager::ReleaseGroup(ResType type, const std::string& group) {
    if (!IsValidType(type)) return;
    ResMap& table = mResMaps[type];
    // An empty name means every group, so it skips the composite search and goes straight to
    // ReleaseRecords.
    const auto composite = group.empty() ? mCompositeResGroupMap.end() : mCompositeResGroupMap.find(group);
    if (composite == mCompositeResGroupMap.end()) {
        ReleaseRecords(table, group);
        return;
    }
    // Every member, whatever its resolution and locale: the one that was loaded is among them.
    for (const SubGroup& entry : composite->second) {
        // Skipping blank names is essential: ReleaseRecords would take one as "every group" and
        // release the whole table.
        if (!entry.mGroupName.empty()) ReleaseRecords(table, entry.mGroupName);
    }
}

void ResourceManager::DeleteResources(const std::string& group) {
    ResStreamsManager* streams = mApp != nullptr ? mApp->mResStreamsManager : nullptr;
    // UnloadGroup comes last in the condition, so it is called only with an open bundle, and its
    // result decides whether the shared images are cleaned after the records have given back
    // theirs.
    const bool fromBundle = streams != nullptr && streams->IsOpen() && streams->UnloadGroup(group);
    for (int32_t type = 0; type < kNumResTypes; ++type) ReleaseGroup(static_cast<ResType>(type), group);
    mLoadedGroups.erase(group);
    // The bundle's images draw from their group's textures, which went with it. Left in the shared cache until its
    // next clean-up, they would be handed out again by the group's next load, and draw black.
    if (fromBundle) mApp->CleanSharedImages();
}

int32_t ResourceManager::CountResources(ResType type, const std::string& group, bool curArtResOnly,
                                        bool curLocSetOnly) const {
    if (!IsValidType(type)) return 0;
    const ResMap& table = mResMaps[type];
    // Without any filter the answer is the table's size, which includes records supplied by the
    // program; the filtered count below leaves those out.
    if (group.empty() && !curArtResOnly && !curLocSetOnly) return static_cast<int32_t>(table.size());
    int32_t count = 0;
    for (const auto& [id, record] : table) {
        // A record with resolution 0 belongs to all of them and passes the filter, as a locale of
        // 0 does in the next test.
        const bool artRes = !curArtResOnly || record->mArtRes == 0 || record->mArtRes == mCurArtRes;
        const bool locSet = !curLocSetOnly || record->mLocSet == 0 || record->mLocSet == mCurLocSet;
        // Matching the parent group as well lets a caller count by the parent's name, although the
        // records are listed under their own group.
        const bool inGroup = group.empty() || record->mResGroup == group || record->mParentGroup == group;
        if (artRes && locSet && inGroup && !record->mFromProgram) ++count;
    }
    return count;
}

int32_t ResourceManager::GetNumResources(const std::string& group, bool curArtResOnly, bool curLocSetOnly) const {
    int32_t total = 0;
    for (int32_t type = 0; type < kNumResTypes; ++type) {
        total += CountResources(static_cast<ResType>(type), group, curArtResOnly, curLocSetOnly);
    }
    return total;
}

// ---- Locale ----------------------------------------------------------------------------------------------------

int32_t ResourceManager::ChooseLocale(const std::string& language) {
    const GeneratedResourceSettings* settings = FindGeneratedResourceSettings(kManifestName);
    if (settings == nullptr) {
        // Without settings under the usual name, the first registered manifest that lists locales
        // is used, in name order. Settings that exist under the usual name but list none do not
        // get this fallback and give ENUS.
        for (const auto& [name, entry] : GetSettingsRegistry()) {
            if (!entry.mLocales.empty()) {
                settings = &entry;
                break;
            }
        }
    }
    if (settings == nullptr || settings->mLocales.empty()) return kLocaleEnUs;

    std::string text = StringToUpper(language);
    // Only '-' is dropped: "pt_BR" stays "PT_BR", matches nothing at four or three characters, and
    // takes the first PT locale at two.
    std::erase(text, '-');
    if (text.size() < 2) return kLocaleEnUs;
    // The longest prefix wins: "fr-CA" finds no FRCA or FRC, then takes FRFR at two letters.
    for (size_t length = std::min<size_t>(text.size(), 4); length >= 2; --length) {
        // When several locales share the prefix, the first in the list wins, so the order of the
        // generated list sets the default region of a language.
        for (const int32_t code : settings->mLocales) {
            bool same = true;
            for (size_t i = 0; i < length && same; ++i) same = LocaleChar(code, static_cast<int>(i)) == text[i];
            if (same) return code;
        }
    }
    return kLocaleEnUs;
}

}  // namespace Kavo
