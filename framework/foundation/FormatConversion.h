#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "framework/foundation/FormatArgs.h"
#include "framework/foundation/FormatWriters.h"

// The engine's view of one conversion: its description parsed from the format, the kinds of the values it reads,
// and the routine that writes it. Shared by the format loop and its tests; callers use Format.h.

namespace xprintf {

enum class FormatFlag : uint16_t {
    Left = 1 << 0,        // '-'
    Plus = 1 << 1,        // '+'
    Zero = 1 << 2,        // '0'
    Space = 1 << 3,       // ' '
    Alternate = 1 << 4,   // '#': write the conversion's prefix
    Group = 1 << 5,       // '^': digits in space-separated groups of a size read from the arguments
    Swap = 1 << 6,        // '~': reverse the bytes of an integer
    Quote = 1 << 7,       // '\'': quote texts and characters
    Separators = 1 << 8,  // ',': decimal with digit-group separators
};

/// Numeric precisions stop here, so that one conversion's digits always fit the engine's fixed areas.
constexpr int kMaxPrecision = 255;

struct ConversionSpec {
    uint16_t flags = 0;
    int32_t width = 0;       // 0 when absent
    int32_t precision = -1;  // -1 when absent
    bool widthFromArg = false;
    bool precisionFromArg = false;
    bool is64 = false;  // 'I64'
    char32_t letter = 0;

    bool Has(FormatFlag flag) const { return (flags & static_cast<uint16_t>(flag)) != 0; }
    void Set(FormatFlag flag) { flags |= static_cast<uint16_t>(flag); }
    void Clear(FormatFlag flag) { flags &= static_cast<uint16_t>(~static_cast<uint16_t>(flag)); }
};

/// True for one of "cCdiouxXeEfgGnpsSbBm".
bool IsConversionLetter(char32_t c);

/// Reads flags, width, precision and 'I64', in that order, from `text` at `*position`, which moves past them. The
/// letter is left for the caller. Widths saturate at the 32-bit limit instead of wrapping.
template <typename Ch>
void ParseConversionSpec(std::basic_string_view<Ch> text, size_t* position, ConversionSpec* spec);

/// The kinds of the values one lettered conversion reads: '*' width, '*' precision, the '^' group size, then its
/// own value. Written in place: a kinds value built aside and copied costs a store-forwarding stall per conversion.
void GetArgumentKinds(const ConversionSpec& spec, bool wideOutput, ArgKinds* kinds);

template <typename W>
using CharOf = typename W::CharType;

/// Writes one lettered conversion, reading its values from `cursor`. `spec` is taken by value: the conversion
/// adjusts flags, width and precision as it goes. W is a TBufferWriter or, for direct calls, a TMemBufferWriter.
template <typename W>
void FormatConversion(W* writer, ConversionSpec spec, ArgCursor& cursor);

/// Digits of `value` in `base` (2..36), 'a'..'z' above 9, into `out`; returns their count. `out` holds 64.
int IntToText(uint64_t value, unsigned base, char* out);

uint64_t SwapBytes(uint64_t value, bool is64);

}  // namespace xprintf
