#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/readers/JsonDocument.h"
#include "tools/bake/FontStage.h"

// The walk the particle and animation stages share: each source below the content folder whose name ends with one
// of the stage's suffixes ("NAME.ppf.json") becomes the generated file at its relative path less ".json".

namespace bake {

/// Bakes one source; `outputFolder` is its folder relative to the content ('/' separators, empty for the top), where
/// the pictures it names go. Nothing, with the reason in `error`, on failure.
using JsonSourceBaker = std::function<std::optional<std::vector<uint8_t>>(
    const std::filesystem::path& source, const std::string& outputFolder, GeneratedFiles* generated,
    std::string* error)>;

/// Every source of those suffixes below `content`, in the walk's order; true when there is no such folder. False at
/// the first source that fails.
bool BakeJsonSources(const std::filesystem::path& content, std::initializer_list<std::string_view> suffixes,
                     const JsonSourceBaker& bakeOne, GeneratedFiles* generated, std::string* error);

// ---- Reading a source ----------------------------------------------------------------------------------------------

/// The whole file's bytes; none when it does not open.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
/// Parses the source file into `document`; false, with "NAME: not a JSON document" in `error`, when it is empty or
/// no document.
bool ReadSourceDocument(const std::filesystem::path& source, Kavo::JsonDocument& document, std::string* error);

/// A failure of the source: the key path that is wrong and why.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Throws the failure of the key path `where`.
[[noreturn]] void Fail(const std::string& where, const std::string& why);
/// Fails unless the node is an object whose every key is one of `keys`.
void CheckKeys(const Kavo::JsonNode& node, const std::string& where, std::initializer_list<const char*> keys);
/// The node's number; fails on anything else.
double Number(const Kavo::JsonNode& node, const std::string& where);
/// The array node's elements in order; fails on anything else.
std::vector<const Kavo::JsonNode*> Elements(const Kavo::JsonNode& node, const std::string& where);

}  // namespace bake
