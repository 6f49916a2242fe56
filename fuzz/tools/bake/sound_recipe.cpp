// Sound recipes: any bytes parse or fail naming a line; a parsed recipe's chains use only the allowed effects and
// its notes lie on the keyboard at times not before their layer.

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "tools/bake/SoundRecipe.h"

namespace {

/// A few of the sound library's effects outside the allowed list, standing in for it.
bool NamesEffect(std::string_view name) {
    return name == "noiseprof" || name == "noisered" || name == "spectrogram" || name == "stat";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bake::SoundRecipe recipe;
    std::string error;
    if (!bake::ParseSoundRecipe(text, NamesEffect, &recipe, &error)) {
        if (error.empty() || error[0] < '0' || error[0] > '9') abort();
        return 0;
    }
    if (recipe.layers.empty()) abort();
    for (const bake::RecipeLayer& layer : recipe.layers) {
        if (layer.start < 0) abort();
        if (layer.preset == nullptr && layer.chain.empty()) abort();
        for (const bake::ChainEffect& effect : layer.chain) {
            if (std::find(bake::kChainEffects.begin(), bake::kChainEffects.end(), effect.name) ==
                bake::kChainEffects.end())
                abort();
        }
        for (const bake::RecipeNote& note : layer.notes) {
            if (note.key < 0 || note.key > 127 || note.start < 0 || note.length <= 0) abort();
        }
    }
    return 0;
}
