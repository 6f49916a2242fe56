// The leaves of the catalogue's groups, derived from the group forms and the id rows alone: the file stores no leaf,
// no fetch order and no binder.

#include "generated/resources/table/CatalogueTable.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>

namespace catalogue {
namespace {

/// A group's ids split by kind, each list ascending (the file is in id order), and its pages by leaf name.
struct GroupIds {
    std::vector<int32_t> fonts;
    std::vector<int32_t> images;
    std::vector<int32_t> sounds;
    // Keyed by the full leaf name, so Leaves finds a page with the very name it gives the leaf.
    std::map<std::string, int32_t, std::less<>> pages;
};

// One pass over the rows keeps each list in file order. A group without rows gets no entry, which
// the caller has to allow for.
std::map<std::string, GroupIds, std::less<>> SortByGroup(const Catalogue& catalogue) {
    std::map<std::string, GroupIds, std::less<>> groups;
    for (const IdRow& row : catalogue.ids) {
        GroupIds& ids = groups[row.group];
        switch (row.kind) {
            case IdKind::Font:
                ids.fonts.push_back(row.id);
                break;
            case IdKind::Page:
                ids.pages[LeafName(row.group, row.art, row.language)] = row.id;
                break;
            case IdKind::Image:
                ids.images.push_back(row.id);
                break;
            case IdKind::Sound:
                ids.sounds.push_back(row.id);
                break;
        }
    }
    return groups;
}

}  // namespace

// An art size of 0 and an empty language mean that the group has no such variant and add nothing:
// `Menu`, 640 and `En` give `Menu_640_En`, while 0 and an empty language give `Menu`.
std::string LeafName(std::string_view group, int32_t art, std::string_view language) {
    std::string name(group);
    if (art != 0) name += "_" + std::to_string(art);
    if (!language.empty()) name += "_" + std::string(language);
    return name;
}

// `Menu_640` gives ATLASIMAGE_ATLAS_MENU_640_00. Only a to z are changed, by arithmetic and not by
// toupper, so the result does not depend on the locale.
std::string PageName(std::string_view leaf) {
    std::string name = "ATLASIMAGE_ATLAS_";
    std::transform(leaf.begin(), leaf.end(), std::back_inserter(name),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return name + "_00";
}

// This order is a contract: the leaves, their table rows and the page rows of the file follow it.
// Art sizes form the outer loop, so with two sizes and three languages the fourth variant would be
// the second size with the first language.
std::vector<std::pair<int32_t, std::string_view>> Variants(GroupForm form) {
    std::vector<std::pair<int32_t, std::string_view>> variants;
    switch (form) {
        case GroupForm::Art:
            for (const int32_t art : kArtSizes) variants.emplace_back(art, "");
            break;
        case GroupForm::ArtLanguage:
            for (const int32_t art : kArtSizes) {
                for (const std::string_view language : kLanguages) variants.emplace_back(art, language);
            }
            break;
        case GroupForm::Single:
            variants.emplace_back(0, "");
            break;
    }
    return variants;
}

std::vector<Leaf> Leaves(const Catalogue& catalogue) {
    const auto byGroup = SortByGroup(catalogue);
    static const GroupIds kNoIds;
    std::vector<Leaf> leaves;
    for (const GroupRow& group : catalogue.groups) {
        const auto found = byGroup.find(group.name);
        const GroupIds& ids = found == byGroup.end() ? kNoIds : found->second;
        for (const auto& [art, language] : Variants(group.form)) {
            Leaf leaf;
            leaf.name = LeafName(group.name, art, language);
            leaf.group = group.name;
            leaf.art = art;
            leaf.language = std::string(language);
            const auto page = ids.pages.find(leaf.name);
            // -1 marks a leaf without a page, which is then left out of the members as well.
            leaf.page = page == ids.pages.end() ? -1 : page->second;
            // Every leaf fetches in this one order: its fonts, its page, its images, its sounds.
            leaf.members = ids.fonts;
            if (leaf.page >= 0) leaf.members.push_back(leaf.page);
            leaf.members.insert(leaf.members.end(), ids.images.begin(), ids.images.end());
            leaf.members.insert(leaf.members.end(), ids.sounds.begin(), ids.sounds.end());
            // The catch list is kept per art size, so one listed size marks the leaves of that
            // size in each language.
            leaf.catches =
                std::find(group.catchingArts.begin(), group.catchingArts.end(), art) != group.catchingArts.end();
            leaves.push_back(std::move(leaf));
        }
    }
    return leaves;
}

}  // namespace catalogue
