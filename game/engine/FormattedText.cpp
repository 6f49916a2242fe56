#include "game/engine/FormattedText.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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

/// A run of characters in one look: a range of the laid-out text.
struct Piece {
    size_t start = 0;
    size_t length = 0;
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

constexpr size_t kStackStyleNameChars = 128;

/// Logs an unknown style tag once; a tag met every frame is narrowed on the stack to be looked up.
void LogUnknownStyle(std::wstring_view name) {
    std::array<char, kStackStyleNameChars> narrow{};
    if (name.size() <= narrow.size()) {
        for (size_t i = 0; i < name.size(); ++i) narrow[i] = static_cast<char>(name[i]);
        if (IsContentErrorLogged("text style", std::string_view(narrow.data(), name.size()))) return;
    }
    std::string text;
    for (const wchar_t c : name) text.push_back(static_cast<char>(c));
    LogContentErrorOnce("text style", text, "Unknown text style {" + text + "}");
}

/// Lays a formatted text out in lines no wider than the width, breaking at spaces and newlines. One layout serves
/// every call on its thread and keeps the room of its texts and lists, so that a text drawn every frame is laid
/// out without taking from the heap.
class FormattedLayout {
public:
    /// Starts a layout of the text that Text() holds, forgetting the last one but keeping its room.
    void Reset(Kavo::Font* font, const Kavo::Color& color, int32_t width) {
        mWidth = width;
        mLooks.clear();
        mLooks.push_back(Look{font, color, 0});
        mBase = mLooks.front();
        mCurrent = 0;
        mLineCount = 0;
        mWord.clear();
        mSpaces.clear();
        StartLine();
    }

    std::wstring& Text() { return mText; }

    void Build() {
        const std::wstring_view text(mText);
        for (size_t i = 0; i < text.size(); ++i) {
            const wchar_t c = text[i];
            if (c == L'{') {
                const size_t close = text.find(L'}', i + 1);
                if (close != std::wstring_view::npos && SwitchStyle(text.substr(i + 1, close - i - 1))) {
                    i = close;
                    continue;
                }
            }
            if (c == L'\n') {
                EndWord();
                EndLine();
            } else if (c == L' ') {
                EndWord();
                mSpaces.push_back(Piece{i, 1, mCurrent});
            } else {
                if (mWord.empty() || mWord.back().look != mCurrent) mWord.push_back(Piece{i, 0, mCurrent});
                ++mWord.back().length;
            }
        }
        EndWord();
        FinishLine(LastLine());
    }

    std::span<const Line> Lines() const { return {mLines.data(), mLineCount}; }
    const Look& LookOf(size_t index) const { return mLooks[index]; }

    /// The piece's characters, in a text kept for the purpose (the fonts take whole texts).
    const std::wstring& TextOf(const Piece& piece) {
        mPieceText.assign(mText, piece.start, piece.length);
        return mPieceText;
    }

    int32_t Height() const {
        int32_t height = 0;
        for (const Line& line : Lines()) height += line.height;
        return height;
    }

private:
    /// A tag that names a style switches to it; any other tag is text, logged once.
    bool SwitchStyle(std::wstring_view name) {
        const TextStyle* style = GetTextStyleTable().Find(name);
        if (style == nullptr) {
            LogUnknownStyle(name);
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

    int32_t Measure(const Piece& piece) {
        const Look& look = mLooks[piece.look];
        return look.font == nullptr ? 0 : look.font->StringWidth(TextOf(piece));
    }

    int32_t MeasurePieces(const std::vector<Piece>& pieces) {
        int32_t width = 0;
        for (const Piece& piece : pieces) width += Measure(piece);
        return width;
    }

    Line& LastLine() { return mLines[mLineCount - 1]; }

    /// Places the word gathered so far, with the spaces before it, on this line or, past the width, on the next.
    void EndWord() {
        if (mWord.empty()) {
            if (!LastLine().started) mSpaces.clear();  // spaces that lead a wrapped line are dropped
            return;
        }
        const int32_t spaceWidth = LastLine().started ? MeasurePieces(mSpaces) : 0;
        const int32_t wordWidth = MeasurePieces(mWord);
        Line* line = &LastLine();
        if (line->started && line->width + spaceWidth + wordWidth > mWidth) {
            EndLine();
            line = &LastLine();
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

    /// A piece that goes on where the line's last one ends, in its look, joins it.
    static void Append(Line& line, const std::vector<Piece>& pieces) {
        for (const Piece& piece : pieces) {
            if (!line.pieces.empty() && line.pieces.back().look == piece.look &&
                line.pieces.back().start + line.pieces.back().length == piece.start) {
                line.pieces.back().length += piece.length;
            } else {
                line.pieces.push_back(piece);
            }
        }
    }

    /// The next line, reusing one kept from an earlier layout when there is one.
    void StartLine() {
        if (mLineCount == mLines.size()) mLines.emplace_back();
        Line& line = mLines[mLineCount++];
        line.pieces.clear();
        line.startLook = 0;
        line.started = false;
        line.width = line.height = line.ascent = 0;
    }

    void EndLine() {
        mSpaces.clear();
        FinishLine(LastLine());
        StartLine();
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

    int32_t mWidth = 0;
    Look mBase;
    std::wstring mText;
    std::wstring mPieceText;
    std::vector<Look> mLooks;
    size_t mCurrent = 0;
    std::vector<Line> mLines;  // the first mLineCount are this layout's; the rest keep their room
    size_t mLineCount = 0;
    std::vector<Piece> mWord;
    std::vector<Piece> mSpaces;
};

FormattedLayout& ThreadLayout() {
    thread_local FormattedLayout layout;
    return layout;
}

/// Where DrawStringJustified puts a translated key; one per thread, kept with its room.
std::wstring& JustifiedScratch() {
    thread_local std::wstring scratch;
    return scratch;
}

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
    FormattedLayout& layout = ThreadLayout();
    layout.Reset(font, color, rect.width);
    if (noTranslate) {
        layout.Text().assign(text);
    } else {
        StringTable::TranslateInto(text, layout.Text());
    }
    layout.Build();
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
        for (size_t p = 0; p < line.pieces.size(); ++p) {
            const Look& look = layout.LookOf(line.pieces[p].look);
            if (look.font == nullptr) continue;
            const std::wstring& pieceText = layout.TextOf(line.pieces[p]);
            DrawIn(g, look.font, look.color, pieceText, x, baseline);
            // Only a piece that another follows on its line needs its width.
            if (p + 1 < line.pieces.size()) x += look.font->StringWidth(pieceText);
        }
        lineTop += line.height;
        baseline += line.height;
    }
    return height;
}

void DrawStringJustified(Kavo::Graphics* g, const std::wstring& text, int32_t x, int32_t y, Kavo::Font* font,
                         const Kavo::Color& color, TextJustify justify) {
    if (g == nullptr || font == nullptr) return;
    // Only a key needs a text of its own; anything else is drawn as it stands.
    std::wstring& translated = JustifiedScratch();
    const bool isKey = StringTable::IsKey(text);
    if (isKey) StringTable::TranslateInto(text, translated);
    const std::wstring& shown = isKey ? translated : text;
    if (AlignsRight(justify)) x -= font->StringWidth(shown);
    if (Centres(justify)) x -= font->StringWidth(shown) / 2;
    DrawIn(g, font, color, shown, x, y);
}

bool FormattedTextBlock::Holds(const std::wstring& text, Kavo::Font* font, const Kavo::Color& color,
                               int32_t width) const {
    return mLaidOut && mFont == font && mWidth == width && mColor == color && mText == text;
}

int32_t FormattedTextBlock::Draw(Kavo::Graphics* g, const std::wstring& text, const Kavo::TRect<int32_t>& rect,
                                 Kavo::Font* font, const Kavo::Color& color, TextJustify justify, bool clip) {
    if (!Holds(text, font, color, rect.width)) {
        mLaidOut = false;
        // A tag may name a style, whose font and colour can change between draws: such a text is never kept.
        if (text.find(L'{') != std::wstring::npos) {
            return DrawFormattedTextInRect(g, text, rect, font, color, justify, clip, true, true);
        }
        FormattedLayout& layout = ThreadLayout();
        layout.Reset(font, color, rect.width);
        layout.Text().assign(text);
        layout.Build();
        mRows.clear();
        mRuns.clear();
        for (const Line& line : layout.Lines()) {
            Row row{mRuns.size(), 0, line.width, line.height};
            int32_t offset = 0;
            for (size_t p = 0; p < line.pieces.size(); ++p) {
                const Look& look = layout.LookOf(line.pieces[p].look);
                if (look.font == nullptr) continue;
                Run run{layout.TextOf(line.pieces[p]), look.font, look.color, offset};
                if (p + 1 < line.pieces.size()) offset += look.font->StringWidth(run.text);
                mRuns.push_back(std::move(run));
                ++row.runCount;
            }
            mRows.push_back(row);
        }
        mHeight = layout.Height();
        mFirstAscent = layout.Lines().empty() ? 0 : layout.Lines().front().ascent;
        mText = text;
        mFont = font;
        mColor = color;
        mWidth = rect.width;
        mLaidOut = true;
    }
    if (!DrawsSomewhere(g)) return mHeight;

    int32_t top = rect.y;
    if (CentresVertically(justify)) top += (rect.height - mHeight) / 2;
    const int32_t bottom = rect.y + rect.height;
    int32_t lineTop = top;
    int32_t baseline = top + mFirstAscent;
    for (const Row& row : mRows) {
        if (clip && lineTop >= bottom) break;
        int32_t x = rect.x;
        if (AlignsRight(justify)) x = rect.x + rect.width - row.width;
        if (Centres(justify)) x = rect.x + (rect.width - row.width) / 2;
        for (size_t r = row.firstRun; r < row.firstRun + row.runCount; ++r) {
            const Run& run = mRuns[r];
            DrawIn(g, run.font, run.color, run.text, x + run.offset, baseline);
        }
        lineTop += row.height;
        baseline += row.height;
    }
    return mHeight;
}
