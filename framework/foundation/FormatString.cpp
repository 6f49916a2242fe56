#include <memory>
#include <string>

#include "framework/foundation/Format.h"
#include "framework/foundation/FormatExtensions.h"

namespace Kavo {

namespace {

constexpr int32_t kFirstCapacity = 160;    // the first try, on the stack
constexpr int32_t kGrowthLimit = 1000000;  // no doubling once the capacity has reached this
// So the tries are 160, 320, ... 655360 and a last one of 1310720: the longest text returned is 1310719 characters,
// since output of exactly the capacity fills the writer and counts as not fitting.

template <typename Ch>
int FormatOnce(Ch* buffer, int32_t capacity, const Ch* format, std::span<const xprintf::Arg> args) {
    if constexpr (std::is_same_v<Ch, char>) {
        return xprintf::vsnprintf(buffer, static_cast<size_t>(capacity), format, args);
    } else {
        return xprintf::vswprintf(buffer, static_cast<size_t>(capacity), format, args);
    }
}

template <typename Ch>
std::basic_string<Ch> FormatGrowing(const Ch* format, std::span<const xprintf::Arg> args) {
    RegisterFormatExtensions();
    Ch local[kFirstCapacity + 1];
    int result = FormatOnce(local, kFirstCapacity, format, args);
    if (result >= 0) return std::basic_string<Ch>(local, static_cast<size_t>(result));

    int32_t capacity = kFirstCapacity;
    std::unique_ptr<Ch[]> buffer;
    while (result < 0 && capacity < kGrowthLimit) {
        capacity *= 2;
        buffer = std::make_unique_for_overwrite<Ch[]>(static_cast<size_t>(capacity) + 1);
        result = FormatOnce(buffer.get(), capacity, format, args);
    }
    if (result < 0) return {};
    return std::basic_string<Ch>(buffer.get(), static_cast<size_t>(result));
}

}  // namespace

std::string VFormatString(const char* format, std::span<const xprintf::Arg> args) {
    return FormatGrowing(format, args);
}

std::wstring VFormatWString(const wchar_t* format, std::span<const xprintf::Arg> args) {
    return FormatGrowing(format, args);
}

}  // namespace Kavo
