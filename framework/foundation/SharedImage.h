#pragma once

#include <atomic>
#include <cstdint>

namespace Kavo {

class Image;  // the image base of the drawing room; only pointers to it pass through here

/// One entry of the application's shared-image cache: the image shared under a (file, variant) name and the number
/// of handles that share it. The cache owns the image. A count of 0 frees nothing by itself: the cache purges such
/// entries at its next clean-up, so an image looked up again before then is reused. A new entry is all zero.
struct SharedImage {
    Image* mImage = nullptr;
    std::atomic<int32_t> mRefCount{0};
    std::atomic<bool> mLoading{false};  // set while the thread that made the entry loads its image
};

/// Raised when a handle drops the last reference to a shared image; the cache's clean-up clears it after purging.
extern std::atomic<bool> gSharedImagesDirty;

/// Deletes an image of the drawing room. Foundation cannot see the image type, so the drawing room installs the
/// one routine that does; until then nothing is deleted (and no image can exist to delete).
using ImageDeleter = void (*)(Image* image);
void SetImageDeleter(ImageDeleter deleter);
/// Deletes `image` through the installed deleter; null is ignored.
void DeleteImage(Image* image);

/// What the image lookups hand out: a small value that either shares a SharedImage, counting one reference on it,
/// or points at a plain image, which it deletes on release when mOwnsImage is set. Fonts, effects, animations,
/// resource records and render devices hold their images this way.
///
/// A copy shares the same entry and the same plain image but never owns it, so of an owning handle and its copies
/// only the owner deletes the image. Handing a handle the plain image it already points at (assigning it one of
/// its own copies, or SetImage of its own image) never deletes that image: it keeps it, and keeps owning it. A move
/// hands everything over, ownership included, so handles can live in containers. Counts are atomic: the loading thread
/// and the main thread both make and drop handles.
class SharedImageHandle {
public:
    /// Owners set this right after SetImage when the handle is to own its plain image; Release keeps it.
    bool mOwnsImage = false;

    SharedImageHandle() = default;
    explicit SharedImageHandle(SharedImage* shared);
    SharedImageHandle(const SharedImageHandle& other);
    SharedImageHandle(SharedImageHandle&& other) noexcept;
    ~SharedImageHandle();

    /// Shares the other handle's entry and plain image without owning the image. Assigning a handle to itself
    /// changes nothing.
    SharedImageHandle& operator=(const SharedImageHandle& other);
    SharedImageHandle& operator=(SharedImageHandle&& other) noexcept;
    /// Shares `shared` (count + 1); null leaves the handle empty.
    SharedImageHandle& operator=(SharedImage* shared);

    /// Deletes an owned plain image, drops the shared reference (raising gSharedImagesDirty when it was the last)
    /// and empties the handle.
    void Release();
    /// Releases, then points the handle at `image`.
    void SetImage(Image* image);

    /// The plain image when set, otherwise the shared image's, otherwise null.
    Image* GetImage() const;
    /// The shared entry's image, ignoring any plain image.
    Image* GetSharedImage() const;

private:
    /// Drops the shared reference only, raising gSharedImagesDirty when it was the last.
    void DropSharedImage();
    /// True when `incoming` is the plain image already held. Such a hand-over drops only the shared reference:
    /// releasing would delete an owned image that the handle goes on pointing at.
    bool HoldsPlainImage(const Image* incoming) const { return incoming != nullptr && incoming == mImage; }

    SharedImage* mSharedImage = nullptr;
    Image* mImage = nullptr;
};

}  // namespace Kavo
