/*
 * Keeps one state and tells the listener of its changes. The state is set ahead of each call,
 * since a listener may call back in, for example to close; code that goes on after a call
 * therefore tests the state again. There is no listener before Launch, so until then WindowShown
 * and WindowHidden only set a flag, and Close ends without an event.
 */
#include "host/core/LifeCycle.h"

namespace host {

LifeCycle::LifeCycle(std::function<void()> cancelTouches) : cancelTouches_(std::move(cancelTouches)) {}

void LifeCycle::Launch(AppListener& listener) {
    if (state_ != State::NotLaunched) return;
    listener_ = &listener;
    state_ = State::Inactive;
    listener.DidFinishLaunching();
    if (shownBeforeLaunch_ && state_ == State::Inactive) Activate();
}

void LifeCycle::WindowShown() {
    switch (state_) {
        case State::NotLaunched:
            shownBeforeLaunch_ = true;
            return;
        case State::Background:
            state_ = State::Inactive;
            listener_->WillEnterForeground();
            if (state_ == State::Inactive) Activate();
            return;
        case State::Inactive:
            Activate();
            return;
        case State::Active:
        case State::Terminated:
            return;
    }
}

void LifeCycle::WindowHidden() {
    if (state_ == State::NotLaunched) {
        shownBeforeLaunch_ = false;
        return;
    }
    if (state_ == State::Active) Resign();
    // Stops here when already in the background or terminated, or when the listener closed while
    // resigning.
    if (state_ != State::Inactive) return;
    state_ = State::Background;
    listener_->DidEnterBackground();
}

void LifeCycle::FocusGained() {
    if (state_ == State::Inactive) Activate();
}

void LifeCycle::FocusLost() {
    if (state_ == State::Active) Resign();
}

void LifeCycle::Close() {
    if (state_ == State::Terminated) return;
    bool launched = state_ != State::NotLaunched;
    state_ = State::Terminated;
    if (launched) listener_->WillTerminate();
}

void LifeCycle::Activate() {
    state_ = State::Active;
    listener_->DidBecomeActive();
    if (activatedOnce_) return;
    activatedOnce_ = true;
    if (launchUrl_.empty() || state_ != State::Active) return;
    std::string url = std::move(launchUrl_);
    // A moved-from string has no promised content, so it is emptied explicitly.
    launchUrl_.clear();
    listener_->OpenUrl(url);
}

void LifeCycle::Resign() {
    if (cancelTouches_) cancelTouches_();
    state_ = State::Inactive;
    listener_->WillResignActive();
}

}  // namespace host
