#include "game/engine/ReanimTrackId.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {

constexpr size_t kStackNameChars = 128;

/// Hashes and compares names as views, so that a lookup needs no string of its own.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

struct InternedNames {
    std::mutex lock;
    std::unordered_set<std::string, NameHash, std::equal_to<>> names;  // node-based: an element's text never moves
};

InternedNames& Names() {
    static auto* names = new InternedNames;  // never freed: ids may be compared during static destruction
    return *names;
}

char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const char* Intern(std::string_view name) {
    if (name.empty()) return nullptr;
    InternedNames& names = Names();
    // A name met before is found through a folded copy on the stack, so a hot path's lookup allocates nothing.
    std::array<char, kStackNameChars> buffer{};
    if (name.size() <= buffer.size()) {
        std::ranges::transform(name, buffer.begin(), Fold);
        const std::string_view folded(buffer.data(), name.size());
        std::lock_guard guard(names.lock);
        if (auto found = names.names.find(folded); found != names.names.end()) return found->c_str();
        return names.names.emplace(folded).first->c_str();
    }
    std::string folded(name);
    std::ranges::transform(folded, folded.begin(), Fold);
    std::lock_guard guard(names.lock);
    return names.names.insert(std::move(folded)).first->c_str();
}

}  // namespace

ReanimTrackId::ReanimTrackId(const char* name) : mName(name ? Intern(name) : nullptr) {}

ReanimTrackId::ReanimTrackId(std::string_view name) : mName(Intern(name)) {}
