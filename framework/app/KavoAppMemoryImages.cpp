/*
 * Keeps the set of registered memory images and recolours or mirrors single images in place.
 * Registration, removal, counting and the sweeps over the set share mMemoryImageCritSect; the
 * pixel operations do not take it. Those fetch the 32-bit pixels (alpha in the top byte, then red,
 * green, blue), rewrite them and call MarkBitsChanged last, once the new values are in place. Hue
 * rotation goes through ToHsl and back for each pixel, in integer steps that round.
 */
#include <algorithm>
#include <array>
#include <mutex>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/Saturate.h"
#include "framework/foundation/ValueTypes.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

namespace {

constexpr int kChannelMax = 255;
constexpr int kHueTurn = 256;  // a whole turn of the colour wheel
constexpr int kSextants = 6;

// Each channel, alpha included, times the colour's.
uint32_t Colorize(uint32_t pixel, const std::array<uint32_t, 4>& factors, bool bright) {
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t c = (pixel >> (24 - 8 * i)) & 0xFF;
        // The bright form divides by 255 and caps: 200 with factor 300 gives 235, and 250 gives
        // 294, cut to 255. The plain form shifts instead, so 255 with factor 255 gives 254.
        const uint32_t scaled =
            bright ? std::min<uint32_t>(kChannelMax, c * factors[i] / kChannelMax) : (c * factors[i]) >> 8;
        result |= (scaled & 0xFF) << (24 - 8 * i);
    }
    return result;
}

struct Hsl {
    int hue;  // 0-255
    int saturation;
    int lightness;
};

Hsl ToHsl(int r, int g, int b) {
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    const int lightness = (max + min) / 2;
    // Greys leave here because the hue formulas divide by d, which would be zero.
    if (max == min) return {0, 0, lightness};
    const int d = max - min;
    const int saturation = (d * 256) / (lightness > 128 ? 512 - max - min : max + min);
    // Position on a wheel of 1536 steps, 256 for each sixth, starting at red. For (255, 128, 0)
    // blue is the minimum, so it is 256 - 127 = 129, and the hue is 129 / 6 = 21.
    int sextant = 0;
    if (r == max) {
        sextant = g == min ? (max - b) * 256 / d + 1280 : 256 - (max - g) * 256 / d;
    } else if (g == max) {
        sextant = b == min ? (max - r) * 256 / d + 256 : 768 - (max - b) * 256 / d;
    } else {
        sextant = r == min ? (max - g) * 256 / d + 768 : 1280 - (max - r) * 256 / d;
    }
    return {sextant / kSextants, saturation, lightness};
}

uint32_t RotateHue(uint32_t pixel, int delta) {
    const int r = static_cast<int>((pixel >> 16) & 0xFF);
    const int g = static_cast<int>((pixel >> 8) & 0xFF);
    const int b = static_cast<int>(pixel & 0xFF);
    const Hsl hsl = ToHsl(r, g, b);
    const int l = hsl.lightness;
    const int s = hsl.saturation;
    // v becomes the largest channel and w the smallest. Rounding shows here: pure red has l 127
    // and s 256, so v is 254.
    const int v = l >= 128 ? l + s - (l * s) / kChannelMax : (l * (s + kChannelMax)) / kChannelMax;
    const int w = 2 * l - v;
    int h = hsl.hue + delta;
    // Pure red arrives as hue 256 (1536 / 6) and folds to 0. One subtraction is enough while delta
    // is 0-255.
    if (h >= kHueTurn) h -= kHueTurn;
    const int n = (h * kSextants) / kHueTurn;
    const int u = (n * kHueTurn) / kSextants;
    const int f = (h - u) * kSextants;
    // f can pass 255 (h = 85 gives n = 1, u = 42, f = 258), so both ramps need their limits.
    const int rising = std::min(SaturatingToInt(w + static_cast<double>(v - w) * f / kChannelMax), kChannelMax);
    const int falling = std::max(SaturatingToInt(v - static_cast<double>(v - w) * f / kChannelMax), 0);
    // One row for each sixth, from red onwards. Pure red turned by 85 lands in row 1 and comes out
    // as (0, 254, 0).
    const std::array<std::array<int, 3>, kSextants> byPart = {
        {{v, rising, w}, {falling, v, w}, {w, v, rising}, {w, falling, v}, {rising, w, v}, {v, w, falling}}};
    const std::array<int, 3>& rgb = byPart[static_cast<size_t>(std::clamp(n, 0, kSextants - 1))];
    const auto byte = [](int value) { return static_cast<uint32_t>(std::clamp(value, 0, kChannelMax)); };
    return (pixel & 0xFF000000) | byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]);
}

}  // namespace

void KavoAppBase::AddMemoryImage(MemoryImage* image) {
    if (mGraphicsDriver == nullptr) return;
    std::scoped_lock lock(mMemoryImageCritSect);
    mMemoryImageSet.insert(image);
}

void KavoAppBase::RemoveMemoryImage(MemoryImage* image) {
    if (mGraphicsDriver == nullptr) return;
    std::scoped_lock lock(mMemoryImageCritSect);
    mMemoryImageSet.erase(image);
    // Still under the lock and after the erase, so a sweep on another thread cannot meet the image
    // during its release.
    if (mAppDriver != nullptr) mAppDriver->ReleaseImageData(image);
}

void KavoAppBase::ReInitImages() {
    std::scoped_lock lock(mMemoryImageCritSect);
    for (MemoryImage* image : mMemoryImageSet) image->ReapplyReductions();
}

void KavoAppBase::DeleteExtraImageBuffers() {
    std::scoped_lock lock(mMemoryImageCritSect);
    for (MemoryImage* image : mMemoryImageSet) image->FreeDerivedData();
}

void KavoAppBase::DeleteNativeImageData() {
    std::scoped_lock lock(mMemoryImageCritSect);
    // Without a graphics driver this is null and no image is spared.
    const Image* screen = mGraphicsDriver != nullptr ? mGraphicsDriver->GetScreenImage() : nullptr;
    for (MemoryImage* image : mMemoryImageSet) {
        if (image != screen) image->FreeAllDerivedData();
    }
}

size_t KavoAppBase::GetMemoryImageCount() {
    std::scoped_lock lock(mMemoryImageCritSect);
    return mMemoryImageSet.size();
}

void KavoAppBase::ColorizeImage(Image* image, const Color& color) {
    MemoryImage* memory = image != nullptr ? image->AsMemoryImage() : nullptr;
    if (memory == nullptr) return;
    const std::array<int32_t, 4> channels = {color.mAlpha, color.mRed, color.mGreen, color.mBlue};
    // One channel above 255 switches all four to the bright form.
    const bool bright = std::any_of(channels.begin(), channels.end(), [](int32_t k) { return k > kChannelMax; });
    std::array<uint32_t, 4> factors{};
    // Negative channels become 0; cast directly they would turn into huge factors.
    for (size_t i = 0; i < channels.size(); ++i) factors[i] = static_cast<uint32_t>(std::max(channels[i], 0));
    // With a palette only its 256 entries are recoloured, not the pixels that index it.
    uint32_t* pixels = memory->mPalette ? memory->mPalette.get() : memory->AccessBits();
    const size_t count = memory->mPalette ? 256 : memory->GetPixelCount();
    if (pixels == nullptr) return;
    for (size_t i = 0; i < count; ++i) pixels[i] = Colorize(pixels[i], factors, bright);
    memory->MarkBitsChanged();
}

void KavoAppBase::MirrorImage(Image* image) {
    MemoryImage* memory = image != nullptr ? image->AsMemoryImage() : nullptr;
    uint32_t* bits = memory != nullptr ? memory->AccessBits() : nullptr;
    if (bits == nullptr) return;
    const int32_t width = memory->GetWidth();
    for (int32_t y = 0; y < memory->GetHeight(); ++y) {
        // Widened before multiplying, so the offset of a late row in a large image does not
        // overflow 32 bits.
        uint32_t* row = bits + static_cast<ptrdiff_t>(y) * width;
        std::reverse(row, row + width);
    }
    memory->MarkBitsChanged();
}

// Turns each pixel by delta / 256 of the wheel, so 128 is half a turn. A negative delta is raised
// by whole turns first: -10 becomes 246.
void KavoAppBase::RotateImageHue(MemoryImage* image, int delta) {
    uint32_t* bits = image != nullptr ? image->AccessBits() : nullptr;
    if (bits == nullptr) return;
    while (delta < 0) delta += kHueTurn;
    const size_t count = image->GetPixelCount();
    for (size_t i = 0; i < count; ++i) bits[i] = RotateHue(bits[i], delta);
    image->MarkBitsChanged();
}

}  // namespace Kavo
