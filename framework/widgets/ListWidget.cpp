/*
 * Keeps a column of text lines, scrolls it in pixels and turns touches into taps or drags. A press
 * records its height and the scroll position; moves then either shift the highlight or, past the
 * slop, become a drag, and the release reports a line only if no drag began. Selection, highlight
 * and scroll position refer to the lines by index or pixel, so adding and removing lines has to
 * correct them. Drawing and hit testing share the same line height and scroll position, which
 * keeps a tap on the line seen under the finger.
 */
#include "framework/widgets/ListWidget.h"

#include <algorithm>
#include <cstdlib>

#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/widgets/ListListener.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {

namespace {

// Returned by reference for a bad index, so it has to outlive the call.
const std::wstring kEmptyLine;

}  // namespace

ListWidget::ListWidget(int32_t id, Font* font, ListListener* listener) : mId(id), mListener(listener), mFont(font) {
    SetFlag(WidgetFlag::TakesFocus, true);
}

// ---- Lines --------------------------------------------------------------------------------------------------------

int32_t ListWidget::AddLine(const std::wstring& text, bool sorted) {
    auto place = mLines.end();
    if (sorted) {
        // Stopping at the first strictly greater line puts a new line after those equal to it. The
        // result is in order only if the lines already were.
        place = std::find_if(mLines.begin(), mLines.end(),
                             [&](const Line& line) { return WideCompareNoCase(line.mText.c_str(), text.c_str()) > 0; });
    }
    // The index is taken before the insertion, which may invalidate the iterator.
    const auto index = static_cast<int32_t>(place - mLines.begin());
    // The line stores its own colour, so a later change to the list's text colour leaves it as it
    // is.
    mLines.insert(place, Line{text, GetColor(static_cast<int32_t>(ListColor::Text))});
    LineInserted(index);
    MarkDirty();
    return index;
}

void ListWidget::SetLine(int32_t index, const std::wstring& text) {
    if (index < 0 || index >= GetLineCount()) return;
    mLines[static_cast<size_t>(index)].mText = text;
    MarkDirty();
}

const std::wstring& ListWidget::GetStringAt(int32_t index) const {
    if (index < 0 || index >= GetLineCount()) return kEmptyLine;
    return mLines[static_cast<size_t>(index)].mText;
}

void ListWidget::RemoveLine(int32_t index) {
    if (index < 0 || index >= GetLineCount()) return;
    mLines.erase(mLines.begin() + index);
    LineRemoved(index);
    // Fewer lines may lower the maximum scroll, so the current position is clamped again. This
    // marks nothing dirty when the position holds, hence the call below.
    SetScrollPosition(mScrollPosition);
    MarkDirty();
}

void ListWidget::RemoveAll() {
    mLines.clear();
    mSelectIdx = kNone;
    mHiliteIdx = kNone;
    mScrollPosition = 0;
    MarkDirty();
}

void ListWidget::LineInserted(int32_t index) {
    // The line that was at the index has moved down too, hence >=: with 2 selected, inserting at 2
    // makes it 3. kNone is below every index and stays.
    if (mSelectIdx >= index) ++mSelectIdx;
    if (mHiliteIdx >= index) ++mHiliteIdx;
}

void ListWidget::LineRemoved(int32_t index) {
    // With 4 selected, removing 1 gives 3, removing 4 gives kNone, and removing 6 changes nothing.
    const auto follow = [index](int32_t& remembered) {
        if (remembered == index) {
            remembered = kNone;
        } else if (remembered > index) {
            --remembered;
        }
    };
    follow(mSelectIdx);
    follow(mHiliteIdx);
}

void ListWidget::SetSelect(int32_t index) {
    const int32_t selected = index >= 0 && index < GetLineCount() ? index : kNone;
    if (selected == mSelectIdx) return;
    mSelectIdx = selected;
    MarkDirty();
}

void ListWidget::SetHilite(int32_t index) {
    if (index == mHiliteIdx) return;
    mHiliteIdx = index;
    MarkDirty();
}

// ---- Geometry and looks -------------------------------------------------------------------------------------------

int32_t ListWidget::GetLineHeight() const {
    if (mItemHeight != kFontLineHeight) return mItemHeight;
    // Without a font text lines take no height of their own.
    return mFont != nullptr ? mFont->GetHeight() : 0;
}

int32_t ListWidget::GetLineAt(int32_t y) const {
    const int32_t lineHeight = GetLineHeight();
    if (lineHeight <= 0 || y < 0 || y >= mHeight) return kNone;
    const int32_t line = (y + mScrollPosition) / lineHeight;
    return line < GetLineCount() ? line : kNone;
}

int32_t ListWidget::GetMaxScrollPosition() const {
    return std::max(0, GetLineCount() * GetLineHeight() - mHeight);
}

void ListWidget::SetScrollPosition(int32_t position) {
    const int32_t clamped = std::clamp(position, 0, GetMaxScrollPosition());
    if (clamped == mScrollPosition) return;
    mScrollPosition = clamped;
    MarkDirty();
}

int32_t ListWidget::GetTextX(int32_t textWidth) const {
    if (mJustify == kJustifyLeft) return kTextIndent;
    if (mJustify == kJustifyCentre) return (mWidth - textWidth) / 2;
    return mWidth - textWidth - kTextIndent;
}

Color ListWidget::GetLineTextColor(int32_t index) const {
    const auto selectedText = static_cast<int32_t>(ListColor::SelectedText);
    // A palette too short to hold the selected text colour lets the selected line fall through to
    // the highlight colour or its own.
    if (index == mSelectIdx && static_cast<int32_t>(mColors.size()) > selectedText) return GetColor(selectedText);
    if (index == mHiliteIdx) return GetColor(static_cast<int32_t>(ListColor::HighlightedText));
    if (index < 0 || index >= GetLineCount()) return GetColor(static_cast<int32_t>(ListColor::Text));
    return mLines[static_cast<size_t>(index)].mColor;
}

// ---- Touches ------------------------------------------------------------------------------------------------------

void ListWidget::MouseDown(int32_t, int32_t y, int32_t) {
    mDownY = y;
    mDownScroll = mScrollPosition;
    mDragging = false;
    SetHilite(GetLineAt(y));
}

void ListWidget::MouseDrag(int32_t, int32_t y) {
    if (!mDragging) {
        const int32_t slop = mWidgetManager != nullptr ? mWidgetManager->GetTouchSlop() : 0;
        // Lines that fit have nothing to scroll: the touch stays a tap wherever it goes.
        if (GetMaxScrollPosition() == 0 || std::abs(y - mDownY) <= slop) {
            // Until the slop is passed the highlight follows the finger from line to line, and
            // goes out while the finger is off the list.
            SetHilite(mIsOver ? GetLineAt(y) : kNone);
            return;
        }
        // Holds until the touch ends, so coming back within the slop does not make it a tap again.
        mDragging = true;
        SetHilite(kNone);
    }
    // Measured from the press, not the last move, so clamping at an end adds no drift: pressed at
    // 100 with scroll 40, a finger at 70 gives 70.
    SetScrollPosition(mDownScroll - (y - mDownY));
}

void ListWidget::MouseUp(int32_t, int32_t y, int32_t clickCount) {
    // Read before the drag flag is cleared on the next line.
    const bool tapped = !mDragging && mIsOver;
    mDragging = false;
    SetHilite(kNone);
    if (!tapped || mDisabled) return;
    const int32_t line = GetLineAt(y);
    if (line != kNone && mListener != nullptr) mListener->ListClicked(mId, line, clickCount);
}

void ListWidget::TouchesCanceled(const Touch& touch) {
    mDragging = false;
    SetHilite(kNone);
    Widget::TouchesCanceled(touch);
}

bool ListWidget::MouseWheel(int32_t, int32_t, int32_t steps) {
    const int32_t before = mScrollPosition;
    // Positive steps move towards the top. The result is false when the list is already at that
    // end and did not move.
    SetScrollPosition(mScrollPosition - steps * kWheelLines * GetLineHeight());
    return mScrollPosition != before;
}

// ---- Drawing ------------------------------------------------------------------------------------------------------

void ListWidget::Draw(Graphics* g) {
    const auto colour = [this](ListColor which) { return GetColor(static_cast<int32_t>(which)); };
    g->SetColor(colour(ListColor::Background));
    g->FillRect(0, 0, mWidth, mHeight);
    if (mDrawOutline) {
        g->SetColor(colour(ListColor::Outline));
        g->DrawRect(0, 0, mWidth - 1, mHeight - 1);
    }
    const int32_t lineHeight = GetLineHeight();
    if (lineHeight <= 0) return;
    g->SetFont(mFont);
    const int32_t first = mScrollPosition / lineHeight;
    for (int32_t line = first; line < GetLineCount(); ++line) {
        const int32_t top = line * lineHeight - mScrollPosition;
        if (top >= mHeight) break;
        if (line == mSelectIdx) {
            g->SetColor(colour(ListColor::SelectionBar));
            g->FillRect(0, top, mWidth, lineHeight);
        }
        // With a fixed item height and no font, the selection bar is still drawn but no text.
        if (mFont == nullptr) continue;
        const std::wstring& text = mLines[static_cast<size_t>(line)].mText;
        g->SetColor(GetLineTextColor(line));
        // The font's line is centred in the list's line, its baseline at the ascent.
        g->DrawString(text, GetTextX(mFont->StringWidth(text)),
                      top + (lineHeight - mFont->GetHeight()) / 2 + mFont->GetAscent());
    }
    DrawScrollBar(g);
}

// As long as the list is of its lines, at the right edge, as far down as the lines are scrolled.
void ListWidget::DrawScrollBar(Graphics* g) {
    const int32_t maxScroll = GetMaxScrollPosition();
    if (maxScroll <= 0) return;
    const int32_t contentHeight = GetLineCount() * GetLineHeight();
    // A height of 100 over 400 pixels of lines gives a bar of 25; scrolled 150 of 300, it starts
    // at 37. The products are taken in 64 bits so that they cannot overflow before the division.
    const int32_t barHeight = static_cast<int32_t>(static_cast<int64_t>(mHeight) * mHeight / contentHeight);
    const int32_t barY =
        static_cast<int32_t>(static_cast<int64_t>(mScrollPosition) * (mHeight - barHeight) / maxScroll);
    g->SetColor(GetColor(static_cast<int32_t>(ListColor::Outline)));
    g->FillRect(mWidth - kScrollBarWidth, barY, kScrollBarWidth, barHeight);
}

}  // namespace Kavo
