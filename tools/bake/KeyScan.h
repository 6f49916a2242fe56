#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The check that every string key the game's code names is in content/text/keys.txt. A key literal is a string
// literal that is a whole key ("[PEASHOOTER_TOOLTIP]"); one holding a printf conversion ("[CRAZY_DODA_%d]") is a
// family, which passes when keys.txt holds a member of it. Keys named in line comments are prose, not literals.

namespace bake {

/// A key literal the list lacks, as "file:line: the key [X] is not in keys.txt".
using KeyFaults = std::vector<std::string>;

/// Scans the C++ sources below `sources` against the key list; false, with the reason in `error`, only when the
/// list cannot be read.
bool ScanKeys(const std::filesystem::path& sources, const std::filesystem::path& keyList, KeyFaults* faults,
              std::string* error);

}  // namespace bake
