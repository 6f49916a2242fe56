/*
 * Draws images, cels and bitmap text at float positions by turning each request into a matrix and
 * a source rectangle. The image helpers place the source's centre and pass the context's own clip,
 * mode and colour to DrawImageMatrix, which sets that state for one draw and puts it back.
 * DrawStringMatrix first has the font lay the text out, then sends each glyph down the same path.
 * GetPulseGrey stands apart and only computes a colour.
 */
#include "game/engine/Drawing.h"

#include <algorithm>
#include <cstdlib>
#include <list>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"

namespace {

constexpr int32_t kChannelMax = 255;
constexpr int32_t kPulseLow = 55;     // the darkest grey of a pulse
constexpr int32_t kPulseRange = 200;  // how much lighter it gets

/// The colour the float-position helpers draw in: the context's when it colourises images, else white; the
/// context's multipliers apply on top either way.
Kavo::Color ContextImageColor(const Kavo::Graphics* g) {
    return g->GetColorizeImages() ? g->GetColor() : Kavo::Color::White;
}

/// Draws the source so that its top-left corner lands at (x, y), scaled: the matrix moves the source's centre.
void DrawSourceScaled(Kavo::Graphics* g, Kavo::Image* image, float x, float y, float scaleX, float scaleY,
                      const Kavo::TRect<int32_t>& srcRect) {
    if (g == nullptr || image == nullptr) return;
    KavoTransform2D matrix;
    matrix.Scale(scaleX, scaleY);
    // Half the scaled size is added because the matrix places the centre: a source 40 wide at x =
    // 100 with scale 2 gets its centre at 140 and covers 100 to 180.
    matrix.Translate(x + static_cast<float>(srcRect.width) * scaleX / 2.0f,
                     y + static_cast<float>(srcRect.height) * scaleY / 2.0f);
    DrawImageMatrix(g, image, matrix, g->mClipRect, ContextImageColor(g), g->GetDrawMode(), srcRect);
}

Kavo::TRect<int32_t> CelRect(const Kavo::Image* image, int32_t column, int32_t row) {
    // Column 2, row 1 of a grid of 80 by 90 cels gives the rectangle (160, 90, 80, 90). The
    // indices are not checked against the grid, and the image must not be null.
    const int32_t width = image->GetCelWidth();
    const int32_t height = image->GetCelHeight();
    return Kavo::TRect<int32_t>(column * width, row * height, width, height);
}

/// One glyph of one layer, placed with the baseline at (0, 0).
struct PlacedGlyph {
    Kavo::ActiveFontLayer* layer = nullptr;
    Kavo::TRect<int32_t> place;
    Kavo::TRect<int32_t> source;
    // The layer's base order plus the glyph's own; the glyphs are sorted by it before drawing.
    int32_t order = 0;
};

}  // namespace

void DrawImageMatrix(Kavo::Graphics* g, Kavo::Image* image, const KavoMatrix3& matrix,
                     const Kavo::TRect<int32_t>& clipRect, const Kavo::Color& color, Kavo::DrawMode drawMode,
                     const Kavo::TRect<int32_t>& srcRect) {
    if (g == nullptr || image == nullptr) return;
    // A copy, not a reference: callers in this file pass g->mClipRect itself as clipRect, and the
    // old clip must survive the assignment below.
    const Kavo::TRect<int32_t> savedClip = g->mClipRect;
    const Kavo::Color savedColor = g->GetColor();
    const bool savedColorize = g->GetColorizeImages();
    const Kavo::DrawMode savedMode = g->GetDrawMode();
    g->mClipRect = clipRect;
    g->SetColor(color);
    // Without colourising, the colour set above would not tint the image; a caller that wants no
    // tint passes white.
    g->SetColorizeImages(true);
    g->SetDrawMode(drawMode);
    g->DrawImageMatrix(image, matrix, srcRect, 0.0f, 0.0f);
    g->SetDrawMode(savedMode);
    g->SetColorizeImages(savedColorize);
    g->SetColor(savedColor);
    g->mClipRect = savedClip;
}

void DrawImageCelF(Kavo::Graphics* g, Kavo::Image* image, float x, float y, int32_t column, int32_t row) {
    // Checked here because CelRect reads the image before DrawSourceScaled gets to make its own
    // check; a null context is caught there.
    if (image == nullptr) return;
    DrawSourceScaled(g, image, x, y, 1.0f, 1.0f, CelRect(image, column, row));
}

void DrawImageF(Kavo::Graphics* g, Kavo::Image* image, float x, float y) {
    DrawImageScaledF(g, image, x, y, 1.0f, 1.0f);
}

void DrawImageScaledF(Kavo::Graphics* g, Kavo::Image* image, float x, float y, float scaleX, float scaleY) {
    if (image == nullptr) return;
    DrawSourceScaled(g, image, x, y, scaleX, scaleY, Kavo::TRect<int32_t>(0, 0, image->GetWidth(), image->GetHeight()));
}

void DrawImageCelScaledF(Kavo::Graphics* g, Kavo::Image* image, float x, float y, float scaleX, float scaleY,
                         int32_t column) {
    // The two forms order their arguments differently: here the scales come before the column,
    // there the column and row come before the scales. Numbers convert silently, so a swapped call
    // still compiles.
    DrawImageCelRowScaledF(g, image, x, y, column, 0, scaleX, scaleY);
}

void DrawImageCelRowScaledF(Kavo::Graphics* g, Kavo::Image* image, float x, float y, int32_t column, int32_t row,
                            float scaleX, float scaleY) {
    if (image == nullptr) return;
    DrawSourceScaled(g, image, x, y, scaleX, scaleY, CelRect(image, column, row));
}

void DrawImageScaledCenteredF(Kavo::Graphics* g, Kavo::Image* image, float x, float y, float scaleX, float scaleY) {
    if (g == nullptr || image == nullptr) return;
    const float width = static_cast<float>(image->GetWidth());
    const float height = static_cast<float>(image->GetHeight());
    KavoTransform2D matrix;
    matrix.Scale(scaleX, scaleY);
    // Uses the unscaled size, so the centre does not move with the scale: an image 100 wide at x =
    // 10 with scale 0.5 has its centre at 60 and covers 35 to 85.
    matrix.Translate(x + width / 2.0f, y + height / 2.0f);
    DrawImageMatrix(g, image, matrix, g->mClipRect, ContextImageColor(g), g->GetDrawMode(),
                    Kavo::TRect<int32_t>(0, 0, image->GetWidth(), image->GetHeight()));
}

void DrawStringMatrix(Kavo::Graphics* g, Kavo::ImageFont* font, const std::wstring& text, const KavoMatrix3& matrix,
                      const Kavo::Color& color) {
    if (g == nullptr || font == nullptr || text.empty() || font->mFontData == nullptr || !font->mFontData->mLoaded) {
        return;
    }
    // Lay the text out on a context that draws nowhere: the font answers where each glyph of each layer goes, in
    // the order it places them (character by character, layer by layer).
    std::list<Kavo::TRect<int32_t>> areas;
    {
        Kavo::Graphics layout(nullptr);
        font->DrawStringLayered(&layout, 0, 0, text, color, layout.mClipRect, &areas, nullptr);
    }
    std::vector<PlacedGlyph> glyphs;
    glyphs.reserve(areas.size());
    auto area = areas.begin();
    // The areas carry no character or layer, so this loop must visit both in the font's layout
    // order to pair each area with its glyph. It ends early if the areas run out.
    for (size_t i = 0; i < text.size() && area != areas.end(); ++i) {
        const wchar_t character = font->MapChar(text[i]);
        for (Kavo::ActiveFontLayer& active : font->mActiveLayers) {
            if (area == areas.end()) break;
            Kavo::FontLayer& layer = *active.mBaseLayer;
            const Kavo::CharData* glyph = layer.mGlyphs.Find(static_cast<uint32_t>(character), false);
            // A character the layer has no glyph data for sorts by the layer's base order alone.
            const int32_t glyphOrder = glyph == nullptr ? 0 : glyph->mOrder;
            glyphs.push_back(PlacedGlyph{&active, *area, active.mGlyphRects[character], layer.mBaseOrder + glyphOrder});
            ++area;
        }
    }
    // Lower orders first, as the font's own drawing buckets them.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.order < b.order; });

    // The sort was stable, so glyphs of equal order are still drawn in the order they were laid
    // out.
    for (const PlacedGlyph& glyph : glyphs) {
        Kavo::Image* image = glyph.layer->GetImage();
        if (image == nullptr || glyph.source.width <= 0 || glyph.source.height <= 0) continue;
        const Kavo::FontLayer& layer = *glyph.layer->mBaseLayer;
        KavoTransform2D place;
        // Moves the glyph's centre to its laid-out place: a 10 by 16 source placed at (12, -20) is
        // centred at (17, -12).
        place.Translate(static_cast<float>(glyph.place.x) + static_cast<float>(glyph.source.width) / 2.0f,
                        static_cast<float>(glyph.place.y) + static_cast<float>(glyph.source.height) / 2.0f);
        // A layer may bring its own draw mode. DrawImageMatrix restores the context's mode after
        // each glyph, so one layer's mode does not leak into the next.
        const Kavo::DrawMode mode = layer.mDrawMode == Kavo::FontLayer::kKeepDrawMode
                                        ? g->GetDrawMode()
                                        : static_cast<Kavo::DrawMode>(layer.mDrawMode);
        // The product's order matters: the glyph first goes to its place in the line, then the
        // caller's matrix moves the line as a whole.
        DrawImageMatrix(g, image, matrix * place, g->mClipRect, layer.ApplyColorRule(color), mode, glyph.source);
    }
}

Kavo::Color GetPulseGrey(int32_t counter, int32_t period) {
    // A period of 1 would make half zero, and the level below divides by it.
    if (period < 2) return Kavo::Color(kChannelMax, kChannelMax, kChannelMax);
    const int32_t half = period / 2;
    int32_t phase = counter % period;
    if (phase < 0) phase += period;
    // With period 100 the level is 255 at counter 0, 155 at 25, 55 at 50, then it rises again. The
    // product is taken in 64 bits because a long period times 200 would overflow 32.
    const int64_t level = int64_t{std::abs(half - phase)} * kPulseRange / half + kPulseLow;
    const int32_t grey = static_cast<int32_t>(std::clamp<int64_t>(level, 0, kChannelMax));
    return Kavo::Color(grey, grey, grey);
}
