#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/files/ImageDecoders.h"

// GIF through giflib: the first image of the file, on a canvas of the logical screen's size that starts out
// transparent. The frame must lie inside the screen and every index inside its colour map, else the file is
// refused; the transparent index of the frame's graphic control gives 0, every other index its opaque colour.
// Interlaced rows land in display order.

namespace ImageLib {

namespace Detail {

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

struct MemorySource {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

// Never more than what is left: giflib reports a short read as the error it is.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<MemorySource*>(gif->UserData);
    const size_t left = source->bytes.size() - source->position;
    const size_t count = length > 0 ? std::min(static_cast<size_t>(length), left) : 0;
    if (count == 0) return 0;
    std::memcpy(out, source->bytes.data() + source->position, count);
    source->position += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// The interlaced passes: first row and row step of each.
constexpr std::array<int, 4> kPassStart = {0, 4, 2, 1};
constexpr std::array<int, 4> kPassStep = {8, 8, 4, 2};

// Reads the extension and keeps the transparent index when it is a graphic control.
bool ReadExtension(GifFileType* gif, int* transparentIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) *transparentIndex = control.TransparentColor;
    }
    while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    }
    return true;
}

bool FrameInsideScreen(const GifFileType* gif) {
    const GifImageDesc& frame = gif->Image;
    return frame.Left >= 0 && frame.Top >= 0 && frame.Width > 0 && frame.Height > 0 &&
           int64_t{frame.Left} + frame.Width <= gif->SWidth && int64_t{frame.Top} + frame.Height <= gif->SHeight;
}

// The frame's indices in display order, each checked against the colour map. Rows are kept as they arrive, so
// that a file whose data ends early costs what it holds, not what its header declares.
bool ReadFrameIndices(GifFileType* gif, const ColorMapObject& map, std::vector<GifPixelType>& indices) {
    const GifImageDesc& frame = gif->Image;
    const auto width = static_cast<size_t>(frame.Width);
    std::vector<GifPixelType> line(width);
    std::vector<int> rowOrder;
    if (frame.Interlace) {
        for (size_t pass = 0; pass < kPassStart.size(); ++pass) {
            for (int row = kPassStart[pass]; row < frame.Height; row += kPassStep[pass]) rowOrder.push_back(row);
        }
    }
    std::vector<std::vector<GifPixelType>> rows;
    for (int i = 0; i < frame.Height; ++i) {
        if (DGifGetLine(gif, line.data(), frame.Width) != GIF_OK) return false;
        for (GifPixelType index : line) {
            if (index >= map.ColorCount) return false;
        }
        rows.push_back(line);
    }
    indices.resize(width * static_cast<size_t>(frame.Height));
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t row = frame.Interlace ? static_cast<size_t>(rowOrder[i]) : i;
        std::copy(rows[i].begin(), rows[i].end(), indices.begin() + static_cast<ptrdiff_t>(row * width));
    }
    return true;
}

// The frame's opaque pixels onto the canvas; the transparent index leaves the canvas's 0.
void PaintFrame(const GifImageDesc& frame, const ColorMapObject& map, const std::vector<GifPixelType>& indices,
                int transparentIndex, Image& canvas) {
    const auto width = static_cast<size_t>(frame.Width);
    for (int row = 0; row < frame.Height; ++row) {
        uint32_t* out = canvas.GetBits() + static_cast<size_t>(frame.Top + row) * canvas.mWidth + frame.Left;
        const GifPixelType* in = indices.data() + static_cast<size_t>(row) * width;
        for (size_t x = 0; x < width; ++x) {
            const int index = in[x];
            if (index == transparentIndex) continue;
            const GifColorType& c = map.Colors[index];
            out[x] = kOpaque | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
        }
    }
}

std::unique_ptr<Image> DecodeFirstFrame(GifFileType* gif) {
    if (!IsAcceptedSize(gif->SWidth, gif->SHeight)) return nullptr;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) return nullptr;
        if (record == EXTENSION_RECORD_TYPE) {
            if (!ReadExtension(gif, &transparentIndex)) return nullptr;
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) return nullptr;
        if (DGifGetImageDesc(gif) != GIF_OK || !FrameInsideScreen(gif)) return nullptr;
        const GifImageDesc& frame = gif->Image;
        const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        if (map == nullptr || map->Colors == nullptr) return nullptr;
        // The whole frame is read before the canvas of the screen's size is made.
        std::vector<GifPixelType> indices;
        if (!ReadFrameIndices(gif, *map, indices)) return nullptr;
        auto canvas = std::make_unique<Image>(gif->SWidth, gif->SHeight);
        if (canvas->GetBits() == nullptr) return nullptr;
        PaintFrame(frame, *map, indices, transparentIndex, *canvas);
        return canvas;
    }
}

}  // namespace

std::unique_ptr<Image> DecodeGif(std::span<const uint8_t> bytes, size_t* consumed) {
    MemorySource source{bytes, 0};
    int error = 0;
    GifHandle gif(DGifOpen(&source, ReadFromMemory, &error));
    std::unique_ptr<Image> image = gif ? DecodeFirstFrame(gif.get()) : nullptr;
    *consumed = source.position;
    return image;
}

}  // namespace Detail

std::unique_ptr<Image> GetGIFImage(const std::string& fileName, int32_t searchOrder) {
    return Detail::DecodeFile(fileName, searchOrder, Detail::DecodeGif);
}

std::unique_ptr<Image> GetGIFImageFromBuffer(Kavo::Buffer& buffer) {
    return Detail::DecodeFromReadPosition(buffer, Detail::DecodeGif);
}

}  // namespace ImageLib
