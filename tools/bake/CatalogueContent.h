#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/graphics/files/ImageLib.h"
#include "tools/bake/FontStage.h"

// The catalogue's part of a bake (tools/bake/CatalogueContent.md). catalogue.txt alone says which groups exist,
// which ids each binds, at which art sizes and in which languages; the content folder holds the sources, named by
// id. From both the baker makes the catalogue's manifest sections: a composite group per group with one entry per
// leaf, a group per leaf with that leaf's art size and language, the two sound groups; and each leaf's atlas page,
// packed from the leaf's pictures (a font leaf's from its fonts' glyph sheets). What the content lacks is left out
// and listed.

namespace bake {

/// A source the catalogue names and the content lacks; art 0 and language "" where there is none.
struct MissingSource {
    std::string name;
    int32_t art = 0;
    std::string language;
};

struct CatalogueBake {
    std::wstring manifest;                                          // the sections, as a manifest of their own
    std::map<std::string, std::unique_ptr<ImageLib::Image>> pages;  // the pages made, by their records' paths
    std::vector<MissingSource> missing;                             // in id order
    size_t wanted = 0;                                              // the sources the catalogue names
    std::set<std::string> groupNames;                               // every group and composite of the sections
    std::set<std::string> idNames;                                  // every catalogue id and every id of a record
    std::vector<std::string> leftOff;  // "ID PAGE" of each picture too large for its leaf's page, in leaf order
};

/// Reads the catalogue and finds its sources; false, with the reason in `error`, for a bad catalogue, a file among
/// the sources that is no source of an id, or a picture that cannot be read.
bool PrepareCatalogue(const std::filesystem::path& catalogueFile, const std::filesystem::path& content,
                      const GeneratedFiles& generated, const FontSheets& sheets, CatalogueBake* bake,
                      std::string* error);

}  // namespace bake
