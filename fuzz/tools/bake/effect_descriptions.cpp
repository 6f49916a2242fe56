// The particle and trail description readers over any text (the first byte picks which): they refuse with
// "fuzz.xml:LINE: reason", or give a record that the compiled writer takes and its reader reads back.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/engine/CompiledEffects.h"
#include "tools/bake/EffectXmlReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool trail = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const bake::CatalogueNames names{[](const std::string& name) { return name.starts_with("IMAGE_"); },
                                     [](const std::string& name) { return name.starts_with("FONT_"); }, nullptr};
    std::string error;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (trail) {
        TrailDefinition definition;
        if (!bake::ReadTrailDescription(text, "fuzz.xml", names, &definition, &error)) {
            if (!error.starts_with("fuzz.xml:")) abort();
            return 0;
        }
        if (!EncodeCompiledTrail(definition, bytes, reason)) abort();
        TrailDefinition back;
        if (!ReadCompiledTrail(bytes.data(), bytes.size(), "fuzz", back, error)) abort();
        return 0;
    }
    ParticleDefinition definition;
    if (!bake::ReadParticleDescription(text, "fuzz.xml", names, &definition, &error)) {
        if (!error.starts_with("fuzz.xml:")) abort();
        return 0;
    }
    if (!EncodeCompiledParticles(definition, bytes, reason)) abort();
    ParticleDefinition back;
    if (!ReadCompiledParticles(bytes.data(), bytes.size(), "fuzz", back, error)) abort();
    return 0;
}
