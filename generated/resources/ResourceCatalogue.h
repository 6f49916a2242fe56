#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "generated/resources/ResourceIds.h"

// The resource catalogue: every font, atlas page, image and sound of the game has a fixed id (ResourceIds.h) and a
// global handle named by that id (ResourceHandles.h). The resource manager is handed the address of every handle and
// clears a handle when it unloads its resource; a group's binder fills the handles of the group once the manager has
// loaded it (ExtractResourcesByName). Saved levels and compiled effect definitions refer to images by id, which
// GetResourceById and GetIdByImage turn into images and back.
//
// Threads: groups are bound on the main thread and on the loading thread; the map from fetched resource to id is the
// only state they share, and it has its own lock. The handles themselves are plain words: the main thread reads what
// the loading thread wrote only behind the loader's lock or its loading-done flag.

namespace Kavo {
class Font;
class Image;
class ResourceManager;
struct GeneratedResourceSettings;
}  // namespace Kavo

/// What an id names, and so the type of its handle: Kavo::Font*, Kavo::Image* (pages and images) or an int32_t
/// sound id.
enum class ResourceKind : uint8_t { Font, Page, Image, Sound };

/// One entry of ResourceHandleTable: the id's kind and the address of its handle.
struct ResourceHandleEntry {
    ResourceKind kind;
    void* address;
};

/// The only way from a numeric id to its handle; entry k belongs to id k.
extern const std::array<ResourceHandleEntry, kResourceIdCount> ResourceHandleTable;
/// The same for GetResourceById: entry k is the handle of a page or image id k, else ResourceNoImage, which stays
/// null. Constant data, so that the lookup is one bounds test and two loads.
extern const std::array<Kavo::Image* const*, kResourceIdCount> ResourceImageTable;
extern Kavo::Image* const ResourceNoImage;

/// Set by the first RegisterResourceGlobals and never cleared.
extern std::atomic<bool> ResourceGlobalsRegistered;

/// The five languages of the lettered art, as four-character codes with the first letter in the top byte. A leaf of
/// a group without language passes None.
enum class LanguageCode : int32_t {
    None = 0,
    DEDE = 0x44454445,
    ENUS = 0x454E5553,
    ESES = 0x45534553,
    FRFR = 0x46524652,
    ITIT = 0x49544954,
};

/// The id's name ("IMAGE_BLANK"), or "" for any number outside the ids.
const char* GetNameById(int32_t id);
const char* GetNameById(ResourceId id);
/// The id of exactly that name (case counts), or -1. The first call builds the lookup; calls from several threads
/// at once are safe.
int32_t GetIdByName(const char* name);

/// Hands the address of every handle, with its kind, to the manager, which writes the handle only for a record of
/// that kind. Runs once per program unless forced; every binder calls it first.
void RegisterResourceGlobals(Kavo::ResourceManager* manager, bool force);

// The fetches that binders fill handles with. Each asks the manager's checked lookup for the id's name and enters
// the result, none included, under the id in the map that GetIdByImage reads. A missing resource gives none (a sound
// 0) and the manager keeps the failure. The language plays no part: the manager resolves a lettered name by its own
// locale.
Kavo::Image* FetchImageById(Kavo::ResourceManager* manager, int32_t id, const char* name, int32_t artRes,
                            int32_t language, bool optional);
Kavo::Image* FetchImageById(Kavo::ResourceManager* manager, ResourceId id, const char* name, int32_t artRes,
                            int32_t language, bool optional);
Kavo::Font* FetchFontById(Kavo::ResourceManager* manager, int32_t id, const char* name, int32_t artRes, int32_t unused);
Kavo::Font* FetchFontById(Kavo::ResourceManager* manager, ResourceId id, const char* name, int32_t artRes,
                          int32_t unused);
int32_t FetchSoundById(Kavo::ResourceManager* manager, int32_t id, const char* name, int32_t unused1, int32_t unused2);
int32_t FetchSoundById(Kavo::ResourceManager* manager, ResourceId id, const char* name, int32_t unused1,
                       int32_t unused2);

/// The current image of a page or image id; null for -1, for any number outside the ids and for font and sound ids
/// (ids come from saved levels and effect definitions). A table read without a lock, inline since drawing code
/// calls it.
inline Kavo::Image* GetResourceById(int32_t id) {
    if (static_cast<uint32_t>(id) >= static_cast<uint32_t>(kResourceIdCount)) return nullptr;
    return *ResourceImageTable[static_cast<size_t>(id)];
}
inline Kavo::Image* GetResourceById(ResourceId id) {
    return GetResourceById(static_cast<int32_t>(id));
}
/// The id under which the image was last fetched; -1 for an image never fetched and for null.
int32_t GetIdByImage(const Kavo::Image* image);

/// The settings the catalogue registers, before main, for the manifest "properties/resources.xml": among them the
/// five language codes from which the manager chooses its locale.
const Kavo::GeneratedResourceSettings& GetCatalogueBuildSettings();

/// Binds the group of that name (one of the 61 base names or their variants, matched exactly) with the resources the
/// manager has loaded for it. False for any other name, touching nothing; else the binder's result, which is true
/// unless a group that catches the manager's exception met one.
bool ExtractResourcesByName(Kavo::ResourceManager* manager, const char* groupName);
