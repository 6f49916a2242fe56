#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/foundation/Format.h"
#include "framework/foundation/FormatConversion.h"
#include "framework/foundation/FormatExtensions.h"
#include "framework/foundation/FormatPlan.h"

// A format is parsed once into steps and checked whole before anything is written. Every argument index from 0 to
// the highest one used must have a step; each index takes the value count of its last step, and the indices lie
// end to end (index i starts after the values of the indices before it). Each step's kinds are then checked
// against the values at its index. Only then are the steps replayed into the writer.

namespace xprintf {

namespace {

constexpr int32_t kNarrowFallbackCapacity = 1024;  // a narrow handler's output inside a wide format

using Slots = std::array<uint16_t, kIndexCount>;

/// Lays the indices out into `slots`; false when an index in 0..highest has no step. This depends on the plan alone.
template <typename Ch>
bool LayOutArguments(const FormatPlan<Ch>& plan, Slots* slots) {
    std::array<uint8_t, kIndexCount> counts;  // only the entries marked in `used` are ever read
    std::array<uint64_t, kIndexCount / 64> used{};
    int highest = -1;
    for (size_t s = 0; s < plan.Size(); ++s) {
        const FormatStep<Ch>& step = plan[s];
        if (step.type == StepType::Literal) continue;
        highest = std::max<int>(highest, step.index);
        counts[step.index] = step.kinds.count;
        used[step.index / 64] |= uint64_t{1} << (step.index % 64);
    }
    size_t position = 0;
    for (int i = 0; i <= highest; ++i) {
        const auto index = static_cast<size_t>(i);
        if ((used[index / 64] >> (index % 64) & 1) == 0) return false;
        (*slots)[index] = static_cast<uint16_t>(position);
        position += counts[index];
    }
    return true;
}

/// False when a step reads past the values given, or a value is not of a kind its step takes.
template <typename Ch>
bool CheckArguments(const FormatPlan<Ch>& plan, std::span<const Arg> args, const Slots& slots) {
    for (size_t s = 0; s < plan.Size(); ++s) {
        const FormatStep<Ch>& step = plan[s];
        if (step.type == StepType::Literal) continue;
        const size_t at = slots[step.index];
        if (at + step.kinds.count > args.size()) return false;
        for (size_t k = 0; k < step.kinds.count; ++k) {
            if (!args[at + k].Fits(step.kinds.kinds[k])) return false;
        }
    }
    return true;
}

/// A zero-terminated copy of a brace part for the handlers, which take C texts.
template <typename Ch>
struct BracePart {
    BracePart(std::basic_string_view<Ch> format, uint32_t begin, uint32_t length) {
        for (uint32_t i = 0; i < length; ++i) text[i] = format[begin + i];
        text[length] = 0;
    }
    std::array<Ch, kMaxBraceText + 1> text;
};

/// Replays the steps into a writer of type W: the abstract writer, or a memory writer whose calls then go direct.
template <typename W>
class StepPlayer {
public:
    using Ch = CharOf<W>;

    StepPlayer(W* writer, std::basic_string_view<Ch> format, std::span<const Arg> args, const Slots& slots)
        : mWriter(writer), mFormat(format), mCursor(args), mSlots(slots) {}

    void Play(const FormatStep<Ch>& step) {
        if (step.type == StepType::Literal) {
            // A literal run ends before the format's terminator, so it holds no zero.
            if (step.length > 0) PutTextRun(mWriter, mFormat.data() + step.begin, static_cast<int>(step.length));
            return;
        }
        mCursor.Seek(mSlots[step.index]);
        TBufferWriter<Ch>* target = step.silent ? GetNullWriter<Ch>() : mWriter;
        switch (step.type) {
            case StepType::Letter:
                if (step.silent) {
                    FormatConversion(target, step.spec, mCursor);
                } else {
                    FormatConversion(mWriter, step.spec, mCursor);
                }
                break;
            case StepType::Named:
                Named(target, step);
                break;
            case StepType::Register:
                Register(step);
                break;
            case StepType::Literal:
                break;
        }
    }

private:
    void Register(const FormatStep<Ch>& step) {
        TFormatHandler<Ch> handler = nullptr;
        if constexpr (std::is_same_v<Ch, char>) {
            handler = mCursor.ReadNarrowHandler();
        } else {
            handler = mCursor.ReadWideHandler();
        }
        const ArgKinds kinds = mCursor.ReadKinds();
        RegisterFormatExtension<Ch>(mFormat.substr(step.specBegin, step.specLength), handler, kinds);
    }

    void Named(TBufferWriter<Ch>* target, const FormatStep<Ch>& step) {
        const BracePart<Ch> name(mFormat, step.begin, step.length);
        const BracePart<Ch> spec(mFormat, step.specBegin, step.specLength);
        if (step.handler != nullptr) {
            step.handler(target, name.text.data(), mCursor, spec.text.data());
            return;
        }
        if constexpr (std::is_same_v<Ch, wchar_t>) {
            // A narrow handler in a wide format writes into a narrow area whose text is then widened byte by byte.
            std::array<char, kMaxBraceText + 1> narrowName;
            std::array<char, kMaxBraceText + 1> narrowSpec;
            for (uint32_t i = 0; i <= step.length; ++i) narrowName[i] = static_cast<char>(name.text[i] & 0xFF);
            for (uint32_t i = 0; i <= step.specLength; ++i) narrowSpec[i] = static_cast<char>(spec.text[i] & 0xFF);
            char narrow[kNarrowFallbackCapacity + 1];
            TMemBufferWriter<char> local(narrow, kNarrowFallbackCapacity);
            step.narrowHandler(&local, narrowName.data(), mCursor, narrowSpec.data());
            local.Terminate();
            wchar_t wide[kNarrowFallbackCapacity + 1];
            const int length = local.GetLength();
            for (int i = 0; i < length; ++i) wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(narrow[i]));
            wide[length] = 0;
            if (length > 0) target->PutString(wide, length);
        }
    }

    W* mWriter;
    std::basic_string_view<Ch> mFormat;
    ArgCursor mCursor;
    const Slots& mSlots;
};

template <typename Ch>
bool PlaceArguments(const FormatPlan<Ch>& plan, std::span<const Arg> args, Slots* slots) {
    return LayOutArguments(plan, slots) && CheckArguments(plan, args, *slots);
}

// ---- The plan cache ---------------------------------------------------------------------------------------------

std::atomic<bool> gPlanCacheOn{true};

/// A parsed format kept for the next call with the same format: a program's formats are mostly literals used
/// again and again. It is found by the format's address and used only when the text there is still the same, and
/// only plans of literal runs and lettered conversions are kept, since a named conversion's handler is looked up
/// in registries that may change between calls.
template <typename Ch>
struct CachedPlan {
    const Ch* address = nullptr;
    std::basic_string<Ch> text;
    std::unique_ptr<FormatPlan<Ch>> plan;
    Slots slots;
};

constexpr size_t kCachedPlans = 8;  // per thread and character width, so no lock is taken

template <typename Ch>
CachedPlan<Ch>& CacheEntryFor(const Ch* format) {
    thread_local std::array<CachedPlan<Ch>, kCachedPlans> cache;
    const auto address = reinterpret_cast<uintptr_t>(format);
    return cache[((address >> 3) * 0x9E3779B97F4A7C15ull) >> 61];
}

template <typename Ch>
bool Cacheable(const FormatPlan<Ch>& plan) {
    for (size_t s = 0; s < plan.Size(); ++s) {
        if (plan[s].type == StepType::Named || plan[s].type == StepType::Register) return false;
    }
    return true;
}

/// Replays a checked plan into the writer.
template <typename W>
int Play(W* writer, std::basic_string_view<CharOf<W>> text, std::span<const Arg> args,
         const FormatPlan<CharOf<W>>& plan, const Slots& slots) {
    StepPlayer<W> player(writer, text, args, slots);
    for (size_t s = 0; s < plan.Size() && !writer->IsFull(); ++s) player.Play(plan[s]);
    const bool full = writer->IsFull();
    writer->Terminate();
    return full ? -1 : writer->GetLength();
}

template <typename W>
int Invalid(W* writer) {
    writer->Terminate();
    return 0;
}

template <typename W>
int FormatWith(W* writer, const CharOf<W>* format, std::span<const Arg> args) {
    using Ch = CharOf<W>;
    std::basic_string_view<Ch> text;  // ends at the format's terminator, so no step meets a zero inside it
    if (format != nullptr) text = format;

    if (format != nullptr && gPlanCacheOn.load(std::memory_order_relaxed)) {
        CachedPlan<Ch>& entry = CacheEntryFor(format);
        if (entry.address == format && entry.plan && std::basic_string_view<Ch>(entry.text) == text) {
            if (!CheckArguments(*entry.plan, args, entry.slots)) return Invalid(writer);
            return Play(writer, text, args, *entry.plan, entry.slots);
        }
        auto plan = std::make_unique<FormatPlan<Ch>>();
        Slots slots;
        if (!ParseFormat(text, plan.get()) || !LayOutArguments(*plan, &slots)) return Invalid(writer);
        if (Cacheable(*plan)) {
            entry.address = format;
            entry.text.assign(text);
            entry.plan = std::move(plan);
            entry.slots = slots;
            if (!CheckArguments(*entry.plan, args, entry.slots)) return Invalid(writer);
            return Play(writer, text, args, *entry.plan, entry.slots);
        }
        if (!CheckArguments(*plan, args, slots)) return Invalid(writer);
        return Play(writer, text, args, *plan, slots);
    }

    FormatPlan<Ch> plan;
    Slots slots;
    if (!ParseFormat(text, &plan) || !PlaceArguments(plan, args, &slots)) return Invalid(writer);
    return Play(writer, text, args, plan, slots);
}

template <typename Ch>
int FormatInto(Ch* buffer, size_t size, const Ch* format, std::span<const Arg> args) {
    if (buffer == nullptr) {
        FormatWith(GetNullWriter<Ch>(), format, args);
        return 0;
    }
    if (size == 0) {
        // A memory writer of capacity 0 has no limit, so an empty buffer gets a one-character stand-in: any output
        // fills it and answers -1, and the caller's buffer is never touched.
        Ch standIn[1];
        TMemBufferWriter<Ch> writer(standIn, 1);
        return FormatWith(&writer, format, args);
    }
    const auto capacity = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
    TMemBufferWriter<Ch> writer(buffer, capacity);
    return FormatWith(&writer, format, args);
}

}  // namespace

void UsePlanCache(bool on) {
    gPlanCacheOn.store(on, std::memory_order_relaxed);
}

int VFormatToWriter(TBufferWriter<char>* writer, const char* format, std::span<const Arg> args) {
    return FormatWith(writer != nullptr ? writer : GetNullWriter<char>(), format, args);
}

int VFormatToWriter(TBufferWriter<wchar_t>* writer, const wchar_t* format, std::span<const Arg> args) {
    return FormatWith(writer != nullptr ? writer : GetNullWriter<wchar_t>(), format, args);
}

int vsnprintf(char* buffer, size_t size, const char* format, std::span<const Arg> args) {
    return FormatInto<char>(buffer, size, format, args);
}

int vswprintf(wchar_t* buffer, size_t size, const wchar_t* format, std::span<const Arg> args) {
    return FormatInto<wchar_t>(buffer, size, format, args);
}

}  // namespace xprintf
