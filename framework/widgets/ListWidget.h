#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/ValueTypes.h"
#include "framework/widgets/Widget.h"

namespace Kavo {

class Font;
class ListListener;

/// The colours of a list, by index. The selected line's own text colour is optional.
enum class ListColor : int32_t {
    Background = 0,
    Outline = 1,  // also the scroll bar
    Text = 2,
    HighlightedText = 3,  // the line under a held finger
    SelectionBar = 4,
    SelectedText = 5,
};

/// A column of text lines, one per item, that the player taps. A tap reports the line to the listener, which
/// selects it if it wants to: the list never selects on its own. Lines that overflow the list scroll with the
/// finger: a touch that moves past the touch slop drags the lines and taps nothing.
class ListWidget : public Widget {
public:
    static constexpr int32_t kNone = -1;
    static constexpr int32_t kFontLineHeight = -1;  // line height taken from the font
    static constexpr int32_t kJustifyLeft = 0;
    static constexpr int32_t kJustifyCentre = 1;   // any other value is right
    static constexpr int32_t kTextIndent = 4;      // from the left or right edge
    static constexpr int32_t kScrollBarWidth = 3;  // at the right edge, while the lines overflow
    static constexpr int32_t kWheelLines = 3;

    ListWidget(int32_t id, Font* font, ListListener* listener);

    /// Appends the line, or with sorted puts it before the first line that is greater, ignoring case. Returns its
    /// index; the selected and highlighted lines stay on their lines.
    int32_t AddLine(const std::wstring& text, bool sorted);
    void SetLine(int32_t index, const std::wstring& text);
    int32_t GetLineCount() const { return static_cast<int32_t>(mLines.size()); }
    /// The text of a line; empty for an index out of range.
    const std::wstring& GetStringAt(int32_t index) const;
    /// Removes a line; a selected or highlighted line that goes becomes none.
    void RemoveLine(int32_t index);
    void RemoveAll();
    /// Selects a line, or none with kNone; an index out of range selects none.
    void SetSelect(int32_t index);
    int32_t GetSelect() const { return mSelectIdx; }
    int32_t GetHilite() const { return mHiliteIdx; }

    int32_t GetLineHeight() const;
    /// The line at a point of the list, or kNone.
    int32_t GetLineAt(int32_t y) const;
    /// Pixels the lines are scrolled up by.
    int32_t GetScrollPosition() const { return mScrollPosition; }
    int32_t GetMaxScrollPosition() const;
    /// Where a line's text starts for a text of the given width, by the justification.
    int32_t GetTextX(int32_t textWidth) const;
    /// The colour a line's text is drawn in.
    Color GetLineTextColor(int32_t index) const;

    using Widget::MouseDown;
    void MouseDown(int32_t x, int32_t y, int32_t clickCount) override;
    void MouseDrag(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y, int32_t clickCount) override;
    void TouchesCanceled(const Touch& touch) override;
    bool MouseWheel(int32_t x, int32_t y, int32_t steps) override;
    /// The background, the outline when asked for, the bar behind the selected line, the lines in their colours,
    /// and the scroll bar while the lines overflow.
    void Draw(Graphics* g) override;

    int32_t mId;
    ListListener* mListener;  // not owned; may be null
    Font* mFont;              // not owned
    int32_t mJustify = kJustifyLeft;
    bool mDrawOutline = false;
    int32_t mItemHeight = kFontLineHeight;

private:
    struct Line {
        std::wstring mText;
        Color mColor;
    };

    /// Index shifts of the remembered lines after an insertion or a removal at an index.
    void LineInserted(int32_t index);
    void LineRemoved(int32_t index);
    void SetHilite(int32_t index);
    void SetScrollPosition(int32_t position);
    void DrawScrollBar(Graphics* g);

    std::vector<Line> mLines;
    int32_t mSelectIdx = kNone;
    int32_t mHiliteIdx = kNone;
    int32_t mScrollPosition = 0;
    // The held finger: where it went down, the scroll position then, and whether it has become a drag.
    int32_t mDownY = 0;
    int32_t mDownScroll = 0;
    bool mDragging = false;
};

}  // namespace Kavo
