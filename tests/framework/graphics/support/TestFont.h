#pragma once

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"

namespace KavoTest {

/// A font of fixed advances whose DrawString writes what it was given into a log, so that a test of the context's
/// text calls sees each piece with its position and colour. Every character is mDefaultWidth wide unless listed in
/// mWidths; mKerning adds to the advance of a pair (previous, character) through CharWidthKern only, as the word
/// wrapper measures.
class TestFont final : public Kavo::Font {
public:
    TestFont(int32_t ascent, int32_t height, int32_t ascentPadding = 0, int32_t lineSpacingOffset = 0) {
        mAscent = ascent;
        mHeight = height;
        mAscentPadding = ascentPadding;
        mLineSpacingOffset = lineSpacingOffset;
    }

    int32_t mDefaultWidth = 10;
    std::map<wchar_t, int32_t> mWidths;
    std::map<std::pair<wchar_t, wchar_t>, int32_t> mKerning;
    std::vector<std::string> mDraws;

    int32_t StringWidth(const std::wstring& text) override {
        int32_t width = 0;
        for (wchar_t c : text) width += Width(c);
        return width;
    }
    int32_t CharWidthKern(wchar_t character, wchar_t previous) override {
        const auto kern = mKerning.find({previous, character});
        return CharWidth(character) + (kern != mKerning.end() ? kern->second : 0);
    }
    void DrawString(Kavo::Graphics*, int32_t x, int32_t y, const std::wstring& text, const Kavo::Color& color,
                    const Kavo::TRect<int32_t>&) override {
        std::ostringstream line;
        line << "\"" << Kavo::WStringToString(text) << "\" at (" << x << ", " << y << ") " << color;
        mDraws.push_back(line.str());
    }
    Kavo::Font* Duplicate() override { return new TestFont(*this); }

private:
    int32_t Width(wchar_t c) const {
        const auto found = mWidths.find(c);
        return found != mWidths.end() ? found->second : mDefaultWidth;
    }
};

}  // namespace KavoTest
