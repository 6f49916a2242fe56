#pragma once

// The resource catalogue's data file (catalogue.txt) as records: its group rows, which say how each group varies,
// and its id rows, which name every font, atlas page, image and sound of the game under a fixed id. The generator,
// the baker and the tests read the file only through this library, so they agree on what it means.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace catalogue {

/// How a group varies: "art" binds one leaf per art size, "art+language" one per art size and language, "single"
/// one leaf without either.
enum class GroupForm { Art, ArtLanguage, Single };

/// What an id names: "font", "page", "image" or "sound".
enum class IdKind { Font, Page, Image, Sound };

/// The art sizes and language codes of the variants, in the order the dispatchers test them.
inline constexpr std::array<int32_t, 2> kArtSizes = {1024, 2048};
inline constexpr std::array<std::string_view, 5> kLanguages = {"DEDE", "ENUS", "ESES", "FRFR", "ITIT"};

inline constexpr int32_t kIdCount = 2782;

/// The ids of each kind form one run; every name of a kind begins with its prefix.
struct KindRange {
    IdKind kind;
    std::string_view word;  // the kind's field in the file
    int32_t first;
    int32_t last;
    std::string_view prefix;
};
inline constexpr std::array<KindRange, 4> kKindRanges = {{
    {IdKind::Font, "font", 0, 9, "FONT_"},
    {IdKind::Page, "page", 10, 195, "ATLASIMAGE_ATLAS_"},
    {IdKind::Image, "image", 196, 2618, "IMAGE_"},
    {IdKind::Sound, "sound", 2619, 2781, "SOUND_"},
}};

struct GroupRow {
    int line = 0;
    std::string name;
    GroupForm form = GroupForm::Art;
    /// The row's catch field: whether the group's dispatcher catches the manager's exception, and at which art sizes
    /// the leaves do.
    bool catchInDispatcher = false;
    std::vector<int32_t> catchingArts;
};

struct IdRow {
    int line = 0;
    int32_t id = 0;
    IdKind kind = IdKind::Font;
    std::string name;
    std::string group;
    int32_t art = 0;       // a page's art size; 0 for none
    std::string language;  // a page's language code; "" for none
};

/// The file's rows in file order; `ids[k].id == k`.
struct Catalogue {
    std::vector<GroupRow> groups;
    std::vector<IdRow> ids;
};

/// One leaf (a group variant that binds handles): its name as the group loader names it, art size (0 none), language
/// ("" none), its page id or -1, the ids it fetches in fetch order (fonts ascending, the page, images ascending,
/// sounds ascending), and whether its binder catches the manager's exception.
struct Leaf {
    std::string name;
    std::string group;
    int32_t art = 0;
    std::string language;
    int32_t page = -1;
    std::vector<int32_t> members;
    bool catches = false;
};

/// Parses and checks the whole file; false with `error` = "catalogue.txt:LINE: reason" (nothing else filled).
bool ReadCatalogue(std::string_view text, Catalogue& out, std::string& error);
bool ReadCatalogueFile(const std::string& path, Catalogue& out, std::string& error);

/// In group order, variants in dispatch order.
std::vector<Leaf> Leaves(const Catalogue& catalogue);

/// A leaf's name: the group's, then "_1024" or "_2048", then "_" and the language code when it has one.
std::string LeafName(std::string_view group, int32_t art, std::string_view language);
/// The id name of a leaf's atlas page: "ATLASIMAGE_ATLAS_", the leaf's name in capitals, "_00".
std::string PageName(std::string_view leaf);
/// The (art, language) of each leaf of a group of this form, in dispatch order; one (0, "") for a single group.
std::vector<std::pair<int32_t, std::string_view>> Variants(GroupForm form);

std::string_view FormWord(GroupForm form);
std::string_view KindWord(IdKind kind);

}  // namespace catalogue
