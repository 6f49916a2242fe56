#include "game/engine/ReanimTrackId.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

/// Names are kept end to end in chunks of this many bytes, so that a name met for the first time during play
/// takes room already there; a name longer than a chunk gets a block of its own.
constexpr size_t kChunkBytes = 16 * 1024;
/// The lookup table starts with this many entries and doubles when half of them are taken.
constexpr size_t kFirstTableSize = 4096;
constexpr uint32_t kHashBasis = 2166136261u;
constexpr uint32_t kHashPrime = 16777619u;

char Fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The hash of the folded name, folded as it is read so that a lookup needs no copy.
uint32_t FoldedHash(std::string_view name) {
    uint32_t hash = kHashBasis;
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(Fold(c))) * kHashPrime;
    return hash;
}

bool MatchesFolded(const char* interned, std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (interned[i] != Fold(name[i])) return false;
    }
    return true;
}

struct Entry {
    const char* name = nullptr;
    uint32_t length = 0;
    uint32_t hash = 0;
};

/// Every name interned so far, in an open-addressed table over text that never moves.
class InternedNames {
public:
    const char* Intern(std::string_view name) {
        std::lock_guard guard(mLock);
        if (mTable.empty()) mTable.resize(kFirstTableSize);
        const uint32_t hash = FoldedHash(name);
        size_t at = Find(hash, name);
        if (mTable[at].name != nullptr) return mTable[at].name;
        if ((mUsed + 1) * 2 > mTable.size()) {
            Grow();
            at = Find(hash, name);
        }
        mTable[at] = Entry{Store(name), static_cast<uint32_t>(name.size()), hash};
        ++mUsed;
        return mTable[at].name;
    }

private:
    /// The entry holding the name, or the empty one where it would go.
    size_t Find(uint32_t hash, std::string_view name) const {
        const size_t mask = mTable.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const Entry& entry = mTable[at];
            if (entry.name == nullptr) return at;
            if (entry.hash == hash && entry.length == name.size() && MatchesFolded(entry.name, name)) return at;
        }
    }

    void Grow() {
        std::vector<Entry> old(mTable.size() * 2);
        old.swap(mTable);
        const size_t mask = mTable.size() - 1;
        for (const Entry& entry : old) {
            if (entry.name == nullptr) continue;
            size_t at = entry.hash & mask;
            while (mTable[at].name != nullptr) at = (at + 1) & mask;
            mTable[at] = entry;
        }
    }

    /// A folded, zero-terminated copy of the name in the chunks.
    const char* Store(std::string_view name) {
        const size_t bytes = name.size() + 1;
        char* text = nullptr;
        if (bytes > kChunkBytes) {
            text = new char[bytes];
            mBlocks.push_back(text);
        } else {
            if (bytes > mChunkLeft) {
                mChunk = new char[kChunkBytes];
                mChunkLeft = kChunkBytes;
                mBlocks.push_back(mChunk);
            }
            text = mChunk;
            mChunk += bytes;
            mChunkLeft -= bytes;
        }
        for (size_t i = 0; i < name.size(); ++i) text[i] = Fold(name[i]);
        text[name.size()] = '\0';
        return text;
    }

    std::mutex mLock;
    std::vector<Entry> mTable;
    size_t mUsed = 0;
    char* mChunk = nullptr;
    size_t mChunkLeft = 0;
    std::vector<char*> mBlocks;  // every chunk and long name, held for the program's life
};

InternedNames& Names() {
    static auto* names = new InternedNames;  // never freed: ids may be compared during static destruction
    return *names;
}

const char* Intern(std::string_view name) {
    if (name.empty()) return nullptr;
    return Names().Intern(name);
}

}  // namespace

ReanimTrackId::ReanimTrackId(const char* name) : mName(name ? Intern(name) : nullptr) {}

ReanimTrackId::ReanimTrackId(std::string_view name) : mName(Intern(name)) {}
