/*
 * Swaps the image a layer draws from, together with the share that keeps it alive.
 */
#include "framework/graphics/fonts/ActiveFontLayer.h"

#include "framework/graphics/Image.h"

namespace Kavo {

void ActiveFontLayer::HoldImage(std::shared_ptr<Image> image) {
    mHeldImage = std::move(image);
    mImage.SetImage(mHeldImage.get());
}

}  // namespace Kavo
