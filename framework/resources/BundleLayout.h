#pragma once

#include <cstdint>
#include <optional>

// The byte layout of the resource bundle "main.rsb", shared by its reader (ResStreamsManager) and its writer (the
// baker). Every number is a little-endian 32-bit word unless said otherwise; an offset in the header counts from the
// start of the file, which is also the start of the header buffer.
//
// The file: the header (every table and record below, the compiled declarations and their string pool), then each
// group's data: its resident block (kept in a pool slot while the group is resident) followed by its image stream
// (the pixels of its images, each padded to kStreamAlign, optionally one zlib stream).

namespace Kavo::Bundle {

/// Word offsets of the header.
enum HeaderField : uint32_t {
    kHeaderSize = 12,
    kFileNamesSize = 16,
    kFileNamesOffset = 20,  // kNoTable when the bundle packs no file
    kGroupNamesSize = 32,
    kGroupNamesOffset = 36,
    kGroupCount = 40,
    kGroupOffset = 44,
    kGroupStride = 48,
    kCompositeCount = 52,  // also the number of entries of the definition area
    kCompositeOffset = 56,
    kCompositeStride = 60,
    kCompositeNamesSize = 64,
    kCompositeNamesOffset = 68,
    kPoolCount = 72,
    kPoolOffset = 76,
    kPoolStride = 80,
    kImageOffset = 88,
    kImageStride = 92,
    kDefinitionOffset = 96,
    kRecordAreaOffset = 100,
    kStringPoolOffset = 104,
};
inline constexpr uint32_t kMinHeaderSize = 108;   // through the string pool's offset
inline constexpr uint32_t kFirstReadSize = 2048;  // the first read of Open; the writer pads the header to it
inline constexpr uint32_t kNoTable = 0xFFFFFFFF;

/// Every record of the header starts with its name in a field of this size, NUL-terminated.
inline constexpr uint32_t kNameFieldSize = 128;
inline constexpr uint32_t kMaxNameLength = kNameFieldSize - 1;

/// Offsets in a group record.
enum GroupField : uint32_t {
    kGroupDataOffset = 128,  // in the file: the resident block, then the image stream
    kGroupPoolIndex = 136,
    kGroupCompressed = 140,    // non-zero: the image stream is one zlib stream
    kGroupResidentHead = 144,  // the resident block is this length plus kGroupResidentFiles
    kGroupFilesStart = 148,    // where the packed files start inside the resident block
    kGroupResidentFiles = 152,
    kGroupStreamLength = 168,  // as stored (compressed when compressed)
    kGroupImageCount = 196,
    kGroupFirstImage = 200,
};
inline constexpr uint32_t kGroupRecordSize = 204;

/// A composite record: the name, kMaxCompositeEntries entries (group, art resolution, locale, unused), the count.
inline constexpr uint32_t kCompositeEntriesOffset = 128;
inline constexpr uint32_t kCompositeEntrySize = 16;
inline constexpr uint32_t kMaxCompositeEntries = 64;
inline constexpr uint32_t kCompositeEntryCountOffset = 1152;
inline constexpr uint32_t kCompositeRecordSize = 1156;

/// Offsets in a pool record.
enum PoolField : uint32_t {
    kPoolSlotSize = 128,
    kPoolSlotCount = 136,
    kPoolFlags = 140,
};
inline constexpr uint32_t kPoolRecordSize = 144;
/// A pool flag: the pool keeps its memory when its last group leaves.
inline constexpr uint32_t kPoolKeepsMemory = 2;

/// An image record: width, height, pitch (bytes a row), pixel format.
inline constexpr uint32_t kImageRecordSize = 16;

/// The words of a resident block's head that the reader looks at.
enum ResidentField : uint32_t {
    kResidentFileTableSize = 72,
    kResidentFileTableOffset = 76,
};
inline constexpr uint32_t kResidentHeadSize = 80;

/// The data words of one entry of a group's own file table.
enum EntryWord : uint32_t {
    kEntryKind = 0,
    kEntryFileOffset = 1,  // from the group's packed files
    kEntryFileLength = 2,
    kEntryImageIndex = 3,  // among the group's images
    kEntryImageWidth = 6,
    kEntryImageHeight = 7,
};
inline constexpr uint32_t kGroupEntryWords = 8;
/// Data words of an entry of the header's three name tables: the group (or composite) index.
inline constexpr uint32_t kIndexEntryWords = 1;

enum class EntryKind : uint32_t {
    PackedFile = 0,
    Image = 1,
};

/// The name under which a streamed image is filed: its path with this appended.
inline constexpr const char* kImageEntrySuffix = ".ptx";

// ---- Compiled declarations -----------------------------------------------------------------------------------------
// Texts are offsets into the string pool (0 is the empty text); record, pair and image-block offsets count from the
// record area.

/// A definition entry (one per composite): name, sub-group count, sub-group header length; then per sub-group its
/// header (art resolution, locale, name, record count) followed by that many record offsets.
inline constexpr uint32_t kDefinitionEntrySize = 12;
inline constexpr uint32_t kSubGroupHeaderSize = 16;

/// Offsets in a resource record.
enum RecordField : uint32_t {
    kRecordKind = 4,  // 16-bit signed: the resource kind
    kRecordPairs = 8,
    kRecordImageBlock = 12,
    kRecordId = 16,
    kRecordPath = 20,
    kRecordPairCount = 24,
};
inline constexpr uint32_t kResourceRecordSize = 28;

/// An attribute pair: key text, an unused word, value text (0: the attribute has no value).
inline constexpr uint32_t kPairSize = 12;
inline constexpr uint32_t kPairValue = 8;

/// Offsets in an image block; 16-bit fields except the parent name.
enum ImageBlockField : uint32_t {
    kBlockFlags = 0,
    kBlockX = 4,
    kBlockY = 6,
    kBlockAtlasX = 8,
    kBlockAtlasY = 10,
    kBlockAtlasW = 12,
    kBlockAtlasH = 14,
    kBlockRows = 16,
    kBlockCols = 18,
    kBlockParent = 20,  // 32-bit text offset
};
inline constexpr uint32_t kImageBlockSize = 24;

enum ImageBlockFlag : uint16_t {
    kBlockNoTriRep = 1,
    kBlockAtlas = 2,
    kBlockHasParent = 4,
};

// ---- Pixels --------------------------------------------------------------------------------------------------------

enum class PixelFormat : uint32_t {
    Bgra8888 = 0,
    Rgba4444 = 1,
    Rgb565 = 2,
    Rgba5551 = 3,
    Rgba4444Tiles = 21,
    Rgb565Tiles = 22,
    Rgba5551Tiles = 23,
};

/// Tiled formats store 32x32-pixel tiles of 16-bit pixels, row of tiles after row of tiles.
inline constexpr uint32_t kTileSide = 32;
inline constexpr uint32_t kTileBytes = kTileSide * kTileSide * 2;
/// Each image's pixels take a whole number of these in the stream.
inline constexpr uint32_t kStreamAlign = 4096;

struct PixelFormatInfo {
    uint32_t bytesPerPixel;
    bool tiled;
};

/// What the bundle knows of a format; none for a number outside the table.
constexpr std::optional<PixelFormatInfo> DescribeFormat(uint32_t format) {
    switch (static_cast<PixelFormat>(format)) {
        case PixelFormat::Bgra8888:
            return PixelFormatInfo{4, false};
        case PixelFormat::Rgba4444:
        case PixelFormat::Rgb565:
        case PixelFormat::Rgba5551:
            return PixelFormatInfo{2, false};
        case PixelFormat::Rgba4444Tiles:
        case PixelFormat::Rgb565Tiles:
        case PixelFormat::Rgba5551Tiles:
            return PixelFormatInfo{2, true};
    }
    return std::nullopt;
}

constexpr uint64_t RoundUp(uint64_t value, uint64_t step) {
    return (value + step - 1) / step * step;
}

/// The bytes of an image's pixels: pitch x height, the height rounded up to whole tiles for tiled formats.
constexpr uint64_t ImageDataSize(uint32_t height, uint32_t pitch, bool tiled) {
    return uint64_t{pitch} * (tiled ? RoundUp(height, kTileSide) : height);
}

/// The bytes an image takes in the stream.
constexpr uint64_t ImageStreamSize(uint32_t height, uint32_t pitch, bool tiled) {
    return RoundUp(ImageDataSize(height, pitch, tiled), kStreamAlign);
}

// ---- Little-endian access ------------------------------------------------------------------------------------------

inline uint32_t LoadU32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}
inline uint16_t LoadU16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}
inline void StoreU32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
inline void StoreU16(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace Kavo::Bundle
