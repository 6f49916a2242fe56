#include "framework/graphics/Image.h"

#include <algorithm>
#include <limits>

#include "framework/foundation/SharedImage.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/graphics/RenderDeviceSource.h"

namespace Kavo {

namespace {

// Delays and cel counts come from the manifest; a sum past the int range is held at its edge rather than wrapped.
int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// 0 1 ... n-1 n-2 ... 1: the sheet played forwards and back without showing either end twice.
std::vector<int32_t> PingPongFrameMap(int32_t celCount) {
    std::vector<int32_t> map;
    map.reserve(2 * static_cast<size_t>(celCount) - 2);
    for (int32_t cel = 0; cel < celCount; ++cel) map.push_back(cel);
    for (int32_t cel = celCount - 2; cel >= 1; --cel) map.push_back(cel);
    return map;
}

}  // namespace

void ImageAnimation::SetPerFrameDelay(int32_t frame, int32_t delay) {
    if (frame < 0) return;
    const auto index = static_cast<size_t>(frame);
    if (mPerFrameDelays.size() <= index) mPerFrameDelays.resize(index + 1, 0);
    mPerFrameDelays[index] = delay;
}

void ImageAnimation::Compute(int32_t celCount, int32_t beginDelay, int32_t endDelay) {
    mNumFrames = celCount > 0 ? celCount : 1;
    if (mFrameDelay <= 0) mFrameDelay = 1;

    if (mType == AnimType::PingPong && mNumFrames > 1) mFrameMap = PingPongFrameMap(celCount);
    if (!mFrameMap.empty()) mNumFrames = ClampToInt32(static_cast<int64_t>(mFrameMap.size()));

    if (beginDelay > 0) SetPerFrameDelay(0, beginDelay);
    if (endDelay > 0) SetPerFrameDelay(mNumFrames - 1, endDelay);

    if (mPerFrameDelays.empty()) {
        mTotalAnimTime = ClampToInt32(static_cast<int64_t>(mFrameDelay) * mNumFrames);
    } else {
        mPerFrameDelays.resize(static_cast<size_t>(mNumFrames), 0);
        int64_t total = 0;
        for (int32_t& delay : mPerFrameDelays) {
            if (delay < 1) delay = mFrameDelay;
            total += delay;
        }
        mTotalAnimTime = ClampToInt32(total);
    }

    if (!mFrameMap.empty()) mFrameMap.resize(static_cast<size_t>(mNumFrames), 0);
}

namespace {

// A handle that owns a plain image deletes it through the foundation's hook, which cannot see this class. Every
// image installs it on construction, so it is in place before any image can reach a handle.
void DeleteAsImage(Image* image) {
    delete image;
}

}  // namespace

Image::Image() {
    static const bool deleterInstalled = (SetImageDeleter(&DeleteAsImage), true);
    static_cast<void>(deleterInstalled);
}

Image::~Image() = default;

MemoryImage* Image::AsMemoryImage() {
    return nullptr;
}

DeviceImage* Image::AsDeviceImage() {
    return nullptr;
}

// A sheet with no columns or rows has no cels; dividing by its count would stop the program.
int32_t Image::GetCelWidth() const {
    return mColumns == 0 ? 0 : mWidth / mColumns;
}

int32_t Image::GetCelHeight() const {
    return mRows == 0 ? 0 : mHeight / mRows;
}

TRect<int32_t> Image::GetCelRect(int32_t cel) const {
    const int32_t celWidth = GetCelWidth();
    const int32_t celHeight = GetCelHeight();
    if (mColumns == 0) return TRect<int32_t>(0, 0, celWidth, celHeight);
    return TRect<int32_t>(celWidth * (cel % mColumns), celHeight * (cel / mColumns), celWidth, celHeight);
}

void Image::PrepareForDevice(int32_t, int32_t) {
    // Only pixels can be prepared, and only a 3D device keeps data of its own for an image.
    MemoryImage* memoryImage = AsMemoryImage();
    RenderDevice* device = DriverRenderDevice3D();
    RenderDevice3D* device3D = device != nullptr ? device->Get3D() : nullptr;
    if (memoryImage != nullptr && device3D != nullptr) device3D->CreateImageTexture(memoryImage);
}

}  // namespace Kavo
