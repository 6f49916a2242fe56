#include "game/engine/FormattedText.h"

#include <algorithm>
#include <vector>

#include "framework/foundation/Log.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "game/engine/ContentLog.h"
#include "game/engine/StringTable.h"
#include "game/engine/TextStyles.h"

namespace {

/// The look a piece of text is drawn in: the caller's font and colour as its style overrides them.
struct Look {
    Kavo::Font* font = nullptr;
    Kavo::Color color;
    int32_t spacingAdjustment = 0;
};

/// A run of characters in one look.
struct Piece {
    std::wstring text;
    size_t look = 0;
};

struct Line {
    std::vector<Piece> pieces;
    size_t startLook = 0;  // the look of the line's first character, or the look in effect when it is empty
    bool started = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
};

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) narrow.push_back(static_cast<char>(c));
    return narrow;
}

/// Lays a formatted text out in lines no wider than the width, breaking at spaces and newlines.
class FormattedLayout {
public:
    FormattedLayout(Kavo::Font* font, const Kavo::Color& color, int32_t width) : mWidth(width) {
        mLooks.push_back(Look{font, color, 0});
        mBase = mLooks.front();
        mLines.emplace_back();
    }

    void Build(const std::wstring& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const wchar_t c = text[i];
            if (c == L'{') {
                const size_t close = text.find(L'}', i + 1);
                if (close != std::wstring::npos && SwitchStyle(text.substr(i + 1, close - i - 1))) {
                    i = close;
                    continue;
                }
            }
            if (c == L'\n') {
                EndWord();
                EndLine();
            } else if (c == L' ') {
                EndWord();
                mSpaces.push_back(Piece{L" ", mCurrent});
            } else {
                if (mWord.empty() || mWord.back().look != mCurrent) mWord.push_back(Piece{L"", mCurrent});
                mWord.back().text.push_back(c);
            }
        }
        EndWord();
        FinishLine(mLines.back());
    }

    const std::vector<Line>& Lines() const { return mLines; }
    const Look& LookOf(size_t index) const { return mLooks[index]; }

    int32_t Height() const {
        int32_t height = 0;
        for (const Line& line : mLines) height += line.height;
        return height;
    }

private:
    /// A tag that names a style switches to it; any other tag is text, logged once.
    bool SwitchStyle(const std::wstring& name) {
        const TextStyle* style = GetTextStyleTable().Find(name);
        if (style == nullptr) {
            LogContentErrorOnce("text style", Narrow(name), "Unknown text style {" + Narrow(name) + "}");
            return false;
        }
        Look look = mBase;
        if (style->font != nullptr && *style->font != nullptr) look.font = *style->font;
        if (style->color) look.color = *style->color;
        look.spacingAdjustment = style->spacingAdjustment;
        mLooks.push_back(look);
        mCurrent = mLooks.size() - 1;
        return true;
    }

    static int32_t Measure(const Look& look, const std::wstring& text) {
        return look.font == nullptr ? 0 : look.font->StringWidth(text);
    }

    int32_t MeasurePieces(const std::vector<Piece>& pieces) const {
        int32_t width = 0;
        for (const Piece& piece : pieces) width += Measure(mLooks[piece.look], piece.text);
        return width;
    }

    /// Places the word gathered so far, with the spaces before it, on this line or, past the width, on the next.
    void EndWord() {
        if (mWord.empty()) {
            if (!mLines.back().started) mSpaces.clear();  // spaces that lead a wrapped line are dropped
            return;
        }
        Line* line = &mLines.back();
        const int32_t spaceWidth = line->started ? MeasurePieces(mSpaces) : 0;
        const int32_t wordWidth = MeasurePieces(mWord);
        if (line->started && line->width + spaceWidth + wordWidth > mWidth) {
            EndLine();
            line = &mLines.back();
        } else if (line->started) {
            Append(*line, mSpaces);
            line->width += spaceWidth;
        }
        mSpaces.clear();
        if (!line->started) {
            line->started = true;
            line->startLook = mWord.front().look;
        }
        Append(*line, mWord);
        line->width += wordWidth;
        mWord.clear();
    }

    static void Append(Line& line, const std::vector<Piece>& pieces) {
        for (const Piece& piece : pieces) {
            if (!line.pieces.empty() && line.pieces.back().look == piece.look) {
                line.pieces.back().text += piece.text;
            } else {
                line.pieces.push_back(piece);
            }
        }
    }

    void EndLine() {
        mSpaces.clear();
        FinishLine(mLines.back());
        mLines.emplace_back();
    }

    /// A line is as tall as the line spacing of its tallest font, plus its style's adjustment.
    void FinishLine(Line& line) {
        if (!line.started) line.startLook = mCurrent;
        int32_t spacing = 0;
        int32_t ascent = 0;
        const auto consider = [&](const Look& look) {
            if (look.font == nullptr) return;
            spacing = std::max(spacing, look.font->GetLineSpacing());
            ascent = std::max(ascent, look.font->GetAscent());
        };
        consider(mLooks[line.startLook]);
        for (const Piece& piece : line.pieces) consider(mLooks[piece.look]);
        line.height = spacing + mLooks[line.startLook].spacingAdjustment;
        line.ascent = ascent;
    }

    int32_t mWidth;
    Look mBase;
    std::vector<Look> mLooks;
    size_t mCurrent = 0;
    std::vector<Line> mLines;
    std::vector<Piece> mWord;
    std::vector<Piece> mSpaces;
};

bool DrawsSomewhere(const Kavo::Graphics* g) {
    return g != nullptr && g->mDestImage != nullptr && g->mDestImage != Kavo::Graphics::GetEmptyImage();
}

bool CentresVertically(TextJustify justify) {
    return justify == TextJustify::LeftMiddle || justify == TextJustify::RightMiddle ||
           justify == TextJustify::CenterMiddle;
}

bool AlignsRight(TextJustify justify) {
    return justify == TextJustify::Right || justify == TextJustify::RightMiddle;
}

bool Centres(TextJustify justify) {
    return justify == TextJustify::Center || justify == TextJustify::CenterMiddle;
}

/// Draws the text in the font and colour at (x, y), leaving the context's own font and colour as they were.
void DrawIn(Kavo::Graphics* g, Kavo::Font* font, const Kavo::Color& color, const std::wstring& text, int32_t x,
            int32_t y) {
    Kavo::Font* savedFont = g->GetFont();
    const Kavo::Color savedColor = g->GetColor();
    g->SetFont(font);
    g->SetColor(color);
    g->DrawString(text, x, y);
    g->SetColor(savedColor);
    g->SetFont(savedFont);
}

}  // namespace

int32_t DrawFormattedTextInRect(Kavo::Graphics* g, const std::wstring& text, const Kavo::TRect<int32_t>& rect,
                                Kavo::Font* font, const Kavo::Color& color, TextJustify justify, bool clip, bool draw,
                                bool noTranslate) {
    FormattedLayout layout(font, color, rect.width);
    layout.Build(noTranslate ? text : StringTable::Translate(text));
    const int32_t height = layout.Height();
    if (!draw || !DrawsSomewhere(g)) return height;

    int32_t top = rect.y;
    if (CentresVertically(justify)) top += (rect.height - height) / 2;
    const int32_t bottom = rect.y + rect.height;
    int32_t lineTop = top;
    int32_t baseline = top + (layout.Lines().empty() ? 0 : layout.Lines().front().ascent);
    for (const Line& line : layout.Lines()) {
        if (clip && lineTop >= bottom) break;
        int32_t x = rect.x;
        if (AlignsRight(justify)) x = rect.x + rect.width - line.width;
        if (Centres(justify)) x = rect.x + (rect.width - line.width) / 2;
        for (const Piece& piece : line.pieces) {
            const Look& look = layout.LookOf(piece.look);
            if (look.font == nullptr) continue;
            DrawIn(g, look.font, look.color, piece.text, x, baseline);
            x += look.font->StringWidth(piece.text);
        }
        lineTop += line.height;
        baseline += line.height;
    }
    return height;
}

void DrawStringJustified(Kavo::Graphics* g, const std::wstring& text, int32_t x, int32_t y, Kavo::Font* font,
                         const Kavo::Color& color, TextJustify justify) {
    if (g == nullptr || font == nullptr) return;
    const std::wstring shown = StringTable::Translate(text);
    if (AlignsRight(justify)) x -= font->StringWidth(shown);
    if (Centres(justify)) x -= font->StringWidth(shown) / 2;
    DrawIn(g, font, color, shown, x, y);
}
