#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The bundle's name tables. A table is an array of 32-bit words. A node word holds a character in its low 8 bits and,
// in its high 24 bits, the word index of the next alternative for the same character position (0 for none);
// alternatives ascend by character, and a node's child (the next character) is the word after it. A name ends with
// a node of character 0, directly followed by that name's data words. Names are stored with a-z upper-cased, file
// names with every '/' as '\\'.

namespace Kavo {

class NameTrie {
public:
    /// File names longer than this are never found (no truncated match).
    static constexpr size_t kMaxFileNameLength = 1023;

    NameTrie() = default;
    NameTrie(const uint8_t* words, uint32_t wordCount) : mWords(words), mWordCount(wordCount) {}

    bool IsEmpty() const { return mWordCount == 0; }
    uint32_t GetWordCount() const { return mWordCount; }

    /// The index of the first data word of the name, or none. Every step is bounded: an alternative must lie after
    /// its node and inside the table, and `dataWords` words must follow the terminator, so a damaged table finds
    /// nothing rather than reading outside itself or looping.
    std::optional<uint32_t> Find(std::string_view name, uint32_t dataWords) const;
    /// Find for a file name: '/' is looked up as '\\'.
    std::optional<uint32_t> FindFile(std::string_view name, uint32_t dataWords) const;

    uint32_t Word(uint32_t index) const;

    /// Walks every node once and calls `entry` with the first data word of each name. False when a node, an
    /// alternative or a name's data words lie outside the table or an alternative points backwards, or when
    /// `entry` refuses an entry.
    bool Validate(uint32_t dataWords, const std::function<bool(uint32_t firstDataWord)>& entry) const;

    /// The stored form of a name's character: a-z upper-cased, every other byte as it is.
    static uint8_t StoredChar(char c);
    /// The stored form of a file name: upper-cased letters, '\\' for every '/'.
    static std::string FileKey(std::string_view name);

    /// The words of a table holding the names (stored forms, distinct) with their data words, in the layout above.
    static std::vector<uint32_t> Build(std::vector<std::pair<std::string, std::vector<uint32_t>>> entries);

private:
    std::optional<uint32_t> FindStored(std::string_view name, bool fileName, uint32_t dataWords) const;

    const uint8_t* mWords = nullptr;
    uint32_t mWordCount = 0;
};

}  // namespace Kavo
