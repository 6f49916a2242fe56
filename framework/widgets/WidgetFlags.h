#pragma once

#include <cstdint>

namespace Kavo {

/// What the widget manager does with a widget, one bit each. A new widget has every flag but TakesFocus, which
/// the widgets that type or select (edit boxes, lists) set. The flags govern only the widget's own calls: a
/// container without one still passes its children on.
enum class WidgetFlag : uint32_t {
    Update = 1,  // takes the update, fractional and elapsed-time passes
    Draw = 2,    // takes the draw pass
    Clip = 4,    // its drawing, and its children's, is clipped to its rectangle; touches outside miss its children
    TakesTouches = 8,  // may be the target of a touch
    TakesFocus = 16,   // a touch-down on it gives it the keyboard focus
    MarkDirty = 32,    // marking it dirty reaches the manager
};

constexpr uint32_t FlagBit(WidgetFlag flag) {
    return static_cast<uint32_t>(flag);
}

inline constexpr uint32_t kDefaultWidgetFlags = FlagBit(WidgetFlag::Update) | FlagBit(WidgetFlag::Draw) |
                                                FlagBit(WidgetFlag::Clip) | FlagBit(WidgetFlag::TakesTouches) |
                                                FlagBit(WidgetFlag::MarkDirty);

/// A change of widget flags: bits to add, then bits to remove. A modal level applies one to every widget below
/// its modal widget (drawn before it and not inside it).
struct FlagsMod {
    uint32_t mAddFlags = 0;
    uint32_t mRemoveFlags = 0;

    constexpr FlagsMod() = default;
    constexpr FlagsMod(uint32_t addFlags, uint32_t removeFlags) : mAddFlags(addFlags), mRemoveFlags(removeFlags) {}

    constexpr uint32_t Apply(uint32_t flags) const { return (flags | mAddFlags) & ~mRemoveFlags; }
    constexpr bool operator==(const FlagsMod&) const = default;
};

/// What lies beneath a dialog still updates and draws, but takes neither touches nor the focus.
inline constexpr FlagsMod kDefaultBelowModalFlagsMod{0, FlagBit(WidgetFlag::TakesTouches) |
                                                            FlagBit(WidgetFlag::TakesFocus)};

}  // namespace Kavo
