#include <algorithm>
#include <bit>
#include <vector>

#include "framework/foundation/DataSync.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/DeviceImage.h"

// The decoded-image cache record. One routine reads and writes it, field by field: the size, the pixels or the
// palette form, the flags the loaders set, then both mesh lists. This platform's data cache keeps no derived data,
// so the record is never stored; it exists for a cache that does, and its reader distrusts every count.

namespace Kavo {

namespace {

constexpr const char* kCacheKeyPrefix = "DDImage5:";
constexpr size_t kPaletteSize = 256;

void SyncFloat(DataSync& sync, float* value) {
    uint32_t word = std::bit_cast<uint32_t>(*value);
    sync.SyncLong(&word);
    *value = std::bit_cast<float>(word);
}

void SyncRect(DataSync& sync, TRect<int32_t>& rect) {
    sync.SyncLong(&rect.x);
    sync.SyncLong(&rect.y);
    sync.SyncLong(&rect.width);
    sync.SyncLong(&rect.height);
}

// A count that sizes a list: written from the list, read as a size the list then grows to one element at a time,
// so a damaged count runs out of data before it can ask for much memory.
template <typename T, typename SyncElement>
bool SyncList(DataSync& sync, std::vector<T>& list, SyncElement syncElement) {
    uint32_t count = static_cast<uint32_t>(list.size());
    sync.SyncLong(&count);
    if (sync.GetReader() == nullptr) {
        for (T& element : list) {
            if (!syncElement(element)) return false;
        }
        return true;
    }
    list.clear();
    for (uint32_t i = 0; i < count; ++i) {
        T element{};
        if (!syncElement(element)) return false;
        list.push_back(std::move(element));
    }
    return true;
}

bool SyncTriangle(DataSync& sync, AlphaMeshTriangle& triangle) {
    for (AlphaMeshVertex& vertex : triangle.vertices) {
        SyncFloat(sync, &vertex.x);
        SyncFloat(sync, &vertex.y);
        SyncFloat(sync, &vertex.u);
        SyncFloat(sync, &vertex.v);
    }
    return true;
}

bool SyncCel(DataSync& sync, AlphaMeshCel& cel) {
    SyncRect(sync, cel.rect);
    return SyncList(sync, cel.triangles, [&](AlphaMeshTriangle& t) { return SyncTriangle(sync, t); });
}

bool SyncMesh(DataSync& sync, AlphaMesh& mesh) {
    sync.SyncLong(&mesh.gridColumns);
    sync.SyncLong(&mesh.gridRows);
    sync.SyncLong(&mesh.celColumns);
    sync.SyncLong(&mesh.celRows);
    if (mesh.celColumns < 0 || mesh.celRows < 0) return false;
    const int64_t cels = int64_t{mesh.celColumns} * mesh.celRows;
    if (sync.GetReader() != nullptr) {
        mesh.cels.clear();
        for (int64_t i = 0; i < cels; ++i) {
            AlphaMeshCel cel;
            if (!SyncCel(sync, cel)) return false;
            mesh.cels.push_back(std::move(cel));
        }
        return true;
    }
    if (static_cast<int64_t>(mesh.cels.size()) != cels) return false;
    for (AlphaMeshCel& cel : mesh.cels) SyncCel(sync, cel);
    return true;
}

bool SyncMeshList(DataSync& sync, std::vector<AlphaMesh>& meshes) {
    return SyncList(sync, meshes, [&](AlphaMesh& mesh) { return SyncMesh(sync, mesh); });
}

}  // namespace

std::string DeviceImage::CacheKey(const std::string& name) {
    return kCacheKeyPrefix + name;
}

DeviceImage* DeviceImage::ReadCache(const std::string&, const std::string&) {
    return nullptr;
}

bool DeviceImage::WriteCache(const std::string&, const std::string&) {
    return false;
}

bool DeviceImage::SyncCacheRecord(DataSync& sync) {
    const bool reading = sync.GetReader() != nullptr;
    try {
        int32_t width = mWidth;
        int32_t height = mHeight;
        sync.SyncLong(&width);
        sync.SyncLong(&height);
        if (reading && width == 0 && height == 0) {
            Reset(0, 0);
        } else if (reading && !ImageLib::IsAcceptedSize(width, height)) {
            return false;
        }
        bool palette = mPalette && mColorIndices;
        sync.SyncBool(&palette);
        if (!reading && !palette && AccessBits() == nullptr) return false;
        const size_t count = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
        if (palette) {
            std::unique_ptr<uint32_t[]> entries(reading ? new uint32_t[kPaletteSize] : nullptr);
            std::unique_ptr<uint8_t[]> indices(reading ? new uint8_t[std::max<size_t>(count, 1)] : nullptr);
            uint32_t* colours = reading ? entries.get() : mPalette.get();
            for (size_t i = 0; i < kPaletteSize; ++i) sync.SyncLong(&colours[i]);
            sync.SyncBytes(reading ? indices.get() : mColorIndices.get(), count);
            if (reading) {
                Reset(width, height);
                mPalette = std::move(entries);
                mColorIndices = std::move(indices);
            }
        } else {
            if (reading) {
                // Grown as the data arrives: a damaged size runs out of bytes before it costs memory.
                std::vector<uint32_t> pixels;
                for (size_t i = 0; i < count; ++i) {
                    uint32_t word = 0;
                    sync.SyncLong(&word);
                    pixels.push_back(word);
                }
                AssignBits(pixels.data(), width, height, false);
            } else {
                for (size_t i = 0; i < count; ++i) sync.SyncLong(&mBits[i]);
            }
        }
        sync.SyncBool(&mHasTransparency);
        sync.SyncBool(&mHasAlpha);
        sync.SyncBool(&mSkipMeshes);
        sync.SyncBool(&mDiscardWanted);
        sync.SyncBool(&mPalettized);
        sync.SyncBool(&mBitsChanged);
        sync.SyncBool(&mSpareFlag);
        return SyncMeshList(sync, mVisibleMeshes) && SyncMeshList(sync, mAdditiveMeshes);
    } catch (const DataReaderException&) {
        return false;
    }
}

}  // namespace Kavo
