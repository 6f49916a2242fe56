#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

/// The pixels of a memory image that is drawn from, in whichever form it holds them: its bits, or its palette and
/// indices. Draws index it by pixel number, row-major; the samplers of the stretched and transformed draws go
/// through Sample, which never leaves the storage.
class SourcePixels {
public:
    /// Commits the image and takes its palette form when it has one, else its bits. Empty when it has neither.
    explicit SourcePixels(MemoryImage& image) : mWidth(image.mWidth), mHeight(image.mHeight) {
        image.CommitChanges();
        if (image.mPalette && image.mColorIndices) {
            mPalette = image.mPalette.get();
            mIndices = image.mColorIndices.get();
        } else {
            mBits = image.AccessBits();
        }
        mCount = mBits != nullptr || mPalette != nullptr ? image.GetPixelCount() : 0;
    }

    bool IsEmpty() const { return mBits == nullptr && mPalette == nullptr; }
    bool IsPalette() const { return mPalette != nullptr; }
    const uint32_t* Bits() const { return mBits; }
    const uint32_t* Palette() const { return mPalette; }
    const uint8_t* Indices() const { return mIndices; }
    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    size_t Count() const { return mCount; }

    uint32_t operator[](size_t index) const { return mBits != nullptr ? mBits[index] : mPalette[mIndices[index]]; }

    /// Calls visit with a reader of pixel numbers made for the form the pixels are in, so that a draw's inner loop
    /// does not test the form at every pixel.
    template <typename Visit>
    void WithReader(const Visit& visit) const {
        if (mBits != nullptr) {
            visit([bits = mBits](size_t index) { return bits[index]; });
        } else {
            visit([palette = mPalette, indices = mIndices](size_t index) { return palette[indices[index]]; });
        }
    }

    /// The pixel at (column, row). Column width is one past the row: the next row's first pixel, or after the last
    /// pixel the guard word, as the bits array itself reads there. Columns further out and rows outside the image
    /// read the nearest pixel inside.
    uint32_t Sample(int64_t column, int64_t row) const {
        if (mCount == 0) return kGuardWord;
        const int64_t y = std::clamp<int64_t>(row, 0, mHeight - 1);
        const int64_t x = std::clamp<int64_t>(column, 0, mWidth);
        const auto index = static_cast<size_t>(y * mWidth + x);
        return index == mCount ? kGuardWord : (*this)[index];
    }

private:
    const uint32_t* mBits = nullptr;
    const uint32_t* mPalette = nullptr;
    const uint8_t* mIndices = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    size_t mCount = 0;
};

}  // namespace Kavo
