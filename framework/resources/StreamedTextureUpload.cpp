#include <GLES2/gl2.h>

#include <algorithm>
#include <utility>

#include "framework/foundation/ChunkPool.h"
#include "framework/resources/BundleLayout.h"
#include "framework/resources/iPhoneOSResStreamsDriver.h"

// Decode tasks: a run of units of one image's pixels goes from the buffer it lies in straight into the image's
// texture, with an unpack alignment of 1 and no copy.

namespace Kavo {

using namespace Bundle;

namespace {

using Task = IResStreamsDriver::Task;
using TaskKind = IResStreamsDriver::TaskKind;
using TaskResource = IResStreamsDriver::TaskResource;

constexpr size_t kDecodeTaskSlots = 32;

/// Blue-first 32-bit pixels become red-first, in place.
void SwapRedAndBlue(uint8_t* pixels, size_t bytes) {
    for (size_t i = 0; i + 3 < bytes; i += 4) std::swap(pixels[i], pixels[i + 2]);
}

void Upload(const iPhoneOSResStreamsDriver::TextureFormat& format, uint32_t x, uint32_t y, uint32_t width,
            uint32_t height, const uint8_t* data) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                    static_cast<GLsizei>(height), format.uploadFormat, format.uploadType, data);
}

/// The units it covers may start and end anywhere in the image; units past its last row or tile row are the
/// stream's padding and upload nothing. It holds the buffer it reads from until it is finished, so the buffer is
/// reused only once every upload from it has run.
class iPhoneOSDecodeTask final : public Task {
public:
    iPhoneOSDecodeTask(iPhoneOSResStreamsDriver* driver, TaskResource* buffer, uint32_t offset,
                       const BundleImage& image, uint32_t textureName, uint32_t firstUnit, uint32_t unitCount)
        : mDriver(driver), mBuffer(buffer), mImage(image), mTextureName(textureName), mFirstUnit(firstUnit),
          mUnitCount(unitCount), mTilesPerRow(image.width / kTileSide), mTileRows(image.height / kTileSide),
          mData(buffer->GetData() + offset) {
        mBuffer->Acquire();
    }

    static void* operator new(size_t size);
    static void operator delete(void* pointer);

    void Poll() override {}
    TaskKind GetKind() const override { return TaskKind::Decode; }
    bool CanStart() override { return true; }
    void Start() override;
    bool IsDone() const override { return mDone; }
    bool HasFailed() const override { return false; }
    void Finish() override { mBuffer->Release(); }

private:
    void UploadTiles(const iPhoneOSResStreamsDriver::TextureFormat& format) const;
    void UploadRows(const iPhoneOSResStreamsDriver::TextureFormat& format, uint32_t unit) const;

    iPhoneOSResStreamsDriver* mDriver;
    bool mDone = false;
    TaskResource* mBuffer;
    BundleImage mImage;
    uint32_t mTextureName;
    uint32_t mFirstUnit;
    uint32_t mUnitCount;
    uint32_t mTilesPerRow;
    uint32_t mTileRows;
    uint8_t* mData;
};

constinit ChunkPool gDecodeTasks{sizeof(iPhoneOSDecodeTask), kDecodeTaskSlots};

void* iPhoneOSDecodeTask::operator new(size_t size) {
    return gDecodeTasks.AllocOrHeap(size);
}

void iPhoneOSDecodeTask::operator delete(void* pointer) {
    gDecodeTasks.FreeOrHeap(pointer);
}

void iPhoneOSDecodeTask::Start() {
    mDone = true;
    const uint32_t unit = mDriver->GetImageUnitSize(&mImage);
    const auto format = mDriver->GetTextureFormat(mImage);
    if (!format) return;
    mDriver->FlushAndForget();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, mTextureName);
    if (format->swapRedBlue) SwapRedAndBlue(mData, size_t{unit} * mUnitCount);
    if (format->tiled) {
        UploadTiles(*format);
    } else {
        UploadRows(*format, unit);
    }
}

void iPhoneOSDecodeTask::UploadTiles(const iPhoneOSResStreamsDriver::TextureFormat& format) const {
    uint32_t ty = mFirstUnit / mTilesPerRow;
    uint32_t tx = mFirstUnit - ty * mTilesPerRow;
    const uint8_t* data = mData;
    for (uint32_t i = 0; i < mUnitCount && ty < mTileRows; ++i) {
        Upload(format, tx * kTileSide, ty * kTileSide, kTileSide, kTileSide, data);
        data += kTileBytes;
        if (++tx == mTilesPerRow) {
            tx = 0;
            ++ty;
        }
    }
}

void iPhoneOSDecodeTask::UploadRows(const iPhoneOSResStreamsDriver::TextureFormat& format, uint32_t unit) const {
    const uint32_t pitch = mImage.pitch;
    const uint32_t rowPixels = pitch / unit;
    uint32_t y = mFirstUnit / rowPixels;
    uint32_t x = mFirstUnit - y * rowPixels;
    uint64_t bytes = uint64_t{unit} * mUnitCount;
    const uint8_t* data = mData;
    // The rest of a row begun by an earlier run of units.
    if (x != 0 && y < mImage.height) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(bytes, pitch - unit * x));
        Upload(format, x, y, n / unit, 1, data);
        data += n;
        bytes -= n;
        x += n / unit;
        if (x == mImage.width) {
            x = 0;
            ++y;
        }
    }
    // Whole rows in one call.
    if (bytes > 0 && y < mImage.height) {
        const uint32_t rows = static_cast<uint32_t>(std::min<uint64_t>(bytes / pitch, mImage.height - y));
        if (rows > 0) Upload(format, x, y, rowPixels, rows, data);
        y += rows;
        bytes -= uint64_t{pitch} * rows;
        data += size_t{pitch} * rows;
    }
    // The start of a row that a later run of units finishes.
    if (bytes > 0 && y < mImage.height && x < mImage.width) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(bytes, pitch - unit * x));
        Upload(format, x, y, n / unit, 1, data);
    }
}

}  // namespace

Task* iPhoneOSResStreamsDriver::CreateDecodeTask(TaskResource* buffer, uint32_t offset, const BundleImage& image,
                                                 uint32_t textureName, uint32_t firstUnit, uint32_t unitCount) {
    return new iPhoneOSDecodeTask(this, buffer, offset, image, textureName, firstUnit, unitCount);
}

}  // namespace Kavo
