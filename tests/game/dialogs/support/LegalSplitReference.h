#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/dialogs/LegalDialog.h"

// The plain way of splitting a usage text into pages, against which the legal panel's quicker split is checked
// (by its test, and by its benchmark on the real font): every longer candidate is measured again.

namespace LegalSplitReference {

inline bool IsBreak(wchar_t c) {
    return c == L' ' || c == L'\n';
}

/// The walk that measures every longer candidate, with a run that reaches the limit before any break ending at
/// its last character that fits.
inline std::vector<std::wstring> SplitByEveryCharacter(const std::wstring& t, const LegalTextMeasure& measure,
                                                       int32_t limit) {
    std::vector<std::wstring> parts;
    size_t p = 0;
    while (p < t.size()) {
        while (p < t.size() && IsBreak(t[p])) ++p;
        if (p == t.size()) break;
        const size_t start = p;
        std::wstring candidate;
        std::wstring part;
        bool found = false;
        size_t e = p;
        while (measure(candidate) < limit && e < t.size()) {
            candidate += t[e];
            if (IsBreak(t[e]) && measure(candidate) < limit) {
                part = candidate;
                p = e;
                found = true;
            }
            ++e;
        }
        if (e == t.size()) {
            part = candidate;
            p = e;
        } else if (!found) {
            part = candidate.substr(0, candidate.size() > 1 ? candidate.size() - 1 : 1);
            p = start + part.size();
        }
        parts.push_back(part);
    }
    return parts;
}

}  // namespace LegalSplitReference
