#pragma once

#include <cstddef>
#include <string>
#include <vector>

// fenk-bake's work: the content folder's resources.xml and the files it names become the resource folder, in both
// of the game's forms: loose files with "properties/resources.xml", and "main.rsb". With the catalogue, its groups
// join them, made from catalogue.txt and the sources the content holds under the catalogue's ids
// (tools/bake/CatalogueContent.md). Each output file is replaced whole, and the same content gives the same bytes.

namespace bake {

struct BakeOptions {
    std::string catalogue;  // catalogue.txt; none: the content's manifest alone
};

/// What the catalogue asked for and the content lacked, listed in MissingListPath(output).
struct BakeReport {
    bool withCatalogue = false;
    size_t missing = 0;
    size_t wanted = 0;
    std::vector<std::string> leftOff;  // "ID PAGE": pictures too large for their leaf's page, declared on their own
    std::vector<std::string> missingDefinitions;  // effect sources the effect tables name and the content lacks
    size_t wantedDefinitions = 0;
};

/// Bakes; false with the reason (naming the resource) in `error`. Missing content fails nothing.
bool Bake(const std::string& contentFolder, const std::string& outputFolder, const BakeOptions& options,
          BakeReport* report, std::string* error);

/// The list of missing content, beside the resource folder: "<folder>-missing.txt".
std::string MissingListPath(const std::string& outputFolder);

}  // namespace bake
