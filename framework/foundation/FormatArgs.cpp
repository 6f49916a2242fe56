/*
 * Reads typed values one after another from an argument list. Each reader names the kind it wants
 * and goes through Take, which checks the value, steps past it or marks the cursor invalid; the
 * reader then unpacks the value or gives a neutral one.
 */
#include "framework/foundation/FormatArgs.h"

namespace xprintf {

bool ArgCursor::NextFits(ArgKind kind) const {
    return mValid && mPosition < mArgs.size() && mArgs[mPosition].Fits(kind);
}

// A failed read leaves the position alone, and the cleared flag makes later reads fail too until
// Seek. With the arguments 5 and "x", two ReadInt32 calls give 5 and 0, and a ReadNarrowText after
// them gives null.
const Arg* ArgCursor::Take(ArgKind kind) {
    if (!NextFits(kind)) {
        mValid = false;
        return nullptr;
    }
    return &mArgs[mPosition++];
}

uint32_t ArgCursor::ReadInt32() {
    const Arg* arg = Take(ArgKind::Int32);
    // The cast keeps the low half: -1, held sign-extended in 64 bits, becomes 0xFFFFFFFF.
    return arg != nullptr ? static_cast<uint32_t>(arg->Bits()) : 0;
}

uint64_t ArgCursor::ReadInt64() {
    const Arg* arg = Take(ArgKind::Int64);
    return arg != nullptr ? arg->Bits() : 0;
}

double ArgCursor::ReadDouble() {
    const Arg* arg = Take(ArgKind::Double);
    return arg != nullptr ? arg->Real() : 0.0;
}

const char* ArgCursor::ReadNarrowText() {
    const Arg* arg = Take(ArgKind::NarrowText);
    // A nullptr argument also fits this kind but stores no text, so the type is checked before the
    // union is read; the cursor stays valid.
    return arg != nullptr && arg->Type() == ArgType::NarrowText ? arg->Text() : nullptr;
}

const wchar_t* ArgCursor::ReadWideText() {
    const Arg* arg = Take(ArgKind::WideText);
    return arg != nullptr && arg->Type() == ArgType::WideText ? arg->WideText() : nullptr;
}

const void* ArgCursor::ReadPointer() {
    const Arg* arg = Take(ArgKind::AnyPointer);
    if (arg == nullptr) return nullptr;
    // Picks the union member that was stored; a nullptr argument takes the default branch.
    switch (arg->Type()) {
        case ArgType::NarrowText:
            return arg->Text();
        case ArgType::WideText:
            return arg->WideText();
        case ArgType::IntTarget:
            return arg->Target();
        case ArgType::FloatPointer:
            return arg->Floats();
        case ArgType::Pointer:
            return arg->Pointer();
        default:
            return nullptr;
    }
}

const float* ArgCursor::ReadFloatPointer() {
    const Arg* arg = Take(ArgKind::FloatPointer);
    return arg != nullptr && arg->Type() == ArgType::FloatPointer ? arg->Floats() : nullptr;
}

void* ArgCursor::ReadIntTarget(uint8_t width) {
    const Arg* arg = Take(width == 8 ? ArgKind::IntTarget64 : ArgKind::IntTarget32);
    return arg != nullptr ? arg->Target() : nullptr;
}

FormatHandler ArgCursor::ReadNarrowHandler() {
    const Arg* arg = Take(ArgKind::NarrowHandler);
    return arg != nullptr ? arg->Handler() : nullptr;
}

WFormatHandler ArgCursor::ReadWideHandler() {
    const Arg* arg = Take(ArgKind::WideHandler);
    return arg != nullptr ? arg->WideHandler() : nullptr;
}

ArgKinds ArgCursor::ReadKinds() {
    const Arg* arg = Take(ArgKind::Kinds);
    return arg != nullptr ? arg->Kinds() : ArgKinds{};
}

}  // namespace xprintf
