#include "tools/bake/EffectStage.h"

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

bool IsKind(const std::string& name, bool font) {
    const int32_t id = GetIdByName(name.c_str());
    if (id < 0) return false;
    const ResourceKind kind = ResourceHandleTable[static_cast<size_t>(id)].kind;
    return font ? kind == ResourceKind::Font : kind == ResourceKind::Image || kind == ResourceKind::Page;
}

const CatalogueNames& Names() {
    static const CatalogueNames names{[](const std::string& name) { return IsKind(name, false); },
                                      [](const std::string& name) { return IsKind(name, true); }};
    return names;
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
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    if (!Kavo::ReplaceFile(path.string(), bytes.data(), bytes.size())) {
        *error = path.string() + ": cannot write the file";
        return false;
    }
    return true;
}

}  // namespace

bool BakeEffects(const fs::path& content, const fs::path& output, const std::string& missingList, std::string* error) {
    std::vector<std::string> missing;
    for (const ReanimationRow& row : kReanimationTable) {
        const std::string source = RigSourceOf(row.file);
        const fs::path path = content / source;
        if (!fs::exists(path)) {
            missing.push_back(source);
            continue;
        }
        ReanimDefinition definition;
        if (!ReadRig(path, Names(), &definition, error)) return false;
        std::vector<uint8_t> bytes;
        std::string reason;
        const bool encoded = EncodeCompiledReanim(definition, bytes, reason);
        if (!Write(output, row.file, encoded, bytes, path.string(), reason, error)) return false;
    }
    for (const ParticleRow& row : kParticleTable) {
        if (row.file == nullptr) continue;
        const fs::path path = content / row.file;
        if (!fs::exists(path)) {
            missing.push_back(row.file);
            continue;
        }
        std::string text;
        ParticleDefinition definition;
        if (!ReadTextFile(path, &text, error) ||
            !ReadParticleDescription(text, path.string(), Names(), &definition, error)) {
            return false;
        }
        std::vector<uint8_t> bytes;
        std::string reason;
        const bool encoded = EncodeCompiledParticles(definition, bytes, reason);
        if (!Write(output, row.file, encoded, bytes, path.string(), reason, error)) return false;
    }
    for (const TrailRow& row : kTrailTable) {
        const fs::path path = content / row.file;
        if (!fs::exists(path)) {
            missing.push_back(row.file);
            continue;
        }
        std::string text;
        TrailDefinition definition;
        if (!ReadTextFile(path, &text, error) ||
            !ReadTrailDescription(text, path.string(), Names(), &definition, error)) {
            return false;
        }
        std::vector<uint8_t> bytes;
        std::string reason;
        const bool encoded = EncodeCompiledTrail(definition, bytes, reason);
        if (!Write(output, row.file, encoded, bytes, path.string(), reason, error)) return false;
    }
    if (missingList.empty()) return true;
    std::string list = "# Effect sources the effect tables name and the content folder lacks.\n";
    for (const std::string& source : missing) list += source + "\n";
    if (!Kavo::ReplaceFile(missingList, list.data(), list.size())) {
        *error = missingList + ": cannot be written";
        return false;
    }
    return true;
}

std::string MissingEffectsListPath(const std::string& outputFolder) {
    fs::path folder = fs::absolute(outputFolder).lexically_normal();
    if (folder.filename().empty()) folder = folder.parent_path();
    return (folder.parent_path() / (folder.filename().string() + "-missing-effects.txt")).string();
}

}  // namespace bake
