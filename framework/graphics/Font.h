#pragma once

#include <cstdint>
#include <string>

#include "framework/foundation/ValueTypes.h"

namespace Kavo {

class Graphics;
class ImageFont;

/// The font every text call and all layout code works with: four vertical metrics, string and character widths,
/// and drawing a string through a drawing context. The bitmap font and the system font derive from it; the base
/// holds the metrics, which the derived font sets when it is built, and answers the widths from StringWidth alone.
///
/// Callers read the metric fields directly as well as through the getters, which no font overrides.
class Font {
public:
    int32_t mAscent = 0;             // pixels from the top of a line to the baseline
    int32_t mAscentPadding = 0;      // part of the ascent that word-wrapped text leaves out above its first line
    int32_t mHeight = 0;             // line height in pixels
    int32_t mLineSpacingOffset = 0;  // added to the height for the distance between baselines

    Font() = default;
    Font(const Font&) = default;
    Font& operator=(const Font&) = delete;
    virtual ~Font() = default;

    /// This font as a bitmap font, or null.
    virtual ImageFont* AsImageFont();

    virtual int32_t GetAscent() const;
    virtual int32_t GetAscentPadding() const;
    /// Height minus ascent.
    virtual int32_t GetDescent() const;
    virtual int32_t GetHeight() const;
    virtual int32_t GetLineSpacingOffset() const;
    /// Height plus the line-spacing offset: the distance between baselines.
    virtual int32_t GetLineSpacing() const;

    /// The width of the text in pixels; the base has no glyphs and answers 0.
    virtual int32_t StringWidth(const std::wstring& text);
    /// The width of the one-character string.
    virtual int32_t CharWidth(wchar_t character);
    /// The advance of the character after the previous one (0 at the start of a line); the base keeps no kerning
    /// and answers CharWidth.
    virtual int32_t CharWidthKern(wchar_t character, wchar_t previous);
    /// Draws the text with its baseline starting at (x, y) in the context's untranslated space, in the colour the
    /// context chose (its final colour), within the context's clip rectangle; the glyphs go through the context.
    /// The base draws nothing.
    virtual void DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                            const TRect<int32_t>& clipRect);

    /// A new font equal to this one, owned by the caller.
    virtual Font* Duplicate() = 0;
};

}  // namespace Kavo
