#include "framework/graphics/fonts/ImageFont.h"

#include <algorithm>
#include <array>
#include <vector>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Digest.h"
#include "framework/foundation/Paths.h"
#include "framework/graphics/Image.h"
#include "framework/resources/ResStreamsManager.h"

namespace Kavo {

namespace {

using Digest = std::array<uint8_t, ImageFont::kDigestBytes>;

/// The MD5 digest of the whole description file; false when it cannot be read.
bool DigestOfFile(KavoAppBase* app, const std::string& path, Digest* digest) {
    Buffer description;
    if (!app->ReadBufferFromFile(path, &description)) return false;
    Md5Digest md5;
    md5.Update(description.GetDataPtr(), static_cast<size_t>(description.GetDataLen()));
    md5.Final(digest->data());
    return true;
}

/// Where a description's compiled twin is looked for, in order; the last is the one written.
std::array<std::string, 3> TwinCandidates(const std::string& path) {
    const std::string twin = path + ImageFont::kCompiledExtension;
    return {twin, ImageFont::kCacheFolder + twin, GetUserDataFolder() + ImageFont::kCacheFolder + twin};
}

void PutLittleEndian32(uint8_t* out, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

ImageFont::ImageFont() {
    AttachFreshFontData();
}

ImageFont::ImageFont(KavoAppBase* app, const std::string& path, const std::string& imageFolder) {
    AttachFreshFontData();
    mFontData->mImageFolder = imageFolder;
    if (app != nullptr && ReadCompiledTwin(app, path)) return;
    ParseDescription(app, path);
}

ImageFont::ImageFont(Image* image) {
    AttachFreshFontData();
    mFontData->mLoaded = true;
    mPointSize = mFontData->mDefaultPointSize;
    FontLayer* layer = nullptr;
    mFontData->AddLayer("", nullptr, &layer);
    mSourceImage = image;
    layer->mImage.SetImage(image);
    const int32_t height = image != nullptr ? image->GetHeight() : 0;
    layer->mDefaultHeight = height;
    layer->mAscent = height;
}

ImageFont::ImageFont(const ImageFont& other)
    : Font(other), mFontData(other.mFontData), mPointSize(other.mPointSize), mTags(other.mTags),
      mIgnoreTags(other.mIgnoreTags), mLayersValid(other.mLayersValid), mScale(other.mScale), mWhiten(other.mWhiten),
      mSourceImage(other.mSourceImage) {
    mFontData->AddRef();
    if (mLayersValid) mActiveLayers = other.mActiveLayers;
}

ImageFont::ImageFont(Image* image, const std::string& widthListPath) {
    AttachFreshFontData();
    mWhiten = false;
    mFontData->LoadWidthList(image, widthListPath);
    mPointSize = mFontData->mDefaultPointSize;
    mIgnoreTags = false;
    RebuildActiveLayers();
    mLayersValid = true;
}

ImageFont::~ImageFont() {
    mFontData->Release();
}

Font* ImageFont::Duplicate() {
    return new ImageFont(*this);
}

void ImageFont::SetPointSize(int32_t pointSize) {
    mPointSize = pointSize;
    mLayersValid = false;
}

void ImageFont::SetScale(double scale) {
    mScale = scale;
    mLayersValid = false;
}

int32_t ImageFont::GetDefaultPointSize() const {
    return mFontData->mDefaultPointSize;
}

void ImageFont::Prepare() {
    if (mLayersValid) return;
    RebuildActiveLayers();
    mLayersValid = true;
}

void ImageFont::AttachFreshFontData() {
    mFontData = new FontData();
    mFontData->AddRef();
}

void ImageFont::DiscardCompiledBody() {
    const std::string imageFolder = mFontData->mImageFolder;
    mFontData->Release();
    AttachFreshFontData();
    mFontData->mImageFolder = imageFolder;
    mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
    mPointSize = 0;
    mTags.clear();
    mIgnoreTags = mLayersValid = mWhiten = false;
    mActiveLayers.clear();
    mScale = 1.0;
}

// ---- Compiled twins ------------------------------------------------------------------------------------------------

bool ImageFont::ReadCompiledTwin(KavoAppBase* app, const std::string& path) {
    Buffer twin;
    bool found = false;
    for (const std::string& candidate : TwinCandidates(path)) {
        twin.Clear();
        if (app->ReadBufferFromFile(candidate, &twin) && static_cast<size_t>(twin.GetDataLen()) >= kDigestBytes) {
            found = true;
            break;
        }
    }
    if (!found || !TwinIsCurrent(app, path, twin.GetDataPtr())) return false;
    // A body whose only fault is a layer image found nowhere still counts as read: that layer draws nothing. A
    // damaged body is thrown away whole and the description parsed instead.
    const size_t bodyLength = static_cast<size_t>(twin.GetDataLen()) - kDigestBytes;
    if (ReadCompiledBody(twin.GetDataPtr() + kDigestBytes, bodyLength) != CompiledBodyRead::Damaged) return true;
    DiscardCompiledBody();
    return false;
}

bool ImageFont::TwinIsCurrent(KavoAppBase* app, const std::string& path, const uint8_t* digest) {
    // With the bundle open the twins are the ones shipped with it, trusted without reading the description.
    if (app->mResStreamsManager != nullptr && app->mResStreamsManager->IsOpen()) return true;
    Digest description;
    return DigestOfFile(app, path, &description) && std::equal(description.begin(), description.end(), digest);
}

void ImageFont::ParseDescription(KavoAppBase* app, const std::string& path) {
    mFontData->Load(app, path);
    mPointSize = mFontData->mDefaultPointSize;
    mIgnoreTags = false;

    // The body is written from the layers as parsed, before the first rebuild can normalise one of them (its glyphs
    // would then point into a strip the stored image name does not name); the rebuild's metrics go in afterwards.
    Digest digest;
    std::vector<uint8_t> twin;
    if (app != nullptr && app->mUseFontCache && DigestOfFile(app, path, &digest)) {
        const int32_t bodySize = WriteCompiledBody(nullptr, 0);
        twin.resize(kDigestBytes + static_cast<size_t>(bodySize));
        std::copy(digest.begin(), digest.end(), twin.begin());
        WriteCompiledBody(twin.data() + kDigestBytes, bodySize);
    }

    RebuildActiveLayers();
    mLayersValid = true;
    mWhiten = false;
    if (twin.empty()) return;

    uint8_t* metrics = twin.data() + kDigestBytes;
    for (const int32_t metric : {mAscent, mAscentPadding, mHeight, mLineSpacingOffset}) {
        PutLittleEndian32(metrics, metric);
        metrics += sizeof(int32_t);
    }
    const std::string target = TwinCandidates(path).back();
    MakeDirectories(GetFileDir(target, false));
    app->WriteBytesToFile(target, twin.data(), twin.size());
}

}  // namespace Kavo
