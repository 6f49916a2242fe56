#include "tools/bake/RoadStamp.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "framework/foundation/FileDriver.h"
#include "tools/bake/FontRaster.h"
#include "tools/bake/FontSpec.h"
#include "tools/bake/FontStage.h"
#include "tools/bake/StageSupport.h"

namespace bake {

namespace fs = std::filesystem;

namespace {

constexpr char kStampHeader[] = "# fenk-bake: the last catalogue road bake. Delete it to run the road again.\n";

/// Every regular file below the folder, by its relative path ('/' separators), in sorted order.
std::vector<std::pair<std::string, fs::path>> FilesBelow(const fs::path& folder) {
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code fault;
    for (fs::recursive_directory_iterator it(folder, fault), end; !fault && it != end; it.increment(fault)) {
        if (it->is_regular_file(fault))
            files.emplace_back(fs::relative(it->path(), folder).generic_string(), it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

/// A file's size and time as text; "-" for a file that is not there.
std::string SizeAndTime(const fs::path& path) {
    std::error_code fault;
    const auto size = fs::file_size(path, fault);
    if (fault) return "-";
    const auto time = fs::last_write_time(path, fault);
    if (fault) return "-";
    return std::to_string(size) + " " + std::to_string(time.time_since_epoch().count());
}

}  // namespace

std::string RoadInputsDigest(const fs::path& stage, const std::string& catalogue, const fs::path& program) {
    std::vector<std::string> parts = {kStageToolVersion, "road", SizeAndTime(program), ReadTextFile(catalogue)};
    std::map<std::string, std::string> faces;  // by the name a font gives, the face's bytes
    for (const auto& [relative, path] : FilesBelow(stage)) {
        parts.push_back(relative);
        parts.push_back(ReadTextFile(path));
        if (path.extension() != kFontSourceExtension) continue;
        std::string ignored;
        const std::optional<FontSpec> spec = ParseFontSpec(parts.back(), &ignored);
        if (!spec || faces.count(spec->face) != 0) continue;
        const std::optional<fs::path> face = FindFace(spec->face, path.parent_path());
        faces[spec->face] = face ? ReadTextFile(*face) : "";
    }
    for (const auto& [name, bytes] : faces) parts.insert(parts.end(), {name, bytes});
    return DigestOf(std::vector<std::string_view>(parts.begin(), parts.end()));
}

std::string RoadOutputsDigest(const fs::path& output) {
    std::vector<std::string> parts;
    for (const auto& [relative, path] : FilesBelow(output)) parts.insert(parts.end(), {relative, SizeAndTime(path)});
    const std::string list = MissingListPath(output.string());
    parts.insert(parts.end(), {list, SizeAndTime(list)});
    return DigestOf(std::vector<std::string_view>(parts.begin(), parts.end()));
}

std::optional<BakeReport> FindRoadStamp(const fs::path& stamp, const std::string& inputs, const std::string& outputs) {
    std::istringstream in(ReadTextFile(stamp));
    std::string line;
    if (!std::getline(in, line) || line + "\n" != kStampHeader) return std::nullopt;
    if (!std::getline(in, line) || line != "inputs " + inputs) return std::nullopt;
    if (!std::getline(in, line) || line != "outputs " + outputs) return std::nullopt;
    BakeReport report;
    report.withCatalogue = true;
    bool ended = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "missing") {
            words >> report.missing;
        } else if (key == "wanted") {
            words >> report.wanted;
        } else if (key == "left-off") {
            report.leftOff.push_back(line.substr(key.size() + 1));
        } else if (key == "missing-definition") {
            report.missingDefinitions.push_back(line.substr(key.size() + 1));
        } else if (key == "wanted-definitions") {
            words >> report.wantedDefinitions;
        } else if (key == "end") {
            ended = true;
        }
    }
    // A stamp cut short is no stamp.
    if (!ended) return std::nullopt;
    return report;
}

bool KeepRoadStamp(const fs::path& stamp, const std::string& inputs, const std::string& outputs,
                   const BakeReport& report) {
    std::string text = std::string(kStampHeader) + "inputs " + inputs + "\noutputs " + outputs + "\nmissing " +
                       std::to_string(report.missing) + "\nwanted " + std::to_string(report.wanted) + "\n";
    for (const std::string& left : report.leftOff) text += "left-off " + left + "\n";
    for (const std::string& source : report.missingDefinitions) text += "missing-definition " + source + "\n";
    text += "wanted-definitions " + std::to_string(report.wantedDefinitions) + "\nend\n";
    return Kavo::ReplaceFile(stamp.string(), text.data(), text.size());
}

}  // namespace bake
