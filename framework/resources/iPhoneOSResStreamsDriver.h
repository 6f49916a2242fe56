#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/resources/BaseResStreamsDriver.h"

// The streaming driver of the tablet: it gives the bundle's pools their memory, makes one OpenGL ES texture per
// image of a group entering a pool slot, and uploads the image stream into them with decode tasks. Its buffers are
// larger than the base's: four read buffers of 128 KiB and four decompression buffers of 512 KiB.
//
// Every GL call runs on the main thread with the main context current: textures are made when a request begins and
// decode tasks may not start elsewhere, both of which the bundle's manager keeps to the main thread.

namespace Kavo {

class iPhoneOSResStreamsDriver : public BaseResStreamsDriver {
public:
    /// How an image's pixels reach its texture (GL enumerations).
    struct TextureFormat {
        uint32_t internalFormat;
        uint32_t uploadFormat;
        uint32_t uploadType;
        bool tiled;        // 32x32 tiles of 2048 bytes, row of tiles after row of tiles
        bool swapRedBlue;  // 32-bit pixels come blue first and GL takes them red first
    };

    bool Init(KavoAppBase* app) override;
    /// Reads the current context: which ES it runs, whether textures must have power-of-two sides and whether it
    /// takes blue-first pixels. The main context must be current.
    bool SetGraphicsDriver(IGraphicsDriver* graphicsDriver) override;

    bool AllocatePool(BundlePool* pool) override;
    bool FreePool(BundlePool* pool) override;
    bool PrepareGroupTextures(BundlePool* pool, int32_t slot, BundleGroup* leaving, BundleGroup* entering) override;
    Image* CreateImage(const std::string& name, uint32_t textureName, const BundleEntryWords& entry,
                       const BundleImage& image) override;

    uint32_t GetImageDataSize(const BundleImage& image) override;
    uint32_t GetImageUnitSize(const BundleImage* image) override;
    Task* CreateDecodeTask(TaskResource* buffer, uint32_t offset, const BundleImage& image, uint32_t textureName,
                           uint32_t firstUnit, uint32_t unitCount) override;
    uint32_t GetReadBufferSize() override { return kReadBufferSize; }
    uint32_t GetDecompressBufferSize() override { return kDecompressBufferSize; }
    uint32_t GetReadBufferCount() override { return kBufferCount; }
    uint32_t GetDecompressBufferCount() override { return kBufferCount; }
    bool SharesBufferPools() override { return false; }

    /// Before the driver binds textures of its own: the graphics driver's current render device draws its pending
    /// batch and sends its states, then forgets the texture it believes bound to stage 0. Nothing without a device.
    void FlushAndForget();

    /// The storage and upload of an image's format in this context; none for a format the bundle does not know.
    std::optional<TextureFormat> GetTextureFormat(const BundleImage& image) const;
    bool IsOpenGLES11() const { return mOpenGLES11; }
    bool NeedsPowerOfTwo() const { return mPowerOfTwo; }
    bool TakesBgra() const { return mBgraUploads; }

private:
    static constexpr uint32_t kReadBufferSize = 131072;
    static constexpr uint32_t kDecompressBufferSize = 524288;
    static constexpr uint32_t kBufferCount = 4;

    void MakeTexture(uint32_t textureName, const BundleImage& image);
    /// A texture side for an image side: itself, or the next power of two when the context wants those.
    uint32_t TextureSide(uint32_t side) const;

    bool mPowerOfTwo = false;  // texture sides must be powers of two
    IGraphicsDriver* mGraphicsDriver = nullptr;
    bool mOpenGLES11 = false;
    bool mBgraUploads = false;  // the context takes 32-bit pixels blue first
};

}  // namespace Kavo
