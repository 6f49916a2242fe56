#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/foundation/Paths.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/fonts/SysFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceManager.h"
#include "framework/resources/ResourceRecords.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/graphics/fonts/support/Md5Sum.h"
#include "tests/framework/resources/support/MemoryStreamsDriver.h"
#include "tests/tools/bake/support/BakeFixture.h"

KAVO_APP_TEST_ENVIRONMENT;

// The two sample fonts, baked by the real baker from tests/framework/graphics/content/fonts and read back by the
// real application: their compiled twins, the twin search, and text drawn into memory images.

namespace Kavo::Testing {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr const char* kSpartan = "fonts/Spartan28.txt";
constexpr const char* kAndika = "fonts/Andika16.txt";
constexpr uint32_t kTransparent = 0x00000000;

std::string TwinOf(const std::string& description) {
    return description + ImageFont::kCompiledExtension;
}

using KavoTest::Md5SumOf;

void WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// The advance a layer's kerning table adds between the two characters, 0 when it has no entry for them.
int32_t KerningOf(FontLayer& layer, wchar_t first, wchar_t second) {
    const CharData& glyph = layer.GetCharData(static_cast<uint32_t>(first));
    for (uint32_t i = glyph.mKerningFirst; i < uint32_t{glyph.mKerningFirst} + glyph.mKerningCount; ++i) {
        if (layer.mKerning[i].mSecond == second) return layer.mKerning[i].mOffset;
    }
    return 0;
}

class BakedFonts : public ::testing::Test {
protected:
    /// Bakes the sample fonts once, into a folder of their own that every test copies from.
    static void SetUpTestSuite() {
        const fs::path content = AppTestEnvironment::Root() / "font-content";
        fs::create_directories(content / "fonts");
        for (const auto& entry : fs::directory_iterator(FENK_SAMPLE_FONTS)) {
            fs::copy_file(entry.path(), content / "fonts" / entry.path().filename());
        }
        WriteText(content / "resources.xml",
                  "<?xml version=\"1.0\"?><ResourceManifest version=\"2\"><Resources id=\"Fonts\">"
                  "<SetDefaults path=\"fonts\" idprefix=\"FONT_\"/><Font id=\"SPARTAN28\" path=\"Spartan28.txt\"/>"
                  "<Font id=\"ANDIKA16\" path=\"Andika16.txt\"/></Resources></ResourceManifest>");
        const BakeResult result = RunBake(content, Baked());
        ASSERT_EQ(result.exitCode, 0) << result.errors;
    }
    static fs::path Baked() { return AppTestEnvironment::Root() / "baked"; }
    static fs::path Resources() { return AppTestEnvironment::ResourceFolder(); }

    BakedFonts() {
        fs::remove_all(Resources());
        fs::copy(Baked(), Resources(), fs::copy_options::recursive);
    }
    ~BakedFonts() override { mApp.mResStreamsManager = mAppBundle; }

    /// The twin the application wrote under the user's folder for the description, or nothing.
    Bytes WrittenTwin(const std::string& description) {
        const auto found =
            mApp.Driver().mWrittenFiles.find(GetUserDataFolder() + ImageFont::kCacheFolder + TwinOf(description));
        return found != mApp.Driver().mWrittenFiles.end() ? found->second : Bytes{};
    }

    /// Opens main.rsb as the application's bundle, as the game's start-up does.
    bool OpenBundle() {
        mBundle.SetDriver(&mDriver);
        mApp.mResStreamsManager = &mBundle;
        return mBundle.Open("main.rsb");
    }

    TestApp mApp;
    ResStreamsManager* mAppBundle = std::exchange(mApp.mResStreamsManager, nullptr);
    MemoryStreamsDriver mDriver;
    ResStreamsManager mBundle{&mApp};
};

TEST_F(BakedFonts, TwinsHeadWithTheDescriptionsDigestAndMatchWhatTheApplicationWritesFromTheDescription) {
    for (const char* description : {kSpartan, kAndika}) {
        SCOPED_TRACE(description);
        const Bytes baked = ReadBytes(Resources() / TwinOf(description));
        ASSERT_GT(baked.size(), ImageFont::kDigestBytes);
        EXPECT_EQ(Bytes(baked.begin(), baked.begin() + ImageFont::kDigestBytes), Md5SumOf(Resources() / description));

        // A current twin is read, and nothing is written.
        const ImageFont fromTwin(&mApp, description, "");
        EXPECT_TRUE(fromTwin.mFontData->mLoaded);
        EXPECT_FALSE(fromTwin.mLayersValid) << "a font read from its twin builds its layers on first use";
        EXPECT_TRUE(WrittenTwin(description).empty());

        // Without it the description is parsed, and the twin written then is the baked one, byte for byte.
        fs::remove(Resources() / TwinOf(description));
        ImageFont parsed(&mApp, description, "");
        EXPECT_TRUE(parsed.mFontData->mLoaded);
        EXPECT_EQ(WrittenTwin(description), baked);
    }
}

TEST_F(BakedFonts, BundleClosedPassesOverStaleShortAndCutTwinsAndRewritesTheUsersTwin) {
    const Bytes baked = ReadBytes(Resources() / TwinOf(kSpartan));
    Bytes stale = baked;
    stale[0] ^= 0xFF;
    const Bytes tooShort(baked.begin(), baked.begin() + ImageFont::kDigestBytes - 1);
    // Its digest is current, but the body ends inside the first layer's glyphs: the font is read from the description.
    const Bytes cut(baked.begin(), baked.begin() + static_cast<std::ptrdiff_t>(baked.size() / 2));
    for (const Bytes& twin : {stale, tooShort, cut}) {
        mApp.Driver().mWrittenFiles.clear();
        WriteBytes(Resources() / TwinOf(kSpartan), twin);
        const ImageFont font(&mApp, kSpartan, "");
        EXPECT_TRUE(font.mFontData->mLoaded);
        EXPECT_TRUE(font.mLayersValid) << "the description was parsed and prepared";
        EXPECT_EQ(WrittenTwin(kSpartan), baked);
    }
}

TEST_F(BakedFonts, BundleOpenTrustsItsOwnTwinWithoutLookingAtTheDescription) {
    // The loose description changes after the bake: the bundle's twin no longer matches it, and is used all the same.
    { std::ofstream(Resources() / kSpartan, std::ios::app) << "# edited after the bake\n"; }
    ASSERT_TRUE(OpenBundle());
    Buffer packed;
    ASSERT_TRUE(mBundle.ReadFile(TwinOf(kSpartan), &packed)) << "the bake packs the twin with its description";
    EXPECT_EQ(static_cast<size_t>(packed.GetDataLen()), ReadBytes(Resources() / TwinOf(kSpartan)).size());
    const ImageFont font(&mApp, kSpartan, "");
    EXPECT_TRUE(font.mFontData->mLoaded);
    EXPECT_FALSE(font.mLayersValid) << "read from the twin";
    EXPECT_EQ(font.mFontData->mLayers.size(), 2u);
    EXPECT_TRUE(mApp.Driver().mWrittenFiles.empty());
}

TEST_F(BakedFonts, TheBakedManifestsFontRecordsLoadThroughTheResourceManager) {
    ResourceManager& resources = *mApp.mResourceManager;
    ASSERT_TRUE(resources.ParseResourcesFile("properties/resources.xml")) << resources.GetErrorText();
    ASSERT_TRUE(resources.LoadResources("Fonts")) << resources.GetErrorText();
    for (const auto& [id, layers] : {std::pair{"FONT_SPARTAN28", 2u}, std::pair{"FONT_ANDIKA16", 1u}}) {
        SCOPED_TRACE(id);
        auto* record = static_cast<ResourceManager::FontRes*>(resources.FindResource(ResType_Font, id));
        ASSERT_NE(record, nullptr);
        ImageFont* font = record->mFont != nullptr ? record->mFont->AsImageFont() : nullptr;
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->mFontData->mLayers.size(), layers);
        EXPECT_GT(font->StringWidth(L"Fenk"), 0);
    }
}

TEST_F(BakedFonts, KerningFromTheFaceReachesMeasuringAndDrawing) {
    ImageFont font(&mApp, kSpartan, "");
    FontLayer& main = *font.mFontData->FindLayer("MAIN");
    const int32_t kerning = KerningOf(main, L'A', L'V');
    EXPECT_LT(kerning, 0) << "the face's positioning tables pull V under A";
    EXPECT_EQ(KerningOf(*font.mFontData->FindLayer("SHADOW"), L'A', L'V'), kerning);
    EXPECT_EQ(font.StringWidth(L"AV"), font.CharWidth(L'A') + font.CharWidth(L'V') + kerning);

    MemoryImage canvas(&mApp);
    canvas.Reset(200, 60);
    std::fill(canvas.AccessBits(), canvas.AccessBits() + canvas.GetPixelCount(), kTransparent);
    canvas.MarkBitsChanged();
    Graphics g(&canvas);
    g.SetColor(Color(255, 255, 255, 255));
    int32_t drawn = -1;
    font.DrawStringLayered(&g, 10, 40, L"AVATAR", g.GetColor(), TRect<int32_t>(0, 0, 200, 60), nullptr, &drawn);
    EXPECT_EQ(drawn, font.StringWidth(L"AVATAR"));

    // Ink lies only from the A's left bearing to the end of the text plus the shadow's offset. The white layer is
    // drawn over the black one: where it covers fully the pixel is white (254: the software blend of full white
    // over black), and the shadow shows black beside it.
    int32_t inkLeft = 200, inkRight = -1, whitePixels = 0, shadowPixels = 0;
    for (int32_t y = 0; y < 60; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            const uint32_t pixel = canvas.AccessBits()[static_cast<size_t>(y) * 200 + x];
            if ((pixel >> 24) == 0) continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x);
            if ((pixel & 0xFFFFFF) == 0xFEFEFE && (pixel >> 24) == 0xFF) ++whitePixels;
            if ((pixel & 0xFFFFFF) == 0) ++shadowPixels;
        }
    }
    EXPECT_GE(inkLeft, 10 + std::min(0, main.GetCharData(L'A').mOffset.x));
    EXPECT_LE(inkRight, 10 + drawn + 2);
    EXPECT_GT(whitePixels, 100);
    EXPECT_GT(shadowPixels, 20);
}

TEST_F(BakedFonts, SheetOfTheSystemFontAndBothSampleFontsIsWrittenAsPng) {
    ImageFont spartan(&mApp, kSpartan, "");
    ImageFont andika(&mApp, kAndika, "");
    SysFont system;
    constexpr int32_t kWidth = 1024, kHeight = 640;
    MemoryImage canvas(&mApp);
    canvas.Reset(kWidth, kHeight);
    std::fill(canvas.AccessBits(), canvas.AccessBits() + canvas.GetPixelCount(), 0xFF305070);
    canvas.MarkBitsChanged();
    Graphics g(&canvas);
    g.SetColor(Color(255, 255, 255, 255));

    // The 256 cells of the built-in font, 32 a row.
    g.SetFont(&system);
    for (int32_t row = 0; row < 8; ++row) {
        std::wstring cells;
        for (int32_t column = 0; column < 32; ++column) cells += static_cast<wchar_t>(row * 32 + column);
        g.DrawString(cells, 8, 20 + row * 16);
    }
    const std::wstring pangram = L"The quick brown fox jumps over the lazy dog: AVATAR, Wave, 0123456789 (!?).";
    int32_t y = 190;
    for (ImageFont* font : {&spartan, &andika}) {
        for (const double scale : {1.0, 2.0}) {
            font->SetScale(scale);
            const int32_t unscaled = scale == 1.0 ? font->StringWidth(L"AVATAR Wave") : 0;
            g.SetFont(font);
            y += font->GetAscent();
            g.DrawString(pangram, 8, y);
            y += font->GetHeight() - font->GetAscent() + 4;
            if (scale == 1.0) {
                font->SetScale(2.0);
                const int32_t doubled = font->StringWidth(L"AVATAR Wave");
                EXPECT_NEAR(doubled, 2 * unscaled, 11) << "at scale 2 each advance doubles, give or take a pixel";
            }
        }
    }

    ImageLib::Image sheet;
    auto bits = std::make_unique<uint32_t[]>(canvas.GetPixelCount());
    std::copy(canvas.AccessBits(), canvas.AccessBits() + canvas.GetPixelCount(), bits.get());
    sheet.LendBits(std::move(bits), kWidth, kHeight);
    const char* folder = std::getenv("FENK_IMAGE_DUMP");
    const fs::path png = (folder != nullptr ? fs::path(folder) : AppTestEnvironment::Root()) / "baked-fonts.png";
    ASSERT_TRUE(ImageLib::WritePNGImage(png.string(), sheet));
    const std::unique_ptr<ImageLib::Image> back = ImageLib::GetPNGImage(png.string(), -1);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(std::equal(back->GetBits(), back->GetBits() + back->GetPixelCount(), canvas.AccessBits()));
}

}  // namespace
}  // namespace Kavo::Testing
