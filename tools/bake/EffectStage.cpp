/*
 * Compiles the sources named by the effect tables into the output folder: reanimations first, then
 * particle effects, then trails. A source is read into a definition, encoded to bytes and written.
 * One CatalogueNames, built once from the catalogue and pictures.txt, answers the readers'
 * questions about names. A source that is absent is noted in the report and the run goes on, while
 * the first that fails to read, encode or write ends the run, with the files already written left
 * in place.
 */
#include "tools/bake/EffectStage.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

#include "framework/foundation/FileDriver.h"
#include "game/engine/CompiledEffects.h"
#include "game/engine/EffectTables.h"
#include "generated/resources/ResourceCatalogue.h"
#include "tools/bake/EffectXmlReader.h"
#include "tools/bake/RigReader.h"

namespace bake {
namespace {

namespace fs = std::filesystem;

// An unknown name has a negative id, which must be turned away before it indexes the handle table.
// Pages count as images here.
bool IsKind(const std::string& name, bool font) {
    const int32_t id = GetIdByName(name.c_str());
    if (id < 0) return false;
    const ResourceKind kind = ResourceHandleTable[static_cast<size_t>(id)].kind;
    return font ? kind == ResourceKind::Font : kind == ResourceKind::Image || kind == ResourceKind::Page;
}

/// The 1024 pictures that the picture stage listed in the folder's pictures.txt (none when the folder holds no
/// staged pictures): where each was drawn and its data-pin.
std::map<std::string, DrawnPiece> ReadDrawnPieces(const fs::path& folder) {
    // With no pictures.txt the stream does not open, the loop never runs and the map stays empty.
    std::map<std::string, DrawnPiece> pieces;
    std::ifstream in(folder / "pictures.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string id, locale, source, pin;
        int art = 0, w = 0, h = 0, cols = 0, rows = 0;
        DrawnPiece piece;
        // The words w, h, cols and rows are read only to reach the pin, the eleventh word. A row
        // with too few words or a bad number is skipped without an error.
        if (!(words >> id >> art >> locale >> source >> piece.boxX >> piece.boxY >> w >> h >> cols >> rows >> pin))
            continue;
        // A lettered picture is staged once a language with one box and pin: its English row stands for all.
        if (art != 1024 || (locale != "-" && locale != "ENUS")) continue;
        // "12.5,40" gives the pin {12.5, 40}. The second number must use at least one character
        // and end where the word ends, so "12.5," and "12.5,40px" leave the piece without a pin,
        // though still in the map.
        if (const size_t comma = pin.find(','); pin != "-" && comma != std::string::npos) {
            char* end = nullptr;
            const float x = std::strtof(pin.c_str(), &end);
            const float y = std::strtof(pin.c_str() + comma + 1, &end);
            if (end == pin.c_str() + pin.size() && end != pin.c_str() + comma + 1) piece.pin = std::pair{x, y};
        }
        // When an id comes up twice, the later row wins.
        pieces[id] = piece;
    }
    return pieces;
}

CatalogueNames Names(const fs::path& folder) {
    // The last lambda holds a share of the map, so the map outlives this call and copying the
    // lambda does not copy it.
    auto pieces = std::make_shared<const std::map<std::string, DrawnPiece>>(ReadDrawnPieces(folder));
    return CatalogueNames{[](const std::string& name) { return IsKind(name, false); },
                          [](const std::string& name) { return IsKind(name, true); },
                          [pieces](const std::string& name) -> std::optional<DrawnPiece> {
                              const auto found = pieces->find(name);
                              if (found == pieces->end()) return std::nullopt;
                              return found->second;
                          }};
}

/// "reanim/zombie.reanim" is compiled from "reanim/zombie.rig".
std::string RigSourceOf(const std::string& file) {
    return fs::path(file).replace_extension(".rig").generic_string();
}

bool Write(const fs::path& output, const std::string& file, bool encoded, const std::vector<uint8_t>& bytes,
           const std::string& source, const std::string& reason, std::string* error) {
    if (!encoded) {
        *error = source + ":0: " + reason;
        return false;
    }
    const fs::path path = output / CompiledPathFor(file);
    // A folder that cannot be made is not reported on its own; the write below reports the path if
    // it fails.
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    if (!Kavo::ReplaceFile(path.string(), bytes.data(), bytes.size())) {
        *error = path.string() + ": cannot write the file";
        return false;
    }
    return true;
}

/// Compiles the description file of each row of the table that names one; a file not in the content is listed as
/// missing. False at the first that does not read, encode or write.
template <typename Definition, typename Rows, typename Read, typename Encode>
bool BakeDescriptions(const Rows& rows, const fs::path& content, const fs::path& output, const CatalogueNames& names,
                      Read read, Encode encode, EffectReport* report, std::string* error) {
    for (const auto& row : rows) {
        // A row without a file has nothing to compile and is not counted as wanted.
        if (row.file == nullptr) continue;
        const fs::path path = content / row.file;
        ++report->wanted;
        if (!fs::exists(path)) {
            report->missing.push_back(row.file);
            continue;
        }
        std::string text;
        Definition definition;
        // The chain stops at the first failure, and the step that failed has already filled error.
        if (!ReadTextFile(path, &text, error) || !read(text, path.string(), names, &definition, error)) return false;
        std::vector<uint8_t> bytes;
        std::string reason;
        const bool encoded = encode(definition, bytes, reason);
        if (!Write(output, row.file, encoded, bytes, path.string(), reason, error)) return false;
    }
    return true;
}

}  // namespace

bool BakeEffects(const fs::path& content, const fs::path& output, EffectReport* report, std::string* error) {
    const CatalogueNames names = Names(content);
    std::vector<std::string>& missing = report->missing;
    report->wanted = 0;
    for (const ReanimationRow& row : kReanimationTable) {
        // The source is looked up, and listed as missing, under its .rig path, while the output is
        // named after the row's own file.
        const std::string source = RigSourceOf(row.file);
        const fs::path path = content / source;
        ++report->wanted;
        if (!fs::exists(path)) {
            missing.push_back(source);
            continue;
        }
        ReanimDefinition definition;
        if (!ReadRig(path, names, &definition, error)) return false;
        std::vector<uint8_t> bytes;
        std::string reason;
        const bool encoded = EncodeCompiledReanim(definition, bytes, reason);
        if (!Write(output, row.file, encoded, bytes, path.string(), reason, error)) return false;
    }
    // Trails are not begun once a particle effect has failed, so error keeps the first reason.
    // Both calls add to the same report.
    return BakeDescriptions<ParticleDefinition>(kParticleTable, content, output, names, ReadParticleDescription,
                                                EncodeCompiledParticles, report, error) &&
           BakeDescriptions<TrailDefinition>(kTrailTable, content, output, names, ReadTrailDescription,
                                             EncodeCompiledTrail, report, error);
}

}  // namespace bake
