#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "generated/resources/NameHash.h"
#include "generated/resources/ResourceCatalogue.h"

// The tables the generator writes from catalogue.txt and the two routines that every binder is a call of. Only the
// catalogue's own sources include this.

namespace CatalogueTables {

inline constexpr int32_t kNoPage = -1;

/// Consecutive ids of one kind, both ends included.
struct IdRange {
    int32_t first;
    int32_t last;
};

/// One variant of a group: the art size (0 for a group without variants) and language its fetches pass, its atlas
/// page or kNoPage, and the ids it binds besides the page, ascending. Fonts are fetched before the page, everything
/// else after it.
struct LeafBinder {
    std::string_view name;
    int32_t art;
    LanguageCode language;
    int32_t page;
    std::span<const IdRange> ids;
    bool catches;  // a Kavo::ResourceManagerException from a fetch ends the leaf with false
};

/// A base name with variants: its leaves in the order it tests them against the manager's art size and language.
struct GroupDispatcher {
    std::string_view name;
    std::span<const LeafBinder> leaves;
    bool catches;  // a Kavo::ResourceManagerException from a leaf ends the dispatcher with false
};

/// One name that ExtractResourcesByName accepts, with its binder.
struct NamedBinder {
    std::string_view name;
    bool (*binder)(Kavo::ResourceManager* manager);
};

/// Every id's name, by id, and its length.
extern const std::array<const char*, kResourceIdCount> kResourceNames;
extern const std::array<uint16_t, kResourceIdCount> kResourceNameLengths;
/// The perfect table of the names (generated/resources/NameHash.h): each bucket's displacement, and the id in each
/// slot or CatalogueNames::kEmptySlot.
extern const std::array<uint16_t, CatalogueNames::kNameBuckets> kNameDisplacements;
extern const std::array<uint16_t, CatalogueNames::kNameSlots> kNameSlotIds;

/// GetIdByName through a hash map of every name built at first use: the plain form, kept as the reference of the
/// perfect table.
int32_t GetIdByNameFromMap(const char* name);
/// The 283 names in byte order, for a binary search.
extern const std::span<const NamedBinder> kBindersByName;

/// Registers the handles, then fetches the leaf's ids into their handles; true unless it caught the manager's
/// exception.
bool RunLeaf(Kavo::ResourceManager* manager, const LeafBinder& leaf);
/// Registers the handles, then runs each leaf that matches the manager's art size (and language), reading both anew
/// for every leaf; false as soon as a leaf is. An art size or language that no leaf has binds nothing.
bool RunDispatcher(Kavo::ResourceManager* manager, const GroupDispatcher& group);

}  // namespace CatalogueTables
