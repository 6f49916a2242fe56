#pragma once

#include <cstdint>

namespace Kavo {

/// What a button reports to whoever placed it: the press at touch-down, the release over the button (depress),
/// every update while held, and the pointer entering, leaving and moving over it. Every operation does nothing
/// by default, except the press with a click count, which passes the id on to the plain press, so a listener
/// overrides whichever form it needs.
class ButtonListener {
public:
    ButtonListener() = default;
    virtual ~ButtonListener() = default;

    virtual void ButtonPress(int32_t id) { (void)id; }
    virtual void ButtonPress(int32_t id, int32_t clickCount) {
        (void)clickCount;
        ButtonPress(id);
    }
    virtual void ButtonDepress(int32_t id) { (void)id; }
    virtual void ButtonDownTick(int32_t id) { (void)id; }
    virtual void ButtonMouseEnter(int32_t id) { (void)id; }
    virtual void ButtonMouseLeave(int32_t id) { (void)id; }
    virtual void ButtonMouseMove(int32_t id, int32_t x, int32_t y) {
        (void)id;
        (void)x;
        (void)y;
    }

protected:
    ButtonListener(const ButtonListener&) = default;
    ButtonListener& operator=(const ButtonListener&) = default;
};

}  // namespace Kavo
