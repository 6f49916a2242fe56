// Measuring a 1,000-character text with the Andika 16-pixel reading font, as the baker makes it, against summing
// FreeType's fast advances for the same text, face and size. The font is baked by the real baker into a temporary
// resource folder and read back by the application, so its glyph table and kerning runs are the shipped ones.
// Measuring may take at most twice as long as the advances (goal: the peer's time over ours at least 0.5).

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/foundation/FileDriver.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using namespace Kavo;

constexpr const char* kAndikaFace = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";
constexpr const char* kSampleFont = "Andika16.font";
constexpr const char* kDescription = "fonts/Andika16.txt";
constexpr FT_UInt kPixelSize = 16;  // the sample font's size line
constexpr size_t kTextLength = 1000;
constexpr double kSlowestRatio = 2.0;  // our time over the advances', at most

/// Reading text in the characters the sample font holds (printable ASCII): words, capitals, digits, punctuation.
std::wstring SampleText() {
    const std::wstring words =
        L"Every garden wakes at dawn; Sunflowers turn 27 degrees, and the Peashooters (all 4 of them) stand ready. ";
    std::wstring text;
    while (text.size() < kTextLength) text += words;
    text.resize(kTextLength);
    return text;
}

/// The sample font baked into a temporary resource folder, and an application to read it back.
class BakedFont {
public:
    BakedFont() {
        std::string pattern = (fs::temp_directory_path() / "kavo-font-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        mRoot = pattern;
        const fs::path content = mRoot / "content";
        const fs::path resources = mRoot / "resources";
        fs::create_directories(content / "fonts");
        fs::copy_file(fs::path(FENK_SAMPLE_FONTS) / kSampleFont, content / "fonts" / kSampleFont);
        std::ofstream(content / "resources.xml")
            << "<ResourceManifest version=\"2\"><Resources id=\"Fonts\"><Font id=\"ANDIKA16\" path=\"" << kDescription
            << "\"/></Resources></ResourceManifest>\n";
        const std::string bake =
            std::string("'") + FENK_BAKE + "' '" + content.string() + "' '" + resources.string() + "'";
        if (std::system(bake.c_str()) != 0) return;

        SetBundleResourceFolder(resources.string());
        SetDocumentsFolder((mRoot / "documents").string());
        SetAppDriverFactory(&Testing::MakeRecordingAppDriver);
        mApp = std::make_unique<Testing::TestApp>();
        mFont = std::make_unique<ImageFont>(mApp.get(), kDescription, "");
    }
    ~BakedFont() {
        mFont.reset();
        mApp.reset();
        SetAppDriverFactory(nullptr);
        if (!mRoot.empty()) fs::remove_all(mRoot);
    }

    /// The font, or null when the bake or the read failed.
    ImageFont* Font() { return mFont != nullptr && mFont->mFontData->mLoaded ? mFont.get() : nullptr; }

private:
    fs::path mRoot;
    std::unique_ptr<Testing::TestApp> mApp;
    std::unique_ptr<ImageFont> mFont;
};

/// The face at the sample font's size, for the advances.
class Face {
public:
    Face() {
        if (FT_Init_FreeType(&mLibrary) != 0) return;
        if (FT_New_Face(mLibrary, kAndikaFace, 0, &mFace) != 0) return;
        FT_Set_Pixel_Sizes(mFace, 0, kPixelSize);
    }
    ~Face() {
        if (mFace != nullptr) FT_Done_Face(mFace);
        if (mLibrary != nullptr) FT_Done_FreeType(mLibrary);
    }

    FT_Face Get() const { return mFace; }

private:
    FT_Library mLibrary = nullptr;
    FT_Face mFace = nullptr;
};

void Ours(benchmark::State& state) {
    static BakedFont baked;
    ImageFont* font = baked.Font();
    if (font == nullptr) return state.SkipWithError("the sample font did not bake or read back");
    const std::wstring text = SampleText();
    if (font->StringWidth(text) <= 0) return state.SkipWithError("the baked font measures nothing");
    for (auto _ : state) benchmark::DoNotOptimize(font->StringWidth(text));
    state.counters["goal"] = 1.0 / kSlowestRatio;
}

void Peer(benchmark::State& state) {
    static Face face;
    if (face.Get() == nullptr) return state.SkipWithError("the outline font is not installed");
    const std::wstring text = SampleText();
    for (auto _ : state) {
        FT_Fixed width = 0;
        for (const wchar_t character : text) {
            FT_Fixed advance = 0;
            FT_Get_Advance(face.Get(), FT_Get_Char_Index(face.Get(), static_cast<FT_ULong>(character)),
                           FT_LOAD_NO_HINTING, &advance);
            width += advance;
        }
        benchmark::DoNotOptimize(width);
    }
}

BENCHMARK(Ours)->Name("StringWidth1000/ours");
BENCHMARK(Peer)->Name("StringWidth1000/peer");

}  // namespace
