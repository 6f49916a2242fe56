/*
 * Keeps a sliding window of folded keys, at most as long as the word, and compares it once full.
 */
#include "game/app/TypedCodeWord.h"

#include <algorithm>
#include <utility>

namespace {

int32_t Fold(int32_t key) {
    return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

}  // namespace

TypedCodeWord::TypedCodeWord(std::string word) : mWord(std::move(word)) {
    std::transform(mWord.begin(), mWord.end(), mWord.begin(), [](char c) { return static_cast<char>(Fold(c)); });
}

bool TypedCodeWord::Feed(int32_t key) {
    // An empty word would otherwise match at every key.
    if (mWord.empty()) return false;
    mTyped.push_back(Fold(key));
    // For the word ABC, typing X, A, B, C drops the X and matches.
    if (mTyped.size() > mWord.size()) mTyped.pop_front();
    if (mTyped.size() < mWord.size()) return false;
    return std::equal(mTyped.begin(), mTyped.end(), mWord.begin(),
                      [](int32_t typed, char wanted) { return typed == static_cast<unsigned char>(wanted); });
}
