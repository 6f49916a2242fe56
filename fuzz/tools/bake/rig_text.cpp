// The rig reader over any text: it refuses with "fuzz.rig:LINE: reason", or gives a definition the compiled writer
// takes (every bound the game checks holds).

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/engine/CompiledEffects.h"
#include "tools/bake/RigReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Ids of a shape the catalogue's take their place: the reader's paths are the same.
    const bake::CatalogueNames names{[](const std::string& name) { return name.starts_with("IMAGE_"); },
                                     [](const std::string& name) { return name.starts_with("FONT_"); },
                                     // Staged pieces without a pin, and with one, for the derived pins and places.
                                     [](const std::string& name) -> std::optional<bake::DrawnPiece> {
                                         if (!name.starts_with("IMAGE_")) return std::nullopt;
                                         const auto side = static_cast<float>(name.size());
                                         bake::DrawnPiece piece{side, -side, std::nullopt};
                                         if (name.size() % 2 == 0) piece.pin = std::pair{side * 2, side};
                                         return piece;
                                     }};
    ReanimDefinition definition;
    std::string error;
    if (!bake::ReadRigText(text, "fuzz.rig", names, &definition, &error)) {
        if (!error.starts_with("fuzz.rig:")) abort();
        return 0;
    }
    std::vector<uint8_t> bytes;
    std::string reason;
    // The writer may still refuse a definition past a bound the rig does not see (an image name too long).
    if (!EncodeCompiledReanim(definition, bytes, reason) && reason.empty()) abort();
    return 0;
}
