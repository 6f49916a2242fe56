// The compiled effect readers over any body: the first byte picks the record. A body read is written again, and
// what is written reads back; a refused one gives a reason. Wrapped in a file's header and stream, the same bytes
// give the same answer.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/engine/CompiledEffects.h"

namespace {

template <typename Definition, typename Read, typename Encode, typename ReadFile>
void Check(const uint8_t* data, size_t size, CompiledKind kind, Read read, Encode encode, ReadFile readFile) {
    Definition definition;
    std::string reason;
    const bool accepted = read(data, size, definition, reason);
    if (!accepted && reason.empty()) abort();
    if (size > 0) {
        const std::vector<uint8_t> file = WrapCompiled(kind, std::vector<uint8_t>(data, data + size));
        Definition again;
        std::string error;
        if (readFile(file.data(), file.size(), "fuzz", again, error) != accepted) abort();
        if (!accepted && !error.starts_with("fuzz: ")) abort();
    }
    if (!accepted) return;
    std::vector<uint8_t> bytes;
    if (!encode(definition, bytes, reason)) abort();
    Definition back;
    std::string error;
    if (!readFile(bytes.data(), bytes.size(), "fuzz", back, error)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t kind = data[0] % 3;
    ++data;
    --size;
    if (kind == 0) {
        Check<ReanimDefinition>(data, size, CompiledKind::Reanimation, ReadReanimBody, EncodeCompiledReanim,
                                ReadCompiledReanim);
    } else if (kind == 1) {
        Check<ParticleDefinition>(data, size, CompiledKind::ParticleEffect, ReadParticlesBody, EncodeCompiledParticles,
                                  ReadCompiledParticles);
    } else {
        Check<TrailDefinition>(data, size, CompiledKind::Trail, ReadTrailBody, EncodeCompiledTrail, ReadCompiledTrail);
    }
    return 0;
}
