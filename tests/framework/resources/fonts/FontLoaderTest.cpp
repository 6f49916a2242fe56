/*
 * Loads fonts through the resource manager from small written descriptions and checks the glyph
 * widths, layers, pixels and error texts that come out. The fixture writes the description files
 * before each test, and its app replaces most picture loads with a plain white image, so few real
 * picture files are needed. A test parses a manifest, loads its group by id, then fetches the font
 * from its record. Deleting the group empties that record's font, so a font that must outlive its
 * group has to be a separately owned duplicate.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/graphics/images/support/ImageTestSupport.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

/// Loads every image path as an opaque white 32x16 memory image, except those containing "missing" and the sheets
/// a test draws itself, which load from their files.
class FontImageApp : public TestApp {
public:
    // A path with "missing" or "sheets/" in it, or a request for an empty image, goes to the base
    // class, so a missing file fails as it would in the program. Any other path succeeds without a
    // file on disk. The filled image is released from its smart pointer, so the caller takes
    // ownership.
    Image* GetImage(const std::string& path, bool commitBits, bool skipFlag128, bool createEmpty,
                    uint32_t alphaColor) override {
        if (createEmpty || path.find("missing") != std::string::npos || path.find("sheets/") != std::string::npos) {
            return KavoAppBase::GetImage(path, commitBits, skipFlag128, createEmpty, alphaColor);
        }
        return MakeFilled(32, 16, 0xFFFFFFFF).release();
    }
};

// Drawn at point size 24 from glyphs made for 12, so every font of it draws from a rescaled image.
constexpr const char* kTitle =
    "SetDefaultPointSize 24;\n"
    "CreateLayer Main; LayerSetImage Main 'title.png'; LayerSetPointSize Main 12; LayerSetAscent Main 12;\n"
    "LayerExcludeTags Main ('bold');\n"
    "LayerSetImageMap Main ('A' 'B') ((0 0 8 16) (8 0 8 16)); LayerSetCharWidths Main ('A' 'B') (8 9);\n"
    "CreateLayer Heavy; LayerSetImage Heavy 'title.png'; LayerSetPointSize Heavy 12; LayerSetAscent Heavy 12;\n"
    "LayerRequireTags Heavy ('bold');\n"
    "LayerSetImageMap Heavy ('A' 'B') ((16 0 8 16) (24 0 8 16)); LayerSetCharWidths Heavy ('A' 'B') (10 11);\n";

std::wstring Manifest(const std::wstring& body) {
    return L"<ResourceManifest version=\"2\">" + body + L"</ResourceManifest>";
}

class FontResources : public ::testing::Test {
protected:
    // Broken.txt is well formed but names an image whose path contains "missing". GetImage
    // therefore sends it to the real loader, which finds no such file, and the description fails.
    FontResources() {
        AppTestEnvironment::WriteResource("fonts/Title.txt", kTitle);
        AppTestEnvironment::WriteResource("fonts/Broken.txt", "CreateLayer Main; LayerSetImage Main 'missing.png';");
    }

    // The cast relies on the lookup being restricted to ResType_Font. Null means either that no
    // record has this id or that the record holds no font at the moment.
    Font* FontOf(const std::string& id) {
        auto* record = static_cast<ResourceManager::FontRes*>(resources.FindResource(ResType_Font, id));
        return record != nullptr ? record->mFont : nullptr;
    }

    // Prepare must run before mActiveLayers is read, since the list is taken as it stands. The
    // font has to be an image font, as the AsImageFont result is not checked. Names come back in
    // upper case: "Main" in the description is "MAIN" here.
    std::vector<std::string> ActiveLayers(Font* font) {
        std::vector<std::string> names;
        ImageFont* bitmapFont = font->AsImageFont();
        bitmapFont->Prepare();
        for (const ActiveFontLayer& layer : bitmapFont->mActiveLayers) names.push_back(layer.mBaseLayer->mName);
        return names;
    }

    // Declared before the manager, which is given its address, so the app is built first and
    // destroyed last.
    FontImageApp app;
    ResourceManager resources{&app};
};

TEST_F(FontResources, AWidthListFontTakesItsGlyphRowFromTheImageAttribute) {
    const std::filesystem::path sheet = AppTestEnvironment::ResourceFolder() / "fonts/sheets/row.png";
    std::filesystem::create_directories(sheet.parent_path());
    ASSERT_EQ(std::system(("convert -size 22x16 xc:white PNG32:'" + sheet.string() + "' 2>/dev/null").c_str()), 0);
    // Space width 8, ascent 20, then a width for each glyph in sheet order. Glyphs lie side by
    // side from x 0: a covers 0 to 9 and b starts at 10 with width 12, which uses up the 22 pixels
    // of the sheet.
    AppTestEnvironment::WriteResource("fonts/row.txt", "8 20 a 10 b 12");
    ASSERT_TRUE(resources.ParseResourcesText(Manifest(
        L"<Resources id=\"G\"><Font id=\"Row\" path=\"fonts/row.txt\" image=\"fonts/sheets/row.png\"/></Resources>")));
    ASSERT_TRUE(resources.LoadResources("G")) << resources.GetErrorText();
    ImageFont* font = FontOf("Row")->AsImageFont();
    ASSERT_NE(font, nullptr);
    FontLayer& main = *font->mFontData->FindLayer("MAIN");
    ASSERT_NE(main.mImage.GetImage(), nullptr);
    EXPECT_EQ(main.mImage.GetImage()->GetWidth(), 22);
    EXPECT_EQ(main.GetCharData(' ').mWidth, 8);
    EXPECT_EQ(main.mAscent, 20);
    EXPECT_EQ(main.GetCharData('b').mImageRect, TRect<int32_t>(10, 0, 12, 16));
    // The list defines only lower-case letters, so capitals are mapped to them and "AB" measures
    // as "ab".
    EXPECT_EQ(font->MapChar(L'A'), L'a');
    EXPECT_EQ(font->MapChar(L'B'), L'b');
    EXPECT_EQ(font->StringWidth(L"AB"), 10 + 12);
}

TEST_F(FontResources, SystemFontsAnswerWithTheBuiltInFontAndKeepTheShadowFlag) {
    ASSERT_TRUE(resources.ParseResourcesText(
        Manifest(L"<Resources id=\"G\"><Font id=\"Plain\" path=\"!sys:Arial\" size=\"10\"/>"
                 L"<Font id=\"Shadowed\" path=\"!sys:Courier\" size=\"30\" bold=\"true\" shadow=\"true\"/>"
                 L"</Resources>")));
    ASSERT_TRUE(resources.LoadResources("G")) << resources.GetErrorText();
    auto* plain = dynamic_cast<SysFont*>(FontOf("Plain"));
    auto* shadowed = dynamic_cast<SysFont*>(FontOf("Shadowed"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(shadowed, nullptr);
    EXPECT_FALSE(plain->mShadow);
    EXPECT_TRUE(shadowed->mShadow);
    // Size 30 bold was asked for, yet the metrics are the small built-in font's; of these
    // attributes only the shadow flag is seen to reach the font.
    EXPECT_EQ(shadowed->StringWidth(L"Hi"), 9);
    EXPECT_EQ(shadowed->GetLineSpacing(), 16);
}

TEST_F(FontResources, TagsPickTheLayersAndAnAliasIsADuplicateWithTheAliasTags) {
    ASSERT_TRUE(resources.ParseResourcesText(
        Manifest(L"<Resources id=\"G\"><Font id=\"Title\" path=\"fonts/Title.txt\" tags=\"bold\"/>"
                 L"<Font id=\"Same\" path=\"!ref:Title\"/></Resources>")));
    ASSERT_TRUE(resources.LoadResources("G")) << resources.GetErrorText();
    Font* title = FontOf("Title");
    Font* same = FontOf("Same");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(same, nullptr);
    // The alias must be its own object, because tags are kept per font: with shared ones, both
    // would show the same layer.
    EXPECT_NE(same, title);
    EXPECT_EQ(ActiveLayers(title), std::vector<std::string>{"HEAVY"});
    EXPECT_EQ(ActiveLayers(same), std::vector<std::string>{"MAIN"});  // the duplicate's tags were the alias's: none
    // Heavy's widths 10 and 11 are made for 12 points and double at 24, giving 20 and 22. Main's 8
    // and 9 give 16 and 18 in the same way.
    EXPECT_EQ(title->StringWidth(L"AB"), 20 + 22);
    EXPECT_EQ(same->StringWidth(L"AB"), 16 + 18);
    resources.DeleteResources("G");
    EXPECT_EQ(FontOf("Title"), nullptr);
    EXPECT_EQ(FontOf("Same"), nullptr);
}

TEST_F(FontResources, ADuplicateStillDrawsAfterItsSourceWentWithItsGroup) {
    ASSERT_TRUE(resources.ParseResourcesText(
        Manifest(L"<Resources id=\"G\"><Font id=\"Title\" path=\"fonts/Title.txt\"/></Resources>")));
    ASSERT_TRUE(resources.LoadResources("G")) << resources.GetErrorText();
    FontOf("Title")->AsImageFont()->Prepare();
    // The manager knows nothing of this copy, so the test owns it and deleting the group leaves it
    // alive.
    std::unique_ptr<Font> copy(FontOf("Title")->Duplicate());
    resources.DeleteResources("G");
    ASSERT_EQ(FontOf("Title"), nullptr);

    auto dest = MakeFilled(48, 48, 0);
    {
        Graphics g(dest.get());
        copy->DrawString(&g, 4, 30, L"A", Color(255, 255, 255, 255), TRect<int32_t>(0, 0, 48, 48));
    }
    // A is 8x16 at 12 points: at 24 it stands 15 wide and 31 high with its top 24 above the baseline.
    EXPECT_NE(PixelAt(*dest, 4, 6) >> 24, 0u);
    // The last pixel of the glyph: 4 + 15 - 1 = 18 across and 6 + 31 - 1 = 36 down. The target
    // began fully clear, so alpha above zero means something was drawn there.
    EXPECT_NE(PixelAt(*dest, 18, 36) >> 24, 0u);
    EXPECT_EQ(PixelAt(*dest, 4, 5) >> 24, 0u);
}

TEST_F(FontResources, AFailedDescriptionOrAMissingAliasTargetFailsTheGroupByName) {
    // Each faulty font sits in its own group, so the second failure can be provoked after the
    // first. The exact comparisons show that the later error text replaces the earlier one.
    ASSERT_TRUE(resources.ParseResourcesText(
        Manifest(L"<Resources id=\"G\"><Font id=\"Broken\" path=\"fonts/Broken.txt\"/></Resources>"
                 L"<Resources id=\"H\"><Font id=\"Lost\" path=\"!ref:Nowhere\"/></Resources>")));
    EXPECT_FALSE(resources.LoadResources("G"));
    EXPECT_EQ(resources.GetErrorText(), "Failed to load font: fonts/Broken.txt");
    EXPECT_EQ(FontOf("Broken"), nullptr);
    EXPECT_FALSE(resources.LoadResources("H"));
    EXPECT_EQ(resources.GetErrorText(), "Ref Font not found: Nowhere");
}

}  // namespace
}  // namespace Kavo::Testing
