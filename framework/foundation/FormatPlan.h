#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/foundation/FormatArgs.h"
#include "framework/foundation/FormatConversion.h"

// A format parsed once into the steps that write it: literal runs, lettered conversions and named conversions,
// each with the argument index it reads and the kinds of its values. The engine checks the steps against the
// arguments before it writes anything, then replays them.

namespace xprintf {

constexpr int kMaxIndex = 255;
constexpr size_t kIndexCount = kMaxIndex + 1;
constexpr size_t kMaxBraceText = 255;  // a brace text, and so its name and spec, at most this long

enum class StepType : uint8_t {
    Literal = 0,   // characters copied from the format
    Letter = 1,    // a lettered conversion, plain or in braces
    Named = 2,     // a registered named conversion
    Register = 3,  // "%{register:name}"
};

template <typename Ch>
struct FormatStep {
    StepType type = StepType::Literal;
    bool silent = false;  // "@": read, but write nothing
    uint16_t index = 0;
    uint32_t begin = 0;  // Literal: the run; Named and Register: the name (all within the format)
    uint32_t length = 0;
    uint32_t specBegin = 0;  // Named and Register: the specifier text
    uint32_t specLength = 0;
    ConversionSpec spec;                    // Letter
    ArgKinds kinds;                         // the values it reads, in order
    TFormatHandler<Ch> handler = nullptr;   // Named: a handler of the format's own width
    FormatHandler narrowHandler = nullptr;  // Named in a wide format: the narrow handler found instead
};

/// The steps of one format. Ordinary formats fit the inline room, so formatting allocates nothing; longer ones
/// continue on the heap.
template <typename Ch>
class FormatPlan {
public:
    static constexpr size_t kInline = 24;
    static_assert(std::is_trivially_copyable_v<FormatStep<Ch>> && std::is_trivially_destructible_v<FormatStep<Ch>>);

    FormatPlan() = default;
    FormatPlan(const FormatPlan&) = delete;
    FormatPlan& operator=(const FormatPlan&) = delete;

    /// A new step at the end, filled in place by the caller (building it aside and copying it in costs more than
    /// the rest of a short format).
    FormatStep<Ch>& Add() {
        if (mInlineCount < kInline) return *::new (InlineAt(mInlineCount++)) FormatStep<Ch>;
        return mMore.emplace_back();
    }

    size_t Size() const { return mInlineCount + mMore.size(); }

    const FormatStep<Ch>& operator[](size_t i) const {
        return i < kInline ? *std::launder(reinterpret_cast<const FormatStep<Ch>*>(InlineAt(i))) : mMore[i - kInline];
    }

private:
    void* InlineAt(size_t i) { return mInline + i * sizeof(FormatStep<Ch>); }
    const void* InlineAt(size_t i) const { return mInline + i * sizeof(FormatStep<Ch>); }

    alignas(FormatStep<Ch>) unsigned char mInline[kInline * sizeof(FormatStep<Ch>)];
    size_t mInlineCount = 0;
    std::vector<FormatStep<Ch>> mMore;
};

/// Whether the engine keeps the plans of recent formats for their next use (the default) or parses every format
/// at every call. Both give the same output; tests compare them.
void UsePlanCache(bool on);

/// Parses a whole format. False when it is invalid: an index past 255, a brace text over 255 characters, a name
/// found in no registry, or a registered name over 55 characters. An unclosed comment, a '%' at the very end and a
/// conversion without its letter end the format there.
template <typename Ch>
bool ParseFormat(std::basic_string_view<Ch> format, FormatPlan<Ch>* plan);

}  // namespace xprintf
