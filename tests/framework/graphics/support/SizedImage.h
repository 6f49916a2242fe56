#pragma once

#include <cstdint>

#include "framework/graphics/Image.h"

namespace KavoTest {

/// An image that is a size only, as a destination or a source whose pixels nothing reads: the recording device, or
/// a device that draws nowhere.
struct SizedImage : Kavo::Image {
    SizedImage(int32_t width, int32_t height, int32_t columns = 1, int32_t rows = 1) {
        mWidth = width;
        mHeight = height;
        mColumns = columns;
        mRows = rows;
    }
};

}  // namespace KavoTest
