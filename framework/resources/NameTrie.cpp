/*
 * Looks names up in a packed trie of 32-bit words, checks such a table and builds one. Find and
 * FindFile share one walk that matches a character at a time, stepping to the next word on a match
 * and to the alternative on a mismatch. Both lookup and Validate accept only alternatives that
 * point forward, an order Build yields by appending words. The table's bytes are borrowed, so they
 * must outlive the NameTrie.
 */
#include "framework/resources/NameTrie.h"

#include <algorithm>

#include "framework/resources/BundleLayout.h"

namespace Kavo {

namespace {

constexpr uint32_t kCharMask = 0xFF;
constexpr uint32_t kAlternativeShift = 8;
constexpr uint32_t kMaxWordIndex = 0xFFFFFF;  // what the 24 alternative bits can name

}  // namespace

// Only ASCII letters change, whatever the locale. Working on the unsigned byte keeps values from
// 128 up in the same order that the sorted table uses.
uint8_t NameTrie::StoredChar(char c) {
    const auto byte = static_cast<uint8_t>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

// For example, "images/a.png" becomes "IMAGES\A.PNG". Build does not convert names itself, so file
// names must pass through here first.
std::string NameTrie::FileKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = c == '/' ? '\\' : static_cast<char>(StoredChar(c));
    return key;
}

uint32_t NameTrie::Word(uint32_t index) const {
    // The index is widened before the multiplication so that the byte offset cannot wrap at 32
    // bits where size_t is wider.
    return Bundle::LoadU32(mWords + size_t{index} * 4);
}

std::optional<uint32_t> NameTrie::Find(std::string_view name, uint32_t dataWords) const {
    return FindStored(name, false, dataWords);
}

std::optional<uint32_t> NameTrie::FindFile(std::string_view name, uint32_t dataWords) const {
    if (name.size() > kMaxFileNameLength) return std::nullopt;
    return FindStored(name, true, dataWords);
}

// With "AB" (data 5) and "AC" (data 7) the words are A, B with alternative 4, end, 5, C, end, 7.
// Seeking "AC" matches word 0, leaves word 1 for word 4, matches the end at word 5 and returns 6.
std::optional<uint32_t> NameTrie::FindStored(std::string_view name, bool fileName, uint32_t dataWords) const {
    // A NUL inside the name would match a terminator early.
    if (mWordCount == 0 || name.find('\0') != std::string_view::npos) return std::nullopt;
    uint32_t index = 0;
    size_t position = 0;
    while (index < mWordCount) {
        const uint32_t word = Word(index);
        const auto node = static_cast<uint8_t>(word & kCharMask);
        const uint32_t alternative = word >> kAlternativeShift;
        uint8_t sought = 0;
        // Past the last character the sought value stays 0, which matches only a terminator, so a
        // mere prefix of a stored name is not found.
        if (position < name.size()) sought = fileName && name[position] == '/' ? '\\' : StoredChar(name[position]);
        if (node == sought) {
            if (sought == 0) {
                // The sum is made in 64 bits so that a large dataWords cannot wrap. A terminator
                // at word 2 with one data word needs a table of at least 4 words.
                if (uint64_t{index} + 1 + dataWords > mWordCount) return std::nullopt;
                return index + 1;
            }
            ++index;
            ++position;
            continue;
        }
        // Alternatives ascend, so once the node is greater than the sought character no later one
        // can match.
        if (sought < node || alternative == 0) return std::nullopt;
        if (alternative <= index || alternative >= mWordCount) return std::nullopt;
        index = alternative;
    }
    return std::nullopt;
}

bool NameTrie::Validate(uint32_t dataWords, const std::function<bool(uint32_t firstDataWord)>& entry) const {
    if (mWordCount == 0) return true;
    std::vector<bool> seen(mWordCount, false);
    std::vector<uint32_t> pending{0};
    while (!pending.empty()) {
        const uint32_t index = pending.back();
        pending.pop_back();
        if (index >= mWordCount) return false;
        // Damaged links may lead to one word by several paths; skipping seen words bounds the work
        // by the table's size.
        if (seen[index]) continue;
        seen[index] = true;
        const uint32_t word = Word(index);
        const uint32_t alternative = word >> kAlternativeShift;
        if (alternative != 0) {
            if (alternative <= index || alternative >= mWordCount) return false;
            // The alternative goes on the stack before the child, so a node's whole subtree is
            // walked before its alternative.
            pending.push_back(alternative);
        }
        if ((word & kCharMask) != 0) {
            pending.push_back(index + 1);
            continue;
        }
        if (uint64_t{index} + 1 + dataWords > mWordCount) return false;
        if (!entry(index + 1)) return false;
    }
    return true;
}

namespace {

using TrieEntry = std::pair<std::string, std::vector<uint32_t>>;

uint8_t CharAt(const TrieEntry& entry, size_t depth) {
    return depth < entry.first.size() ? static_cast<uint8_t>(entry.first[depth]) : 0;
}

/// Appends the nodes of the entries [begin, end), which share their first `depth` characters.
void EmitLevel(const std::vector<TrieEntry>& entries, size_t begin, size_t end, size_t depth,
               std::vector<uint32_t>* words) {
    // SIZE_MAX means no sibling has been written at this level yet, since 0 is a valid node index.
    size_t previousNode = SIZE_MAX;
    for (size_t start = begin; start < end;) {
        const uint8_t c = CharAt(entries[start], depth);
        size_t stop = start;
        while (stop < end && CharAt(entries[stop], depth) == c) ++stop;
        const auto node = static_cast<uint32_t>(words->size());
        // A sibling's index is known only after the subtree before it has been written, so the
        // link is patched in afterwards.
        if (previousNode != SIZE_MAX) (*words)[previousNode] |= node << kAlternativeShift;
        words->push_back(c);
        if (c == 0) {
            // Entries with equal names fall into one run here, and only the first one's data is
            // written.
            words->insert(words->end(), entries[start].second.begin(), entries[start].second.end());
        } else {
            EmitLevel(entries, start, stop, depth + 1, words);
        }
        previousNode = node;
        start = stop;
    }
}

}  // namespace

std::vector<uint32_t> NameTrie::Build(std::vector<TrieEntry> entries) {
    // Byte order puts a name before its longer relatives, as the terminator (0) sorts before every character.
    std::sort(entries.begin(), entries.end(), [](const TrieEntry& a, const TrieEntry& b) { return a.first < b.first; });
    std::vector<uint32_t> words;
    EmitLevel(entries, 0, entries.size(), 0, &words);
    // A larger table could have links cut off by the shift, so it is dropped whole. An empty
    // result therefore means either no entries or too many words.
    if (words.size() > kMaxWordIndex) return {};
    return words;
}

}  // namespace Kavo
