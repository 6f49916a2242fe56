#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/dialogs/LegalDialog.h"

namespace dialogs::testing {

inline bool IsLegalBreak(wchar_t c) {
    return c == L' ' || c == L'\n';
}

/// The usage text's split as the slow walk does it, measuring every longer candidate again: each part ends at the
/// last space or line feed that keeps it under the limit, and a run that reaches the limit before any break ends
/// at its last character that fits. What the quick split must give, part for part.
inline std::vector<std::wstring> SplitByEveryCharacter(const std::wstring& t, const LegalTextMeasure& measure,
                                                       int32_t limit) {
    std::vector<std::wstring> parts;
    size_t p = 0;
    while (p < t.size()) {
        while (p < t.size() && IsLegalBreak(t[p])) ++p;
        if (p == t.size()) break;
        const size_t start = p;
        std::wstring candidate;
        std::wstring part;
        bool found = false;
        size_t e = p;
        while (measure(candidate) < limit && e < t.size()) {
            candidate += t[e];
            if (IsLegalBreak(t[e]) && measure(candidate) < limit) {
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
            part = candidate.substr(0, std::max<size_t>(1, candidate.size() - 1));
            p = start + part.size();
        }
        parts.push_back(part);
    }
    return parts;
}

}  // namespace dialogs::testing
