#pragma once

#include <functional>
#include <optional>
#include <string>

namespace host {

/// How the host reads its environment variables; tests pass their own.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

/// The process's own environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);

}  // namespace host
