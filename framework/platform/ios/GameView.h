#pragma once

#include <span>

#include "host/core/Input.h"

namespace host {
class View;
}

namespace Kavo {

/// What the game view hands on: every touch, key and typed character of the view, unchanged. The application
/// delegate is the one receiver.
class GameViewEventDelegate {
public:
    virtual void touchesBegan(std::span<const host::Touch> touches) = 0;
    virtual void touchesMoved(std::span<const host::Touch> touches) = 0;
    virtual void touchesEnded(std::span<const host::Touch> touches) = 0;
    virtual void touchesCancelled() = 0;
    virtual void keyDown(host::Key key) = 0;
    virtual void keyUp(host::Key key) = 0;
    virtual void textTyped(char32_t character) = 0;
    virtual void wheelTurned(host::ViewPoint at, int steps) = 0;

protected:
    ~GameViewEventDelegate() = default;
};

/// The one view the game draws into, over the host's view: it listens to the host view's input and passes every
/// event to its event delegate. Its centre is locked from the start and its bounds once the controller has loaded
/// it; the view never turns itself, since the game's picture is rotated inside its own projection.
class GameView final : public host::InputListener {
public:
    /// Listens to `view` (not owned) from now until destruction.
    explicit GameView(host::View& view);
    ~GameView() override;
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    host::View& GetHostView() const { return mView; }
    void setLockBounds(bool locked) { mLockBounds = locked; }
    void setLockCenter(bool locked) { mLockCenter = locked; }
    bool lockBounds() const { return mLockBounds; }
    bool lockCenter() const { return mLockCenter; }
    /// Not owned; events that arrive without one are dropped.
    void setEventDelegate(GameViewEventDelegate* delegate) { mEventDelegate = delegate; }
    void setMultipleTouchEnabled(bool enabled);
    bool canBecomeFirstResponder() const { return true; }
    bool canResignFirstResponder() const { return true; }

    // host::InputListener
    void TouchesBegan(std::span<const host::Touch> touches) override;
    void TouchesMoved(std::span<const host::Touch> touches) override;
    void TouchesEnded(std::span<const host::Touch> touches) override;
    void TouchesCancelled() override;
    void KeyDown(host::Key key) override;
    void KeyUp(host::Key key) override;
    void TextTyped(char32_t character) override;
    void WheelTurned(host::ViewPoint at, int steps) override;

private:
    host::View& mView;
    bool mLockBounds = false;
    bool mLockCenter = true;
    GameViewEventDelegate* mEventDelegate = nullptr;
};

}  // namespace Kavo
