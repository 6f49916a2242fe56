/*
 * Starts and stops the game's frames and feeds it touches, keys, typed text and wheel turns.
 * Frames come from a repeating timer or from a display link, as a setting decides, and both
 * callbacks end in mAppDriver. Touches are first offered to whatever lies over the game; those
 * left over are scaled to the view's content, given a number that stays with the finger while it
 * is down, and passed to the driver one by one. The web-touch state and the finger list carry over
 * from one touch event to the next.
 */
#include <algorithm>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Saturate.h"
#include "framework/foundation/Touch.h"
#include "framework/platform/ios/KavoApplicationDelegate.h"
#include "framework/platform/ios/KeyMap.h"
#include "framework/platform/ios/MoviePlayer.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAppDriver.h"
#include "host/core/Host.h"
#include "host/web/WebView.h"

namespace Kavo {

namespace {

constexpr const char* kUseDisplayLinkKey = "drivers.ios.use_displaylink";

// Null while there is no host. The callers then leave the timer or display link alone, so the
// frame methods can be called at such a time.
host::RunLoop* Loop() {
    host::Host* host = GetHost();
    return host != nullptr ? &host->GetRunLoop() : nullptr;
}

}  // namespace

// May be called again while frames are running: the timer branch ends in startTimer, which ignores
// a second start, and the display-link branch resumes a link that already exists.
void KavoApplicationDelegate::startFrames() {
    if (mAppBase == nullptr || mAppDriver == nullptr) return;
    if (!mAppBase->GetBoolean(kUseDisplayLinkKey, false)) {
        startTimer();
        return;
    }
    // The first frame after activation measures no time, however long the game was away.
    mAppDriver->ResetFrameTiming();
    host::RunLoop* loop = Loop();
    if (loop == nullptr) return;
    // An existing link is resumed and given its interval again. Adding another would overwrite
    // mDisplayLink, and stopAnimating could then no longer remove the first one.
    if (isVsyncEnabled()) {
        resumeVsync();
        loop->SetDisplayLinkFrameInterval(mDisplayLink, kDisplayLinkFrameInterval);
        return;
    }
    mDisplayLink = loop->AddDisplayLink(kDisplayLinkFrameInterval, [this](double stamp) { mainLoop(stamp); });
}

void KavoApplicationDelegate::startTimer() {
    if (isTimerActive()) return;
    // The callback holds a plain pointer to this object, so the timer has to be removed before the
    // delegate is destroyed. Without a loop mTimer stays unset and a later call can try again.
    if (host::RunLoop* loop = Loop()) mTimer = loop->AddTimer(kTimerIntervalSeconds, [this] { timerCallback(); });
}

void KavoApplicationDelegate::stopTimer() {
    if (!isTimerActive()) return;
    if (host::RunLoop* loop = Loop()) loop->RemoveTimer(mTimer);
    mTimer = host::TimerId::None;
}

void KavoApplicationDelegate::timerCallback() {
    // While a display link exists it alone drives frames; a paused driver does no frame work.
    if (isVsyncEnabled() || mAppDriver == nullptr || mAppDriver->IsPaused()) return;
    mAppDriver->RunTimerFrame(nullptr);
}

void KavoApplicationDelegate::mainLoop(double timestamp) {
    // A tick that still arrives after stopAnimating has cleared the id draws nothing.
    if (!isVsyncEnabled() || mAppDriver == nullptr) return;
    mAppDriver->RunFrame(timestamp);
}

// Removes the link for good, where pauseVsync keeps it for resumeVsync. After this, startFrames
// has to add a new one. The timer is not touched.
void KavoApplicationDelegate::stopAnimating() {
    if (!isVsyncEnabled()) return;
    if (host::RunLoop* loop = Loop()) loop->RemoveDisplayLink(mDisplayLink);
    mDisplayLink = host::DisplayLinkId::None;
}

// False both for a running link and for no link at all, so a false answer alone does not mean that
// frames are being drawn.
bool KavoApplicationDelegate::isVsyncPaused() const {
    host::RunLoop* loop = Loop();
    return isVsyncEnabled() && loop != nullptr && loop->IsDisplayLinkPaused(mDisplayLink);
}

void KavoApplicationDelegate::pauseVsync() {
    if (!isVsyncEnabled() || isVsyncPaused()) return;
    if (host::RunLoop* loop = Loop()) loop->SetDisplayLinkPaused(mDisplayLink, true);
}

void KavoApplicationDelegate::resumeVsync() {
    if (!isVsyncPaused()) return;
    if (host::RunLoop* loop = Loop()) loop->SetDisplayLinkPaused(mDisplayLink, false);
}

void KavoApplicationDelegate::setMultiTouch(bool enabled) {
    if (mView != nullptr) mView->setMultipleTouchEnabled(enabled);
}

// Converts points to content pixels: with a scale of 2, a location of (100.5, 40) becomes (201,
// 80). A null platform touch zeroes the four coordinates only; tap count, timestamp and phase keep
// what the caller had in them.
void KavoApplicationDelegate::setTouch(Touch& touch, const host::Touch* platformTouch) const {
    if (platformTouch == nullptr) {
        touch.mX = touch.mY = touch.mPrevX = touch.mPrevY = 0;
        return;
    }
    const float scale = GetViewContentScale();
    touch.mX = SaturatingToInt(double(platformTouch->location.x * scale));
    touch.mY = SaturatingToInt(double(platformTouch->location.y * scale));
    touch.mPrevX = SaturatingToInt(double(platformTouch->previousLocation.x * scale));
    touch.mPrevY = SaturatingToInt(double(platformTouch->previousLocation.y * scale));
    touch.mTapCount = platformTouch->tapCount;
    touch.mTimestamp = platformTouch->timestamp;
    // The phase is carried over by its number, so TouchPhase and host::TouchPhase must keep the
    // same numbering.
    touch.mPhase = static_cast<TouchPhase>(static_cast<int32_t>(platformTouch->phase));
}

// Gives a finger the same number from its first event until it lifts. With mLastFingerId at 4, a
// new finger gets 5 and keeps it while moving; the lifting call still returns 5 but drops the
// entry, so the same pointer coming down again gets 6.
uint32_t KavoApplicationDelegate::FingerId(const void* finger, bool lifting) {
    auto known =
        std::find_if(mFingers.begin(), mFingers.end(), [&](const auto& entry) { return entry.first == finger; });
    uint32_t id = 0;
    if (known != mFingers.end()) {
        id = known->second;
    } else {
        id = ++mLastFingerId;
        if (id == 0) id = ++mLastFingerId;  // 0 marks a free touch slot in the game
        // Pointing known at the new entry lets the erase below work for a finger first heard of as
        // it lifts.
        known = mFingers.insert(mFingers.end(), {finger, id});
    }
    if (lifting) mFingers.erase(known);
    return id;
}

// The common path of began, moved and ended, which differ only in the driver method passed as
// deliver. When lifting is true the finger's entry is already gone by the time the driver hears of
// the touch.
template <typename Deliver>
void KavoApplicationDelegate::DeliverTouches(std::span<const host::Touch> touches, bool lifting, Deliver deliver) {
    if (mAppDriver == nullptr) return;
    for (const host::Touch& platformTouch : touches) {
        Touch touch;
        setTouch(touch, &platformTouch);
        touch.mPlatformTouch = FingerId(platformTouch.finger, lifting);
        (mAppDriver->*deliver)(touch);
    }
}

namespace {

/// The topmost web view over the game at a window point, or none.
host::WebView* WebViewAt(const host::ViewPoint& point) {
    const std::vector<host::WebView*>& views = host::WebView::ViewsInWindow();
    // Walks from the back because the last view in the list is the topmost.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if ((*it)->CoversWindowPoint(point.x, point.y)) return *it;
    }
    return nullptr;
}

/// Hands a touch to the web view under it, in the view's own points; the view was found when the touch began.
void ToWebView(const host::Touch& touch, host::TouchPhase phase) {
    const std::vector<host::WebView*>& views = host::WebView::ViewsInWindow();
    host::WebView* view = WebViewAt(touch.location);
    // A finger that slides off the web views still belongs to them, so its moves and its end go to
    // the topmost one; otherwise that view would miss the release.
    if (view == nullptr && !views.empty()) view = views.back();
    if (view == nullptr) return;
    float x = 0.0f;
    float y = 0.0f;
    if (!view->WindowToView(touch.location.x, touch.location.y, &x, &y)) return;
    switch (phase) {
        case host::TouchPhase::Began:
            view->TouchDown(x, y);
            break;
        case host::TouchPhase::Moved:
            view->TouchMoved(x, y);
            break;
        default:
            view->TouchUp(x, y);
            break;
    }
}

}  // namespace

// Tells whether a web view has claimed the touch, in which case the game must not see it. One
// finger is followed at a time: if finger A begins on a web view and B then begins elsewhere, B
// gets true but is not forwarded. Once A ends, mWebTouching is cleared and new touches are judged
// afresh.
bool KavoApplicationDelegate::TakeWebTouch(const host::Touch& touch, host::TouchPhase phase) {
    if (phase == host::TouchPhase::Began) {
        if (mWebTouching || WebViewAt(touch.location) == nullptr) return mWebTouching;
        mWebTouching = true;
        mWebFinger = touch.finger;
    } else if (!mWebTouching || touch.finger != mWebFinger) {
        return mWebTouching;
    }
    const bool ends = phase != host::TouchPhase::Began && phase != host::TouchPhase::Moved;
    if (ends) mWebTouching = false;
    ToWebView(touch, phase);
    return true;
}

void KavoApplicationDelegate::touchesBegan(std::span<const host::Touch> touches) {
    // A movie or the leaderboard view over the game takes every touch.
    if (GetPresentedMovieController() != nullptr || mLeaderboardViewController != nullptr) return;
    if (!touches.empty() && TakeWebTouch(touches.front(), host::TouchPhase::Began)) return;
    DeliverTouches(touches, false, &iPhoneOSAppDriver::TouchBegan);
}

void KavoApplicationDelegate::touchesMoved(std::span<const host::Touch> touches) {
    if (GetPresentedMovieController() != nullptr || mLeaderboardViewController != nullptr) return;
    if (!touches.empty() && TakeWebTouch(touches.front(), host::TouchPhase::Moved)) return;
    DeliverTouches(touches, false, &iPhoneOSAppDriver::TouchMoved);
}

// The web touch is checked first here, before the movie, so that a claimed finger is let go even
// if a movie has opened since it came down.
void KavoApplicationDelegate::touchesEnded(std::span<const host::Touch> touches) {
    if (!touches.empty() && mWebTouching && TakeWebTouch(touches.front(), host::TouchPhase::Ended)) return;
    if (MovieViewController* movie = GetPresentedMovieController()) {
        movie->ViewerExit();  // a tap ends the movie
        return;
    }
    if (mLeaderboardViewController != nullptr) {
        // DeliverTouches, which normally forgets lifted fingers, is not reached on this path, so
        // they are forgotten here.
        for (const host::Touch& touch : touches) FingerId(touch.finger, true);
        leaderboardViewControllerDidFinish();  // a tap closes the view
        return;
    }
    DeliverTouches(touches, true, &iPhoneOSAppDriver::TouchEnded);
}

// No list of touches comes with a cancel, so all fingers are forgotten at once. The counter is not
// reset, and the next finger gets a fresh number.
void KavoApplicationDelegate::touchesCancelled() {
    mFingers.clear();
    mWebTouching = false;
    if (mAppDriver != nullptr) mAppDriver->TouchesCanceled();
}

// A movie comes before the leaderboard, and each swallows the keys it has no use for. Closing
// happens on key down only; keyUp just drops the release while either is shown.
void KavoApplicationDelegate::keyDown(host::Key key) {
    if (MovieViewController* movie = GetPresentedMovieController()) {
        if (key == host::Key::Enter || key == host::Key::Escape) movie->ViewerExit();
        return;
    }
    if (mLeaderboardViewController != nullptr) {
        if (key == host::Key::Escape) leaderboardViewControllerDidFinish();
        return;
    }
    if (mAppDriver != nullptr) mAppDriver->KeyDown(ToolkitKeyCode(key));
}

void KavoApplicationDelegate::keyUp(host::Key key) {
    if (GetPresentedMovieController() != nullptr || mLeaderboardViewController != nullptr) return;
    if (mAppDriver != nullptr) mAppDriver->KeyUp(ToolkitKeyCode(key));
}

void KavoApplicationDelegate::textTyped(char32_t character) {
    if (mAppDriver != nullptr) mAppDriver->TextTyped(character);
}

void KavoApplicationDelegate::wheelTurned(host::ViewPoint at, int steps) {
    if (mAppDriver == nullptr) return;
    const float scale = GetViewContentScale();
    mAppDriver->WheelTurned(SaturatingToInt(double(at.x * scale)), SaturatingToInt(double(at.y * scale)), steps);
}

}  // namespace Kavo
