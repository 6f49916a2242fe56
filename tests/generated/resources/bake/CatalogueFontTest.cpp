// A catalogue font baked by the real baker and loaded by the real application: its glyph sheets are cut from its
// leaf's atlas page, and it draws.

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/generated/resources/support/LoadingBarContent.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace catalogue::testing {
namespace {

using Kavo::Testing::AppTestEnvironment;

TEST(CatalogueFont, LoadsWithItsLayersCutFromItsLeafsPageAndDraws) {
    // Kept apart from the resource folder, which receives the baked files that the application
    // then reads.
    const fs::path content = AppTestEnvironment::Root() / "font-content";
    Kavo::Testing::WriteText(content / "resources.xml", Kavo::Testing::Manifest(""));
    // The characters run from A to Z, so they cover the letters drawn below. The Edge layer is
    // opaque black and lies around the white main one.
    Kavo::Testing::WriteText(content / "fonts/1024/FONT_ONDRELVOSK16.font",
                             "face Andika-Regular.ttf\nsize 16\ncharacters U+0041-U+005A\n"
                             "layer Edge colour 0 0 0 255 outline 1\nlayer Main\n");
    // The bake has to finish before the application reads its manifest, so it comes first and goes
    // straight into the application's resource folder.
    const Kavo::Testing::BakeResult result = BakeWithCatalogue(content, AppTestEnvironment::ResourceFolder());
    ASSERT_EQ(result.exitCode, 0) << result.errors;

    Kavo::Testing::TestApp app;
    Kavo::ResourceManager& resources = *app.mResourceManager;
    // Set before the group is loaded, because the composite name picks its leaf by this size and
    // the content has the font at 1024 only.
    resources.mCurArtRes = 1024;
    ASSERT_TRUE(resources.ParseResourcesFile("properties/resources.xml")) << resources.GetErrorText();
    ASSERT_TRUE(resources.LoadResources("LoadingBarFonts_Fonts")) << resources.GetErrorText();

    Kavo::Font* loaded = resources.GetFontChecked("FONT_ONDRELVOSK16", 1024);
    // The lookup may give null, and the font may be of another kind; both end as a null `font`,
    // which the next line reports.
    Kavo::ImageFont* font = loaded != nullptr ? loaded->AsImageFont() : nullptr;
    ASSERT_NE(font, nullptr) << resources.GetErrorText();
    const Kavo::SharedImageHandle page = resources.GetImage("ATLASIMAGE_ATLAS_LOADINGBARFONTS_FONTS_1024_00");
    ASSERT_NE(page.GetImage(), nullptr);
    // One layer for each layer line of the font's source, Edge and Main.
    ASSERT_EQ(font->mFontData->mLayers.size(), 2u);
    for (const Kavo::FontLayer& layer : font->mFontData->mLayers) {
        ASSERT_NE(layer.mImage.GetImage(), nullptr);
        // The same image object, not an equal one: the layers are places in the page and share its
        // pixels.
        EXPECT_EQ(layer.mImage.GetImage()->mAtlasImage, page.GetImage());
    }

    Kavo::MemoryImage canvas(&app);
    canvas.Reset(120, 40);
    // Fully transparent at the start, so any pixel with alpha afterwards was put there by the
    // text.
    std::fill(canvas.AccessBits(), canvas.AccessBits() + canvas.GetPixelCount(), 0u);
    // The pixels were changed directly through the pointer, which the image cannot notice by
    // itself.
    canvas.MarkBitsChanged();
    Kavo::Graphics g(&canvas);
    g.SetColor(Kavo::Color(255, 255, 255, 255));
    g.SetFont(font);
    g.DrawString(L"FENK", 4, 24);
    // Alpha is the top byte, so opaque black, 0xFF000000, gives 255 and counts as drawn, while an
    // untouched 0 does not. The outline is counted along with the letters.
    const int inked = static_cast<int>(std::count_if(canvas.AccessBits(), canvas.AccessBits() + canvas.GetPixelCount(),
                                                     [](uint32_t pixel) { return (pixel >> 24) != 0; }));
    // A low bar out of 4800 pixels: it proves that glyphs were drawn without fixing their exact
    // shape.
    EXPECT_GT(inked, 40);
}

}  // namespace
}  // namespace catalogue::testing
