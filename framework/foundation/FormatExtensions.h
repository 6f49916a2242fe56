#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "framework/foundation/FormatArgs.h"
#include "framework/foundation/FormatWriters.h"

// Named conversions: brace forms such as "%{if:yes|no}" whose handlers are registered at run time, either here or
// from a format through "%{register:name}" with a handler and its kinds as the two values. There is one registry
// per width; entries are only ever appended, and the first entry of a name is the one every lookup finds.

namespace xprintf {

template <typename Ch>
struct TFormatExtension {
    static constexpr size_t kNameSize = 56;  // 55 characters and the terminator

    std::array<Ch, kNameSize> name{};
    TFormatHandler<Ch> handler = nullptr;
    ArgKinds kinds;  // what the handler reads, checked against the arguments like a letter's kinds
};
using FormatExtension = TFormatExtension<char>;
using WFormatExtension = TFormatExtension<wchar_t>;

constexpr size_t kMaxExtensionName = TFormatExtension<char>::kNameSize - 1;

/// Appends an entry to the registry of the handler's width. False, and nothing added, for a name over 55
/// characters or a null handler. Takes the registry's lock exclusively, so it must not run inside a handler that a
/// lookup is still holding (lookups copy their entry out first, so handlers may register).
template <typename Ch>
bool RegisterFormatExtension(std::basic_string_view<Ch> name, TFormatHandler<Ch> handler, const ArgKinds& kinds);

/// Whether two conversion names are equal without regard to ASCII case; either may be narrow or wide, and nothing
/// beyond ASCII is folded, whatever the locale.
template <typename A, typename B>
bool NamesMatch(std::basic_string_view<A> first, std::basic_string_view<B> second) {
    const auto lower = [](char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (first.size() != second.size()) return false;
    for (size_t i = 0; i < first.size(); ++i) {
        if (lower(static_cast<char32_t>(first[i])) != lower(static_cast<char32_t>(second[i]))) return false;
    }
    return true;
}

/// The first entry whose name equals `name` without regard to ASCII case, copied into `*found`.
template <typename Ch>
bool FindFormatExtension(std::basic_string_view<Ch> name, TFormatExtension<Ch>* found);

}  // namespace xprintf

namespace Kavo {

/// Registers "pvec3", "switch" and "if" once per run; FormatString and FormatWString call it before their first
/// format, the engine's own entry points never do.
void RegisterFormatExtensions();

/// "%{pvec3:SPEC}": a pointer to three floats as "(x, y, z)", each printed as "%SPECf". A spec other than printf
/// flags, width and precision writes nothing; a null pointer writes "(null)".
void FormatPVec3(xprintf::TBufferWriter<char>* writer, const char* name, xprintf::ArgCursor& cursor, const char* spec);

/// "%{if:A|B}" writes A for a non-zero integer and B for 0; "%{switch:A|B|C}" writes the alternative its integer
/// picks, the last one for an index past the end or below 0.
void FormatChoice(xprintf::TBufferWriter<char>* writer, const char* name, xprintf::ArgCursor& cursor, const char* spec);
void FormatChoice(xprintf::TBufferWriter<wchar_t>* writer, const wchar_t* name, xprintf::ArgCursor& cursor,
                  const wchar_t* spec);

}  // namespace Kavo
