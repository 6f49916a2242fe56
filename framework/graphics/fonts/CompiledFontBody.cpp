// The compiled font body: a flat little-endian record of a bitmap font's metrics, its FontData and its own point
// size, tags, scale and flags, so that a font can come back without its description being parsed. It follows the
// 16-byte description digest in a ".cfw2" twin, and stands alone in the data cache.
//
// A body can come from the user's own folder, so the reader trusts nothing in it: every count is checked against
// the bytes left before anything is sized, every glyph's kerning run must lie inside its layer's table, and every
// glyph rectangle inside its layer's image when that is found.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "framework/app/DataCache.h"
#include "framework/app/KavoAppBase.h"
#include "framework/foundation/RawCursor.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/fonts/FontData.h"
#include "framework/graphics/fonts/ImageFont.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/resources/ResourceManager.h"

namespace Kavo {

namespace {

constexpr const char* kDataCacheKeyPrefix = "ImageFontWide2:";

// The fewest bytes an entry of each counted list can take, for checking a count before anything is sized.
constexpr size_t kMapEntryBytes = 4;
constexpr size_t kKerningEntryBytes = sizeof(KerningEntry);
constexpr size_t kGlyphEntryBytes = 38;
constexpr size_t kStringLengthBytes = 4;
constexpr size_t kLayerSettingsBytes = 4 * 13;
constexpr size_t kCountBytes = 4;
constexpr size_t kColorBytes = 4 * 4;
// An empty name, four empty lists (required and excluded tags, kerning, glyphs), two colours, an empty image name.
constexpr size_t kMinLayerBytes =
    kStringLengthBytes + 4 * kCountBytes + 2 * kColorBytes + kStringLengthBytes + kLayerSettingsBytes;

/// Counts the body's bytes and, given a buffer, writes them; never past the size the buffer was made for.
class BodyWriter {
public:
    BodyWriter(uint8_t* buffer, size_t capacity) : mCursor(buffer), mCapacity(capacity) {}

    size_t Size() const { return mSize; }

    void Bytes(const void* data, size_t count) {
        if (mCursor != nullptr && mSize + count <= mCapacity) WriteRawBytes(mCursor, data, count);
        mSize += count;
    }
    void Int(int32_t value) { Bytes(&value, sizeof(value)); }
    void Short(uint16_t value) { Bytes(&value, sizeof(value)); }
    void Count(size_t count) {
        const auto value = static_cast<uint32_t>(count);
        Bytes(&value, sizeof(value));
    }
    void Flag(bool value) {
        const uint8_t byte = value ? 1 : 0;
        Bytes(&byte, 1);
    }
    void Real(double value) { Bytes(&value, sizeof(value)); }
    void Text(std::string_view text) {
        Count(text.size());
        Bytes(text.data(), text.size());
    }
    void Texts(const std::vector<std::string>& texts) {
        Count(texts.size());
        for (const std::string& text : texts) Text(text);
    }

private:
    uint8_t* mCursor;
    size_t mCapacity;
    size_t mSize = 0;
};

/// Reads fields off the body. The first field that does not fit, or fails a check, stops it: every later read
/// then fails too and leaves its destination alone, so the caller checks once, at the end.
class BodyReader {
public:
    BodyReader(const uint8_t* data, size_t length) : mCursor(data), mEnd(data + length) {}

    bool Ok() const { return mOk; }
    void Fail() { mOk = false; }

    void Bytes(void* destination, size_t count) {
        if (mOk) mOk = ReadRawBytes(mCursor, mEnd, destination, count);
    }
    void Int(int32_t& value) { Bytes(&value, sizeof(value)); }
    void Short(uint16_t& value) { Bytes(&value, sizeof(value)); }
    void Flag(bool& value) {
        uint8_t byte = 0;
        Bytes(&byte, 1);
        if (byte > 1) Fail();
        if (mOk) value = byte == 1;
    }
    void Real(double& value) { Bytes(&value, sizeof(value)); }
    void Text(std::string& text) {
        if (mOk) mOk = ReadRawString(mCursor, mEnd, text);
    }
    /// A count of entries of at least `entryBytes` each; 0 and a failed read when they cannot all be there.
    uint32_t Count(size_t entryBytes) {
        uint32_t count = 0;
        Bytes(&count, sizeof(count));
        if (mOk && count > Remaining() / entryBytes) Fail();
        return mOk ? count : 0;
    }
    void Texts(std::vector<std::string>& texts) {
        const uint32_t count = Count(kStringLengthBytes);
        for (uint32_t i = 0; i < count && mOk; ++i) Text(texts.emplace_back());
    }

private:
    size_t Remaining() const { return static_cast<size_t>(mEnd - mCursor); }

    const uint8_t* mCursor;
    const uint8_t* mEnd;
    bool mOk = true;
};

// The fixed fields, listed once for both directions. `Body` is BodyWriter with const records, or BodyReader.

template <class Body, class ColorT>
void ColorFields(Body& body, ColorT& color) {
    body.Int(color.mRed);
    body.Int(color.mGreen);
    body.Int(color.mBlue);
    body.Int(color.mAlpha);
}

template <class Body, class Layer>
void LayerSettings(Body& body, Layer& layer) {
    body.Int(layer.mDrawMode);
    body.Int(layer.mOffset.x);
    body.Int(layer.mOffset.y);
    body.Int(layer.mSpacing);
    body.Int(layer.mMinPointSize);
    body.Int(layer.mMaxPointSize);
    body.Int(layer.mPointSize);
    body.Int(layer.mAscent);
    body.Int(layer.mAscentPadding);
    body.Int(layer.mHeight);
    body.Int(layer.mDefaultHeight);
    body.Int(layer.mLineSpacingOffset);
    body.Int(layer.mBaseOrder);
}

/// A glyph entry after its character code.
template <class Body, class Glyph>
void GlyphFields(Body& body, Glyph& glyph) {
    body.Int(glyph.mImageRect.x);
    body.Int(glyph.mImageRect.y);
    body.Int(glyph.mImageRect.width);
    body.Int(glyph.mImageRect.height);
    body.Int(glyph.mOffset.x);
    body.Int(glyph.mOffset.y);
    body.Short(glyph.mKerningFirst);
    body.Short(glyph.mKerningCount);
    body.Int(glyph.mWidth);
    body.Int(glyph.mOrder);
}

template <class Body, class FontT>
void FontMetrics(Body& body, FontT& font) {
    body.Int(font.mAscent);
    body.Int(font.mAscentPadding);
    body.Int(font.mHeight);
    body.Int(font.mLineSpacingOffset);
}

void WriteLayer(BodyWriter& body, const FontLayer& layer) {
    body.Text(layer.mName);
    body.Texts(layer.mRequiredTags);
    body.Texts(layer.mExcludedTags);
    body.Count(layer.mKerning.size());
    body.Bytes(layer.mKerning.data(), layer.mKerning.size() * kKerningEntryBytes);
    body.Count(layer.mGlyphs.Records().size());
    for (const CharData& glyph : layer.mGlyphs.Records()) {
        body.Short(layer.mGlyphs.CodeOf(glyph));
        GlyphFields(body, glyph);
    }
    ColorFields(body, layer.mColorMult);
    ColorFields(body, layer.mColorAdd);
    body.Text(layer.mImageFileName);
    LayerSettings(body, layer);
}

void WriteBody(BodyWriter& body, const ImageFont& font) {
    const FontData& data = *font.mFontData;
    FontMetrics(body, font);
    body.Flag(data.mLoaded);
    body.Int(data.mDefaultPointSize);
    body.Count(data.mCharMap.size());
    for (const auto& [from, to] : data.mCharMap) {
        body.Short(static_cast<uint16_t>(from));
        body.Short(static_cast<uint16_t>(to));
    }
    body.Count(data.mLayers.size());
    for (const FontLayer& layer : data.mLayers) WriteLayer(body, layer);
    body.Text(data.mSourceFile);
    body.Text(WStringToString(data.mErrorHeader));
    body.Int(font.mPointSize);
    body.Texts(font.mTags);
    body.Real(font.mScale);
    body.Flag(font.mWhiten);
    body.Flag(font.mIgnoreTags);
}

/// A layer's image as a body names it: through the resource manager while the font has no image folder, else (or
/// when the manager does not know it) by path under the image folder. Its pixels may go once a texture holds them.
SharedImageHandle FindLayerImage(const FontData& data, const std::string& fileName) {
    SharedImageHandle handle;
    KavoAppBase* app = gAppBase;
    if (app == nullptr) return handle;
    ResourceManager* resources = app->mResourceManager;
    if (resources != nullptr && data.mImageFolder.empty()) {
        const std::string id = resources->GetIdByPath(fileName);
        if (!id.empty()) {
            handle = resources->GetImage(id);
            if (handle.GetImage() == nullptr) handle = resources->LoadImage(id);
        }
    }
    bool isNew = false;
    if (handle.GetImage() == nullptr) handle = app->GetSharedImage(data.mImageFolder + fileName, "", &isNew);
    if (Image* image = handle.GetImage(); image != nullptr) {
        if (MemoryImage* memory = image->AsMemoryImage(); memory != nullptr) memory->mDiscardWanted = true;
    }
    return handle;
}

void ReadGlyphs(BodyReader& body, FontLayer& layer) {
    const uint32_t count = body.Count(kGlyphEntryBytes);
    for (uint32_t i = 0; i < count && body.Ok(); ++i) {
        uint16_t code = 0;
        body.Short(code);
        CharData fields;
        GlyphFields(body, fields);
        if (!body.Ok()) return;
        const size_t runEnd = static_cast<size_t>(fields.mKerningFirst) + fields.mKerningCount;
        if (fields.mKerningCount != 0 && runEnd > layer.mKerning.size()) return body.Fail();
        CharData& glyph = layer.GetCharData(code);
        const int32_t bucketIndex = glyph.mBucketIndex;
        glyph = fields;
        glyph.mBucketIndex = bucketIndex;
    }
}

/// The rule the description's image map keeps: a glyph rectangle at least one pixel wide lies inside the image. A
/// body that breaks it belongs to another image, or is damaged.
bool GlyphsInsideImage(const FontLayer& layer, const Image& image) {
    const int64_t width = image.GetWidth();
    const int64_t height = image.GetHeight();
    return std::ranges::all_of(layer.mGlyphs.Records(), [&](const CharData& glyph) {
        const TRect<int32_t>& r = glyph.mImageRect;
        return r.width < 1 ||
               (r.x >= 0 && r.y >= 0 && int64_t{r.x} + r.width <= width && int64_t{r.y} + r.height <= height);
    });
}

/// Reads one layer block into a new layer; false when its image was found nowhere.
bool ReadLayer(BodyReader& body, FontData& data) {
    std::string name;
    body.Text(name);
    if (!body.Ok()) return true;
    FontLayer* layer = nullptr;
    data.AddLayer(name, nullptr, &layer);
    body.Texts(layer->mRequiredTags);
    body.Texts(layer->mExcludedTags);
    layer->mKerning.resize(body.Count(kKerningEntryBytes));
    body.Bytes(layer->mKerning.data(), layer->mKerning.size() * kKerningEntryBytes);
    ReadGlyphs(body, *layer);
    ColorFields(body, layer->mColorMult);
    ColorFields(body, layer->mColorAdd);
    body.Text(layer->mImageFileName);
    if (!body.Ok()) return true;
    layer->mImage = FindLayerImage(data, layer->mImageFileName);
    const Image* image = layer->mImage.GetImage();
    if (image != nullptr && !GlyphsInsideImage(*layer, *image)) body.Fail();
    LayerSettings(body, *layer);
    return image != nullptr;
}

}  // namespace

int32_t ImageFont::WriteCompiledBody(uint8_t* buffer, int32_t size) {
    if (size < 1) {
        BodyWriter sizing(nullptr, 0);
        WriteBody(sizing, *this);
        size = static_cast<int32_t>(sizing.Size());
    }
    if (buffer != nullptr) {
        BodyWriter writer(buffer, static_cast<size_t>(size));
        WriteBody(writer, *this);
    }
    return size;
}

CompiledBodyRead ImageFont::ReadCompiledBody(const uint8_t* data, size_t length) {
    if (data == nullptr) return CompiledBodyRead::Damaged;
    BodyReader body(data, length);
    FontData& fontData = *mFontData;
    FontMetrics(body, *this);
    fontData.mApp = gAppBase;
    body.Flag(fontData.mLoaded);
    body.Int(fontData.mDefaultPointSize);

    const uint32_t mapCount = body.Count(kMapEntryBytes);
    for (uint32_t i = 0; i < mapCount && body.Ok(); ++i) {
        uint16_t from = 0;
        uint16_t to = 0;
        body.Short(from);
        body.Short(to);
        if (body.Ok()) fontData.mCharMap.emplace(from, to);
    }

    bool imagesFound = true;
    const uint32_t layerCount = body.Count(kMinLayerBytes);
    for (uint32_t i = 0; i < layerCount && body.Ok(); ++i) {
        if (!ReadLayer(body, fontData)) imagesFound = false;
    }

    std::string errorHeader;
    body.Text(fontData.mSourceFile);
    body.Text(errorHeader);
    fontData.mErrorHeader = StringToWString(errorHeader);
    body.Int(mPointSize);
    body.Texts(mTags);
    body.Real(mScale);
    body.Flag(mWhiten);
    body.Flag(mIgnoreTags);
    mLayersValid = false;

    if (!body.Ok() || !RescaledLayersFit()) return CompiledBodyRead::Damaged;
    return imagesFound ? CompiledBodyRead::Read : CompiledBodyRead::ImageMissing;
}

void ImageFont::WriteToDataCache(const std::string& sourcePath, const std::string& name) {
    if (!DataCache::WritesEnabled()) return;
    const int32_t size = WriteCompiledBody(nullptr, 0);
    const std::string key = kDataCacheKeyPrefix + name;
    uint8_t* buffer = DataCache::BeginWrite(sourcePath, key, static_cast<size_t>(size));
    if (buffer == nullptr) return;
    WriteCompiledBody(buffer, size);
    DataCache::CommitWrite(buffer);
    DataCache::FreeWrite(buffer);
    DataCache::AddDependency(sourcePath, key, sourcePath);
}

ImageFont* ImageFont::ReadFromDataCache(const std::string& sourcePath, const std::string& name) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!DataCache::Lookup(sourcePath, kDataCacheKeyPrefix + name, &data, &size)) return nullptr;
    auto* font = new ImageFont();
    const bool read = font->ReadCompiledBody(data, size) == CompiledBodyRead::Read;
    DataCache::FreeLookup(data);
    if (read) return font;
    delete font;
    return nullptr;
}

}  // namespace Kavo
