/*
 * Works out how an image is split over GL textures and prepares the pixels that go into them.
 * LayoutPieces comes first: it reads the recorded flags and the device's limits, sizes the tiles
 * through AdjustTextureSize and leaves a grid of pieces that have sizes but no textures yet.
 * GetTexturePiece later turns a source pixel into a grid index and texture coordinates, relying on
 * the tile size and column count that layout stored. CopyImageRect and SwapRedAndBlue share no
 * state with the record; they fill and reorder plain pixel buffers.
 */
#include "framework/render/gles/ImageRenderData.h"

#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"

#include <algorithm>
#include <bit>

namespace Kavo {

namespace {

/// The smallest power of two not below the side; 1 for sides up to 1.
constexpr int32_t NextPowerOfTwo(int32_t side) {
    return side <= 1 ? 1 : static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(side)));
}

/// One side of a texture within the limits. Render targets may pass the maximum: GL makes their storage for drawing,
/// nothing is uploaded into it.
constexpr int32_t FitSide(int32_t side, int32_t minimum, int32_t maximum, bool mustBePow2, bool renderTarget) {
    // A side at or above the maximum becomes the maximum before any rounding, for render targets
    // too: with a maximum of 2048, 1500 rounds up to 2048 and 3000 drops to 2048. Without the
    // power-of-two demand, a render target 3000 wide keeps its 3000.
    if (mustBePow2) side = side >= maximum ? maximum : NextPowerOfTwo(side);
    if (side < minimum) return minimum;
    if (side > maximum && !renderTarget) return maximum;
    return side;
}

struct PieceSize {
    int32_t width = 0;
    int32_t height = 0;
};

TexturePiece EmptyPiece(PieceSize size) {
    TexturePiece piece;
    piece.mWidth = size.width;
    piece.mHeight = size.height;
    return piece;
}

}  // namespace

void AdjustTextureSize(const TextureLimits& limits, int32_t* width, int32_t* height, bool mustBePow2,
                       uint32_t imageFlags) {
    // Fixed tiles skip the limits altogether, the minimum and the aspect ratio included.
    if ((imageFlags & static_cast<uint32_t>(ImageFlag::FixedTiles)) != 0) {
        *width = kFixedTileSide;
        *height = kFixedTileSide;
        return;
    }
    const bool renderTarget = (imageFlags & static_cast<uint32_t>(ImageFlag::RenderTarget)) != 0;
    *width = FitSide(*width, limits.mMinWidth, limits.mMaxWidth, mustBePow2, renderTarget);
    *height = FitSide(*height, limits.mMinHeight, limits.mMaxHeight, mustBePow2, renderTarget);
    // The 64-bit ratio keeps the products below from overflowing, and a limit of 0 counts as 1.
    // With a limit of 8, a 1024 x 16 texture grows its height to 32, 64 and then 128, where 1024
    // no longer exceeds 8 * 128.
    const int64_t ratio = std::max(limits.mMaxAspectRatio, 1);
    if (*width > *height) {
        while (*width > ratio * *height) *height *= 2;
    } else if (*height > *width) {
        while (*height > ratio * *width) *width *= 2;
    }
}

ImageRenderData* ImageRenderData::Of(const Image& image) {
    // The cast is unchecked, so the image's pointer must be null or hold a record of this very
    // type.
    return static_cast<ImageRenderData*>(image.mRenderData);
}

bool ImageRenderData::IsCubeOrVolumeMap() const {
    // Reads the flags recorded here, not the image's current ones, so mFlags must be brought up to
    // date before the layout asks.
    return (mFlags & (ImageFlag::CubeMap | ImageFlag::VolumeMap)) != 0;
}

void ImageRenderData::LayoutPieces(const TextureLimits& limits, const MemoryImage& image) {
    // These maps get a single piece of one cel's size, which does not pass through the limits.
    if (IsCubeOrVolumeMap()) {
        mTileWidth = mWidth = image.GetCelWidth();
        mTileHeight = mHeight = image.GetCelHeight();
        mColumns = mRows = 1;
        mExtentU = mExtentV = 1.0f;
        mPieces.assign(1, EmptyPiece({mTileWidth, mTileHeight}));
        return;
    }
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    const bool renderTarget = (mFlags & static_cast<uint32_t>(ImageFlag::RenderTarget)) != 0;
    const bool mustBePow2 = renderTarget ? limits.mRenderTargetsMustBePow2 : limits.mTexturesMustBePow2;
    const auto adjust = [&](int32_t pieceWidth, int32_t pieceHeight) {
        AdjustTextureSize(limits, &pieceWidth, &pieceHeight, mustBePow2, mFlags);
        return PieceSize{pieceWidth, pieceHeight};
    };

    // The last column and row hold what is left over, in textures of their own size; the corner piece is both.
    const PieceSize tile = adjust(width, height);
    // Example with a maximum of 512, powers of two and an aspect limit of 8: an image of 1100 x
    // 600 gets 512 x 512 tiles and leaves 76 x 88 over. The last column becomes 128 x 512, the
    // last row 512 x 128 and the corner 128 x 128, in 3 columns and 2 rows.
    const int32_t restWidth = width % tile.width;
    const int32_t restHeight = height % tile.height;
    const PieceSize lastColumn = restWidth > 0 ? adjust(restWidth, tile.height) : tile;
    const PieceSize lastRow = restHeight > 0 ? adjust(tile.width, restHeight) : tile;
    const PieceSize corner = adjust(lastColumn.width, lastRow.height);

    mTileWidth = tile.width;
    mTileHeight = tile.height;
    mColumns = (width + tile.width - 1) / tile.width;
    mRows = (height + tile.height - 1) / tile.height;
    const auto columns = static_cast<size_t>(std::max(mColumns, 0));
    const auto rows = static_cast<size_t>(std::max(mRows, 0));
    mPieces.assign(columns * rows, EmptyPiece(tile));
    // An image without width or height has no pieces, and columns - 1 or rows - 1 would then wrap
    // around as unsigned values.
    if (!mPieces.empty()) {
        for (size_t i = columns - 1; i < mPieces.size(); i += columns) mPieces[i] = EmptyPiece(lastColumn);
        // The order matters, since the row pass also overwrites the corner that the column pass
        // set. In a 3 x 2 grid the column pass sets pieces 2 and 5, this one 3 to 5, and the
        // corner size then replaces 5.
        for (size_t i = columns * (rows - 1); i < mPieces.size(); ++i) mPieces[i] = EmptyPiece(lastRow);
        mPieces.back() = EmptyPiece(corner);
    }
    // Measured against the full tile, not the smaller last pieces: 1100 pixels over tiles of 512
    // give about 2.15, and 100 pixels in a tile of 128 give about 0.78.
    mExtentU = static_cast<float>(width) / static_cast<float>(tile.width);
    mExtentV = static_cast<float>(height) / static_cast<float>(tile.height);
}

GLTexHolder ImageRenderData::GetTexturePiece(const Image& image, int32_t x, int32_t y, int32_t* width, int32_t* height,
                                             float* uLeft, float* vTop, float* uRight, float* vBottom) const {
    if (IsCubeOrVolumeMap() || x < 0 || y < 0 || mTileWidth <= 0 || mTileHeight <= 0) return {};
    // With tiles of 512 in 3 columns, the point (600, 520) lies in column 1 of row 1, so its index
    // is 1 + 1 * 3 = 4.
    const size_t index = static_cast<size_t>(x / mTileWidth) + static_cast<size_t>(y / mTileHeight) * mColumns;
    // A point off the pieces draws untextured, with the request left whole so that the caller's walk moves on.
    if (index >= mPieces.size()) return {};
    const TexturePiece& piece = mPieces[index];
    const int32_t left = x % mTileWidth;
    const int32_t top = y % mTileHeight;
    // The cut is at the piece's texture size, padding included. Asking for 500 pixels from x = 600
    // with tiles of 512 gives left 88 and right 512, so the width comes back as 424; the caller
    // goes on at x = 1024 for the remaining 76.
    const int32_t right = std::min(left + *width, piece.mWidth);
    const int32_t bottom = std::min(top + *height, piece.mHeight);
    *width = right - left;
    *height = bottom - top;

    // Texture coordinates are fractions of the texture the pixels lie in: the piece, or for an atlas the whole sheet.
    float originX = 0.0f;
    float originY = 0.0f;
    float textureWidth = static_cast<float>(piece.mWidth);
    float textureHeight = static_cast<float>(piece.mHeight);
    // An atlas image's pixels are offset by its place in the sheet: 64 pixels placed at 256 in a
    // sheet 1024 wide run from 0.25 to 0.3125. With no sheet set, the image's own size is the
    // divisor and the offset stays 0.
    if ((mFlags & static_cast<uint32_t>(ImageFlag::Atlas)) != 0) {
        const Image* sheet = image.mAtlasImage;
        if (sheet != nullptr) {
            originX = static_cast<float>(image.mAtlasLeft);
            originY = static_cast<float>(image.mAtlasTop);
        }
        textureWidth = static_cast<float>(sheet != nullptr ? sheet->GetWidth() : image.GetWidth());
        textureHeight = static_cast<float>(sheet != nullptr ? sheet->GetHeight() : image.GetHeight());
    }
    *uLeft = (static_cast<float>(left) + originX) / textureWidth;
    *uRight = (static_cast<float>(right) + originX) / textureWidth;
    *vTop = (static_cast<float>(top) + originY) / textureHeight;
    *vBottom = (static_cast<float>(bottom) + originY) / textureHeight;
    return piece.mTexture2D;
}

void CopyImageRect(uint32_t* buffer, MemoryImage& image, int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t copiedWidth = std::min(width, image.mWidth - x);
    const int32_t copiedHeight = std::min(height, image.mHeight - y);
    // Nothing is written when the start lies past the image. Beyond this check at least one pixel
    // is copied per row, which the padding needs as its source.
    if (copiedWidth <= 0 || copiedHeight <= 0) return;
    // Palette indices are used only while the image has no 32-bit pixels; AccessBits is then not
    // called at all.
    const bool fromPalette = !image.mBits && image.mPalette && image.mColorIndices;
    const uint32_t* bits = fromPalette ? nullptr : image.AccessBits();
    if (!fromPalette && bits == nullptr) return;

    const auto rowLength = static_cast<size_t>(width);
    for (int32_t row = 0; row < copiedHeight; ++row) {
        uint32_t* out = buffer + static_cast<size_t>(row) * rowLength;
        const size_t from = static_cast<size_t>(y + row) * static_cast<size_t>(image.mWidth) + static_cast<size_t>(x);
        if (fromPalette) {
            const uint8_t* indices = image.mColorIndices.get() + from;
            std::transform(indices, indices + copiedWidth, out,
                           [&image](uint8_t index) { return image.mPalette[index]; });
        } else {
            std::copy_n(bits + from, copiedWidth, out);
        }
        // Palette rows are padded like the others: the texture would otherwise show whatever the buffer held.
        std::fill(out + copiedWidth, out + width, out[copiedWidth - 1]);
    }
    // This row has already been padded to the full width, so copying it whole fills the bottom
    // right corner as well.
    const uint32_t* lastRow = buffer + static_cast<size_t>(copiedHeight - 1) * rowLength;
    for (int32_t row = copiedHeight; row < height; ++row) {
        std::copy_n(lastRow, width, buffer + static_cast<size_t>(row) * rowLength);
    }
}

void SwapRedAndBlue(uint32_t* pixels, size_t count) {
    // Alpha and green stay in place while the other two bytes trade places: 0xFF112233 becomes
    // 0xFF332211. A second pass over the same pixels would undo the first.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = pixels[i];
        pixels[i] = (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
    }
}

}  // namespace Kavo
