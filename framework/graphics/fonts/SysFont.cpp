#include "framework/graphics/fonts/SysFont.h"

#include <atomic>
#include <memory>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/CritSect.h"
#include "framework/graphics/fonts/BuiltInFontData.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

namespace {

constexpr uint32_t kInkPixel = 0xFFFFFFFF;    // opaque white: the drawing colour tints it
constexpr uint32_t kPaperPixel = 0x00FFFFFF;  // transparent white
constexpr uint32_t kLeftmostBit = 0x80000000;

/// The one built-in font every SysFont forwards to, with the glyph image it draws from, which the font does not
/// own. The lock makes building, attaching and releasing safe from any thread; drawing takes the font's own lock.
struct BuiltInFontState {
    CritSect mLock;
    ImageFont* mFont = nullptr;
    std::unique_ptr<MemoryImage> mImage;
    std::atomic<uint64_t> mGeneration{0};  // releases so far
};

BuiltInFontState& BuiltIn() {
    static BuiltInFontState state;
    return state;
}

std::unique_ptr<MemoryImage> MakeGlyphImage() {
    namespace Cell = BuiltInFont;
    auto image = std::make_unique<MemoryImage>(gAppBase);
    image->Reset(Cell::kSheetWidth, Cell::kSheetHeight);
    uint32_t* pixels = image->AccessBits();
    if (pixels == nullptr) return image;
    for (int32_t y = 0; y < Cell::kSheetHeight; ++y) {
        for (int32_t x = 0; x < Cell::kSheetWidth; ++x) {
            const uint32_t word = Cell::kBitmap[y * Cell::kWordsPerRow + x / Cell::kBitsPerWord];
            const bool ink = (word & (kLeftmostBit >> (x % Cell::kBitsPerWord))) != 0;
            pixels[y * Cell::kSheetWidth + x] = ink ? kInkPixel : kPaperPixel;
        }
    }
    image->MarkBitsChanged();
    return image;
}

/// One layer over the glyph image, a record per cell, drawn at its own size.
ImageFont* MakeBuiltInFont(MemoryImage* image) {
    namespace Cell = BuiltInFont;
    auto* font = new ImageFont(image);
    FontLayer& layer = font->mFontData->mLayers.front();
    layer.mAscent = Cell::kAscent;
    layer.mHeight = Cell::kLineHeight;
    for (int32_t row = 0; row < Cell::kCellRows; ++row) {
        for (int32_t column = 0; column < Cell::kCellsPerRow; ++column) {
            const int32_t code = row * Cell::kCellsPerRow + column;
            CharData& glyph = layer.GetCharData(static_cast<uint32_t>(code));
            glyph.mImageRect =
                TRect<int32_t>(column * Cell::kCellWidth, row * Cell::kCellHeight, Cell::kCellWidth, Cell::kCellHeight);
            glyph.mWidth = Cell::kWidths[code];
            glyph.mOffset = TPoint<int32_t>(Cell::kGlyphOffset, Cell::kGlyphOffset);
        }
    }
    font->RebuildActiveLayers();
    font->mLayersValid = true;
    return font;
}

}  // namespace

SysFont::SysFont(KavoAppBase* /*app*/, const std::string& /*face*/, int32_t /*pointSize*/, int32_t /*script*/,
                 bool /*bold*/, bool /*italic*/, bool /*underline*/) {
    Attach();
}

SysFont::SysFont(const std::string& /*face*/, int32_t /*pointSize*/, bool /*bold*/, bool /*italic*/,
                 bool /*underline*/) {
    Attach();
}

SysFont::SysFont() {
    Attach();
}

void SysFont::Attach() {
    BuiltInFontState& state = BuiltIn();
    ScopedCritSect lock(state.mLock);
    if (state.mFont == nullptr) {
        state.mImage = MakeGlyphImage();
        state.mFont = MakeBuiltInFont(state.mImage.get());
    }
    mBuiltInFont = state.mFont;
    mAscent = mBuiltInFont->mAscent;
    mAscentPadding = mBuiltInFont->mAscentPadding;
    mHeight = mBuiltInFont->mHeight;
    mLineSpacingOffset = mBuiltInFont->mLineSpacingOffset;
    mGeneration = state.mGeneration.load();
}

void SysFont::Reattach() {
    if (BuiltIn().mGeneration.load() != mGeneration) Attach();
}

int32_t SysFont::StringWidth(const std::wstring& text) {
    Reattach();
    return mBuiltInFont->StringWidth(text);
}

void SysFont::DrawString(Graphics* g, int32_t x, int32_t y, const std::wstring& text, const Color& color,
                         const TRect<int32_t>& clipRect) {
    Reattach();
    mBuiltInFont->DrawString(g, x, y, text, color, clipRect);
}

Font* SysFont::Duplicate() {
    return new SysFont();
}

void SysFont::ReleaseBuiltInFont() {
    BuiltInFontState& state = BuiltIn();
    ScopedCritSect lock(state.mLock);
    delete state.mFont;
    state.mFont = nullptr;
    state.mImage.reset();  // after the font, whose active layer still points at it
    ++state.mGeneration;
}

}  // namespace Kavo
