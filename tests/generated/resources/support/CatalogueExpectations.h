#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "generated/resources/ResourceCatalogue.h"
#include "generated/resources/table/CatalogueTable.h"
#include "tests/generated/resources/support/RecordingManager.h"
#include "tests/generated/resources/table/CatalogueFixture.h"

// What the binder tests expect, worked out from catalogue.txt as the reader library reads it rather than from the
// generated tables, and small accessors for the handles.

namespace catalogue::testing {

inline constexpr int32_t kDeDe = 0x44454445;
inline constexpr int32_t kEnUs = 0x454E5553;
inline constexpr int32_t kEsEs = 0x45534553;
inline constexpr int32_t kFrFr = 0x46524652;
inline constexpr int32_t kItIt = 0x49544954;

/// The ids first..last of each run, in order.
inline std::vector<int32_t> Ids(std::initializer_list<std::pair<int32_t, int32_t>> runs) {
    std::vector<int32_t> ids;
    for (const auto& [first, last] : runs) {
        for (int32_t id = first; id <= last; ++id) ids.push_back(id);
    }
    return ids;
}

inline const IdRow& Row(int32_t id) {
    return TheCatalogue().ids.at(static_cast<size_t>(id));
}

/// The catalogue's id of a name, or -1.
inline int32_t IdOfName(const std::string& name) {
    static const std::map<std::string, int32_t> ids = [] {
        std::map<std::string, int32_t> byName;
        for (const IdRow& row : TheCatalogue().ids) byName.emplace(row.name, row.id);
        return byName;
    }();
    const auto found = ids.find(name);
    return found != ids.end() ? found->second : -1;
}

/// The ids the lookups asked for, in order.
inline std::vector<int32_t> IdsOf(const std::vector<Lookup>& lookups) {
    std::vector<int32_t> ids;
    for (const Lookup& lookup : lookups) ids.push_back(IdOfName(lookup.name));
    return ids;
}

/// Every lookup used the checked lookup of its id's kind, at the given art size (a sound at 0), and none was optional.
inline void ExpectKindsAndArt(const std::vector<Lookup>& lookups, int32_t artRes) {
    for (const Lookup& lookup : lookups) {
        const IdKind kind = Row(IdOfName(lookup.name)).kind;
        const LookupKind expected = kind == IdKind::Font    ? LookupKind::Font
                                    : kind == IdKind::Sound ? LookupKind::Sound
                                                            : LookupKind::Image;
        EXPECT_EQ(lookup.kind, expected) << lookup.name;
        EXPECT_EQ(lookup.artRes, kind == IdKind::Sound ? 0 : artRes) << lookup.name;
        EXPECT_FALSE(lookup.optional) << lookup.name;
    }
}

/// The 61 group names, in the order of the group list.
inline std::vector<std::string> BaseNames() {
    std::vector<std::string> names;
    for (const GroupRow& group : TheCatalogue().groups) names.push_back(group.name);
    return names;
}

/// The base names that dispatch to variants (every group but the two single ones), with their forms.
inline std::vector<std::pair<std::string, GroupForm>> DispatcherNames() {
    std::vector<std::pair<std::string, GroupForm>> names;
    for (const GroupRow& group : TheCatalogue().groups) {
        if (group.form != GroupForm::Single) names.emplace_back(group.name, group.form);
    }
    return names;
}

/// The 224 leaves, in group order.
inline const std::vector<Leaf>& TheLeaves() {
    static const std::vector<Leaf> leaves = Leaves(TheCatalogue());
    return leaves;
}

// The handles, reached by number so that a table of cases can name them.
inline Kavo::Image*& ImageHandle(int32_t id) {
    return *static_cast<Kavo::Image**>(ResourceHandleTable.at(static_cast<size_t>(id)).address);
}
inline Kavo::Font*& FontHandle(int32_t id) {
    return *static_cast<Kavo::Font**>(ResourceHandleTable.at(static_cast<size_t>(id)).address);
}
inline int32_t& SoundHandle(int32_t id) {
    return *static_cast<int32_t*>(ResourceHandleTable.at(static_cast<size_t>(id)).address);
}

/// Every id's handle holds what the manager answered for its name.
inline void ExpectBound(RecordingManager& manager, const std::vector<int32_t>& ids) {
    for (const int32_t id : ids) {
        const IdRow& row = Row(id);
        switch (row.kind) {
            case IdKind::Font:
                EXPECT_EQ(FontHandle(id), manager.FontFor(row.name)) << row.name;
                break;
            case IdKind::Page:
            case IdKind::Image:
                EXPECT_EQ(ImageHandle(id), manager.ImageFor(row.name)) << row.name;
                break;
            case IdKind::Sound:
                EXPECT_EQ(SoundHandle(id), manager.SoundFor(row.name)) << row.name;
                break;
        }
    }
}

}  // namespace catalogue::testing
