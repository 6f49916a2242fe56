/*
 * Builds an environment lookup that owns its map, so tests do not depend on the variables of their
 * own process.
 */
#pragma once

#include "host/core/Environment.h"

#include <map>
#include <string>

namespace host {

/// An environment of exactly these variables.
inline Environment FakeEnvironment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        auto found = values.find(name);
        // Only a missing name gives nullopt; a variable set to nothing comes back as an empty
        // string.
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

}  // namespace host
