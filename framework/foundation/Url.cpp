/*
 * Cuts a URL's text once, at construction, into index ranges over the stored string, and makes
 * substrings from them on request. The parts are ranges and not views because a view into the
 * string could dangle when the object is copied or moved, while offsets stay right. Query
 * parameters are split later, by the first lookup, and decoded one value at a time. That lookup
 * fills a mutable list from a const method without a lock, so threads sharing one object must take
 * turns.
 */
#include "framework/foundation/Url.h"

#include <utility>

KavoURL::KavoURL(std::string text) : mText(std::move(text)) {
    Parse();
}

std::string_view KavoURL::View(Range range) const {
    return std::string_view(mText).substr(range.mStart, range.mEnd - range.mStart);
}

std::string KavoURL::CopyLower(Range range) const {
    std::string lower(View(range));
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// On failure neither output is touched, so a caller keeps the earlier, empty range or sets its
// own. `range` is taken by value and may therefore also be one of the outputs.
bool KavoURL::SplitAt(Range range, char delimiter, Range& before, Range& after) const {
    const size_t found = View(range).find(delimiter);
    if (found == std::string_view::npos) return false;
    before = Range{range.mStart, range.mStart + found};
    after = Range{range.mStart + found + 1, range.mEnd};
    return true;
}

bool KavoURL::SplitAtLast(Range range, char delimiter, Range& before, Range& after) const {
    const size_t found = View(range).rfind(delimiter);
    if (found == std::string_view::npos) return false;
    before = Range{range.mStart, range.mStart + found};
    after = Range{range.mStart + found + 1, range.mEnd};
    return true;
}

bool KavoURL::SkipPrefix(Range range, std::string_view prefix, Range& rest) const {
    if (!View(range).starts_with(prefix)) return false;
    rest = Range{range.mStart + prefix.size(), range.mEnd};
    return true;
}

// With "shop/items?id=5" the first cut is at '/', index 1 of the delimiters, so `part` goes from 0
// to 2 and the port stays empty; '?' then moves it to 4, skipping the parameters. From there only
// '#' still cuts, so a ':' or '/' inside the query is plain text.
void KavoURL::SplitAny(Range range, Range (&parts)[kAuthorityParts]) const {
    for (Range& part : parts) part = Range{range.mEnd, range.mEnd};
    size_t position = range.mStart;
    size_t part = 0;  // the part being cut; delimiters before kAuthorityDelimiters[part] are used up
    while (part + 1 < kAuthorityParts) {
        const std::string_view rest = std::string_view(mText).substr(position, range.mEnd - position);
        const size_t found = rest.find_first_of(kAuthorityDelimiters.substr(part));
        if (found == std::string_view::npos) break;
        parts[part] = Range{position, position + found};
        // A later delimiter than the next one leaves the parts of the delimiters it skipped empty.
        part = kAuthorityDelimiters.find(rest[found]) + 1;
        position += found + 1;
    }
    // The last part reached takes all that is left; once that is the fragment, no delimiter is
    // searched for any more.
    parts[part] = Range{position, range.mEnd};
}

void KavoURL::Parse() {
    const Range whole{0, mText.size()};
    Range rest;
    // Text without a ':' leaves every component empty.
    if (!SplitAt(whole, ':', At(UrlComponent::Scheme), rest)) return;

    Range afterSlashes;
    if (!SkipPrefix(rest, "//", afterSlashes)) {
        // No authority, as in a mail link: the address is the path.
        At(UrlComponent::Path) = rest;
        return;
    }

    Range parts[kAuthorityParts];
    SplitAny(afterSlashes, parts);
    const Range authority = parts[0];
    At(UrlComponent::Port) = parts[1];
    At(UrlComponent::Path) = parts[2];
    At(UrlComponent::Parameters) = parts[3];
    At(UrlComponent::Query) = parts[4];
    At(UrlComponent::Fragment) = parts[5];
    if (authority.Empty()) return;

    Range userInfo;
    if (!SplitAt(authority, '@', userInfo, At(UrlComponent::Host))) {
        At(UrlComponent::Host) = authority;
        return;
    }
    if (!SplitAtLast(userInfo, ':', At(UrlComponent::User), At(UrlComponent::Password))) {
        At(UrlComponent::User) = userInfo;
    }
}

// Works on the undecoded text, so an encoded "%26" or "%3D" cannot split a parameter. Pieces
// without '=' are dropped, among them the empty one after a closing '&'; "a=" is kept with an
// empty value.
void KavoURL::ParseQuery() const {
    const Range query = At(UrlComponent::Query);
    size_t start = query.mStart;
    while (start <= query.mEnd) {
        const size_t ampersand = View(Range{start, query.mEnd}).find('&');
        const size_t end = ampersand == std::string_view::npos ? query.mEnd : start + ampersand;
        Parameter parameter;
        if (SplitAtLast(Range{start, end}, '=', parameter.mName, parameter.mValue)) {
            mQueryParameters.push_back(parameter);
        }
        start = end + 1;
    }
}

std::string KavoURL::GetScheme() const {
    return CopyLower(At(UrlComponent::Scheme));
}

std::string KavoURL::GetHost() const {
    return CopyLower(At(UrlComponent::Host));
}

std::string KavoURL::GetComponent(UrlComponent component) const {
    return std::string(View(At(component)));
}

std::string KavoURL::GetQueryParameter(std::string_view name) const {
    if (mQueryParameters.empty() && !At(UrlComponent::Query).Empty()) ParseQuery();
    for (const Parameter& parameter : mQueryParameters) {
        if (View(parameter.mName) == name) return PercentDecode(View(parameter.mValue));
    }
    return std::string();
}

int KavoURL::HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string KavoURL::PercentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Both digits must lie inside the text: "%41" passes with 0 + 2 < 3 and gives 'A', while
        // "%4" is copied as it stands.
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexDigitValue(text[i + 1]);
            const int low = HexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                // Together with the loop's own step this passes all three characters, so a decoded
                // byte is not read again: "%2541" gives "%41", and "%2B" a '+' rather than a
                // space.
                i += 2;
                continue;
            }
        }
        decoded.push_back(c == '+' ? ' ' : c);
    }
    return decoded;
}
