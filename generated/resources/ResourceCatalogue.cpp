#include "generated/resources/ResourceCatalogue.h"

#include <array>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

#include "framework/foundation/CritSect.h"
#include "framework/foundation/SharedImage.h"
#include "framework/resources/ResourceManager.h"
#include "generated/resources/CatalogueTables.h"

std::atomic<bool> ResourceGlobalsRegistered{false};

namespace {

constexpr int32_t kNoResource = -1;

// The catalogue's build settings (GetCatalogueBuildSettings).
constexpr char kToolPath[] = "generated/resources/generator";
constexpr char kPropertiesFile[] = "resprops/resprops_ipad.txt";
constexpr char kRelativeRoot[] = "../../../../../../../../../";
constexpr char kPlatform[] = "ipad";
constexpr char kOutputRoot[] = "../../";
constexpr int32_t kSecondNumber = 0;
constexpr std::array kLanguages = {LanguageCode::DEDE, LanguageCode::ENUS, LanguageCode::ESES, LanguageCode::FRFR,
                                   LanguageCode::ITIT};

bool IsId(int32_t id) {
    return static_cast<uint32_t>(id) < static_cast<uint32_t>(kResourceIdCount);
}

// ---- Name to id ------------------------------------------------------------------------------------------------

/// Every name with its id. The names are the table's own, so the keys need no storage of their own.
using IdsByName = std::unordered_map<std::string_view, int32_t>;

IdsByName BuildIdsByName() {
    IdsByName ids;
    ids.reserve(kResourceIdCount);
    for (int32_t id = 0; id < kResourceIdCount; ++id) ids.emplace(GetNameById(id), id);
    return ids;
}

// ---- Fetched resource to id ------------------------------------------------------------------------------------

/// The id each fetched value was last fetched under. Images and fonts enter by address, sounds by their id widened
/// with its sign, all in one key space; entries are never removed.
std::map<uint64_t, int32_t>& ResourceIdByValue() {
    static std::map<uint64_t, int32_t> ids;
    return ids;
}

// Fetches run on the loading thread as well as the main thread, so every use of ResourceIdByValue takes this lock,
// and only for the map access itself.
Kavo::CritSect& ResourceCatalogueLock() {
    static Kavo::CritSect lock;
    return lock;
}

uint64_t KeyOf(const void* resource) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(resource));
}

uint64_t KeyOf(int32_t soundId) {
    return static_cast<uint64_t>(static_cast<int64_t>(soundId));
}

void RecordFetch(uint64_t key, int32_t id) {
    const Kavo::ScopedCritSect lock(ResourceCatalogueLock());
    ResourceIdByValue()[key] = id;
}

Kavo::ResType ManagerKind(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Font:
            return Kavo::ResType_Font;
        case ResourceKind::Page:
        case ResourceKind::Image:
            return Kavo::ResType_Image;
        case ResourceKind::Sound:
            return Kavo::ResType_Sound;
    }
    return Kavo::ResType_Image;
}

}  // namespace

const char* GetNameById(int32_t id) {
    return IsId(id) ? CatalogueTables::kResourceNames[static_cast<size_t>(id)] : "";
}

const char* GetNameById(ResourceId id) {
    return GetNameById(static_cast<int32_t>(id));
}

int32_t CatalogueTables::GetIdByNameFromMap(const char* name) {
    if (name == nullptr) return kNoResource;
    static const IdsByName ResourceIdByName = BuildIdsByName();
    const auto found = ResourceIdByName.find(std::string_view(name));
    return found != ResourceIdByName.end() ? found->second : kNoResource;
}

int32_t GetIdByName(const char* name) {
    using namespace CatalogueNames;
    if (name == nullptr) return kNoResource;
    // The one slot the name can be in holds it, or the name is none of the catalogue's.
    const size_t length = std::strlen(name);
    const uint64_t hash = HashName(name, length);
    const uint16_t id =
        CatalogueTables::kNameSlotIds[SlotOf(hash, CatalogueTables::kNameDisplacements[BucketOf(hash)])];
    if (id == kEmptySlot || CatalogueTables::kResourceNameLengths[id] != length ||
        !SameBytes(CatalogueTables::kResourceNames[id], name, length)) {
        return kNoResource;
    }
    return id;
}

void RegisterResourceGlobals(Kavo::ResourceManager* manager, bool force) {
    if (ResourceGlobalsRegistered && !force) return;
    // Set first: when the manager throws, the handles count as registered all the same.
    ResourceGlobalsRegistered = true;
    for (int32_t id = 0; id < kResourceIdCount; ++id) {
        const ResourceHandleEntry& handle = ResourceHandleTable[static_cast<size_t>(id)];
        manager->RegisterGlobalPtr(GetNameById(id), ManagerKind(handle.kind), handle.address);
    }
}

Kavo::Image* FetchImageById(Kavo::ResourceManager* manager, int32_t id, const char* name, int32_t artRes,
                            int32_t language, bool optional) {
    (void)language;
    Kavo::Image* image = manager->GetImageChecked(name, artRes, optional).GetImage();
    RecordFetch(KeyOf(image), id);
    return image;
}

Kavo::Image* FetchImageById(Kavo::ResourceManager* manager, ResourceId id, const char* name, int32_t artRes,
                            int32_t language, bool optional) {
    return FetchImageById(manager, static_cast<int32_t>(id), name, artRes, language, optional);
}

Kavo::Font* FetchFontById(Kavo::ResourceManager* manager, int32_t id, const char* name, int32_t artRes,
                          int32_t unused) {
    (void)unused;
    Kavo::Font* font = manager->GetFontChecked(name, artRes);
    RecordFetch(KeyOf(font), id);
    return font;
}

Kavo::Font* FetchFontById(Kavo::ResourceManager* manager, ResourceId id, const char* name, int32_t artRes,
                          int32_t unused) {
    return FetchFontById(manager, static_cast<int32_t>(id), name, artRes, unused);
}

int32_t FetchSoundById(Kavo::ResourceManager* manager, int32_t id, const char* name, int32_t unused1, int32_t unused2) {
    (void)unused1;
    (void)unused2;
    const int32_t soundId = manager->GetSoundChecked(name);
    RecordFetch(KeyOf(soundId), id);
    return soundId;
}

int32_t FetchSoundById(Kavo::ResourceManager* manager, ResourceId id, const char* name, int32_t unused1,
                       int32_t unused2) {
    return FetchSoundById(manager, static_cast<int32_t>(id), name, unused1, unused2);
}

int32_t GetIdByImage(const Kavo::Image* image) {
    // Failed fetches of every kind enter the null key; "no image" must not come back as whichever failed last.
    if (image == nullptr) return kNoResource;
    const Kavo::ScopedCritSect lock(ResourceCatalogueLock());
    const std::map<uint64_t, int32_t>& ids = ResourceIdByValue();
    const auto found = ids.find(KeyOf(image));
    return found != ids.end() ? found->second : kNoResource;
}

const Kavo::GeneratedResourceSettings& GetCatalogueBuildSettings() {
    static Kavo::GeneratedResourceSettings settings;
    // Apart from the record: the record's own guard makes it once, the flag fills it once, however often this runs.
    static bool filled = false;
    if (!filled) {
        settings.mToolPath = kToolPath;
        settings.mSecondNumber = kSecondNumber;
        settings.mPropertiesFile = kPropertiesFile;
        settings.mRelativeRoot = kRelativeRoot;
        settings.mPlatform = kPlatform;
        for (const LanguageCode language : kLanguages) settings.mLocales.push_back(static_cast<int32_t>(language));
        settings.mOutputRoot = kOutputRoot;
        filled = true;
    }
    return settings;
}
