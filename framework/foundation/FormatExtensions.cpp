#include "framework/foundation/FormatExtensions.h"

#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "framework/foundation/Format.h"
#include "framework/foundation/FormatConversion.h"

namespace xprintf {

namespace {

/// One registry per width. Every format that names a conversion reads it, so lookups share the lock; the rare
/// registrations take it alone.
template <typename Ch>
struct Registry {
    std::shared_mutex lock;
    std::vector<TFormatExtension<Ch>> entries;
};

template <typename Ch>
Registry<Ch>& GetRegistry() {
    static Registry<Ch> registry;
    return registry;
}

}  // namespace

template <typename Ch>
bool RegisterFormatExtension(std::basic_string_view<Ch> name, TFormatHandler<Ch> handler, const ArgKinds& kinds) {
    if (name.size() > kMaxExtensionName || handler == nullptr) return false;
    TFormatExtension<Ch> entry;
    name.copy(entry.name.data(), name.size());
    entry.handler = handler;
    entry.kinds = kinds;
    Registry<Ch>& registry = GetRegistry<Ch>();
    const std::unique_lock guard(registry.lock);
    registry.entries.push_back(entry);
    return true;
}

template <typename Ch>
bool FindFormatExtension(std::basic_string_view<Ch> name, TFormatExtension<Ch>* found) {
    if (name.size() > kMaxExtensionName) return false;
    Registry<Ch>& registry = GetRegistry<Ch>();
    const std::shared_lock guard(registry.lock);
    for (const TFormatExtension<Ch>& entry : registry.entries) {
        if (NamesMatch(std::basic_string_view<Ch>(entry.name.data()), name)) {
            *found = entry;
            return true;
        }
    }
    return false;
}

template bool RegisterFormatExtension<char>(std::string_view, FormatHandler, const ArgKinds&);
template bool RegisterFormatExtension<wchar_t>(std::wstring_view, WFormatHandler, const ArgKinds&);
template bool FindFormatExtension<char>(std::string_view, FormatExtension*);
template bool FindFormatExtension<wchar_t>(std::wstring_view, WFormatExtension*);

}  // namespace xprintf

namespace Kavo {

namespace {

constexpr size_t kVectorArea = 256;

/// The specifier of "pvec3" goes into a format of the C library, so only flags, a width and a precision pass; anything
/// else (a letter, '*', '%') could make that format read values that were never passed.
bool IsPlainFloatSpec(std::string_view spec) {
    xprintf::ConversionSpec parsed;
    size_t end = 0;
    xprintf::ParseConversionSpec(spec, &end, &parsed);
    constexpr uint16_t kPrintfFlags =
        static_cast<uint16_t>(xprintf::FormatFlag::Left) | static_cast<uint16_t>(xprintf::FormatFlag::Plus) |
        static_cast<uint16_t>(xprintf::FormatFlag::Zero) | static_cast<uint16_t>(xprintf::FormatFlag::Space) |
        static_cast<uint16_t>(xprintf::FormatFlag::Alternate);
    return end == spec.size() && (parsed.flags & ~kPrintfFlags) == 0 && !parsed.widthFromArg &&
           !parsed.precisionFromArg && !parsed.is64;
}

template <typename Ch>
void WriteChoice(xprintf::TBufferWriter<Ch>* writer, const Ch* name, xprintf::ArgCursor& cursor, const Ch* spec) {
    const auto value = static_cast<int32_t>(cursor.ReadInt32());
    const bool isIf = xprintf::NamesMatch(std::basic_string_view<Ch>(name), std::string_view("if"));
    int64_t index = isIf ? (value != 0 ? 0 : 1) : value;
    const Ch* alternative = spec;
    while (index != 0) {
        const Ch* bar = alternative;
        while (*bar != 0 && *bar != '|') ++bar;
        if (*bar == 0) break;
        alternative = bar + 1;
        --index;  // a negative index never reaches 0, so it walks to the last alternative
    }
    int length = 0;
    while (alternative[length] != 0 && alternative[length] != '|') ++length;
    if (length > 0) writer->PutString(alternative, length);
}

}  // namespace

void FormatPVec3(xprintf::TBufferWriter<char>* writer, const char* name, xprintf::ArgCursor& cursor, const char* spec) {
    if (!xprintf::NamesMatch(std::string_view(name), std::string_view("pvec3"))) return;
    const float* vector = cursor.ReadFloatPointer();
    if (vector == nullptr) {
        writer->PutString("(null)", 0);
        return;
    }
    if (!IsPlainFloatSpec(spec)) return;
    const std::string number = std::string("%") + spec + "f";
    const std::string line = "(" + number + ", " + number + ", " + number + ")";
    char text[kVectorArea];
    const int written = std::snprintf(text, sizeof text, line.c_str(), static_cast<double>(vector[0]),
                                      static_cast<double>(vector[1]), static_cast<double>(vector[2]));
    if (written > 0) writer->PutString(text, 0);
}

void FormatChoice(xprintf::TBufferWriter<char>* writer, const char* name, xprintf::ArgCursor& cursor,
                  const char* spec) {
    WriteChoice(writer, name, cursor, spec);
}

void FormatChoice(xprintf::TBufferWriter<wchar_t>* writer, const wchar_t* name, xprintf::ArgCursor& cursor,
                  const wchar_t* spec) {
    WriteChoice(writer, name, cursor, spec);
}

void RegisterFormatExtensions() {
    static std::once_flag once;
    std::call_once(once, [] {
        using xprintf::ArgKind;
        using xprintf::ArgKinds;
        const xprintf::FormatHandler narrowChoice = FormatChoice;
        const xprintf::WFormatHandler wideChoice = FormatChoice;
        const xprintf::FormatHandler vector = FormatPVec3;
        const ArgKinds oneFloatPointer{ArgKind::FloatPointer};
        const ArgKinds oneInteger{ArgKind::Int32};
        xprintf::snprintf(nullptr, 0, "%{register:pvec3}", vector, oneFloatPointer);
        xprintf::snprintf(nullptr, 0, "%{register:switch}", narrowChoice, oneInteger);
        xprintf::swprintf(nullptr, 0, L"%{register:switch}", wideChoice, oneInteger);
        xprintf::snprintf(nullptr, 0, "%{register:if}", narrowChoice, oneInteger);
        xprintf::swprintf(nullptr, 0, L"%{register:if}", wideChoice, oneInteger);
    });
}

}  // namespace Kavo
