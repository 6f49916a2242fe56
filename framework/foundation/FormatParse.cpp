#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "framework/foundation/FormatExtensions.h"
#include "framework/foundation/FormatPlan.h"

namespace xprintf {

namespace {

template <typename Ch>
bool IsDigit(Ch c) {
    return c >= '0' && c <= '9';
}

template <typename Ch>
std::string NarrowCopy(std::basic_string_view<Ch> text) {
    std::string result;
    result.reserve(text.size());
    for (Ch c : text) result.push_back(static_cast<char>(static_cast<uint32_t>(c) & 0xFF));
    return result;
}

/// Finds a named conversion for a format of width Ch: in its own registry first, then, for a wide format, in the
/// narrow one (whose handler then writes narrow text that the engine widens).
template <typename Ch>
bool FindNamed(std::basic_string_view<Ch> name, FormatStep<Ch>* step) {
    TFormatExtension<Ch> own;
    if (FindFormatExtension<Ch>(name, &own)) {
        step->handler = own.handler;
        step->kinds = own.kinds;
        return true;
    }
    if constexpr (std::is_same_v<Ch, wchar_t>) {
        FormatExtension narrow;
        if (FindFormatExtension<char>(NarrowCopy(name), &narrow)) {
            step->narrowHandler = narrow.handler;
            step->kinds = narrow.kinds;
            return true;
        }
    }
    return false;
}

template <typename Ch>
class FormatParser {
public:
    FormatParser(std::basic_string_view<Ch> format, FormatPlan<Ch>* plan) : mFormat(format), mPlan(plan) {}

    bool Parse();

private:
    Ch At(size_t i) const { return i < mFormat.size() ? mFormat[i] : Ch(0); }
    size_t NextPercent(size_t i) const {
        while (i < mFormat.size() && mFormat[i] != '%') ++i;
        return i;
    }
    void AddLiteral(size_t begin, size_t end) {
        constexpr size_t kLongestRun = INT32_MAX;  // the writer counts in int, and a count of 0 means no limit
        while (begin < end) {
            FormatStep<Ch>& step = mPlan->Add();
            step.begin = static_cast<uint32_t>(begin);
            step.length = static_cast<uint32_t>(std::min(end - begin, kLongestRun));
            begin += step.length;
        }
    }
    bool AddLetter(int index, const ConversionSpec& spec, bool silent);
    bool Brace(size_t* position);
    bool BraceText(size_t start, size_t end);

    std::basic_string_view<Ch> mFormat;
    FormatPlan<Ch>* mPlan;
    int mRunningIndex = 0;
    bool mEnded = false;  // an unclosed comment ends the format
};

template <typename Ch>
bool FormatParser<Ch>::Parse() {
    if (mFormat.size() > std::numeric_limits<uint32_t>::max()) return false;
    size_t i = 0;
    while (i < mFormat.size() && !mEnded) {
        const size_t end = NextPercent(i);
        if (end > i) {
            AddLiteral(i, end);
            i = end;
            continue;
        }
        const Ch next = At(++i);
        if (next == 0) break;  // a '%' at the very end writes nothing
        if (next == '%') {
            AddLiteral(i, i + 1);
            ++i;
            continue;
        }
        if (next == '{') {
            ++i;
            if (!Brace(&i)) return false;
            continue;
        }
        ConversionSpec spec;
        ParseConversionSpec(mFormat, &i, &spec);
        const Ch letter = At(i);
        if (letter == 0) break;
        ++i;
        spec.letter = static_cast<char32_t>(letter);
        if (!AddLetter(mRunningIndex++, spec, false)) return false;
    }
    return true;
}

template <typename Ch>
bool FormatParser<Ch>::AddLetter(int index, const ConversionSpec& spec, bool silent) {
    if (index > kMaxIndex) return false;
    FormatStep<Ch>& step = mPlan->Add();
    step.type = StepType::Letter;
    step.index = static_cast<uint16_t>(index);
    step.silent = silent;
    step.spec = spec;
    GetArgumentKinds(spec, std::is_same_v<Ch, wchar_t>, &step.kinds);
    return true;
}

/// After "%{": a comment up to the first "-}", or a brace text up to the next '}' (or the end of the format).
template <typename Ch>
bool FormatParser<Ch>::Brace(size_t* position) {
    const size_t start = *position;
    if (At(start) == '-') {
        for (size_t j = start + 1; j + 1 < mFormat.size(); ++j) {
            if (mFormat[j] == '-' && mFormat[j + 1] == '}') {
                *position = j + 2;
                return true;
            }
        }
        mEnded = true;
        return true;
    }
    size_t end = start;
    while (end < mFormat.size() && mFormat[end] != '}') ++end;
    *position = end < mFormat.size() ? end + 1 : end;
    if (end - start > kMaxBraceText) return false;
    return BraceText(start, end);
}

template <typename Ch>
bool FormatParser<Ch>::BraceText(size_t start, size_t end) {
    using View = std::basic_string_view<Ch>;
    View text = mFormat.substr(start, end - start);
    int index = mRunningIndex;
    bool silent = false;
    if (!text.empty() && (IsDigit(text[0]) || text[0] == '@')) {
        if (text[0] == '@') {
            silent = true;
            text.remove_prefix(1);
        }
        const size_t colon = text.find(Ch(':'));
        if (colon != View::npos) {
            index = 0;
            for (size_t i = 0; i < colon && IsDigit(text[i]); ++i) {
                index = index * 10 + static_cast<int>(text[i] - '0');
                if (index > kMaxIndex) return false;
            }
            text.remove_prefix(colon + 1);
        } else if (!silent) {
            text.remove_prefix(1);  // a leading digit with no index after it is dropped
        }
    }
    if (index > kMaxIndex) return false;
    mRunningIndex = index + 1;

    const size_t colon = text.find(Ch(':'));
    const View name = text.substr(0, colon);
    const View spec = colon == View::npos ? View() : text.substr(colon + 1);
    if (name.size() == 1 && IsConversionLetter(static_cast<char32_t>(name[0]))) {
        ConversionSpec parsed;
        size_t specPosition = 0;
        ParseConversionSpec(spec, &specPosition, &parsed);
        parsed.letter = static_cast<char32_t>(name[0]);
        return AddLetter(index, parsed, silent);
    }

    FormatStep<Ch> step;  // named forms are rare: built aside, and added only when the name is known
    step.index = static_cast<uint16_t>(index);
    step.silent = silent;
    step.begin = static_cast<uint32_t>(name.data() - mFormat.data());
    step.length = static_cast<uint32_t>(name.size());
    step.specBegin = static_cast<uint32_t>(spec.empty() ? 0 : spec.data() - mFormat.data());
    step.specLength = static_cast<uint32_t>(spec.size());
    if (NamesMatch(name, std::string_view("register"))) {
        if (spec.size() > kMaxExtensionName) return false;
        step.type = StepType::Register;
        step.kinds = ArgKinds{kHandlerKind<Ch>, ArgKind::Kinds};
    } else {
        step.type = StepType::Named;
        if (!FindNamed(name, &step)) return false;
    }
    mPlan->Add() = step;
    return true;
}

}  // namespace

template <typename Ch>
bool ParseFormat(std::basic_string_view<Ch> format, FormatPlan<Ch>* plan) {
    return FormatParser<Ch>(format, plan).Parse();
}

template bool ParseFormat<char>(std::string_view, FormatPlan<char>*);
template bool ParseFormat<wchar_t>(std::wstring_view, FormatPlan<wchar_t>*);

}  // namespace xprintf
