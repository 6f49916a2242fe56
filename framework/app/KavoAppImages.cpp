#include "framework/app/KavoAppBase.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Image.h"

// The shared-image cache: one image per (file, variant), upper-cased, shared through counted handles. The main lock
// is held only around the map; a caller that finds an entry another thread is loading waits on the wake-up in short
// slices and looks again, since one signal wakes one waiter.

namespace Kavo {

namespace {

constexpr int32_t kImageLoadWaitMs = 20;
constexpr char kResourceIdSeparator = '|';
constexpr char kEmptyImagePrefix = '!';

/// A new image without pixels for the caller to fill; flag 128 unless told to leave it off.
Image* NewEmptyImage(const std::string& path, bool skipFlag128) {
    auto* image = new Image();
    if (!skipFlag128) image->AddImageFlags(static_cast<uint32_t>(ImageFlag::NoTriangleRepeat));
    image->mFilePath = path;
    return image;
}

/// The cache name of a file: the text before a '|' (what follows it names a resource), else the whole text.
std::string CacheName(const std::string& file) {
    const size_t bar = file.find(kResourceIdSeparator);
    return bar == std::string::npos ? file : file.substr(0, bar);
}

}  // namespace

Image* KavoAppBase::GetImage(const std::string& path, bool commitBits, bool skipFlag128, bool createEmpty) {
    if (createEmpty) {
        ScopedCritSect lock(mImageLoadCritSect);
        return NewEmptyImage(path, false);
    }
    if (mAppDriver == nullptr) return nullptr;
    return mAppDriver->CreateImageFromFile(path, commitBits, skipFlag128);
}

SharedImage* KavoAppBase::FindOrInsertSharedImage(const std::string& file, const std::string& variant, bool* inserted) {
    SharedImageKey key;
    CopyStringToUpper(file, key.first);
    CopyStringToUpper(variant, key.second);
    const auto [entry, isNew] =
        mSharedImageMap.emplace(std::piecewise_construct, std::forward_as_tuple(std::move(key)), std::tuple<>());
    *inserted = isNew;
    return &entry->second;
}

SharedImageHandle KavoAppBase::SetSharedImage(const std::string& file, const std::string& variant, Image* image,
                                              bool* isNew) {
    SharedImageHandle handle;
    Image* replaced = nullptr;
    bool inserted = false;
    {
        ScopedCritSect lock(mCritSect);
        SharedImage* shared = FindOrInsertSharedImage(file, variant, &inserted);
        handle = shared;
        if (shared->mImage != image) {
            replaced = shared->mImage;
            shared->mImage = image;
        }
    }
    delete replaced;
    if (isNew != nullptr) *isNew = inserted;
    return handle;
}

SharedImageHandle KavoAppBase::GetSharedImage(const std::string& file, const std::string& variant) {
    SharedImageKey key;
    CopyStringToUpper(CacheName(file), key.first);
    CopyStringToUpper(variant, key.second);
    SharedImageHandle handle;
    ScopedCritSect lock(mCritSect);
    const auto found = mSharedImageMap.find(key);
    if (found != mSharedImageMap.end()) handle = &found->second;
    return handle;
}

SharedImageHandle KavoAppBase::GetSharedImage(const std::string& file, const std::string& variant, bool* isNew,
                                              bool skipFlag128, bool createEmpty) {
    const std::string name = CacheName(file);
    SharedImageHandle handle;
    SharedImage* shared = nullptr;
    bool inserted = false;
    {
        ScopedCritSect lock(mCritSect);
        shared = FindOrInsertSharedImage(name, variant, &inserted);
        handle = shared;
        if (inserted) shared->mLoading = true;
    }
    if (isNew != nullptr) *isNew = inserted;
    if (!inserted) {
        // The entry cannot go while this handle counts on it, so it may be read without the lock.
        while (shared->mLoading) mImageLoadWakeup.TimedWait(kImageLoadWaitMs);
        return handle;
    }
    if (createEmpty) skipFlag128 = false;
    Image* image = nullptr;
    if (!name.empty() && name.front() == kEmptyImagePrefix) {
        ScopedCritSect lock(mImageLoadCritSect);
        image = NewEmptyImage(std::string(), skipFlag128);
    } else {
        image = GetImage(name, false, skipFlag128, createEmpty);
    }
    {
        ScopedCritSect lock(mCritSect);
        shared->mImage = image;
        shared->mLoading = false;
    }
    mImageLoadWakeup.Signal();
    return handle;
}

void KavoAppBase::CleanSharedImages() {
    std::vector<Image*> unused;
    {
        ScopedCritSect lock(mCritSect);
        if (!gSharedImagesDirty.exchange(false)) return;
        for (auto entry = mSharedImageMap.begin(); entry != mSharedImageMap.end();) {
            if (entry->second.mRefCount == 0 && !entry->second.mLoading) {
                unused.push_back(entry->second.mImage);
                entry = mSharedImageMap.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (Image* image : unused) delete image;
}

size_t KavoAppBase::GetSharedImageCount() {
    ScopedCritSect lock(mCritSect);
    return mSharedImageMap.size();
}

}  // namespace Kavo
