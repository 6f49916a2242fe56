/*
 * Backs a bitmap font's shared data: reference counting, the entry to loading, the layer list with
 * its name index, and the parsing of colours and layer names. Load hands the file to the inherited
 * reader, and mLoaded records the outcome. AddLayer fills both the list and the map, which
 * FindLayer and GetLayer then search, so the two must change together.
 */
#include "framework/graphics/fonts/FontData.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/Saturate.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/fonts/FontMath.h"

namespace Kavo {

namespace {
constexpr int32_t kChannelMax = 255;
}  // namespace

// The members are listed by hand, so a field added to the class must be added here too, or copies
// silently get its default.
FontLayer::FontLayer(const FontLayer& other)
    : mOwner(other.mOwner), mExInfo(other.mExInfo), mName(other.mName), mRequiredTags(other.mRequiredTags),
      mExcludedTags(other.mExcludedTags), mKerning(other.mKerning), mGlyphs(other.mGlyphs),
      mColorMult(other.mColorMult), mColorAdd(other.mColorAdd), mImage(other.mImage), mStrip(other.mStrip),
      mDrawMode(other.mDrawMode), mOffset(other.mOffset), mSpacing(other.mSpacing), mMinPointSize(other.mMinPointSize),
      mMaxPointSize(other.mMaxPointSize), mPointSize(other.mPointSize), mAscent(other.mAscent),
      mAscentPadding(other.mAscentPadding), mHeight(other.mHeight), mDefaultHeight(other.mDefaultHeight),
      mLineSpacingOffset(other.mLineSpacingOffset), mBaseOrder(other.mBaseOrder),
      mUseAlphaCorrection(other.mUseAlphaCorrection) {}

Color FontLayer::ApplyColorRule(const Color& color) const {
    const auto channel = [](int32_t value, int32_t mult, int32_t add) {
        // The product is widened to 64 bits because channels may lie far outside 0-255. Division
        // truncates before the add: value 200, mult 128, add 10 gives 25600 / 255 = 100, then 110.
        return std::min(ClampFontSum(int64_t{value} * mult / kChannelMax + add), kChannelMax);
    };
    Color result;
    result.mRed = channel(color.mRed, mColorMult.mRed, mColorAdd.mRed);
    result.mGreen = channel(color.mGreen, mColorMult.mGreen, mColorAdd.mGreen);
    result.mBlue = channel(color.mBlue, mColorMult.mBlue, mColorAdd.mBlue);
    result.mAlpha = channel(color.mAlpha, mColorMult.mAlpha, mColorAdd.mAlpha);
    return result;
}

void FontData::Release() {
    // A FontData that was never AddRef'd is deleted by its first Release as well.
    if (--mRefCount <= 0) delete this;
}

bool FontData::Error(const std::wstring& message) {
    (void)message;
    return false;
}

bool FontData::Load(KavoAppBase* app, const std::string& path) {
    // A failed read leaves mLoaded clear, so this turns away only a load that follows a successful
    // one.
    if (mLoaded) return false;
    mApp = app;
    mCurrentCommand.clear();
    mErrorHeader = L"Font Descriptor Error in " + StringToWString(path) + L"\r\n";
    mSourceFile = path;
    mLoaded = LoadFile(path);
    return true;
}

FontLayer* FontData::FindLayer(const std::string& name) {
    const auto found = mLayerMap.find(name);
    return found == mLayerMap.end() ? nullptr : found->second;
}

bool FontData::AddLayer(const std::string& name, const FontLayer* source, FontLayer** added) {
    // List nodes never move, so the pointers held in mLayerMap stay good as layers are appended.
    FontLayer& layer = source != nullptr ? mLayers.emplace_back(*source) : mLayers.emplace_back(this);
    layer.mName = name;
    // Replaces the order copied from the source; the third layer gets 2.
    layer.mBaseOrder = static_cast<int32_t>(mLayers.size()) - 1;
    if (added != nullptr) *added = &layer;
    // With a taken name the new layer still stays in mLayers and is handed back through added, but
    // no lookup by name finds it.
    return mLayerMap.emplace(name, &layer).second;
}

bool FontData::GetLayer(const DataElement& element, FontLayer** layer) {
    if (element.mIsList) return false;
    // The cast relies on the list check above.
    const auto& single = static_cast<const SingleDataElement&>(element);
    *layer = FindLayer(WStringToString(WStringToUpper(single.mText)));
    if (*layer == nullptr) return Error(L"Undefined Layer");
    return true;
}

bool FontData::DataToColor(const DataElement& element, Color* color) {
    constexpr double kFullChannel = 255.0;
    if (element.mIsList) {
        std::vector<double> channels;
        if (!ElementToDoubleList(element, &channels) || channels.size() != 4) return false;
        // Truncation makes 0.5 into 127, not 128.
        const auto channel = [&](size_t i) { return SaturatingToInt(std::trunc(channels[i] * kFullChannel)); };
        *color = Color(channel(0), channel(1), channel(2), channel(3));
        return true;
    }
    // Parsed as signed, then cast to unsigned with the bits kept: -1 becomes 0xFFFFFFFF.
    int32_t packed = 0;
    if (!WStringToInt(static_cast<const SingleDataElement&>(element).mText, &packed)) return false;
    *color = Color(static_cast<uint32_t>(packed));
    return true;
}

}  // namespace Kavo
