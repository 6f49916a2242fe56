// The render-effect file reader over any bytes: a file is taken whole or yields no technique, and every text it
// hands out lies inside the data and ends there; it never reads outside what it was given, loops or hangs.

#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/render/gles/EffectFile.h"

namespace {

/// Touches the whole text, so that one running past the data shows under ASan.
void CheckText(const char* text, const std::vector<uint8_t>& bytes) {
    if (text == nullptr) return;
    const auto* start = reinterpret_cast<const uint8_t*>(text);
    if (start < bytes.data() || start + std::strlen(text) >= bytes.data() + bytes.size()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that a read past the end leaves the heap block.
    const std::vector<uint8_t> bytes(data, data + size);
    Kavo::EffectFile file;
    const Kavo::EffectFile::Status status = file.Read(bytes.data(), bytes.size());
    if (status != Kavo::EffectFile::Status::Read && !file.Techniques().empty()) abort();
    for (const Kavo::EffectTechnique& technique : file.Techniques()) {
        if (technique.name == nullptr || technique.position >= file.Techniques().size()) abort();
        CheckText(technique.name, bytes);
        for (const Kavo::EffectPass& pass : technique.passes) {
            CheckText(pass.vertexSource, bytes);
            CheckText(pass.pixelSource, bytes);
        }
    }
    return 0;
}
