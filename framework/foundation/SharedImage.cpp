/*
 * Implements the handle that counts references on a shared cache entry and may also delete a plain
 * image it owns. Assignments, SetImage and the destructor go through Release or DropSharedImage,
 * so the count and the dirty flag are kept up in one place.
 */
#include "framework/foundation/SharedImage.h"

#include <utility>

namespace Kavo {

std::atomic<bool> gSharedImagesDirty{false};

namespace {

std::atomic<ImageDeleter> gImageDeleter{nullptr};

void AddReference(SharedImage* shared) {
    // Relaxed order is enough, because taking a reference publishes no data; the drop uses
    // acquire-release.
    if (shared != nullptr) shared->mRefCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void SetImageDeleter(ImageDeleter deleter) {
    gImageDeleter.store(deleter);
}

void DeleteImage(Image* image) {
    if (image == nullptr) return;
    if (ImageDeleter deleter = gImageDeleter.load(); deleter != nullptr) deleter(image);
}

SharedImageHandle::SharedImageHandle(SharedImage* shared) : mSharedImage(shared) {
    AddReference(shared);
}

SharedImageHandle::SharedImageHandle(const SharedImageHandle& other)
    : mSharedImage(other.mSharedImage), mImage(other.mImage) {
    // mOwnsImage keeps its default of false, so the copy never deletes the image.
    AddReference(mSharedImage);
}

SharedImageHandle::SharedImageHandle(SharedImageHandle&& other) noexcept
    : mOwnsImage(std::exchange(other.mOwnsImage, false)), mSharedImage(std::exchange(other.mSharedImage, nullptr)),
      mImage(std::exchange(other.mImage, nullptr)) {}

SharedImageHandle::~SharedImageHandle() {
    Release();
}

SharedImageHandle& SharedImageHandle::operator=(const SharedImageHandle& other) {
    if (&other == this) return *this;
    // The new reference is taken before the old one is dropped, so sharing the same entry never lets its count
    // touch 0 on the way.
    SharedImage* shared = other.mSharedImage;
    Image* image = other.mImage;
    AddReference(shared);
    if (HoldsPlainImage(image)) {
        DropSharedImage();
    } else {
        Release();
        mOwnsImage = false;
    }
    mSharedImage = shared;
    mImage = image;
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImageHandle&& other) noexcept {
    if (&other == this) return *this;
    // Emptying the source first leaves its destructor nothing to release. Its reference moves over
    // uncounted: if both handles shared one entry with count 2, releasing this one leaves 1.
    SharedImage* shared = std::exchange(other.mSharedImage, nullptr);
    Image* image = std::exchange(other.mImage, nullptr);
    bool owns = std::exchange(other.mOwnsImage, false);
    if (HoldsPlainImage(image)) {
        DropSharedImage();
        // Both handles point at the same image, so ownership survives if either had it.
        owns = owns || mOwnsImage;
    } else {
        Release();
    }
    mSharedImage = shared;
    mImage = image;
    mOwnsImage = owns;
    return *this;
}

SharedImageHandle& SharedImageHandle::operator=(SharedImage* shared) {
    // Counting first keeps an entry this handle already shares from touching 0 during Release.
    AddReference(shared);
    Release();
    mSharedImage = shared;
    return *this;
}

void SharedImageHandle::Release() {
    if (mOwnsImage && mImage != nullptr) DeleteImage(mImage);
    // Clearing the pointer makes a second Release harmless, though mOwnsImage stays set.
    mImage = nullptr;
    DropSharedImage();
}

void SharedImageHandle::DropSharedImage() {
    // fetch_sub returns the count before the drop, so 1 means this was the last reference.
    if (mSharedImage != nullptr && mSharedImage->mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        gSharedImagesDirty.store(true);
    }
    mSharedImage = nullptr;
}

void SharedImageHandle::SetImage(Image* image) {
    if (HoldsPlainImage(image)) {
        DropSharedImage();
    } else {
        Release();
    }
    mImage = image;
}

Image* SharedImageHandle::GetImage() const {
    if (mImage != nullptr) return mImage;
    return mSharedImage != nullptr ? mSharedImage->mImage : nullptr;
}

Image* SharedImageHandle::GetSharedImage() const {
    return mSharedImage != nullptr ? mSharedImage->mImage : nullptr;
}

}  // namespace Kavo
