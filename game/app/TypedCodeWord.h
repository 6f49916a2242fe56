#pragma once

#include <cstdint>
#include <deque>
#include <string>

/// Recognises one code word in the keys typed: it keeps the last keys it was fed, and the word is complete when
/// those keys, compared without case, spell it. Keys are the widget toolkit's key codes, whose letters are their
/// upper-case characters.
class TypedCodeWord {
public:
    explicit TypedCodeWord(std::string word);
    /// Feeds one key; true when it completes the word.
    bool Feed(int32_t key);
    void Clear() { mTyped.clear(); }
    const std::string& GetWord() const { return mWord; }

private:
    std::string mWord;  // upper case
    std::deque<int32_t> mTyped;
};
