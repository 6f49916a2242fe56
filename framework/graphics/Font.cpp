/*
 * Computes descent and line spacing from the stored metrics, and routes both character widths
 * through the virtual StringWidth, so a font overriding only that gets matching widths.
 */
#include "framework/graphics/Font.h"

namespace Kavo {

ImageFont* Font::AsImageFont() {
    return nullptr;
}

int32_t Font::GetAscent() const {
    return mAscent;
}

int32_t Font::GetAscentPadding() const {
    return mAscentPadding;
}

int32_t Font::GetDescent() const {
    return mHeight - mAscent;
}

int32_t Font::GetHeight() const {
    return mHeight;
}

int32_t Font::GetLineSpacingOffset() const {
    return mLineSpacingOffset;
}

// A negative offset tightens the lines: height 20 with offset -3 gives 17.
int32_t Font::GetLineSpacing() const {
    return mHeight + mLineSpacingOffset;
}

int32_t Font::StringWidth(const std::wstring&) {
    return 0;
}

int32_t Font::CharWidth(wchar_t character) {
    return StringWidth(std::wstring(1, character));
}

int32_t Font::CharWidthKern(wchar_t character, wchar_t) {
    return CharWidth(character);
}

void Font::DrawString(Graphics*, int32_t, int32_t, const std::wstring&, const Color&, const TRect<int32_t>&) {}

}  // namespace Kavo
