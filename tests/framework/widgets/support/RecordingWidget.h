/*
 * Turns the calls a widget receives into lines of text that tests compare with an expected list.
 * The overrides format their arguments with Pos, Rect or Num and pass the text to Note, which adds
 * the widget's name and appends it to the log. Most of them do not call Widget, so its own
 * handling is replaced; Update and TouchesCanceled do pass the call on. Hooks and flags set by a
 * test decide what happens during a draw and how the widget answers a touch claim or the wheel.
 * TouchAt builds the touches that tests send in.
 */
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/widgets/Widget.h"

namespace Kavo::Testing {

/// A widget that writes every call it gets into a log shared by a test, as "name:call" (with arguments where they
/// matter), so that a test can compare the order of calls across widgets.
class RecordingWidget : public Widget {
public:
    // The log is kept by reference and must outlive the widget.
    RecordingWidget(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}

    void Update() override {
        // The base class runs first, so whatever it causes to be logged stands before this
        // widget's own line.
        Widget::Update();
        Note("update");
    }
    void UpdateF(float fraction) override { Note("updateF " + Num(fraction)); }
    void UpdateElapsed(double stepSeconds, int32_t steps) override {
        Note("elapsed " + Num(stepSeconds) + " " + std::to_string(steps));
    }
    void Draw(Graphics* g) override {
        // The casts drop fractions, so a translation of 12.7 is kept as 12. Translation and clip
        // are stored before the hook runs, which lets the hook read them.
        mDrawTrans = TPoint<int32_t>(static_cast<int32_t>(g->mTransX), static_cast<int32_t>(g->mTransY));
        mDrawClip = g->mClipRect;
        Note("draw");
        // Calling an empty std::function throws, hence the test before the call.
        if (mOnDraw) mOnDraw();
    }
    void DrawOverlay(Graphics* g) override {
        mOverlayTrans = TPoint<int32_t>(static_cast<int32_t>(g->mTransX), static_cast<int32_t>(g->mTransY));
        mOverlayClip = g->mClipRect;
        Note("overlay");
        if (mOnOverlay) mOnOverlay();
    }
    void KeyChar(wchar_t c) override { Note("char " + std::to_string(static_cast<int>(c))); }
    void KeyDown(KeyCode key) override { Note("down " + std::to_string(static_cast<int>(key))); }
    void KeyUp(KeyCode key) override { Note("up " + std::to_string(static_cast<int>(key))); }
    void GotFocus() override { Note("got focus"); }
    void LostFocus() override { Note("lost focus"); }
    // The last argument is not logged, so a test cannot tell its values apart.
    void GamepadButtonDown(int32_t button, int32_t player, bool) override {
        Note("pad down " + std::to_string(button) + " " + std::to_string(player));
    }
    void GamepadButtonUp(int32_t button, int32_t player, bool) override {
        Note("pad up " + std::to_string(button) + " " + std::to_string(player));
    }
    void GamepadAxisMove(int32_t axis, int32_t player, float value) override {
        Note("axis " + std::to_string(axis) + " " + std::to_string(player) + " " + Num(value));
    }
    void TouchesCanceled(const Touch& touch) override {
        // Noted before the base class acts, so that anything it logs in turn follows the cancel.
        Note("cancel " + Pos(touch.mX, touch.mY));
        Widget::TouchesCanceled(touch);
    }
    using Widget::MouseDown;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override {
        Note("mouse down " + Pos(x, y) + " " + std::to_string(clickCount));
    }
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override {
        Note("mouse up " + Pos(x, y) + " " + std::to_string(clickCount));
    }
    void MouseDrag(int32_t x, int32_t y) override { Note("drag " + Pos(x, y)); }
    bool MouseWheel(int32_t x, int32_t y, int32_t steps) override {
        Note("wheel " + Pos(x, y) + " " + std::to_string(steps));
        // With the default of false the widget logs the wheel but does not take it.
        return mTakesWheel;
    }
    /// Asked only of widgets given a rule, so that other tests' logs stay as they are.
    bool ClaimsTouch(const Touch& touch) override {
        if (!mClaims) return false;
        // The rule runs before its answer is noted, so lines it causes come ahead of "claims" or
        // "passes". It may also change the tree while it runs.
        const bool claims = mClaims(touch);
        Note(std::string(claims ? "claims " : "passes ") + Pos(touch.mX, touch.mY));
        return claims;
    }
    void MouseEnter() override { Note("enter"); }
    void MouseLeave() override { Note("leave"); }
    void Notice1(int32_t value) override { Note("notice1 " + std::to_string(value)); }
    void Notice2(int32_t value) override { Note("notice2 " + std::to_string(value)); }
    void Notice3(int32_t value) override { Note("notice3 " + std::to_string(value)); }
    void Notice4(int32_t value) override { Note("notice4 " + std::to_string(value)); }
    void InterfaceRotated(float degrees) override { Note("rotated " + Num(degrees)); }
    void KeyboardWillShow(const TRect<int32_t>& r) override { Note("keyboard will show " + Rect(r)); }
    void KeyboardDidShow(const TRect<int32_t>& r) override { Note("keyboard did show " + Rect(r)); }
    void KeyboardWillHide(const TRect<int32_t>& r) override { Note("keyboard will hide " + Rect(r)); }
    void KeyboardDidHide(const TRect<int32_t>& r) override { Note("keyboard did hide " + Rect(r)); }

    // The one place in this class that writes to the log: a widget named D noting "got focus" adds
    // "D:got focus".
    void Note(const std::string& call) { mLog.push_back(mName + ":" + call); }

    // These four hold the values of the latest draw and overlay call; an earlier call's values are
    // overwritten.
    TPoint<int32_t> mDrawTrans;
    TRect<int32_t> mDrawClip;
    TPoint<int32_t> mOverlayTrans;
    TRect<int32_t> mOverlayClip;
    std::function<void()> mOnDraw;     // run after each draw is noted
    std::function<void()> mOnOverlay;  // run after each overlay is noted
    // Empty unless a test sets it, and then ClaimsTouch declines without a line in the log.
    std::function<bool(const Touch&)> mClaims;
    bool mTakesWheel = false;

private:
    static std::string Pos(int32_t x, int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
    static std::string Rect(const TRect<int32_t>& r) {
        return Pos(r.x, r.y) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
    }
    static std::string Num(double value) {
        // std::to_string writes six decimals, so 0.5 arrives as "0.500000" and leaves as "0.5",
        // and 2 goes from "2.000000" over "2." to "2". The zeros of 100 survive because the loop
        // stops at the point. Anything that rounds to zero at six decimals reads as 0.
        std::string text = std::to_string(value);
        while (text.size() > 1 && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    }

    std::vector<std::string>& mLog;
    std::string mName;
};

/// A touch of one finger at a point of the manager.
inline Touch TouchAt(uint32_t finger, int32_t x, int32_t y, int32_t tapCount = 1) {
    Touch touch;
    touch.mPlatformTouch = finger;
    // Previous and current position are equal, so a new touch carries no movement. A test that
    // changes mX or mY afterwards leaves the previous position where it was.
    touch.mX = touch.mPrevX = x;
    touch.mY = touch.mPrevY = y;
    touch.mTapCount = tapCount;
    return touch;
}

}  // namespace Kavo::Testing
