/*
 * Keeps an image's pixels in system memory and converts between the forms they can take: straight
 * 32-bit words, a palette with one index byte a pixel, or words premultiplied for the display.
 * AccessBits is the centre: it brings the straight words back from whichever form or source is
 * left. Premultiplied words and run tables are built on request and cached; MarkBitsChanged drops
 * them, and CommitChanges later settles the transparency flags and meshes. Code that drops one
 * form must first make sure that another still holds the pixels. The render device methods at the
 * end draw nothing.
 */
#include "framework/graphics/images/MemoryImage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

#include "framework/app/KavoAppBase.h"
#include "framework/graphics/RenderDevice3D.h"
#include "framework/graphics/RenderDeviceSource.h"
#include "framework/graphics/images/PixelMath.h"

namespace Kavo {

namespace {

using namespace Pixels;

constexpr size_t kPaletteSize = 256;
constexpr uint8_t kMaxRunByte = 255;

// The classes are only compared with each other while a run table is built. The table stores
// lengths alone, so a reader has to take the class from the pixel at which it stands.
enum class AlphaClass : uint8_t {
    Transparent = 0,
    Opaque = 1,
    Translucent = 2,
};

constexpr uint8_t AlphaClassOf(uint32_t pixel) {
    const uint32_t alpha = AlphaOf(pixel);
    if (alpha == 0) return static_cast<uint8_t>(AlphaClass::Transparent);
    if (alpha == kOpaque) return static_cast<uint8_t>(AlphaClass::Opaque);
    return static_cast<uint8_t>(AlphaClass::Translucent);
}

// Adding a black premultiplied pixel changes nothing, whatever its alpha, so only the colour bits
// decide.
constexpr uint8_t AdditiveClassOf(uint32_t premultiplied) {
    return (premultiplied & kColorMask) != 0 ? 1 : 0;
}

// A table of the application's contents for images made without one (tools and tests).
constexpr std::array<uint8_t, 512> kSaturation = [] {
    std::array<uint8_t, 512> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(std::min<size_t>(i, 255));
    return table;
}();

// The byte of each pixel is the number of pixels from it to the end of its run, itself included, at most 255.
void WriteRun(uint8_t*& out, uint32_t length) {
    // A run of 3 is written as 3, 2, 1, and a run of 300 as 46 bytes of 255 followed by 254 down
    // to 1. A reader can therefore enter a run at any pixel.
    for (uint32_t left = length; left > 0; --left) *out++ = static_cast<uint8_t>(std::min<uint32_t>(left, kMaxRunByte));
}

// One row of run bytes from the class of each pixel; runs never cross the row's end.
template <typename ClassOf>
void FillRunRow(uint8_t* out, int32_t width, ClassOf classOf) {
    // The first pixel is read without a test, so the width must be at least 1; BuildRunTable
    // returns early for an empty image.
    uint8_t current = classOf(0);
    uint32_t length = 1;
    for (int32_t i = 1; i < width; ++i) {
        const uint8_t next = classOf(i);
        if (next == current) {
            ++length;
            continue;
        }
        WriteRun(out, length);
        current = next;
        length = 1;
    }
    WriteRun(out, length);
}

template <typename ClassOf>
std::unique_ptr<uint8_t[]> BuildRunTable(int32_t width, int32_t height, ClassOf classOfPixel) {
    // Negative sizes are raised to 0 before the cast, which would otherwise turn them into huge
    // counts. An empty image gets a table without entries, while null means that memory ran out.
    const size_t count = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
    std::unique_ptr<uint8_t[]> table(new (std::nothrow) uint8_t[count]);
    if (!table || count == 0) return table;
    for (int32_t row = 0; row < height; ++row) {
        const size_t start = static_cast<size_t>(row) * static_cast<size_t>(width);
        FillRunRow(table.get() + start, width, [&](int32_t column) { return classOfPixel(start + column); });
    }
    return table;
}

// The channel's value as the premultiplied layout holds it, back to 8 bits and divided by the alpha.
uint32_t UnpremultiplyChannel(uint32_t word, uint32_t mask, int32_t shift, int32_t bits, uint32_t alpha) {
    // The shift brings the channel's top bit to bit 7. For a 5-bit channel at bit 11, down is 16
    // and 0x7800 becomes 120; at alpha 128 that gives 120 * 255 / 128 = 239. The alpha must not be
    // 0, which the caller sees to.
    const int32_t down = shift + bits;
    const uint32_t scaled = (down >= 0 && down < 32) ? ((word & mask) << 8) >> down : 0;
    return (scaled * kOpaque / alpha) & 0xFF;
}

// A shift whose count lies outside 0-31 gives 0 instead of undefined behaviour; a zero mask gives 0 anyway.
uint32_t ShiftLeft(uint32_t value, int32_t count) {
    return count >= 0 && count < 32 ? value << count : 0;
}
uint32_t ShiftRight(uint32_t value, int32_t count) {
    return count >= 0 && count < 32 ? value >> count : 0;
}
uint32_t MaskRange(uint32_t mask, int32_t shift) {
    return shift >= 0 && shift < 32 ? static_cast<uint32_t>(static_cast<int32_t>(mask) >> shift) : 0;
}

struct ChannelLayout {
    int32_t downShift;  // from the pixel word to the channel's top bits
    uint32_t range;     // the channel's mask at bit 0
    uint32_t mask;
    int32_t shift;
};

std::array<ChannelLayout, 3> LayoutOf(const NativeDisplay& format) {
    // Red ends below bit 24 of a straight pixel, green below 16 and blue below 8, so 24 - 5 = 19
    // brings the top five bits of red down to bit 0. The order red, green, blue must match kPlaces
    // in PremultiplyPaletteEntry.
    return {ChannelLayout{24 - format.mRedBits, MaskRange(format.mRedMask, format.mRedShift), format.mRedMask,
                          format.mRedShift},
            ChannelLayout{16 - format.mGreenBits, MaskRange(format.mGreenMask, format.mGreenShift), format.mGreenMask,
                          format.mGreenShift},
            ChannelLayout{8 - format.mBlueBits, MaskRange(format.mBlueMask, format.mBlueShift), format.mBlueMask,
                          format.mBlueShift}};
}

// From straight bits: A (c + 1) >> 8 of the channel's top bits.
uint32_t PremultiplyPixel(uint32_t pixel, const std::array<ChannelLayout, 3>& layout) {
    const uint32_t alpha = AlphaOf(pixel);
    uint32_t word = alpha << kAlphaShift;
    for (const ChannelLayout& channel : layout) {
        // The + 1 keeps a full channel full under full alpha: 255 * (31 + 1) >> 8 is 31. At alpha
        // 128 the same channel becomes 16.
        const uint32_t value = alpha * ((ShiftRight(pixel, channel.downShift) & channel.range) + 1) >> 8;
        word |= ShiftLeft(value, channel.shift) & channel.mask;
    }
    return word;
}

// From a palette entry: (A + 1) c >> 8 on the channel in place, then to the channel's top bits.
uint32_t PremultiplyPaletteEntry(uint32_t entry, const std::array<ChannelLayout, 3>& layout) {
    const uint32_t alpha = AlphaOf(entry);
    constexpr std::array<uint32_t, 3> kPlaces = {kRedMask, kGreenMask, kBlueMask};
    uint32_t word = alpha << kAlphaShift;
    for (size_t i = 0; i < layout.size(); ++i) {
        // Here the full 8 bits are scaled before they are reduced, so the rounding differs from
        // PremultiplyPixel. For a 5-bit channel, value 100 at alpha 100 gives 4 here but 5 there,
        // and merging the two would change pixels.
        const uint32_t value = (entry & kPlaces[i]) * (alpha + 1) >> 8;
        word |= ShiftLeft(ShiftRight(value, layout[i].downShift), layout[i].shift) & layout[i].mask;
    }
    return word;
}

// The bits of an image laid over an atlas sheet that is too small for its rectangle read 0 outside the sheet; the
// mismatch is a content fault, reported once for each image file.
void ReportAtlasOverrun(const std::string& path) {
    static std::mutex lock;
    static std::set<std::string> reported;
    std::scoped_lock guard(lock);
    if (!reported.insert(path).second) return;
    std::fprintf(stderr, "Image %s reaches past its atlas sheet\n", path.c_str());
}

const NativeDisplay kNoDisplay{};

}  // namespace

MemoryImage::MemoryImage() : MemoryImage(gAppBase) {}

MemoryImage::MemoryImage(KavoAppBase* app) : mApp(app) {
    if (mApp != nullptr) mApp->AddMemoryImage(this);
}

MemoryImage::~MemoryImage() {
    if (mApp != nullptr) mApp->RemoveMemoryImage(this);
}

MemoryImage* MemoryImage::AsMemoryImage() {
    return this;
}

DeviceImage* MemoryImage::AsDeviceImage() {
    return nullptr;
}

size_t MemoryImage::GetPixelCount() const {
    if (mWidth <= 0 || mHeight <= 0) return 0;
    return static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
}

const uint8_t* MemoryImage::GetSaturationTable() const {
    return mApp != nullptr ? mApp->mSaturationTable.data() : kSaturation.data();
}

// Leaves the pixels uninitialised, so the caller must fill them. The extra word at the end holds
// the guard, which is why an image without pixels still gets a buffer. A count that is too large
// returns before mBits is touched, so an old buffer has to be dropped by the caller.
void MemoryImage::AllocateBits() {
    const size_t count = GetPixelCount();
    // A size read from a damaged file can ask for more than any picture holds; such an image simply has no pixels.
    if (count > kMaxPixelCount) return;
    mBits.reset(new (std::nothrow) uint32_t[count + 1]);
    if (mBits) mBits[count] = kGuardWord;
}

// ---- Derived copies -------------------------------------------------------------------------------------------------

void MemoryImage::MarkBitsChanged() {
    // Has to follow each change to the pixels, because the getters hand out a cached copy without
    // comparing it with the bits. If the premultiplied copy is the last form left, AccessBits must
    // come first, or the pixels go with it.
    mBitsChanged = true;
    ++mChangeCount;
    mPremultipliedData.reset();
    mAlphaRuns.reset();
    mAdditiveRuns.reset();
    mVisibleMeshes.clear();
    mAdditiveMeshes.clear();
}

void MemoryImage::CommitChanges() {
    if (!mBitsChanged) return;
    if (!mFlagsFixed) {
        const uint32_t* pixels = mBits ? mBits.get() : mPalette.get();
        const size_t count = mBits ? GetPixelCount() : kPaletteSize;
        if (pixels == nullptr) {
            mHasTransparency = true;
            mHasAlpha = false;
        } else {
            mHasTransparency = false;
            mHasAlpha = false;
            // Alpha 0 sets only mHasTransparency and a value between 0 and full only mHasAlpha, so
            // an image may have either, both or neither.
            for (size_t i = 0; i < count; ++i) {
                const uint32_t alpha = AlphaOf(pixels[i]);
                if (alpha == 0) mHasTransparency = true;
                if (alpha != 0 && alpha != kOpaque) mHasAlpha = true;
            }
        }
    }
    if (!mSkipMeshes) BuildMeshes(true);
    mBitsChanged = false;
}

// The first format asked for stays in the cache: later calls return that copy whatever format they
// pass, until it is dropped. With a palette the result is 256 entries to be looked up through
// mColorIndices, not one word a pixel, so callers must know which form the image has.
uint32_t* MemoryImage::GetPremultipliedData(const NativeDisplay& format) {
    if (mPremultipliedData) return mPremultipliedData.get();
    CommitChanges();
    const std::array<ChannelLayout, 3> layout = LayoutOf(format);
    if (mPalette) {
        mPremultipliedData.reset(new (std::nothrow) uint32_t[kPaletteSize]);
        if (!mPremultipliedData) return nullptr;
        for (size_t i = 0; i < kPaletteSize; ++i) mPremultipliedData[i] = PremultiplyPaletteEntry(mPalette[i], layout);
        return mPremultipliedData.get();
    }
    const uint32_t* bits = AccessBits();
    if (bits == nullptr) return nullptr;
    const size_t count = GetPixelCount();
    mPremultipliedData.reset(new (std::nothrow) uint32_t[std::max<size_t>(count, 1)]);
    if (!mPremultipliedData) return nullptr;
    for (size_t i = 0; i < count; ++i) mPremultipliedData[i] = PremultiplyPixel(bits[i], layout);
    return mPremultipliedData.get();
}

uint8_t* MemoryImage::GetAlphaRuns() {
    CommitChanges();
    if (mAlphaRuns) return mAlphaRuns.get();
    // The premultiplied words carry the alpha unchanged, so they give the same classes as the
    // straight bits. AccessBits comes last because it may have to allocate and rebuild them.
    if (mPalette && mColorIndices) {
        const uint32_t* palette = mPalette.get();
        const uint8_t* indices = mColorIndices.get();
        mAlphaRuns = BuildRunTable(mWidth, mHeight, [&](size_t i) { return AlphaClassOf(palette[indices[i]]); });
    } else if (mPremultipliedData) {
        const uint32_t* premultiplied = mPremultipliedData.get();
        mAlphaRuns = BuildRunTable(mWidth, mHeight, [&](size_t i) { return AlphaClassOf(premultiplied[i]); });
    } else {
        const uint32_t* bits = AccessBits();
        if (bits == nullptr) return nullptr;
        mAlphaRuns = BuildRunTable(mWidth, mHeight, [&](size_t i) { return AlphaClassOf(bits[i]); });
    }
    return mAlphaRuns.get();
}

uint8_t* MemoryImage::GetAdditiveRuns(const NativeDisplay& format) {
    if (mAdditiveRuns) return mAdditiveRuns.get();
    // The classes come from the premultiplied words because faint colours can vanish there: a full
    // 5-bit channel at alpha 4 gives 4 * 32 >> 8 = 0 and counts as adding nothing.
    const uint32_t* premultiplied = GetPremultipliedData(format);
    if (premultiplied == nullptr) return nullptr;
    if (mPalette && mColorIndices) {
        const uint8_t* indices = mColorIndices.get();
        mAdditiveRuns =
            BuildRunTable(mWidth, mHeight, [&](size_t i) { return AdditiveClassOf(premultiplied[indices[i]]); });
    } else {
        mAdditiveRuns = BuildRunTable(mWidth, mHeight, [&](size_t i) { return AdditiveClassOf(premultiplied[i]); });
    }
    return mAdditiveRuns.get();
}

void MemoryImage::FreeDerivedData() {
    if (!mPremultipliedData && !mAlphaRuns && !mAdditiveRuns) return;
    // The premultiplied copy may be the only form left, so the straight bits are rebuilt from it
    // before it is released.
    if (!mBits && !mColorIndices) AccessBits();
    mPremultipliedData.reset();
    mAdditiveRuns.reset();
    mAlphaRuns.reset();
}

void MemoryImage::FreePremultipliedData() {
    // The alpha runs are kept, as they do not depend on the display's format; the additive runs
    // are derived from the premultiplied words and go with them.
    if (!mBits && !mColorIndices) AccessBits();
    mPremultipliedData.reset();
    mAdditiveRuns.reset();
}

void MemoryImage::ReleaseDeviceData() {
    if (mApp != nullptr && mApp->mAppDriver != nullptr) mApp->mAppDriver->ReleaseImageData(this);
}

void MemoryImage::FreeAllDerivedData() {
    // This comes before the device data is released, because bringing the bits back may read the
    // device's copy.
    FreeDerivedData();
    ReleaseDeviceData();
}

void MemoryImage::ReapplyReductions() {
    // Both flags remember earlier requests, so the reductions can be repeated after the bits were
    // expanded. The palette comes first because it is built from the bits that DiscardBits drops.
    if (mPalettized) ConvertToPalette();
    if (mDiscardWanted) DiscardBits();
}

// ---- Pixel storage --------------------------------------------------------------------------------------------------

void MemoryImage::FreePaletteForm() {
    // While a palette exists, a premultiplied copy is always the premultiplied palette, useless without it.
    if (mPalette) mPremultipliedData.reset();
    mPalette.reset();
    mColorIndices.reset();
}

void MemoryImage::AssignBits(const uint32_t* pixels, int32_t width, int32_t height, bool commit) {
    // Handing in the image's own buffer does nothing at all, not even a commit. Whoever edits the
    // bits in place must call MarkBitsChanged.
    if (pixels != nullptr && pixels == mBits.get()) return;
    FreePaletteForm();
    if (!mBits || width != mWidth || height != mHeight) {
        // The old buffer is dropped first so that a size AllocateBits refuses leaves no pixels,
        // rather than a buffer of the former size.
        mBits.reset();
        mWidth = width;
        mHeight = height;
        AllocateBits();
    }
    const size_t count = GetPixelCount();
    if (mBits) {
        if (pixels == nullptr) {
            std::fill_n(mBits.get(), count, 0u);
        } else if (count > 0) {
            std::memcpy(mBits.get(), pixels, count * sizeof(uint32_t));
        }
        mBits[count] = kGuardWord;
    }
    MarkBitsChanged();
    if (commit) CommitChanges();
}

void MemoryImage::Reset(int32_t width, int32_t height) {
    mBits.reset();
    // The indices of a palette form are one byte a pixel of the old size; a new size leaves nothing to expand.
    if (width != mWidth || height != mHeight) FreePaletteForm();
    mWidth = width;
    mHeight = height;
    // Both flags start out true until CommitChanges looks at real pixels, unless they have been
    // fixed.
    mHasTransparency = true;
    mHasAlpha = true;
    MarkBitsChanged();
}

// Returns the straight pixels, or null when no buffer could be had. The sources are tried in turn:
// palette, premultiplied copy, device, atlas and finally zeros. The buffer is allocated first
// because the sources write into it.
uint32_t* MemoryImage::AccessBits() {
    if (mBits) return mBits.get();
    AllocateBits();
    if (!mBits) return nullptr;
    // The palette must be tested before the premultiplied copy. While a palette exists that copy
    // has only 256 words, and RebuildFromPremultiplied would read one for each pixel.
    if (mPalette && mColorIndices) {
        ExpandPalette();
    } else if (mPremultipliedData) {
        RebuildFromPremultiplied();
    } else if (!RecoverFromDevice() && !CopyFromAtlas()) {
        std::fill_n(mBits.get(), GetPixelCount(), 0u);
    }
    return mBits.get();
}

void MemoryImage::ExpandPalette() {
    const size_t count = GetPixelCount();
    for (size_t i = 0; i < count; ++i) mBits[i] = mPalette[mColorIndices[i]];
    // mPalettized stays set, so ReapplyReductions can convert the image again later.
    FreePaletteForm();
    mPremultipliedData.reset();
}

void MemoryImage::RebuildFromPremultiplied() {
    const NativeDisplay& format = GetDisplayFormat();
    const size_t count = GetPixelCount();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = mPremultipliedData[i];
        const uint32_t alpha = AlphaOf(word);
        // Skipping alpha 0 avoids a division by zero; the colour such a pixel once had is not
        // recovered.
        if (alpha == 0) {
            mBits[i] = 0;
            continue;
        }
        const uint32_t red = UnpremultiplyChannel(word, format.mRedMask, format.mRedShift, format.mRedBits, alpha);
        const uint32_t green =
            UnpremultiplyChannel(word, format.mGreenMask, format.mGreenShift, format.mGreenBits, alpha);
        const uint32_t blue = UnpremultiplyChannel(word, format.mBlueMask, format.mBlueShift, format.mBlueBits, alpha);
        mBits[i] = Pack(alpha, red, green, blue);
    }
}

bool MemoryImage::RecoverFromDevice() {
    if (mRenderData == nullptr) return false;
    RenderDevice* device = DriverRenderDevice3D();
    RenderDevice3D* device3D = device != nullptr ? device->Get3D() : nullptr;
    return device3D != nullptr && device3D->RecoverImageBits(this);
}

bool MemoryImage::CopyFromAtlas() {
    MemoryImage* atlas = mAtlasImage != nullptr ? mAtlasImage->AsMemoryImage() : nullptr;
    // An image that names itself as its atlas would otherwise call AccessBits without end.
    if (atlas == nullptr || atlas == this) return false;
    const uint32_t* sheet = atlas->AccessBits();
    if (sheet == nullptr) return false;
    std::fill_n(mBits.get(), GetPixelCount(), 0u);
    // Only the part of the rectangle that lies on the sheet is copied.
    const int64_t left = std::max<int64_t>(mAtlasLeft, 0);
    // The sums are 64-bit so that a large offset cannot overflow. With mAtlasLeft 250, mWidth 20
    // and a sheet 256 wide, right is 256 instead of 270: six columns are copied and the other
    // fourteen keep the 0 written above.
    const int64_t right = std::min<int64_t>(int64_t{mAtlasLeft} + mWidth, atlas->mWidth);
    const int64_t top = std::max<int64_t>(mAtlasTop, 0);
    const int64_t bottom = std::min<int64_t>(int64_t{mAtlasTop} + mHeight, atlas->mHeight);
    const bool inside = left == mAtlasLeft && top == mAtlasTop && right == int64_t{mAtlasLeft} + mWidth &&
                        bottom == int64_t{mAtlasTop} + mHeight;
    if (!inside && GetPixelCount() > 0) ReportAtlasOverrun(mFilePath);
    for (int64_t y = top; y < bottom && left < right; ++y) {
        const uint32_t* from = sheet + y * atlas->mWidth + left;
        uint32_t* to = mBits.get() + (y - mAtlasTop) * mWidth + (left - mAtlasLeft);
        std::copy(from, from + (right - left), to);
    }
    return true;
}

const NativeDisplay& MemoryImage::GetDisplayFormat() const {
    IGraphicsDriver* driver = mApp != nullptr ? mApp->mGraphicsDriver : nullptr;
    const NativeDisplay* format = driver != nullptr ? driver->GetNativeDisplay() : nullptr;
    return format != nullptr ? *format : kNoDisplay;
}

void MemoryImage::ClearBits() {
    // AccessBits also dissolves a palette form, which MarkBitsChanged would leave in place.
    uint32_t* bits = AccessBits();
    if (bits != nullptr) std::fill_n(bits, GetPixelCount(), 0u);
    MarkBitsChanged();
}

void MemoryImage::DiscardBits() {
    // The wish is recorded even when nothing can be dropped now, so that ReapplyReductions can try
    // again. With acceleration the bits go only if the device has data for the image.
    mDiscardWanted = true;
    const bool accelerated = mApp != nullptr && mApp->Is3DAccelerated();
    if (accelerated) {
        if (mRenderData == nullptr) return;
    } else {
        if (!mBits && !mColorIndices) return;
        // The bits can come back from this copy.
        GetPremultipliedData(GetDisplayFormat());
    }
    mBits.reset();
    // The palette form is given up only when there is device data; otherwise it remains as the
    // image's pixels.
    if (mRenderData != nullptr) FreePaletteForm();
}

void MemoryImage::SetTransparencyFlags(bool hasTransparency, bool hasAlpha) {
    mFlagsFixed = true;
    mHasTransparency = hasTransparency;
    mHasAlpha = hasAlpha;
}

void MemoryImage::SetSkipMeshes(bool skip) {
    mSkipMeshes = skip;
}

bool MemoryImage::ConvertToPalette() {
    // The flags are settled from the full pixels first. A later scan of the palette would take its
    // unused zero entries for transparent pixels.
    CommitChanges();
    if (mPalette) return true;
    const uint32_t* bits = AccessBits();
    if (bits == nullptr) return false;
    std::unique_ptr<uint8_t[]> indices(new (std::nothrow) uint8_t[std::max<size_t>(GetPixelCount(), 1)]);
    std::unique_ptr<uint32_t[]> palette(new (std::nothrow) uint32_t[kPaletteSize]());
    // On failure the image keeps its straight bits, and the cleared flag stops ReapplyReductions
    // from trying again. The work is done in temporaries because a failed attempt leaves them half
    // filled.
    if (!indices || !palette || !PalettizeExact(bits, mWidth, mHeight, indices.get(), palette.get())) {
        mPalettized = false;
        return false;
    }
    mColorIndices = std::move(indices);
    mPalette = std::move(palette);
    mBits.reset();
    // The old copy has one word a pixel, but beside a palette it must hold the 256 premultiplied
    // entries, so it is built anew on request.
    mPremultipliedData.reset();
    mPalettized = true;
    return true;
}

// ---- Render device: what a software image does without drawing ---------------------------------------------------

RenderDevice3D* MemoryImage::Get3D() {
    return nullptr;
}

bool MemoryImage::CanFillPoly() {
    return false;
}

namespace {
// One fixed handle serves for every context, since creating, selecting and deleting contexts
// changes nothing in a software image.
constexpr RenderContextHandle kSoftwareContext{1};
}  // namespace

RenderContextHandle MemoryImage::CreateContext(Image*, const RenderContextHandle&) {
    return kSoftwareContext;
}

void MemoryImage::DeleteContext(const RenderContextHandle&) {}

void MemoryImage::SetCurrentContext(const RenderContextHandle&) {}

RenderContextHandle MemoryImage::GetCurrentContext() {
    return kSoftwareContext;
}

void MemoryImage::PushState() {}

void MemoryImage::PopState() {}

void MemoryImage::FillPoly(const TPoint<int32_t>*, int32_t, const TRect<int32_t>&, const Color&, DrawMode, int32_t,
                           int32_t) {}

void MemoryImage::ClearColorBuffer(const Color&) {}

// ---- Exact palettiser ---------------------------------------------------------------------------------------------

bool PalettizeExact(const uint32_t* pixels, int32_t width, int32_t height, uint8_t* indices, uint32_t* palette) {
    const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    // The distinct words so far, sorted, beside the palette index of each.
    std::array<uint32_t, kPaletteSize> sorted{};
    // The sorted pair serves only the search, while the palette keeps the order of first
    // appearance. The words 9, 5, 9 give palette 9, 5 and indices 0, 1, 0, with sorted holding 5,
    // 9 and sortedIndex 1, 0.
    std::array<uint8_t, kPaletteSize> sortedIndex{};
    size_t distinct = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = pixels[i];
        // The search ends at the first entry not below the word, which is either its match or the
        // place to insert it.
        size_t low = 0;
        size_t high = distinct;
        while (low < high) {
            const size_t mid = (low + high) / 2;
            if (sorted[mid] < word) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        if (low < distinct && sorted[low] == word) {
            indices[i] = sortedIndex[low];
            continue;
        }
        // The 257th distinct word ends the attempt, with the outputs already partly written. Whole
        // words are compared, so two fully transparent pixels with different colour bits take two
        // entries. This test also keeps the shift below within the arrays and the new index within
        // a byte.
        if (distinct == kPaletteSize) return false;
        std::copy_backward(sorted.begin() + low, sorted.begin() + distinct, sorted.begin() + distinct + 1);
        std::copy_backward(sortedIndex.begin() + low, sortedIndex.begin() + distinct,
                           sortedIndex.begin() + distinct + 1);
        sorted[low] = word;
        sortedIndex[low] = static_cast<uint8_t>(distinct);
        palette[distinct] = word;
        indices[i] = static_cast<uint8_t>(distinct);
        ++distinct;
    }
    return true;
}

}  // namespace Kavo
