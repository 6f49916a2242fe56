#include "tools/bake/RoadStamp.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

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
    // The walk's paths are the folder's own followed by the rest, so the rest is taken off as it stands, without
    // asking the file system to resolve either.
    const size_t prefix = folder.native().size();
    for (fs::recursive_directory_iterator it(folder, fault), end; !fault && it != end; it.increment(fault)) {
        if (!it->is_regular_file(fault)) continue;
        std::string rest = it->path().native().substr(prefix);
        if (rest.starts_with('/')) rest.erase(0, 1);
        files.emplace_back(fs::path(rest).generic_string(), it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

constexpr char kFileStampSeparator = ' ';  // between a file's size and time in the stamp and the hash list

constexpr char kHashesHeader[] = "# fenk-bake: the road's input files by size and time with their SHA-256.\n";

/// The digests of the files the last bake read, by path with the size and time they had then: a file whose size and
/// time still match is not read again.
class FileHashes {
public:
    explicit FileHashes(fs::path list) : mList(std::move(list)) {
        std::istringstream in(ReadTextFile(mList));
        std::string line;
        if (!std::getline(in, line) || line + "\n" != kHashesHeader) return;
        // Each line: the digest, the size and time, the path (which may hold spaces) after a tab.
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            const size_t space = line.find(' ');
            if (tab == std::string::npos || space == std::string::npos || space > tab) continue;
            mKept[line.substr(tab + 1)] = {line.substr(space + 1, tab - space - 1), line.substr(0, space)};
        }
    }

    /// The file's digest; "-" for a file that cannot be read.
    std::string Of(const fs::path& path) {
        const std::string key = path.string();
        const std::string stamp = SizeAndTime(path, kFileStampSeparator);
        if (stamp == "-") return "-";
        const auto kept = mKept.find(key);
        std::string digest;
        if (kept != mKept.end() && kept->second.first == stamp) {
            digest = kept->second.second;
        } else {
            digest = DigestOf({ReadTextFile(path)});
            mChanged = true;
        }
        mUsed[key] = {stamp, digest};
        return digest;
    }

    /// Keeps the files read this time, when any differ from the list; a list that cannot be written costs only time.
    void Keep() const {
        if (!mChanged && mUsed.size() == mKept.size()) return;
        std::string text = kHashesHeader;
        for (const auto& [path, entry] : mUsed) text += entry.second + " " + entry.first + "\t" + path + "\n";
        WriteIfChanged(mList, text.data(), text.size(), FileSync::Unsynced);
    }

private:
    fs::path mList;
    std::map<std::string, std::pair<std::string, std::string>> mKept;  // path -> size and time, digest
    std::map<std::string, std::pair<std::string, std::string>> mUsed;
    bool mChanged = false;
};

}  // namespace

std::string RoadInputsDigest(const fs::path& stage, const std::string& catalogue, const fs::path& program,
                             const fs::path& hashes) {
    FileHashes known(hashes);
    std::vector<std::string> parts = {kStageToolVersion, "road", SizeAndTime(program, kFileStampSeparator),
                                      ReadTextFile(catalogue)};
    std::map<std::string, std::string> faces;  // by the name a font gives, the digest of the face's bytes
    for (const auto& [relative, path] : FilesBelow(stage)) {
        parts.push_back(relative);
        parts.push_back(known.Of(path));
        if (path.extension() != kFontSourceExtension) continue;
        std::string ignored;
        const std::optional<FontSpec> spec = ParseFontSpec(ReadTextFile(path), &ignored);
        if (!spec || faces.count(spec->face) != 0) continue;
        const std::optional<fs::path> face = FindFace(spec->face, path.parent_path());
        faces[spec->face] = face ? known.Of(*face) : "";
    }
    for (const auto& [name, digest] : faces) parts.insert(parts.end(), {name, digest});
    known.Keep();
    return DigestOf(std::vector<std::string_view>(parts.begin(), parts.end()));
}

std::string RoadOutputsDigest(const fs::path& output) {
    std::vector<std::string> parts;
    for (const auto& [relative, path] : FilesBelow(output))
        parts.insert(parts.end(), {relative, SizeAndTime(path, kFileStampSeparator)});
    const std::string list = MissingListPath(output.string());
    parts.insert(parts.end(), {list, SizeAndTime(list, kFileStampSeparator)});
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
    return WriteIfChanged(stamp, text.data(), text.size());
}

}  // namespace bake
