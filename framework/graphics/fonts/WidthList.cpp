// Width-list fonts: one image holding every glyph side by side in a single row, and a text file naming the glyphs in
// that order with their widths. The file starts with the space's advance and the ascent, then one character and one
// width per glyph; it is read with the C library's scanf rules, so a width that does not parse counts 0 and its text
// begins the next entry.

#include <cstdio>
#include <memory>

#include "framework/foundation/Paths.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/fonts/FontData.h"

namespace Kavo {

namespace {

constexpr const char* kWidthListLayer = "MAIN";
constexpr int32_t kCaseDistance = 'a' - 'A';

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

/// The path as given, else under the resource folder. Width lists never come from the bundle.
File OpenWidthList(const std::string& path) {
    File file(std::fopen(path.c_str(), "r"));
    if (!file) file.reset(std::fopen(MakeResourcePath(path).c_str(), "r"));
    return file;
}

/// A letter of one case without a width borrows the glyphs of the other case when that one has a width.
void MapMissingLetters(FontData& data, FontLayer& layer) {
    const auto borrow = [&](int32_t letter, int32_t other) {
        if (layer.GetCharData(letter).mWidth == 0 && layer.GetCharData(other).mWidth != 0) {
            data.mCharMap.emplace(letter, other);
        }
    };
    for (int32_t letter = 'A'; letter <= 'Z'; ++letter) borrow(letter, letter + kCaseDistance);
    for (int32_t letter = 'a'; letter <= 'z'; ++letter) borrow(letter, letter - kCaseDistance);
}

}  // namespace

bool FontData::LoadWidthList(Image* image, const std::string& path) {
    if (mLoaded) return false;
    FontLayer* layer = nullptr;
    AddLayer(kWidthListLayer, nullptr, &layer);
    layer->mBaseOrder = 0;
    layer->mImage.SetImage(image);
    const int32_t imageHeight = image != nullptr ? image->GetHeight() : 0;
    layer->mDefaultHeight = imageHeight;
    layer->mAscent = imageHeight;

    const File file = OpenWidthList(path);
    if (!file) return false;
    mSourceFile = path;

    // Read straight over the fields: a number that does not parse leaves its field (the ascent the image height).
    int spaceWidth = layer->GetCharData(' ').mWidth;
    int ascent = layer->mAscent;
    std::fscanf(file.get(), "%d%d", &spaceWidth, &ascent);
    layer->GetCharData(' ').mWidth = spaceWidth;
    layer->mAscent = ascent;

    uint32_t x = 0;  // sums of widths wrap rather than overflow
    for (;;) {
        char character[2] = {};
        int width = 0;
        std::fscanf(file.get(), "%1s%d", character, &width);
        if (character[0] == '\0') break;
        CharData& glyph = layer->GetCharData(static_cast<unsigned char>(character[0]));
        glyph.mImageRect = TRect<int32_t>(static_cast<int32_t>(x), 0, width, imageHeight);
        glyph.mWidth = width;
        x += static_cast<uint32_t>(width);
    }
    MapMissingLetters(*this, *layer);
    mLoaded = true;
    return true;
}

}  // namespace Kavo
