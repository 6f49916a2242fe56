#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/foundation/FormatWriters.h"

// The arguments of the formatting engine. Every value a format reads is an Arg that knows what it holds, and every
// conversion says which kinds it takes; the engine checks the two against each other before it writes anything, so
// no format text, wherever it came from, reads or writes outside what the caller passed.

namespace xprintf {

class ArgCursor;

/// A named conversion's handler: writes through `writer`, reads its values from `cursor` (already placed on its
/// first one), and gets its name as written in the format and the specifier text after the name (possibly empty).
template <typename Ch>
using TFormatHandler = void (*)(TBufferWriter<Ch>* writer, const Ch* name, ArgCursor& cursor, const Ch* spec);
using FormatHandler = TFormatHandler<char>;
using WFormatHandler = TFormatHandler<wchar_t>;

/// What one conversion reads from the argument list, one entry per value.
enum class ArgKind : uint8_t {
    Int32 = 0,          // any integer whose value fits 32 bits, signed or unsigned
    Int64 = 1,          // any integer
    Double = 2,         // float or double
    NarrowText = 3,     // const char*, std::string or nullptr
    WideText = 4,       // const wchar_t*, std::wstring or nullptr
    AnyPointer = 5,     // any pointer or text
    IntTarget32 = 6,    // a pointer to a 32-bit integer that the conversion writes
    IntTarget64 = 7,    // a pointer to a 64-bit integer that the conversion writes
    FloatPointer = 8,   // a pointer to float
    NarrowHandler = 9,  // a FormatHandler
    WideHandler = 10,   // a WFormatHandler
    Kinds = 11,         // an ArgKinds value
};

template <typename Ch>
constexpr ArgKind kTextKind = std::is_same_v<Ch, char> ? ArgKind::NarrowText : ArgKind::WideText;
template <typename Ch>
constexpr ArgKind kHandlerKind = std::is_same_v<Ch, char> ? ArgKind::NarrowHandler : ArgKind::WideHandler;

/// The kinds of the values a named conversion reads, in order: what it declares when it is registered.
struct ArgKinds {
    static constexpr size_t kMax = 7;

    uint8_t count = 0;
    std::array<ArgKind, kMax> kinds{};

    constexpr ArgKinds() = default;
    constexpr ArgKinds(std::initializer_list<ArgKind> list) {
        for (ArgKind kind : list) {
            if (count < kMax) kinds[count++] = kind;
        }
    }
    constexpr void Add(ArgKind kind) {
        if (count < kMax) kinds[count++] = kind;
    }
};

/// What an Arg holds.
enum class ArgType : uint8_t {
    Integer = 0,
    Double = 1,
    NarrowText = 2,
    WideText = 3,
    Pointer = 4,
    Null = 5,  // nullptr: a null pointer and a null text of either width
    IntTarget = 6,
    FloatPointer = 7,
    NarrowHandler = 8,
    WideHandler = 9,
    Kinds = 10,
};

/// One argument value with its type. Integers keep their width and signedness: the 64 bits hold the value sign- or
/// zero-extended. A text is kept as its pointer, so it must outlive the call (a std::string argument does: it lives
/// to the end of the full expression).
class Arg {
public:
    template <typename T>
    Arg(const T& value) {  // NOLINT: implicit, so that argument lists convert element by element
        Set<std::remove_cv_t<std::decay_t<const T>>>(value);  // an array passed by reference is const
    }

    ArgType Type() const { return mType; }
    bool IsSigned() const { return mSigned; }
    uint8_t Width() const { return mWidth; }  // bytes, for integers and integer targets

    uint64_t Bits() const { return mValue.bits; }
    double Real() const { return mValue.real; }
    const char* Text() const { return mValue.text; }
    const wchar_t* WideText() const { return mValue.wideText; }
    const void* Pointer() const { return mValue.pointer; }
    void* Target() const { return mValue.target; }
    const float* Floats() const { return mValue.floats; }
    FormatHandler Handler() const { return mValue.handler; }
    WFormatHandler WideHandler() const { return mValue.wideHandler; }
    ArgKinds Kinds() const { return mValue.kinds; }

    /// Whether this value may be read as `kind`.
    bool Fits(ArgKind kind) const;

private:
    template <typename D, typename T>
    void Set(const T& value);

    union Value {
        uint64_t bits;
        double real;
        const char* text;
        const wchar_t* wideText;
        const void* pointer;
        void* target;
        const float* floats;
        FormatHandler handler;
        WFormatHandler wideHandler;
        ArgKinds kinds;
    };

    Value mValue{};
    ArgType mType = ArgType::Null;
    uint8_t mWidth = 0;
    bool mSigned = false;
};

template <typename T>
constexpr bool kIsCharLike = std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
                             std::is_same_v<T, unsigned char> || std::is_same_v<T, char8_t>;

/// A pointer to this type may take a "%n": a writable 32- or 64-bit integer that is neither bool nor a character.
template <typename P>
constexpr bool IsIntTarget() {
    if constexpr (std::is_integral_v<P> && !std::is_const_v<P> && !std::is_volatile_v<P> && !std::is_same_v<P, bool> &&
                  !kIsCharLike<P>) {
        return sizeof(P) == 4 || sizeof(P) == 8;
    } else {
        return false;
    }
}

template <typename D, typename T>
void Arg::Set(const T& value) {
    if constexpr (std::is_same_v<D, Arg>) {
        *this = value;
    } else if constexpr (std::is_enum_v<D>) {
        Set<std::underlying_type_t<D>>(static_cast<std::underlying_type_t<D>>(value));
    } else if constexpr (std::is_integral_v<D>) {
        mType = ArgType::Integer;
        mWidth = sizeof(D);
        mSigned = std::is_signed_v<D>;
        if constexpr (std::is_signed_v<D>) {
            mValue.bits = static_cast<uint64_t>(static_cast<int64_t>(value));
        } else {
            mValue.bits = static_cast<uint64_t>(value);
        }
    } else if constexpr (std::is_floating_point_v<D>) {
        mType = ArgType::Double;
        mValue.real = static_cast<double>(value);
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        mType = ArgType::Null;
    } else if constexpr (std::is_same_v<D, std::string>) {
        mType = ArgType::NarrowText;
        mValue.text = value.c_str();
    } else if constexpr (std::is_same_v<D, std::wstring>) {
        mType = ArgType::WideText;
        mValue.wideText = value.c_str();
    } else if constexpr (std::is_same_v<D, ArgKinds>) {
        mType = ArgType::Kinds;
        mValue.kinds = value;
    } else if constexpr (std::is_same_v<D, FormatHandler>) {
        mType = ArgType::NarrowHandler;
        mValue.handler = value;
    } else if constexpr (std::is_same_v<D, WFormatHandler>) {
        mType = ArgType::WideHandler;
        mValue.wideHandler = value;
    } else if constexpr (std::is_pointer_v<D>) {
        using Pointee = std::remove_pointer_t<D>;
        using Bare = std::remove_cv_t<Pointee>;
        static_assert(!std::is_function_v<Pointee>, "xprintf: a function pointer other than a handler");
        if constexpr (std::is_same_v<Bare, char>) {
            mType = ArgType::NarrowText;
            mValue.text = value;
        } else if constexpr (std::is_same_v<Bare, wchar_t>) {
            mType = ArgType::WideText;
            mValue.wideText = value;
        } else if constexpr (std::is_same_v<Bare, float>) {
            mType = ArgType::FloatPointer;
            mValue.floats = value;
        } else if constexpr (IsIntTarget<Pointee>()) {
            mType = ArgType::IntTarget;
            mWidth = sizeof(Pointee);
            mValue.target = value;
        } else {
            mType = ArgType::Pointer;
            mValue.pointer = const_cast<const void*>(static_cast<const volatile void*>(value));
        }
    } else {
        static_assert(!std::is_same_v<D, std::string_view> && !std::is_same_v<D, std::wstring_view>,
                      "xprintf: a string_view need not be zero-terminated; pass a std::string or a C string");
        static_assert(std::is_same_v<D, void>, "xprintf: this argument type cannot be formatted");
    }
}

/// An integer fits 32 bits when it reads the same as a signed or an unsigned 32-bit value: -2^31 .. 2^32 - 1.
inline bool FitsInt32(const Arg& arg) {
    constexpr int64_t kSignedMin = -2147483648LL;
    constexpr uint64_t kUnsignedMax = 0xFFFFFFFFu;
    if (arg.IsSigned()) {
        const auto value = static_cast<int64_t>(arg.Bits());
        return value >= kSignedMin && value <= static_cast<int64_t>(kUnsignedMax);
    }
    return arg.Bits() <= kUnsignedMax;
}

inline bool Arg::Fits(ArgKind kind) const {
    switch (kind) {
        case ArgKind::Int32:
            return mType == ArgType::Integer && FitsInt32(*this);
        case ArgKind::Int64:
            return mType == ArgType::Integer;
        case ArgKind::Double:
            return mType == ArgType::Double;
        case ArgKind::NarrowText:
            return mType == ArgType::NarrowText || mType == ArgType::Null;
        case ArgKind::WideText:
            return mType == ArgType::WideText || mType == ArgType::Null;
        case ArgKind::AnyPointer:
            return mType == ArgType::Pointer || mType == ArgType::Null || mType == ArgType::IntTarget ||
                   mType == ArgType::FloatPointer || mType == ArgType::NarrowText || mType == ArgType::WideText;
        case ArgKind::IntTarget32:
            return mType == ArgType::IntTarget && mWidth == 4;
        case ArgKind::IntTarget64:
            return mType == ArgType::IntTarget && mWidth == 8;
        case ArgKind::FloatPointer:
            return mType == ArgType::FloatPointer || mType == ArgType::Null;
        case ArgKind::NarrowHandler:
            return mType == ArgType::NarrowHandler;
        case ArgKind::WideHandler:
            return mType == ArgType::WideHandler;
        case ArgKind::Kinds:
            return mType == ArgType::Kinds;
    }
    return false;
}

/// A read position in the argument list and its valid flag. Every read is typed: a value of another kind, a read
/// past the end, or a read from an invalid cursor gives the neutral value (0, null) and clears the valid flag, so a
/// handler that reads more than it declared still cannot leave the list.
class ArgCursor {
public:
    explicit ArgCursor(std::span<const Arg> args) : mArgs(args) {}

    void Seek(size_t position) {
        mPosition = position;
        mValid = true;
    }
    void Invalidate() { mValid = false; }
    bool IsValid() const { return mValid; }
    size_t GetPosition() const { return mPosition; }

    /// Whether the next value may be read as `kind`.
    bool NextFits(ArgKind kind) const;

    uint32_t ReadInt32();  // the low 32 bits; d and i take them as signed
    uint64_t ReadInt64();
    double ReadDouble();
    const char* ReadNarrowText();  // null for a null text
    const wchar_t* ReadWideText();
    template <typename Ch>
    const Ch* ReadText() {
        if constexpr (std::is_same_v<Ch, char>) {
            return ReadNarrowText();
        } else {
            return ReadWideText();
        }
    }
    const void* ReadPointer();  // any pointer or text, as an address
    const float* ReadFloatPointer();
    void* ReadIntTarget(uint8_t width);  // a pointer to an integer of `width` bytes, else null
    FormatHandler ReadNarrowHandler();
    WFormatHandler ReadWideHandler();
    ArgKinds ReadKinds();

private:
    const Arg* Take(ArgKind kind);

    std::span<const Arg> mArgs;
    size_t mPosition = 0;
    bool mValid = true;
};

}  // namespace xprintf
