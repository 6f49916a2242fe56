/*
 * Builds the XML manifest of a resource catalogue and the atlas pages its images are cut from.
 * PrepareCatalogue reads the table, looks up which sources the content holds, notes the wanted
 * ones that are absent and hands over to a SectionWriter. There Run walks the leaves group by
 * group, Section collects a leaf's members and decodes those meant for a page, and Page packs them
 * and writes their records. The text grows in one string that reaches the caller's CatalogueBake
 * only at the end, while names, pages and left-off pictures are added on the way, so a failed run
 * leaves the bake partly filled.
 */
#include "tools/bake/CatalogueContent.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/PakInterface.h"
#include "framework/foundation/StringUtils.h"
#include "generated/resources/table/CatalogueTable.h"
#include "tools/bake/CataloguePages.h"
#include "tools/bake/CatalogueSources.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr char kPagesFolder[] = "atlases/";
constexpr char kPageExtension[] = ".png";
constexpr int32_t kDiskOnly = static_cast<int32_t>(PakSearchOrder::DiskOnly);
/// The picture stage's list beside the sources: an image drawn as a grid of cels gives its columns and rows.
constexpr char kPictureList[] = "pictures.txt";

/// "cols" and "rows" of each picture of more than one cel, by id.
using CelGrids = std::map<std::string, std::pair<int, int>>;

// Without a list the stream fails at once and the map stays empty, so each picture counts as a
// single cel.
CelGrids ReadCelGrids(const fs::path& content) {
    CelGrids grids;
    std::ifstream list(content / kPictureList);
    for (std::string line; std::getline(list, line);) {
        if (line.starts_with('#')) continue;
        std::istringstream words(line);
        std::string id, art, locale, source;
        int x = 0, y = 0, w = 0, h = 0, cols = 1, rows = 1;
        // The whole chain of reads must succeed, so a line without cols and rows is skipped, as is
        // a blank one. A line ending in "4 1" stores {4, 1}; one ending in "1 1" stores nothing.
        // Fields are split at whitespace, so none may be empty. Art size and locale are not part
        // of the key: the last line for an id sets the grid for all its variants.
        if (words >> id >> art >> locale >> source >> x >> y >> w >> h >> cols >> rows && (cols > 1 || rows > 1))
            grids[id] = {cols, rows};
    }
    return grids;
}

/// A picture that goes on a leaf's page, and the id and path of the record it becomes there.
struct PagePicture {
    std::string id;
    std::string path;
    std::unique_ptr<ImageLib::Image> pixels;
};

// The leading space lets calls be chained straight after an element's name. The value is written
// as it stands, without escaping.
std::string Attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

/// The art size and language attributes of a leaf's section or composite entry.
std::string VariantAttributes(int32_t art, const std::string& language) {
    std::string attributes;
    // An art size of 0 or an empty language means the leaf does not vary in that respect, and the
    // attribute is left out.
    if (art != 0) attributes += Attribute("res", std::to_string(art));
    if (!language.empty()) attributes += Attribute("loc", language);
    return attributes;
}

// Decodes from memory, because glyph sheets are held as generated bytes rather than read from the
// content folder. The result can be null, which the caller checks.
std::unique_ptr<ImageLib::Image> DecodePng(const std::vector<uint8_t>& bytes) {
    Kavo::Buffer buffer;
    buffer.WriteBytes(bytes.data(), bytes.size());
    return ImageLib::GetPNGImageFromBuffer(buffer);
}

/// Writes the catalogue's sections, leaf by leaf, and packs the pages.
class SectionWriter {
public:
    SectionWriter(const fs::path& content, const catalogue::Catalogue& table, const SourceIndex& found,
                  const GeneratedFiles& generated, const FontSheets& sheets, CatalogueBake* bake)
        : mContent(content), mTable(table), mFound(found), mGenerated(generated), mSheets(sheets), mBake(bake),
          mGrids(ReadCelGrids(content)) {}

    // One iterator runs through all leaves while the groups are visited, so the leaves must come
    // in the order of the table's groups, each group's leaves side by side.
    bool Run(std::string* error) {
        const std::vector<catalogue::Leaf> leaves = catalogue::Leaves(mTable);
        mText = "<ResourceManifest version=\"2\">\n";
        auto leaf = leaves.begin();
        for (const catalogue::GroupRow& group : mTable.groups) {
            // The end is the first leaf of another group. For leaves of groups A, A, B, group A
            // takes two and B starts at the third; a group without leaves gets an empty range and
            // no section.
            const auto end = std::find_if(leaf, leaves.end(), [&](const auto& l) { return l.group != group.name; });
            // The composite entry only reads the range; the loop after it is what moves on to the
            // next group.
            if (group.form != catalogue::GroupForm::Single) Composite(group, leaf, end);
            for (; leaf != end; ++leaf) {
                if (!Section(*leaf)) {
                    *error = mError;
                    return false;
                }
            }
        }
        mText += "</ResourceManifest>\n";
        mBake->manifest = Kavo::StringToWString(mText);
        // Every id of the table is registered, whether or not a source was found for it.
        for (const catalogue::IdRow& row : mTable.ids) mBake->idNames.insert(row.name);
        return true;
    }

private:
    using LeafIterator = std::vector<catalogue::Leaf>::const_iterator;

    void Composite(const catalogue::GroupRow& group, LeafIterator first, LeafIterator end) {
        mText += "<CompositeResources" + Attribute("id", group.name) + ">\n";
        // Each leaf named here gets its own Resources section from Run afterwards, under the same
        // name, even if nothing was found for it.
        for (LeafIterator leaf = first; leaf != end; ++leaf) {
            mText += "<Group" + Attribute("id", leaf->name) + VariantAttributes(leaf->art, leaf->language) + "/>\n";
        }
        mText += "</CompositeResources>\n";
        mBake->groupNames.insert(group.name);
    }

    /// A leaf's group: its page with the pictures cut from it, or its images on their own; then its fonts and
    /// sounds. Only what the content holds is declared.
    bool Section(const catalogue::Leaf& leaf) {
        std::vector<PagePicture> pictures;
        // Held back until the loop is done, because Page writes its records directly into the
        // manifest text and these must follow them inside the same section.
        std::string images;
        std::string others;
        for (const int32_t id : leaf.members) {
            const catalogue::IdRow& row = mTable.ids[static_cast<size_t>(id)];
            const std::string language = row.kind == catalogue::IdKind::Image ? leaf.language : "";
            // The key has to be built as the sources are indexed: images vary by art size and
            // language, fonts by art size alone, sounds by neither. A sound in a leaf of art size
            // 768 is thus looked up with size 0 and no language.
            const auto source = mFound.find({id, row.kind == catalogue::IdKind::Sound ? 0 : leaf.art, language});
            // A page has no source to declare, its record comes from Page; absent sources were
            // already noted by PrepareCatalogue.
            if (row.kind == catalogue::IdKind::Page || source == mFound.end()) continue;
            const std::string& path = source->second;
            switch (row.kind) {
                case catalogue::IdKind::Font:
                    others += "<Font" + Attribute("id", row.name) + Attribute("path", path) + "/>\n";
                    // A negative page index means that the leaf has no page; the font is then
                    // declared without its sheets being packed.
                    if (leaf.page >= 0 && !AddSheets(path, &pictures)) return false;
                    break;
                case catalogue::IdKind::Image:
                    if (leaf.page < 0) {
                        images +=
                            "<Image" + Attribute("id", row.name) + Attribute("path", path) + Cels(row.name) + "/>\n";
                    } else if (!AddPicture(row.name, path, &pictures)) {
                        return false;
                    }
                    break;
                case catalogue::IdKind::Sound:
                    others += "<Sound" + Attribute("id", row.name) + Attribute("path", path) + "/>\n";
                    break;
                case catalogue::IdKind::Page:
                    break;
            }
        }
        mText += "<Resources" + Attribute("id", leaf.name) + VariantAttributes(leaf.art, leaf.language) + ">\n";
        // Pictures are collected only when the leaf has a page, so a non-empty list also
        // guarantees a valid index into the ids.
        if (!pictures.empty() && !Page(mTable.ids[static_cast<size_t>(leaf.page)].name, PageLimit{}, pictures))
            return false;
        mText += images + others + "</Resources>\n";
        mBake->groupNames.insert(leaf.name);
        return true;
    }

    /// A font's glyph sheets go on its leaf's page under ids of their own, found by the font through their paths.
    bool AddSheets(const std::string& description, std::vector<PagePicture>* pictures) {
        const auto sheets = mSheets.find(description);
        // A font with no sheets listed is accepted and adds nothing.
        if (sheets == mSheets.end()) return true;
        for (const std::string& sheet : sheets->second) {
            const auto bytes = mGenerated.find(sheet);
            auto pixels = bytes == mGenerated.end() ? nullptr : DecodePng(bytes->second);
            if (pixels == nullptr || pixels->GetBits() == nullptr)
                return Refuse(sheet + ": the glyph sheet cannot be read");
            // The sheet's file name without folder and extension becomes its id, so
            // "fonts/A_1.png" gives "A_1". It is registered here because Run adds only the table's
            // ids.
            const std::string id = fs::path(sheet).stem().string();
            mBake->idNames.insert(id);
            pictures->push_back({id, sheet, std::move(pixels)});
        }
        return true;
    }

    bool AddPicture(const std::string& id, const std::string& path, std::vector<PagePicture>* pictures) {
        // Loaded from under the content folder, while the record keeps the path relative to it.
        auto pixels = ImageLib::GetImage((mContent / path).string(), true, kDiskOnly);
        if (pixels == nullptr || pixels->GetBits() == nullptr) return Refuse(path + ": no image can be read");
        pictures->push_back({id, path, std::move(pixels)});
        return true;
    }

    /// The page's record, then each picture as a record cut from it; a picture left off the page is declared as a
    /// plain image of its own. A leaf none of whose pictures fits a page has no page.
    bool Page(const std::string& pageId, PageLimit limit, const std::vector<PagePicture>& pictures) {
        std::vector<PagePiece> pieces;
        // Pieces only borrow the pixels, which the pictures own until Page returns. The loop below
        // pairs pieces[i] with pictures[i], so both lists must stay in the same order through the
        // packing.
        for (const PagePicture& picture : pictures) pieces.push_back({picture.pixels.get(), picture.id});
        std::unique_ptr<ImageLib::Image> page = PackPage(pieces, limit);
        const bool anyOnPage = std::any_of(pieces.begin(), pieces.end(), [](const PagePiece& p) { return p.onPage; });
        // No page is fine when no picture was placed; a placed picture without a page would leave
        // records pointing at a missing parent, so that is refused.
        if (page == nullptr && anyOnPage) return Refuse(pageId + ": its page cannot be made");
        // The same string is the record's path and the key in the bake's pages, which ties the
        // declared page to its pixels.
        const std::string path = kPagesFolder + pageId + kPageExtension;
        if (page != nullptr) {
            mText += "<Image" + Attribute("id", pageId) + Attribute("path", path) + Attribute("atlas", "true") + "/>\n";
        }
        for (size_t i = 0; i < pictures.size(); ++i) {
            const ImageLib::Image& pixels = *pictures[i].pixels;
            // Such a picture keeps its own path and gets no parent or position; the pair of
            // picture id and page id is noted for the caller.
            if (!pieces[i].onPage) {
                mText += "<Image" + Attribute("id", pictures[i].id) + Attribute("path", pictures[i].path) +
                         Cels(pictures[i].id) + "/>\n";
                mBake->leftOff.push_back(pictures[i].id + " " + pageId);
                continue;
            }
            // The position comes from the packing, the size from the picture itself: one of 64 by
            // 32 placed at 130, 0 gets ax 130, ay 0, aw 64 and ah 32.
            mText += "<Image" + Attribute("id", pictures[i].id) + Attribute("path", pictures[i].path) +
                     Attribute("parent", pageId) + Attribute("ax", std::to_string(pieces[i].x)) +
                     Attribute("ay", std::to_string(pieces[i].y)) + Attribute("aw", std::to_string(pixels.mWidth)) +
                     Attribute("ah", std::to_string(pixels.mHeight)) + Cels(pictures[i].id) + "/>\n";
        }
        if (page != nullptr) mBake->pages[path] = std::move(page);
        return true;
    }

    /// The cel grid of a picture drawn as one, as the record's attributes.
    std::string Cels(const std::string& id) const {
        // Only grids of more than one cel are in the map, so for any other picture both attributes
        // are left out.
        const auto grid = mGrids.find(id);
        if (grid == mGrids.end()) return {};
        return Attribute("cols", std::to_string(grid->second.first)) +
               Attribute("rows", std::to_string(grid->second.second));
    }

    // Keeps the reason until Run copies it to the caller, and returns false so that a check can
    // refuse and return in one statement.
    bool Refuse(const std::string& reason) {
        mError = reason;
        return false;
    }

    // These references are borrowed: the table, the index and the rest must outlive the writer.
    const fs::path& mContent;
    const catalogue::Catalogue& mTable;
    const SourceIndex& mFound;
    const GeneratedFiles& mGenerated;
    const FontSheets& mSheets;
    CatalogueBake* mBake;
    CelGrids mGrids;
    std::string mText;
    std::string mError;
};

}  // namespace

bool PrepareCatalogue(const fs::path& catalogueFile, const fs::path& content, const GeneratedFiles& generated,
                      const FontSheets& sheets, CatalogueBake* bake, std::string* error) {
    catalogue::Catalogue table;
    if (!catalogue::ReadCatalogueFile(catalogueFile.string(), table, *error)) return false;
    SourceIndex found;
    if (!FindSources(content, table, &found, error)) return false;
    const std::vector<SourceKey> wanted = WantedSources(table);
    // An absent source does not stop the bake. With ten wanted and eight found, wanted is 10 and
    // missing gets two entries, recorded before the writer runs and so present even if it fails.
    bake->wanted = wanted.size();
    for (const SourceKey& key : wanted) {
        if (found.count(key) == 0)
            bake->missing.push_back({table.ids[static_cast<size_t>(key.id)].name, key.art, key.language});
    }
    SectionWriter writer(content, table, found, generated, sheets, bake);
    return writer.Run(error);
}

}  // namespace bake
