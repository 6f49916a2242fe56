// Fuzz target for the formatting engine: the input is a format text, run over one fixed list of typed values
// through the engine's entry points and FormatString, narrow and wide. Whatever the format asks for, the engine
// must stay inside its buffer and its values, and its result must describe what it wrote. Formatting with the
// engine's cache of plans, on a first and a second use, must give what parsing afresh gives.
//
// The first byte picks the entry point, the width and the buffer size; the rest is the format, one byte a
// character, or for wide formats optionally two bytes (low first) a character.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "framework/foundation/Format.h"
#include "framework/foundation/FormatExtensions.h"
#include "framework/foundation/FormatPlan.h"

namespace {

constexpr size_t kCapacities[] = {0, 1, 16, 160, 4096};

struct Values {
    float vector[3] = {1.0f, -2.5f, 3.0f};
    int32_t count = 0;
    int64_t wideCount = 0;
    int marker = 0;
    std::vector<xprintf::Arg> args;

    Values() {
        args = {42,
                "abc",
                3.25,
                0xABCDu,
                L"w\u263A\U0001F600",
                vector,
                &count,
                -1,
                int64_t{1} << 40,
                -0.0,
                nullptr,
                std::numeric_limits<int32_t>::min(),
                1e300,
                'A',
                &wideCount,
                static_cast<const void*>(&marker),
                std::numeric_limits<double>::denorm_min(),
                std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::quiet_NaN(),
                std::numeric_limits<uint64_t>::max()};
    }
};

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

/// The growing form twice with the cache (its plan made, then used), then afresh: all three must agree.
template <typename Ch>
void FormatGrowing(const std::basic_string<Ch>& format, const std::vector<xprintf::Arg>& args) {
    const auto run = [&] {
        if constexpr (std::is_same_v<Ch, char>) {
            return Kavo::VFormatString(format.c_str(), args);
        } else {
            return Kavo::VFormatWString(format.c_str(), args);
        }
    };
    const std::basic_string<Ch> first = run();
    const std::basic_string<Ch> second = run();
    xprintf::UsePlanCache(false);
    const std::basic_string<Ch> afresh = run();
    xprintf::UsePlanCache(true);
    Check(first.size() < 1310720);
    Check(first == afresh && second == afresh);
}

template <typename Ch>
void FormatIntoBuffer(const std::basic_string<Ch>& format, size_t capacity, const std::vector<xprintf::Arg>& args) {
    // One guard character past the capacity catches any write beyond it.
    std::vector<Ch> buffer(capacity + 1, Ch('#'));
    int result = 0;
    if constexpr (std::is_same_v<Ch, char>) {
        result = xprintf::vsnprintf(buffer.data(), capacity, format.c_str(), args);
    } else {
        result = xprintf::vswprintf(buffer.data(), capacity, format.c_str(), args);
    }
    Check(buffer[capacity] == Ch('#'));
    Check(result >= -1 && result <= static_cast<int>(capacity));
    if (result >= 0 && capacity > 0) {
        Check(result < static_cast<int>(capacity));
        Check(buffer[static_cast<size_t>(result)] == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Values values;
    if (size == 0) return 0;
    Kavo::RegisterFormatExtensions();
    const uint8_t mode = data[0];
    const bool wide = (mode & 1) != 0;
    const bool pairs = (mode & 2) != 0;
    const bool growing = (mode & 4) != 0;
    const size_t capacity = kCapacities[(mode >> 3) % std::size(kCapacities)];

    if (!wide) {
        const std::string format(reinterpret_cast<const char*>(data + 1), size - 1);
        if (growing) {
            FormatGrowing(format, values.args);
        } else {
            FormatIntoBuffer(format, capacity, values.args);
        }
        return 0;
    }
    std::wstring format;
    for (size_t i = 1; i < size; i += pairs ? 2 : 1) {
        const uint32_t low = data[i];
        const uint32_t high = pairs && i + 1 < size ? data[i + 1] : 0;
        format.push_back(static_cast<wchar_t>(low | (high << 8)));
    }
    if (growing) {
        FormatGrowing(format, values.args);
    } else {
        FormatIntoBuffer(format, capacity, values.args);
    }
    return 0;
}
