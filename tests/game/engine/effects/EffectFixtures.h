#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/EffectDefinitionStore.h"
#include "game/engine/EffectDefinitions.h"
#include "tests/game/engine/support/InMemoryEffects.h"

// Definitions built in memory, as the baker would compile them, and put in place for a test.

namespace effects_test {

inline void Install(ReanimationType type, ReanimDefinition definition) {
    std::string error;
    ASSERT_TRUE(InstallReanimDefinition(type, std::move(definition), error)) << error;
}

}  // namespace effects_test
