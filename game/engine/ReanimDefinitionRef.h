#pragma once

#include <cstdint>

#include "game/engine/EffectTypes.h"

struct ReanimDefinition;

/// A counted hold on the loaded definition of a reanimation type. Every reanimation holds one, so a definition that
/// is freed while reanimations of its type live is freed only when the last of them goes.
class ReanimDefinitionRef {
public:
    ReanimDefinitionRef() = default;
    /// Holds the type's definition, loading it on first use; holds nothing when it cannot be loaded.
    explicit ReanimDefinitionRef(ReanimationType type);
    ReanimDefinitionRef(const ReanimDefinitionRef& other);
    ReanimDefinitionRef& operator=(const ReanimDefinitionRef& other);
    ~ReanimDefinitionRef();

    const ReanimDefinition* Get() const { return mDefinition; }
    ReanimationType GetType() const { return mType; }

private:
    void Release();

    ReanimationType mType = ReanimationType::NONE;
    const ReanimDefinition* mDefinition = nullptr;
};
