#include "game/engine/ReanimTrackId.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {

struct InternedNames {
    std::mutex lock;
    std::unordered_set<std::string> names;  // node-based: an element's text never moves
};

InternedNames& Names() {
    static auto* names = new InternedNames;  // never freed: ids may be compared during static destruction
    return *names;
}

const char* Intern(std::string_view name) {
    if (name.empty()) return nullptr;
    std::string folded(name);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    InternedNames& names = Names();
    std::lock_guard guard(names.lock);
    return names.names.insert(std::move(folded)).first->c_str();
}

}  // namespace

ReanimTrackId::ReanimTrackId(const char* name) : mName(name ? Intern(name) : nullptr) {}

ReanimTrackId::ReanimTrackId(std::string_view name) : mName(Intern(name)) {}
