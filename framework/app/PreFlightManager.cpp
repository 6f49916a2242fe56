/*
 * Collects image pointers under a lock and draws them in one batch, after which the list starts
 * empty again.
 */
#include "framework/app/PreFlightManager.h"

#include "framework/graphics/Graphics.h"

namespace Kavo {

PreFlightManager::~PreFlightManager() {
    Disable();
}

void PreFlightManager::Enable() {
    std::lock_guard lock(mLock);
    mEnabled = true;
}

void PreFlightManager::Disable() {
    std::lock_guard lock(mLock);
    mEnabled = false;
    mImages.clear();
}

bool PreFlightManager::IsEnabled() const {
    std::lock_guard lock(mLock);
    return mEnabled;
}

void PreFlightManager::AddImage(Image* image) {
    std::lock_guard lock(mLock);
    // An image offered while the list is disabled is dropped, not kept for a later Enable.
    if (mEnabled) mImages.push_back(image);
}

void PreFlightManager::RemoveImage(const Image* image) {
    std::lock_guard lock(mLock);
    std::erase(mImages, image);
}

bool PreFlightManager::DrawImages(Graphics* graphics) {
    std::vector<Image*> pending;
    {
        std::lock_guard lock(mLock);
        if (mImages.empty()) return true;
        // Swapping empties the list under the lock, and the drawing then runs without it. Images
        // added meanwhile wait for the next call.
        pending.swap(mImages);
    }
    // One pixel is enough for the device to take the image in.
    const TRect<int32_t> onePixel(0, 0, 1, 1);
    if (graphics != nullptr) {
        for (Image* image : pending) {
            if (image != nullptr) graphics->DrawImage(image, 0, 0, onePixel);
        }
    }
    // The answer is false even though the list was just emptied, so a caller sees true only on a
    // later call that finds nothing new.
    return false;
}

size_t PreFlightManager::GetImageCount() const {
    std::lock_guard lock(mLock);
    return mImages.size();
}

}  // namespace Kavo
