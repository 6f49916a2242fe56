#pragma once

#include <cstdint>

namespace Kavo {

/// Told when the player toggles a check box; a box set from code reports nothing.
class CheckboxListener {
public:
    CheckboxListener() = default;
    virtual ~CheckboxListener() = default;

    virtual void CheckboxChecked(int32_t id, bool checked) {
        (void)id;
        (void)checked;
    }

protected:
    CheckboxListener(const CheckboxListener&) = default;
    CheckboxListener& operator=(const CheckboxListener&) = default;
};

}  // namespace Kavo
