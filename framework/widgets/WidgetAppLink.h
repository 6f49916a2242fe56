#pragma once

#include <cstdint>

namespace Kavo {

class DialogListener;
class Widget;

/// What the widget toolkit needs of the application, which it cannot see: the application hands one to the
/// widget manager it creates. Widgets reach it through their manager, so a widget outside the tree reaches none.
class WidgetAppLink {
public:
    /// The player whose gamepad events the widgets take; -1 takes every player's.
    virtual int32_t GetGamepadPlayerFilter() const = 0;
    /// The listener of every dialog that has none of its own.
    virtual DialogListener* GetDialogListener() = 0;
    /// Queues a widget for deletion once the update that is running has returned.
    virtual void SafeDeleteWidget(Widget* widget) = 0;
    /// Plays a sound of the application's sound manager by its id.
    virtual void PlaySample(int32_t soundId) = 0;

protected:
    WidgetAppLink() = default;
    WidgetAppLink(const WidgetAppLink&) = default;
    WidgetAppLink& operator=(const WidgetAppLink&) = default;
    ~WidgetAppLink() = default;
};

}  // namespace Kavo
