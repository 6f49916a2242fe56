/*
 * Turns a checked catalogue into the text of five C++ files, held in memory until the caller
 * writes them. MakeCatalogueSources derives the leaves, places each group's run of leaves, lists
 * the binder names and builds the perfect table of id names before it makes text. The files refer
 * to one another by position: an id is its row's index in the catalogue, a leaf its index in the
 * leaf list, a dispatcher its count among the groups with variants. The table writers therefore
 * walk the same vectors in the same order.
 */
#include "generated/resources/generator/CatalogueSources.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string_view>

#include "generated/resources/NameHash.h"

namespace catalogue {
namespace {

constexpr std::string_view kBanner =
    "// Made by the catalogue generator from catalogue.txt: change that file, not this one.\n";

/// The type of a kind's handle, and the value it has before its group is bound.
struct HandleType {
    std::string_view type;
    std::string_view unbound;
};

// The extern declarations and the definitions both take their type from here, so the two generated
// files cannot disagree about a handle.
HandleType HandleTypeOf(IdKind kind) {
    switch (kind) {
        case IdKind::Font:
            return {"Kavo::Font*", "nullptr"};
        case IdKind::Page:
        case IdKind::Image:
            return {"Kavo::Image*", "nullptr"};
        case IdKind::Sound:
            return {"int32_t", "0"};
    }
    return {};
}

std::string_view KindName(IdKind kind) {
    switch (kind) {
        case IdKind::Font:
            return "Font";
        case IdKind::Page:
            return "Page";
        case IdKind::Image:
            return "Image";
        case IdKind::Sound:
            return "Sound";
    }
    return "";
}

// The header, the definitions and the sorted name table build the function's name here. A leaf
// name works as well as a group name: `Menu` gives ExtractMenuResources and `Menu_640` gives
// ExtractMenu_640Resources.
std::string BinderName(const std::string& groupName) {
    return "Extract" + groupName + "Resources";
}

// Nothing is escaped. That holds because the reader limits id and group names to letters, digits
// and '_', which need no escape in a C++ string literal.
std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

/// Writes `// <group>` before each run of rows that one group binds, so a reader of the generated lists sees where
/// each group's ids lie.
class GroupHeadings {
public:
    // Only the previous row's group is remembered, so a group whose ids lie in two separate runs
    // gets two headings. The first row always gets one, because mLast starts empty and the reader
    // refuses an empty group name.
    void Before(std::ostringstream& out, const IdRow& row) {
        if (row.group == mLast) return;
        out << "\n// " << row.group << "\n";
        mLast = row.group;
    }

private:
    std::string mLast;
};

GeneratedFile MakeResourceIds(const Catalogue& catalogue) {
    std::ostringstream out;
    out << "#pragma once\n\n"
        << kBanner << R"(
#include <cstdint>
#include <type_traits>

/// Every font, atlas page, image and sound of the game by its fixed number. Saved levels and compiled effect
/// definitions store these numbers, and game code computes some of them, so an id never changes. NONE stands for no
/// resource.
enum class ResourceId : int32_t {
    NONE = -1,
)";
    for (const IdRow& row : catalogue.ids) out << "    " << row.name << " = " << row.id << ",\n";
    // The count is the highest id plus one only because the reader demands ids from 0 without
    // gaps: with 3 rows the ids are 0, 1 and 2 and the count is 3.
    out << "};\n\n/// The ids run from 0 to kResourceIdCount - 1.\ninline constexpr int32_t kResourceIdCount = "
        << catalogue.ids.size() << ";\n"
        << R"(
/// The id `offset` places after `base`, as in `ResourceId::IMAGE_CACHED_ZOMBIE_00 + type`.
template <typename Offset>
    requires(std::is_integral_v<Offset> || (std::is_enum_v<Offset> && !std::is_same_v<Offset, ResourceId>))
constexpr ResourceId operator+(ResourceId base, Offset offset) {
    return static_cast<ResourceId>(static_cast<int32_t>(base) + static_cast<int32_t>(offset));
}
)";
    return {"ResourceIds.h", out.str()};
}

GeneratedFile MakeResourceHandlesHeader(const Catalogue& catalogue) {
    std::ostringstream out;
    out << "#pragma once\n\n"
        << kBanner << R"(
#include <cstdint>

namespace Kavo {
class Font;
class Image;
}  // namespace Kavo

// The global handle of every resource, named by its id: what game code draws and plays with. A handle is null (a
// sound 0) until its group is bound, and null again (a sound -1) once the resource manager has unloaded it. The
// manager owns what a handle points at.
)";
    GroupHeadings headings;
    for (const IdRow& row : catalogue.ids) {
        headings.Before(out, row);
        out << "extern " << HandleTypeOf(row.kind).type << " " << row.name << ";\n";
    }
    return {"ResourceHandles.h", out.str()};
}

/// Where every id name sits in the runtime's perfect table: the displacement of each bucket and the id in each slot.
struct NameTable {
    std::vector<uint16_t> displacements;
    std::vector<uint16_t> slots;
};

/// Places the buckets fullest first, each at the first displacement that puts all its names in free slots of their
/// own. False when a bucket finds none, or the ids do not fit the table.
bool PlaceNames(const Catalogue& catalogue, NameTable& table, std::string& error) {
    using namespace CatalogueNames;
    table.displacements.assign(kNameBuckets, 0);
    table.slots.assign(kNameSlots, kEmptySlot);
    // The first test keeps each id below the value that marks an empty slot, so an id is never
    // mistaken for a free one. Both tests must come before the ids are narrowed to uint16_t below.
    if (catalogue.ids.size() >= kEmptySlot || catalogue.ids.size() > kNameSlots) {
        error = "catalogue.txt: too many ids for the table of names (" + std::to_string(catalogue.ids.size()) + ")";
        return false;
    }
    std::vector<std::vector<std::pair<uint64_t, uint16_t>>> buckets(kNameBuckets);
    for (size_t id = 0; id < catalogue.ids.size(); ++id) {
        const std::string& name = catalogue.ids[id].name;
        const uint64_t hash = HashName(name.data(), name.size());
        buckets[BucketOf(hash)].emplace_back(hash, static_cast<uint16_t>(id));
    }
    std::vector<uint32_t> order(kNameBuckets);
    for (uint32_t b = 0; b < kNameBuckets; ++b) order[b] = b;
    // A full bucket needs several free slots at one displacement, which is easiest while the table
    // is still empty. The stable sort keeps equal buckets in index order, so the same catalogue
    // yields the same table on each run.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t x, uint32_t y) { return buckets[x].size() > buckets[y].size(); });
    for (const uint32_t bucket : order) {
        const auto& members = buckets[bucket];
        // The order is by falling size, so after the first empty bucket there are only empty ones.
        if (members.empty()) break;
        bool placed = false;
        // The bound keeps the displacement within the uint16_t that stores it.
        for (uint32_t displacement = 0; displacement < kEmptySlot && !placed; ++displacement) {
            // Slots are collected here first and written only when the whole bucket fits, so a
            // failed trial leaves the table as it was.
            std::vector<uint32_t> taken;
            for (const auto& [hash, id] : members) {
                const uint32_t slot = SlotOf(hash, displacement);
                // A slot may be held by an earlier bucket or by a name of this one. If three names
                // get slots 7, 12 and 7, the third stops the loop with two slots taken, and 2 != 3
                // sends the search on to the next displacement.
                if (table.slots[slot] != kEmptySlot || std::find(taken.begin(), taken.end(), slot) != taken.end()) {
                    break;
                }
                taken.push_back(slot);
            }
            if (taken.size() != members.size()) continue;
            for (size_t i = 0; i < members.size(); ++i) table.slots[taken[i]] = members[i].second;
            table.displacements[bucket] = static_cast<uint16_t>(displacement);
            placed = true;
        }
        // Two names with the same 64-bit hash end here: they share a bucket and get the same slot
        // at every displacement. The error quotes the bucket's first name.
        if (!placed) {
            error = "catalogue.txt: the names of one bucket of the table of names find no free slots (" +
                    catalogue.ids[members.front().second].name + ")";
            return false;
        }
    }
    // The check the runtime relies on: each name is found in its own slot and nowhere else.
    size_t filled = 0;
    for (const uint16_t id : table.slots) filled += id != kEmptySlot ? 1 : 0;
    for (size_t id = 0; id < catalogue.ids.size(); ++id) {
        const std::string& name = catalogue.ids[id].name;
        const uint64_t hash = HashName(name.data(), name.size());
        // A misplaced name resets the count, which nothing raises afterwards, so the comparison
        // below fails. A count equal to the number of ids together with this lookup means that no
        // slot holds a stray id.
        if (table.slots[SlotOf(hash, table.displacements[BucketOf(hash)])] != id) filled = 0;
    }
    if (filled != catalogue.ids.size()) {
        error = "catalogue.txt: the table of names does not hold every name once";
        return false;
    }
    return true;
}

GeneratedFile MakeResourceHandlesSource(const Catalogue& catalogue, const NameTable& table) {
    std::ostringstream out;
    out << kBanner << R"(
#include "generated/resources/ResourceHandles.h"

#include "generated/resources/CatalogueTables.h"
#include "generated/resources/ResourceCatalogue.h"
)";
    GroupHeadings headings;
    for (const IdRow& row : catalogue.ids) {
        headings.Before(out, row);
        const HandleType handle = HandleTypeOf(row.kind);
        out << handle.type << " " << row.name << " = " << handle.unbound << ";\n";
    }
    // The handle table, the image table and the two arrays of names and lengths have one entry per
    // id in id order, so an id indexes them directly.
    out << "\nconst std::array<ResourceHandleEntry, kResourceIdCount> ResourceHandleTable = {{\n";
    for (const IdRow& row : catalogue.ids) {
        out << "    {ResourceKind::" << KindName(row.kind) << ", &" << row.name << "},\n";
    }
    out << "}};\n\nKavo::Image* const ResourceNoImage = nullptr;\n";
    out << "\nconst std::array<Kavo::Image* const*, kResourceIdCount> ResourceImageTable = {{\n";
    for (const IdRow& row : catalogue.ids) {
        // A font or sound row points at ResourceNoImage, a pointer that is itself null, so each
        // entry can be dereferenced once and the result tested for null.
        const bool image = row.kind == IdKind::Page || row.kind == IdKind::Image;
        out << "    &" << (image ? row.name : std::string("ResourceNoImage")) << ",\n";
    }
    out << "}};\n\nnamespace CatalogueTables {\n\nconst std::array<const char*, kResourceIdCount> kResourceNames = {\n";
    for (const IdRow& row : catalogue.ids) out << "    " << Quoted(row.name) << ",\n";
    out << "};\n\nconst std::array<uint16_t, kResourceIdCount> kResourceNameLengths = {\n";
    for (const IdRow& row : catalogue.ids) out << "    " << row.name.size() << ",\n";
    out << "};\n\nconst std::array<uint16_t, CatalogueNames::kNameBuckets> kNameDisplacements = {\n";
    for (const uint16_t displacement : table.displacements) out << "    " << displacement << ",\n";
    out << "};\n\nconst std::array<uint16_t, CatalogueNames::kNameSlots> kNameSlotIds = {\n";
    for (const uint16_t id : table.slots) out << "    " << id << ",\n";
    out << "};\n\n}  // namespace CatalogueTables\n";
    return {"ResourceHandles.cpp", out.str()};
}

/// The ids a leaf binds besides its page, as runs of consecutive ids of one kind.
std::vector<std::pair<int32_t, int32_t>> IdRuns(const Leaf& leaf, const Catalogue& catalogue) {
    // A leaf's members come as fonts, page, images, sounds. Members 3, 4, 5, then page 40, then 50
    // and 51 give the runs {3, 5} and {50, 51}.
    std::vector<std::pair<int32_t, int32_t>> runs;
    for (const int32_t id : leaf.members) {
        // Skipping the page is what makes the runs equal for every leaf of a group, since the page
        // is the one member that differs between them.
        if (id == leaf.page) continue;
        // The kinds are compared as well because the last id of one kind may be followed directly
        // by the first of another; such neighbours stay in separate runs.
        const bool extends =
            !runs.empty() && runs.back().second + 1 == id &&
            catalogue.ids[static_cast<size_t>(id)].kind == catalogue.ids[static_cast<size_t>(runs.back().first)].kind;
        if (extends) {
            runs.back().second = id;
        } else {
            runs.emplace_back(id, id);
        }
    }
    return runs;
}

std::string LanguageConstant(const std::string& language) {
    return "LanguageCode::" + (language.empty() ? std::string("None") : language);
}

std::string RangesName(const std::string& groupName) {
    return "k" + groupName + "Ids";
}

/// Where each group's leaves and its dispatcher sit in the generated tables.
struct GroupPlace {
    const GroupRow* group;
    size_t firstLeaf;
    size_t leafCount;
    int dispatcher;  // index in kDispatchers, -1 for a group without variants
};

// Relies on the leaves coming in the order of the groups, each group's side by side, which is how
// Leaves makes them. For a single group followed by two groups of three leaves each, the places
// start at 0, 1 and 4, and the dispatchers are -1, 0 and 1.
std::vector<GroupPlace> PlaceGroups(const std::vector<Leaf>& leaves, const Catalogue& catalogue) {
    std::vector<GroupPlace> places;
    size_t leaf = 0;
    int dispatchers = 0;
    for (const GroupRow& group : catalogue.groups) {
        GroupPlace place{&group, leaf, 0, group.form == GroupForm::Single ? -1 : dispatchers++};
        while (leaf < leaves.size() && leaves[leaf].group == group.name) ++leaf;
        place.leafCount = leaf - place.firstLeaf;
        places.push_back(place);
    }
    return places;
}

void WriteRanges(std::ostringstream& out, const std::vector<GroupPlace>& places, const std::vector<Leaf>& leaves,
                 const Catalogue& catalogue) {
    out << "// The ids each group binds besides its pages; every leaf of a group binds the same.\n";
    for (const GroupPlace& place : places) {
        out << "constexpr IdRange " << RangesName(place.group->name) << "[] = {";
        const char* separator = "";
        // The first leaf stands for the whole group. There is at least one run, because the reader
        // refuses a group that binds nothing but pages; an array without elements would not be
        // valid C++.
        for (const auto& [first, last] : IdRuns(leaves[place.firstLeaf], catalogue)) {
            out << separator << "{" << first << ", " << last << "}";
            separator = ", ";
        }
        out << "};\n";
    }
}

void WriteLeaves(std::ostringstream& out, const std::vector<GroupPlace>& places, const std::vector<Leaf>& leaves) {
    out << "\nconstexpr std::array<LeafBinder, " << leaves.size() << "> kLeaves = {{\n"
        << "    // leaf, art size, language, page, ids, catches the manager's exception\n";
    for (const GroupPlace& place : places) {
        // Rows go out in the order of `leaves`, so a row's place in kLeaves equals i. WriteBinders
        // and WriteDispatchers print these indexes.
        for (size_t i = place.firstLeaf; i < place.firstLeaf + place.leafCount; ++i) {
            const Leaf& leaf = leaves[i];
            out << "    {" << Quoted(leaf.name) << ", " << leaf.art << ", " << LanguageConstant(leaf.language) << ", "
                << (leaf.page < 0 ? std::string("kNoPage") : std::to_string(leaf.page)) << ", "
                << RangesName(place.group->name) << ", " << (leaf.catches ? "true" : "false") << "},\n";
        }
    }
    out << "}};\n";
}

void WriteDispatchers(std::ostringstream& out, const std::vector<GroupPlace>& places) {
    const auto count =
        std::count_if(places.begin(), places.end(), [](const GroupPlace& p) { return p.dispatcher >= 0; });
    out << "\nconstexpr std::span<const LeafBinder> LeavesAt(size_t first, size_t count) {\n"
        << "    return {kLeaves.data() + first, count};\n}\n\n"
        << "constexpr std::array<GroupDispatcher, " << count << "> kDispatchers = {{\n"
        << "    // base name, its leaves in the order they are tested, catches the manager's exception\n";
    for (const GroupPlace& place : places) {
        // Skipping the same groups as the count above, in the order in which PlaceGroups numbered
        // them, puts each row at its place.dispatcher.
        if (place.dispatcher < 0) continue;
        out << "    {" << Quoted(place.group->name) << ", LeavesAt(" << place.firstLeaf << ", " << place.leafCount
            << "), " << (place.group->catchInDispatcher ? "true" : "false") << "},\n";
    }
    out << "}};\n";
}

// The functions are written outside CatalogueTables and hold no logic of their own: each passes
// one table row to RunLeaf or RunDispatcher. A single group has just its leaf binder, which
// carries the group's plain name.
void WriteBinders(std::ostringstream& out, const std::vector<GroupPlace>& places, const std::vector<Leaf>& leaves) {
    for (const GroupPlace& place : places) {
        out << "\n";
        if (place.dispatcher >= 0) {
            out << "bool " << BinderName(place.group->name) << "(Kavo::ResourceManager* manager) {\n"
                << "    return CatalogueTables::RunDispatcher(manager, CatalogueTables::kDispatchers["
                << place.dispatcher << "]);\n}\n";
        }
        for (size_t i = place.firstLeaf; i < place.firstLeaf + place.leafCount; ++i) {
            out << "bool " << BinderName(leaves[i].name) << "(Kavo::ResourceManager* manager) {\n"
                << "    return CatalogueTables::RunLeaf(manager, CatalogueTables::kLeaves[" << i << "]);\n}\n";
        }
    }
}

/// Every name ExtractResourcesByName accepts, with the line of the group row it comes from.
std::vector<std::pair<std::string, int>> BinderNames(const std::vector<GroupPlace>& places,
                                                     const std::vector<Leaf>& leaves) {
    std::vector<std::pair<std::string, int>> names;
    for (const GroupPlace& place : places) {
        // A group with variants adds its base name beside its leaves. A single group's leaf
        // already has that name, and adding it again would make FindSharedName refuse the
        // catalogue.
        if (place.dispatcher >= 0) names.emplace_back(place.group->name, place.group->line);
        for (size_t i = place.firstLeaf; i < place.firstLeaf + place.leafCount; ++i) {
            names.emplace_back(leaves[i].name, place.group->line);
        }
    }
    return names;
}

void WriteNamedBinders(std::ostringstream& out, std::vector<std::pair<std::string, int>> names) {
    // Strings compare by byte, so `Menu2` comes before `Menu_640` and `Menu` before both. A search
    // by halves has to compare the same way.
    std::sort(names.begin(), names.end());
    out << "\nnamespace CatalogueTables {\nnamespace {\n\nconstexpr NamedBinder kSortedBinders[] = {\n";
    for (const auto& [name, line] : names) out << "    {" << Quoted(name) << ", &" << BinderName(name) << "},\n";
    out << "};\n\n}  // namespace\n\nconst std::span<const NamedBinder> kBindersByName = kSortedBinders;\n\n"
        << "}  // namespace CatalogueTables\n";
}

GeneratedFile MakeResourceBindersHeader(const std::vector<std::pair<std::string, int>>& names) {
    std::ostringstream out;
    out << "#pragma once\n\n"
        << kBanner << R"(
namespace Kavo {
class ResourceManager;
}  // namespace Kavo

// The binder of every group name ExtractResourcesByName accepts: a dispatcher for each base name, which binds the
// leaf of the manager's art size (and language), and a leaf for each variant, which fetches its ids into their
// handles whatever the manager's values. Each is true unless its group catches the manager's exception and met one.

)";
    for (const auto& [name, line] : names) out << "bool " << BinderName(name) << "(Kavo::ResourceManager* manager);\n";
    return {"ResourceBinders.h", out.str()};
}

GeneratedFile MakeResourceBindersSource(const std::vector<GroupPlace>& places, const std::vector<Leaf>& leaves,
                                        const Catalogue& catalogue,
                                        const std::vector<std::pair<std::string, int>>& names) {
    std::ostringstream out;
    out << kBanner << R"(
#include "generated/resources/ResourceBinders.h"

#include "generated/resources/CatalogueTables.h"

namespace CatalogueTables {
namespace {

)";
    WriteRanges(out, places, leaves, catalogue);
    WriteLeaves(out, places, leaves);
    WriteDispatchers(out, places);
    out << "\n}  // namespace\n}  // namespace CatalogueTables\n";
    WriteBinders(out, places, leaves);
    WriteNamedBinders(out, names);
    return {"ResourceBinders.cpp", out.str()};
}

/// A name that two binders would answer to; the dispatch must find exactly one.
bool FindSharedName(const std::vector<std::pair<std::string, int>>& names, std::string& error) {
    std::map<std::string_view, int> seen;
    for (const auto& [name, line] : names) {
        const auto [place, added] = seen.emplace(name, line);
        if (!added) {
            error = "catalogue.txt:" + std::to_string(line) + ": the name " + name +
                    " would stand for two binders (it also comes from the group on line " +
                    std::to_string(place->second) + ")";
            return true;
        }
    }
    return false;
}

}  // namespace

// The checks that can fail come before `files` is assigned, so a caller that gets false finds its
// old contents untouched. `places` points into `catalogue`, which must stay as it is for the whole
// call.
bool MakeCatalogueSources(const Catalogue& catalogue, std::vector<GeneratedFile>& files, std::string& error) {
    const std::vector<Leaf> leaves = Leaves(catalogue);
    const std::vector<GroupPlace> places = PlaceGroups(leaves, catalogue);
    const std::vector<std::pair<std::string, int>> names = BinderNames(places, leaves);
    if (FindSharedName(names, error)) return false;
    NameTable table;
    if (!PlaceNames(catalogue, table, error)) return false;
    files = {MakeResourceIds(catalogue), MakeResourceHandlesHeader(catalogue),
             MakeResourceHandlesSource(catalogue, table), MakeResourceBindersHeader(names),
             MakeResourceBindersSource(places, leaves, catalogue, names)};
    return true;
}

}  // namespace catalogue
