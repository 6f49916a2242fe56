/*
 * Walks the content for JSON sources, hands each one to the caller's baker and stores the result.
 * Bakers also get helpers here for loading a document and checking its nodes. Failures to load
 * return false with a message, while the node checks report through Fail, which throws a
 * SourceError naming the place.
 */
#include "tools/bake/JsonSources.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "framework/readers/JsonReader.h"

namespace bake {

namespace fs = std::filesystem;

bool BakeJsonSources(const fs::path& content, std::initializer_list<std::string_view> suffixes,
                     const JsonSourceBaker& bakeOne, GeneratedFiles* generated, std::string* error) {
    // A missing content folder counts as nothing to bake.
    if (!fs::is_directory(content)) return true;
    // This length is cut from each matched name to make the output's key, so every suffix has to
    // end in ".json": "ui/menu.layout.json" is stored as "ui/menu.layout".
    constexpr std::string_view kJson = ".json";
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        if (std::none_of(suffixes.begin(), suffixes.end(),
                         [&](std::string_view suffix) { return name.ends_with(suffix); }))
            continue;
        const std::string relative = fs::relative(entry.path(), content).generic_string();
        const std::string folder = fs::path(relative).parent_path().generic_string();
        auto bytes = bakeOne(entry.path(), folder, generated, error);
        if (!bytes) return false;
        (*generated)[relative.substr(0, relative.size() - kJson.size())] = std::move(*bytes);
    }
    return true;
}

// An unreadable file and an empty one look the same to the caller: no bytes.
std::vector<uint8_t> ReadFileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool ReadSourceDocument(const fs::path& source, Kavo::JsonDocument& document, std::string* error) {
    const std::vector<uint8_t> bytes = ReadFileBytes(source);
    std::string text(bytes.begin(), bytes.end());
    Kavo::JsonReader reader;
    // Empty text also covers a file that could not be read. On true the root is not null.
    if (text.empty() || !reader.Parse(text.data(), text.data() + text.size(), document, nullptr) ||
        document.GetRoot() == nullptr) {
        *error = source.filename().string() + ": not a JSON document";
        return false;
    }
    return true;
}

void Fail(const std::string& where, const std::string& why) {
    throw SourceError(where + ": " + why);
}

// Refuses keys outside the list, naming them by a path such as "where.key"; a listed key that is
// absent goes unreported.
void CheckKeys(const Kavo::JsonNode& node, const std::string& where, std::initializer_list<const char*> keys) {
    if (!node.IsObject()) Fail(where, "an object is expected");
    for (const Kavo::JsonNode* child = node.FirstChild(); child != node.End(); child = child->Next()) {
        const bool known =
            std::any_of(keys.begin(), keys.end(), [&](const char* key) { return child->NameEquals(key); });
        if (!known) Fail(where + "." + child->GetName(), "unknown key");
    }
}

double Number(const Kavo::JsonNode& node, const std::string& where) {
    if (!node.IsNumber()) Fail(where, "a number is expected");
    return node.AsDouble();
}

std::vector<const Kavo::JsonNode*> Elements(const Kavo::JsonNode& node, const std::string& where) {
    if (!node.IsArray()) Fail(where, "an array is expected");
    // The pointers refer to the node's own children, so they are not copies and must not outlive
    // the document.
    std::vector<const Kavo::JsonNode*> elements;
    for (const Kavo::JsonNode* child = node.FirstChild(); child != node.End(); child = child->Next())
        elements.push_back(child);
    return elements;
}

}  // namespace bake
