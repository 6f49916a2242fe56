#include "framework/app/KavoAppBase.h"
#include "framework/app/PreFlightManager.h"
#include "framework/foundation/Paths.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/resources/ResStreamsManager.h"

// The shared-image cache: one image per (file, variant), upper-cased, shared through counted handles. The main lock
// is held only around the map; a caller that finds an entry another thread is loading waits on the wake-up in short
// slices and looks again, since one signal wakes one waiter.

namespace Kavo {

namespace {

constexpr int32_t kImageLoadWaitMs = 20;
constexpr char kResourceIdSeparator = '|';
constexpr char kEmptyImagePrefix = '!';

// The data-cache owner of the images made by path.
constexpr const char* kImageCacheOwner = "GetImage";

void MarkNoTriangleRepeat(Image* image, bool skipFlag128) {
    if (!skipFlag128) image->AddImageFlags(static_cast<uint32_t>(ImageFlag::NoTriangleRepeat));
}

/// A new device image without pixels for the caller to fill; flag 128 unless told to leave it off.
DeviceImage* NewEmptyImage(KavoAppBase* app, const std::string& path, bool skipFlag128) {
    auto* image = new DeviceImage(app);
    MarkNoTriangleRepeat(image, skipFlag128);
    image->mFilePath = path;
    return image;
}

/// The cache name of a file: the text before a '|' (what follows it names a resource), else the whole text.
std::string CacheName(const std::string& file) {
    const size_t bar = file.find(kResourceIdSeparator);
    return bar == std::string::npos ? file : file.substr(0, bar);
}

}  // namespace

Image* KavoAppBase::GetStreamedImage(const std::string& path) {
    if (mResStreamsManager == nullptr || !mResStreamsManager->IsOpen()) return nullptr;
    // The bundle files an image's pixels under its path and ".ptx".
    const std::string name = path + Bundle::kImageEntrySuffix;
    const int32_t group = mResStreamsManager->GetGroupForFile(name);
    if (group == ResStreamsManager::kNoGroup) return nullptr;
    if (!mResStreamsManager->IsGroupResident(group) && !mResStreamsManager->ForceLoadGroup(group)) return nullptr;
    Image* image = nullptr;
    return mResStreamsManager->GetImage(group, name, &image) ? image : nullptr;
}

Image* KavoAppBase::GetImage(const std::string& path, bool commitBits, bool skipFlag128, bool createEmpty,
                             uint32_t alphaColor) {
    if (createEmpty) {
        ScopedCritSect lock(mImageLoadCritSect);
        return NewEmptyImage(this, path, false);
    }
    if (DeviceImage* cached = DeviceImage::ReadCache(MakeAbsolutePath(path), kImageCacheOwner)) {
        cached->mFilePath = path;
        MarkNoTriangleRepeat(cached, skipFlag128);
        return cached;
    }
    if (Image* streamed = GetStreamedImage(path)) return streamed;
    if (mAppDriver != nullptr) {
        if (Image* platform = mAppDriver->CreateImageFromFile(path, commitBits, skipFlag128)) return platform;
    }
    return LoadImageFile(path, commitBits, skipFlag128, alphaColor);
}

Image* KavoAppBase::LoadImageFile(const std::string& path, bool commitBits, bool skipFlag128, uint32_t alphaColor) {
    ScopedCritSect lock(mImageLoadCritSect);
    const std::unique_ptr<ImageLib::Image> decoded =
        ImageLib::GetImage(path, true, ImageLib::kDefaultSearchOrder, alphaColor);
    if (!decoded) return nullptr;
    auto* image = new DeviceImage(this);
    MarkNoTriangleRepeat(image, skipFlag128);
    image->AssignBits(decoded->GetBits(), decoded->GetWidth(), decoded->GetHeight(), commitBits);
    image->mFilePath = path;
    if (mWriteToDataCache) image->WriteCache(MakeAbsolutePath(path), kImageCacheOwner);
    return image;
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
    DeleteSharedImage(replaced);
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
                                              bool skipFlag128, bool createEmpty, uint32_t alphaColor) {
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
        image = NewEmptyImage(this, std::string(), skipFlag128);
    } else {
        image = GetImage(name, false, skipFlag128, createEmpty, alphaColor);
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
    for (Image* image : unused) DeleteSharedImage(image);
}

void KavoAppBase::DeleteSharedImage(Image* image) {
    if (image == nullptr) return;
    // The title screen's warm-up list may still hold an image loaded and given back since its last draw.
    if (mPreFlightManager != nullptr) mPreFlightManager->RemoveImage(image);
    delete image;
}

size_t KavoAppBase::GetSharedImageCount() {
    ScopedCritSect lock(mCritSect);
    return mSharedImageMap.size();
}

}  // namespace Kavo
