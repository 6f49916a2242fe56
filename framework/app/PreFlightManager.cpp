#include "framework/app/PreFlightManager.h"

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
    if (mEnabled) mImages.push_back(image);
}

bool PreFlightManager::DrawImages(Graphics* graphics) {
    (void)graphics;  // drawing one pixel of each image waits for the drawing primitives
    std::vector<Image*> pending;
    {
        std::lock_guard lock(mLock);
        if (mImages.empty()) return true;
        pending.swap(mImages);
    }
    return false;
}

size_t PreFlightManager::GetImageCount() const {
    std::lock_guard lock(mLock);
    return mImages.size();
}

}  // namespace Kavo
