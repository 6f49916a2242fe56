#pragma once

#include <cstdint>

namespace Kavo {

/// Where a dialog reports its own buttons, with its dialog id beside the button's id. The application is the
/// listener of every dialog unless one is set. Both operations do nothing by default.
class DialogListener {
public:
    virtual ~DialogListener() = default;

    virtual void DialogButtonPress(int32_t dialogId, int32_t buttonId) {
        (void)dialogId;
        (void)buttonId;
    }
    virtual void DialogButtonDepress(int32_t dialogId, int32_t buttonId) {
        (void)dialogId;
        (void)buttonId;
    }

protected:
    DialogListener() = default;
    DialogListener(const DialogListener&) = default;
    DialogListener& operator=(const DialogListener&) = default;
};

}  // namespace Kavo
