/*
 * Registers itself as the host view's input listener and forwards each event, in the same call and
 * with its arguments untouched, to the event delegate. Nothing is queued, so input that arrives
 * while no delegate is set is not replayed later.
 */
#include "framework/platform/ios/GameView.h"

#include "host/core/View.h"

namespace Kavo {

GameView::GameView(host::View& view) : mView(view) {
    mView.SetInputListener(this);
}

// Another listener may have taken this one's place on the host view in the meantime; the check
// leaves that one registered, where an unconditional clear would cut off its input.
GameView::~GameView() {
    if (mView.GetInputListener() == this) mView.SetInputListener(nullptr);
}

void GameView::setMultipleTouchEnabled(bool enabled) {
    mView.SetMultipleTouchEnabled(enabled);
}

void GameView::TouchesBegan(std::span<const host::Touch> touches) {
    if (mEventDelegate != nullptr) mEventDelegate->touchesBegan(touches);
}

void GameView::TouchesMoved(std::span<const host::Touch> touches) {
    if (mEventDelegate != nullptr) mEventDelegate->touchesMoved(touches);
}

void GameView::TouchesEnded(std::span<const host::Touch> touches) {
    if (mEventDelegate != nullptr) mEventDelegate->touchesEnded(touches);
}

void GameView::TouchesCancelled() {
    if (mEventDelegate != nullptr) mEventDelegate->touchesCancelled();
}

void GameView::KeyDown(host::Key key) {
    if (mEventDelegate != nullptr) mEventDelegate->keyDown(key);
}

void GameView::KeyUp(host::Key key) {
    if (mEventDelegate != nullptr) mEventDelegate->keyUp(key);
}

void GameView::TextTyped(char32_t character) {
    if (mEventDelegate != nullptr) mEventDelegate->textTyped(character);
}

void GameView::WheelTurned(host::ViewPoint at, int steps) {
    if (mEventDelegate != nullptr) mEventDelegate->wheelTurned(at, steps);
}

}  // namespace Kavo
