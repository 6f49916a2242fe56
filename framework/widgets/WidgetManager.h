#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "framework/foundation/Touch.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/KeyCode.h"
#include "framework/widgets/WidgetContainer.h"
#include "framework/widgets/WidgetFlags.h"

namespace Kavo {

class Graphics;
struct GraphicsState;
class Image;
class Widget;
class WidgetAppLink;

/// The root of the widget tree, owned by the application. It runs the passes over the tree (update, fractional,
/// elapsed-time, draw and the broadcasts), routes touches, keys and gamepad events, keeps the keyboard focus and
/// the modal stack.
///
/// A touch-down goes to the topmost visible, enabled widget under the point that takes touches, which captures
/// that touch until it ends or is cancelled; several widgets may hold touches at once. Every position a widget
/// gets is in its own coordinates.
///
/// A modal level makes one widget the base modal widget: every widget below it (drawn before it and not inside
/// it) has its flags changed by the level's FlagsMod; the usual one takes away touches and focus, so that what
/// lies beneath a dialog still updates and draws. Levels stack, each remembering the modal widget, focus and flags
/// it replaced.
///
/// A container that holds the widget a touch went down on may claim the touch as it begins or moves
/// (Widget::ClaimsTouch): scrollers take a drag from the buttons in their content that way.
///
/// Removing a widget from the tree drops every reference the manager holds to it and to what lies inside it:
/// the focus (which becomes none), touch captures, the over flag, overlay requests and the focus a modal level
/// would give back.
class WidgetManager : public WidgetContainer {
public:
    /// The application may be null (tests); gamepad events are then taken from every player and dialogs without
    /// a listener report to none.
    explicit WidgetManager(WidgetAppLink* app);
    /// Detaches every widget still in the tree and forgets the modal stack, deleting nothing.
    ~WidgetManager() override;

    WidgetAppLink* GetApp() const { return mApp; }

    // ---- Passes -------------------------------------------------------------------------------------------------

    /// One update step over the tree: Update on every widget that takes updates, in drawing order.
    void UpdateFrame();
    /// The fractional update of the tree, in the application's vertical-sync mode.
    void UpdateFrameF(float fraction);
    /// The elapsed-time pass, once per frame: the steps' length in seconds and how many ran.
    void UpdateElapsed(double stepSeconds, int32_t steps);
    /// Draws every visible widget into the destination image, parents before children, in ascending priority,
    /// on every call (presenting clears the screen). Answers whether anything was marked dirty since the last
    /// call.
    bool DrawScreen();

    /// Asks, during the draw pass, for the widget's DrawOverlay once the pass is over; see Widget::DeferOverlay.
    void DeferOverlay(Widget* widget, int32_t priority);

    /// The image the per-frame drawing targets; null draws nowhere.
    void SetImage(Image* image) { mImage = image; }
    Image* GetImage() const { return mImage; }

    // ---- Size and touch scaling ---------------------------------------------------------------------------------

    /// The manager's size becomes the destination's size plus twice its offset; both rectangles are kept for
    /// ScaleTouchPoint. Marks everything dirty.
    void Resize(const TRect<int32_t>& destRect, const TRect<int32_t>& srcRect);
    /// Maps a point of the destination rectangle to the source rectangle; the identity when they are equal.
    void ScaleTouchPoint(int32_t& x, int32_t& y) const;

    // ---- Touches ------------------------------------------------------------------------------------------------

    void TouchBegan(Touch& touch);
    void TouchMoved(Touch& touch);
    void TouchEnded(Touch& touch);
    /// Cancels every touch that is down; the widgets holding them get TouchesCanceled, never an end.
    void TouchesCanceled();
    /// Checks the last touch against the widget now under its position: a holder no longer under it loses the
    /// capture (and its over flag); a touch that nothing holds is taken by the widget under it. Only capture and
    /// over move: no MouseDown or MouseUp is sent.
    void RecheckTouchWidget();
    /// How far, in manager pixels, a touch may move and still be a tap: 10 per 1024 of the manager's width.
    int32_t GetTouchSlop() const;

    /// Wheel steps at a point of the manager (positive turned away from the player): offered to the topmost
    /// widget under the point that would take a touch there, then to its containers outwards, until one takes
    /// them.
    void MouseWheel(int32_t x, int32_t y, int32_t steps);

    /// The topmost widget that would take a touch at a point of the manager, with the point in that widget's
    /// coordinates; null when none would.
    Widget* GetWidgetAt(int32_t x, int32_t y, int32_t* localX = nullptr, int32_t* localY = nullptr) const;

    // ---- Keys, focus and gamepads -------------------------------------------------------------------------------

    /// Records the key as down and sends it to the focus widget.
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    /// Sends a typed character to the focus widget. A Tab is a focus key, handled by KeyDown: it never arrives
    /// as a character.
    void KeyChar(wchar_t character);
    bool IsKeyDown(KeyCode key) const;

    /// Gives the widget the keyboard focus: LostFocus on the old one, then GotFocus on the new. The same widget
    /// again does nothing; a widget outside this tree cannot take it. Null clears the focus.
    void SetFocus(Widget* widget);
    Widget* GetFocusWidget() const { return mFocusWidget; }

    /// Gamepad events of a player other than the application's filter are dropped (a filter of -1 takes every
    /// player); the others go to the focus widget.
    void GamepadButtonDown(int32_t button, int32_t player, bool repeat);
    void GamepadButtonUp(int32_t button, int32_t player, bool repeat);
    void GamepadAxisMove(int32_t axis, int32_t player, float value);

    // ---- Broadcasts ---------------------------------------------------------------------------------------------

    /// Each passes its value to every widget of the tree, through the widget operation of the same order.
    void BroadcastNotice1(int32_t value);
    void BroadcastNotice2(int32_t value);
    void BroadcastNotice3(int32_t value);
    void BroadcastNotice4(int32_t value);
    /// The interface angle in degrees, while the interface turns.
    void BroadcastRotation(float degrees);
    /// The platform keyboard's rectangle as it comes and goes, passed to every widget of the tree.
    void KeyboardWillShow(const TRect<int32_t>& keyboard);
    void KeyboardDidShow(const TRect<int32_t>& keyboard);
    void KeyboardWillHide(const TRect<int32_t>& keyboard);
    void KeyboardDidHide(const TRect<int32_t>& keyboard);

    // ---- Modal stack --------------------------------------------------------------------------------------------

    /// Pushes the current modal widget, focus and flags, and makes the widget the base modal widget with the
    /// given flags. The widget takes the focus unless the focus already lies inside it.
    void AddBaseModal(Widget* widget, const FlagsMod& belowFlags);
    void AddBaseModal(Widget* widget) { AddBaseModal(widget, mDefaultBelowModalFlagsMod); }
    /// Pops the levels back to the one that was current before the widget was added, restoring modal widget,
    /// flags and focus. A widget that made no level changes nothing.
    void RemoveBaseModal(Widget* widget);
    Widget* GetBaseModal() const { return mBaseModalWidget; }
    size_t GetModalDepth() const { return mModalLevels.size(); }
    /// True when the widget lies below the base modal widget: drawn before it and not inside it.
    bool IsBelowModal(const Widget* widget) const;
    /// The widget's flags as the modal stack makes them.
    uint32_t GetEffectiveFlags(const Widget* widget) const;

    // ---- Redrawing ----------------------------------------------------------------------------------------------

    void MarkDirty() override;
    void MarkDirty(WidgetContainer* child) override;
    /// Marks the manager and every widget for redrawing.
    void MarkAllDirty() override;

    /// Flags of the modal level a dialog gets when it is added without flags of its own.
    FlagsMod mDefaultBelowModalFlagsMod = kDefaultBelowModalFlagsMod;

    int32_t mLastMouseX = 0;  // position of the last touch event, in manager coordinates
    int32_t mLastMouseY = 0;
    int32_t mDownButtons = 0;  // pointer-button bits: 0 left (any touch down), 2 middle
    bool mMouseIn = false;     // a pointer is present: some touch is down
    int32_t mUpdateCnt = 0;    // update steps run over the tree
    std::array<bool, kKeyCodeCount> mKeyDown{};

private:
    friend class WidgetContainer;
    friend class Widget;

    struct TouchRecord {
        uint32_t mPlatformTouch;
        Widget* mWidget;  // null: the touch went down on nothing, or its widget left the tree
        int32_t mX;       // last position, in manager coordinates
        int32_t mY;
        bool mClaimed = false;  // a container took it over from the widget it went down on: it stays there
    };

    struct OverlayRequest {
        Widget* mWidget;  // null once it leaves the tree
        int32_t mPriority;
    };

    struct ModalLevel {
        Widget* mWidget;     // the base modal widget this level made
        Widget* mPrevModal;  // what it replaced
        Widget* mPrevFocus;
        FlagsMod mPrevFlags;
    };

    enum class Pass {
        Update,
        UpdateF,
        UpdateElapsed,
        Notice1,
        Notice2,
        Notice3,
        Notice4,
        Rotation,
        KeyboardWillShow,
        KeyboardDidShow,
        KeyboardWillHide,
        KeyboardDidHide,
    };

    struct PassArgs {
        Pass mPass;
        int32_t mInt = 0;
        float mFloat = 0.0f;
        double mDouble = 0.0;
        TRect<int32_t> mRect{};
    };

    void BroadcastNotice(Pass notice, int32_t value);
    void BroadcastKeyboard(Pass notice, const TRect<int32_t>& keyboard);
    void RunPass(const PassArgs& args);
    void RunPassOver(WidgetContainer& container, const WidgetContainer::ChildWalk* outer, const PassArgs& args,
                     bool& belowModal);
    static void CallPass(Widget& widget, const PassArgs& args);
    void DrawChildren(WidgetContainer& container, const WidgetContainer::ChildWalk* outer, Graphics& g,
                      bool& belowModal);
    /// Runs the overlay requests of the pass just drawn, in ascending priority, then in request order.
    void DrawOverlays();

    Widget* FindTarget(const WidgetContainer& container, int32_t x, int32_t y, bool& passedModal, int32_t* localX,
                       int32_t* localY) const;
    TouchRecord* FindTouch(uint32_t platformTouch);
    /// Tells the widget holding an erased touch that the touch is cancelled where it was last seen.
    void CancelCapture(const TouchRecord& record);
    void EraseTouch(uint32_t platformTouch);
    /// Runs a touch call on the widget, then clears its pressed flag once it holds no touch, unless the call
    /// took it out of the tree.
    template <typename Call>
    void DispatchRelease(Widget* widget, Call&& call);
    /// The touch in the widget's coordinates.
    static Touch LocalTouch(const Touch& touch, const Widget& widget);
    /// The innermost container of the touch's holder that claims the touch, or null.
    Widget* FindClaimant(const TouchRecord& record, const Touch& touch);
    /// Moves a touch to the container that claimed it; the former holder is told that the touch is cancelled.
    /// Answers whether the claimant still holds it afterwards.
    bool HandOver(uint32_t platformTouch, Widget* claimant);
    /// Runs a call on a widget and answers whether the widget is still in the tree afterwards.
    template <typename Call>
    bool DispatchKeep(Widget* widget, Call&& call);
    void NoteTouchPosition(const Touch& touch);
    void NoteTouchesDown();
    bool HoldsTouch(const Widget* widget) const;

    /// Called when a subtree joins this tree: points its widgets here and tells them, parents first.
    void AdoptSubtree(Widget* widget);
    /// Called when a subtree leaves this tree: forgets every reference into it and tells its widgets.
    void DisownSubtree(Widget* widget);
    void DropReferences(Widget* widget);
    /// Called by a widget's destructor while it still makes modal levels.
    void ForgetModal(Widget* widget);
    void PopModalLevelsTo(size_t index);

    WidgetAppLink* mApp;
    Image* mImage = nullptr;
    Widget* mFocusWidget = nullptr;
    Widget* mBaseModalWidget = nullptr;
    FlagsMod mBelowModalFlagsMod;
    std::vector<ModalLevel> mModalLevels;
    std::vector<TouchRecord> mTouches;
    TRect<int32_t> mMouseDestRect;
    TRect<int32_t> mMouseSourceRect;
    std::vector<Widget*> mDispatchTargets;  // widgets a touch call is running on; null once they leave the tree
    uint32_t mLastTouch = 0;                // the platform touch of the last touch event
    bool mDrawing = false;                  // the draw pass is running: overlays may be asked for
    std::vector<OverlayRequest> mOverlays;
    std::vector<GraphicsState> mDrawStates;  // the room of the draw pass's saved states, lent to each frame's context
};

}  // namespace Kavo
