#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/Touch.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/KeyCode.h"
#include "framework/widgets/WidgetContainer.h"
#include "framework/widgets/WidgetFlags.h"

namespace Kavo {

class Graphics;
enum class Justification : int32_t;

/// What Layout sets from its reference widget, one bit each; applied in ascending bit order.
enum class LayoutFlag : uint32_t {
    SameWidth = 1,    // width = reference width + dw
    SameHeight = 2,   // height = reference height + dh
    Above = 256,      // y = reference y + dy - own height: directly above the reference
    SameLeft = 4096,  // x = reference x + dx
};

constexpr uint32_t LayoutBit(LayoutFlag flag) {
    return static_cast<uint32_t>(flag);
}

/// The base of everything on screen: a rectangle in its parent's coordinates with a priority, visible and
/// enabled flags, the widget flags and the virtual operations through which the widget manager drives it. A new
/// widget has a zero rectangle, is visible, enabled, clipped and takes touches.
///
/// The manager hands touches to the base touch operations, which turn them into the mouse operations most
/// widgets override: a touch-down becomes MouseDown(x, y, 0, 1) (a touch is the left button, clicked once),
/// which calls MouseDown(x, y, 1); a move becomes MouseDrag(x, y) and a lift MouseUp(x, y, 1). They keep the over
/// flag, with MouseEnter and MouseLeave on each change. Positions reaching a widget are in its own coordinates.
///
/// Every override of Update calls the base first: it counts the widget's updates, which animations read.
class Widget : public WidgetContainer {
public:
    Widget() = default;
    /// Takes the widget out of its parent, and out of the manager's focus, touch captures and modal stack.
    ~Widget() override;

    // ---- Place and state ----------------------------------------------------------------------------------------

    virtual void SetVisible(bool visible);
    virtual void SetDisabled(bool disabled);
    /// Places the widget at (x, y) with its current size.
    virtual void Move(int32_t x, int32_t y);
    virtual void Resize(int32_t x, int32_t y, int32_t width, int32_t height);
    void Resize(const TRect<int32_t>& rect) { Resize(rect.x, rect.y, rect.width, rect.height); }
    /// Changes the priority and moves the widget to its new place among its siblings.
    void SetPriority(int32_t priority);
    int32_t GetPriority() const { return mPriority; }

    bool HasFlag(WidgetFlag flag) const { return (mWidgetFlags & FlagBit(flag)) != 0; }
    void SetFlag(WidgetFlag flag, bool on);
    void SetClip(bool clip) { SetFlag(WidgetFlag::Clip, clip); }
    bool GetClip() const { return HasFlag(WidgetFlag::Clip); }

    /// The area that takes touches, in the widget's own coordinates: (0, 0, width, height) shrunk by the hit
    /// insets. A widget may widen it beyond its rectangle (negative insets).
    virtual TRect<int32_t> GetInsetRect() const;
    /// A second say on a hit inside the inset rectangle, for widgets with holes; every point by default.
    virtual bool IsPointVisible(int32_t x, int32_t y) const;

    /// Places the widget relative to a reference widget by the LayoutFlag bits; the reference's position counts
    /// as (0, 0) when it is this widget's parent. Null places nothing.
    void Layout(uint32_t flags, const Widget* reference, int32_t dx, int32_t dy, int32_t dw, int32_t dh);

    // ---- Colours ------------------------------------------------------------------------------------------------

    /// Sets one entry of the colour list, growing it as needed; what each entry means is the widget's own.
    virtual void SetColor(int32_t index, const Color& color);
    /// Replaces the colour list with rows of (red, green, blue), opaque, or (red, green, blue, alpha).
    void SetColors(const int32_t (*rows)[3], int32_t count);
    void SetColors(const int32_t (*rows)[4], int32_t count);
    /// An entry of the colour list; opaque black past its end.
    const Color& GetColor(int32_t index) const;
    /// An entry of the colour list, or the fallback past its end.
    const Color& GetColor(int32_t index, const Color& fallback) const;

    WidgetContainer* GetParentContainer() const override { return mParent; }
    /// Marks the widget for redrawing unless its mark-dirty flag, as the modal stack makes it, is clear.
    void MarkDirty() override;
    using WidgetContainer::MarkDirty;

    // ---- Text, in the context's font and colour ---------------------------------------------------------------------

    /// The height the text takes wrapped to the width; line spacing -1 is the font's.
    int32_t GetWordWrappedHeight(Graphics* g, int32_t width, const std::wstring& text, int32_t lineSpacing);
    /// Writes the text wrapped into the rectangle and returns the height it took.
    int32_t WriteWordWrapped(Graphics* g, const TRect<int32_t>& rect, const std::wstring& text, int32_t lineSpacing,
                             Justification justification);
    /// Writes one line centred across the widget, its baseline at y.
    void WriteCenteredLine(Graphics* g, int32_t y, const std::wstring& line);

    // ---- Passes -------------------------------------------------------------------------------------------------

    /// Once per update step (10 ms): counts the update.
    virtual void Update();
    /// The fractional update, only in the application's vertical-sync mode.
    virtual void UpdateF(float fraction);
    /// Once per frame after its update steps: their length in seconds and their number.
    virtual void UpdateElapsed(double stepSeconds, int32_t steps);
    /// Draws the widget at its own origin; the children are drawn after it, above it.
    virtual void Draw(Graphics* g);
    /// Runs after the whole draw pass when asked for by DeferOverlay, with the widget's translation and no clip
    /// from its parents.
    virtual void DrawOverlay(Graphics* g);
    /// Asks, during the draw pass, for a DrawOverlay call once the pass is over. Requests run in ascending
    /// priority, then in the order they came. Outside the draw pass, and outside a tree, it does nothing.
    void DeferOverlay(int32_t priority = 0);
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);

    // ---- Keys and focus -----------------------------------------------------------------------------------------

    virtual void KeyChar(wchar_t character);
    virtual void KeyDown(KeyCode key);
    virtual void KeyUp(KeyCode key);
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void GamepadButtonDown(int32_t button, int32_t player, bool repeat);
    virtual void GamepadButtonUp(int32_t button, int32_t player, bool repeat);
    virtual void GamepadAxisMove(int32_t axis, int32_t player, float value);

    // ---- Touches and the mouse forms ----------------------------------------------------------------------------

    /// The touch operations get the touch in the widget's coordinates; the widget holds it until it ends or is
    /// cancelled, wherever the finger goes.
    virtual void TouchBegan(const Touch& touch);
    virtual void TouchMoved(const Touch& touch);
    virtual void TouchEnded(const Touch& touch);
    /// The held touch is cancelled: the over flag clears with a MouseLeave, and no MouseUp comes.
    virtual void TouchesCanceled(const Touch& touch);

    virtual void MouseDown(int32_t x, int32_t y, int32_t clickCount);
    /// Button 0 is the left one (every touch); passes (x, y, clickCount) to the three-argument form.
    virtual void MouseDown(int32_t x, int32_t y, int32_t buttonNum, int32_t clickCount);
    virtual void MouseUp(int32_t x, int32_t y, int32_t clickCount);
    virtual void MouseDrag(int32_t x, int32_t y);
    virtual void MouseEnter();
    virtual void MouseLeave();
    /// Wheel steps under the pointer at (x, y), in the widget's coordinates: positive turned away from the player
    /// (the content moves towards its start). Answers whether the widget scrolled; the manager offers the steps
    /// to the innermost widget under the pointer first, then to each container outwards until one takes them.
    virtual bool MouseWheel(int32_t x, int32_t y, int32_t steps);
    /// Asked of every widget that holds, inside itself, the widget holding a touch, innermost first, when that
    /// touch begins or moves (the touch in this widget's coordinates, with its phase). Answering true takes the
    /// touch over: the former holder gets TouchesCanceled, and this widget gets the touch's further calls,
    /// starting with this one (TouchBegan or TouchMoved). A claimed touch stays put: nobody is asked again.
    /// Scrollers claim a touch that drags past the slop.
    virtual bool ClaimsTouch(const Touch& touch);

    // ---- Broadcasts ---------------------------------------------------------------------------------------------

    /// Four notices that carry an int, passed to every widget of the tree; they have no fixed meaning.
    virtual void Notice1(int32_t value);
    virtual void Notice2(int32_t value);
    virtual void Notice3(int32_t value);
    virtual void Notice4(int32_t value);
    /// The interface angle in degrees while the interface turns.
    virtual void InterfaceRotated(float degrees);
    /// The platform keyboard's rectangle, in view points, as it comes and goes.
    virtual void KeyboardWillShow(const TRect<int32_t>& keyboard);
    virtual void KeyboardDidShow(const TRect<int32_t>& keyboard);
    virtual void KeyboardWillHide(const TRect<int32_t>& keyboard);
    virtual void KeyboardDidHide(const TRect<int32_t>& keyboard);

    int32_t mPriority = 0;
    int32_t mUpdateCnt = 0;  // updates since the widget was made
    uint32_t mWidgetFlags = kDefaultWidgetFlags;
    Insets mMouseInsets;  // hit insets: shrink (or, negative, widen) the touch area
    bool mVisible = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsDown = false;  // a touch that went down on the widget is held
    bool mIsOver = false;  // the held touch is over the widget's touch area
    bool mHasAlpha = false;
    bool mHasTransparencies = false;
    WidgetContainer* mParent = nullptr;
    std::vector<Color> mColors;

private:
    friend class WidgetContainer;
    friend class WidgetManager;

    /// True where a touch would hit the widget: inside the inset rectangle, and visible there.
    bool IsInTouchArea(int32_t x, int32_t y) const;
    /// Sets the over flag, with MouseEnter or MouseLeave when it changes.
    void SetOver(bool over);

    WidgetManager* mModalManager = nullptr;  // whose modal stack holds the widget
    int32_t mModalLevels = 0;                // how many levels of that stack it made
};

}  // namespace Kavo
