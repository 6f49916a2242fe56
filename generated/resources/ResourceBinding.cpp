#include <algorithm>
#include <string_view>

#include "framework/resources/ResourceManager.h"
#include "generated/resources/CatalogueTables.h"
#include "generated/resources/ResourceCatalogue.h"

// Group binding by name and the two routines every binder calls. The catalogue's build settings are registered from
// this file because the game reaches the catalogue through ExtractResourcesByName: the linker keeps whatever lives
// beside it, the registration included.

namespace {

using CatalogueTables::GroupDispatcher;
using CatalogueTables::LeafBinder;

constexpr char kManifestName[] = "properties\\resources.xml";

// ---- Leaves ----------------------------------------------------------------------------------------------------

/// Fetches one id at the leaf's art size and language and stores the result, none included, in the id's handle.
void BindId(Kavo::ResourceManager* manager, int32_t id, const LeafBinder& leaf) {
    const ResourceHandleEntry& handle = ResourceHandleTable[static_cast<size_t>(id)];
    const char* name = GetNameById(id);
    switch (handle.kind) {
        case ResourceKind::Font:
            *static_cast<Kavo::Font**>(handle.address) = FetchFontById(manager, id, name, leaf.art, 0);
            break;
        case ResourceKind::Page:
        case ResourceKind::Image:
            *static_cast<Kavo::Image**>(handle.address) =
                FetchImageById(manager, id, name, leaf.art, static_cast<int32_t>(leaf.language), false);
            break;
        case ResourceKind::Sound:
            *static_cast<int32_t*>(handle.address) = FetchSoundById(manager, id, name, 0, 0);
            break;
    }
}

/// Fonts first, then the page, then images and sounds, each kind ascending. A font leaf's page holds the fonts'
/// layer images, which the fonts have already taken by the time the page is fetched.
void BindLeafIds(Kavo::ResourceManager* manager, const LeafBinder& leaf) {
    bool pageBound = leaf.page == CatalogueTables::kNoPage;
    for (const CatalogueTables::IdRange& range : leaf.ids) {
        if (!pageBound && ResourceHandleTable[static_cast<size_t>(range.first)].kind != ResourceKind::Font) {
            BindId(manager, leaf.page, leaf);
            pageBound = true;
        }
        for (int32_t id = range.first; id <= range.last; ++id) BindId(manager, id, leaf);
    }
    if (!pageBound) BindId(manager, leaf.page, leaf);
}

/// Whether the dispatcher runs this leaf: the manager's art size is the leaf's and, for a lettered leaf, so is its
/// language. Read anew for every leaf.
bool MatchesManager(const Kavo::ResourceManager& manager, const LeafBinder& leaf) {
    return manager.mCurArtRes == leaf.art &&
           (leaf.language == LanguageCode::None || manager.mCurLocSet == static_cast<int32_t>(leaf.language));
}

/// A dispatcher that catches turns the manager's exception from its leaf into false.
bool RunDispatchedLeaf(Kavo::ResourceManager* manager, const LeafBinder& leaf, bool catches) {
    if (!catches) return CatalogueTables::RunLeaf(manager, leaf);
    try {
        return CatalogueTables::RunLeaf(manager, leaf);
    } catch (const Kavo::ResourceManagerException&) {
        return false;
    }
}

// ---- Build settings --------------------------------------------------------------------------------------------

// Before main, since the manager chooses its locale from the settings' languages before it reads a manifest.
[[maybe_unused]] const bool kSettingsRegistered = [] {
    Kavo::RegisterGeneratedResourceSettings(kManifestName, GetCatalogueBuildSettings());
    return true;
}();

}  // namespace

namespace CatalogueTables {

bool RunLeaf(Kavo::ResourceManager* manager, const LeafBinder& leaf) {
    RegisterResourceGlobals(manager, false);
    if (!leaf.catches) {
        BindLeafIds(manager, leaf);
        return true;
    }
    // The handles written before the exception keep their new values.
    try {
        BindLeafIds(manager, leaf);
    } catch (const Kavo::ResourceManagerException&) {
        return false;
    }
    return true;
}

bool RunDispatcher(Kavo::ResourceManager* manager, const GroupDispatcher& group) {
    RegisterResourceGlobals(manager, false);
    for (const LeafBinder& leaf : group.leaves) {
        if (MatchesManager(*manager, leaf) && !RunDispatchedLeaf(manager, leaf, group.catches)) return false;
    }
    return true;
}

}  // namespace CatalogueTables

bool ExtractResourcesByName(Kavo::ResourceManager* manager, const char* groupName) {
    if (groupName == nullptr) return false;
    const std::string_view name(groupName);
    const auto binders = CatalogueTables::kBindersByName;
    const auto found = std::lower_bound(
        binders.begin(), binders.end(), name,
        [](const CatalogueTables::NamedBinder& binder, std::string_view key) { return binder.name < key; });
    if (found == binders.end() || found->name != name) return false;
    return found->binder(manager);
}
