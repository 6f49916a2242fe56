#include <algorithm>
#include <array>
#include <cstring>

#include <openjpeg.h>

#include "framework/graphics/files/ImageDecoders.h"

// JPEG-2000 through OpenJPEG, from a JP2 file or a bare codestream, with one to four components of at most 8 bits.
// Component 0 is red, 1 green, 2 blue and any further one alpha; a picture without a fourth component is opaque.
// A component's sample c of row r fills the block of dy rows by dx pixels at (x0 + c dx, y0 + r dy), so subsampled
// and offset components cover the picture as their grid says.

namespace ImageLib {

namespace Detail {

namespace {

constexpr std::array<uint8_t, 12> kJp2Signature = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50,
                                                   0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr std::array<uint8_t, 4> kCodestreamStart = {0xFF, 0x4F, 0xFF, 0x51};
constexpr uint32_t kMaxComponents = 4;
constexpr uint32_t kMaxPrecision = 8;
constexpr int32_t kSignedOffset = 128;
constexpr uint32_t kOpaque = 0xFF000000;
// Where each component's byte goes in 0xAARRGGBB; components past the third are alpha.
constexpr std::array<uint32_t, kMaxComponents> kChannelShift = {16, 8, 0, 24};

// The decoder sizes its tile tables, several kilobytes a tile, from the SIZ segment before anything else is checked:
// a small file can claim tens of thousands of tiles. Sixteen thousand pixels square in tiles of 256 is 4096.
constexpr uint64_t kMaxTiles = 4096;
// The SIZ segment's fields, as offsets from the codestream's first byte (FF 4F FF 51, then the segment's length).
constexpr size_t kSizWidth = 8;
constexpr size_t kSizHeight = 12;
constexpr size_t kSizTileWidth = 24;
constexpr size_t kSizTileHeight = 28;
constexpr size_t kSizTileLeft = 32;
constexpr size_t kSizTileTop = 36;
constexpr size_t kSizFieldsEnd = 40;
// A JP2 file's boxes: a 32-bit length and a type, a length of 1 meaning a 64-bit length follows, 0 the rest of the
// file. The codestream is the content of the "jp2c" box.
constexpr uint32_t kCodestreamBox = 0x6A703263;
constexpr size_t kBoxHeader = 8;
constexpr size_t kLongBoxHeader = 16;

template <size_t N>
bool StartsWith(std::span<const uint8_t> bytes, const std::array<uint8_t, N>& signature) {
    return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

uint64_t ReadBigEndian(std::span<const uint8_t> bytes, size_t offset, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value << 8 | bytes[offset + i];
    return value;
}

/// The bytes of the codestream inside a JP2 file, or none when no whole box holds one.
std::span<const uint8_t> FindCodestreamBox(std::span<const uint8_t> bytes) {
    size_t position = 0;
    while (bytes.size() - position >= kBoxHeader) {
        uint64_t length = ReadBigEndian(bytes, position, 4);
        const uint64_t type = ReadBigEndian(bytes, position + 4, 4);
        size_t header = kBoxHeader;
        if (length == 1) {
            if (bytes.size() - position < kLongBoxHeader) return {};
            length = ReadBigEndian(bytes, position + kBoxHeader, 8);
            header = kLongBoxHeader;
        } else if (length == 0) {
            length = bytes.size() - position;
        }
        if (length < header || length > bytes.size() - position) return {};
        if (type == kCodestreamBox) return bytes.subspan(position + header, static_cast<size_t>(length) - header);
        position += static_cast<size_t>(length);
    }
    return {};
}

uint64_t TilesAlong(uint64_t extent, uint64_t tileOrigin, uint64_t tileSize) {
    if (tileSize == 0 || extent <= tileOrigin) return 0;
    return (extent - tileOrigin + tileSize - 1) / tileSize;
}

/// True when the codestream's tile grid is one the decoder may be handed: at least one tile and at most kMaxTiles.
bool HasModestTileGrid(std::span<const uint8_t> codestream) {
    if (!StartsWith(codestream, kCodestreamStart) || codestream.size() < kSizFieldsEnd) return false;
    const uint64_t across =
        TilesAlong(ReadBigEndian(codestream, kSizWidth, 4), ReadBigEndian(codestream, kSizTileLeft, 4),
                   ReadBigEndian(codestream, kSizTileWidth, 4));
    const uint64_t down =
        TilesAlong(ReadBigEndian(codestream, kSizHeight, 4), ReadBigEndian(codestream, kSizTileTop, 4),
                   ReadBigEndian(codestream, kSizTileHeight, 4));
    return across > 0 && down > 0 && across * down <= kMaxTiles;
}

struct MemoryStream {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

OPJ_SIZE_T ReadStream(void* out, OPJ_SIZE_T length, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    const size_t count = std::min<size_t>(length, stream->bytes.size() - stream->position);
    if (count == 0) return static_cast<OPJ_SIZE_T>(-1);
    std::memcpy(out, stream->bytes.data() + stream->position, count);
    stream->position += count;
    return count;
}

OPJ_OFF_T SkipStream(OPJ_OFF_T count, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    const auto size = static_cast<OPJ_OFF_T>(stream->bytes.size());
    const OPJ_OFF_T target = std::clamp<OPJ_OFF_T>(static_cast<OPJ_OFF_T>(stream->position) + count, 0, size);
    const OPJ_OFF_T moved = target - static_cast<OPJ_OFF_T>(stream->position);
    stream->position = static_cast<size_t>(target);
    return moved;
}

OPJ_BOOL SeekStream(OPJ_OFF_T offset, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    if (offset < 0 || static_cast<uint64_t>(offset) > stream->bytes.size()) return OPJ_FALSE;
    stream->position = static_cast<size_t>(offset);
    return OPJ_TRUE;
}

void IgnoreMessage(const char*, void*) {}

struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

int64_t ComponentRight(const opj_image_comp_t& c) {
    return int64_t{c.x0} + int64_t{c.dx} * c.w;
}
int64_t ComponentBottom(const opj_image_comp_t& c) {
    return int64_t{c.y0} + int64_t{c.dy} * c.h;
}

// The header alone decides whether the picture is one this reader takes, before any sample is decoded.
bool IsReadable(const opj_image_t& header, int64_t* width, int64_t* height) {
    if (header.numcomps < 1 || header.numcomps > kMaxComponents || header.comps == nullptr) return false;
    *width = 0;
    *height = 0;
    for (uint32_t i = 0; i < header.numcomps; ++i) {
        const opj_image_comp_t& c = header.comps[i];
        if (c.prec < 1 || c.prec > kMaxPrecision || c.dx == 0 || c.dy == 0) return false;
        *width = std::max(*width, ComponentRight(c));
        *height = std::max(*height, ComponentBottom(c));
    }
    return IsAcceptedSize(*width, *height);
}

// A signed sample is moved up by 128; each sample is scaled to 8 bits and kept within its channel's byte.
uint32_t ChannelByte(int32_t sample, const opj_image_comp_t& c) {
    const int32_t value = c.sgnd ? (sample + kSignedOffset) & 0xFF : sample;
    return (static_cast<uint32_t>(value) << (kMaxPrecision - c.prec)) & 0xFF;
}

void FillBlock(Image& image, int64_t left, int64_t top, const opj_image_comp_t& c, uint32_t word) {
    const int64_t right = std::min<int64_t>(left + c.dx, image.mWidth);
    const int64_t bottom = std::min<int64_t>(top + c.dy, image.mHeight);
    for (int64_t y = top; y < bottom; ++y) {
        uint32_t* row = image.GetBits() + y * image.mWidth;
        for (int64_t x = left; x < right; ++x) row[x] |= word;
    }
}

bool PaintComponent(Image& image, const opj_image_comp_t& c, uint32_t channelShift) {
    if (c.data == nullptr) return false;
    for (uint32_t r = 0; r < c.h; ++r) {
        const OPJ_INT32* samples = c.data + size_t{r} * c.w;
        const int64_t top = int64_t{c.y0} + int64_t{r} * c.dy;
        for (uint32_t col = 0; col < c.w; ++col) {
            const int64_t left = int64_t{c.x0} + int64_t{col} * c.dx;
            FillBlock(image, left, top, c, ChannelByte(samples[col], c) << channelShift);
        }
    }
    return true;
}

std::unique_ptr<Image> Paint(const opj_image_t& decoded, int64_t width, int64_t height) {
    auto image = std::make_unique<Image>(static_cast<int32_t>(width), static_cast<int32_t>(height));
    if (image->GetBits() == nullptr) return nullptr;
    for (uint32_t i = 0; i < decoded.numcomps; ++i) {
        if (!PaintComponent(*image, decoded.comps[i], kChannelShift[std::min(i, kMaxComponents - 1)])) return nullptr;
    }
    if (decoded.numcomps < kMaxComponents) {
        uint32_t* bits = image->GetBits();
        for (size_t p = 0; p < image->GetPixelCount(); ++p) bits[p] |= kOpaque;
    }
    return image;
}

}  // namespace

std::unique_ptr<Image> DecodeJpeg2000(std::span<const uint8_t> bytes) {
    OPJ_CODEC_FORMAT format = OPJ_CODEC_UNKNOWN;
    if (StartsWith(bytes, kJp2Signature)) format = OPJ_CODEC_JP2;
    if (StartsWith(bytes, kCodestreamStart)) format = OPJ_CODEC_J2K;
    if (format == OPJ_CODEC_UNKNOWN) return nullptr;
    if (!HasModestTileGrid(format == OPJ_CODEC_JP2 ? FindCodestreamBox(bytes) : bytes)) return nullptr;

    std::unique_ptr<opj_codec_t, CodecDeleter> codec(opj_create_decompress(format));
    if (!codec) return nullptr;
    opj_set_error_handler(codec.get(), IgnoreMessage, nullptr);
    opj_set_warning_handler(codec.get(), IgnoreMessage, nullptr);
    opj_set_info_handler(codec.get(), IgnoreMessage, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(codec.get(), &parameters)) return nullptr;

    MemoryStream source{bytes, 0};
    std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
    if (!stream) return nullptr;
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    opj_stream_set_user_data_length(stream.get(), bytes.size());
    opj_stream_set_read_function(stream.get(), ReadStream);
    opj_stream_set_skip_function(stream.get(), SkipStream);
    opj_stream_set_seek_function(stream.get(), SeekStream);

    opj_image_t* header = nullptr;
    if (!opj_read_header(stream.get(), codec.get(), &header)) return nullptr;
    std::unique_ptr<opj_image_t, ImageDeleter> decoded(header);
    int64_t width = 0;
    int64_t height = 0;
    if (!IsReadable(*decoded, &width, &height)) return nullptr;
    if (!opj_decode(codec.get(), stream.get(), decoded.get()) || !opj_end_decompress(codec.get(), stream.get())) {
        return nullptr;
    }
    return Paint(*decoded, width, height);
}

}  // namespace Detail

std::unique_ptr<Image> GetJPEG2000Image(const std::string& fileName, int32_t searchOrder) {
    const Detail::LoadedFile file(fileName, searchOrder);
    return file.IsLoaded() ? Detail::DecodeJpeg2000(file.Bytes()) : nullptr;
}

}  // namespace ImageLib
