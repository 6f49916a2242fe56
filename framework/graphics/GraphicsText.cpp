#include <algorithm>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

// Text of the drawing context. WriteString splits a string at its inline colour codes and hands each piece to the
// font; WriteWordWrapped lays a text out line by line through WriteStringClipped.
//
// A colour code is a caret, six hexadecimal digits RRGGBB and one closing character that is not looked at: eight
// characters in all. "^oldclr" and its closing character go back to the colour the text started with; a caret
// followed by "o" but not "oldclr" gives black; two carets stand for one. A switch keeps the current colour's alpha.
// With colour markup off a caret is an ordinary character.

namespace Kavo {

namespace {

constexpr wchar_t kMarkupCaret = L'^';
constexpr size_t kColorCodeLength = 8;  // the caret, six digits and the closing character
constexpr size_t kColorDigits = 6;
constexpr wchar_t kOldColorFirst = L'o';
constexpr wchar_t kOldColorWord[] = L"oldclr";

// A digit position holding anything but 0-9, A-F or a-f counts as 0.
uint32_t HexDigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return static_cast<uint32_t>(c - L'0');
    if (c >= L'a' && c <= L'f') return static_cast<uint32_t>(c - L'a' + 10);
    if (c >= L'A' && c <= L'F') return static_cast<uint32_t>(c - L'A' + 10);
    return 0;
}

// The packed colour a code at `caret` switches to; the caller has made sure that the whole code lies in the text.
uint32_t ColorCodeValue(const std::wstring& text, size_t caret, int32_t oldColor) {
    const size_t first = caret + 1;
    if (text[first] == kOldColorFirst) {
        return text.compare(first, kColorDigits, kOldColorWord) == 0 ? static_cast<uint32_t>(oldColor) : 0;
    }
    uint32_t value = 0;
    for (size_t i = first; i < first + kColorDigits; ++i) value = (value << 4) | HexDigitValue(text[i]);
    return value;
}

int32_t PackedColor(const Color& color) {
    return static_cast<int32_t>(color.ToInt());
}

}  // namespace

void Graphics::DrawString(const std::wstring& text, int32_t x, int32_t y) {
    if (mFont == nullptr) return;
    mFont->DrawString(this, x, y, text, GetFinalColor(), mClipRect);
}

int32_t Graphics::WriteString(const std::wstring& text, int32_t x, int32_t y, int32_t width,
                              Justification justification, bool draw, int32_t offset, int32_t length,
                              int32_t oldColor) {
    if (mFont == nullptr) return 0;
    if (oldColor == kCurrentColor) oldColor = PackedColor(GetFinalColor());
    if (draw && (justification == Justification::Right || justification == Justification::Center)) {
        const int32_t measured = WriteString(text, x, y, width, Justification::Left, false, offset, length, oldColor);
        x += justification == Justification::Right ? width - measured : (width - measured) / 2;
    }

    const auto size = static_cast<int32_t>(text.size());
    const int32_t begin = std::clamp(offset, 0, size);
    const int32_t end = length < 0 || length > size - begin ? size : begin + length;
    std::wstring piece;
    int32_t advance = 0;
    for (int32_t i = begin; i < end; ++i) {
        const wchar_t c = text[static_cast<size_t>(i)];
        if (c != kMarkupCaret || !mColorMarkup) {
            piece += c;
            continue;
        }
        if (i + 1 < end && text[static_cast<size_t>(i) + 1] == kMarkupCaret) {
            piece += kMarkupCaret;
            ++i;
            continue;
        }
        // A code that would run past the end stops the text there.
        if (i > end - static_cast<int32_t>(kColorCodeLength)) break;
        const uint32_t value = ColorCodeValue(text, static_cast<size_t>(i), oldColor);
        if (draw) {
            DrawString(piece, x + advance, y);
            SetColor(Color(value, GetColor().mAlpha));
        }
        // Each piece is measured alone, so no kerning applies across a colour switch.
        advance += mFont->StringWidth(piece);
        piece.clear();
        i += static_cast<int32_t>(kColorCodeLength) - 1;
    }
    if (draw) DrawString(piece, x + advance, y);
    return advance + mFont->StringWidth(piece);
}

int32_t Graphics::WriteStringClipped(const std::wstring& text, int32_t x, int32_t y, int32_t width,
                                     Justification justification, bool draw, int32_t offset, int32_t length,
                                     int32_t oldColor, int32_t limit) {
    if (mFont == nullptr) return 0;
    if (limit < offset + length) {
        length = limit - offset;
        if (length <= 0) return -1;
    }
    return WriteString(text, x, y, width, justification, draw, offset, length, oldColor);
}

int32_t Graphics::WriteWordWrapped(const TRect<int32_t>& rect, const std::wstring& text, int32_t lineSpacing,
                                   Justification justification, int32_t* maxWidth, int32_t limit, int32_t* lastWidth,
                                   int32_t* lineCount, bool draw) {
    if (mFont == nullptr) {
        if (maxWidth != nullptr) *maxWidth = 0;
        if (lineCount != nullptr) *lineCount = 0;
        return 0;
    }
    // Opaque white packed would be -1, the value that means "the current colour"; an opaque entry colour is
    // therefore passed without its alpha byte. Codes keep the current alpha in any case.
    const Color entryColor = GetColor();
    const int32_t oldColor =
        entryColor.mAlpha == 255 ? static_cast<int32_t>(entryColor.ToInt() & 0x00FFFFFFu) : PackedColor(entryColor);

    const auto length = static_cast<int32_t>(text.size());
    if (limit < 0) limit = length;
    if (lineSpacing == -1) lineSpacing = mFont->GetLineSpacing();
    int32_t curY = mFont->GetAscent() - mFont->GetAscentPadding();

    int32_t pos = 0;
    int32_t lineStart = 0;
    int32_t width = 0;  // advance of the current line
    wchar_t ch = 0;
    wchar_t prev = 0;
    int32_t spacePos = -1;
    int32_t maxLine = 0;
    int32_t indent = 0;
    int32_t breaks = 0;
    if (lastWidth != nullptr) indent = width = *lastWidth;

    const auto at = [&text](int32_t i) { return text[static_cast<size_t>(i)]; };
    while (pos < length) {
        ch = at(pos);
        if (ch == kMarkupCaret && mColorMarkup && pos + 1 < length) {
            if (at(pos + 1) != kMarkupCaret) {
                pos += static_cast<int32_t>(kColorCodeLength);  // a colour code takes no room
                continue;
            }
            ++pos;  // the pair measures as one caret
        } else if (ch == L' ') {
            spacePos = pos;
        } else if (ch == L'\n') {
            width = rect.width + 1;  // forces the break
            spacePos = pos;
            ++pos;
        }
        width += mFont->CharWidthKern(ch, prev);
        prev = ch;
        if (width <= rect.width) {
            ++pos;
            continue;
        }

        ++breaks;
        int32_t lineWidth = 0;
        if (spacePos == -1) {
            if (pos < lineStart + 1) ++pos;  // every line takes at least one character
            const int32_t written = WriteStringClipped(text, rect.x + indent, rect.y + curY, rect.width, justification,
                                                       draw, lineStart, pos - lineStart, oldColor, limit);
            if (written < 0) break;
            if (maxWidth != nullptr && written > *maxWidth) *maxWidth = written;
            if (lastWidth != nullptr) *lastWidth = written;
            lineWidth = written;
        } else {
            // Only lines broken at a space are culled against the clip.
            const int32_t baseline = rect.y + curY + PixelTransY();
            if (baseline >= mClipRect.y && baseline < mClipRect.y + mClipRect.height + lineSpacing) {
                WriteStringClipped(text, rect.x + indent, rect.y + curY, rect.width, justification, draw, lineStart,
                                   spacePos - lineStart, oldColor, limit);
            }
            lineWidth = width + indent;
            if (lineWidth < 0) break;
            pos = spacePos + 1;
            if (ch != L'\n') {
                while (pos < length && at(pos) == L' ') ++pos;
            }
        }
        maxLine = std::max(maxLine, lineWidth);
        lineStart = pos;
        spacePos = -1;
        width = 0;
        prev = 0;
        indent = 0;
        curY += lineSpacing;
    }

    if (lineStart < length) {
        const int32_t written = WriteStringClipped(text, rect.x + indent, rect.y + curY, rect.width, justification,
                                                   draw, lineStart, length - lineStart, oldColor, limit);
        if (written >= 0) {
            maxLine = std::max(maxLine, written);
            if (maxWidth != nullptr && written > *maxWidth) *maxWidth = written;
            if (lastWidth != nullptr) *lastWidth = written;
            curY += lineSpacing;
        }
    } else if (ch == L'\n') {
        curY += lineSpacing;
        if (lastWidth != nullptr) *lastWidth = 0;
    }

    SetColor(entryColor);
    if (maxWidth != nullptr) *maxWidth = maxLine;
    if (lineCount != nullptr) *lineCount = breaks;
    return curY + mFont->GetDescent() - lineSpacing;
}

int32_t Graphics::GetWordWrappedHeight(int32_t width, const std::wstring& text, int32_t lineSpacing, int32_t* maxWidth,
                                       int32_t* lineCount) {
    Graphics scratch;
    scratch.SetFont(mFont);
    return scratch.WriteWordWrapped(TRect<int32_t>(0, 0, width, 0), text, lineSpacing, Justification::Left, maxWidth,
                                    -1, nullptr, lineCount, true);
}

}  // namespace Kavo
