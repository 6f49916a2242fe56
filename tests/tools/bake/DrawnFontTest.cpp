// A baked font read and drawn by the framework's own image font, at both art sizes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"
#include "tests/tools/bake/support/StageFixture.h"

namespace Kavo::Testing {
namespace {

// The app run is opened in the constructor, before a test body starts, because each ImageFont
// built below takes the app pointer from it.
class DrawnFont : public StageTest {
protected:
    DrawnFont() : mRun(mUserFolder.Path()) { mRun.Open(); }

    /// The pixels with any ink after drawing `text` in white on a clear square.
    static int Inked(ImageFont& font, const std::wstring& text) {
        constexpr int32_t kSide = 128;
        auto dest = MakeFilled(kSide, kSide, 0);
        {
            Graphics g(dest.get());
            font.DrawString(&g, 8, kSide / 2, text, Color(255, 255, 255, 255), TRect<int32_t>(0, 0, kSide, kSide));
        }
        int inked = 0;
        for (int32_t y = 0; y < kSide; ++y) {
            // The square starts fully clear, so a top byte (alpha) other than 0 can only come from
            // the drawing. A faint edge pixel counts as much as a solid one.
            for (int32_t x = 0; x < kSide; ++x) inked += (PixelAt(*dest, x, y) >> 24) != 0 ? 1 : 0;
        }
        return inked;
    }

    // Declared before mRun, which is constructed from its path; members are destroyed in reverse,
    // so the folder outlives the run.
    Kavo::testing::TempFolder mUserFolder;
    Kavo::testing::AppRun mRun;
};

TEST_F(DrawnFont, TheEuroSignAndTheLigatureAreDrawnAtBothSizes) {
    WriteText(content / "fonts/FONT_HOUSEOFTERROR16.font",
              "face LeagueSpartan-Bold.otf\nsize 16\nlayer Main colour 255 255 255 255\n");
    const BakeResult result = Bake();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    int previous = 0;
    for (const char* art : {"1024", "2048"}) {
        SCOPED_TRACE(art);
        const fs::path folder = resources / "fonts" / art;
        ImageFont font(mRun.mApp.get(), (folder / "FONT_HOUSEOFTERROR16.txt").string(), std::string());
        // A plain letter comes first: with a font that draws nothing at all, the check below that
        // the snowman leaves no ink would pass for the wrong reason.
        ASSERT_GT(font.CharWidth(L'A'), 0);
        ASSERT_GT(Inked(font, L"A"), 0) << "nothing draws";
        for (const wchar_t character : {L'\u20AC', L'\u0153'}) {
            EXPECT_GT(font.CharWidth(character), 0) << int(character);
            EXPECT_GT(Inked(font, std::wstring(1, character)), 0) << int(character);
        }
        EXPECT_EQ(Inked(font, L"\u2603"), 0) << "outside the repertoire: no glyph";
        // Twice the size draws about four times the ink.
        const int both = Inked(font, L"\u20AC\u0153");
        // The first size has nothing to compare with. Edge pixels grow with length and not with
        // area, so the bound is 3 and not 4: 100 inked pixels at 1024 ask for at least 301 at
        // 2048.
        if (previous != 0) {
            EXPECT_GT(both, 3 * previous);
        }
        previous = both;
    }
}

}  // namespace
}  // namespace Kavo::Testing
