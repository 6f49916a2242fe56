#include "tools/bake/EffectStage.h"

#include <system_error>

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

bool BakeEffects(const fs::path& content, const fs::path& output, std::vector<MissingSource>* missing, size_t* wanted,
                 std::string* error) {
    for (const ReanimationRow& row : kReanimationTable) {
        const std::string source = RigSourceOf(row.file);
        const fs::path path = content / source;
        ++*wanted;
        if (!fs::exists(path)) {
            missing->push_back(MissingSource{source, 0, {}});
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
        ++*wanted;
        if (!fs::exists(path)) {
            missing->push_back(MissingSource{row.file, 0, {}});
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
        ++*wanted;
        if (!fs::exists(path)) {
            missing->push_back(MissingSource{row.file, 0, {}});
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
    return true;
}

}  // namespace bake
