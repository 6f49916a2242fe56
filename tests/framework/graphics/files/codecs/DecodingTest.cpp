// The format readers against ImageMagick's decoding of the same files, the JPEG-2000 rules for the component layouts
// ImageMagick does not write, the buffer readers, the PNG writer, and damaged or hostile input.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"
#include "framework/graphics/files/ImageLib.h"
#include "tests/framework/graphics/files/support/ImageFiles.h"
#include "tests/framework/graphics/files/support/Jpeg2000Writer.h"

namespace {

using namespace ImageFileTest;

constexpr int32_t kDiskOnly = 3;

struct Sample {
    const char* name;
    const char* arguments;  // for convert, before the output file
    int32_t tolerance;      // per channel
};

// A picture with every alpha class and enough colours to need a full palette where one is asked for.
constexpr const char* kPicture =
    "-size 23x17 gradient:'#FF000080'-'#00FFFF' \\( -size 23x17 gradient:'#00FF00'-'#0000FF' -rotate 90 -resize "
    "23x17! \\) -compose blend -define compose:args=50 -composite -fill none -stroke '#FFFFFF' -draw 'line 0,0 22,16'";

int32_t ChannelDistance(uint32_t a, uint32_t b, bool withAlpha) {
    int32_t worst = 0;
    for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8) {
        worst = std::max(
            worst, std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF)));
    }
    return worst;
}

// Every pixel within the tolerance; where ImageMagick's alpha is 0 only the alpha is compared.
void ExpectMatches(const ImageLib::Image& image, const Reference& reference, int32_t tolerance) {
    ASSERT_EQ(image.GetWidth(), reference.width);
    ASSERT_EQ(image.GetHeight(), reference.height);
    const std::vector<uint32_t> ours = PixelsOf(image);
    ASSERT_EQ(ours.size(), reference.pixels.size());
    int32_t worst = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        const bool transparent = (reference.pixels[i] >> 24) == 0;
        worst = std::max(worst, transparent ? ChannelDistance(ours[i] >> 24, 0, false)
                                            : ChannelDistance(ours[i], reference.pixels[i], true));
    }
    EXPECT_LE(worst, tolerance);
}

TEST(Decoding, EveryFormatGivesImageMagicksPixels) {
    const std::vector<Sample> samples = {
        {"rgba8.png", "-depth 8", 0},
        {"palette.png", "-colors 40 -define png:color-type=3", 0},
        {"grey.png", "-colorspace Gray -alpha off -depth 8 -define png:color-type=0", 0},
        {"greyalpha.png", "-colorspace Gray -depth 8 -define png:color-type=4", 0},
        {"grey2.png", "-colorspace Gray -alpha off -depth 2 -define png:color-type=0", 0},
        {"interlaced.png", "-depth 8 -interlace PNG", 0},
        {"rgba16.png", "-depth 16", 1},
        {"baseline.jpg", "-alpha off -quality 90", 1},
        {"progressive.jpg", "-alpha off -interlace JPEG", 1},
        {"grey.jpg", "-alpha off -colorspace Gray", 1},
        {"transparent.gif", "-channel A -threshold 50% +channel", 0},
        {"interlaced.gif", "-alpha off -interlace GIF", 0},
        {"rgb.jp2", "-alpha off -depth 8", 0},
        {"rgba.jp2", "-depth 8", 0},
        {"rgb.j2k", "-alpha off -depth 8", 0},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        const std::string path =
            Convert(std::string(kPicture) + " " + sample.arguments, std::string("decode/") + sample.name);
        const std::unique_ptr<ImageLib::Image> image = ImageLib::GetImage(path, false, kDiskOnly);
        ASSERT_NE(image, nullptr);
        ExpectMatches(*image, Decode(path), sample.tolerance);
    }
}

std::string WriteCodestream(const std::string& name, uint32_t width, uint32_t height,
                            const std::vector<Jpeg2000Component>& components) {
    const std::string path = Resource("jp2/" + name);
    EXPECT_TRUE(WriteJpeg2000(path, width, height, components)) << name;
    return path;
}

uint32_t Red(uint32_t value) {
    return 0xFF000000u | value << 16;
}

TEST(Decoding, Jpeg2000ComponentsFillTheirChannelByPrecisionSignAndGrid) {
    // One component of precision 5: red only, scaled by a shift of 3, and opaque.
    const std::vector<int32_t> five = {0, 1, 2, 31, 16, 8, 4, 30};
    const auto p5 =
        ImageLib::GetImage(WriteCodestream("p5.j2k", 4, 2, {{.precision = 5, .samples = five}}), false, kDiskOnly);
    ASSERT_NE(p5, nullptr);
    std::vector<uint32_t> expected;
    for (const int32_t v : five) expected.push_back(Red(static_cast<uint32_t>(v) << 3));
    EXPECT_EQ(PixelsOf(*p5), expected);

    // Precision above 8 fails the load.
    EXPECT_EQ(ImageLib::GetImage(WriteCodestream("p12.j2k", 2, 1, {{.precision = 12, .samples = {4095, 1}}}), false,
                                 kDiskOnly),
              nullptr);

    // A signed component moves up by 128 before its scaling.
    const std::vector<int32_t> signedSamples = {-128, -1, 0, 127};
    const auto s8 = ImageLib::GetImage(
        WriteCodestream("s8.j2k", 4, 1, {{.precision = 8, .isSigned = true, .samples = signedSamples}}), false,
        kDiskOnly);
    ASSERT_NE(s8, nullptr);
    EXPECT_EQ(PixelsOf(*s8), (std::vector<uint32_t>{Red(0), Red(127), Red(128), Red(255)}));

    // Four components: the fourth is alpha, and nothing is forced opaque.
    const auto rgba = ImageLib::GetImage(
        WriteCodestream("rgba.j2k", 1, 1,
                        {{.samples = {0x11}}, {.samples = {0x22}}, {.samples = {0x33}}, {.samples = {0x44}}}),
        false, kDiskOnly);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(PixelsOf(*rgba), std::vector<uint32_t>{0x44112233});

    // A 2x2-subsampled component covers the picture in blocks of 2 by 2.
    const std::vector<int32_t> grid = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    const auto sub =
        ImageLib::GetImage(WriteCodestream("sub.j2k", 8, 8, {{.dx = 2, .dy = 2, .samples = grid}}), false, kDiskOnly);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetWidth(), 8);
    EXPECT_EQ(sub->GetHeight(), 8);
    const std::vector<uint32_t> pixels = PixelsOf(*sub);
    for (int32_t y = 0; y < 8; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            const auto sample = static_cast<uint32_t>(grid[static_cast<size_t>((y / 2) * 4 + x / 2)]);
            EXPECT_EQ(pixels[static_cast<size_t>(y * 8 + x)], Red(sample)) << x << "," << y;
        }
    }
}

Kavo::Buffer BufferOf(const FileTest::Bytes& prefix, const std::string& path) {
    FileTest::Bytes bytes = prefix;
    const FileTest::Bytes file = FileTest::ReadBytes(path);
    bytes.insert(bytes.end(), file.begin(), file.end());
    Kavo::Buffer buffer;
    buffer.SetData(bytes.data(), bytes.size());
    buffer.SetReadBitPos(static_cast<int32_t>(prefix.size() * 8));
    return buffer;
}

TEST(Decoding, BuffersTryJpegThenPngThenGifFromTheReadPosition) {
    const std::string gif = Convert("-size 3x2 xc:'#C08040'", "buffer/ball.gif");
    const std::string png = Convert("-size 3x2 xc:'#C08040'", "buffer/ball.png");
    const std::string jpg = Convert("-size 3x2 xc:'#C08040'", "buffer/ball.jpg");
    const std::vector<uint32_t> colour(6, 0xFFC08040);

    // A GIF decodes after the JPEG and PNG attempts fail on it, and from the position the buffer had.
    Kavo::Buffer gifBuffer = BufferOf({1, 2, 3}, gif);
    const auto fromGif = ImageLib::GetImageFromBuffer(gifBuffer);
    ASSERT_NE(fromGif, nullptr);
    EXPECT_EQ(PixelsOf(*fromGif), colour);
    EXPECT_GT(gifBuffer.GetReadBitPos(), 3 * 8);  // the GIF reader consumed its bytes

    Kavo::Buffer pngBuffer = BufferOf({9, 9}, png);
    const auto fromPng = ImageLib::GetImageFromBuffer(pngBuffer);
    ASSERT_NE(fromPng, nullptr);
    EXPECT_EQ(PixelsOf(*fromPng), colour);

    // The JPEG reader starts at the first byte whatever the read position; the PNG reader advances it on failure.
    Kavo::Buffer jpgBuffer = BufferOf({}, jpg);
    jpgBuffer.SetReadBitPos(16);
    const auto fromJpg = ImageLib::GetJPEGImageFromBuffer(jpgBuffer);
    ASSERT_NE(fromJpg, nullptr);
    ExpectMatches(*fromJpg, Decode(jpg), 1);
    Kavo::Buffer notPng = BufferOf({}, jpg);
    EXPECT_EQ(ImageLib::GetPNGImageFromBuffer(notPng), nullptr);
    EXPECT_GT(notPng.GetReadBitPos(), 0);
}

TEST(Decoding, WrittenPngsReadBackEqual) {
    auto image = std::make_unique<ImageLib::Image>(3, 2);
    const std::array<uint32_t, 6> words = {0x00000000, 0xFFFFFFFF, 0x80FF0000, 0x4000FF00, 0x010000FF, 0xFE123456};
    std::copy(words.begin(), words.end(), image->GetBits());
    const std::string path = Resource("written/out.png");
    ASSERT_TRUE(ImageLib::WritePNGImage(path, *image));
    const Reference reference = Decode(path);
    EXPECT_EQ(reference.pixels, std::vector<uint32_t>(words.begin(), words.end()));
    const auto back = ImageLib::GetImage(path, false, kDiskOnly);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(PixelsOf(*back), reference.pixels);
    EXPECT_FALSE(ImageLib::WritePNGImage(path, ImageLib::Image()));  // no pixels: nothing written
    // The bytes made in memory are the file's.
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ImageLib::EncodePNGImage(*image), written);
    EXPECT_TRUE(ImageLib::EncodePNGImage(ImageLib::Image()).empty());
}

// ---- Damaged and hostile input ---------------------------------------------------------------------------------

uint32_t Crc32(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutBigEndian(FileTest::Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The IHDR chunk follows the 8-byte signature: length, type, width, height, ..., its CRC at 29.
FileTest::Bytes WithPngSize(FileTest::Bytes png, uint32_t width, uint32_t height) {
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    PutBigEndian(png, 29, Crc32(png.data() + 12, 17));
    return png;
}

// The PNG with a chunk of the type and declared length after its header, holding `data` (the rest of a longer
// declared length is missing).
FileTest::Bytes WithChunkAfterHeader(const FileTest::Bytes& png, const char* type, uint32_t length,
                                     const std::string& data) {
    FileTest::Bytes chunk(8, 0);
    PutBigEndian(chunk, 0, length);
    std::copy(type, type + 4, chunk.begin() + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    chunk.resize(chunk.size() + 4);
    PutBigEndian(chunk, chunk.size() - 4, Crc32(chunk.data() + 4, chunk.size() - 8));
    FileTest::Bytes out = png;
    constexpr size_t kAfterHeader = 8 + 25;  // the signature, then IHDR's length, type, 13 bytes and CRC
    out.insert(out.begin() + kAfterHeader, chunk.begin(), chunk.end());
    return out;
}

// A 2x1 GIF with a global map of two colours whose pixels are the two LZW-coded indices.
FileTest::Bytes TwoPixelGif(uint8_t lzwLow, uint8_t lzwHigh) {
    return {'G',  'I', 'F',    '8',     '9', 'a',  2, 0, 1, 0, 0x80, 0, 0,  // screen 2x1, a global map of 2 colours
            0xFF, 0,   0,      0,       0,   0xFF,                          // red, blue
            ',',  0,   0,      0,       0,   2,    0, 1, 0, 0,              // the frame: the whole screen
            2,    2,   lzwLow, lzwHigh, 0,   ';'};                          // minimum code size 2: clear, a, b, end
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(Decoding, DamagedAndHostileFilesGiveNothingAndAllocateLittle) {
    const FileTest::Bytes png = FileTest::ReadBytes(Convert(kPicture, "bad/good.png"));
    const FileTest::Bytes jpg = FileTest::ReadBytes(Convert(std::string(kPicture) + " -alpha off", "bad/good.jpg"));
    const FileTest::Bytes gif = FileTest::ReadBytes(Convert(kPicture, "bad/good.gif"));
    // Codes 4, 0, 1, 5 (clear, red, blue, end) and 4, 0, 3, 5: the second names a colour the map does not have.
    const FileTest::Bytes goodGif = TwoPixelGif(0x44, 0x0A);
    const FileTest::Bytes pastMap = TwoPixelGif(0xC4, 0x0A);
    // A screen and frame of 8192 x 8192 whose data holds two pixels: the frame is read before any canvas is made.
    FileTest::Bytes hugeScreen = TwoPixelGif(0x44, 0x0A);
    for (size_t at : {6, 8, 24, 26}) {
        hugeScreen[at] = 0x00;
        hugeScreen[at + 1] = 0x20;
    }
    const long before = PeakKilobytes();

    const auto decode = [](const FileTest::Bytes& bytes) {
        Kavo::Buffer buffer;
        buffer.SetData(bytes.data(), bytes.size());
        return ImageLib::GetImageFromBuffer(buffer);
    };
    const auto half = [](const FileTest::Bytes& bytes) {
        return FileTest::Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2);
    };
    const auto goodGifImage = decode(goodGif);
    ASSERT_NE(goodGifImage, nullptr);
    EXPECT_EQ(PixelsOf(*goodGifImage), (std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF}));
    // Text and profile chunks are skipped unread: a whole one changes no pixel.
    const auto plain = decode(png);
    ASSERT_NE(plain, nullptr);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP"}) {
        SCOPED_TRACE(type);
        const auto withText = decode(WithChunkAfterHeader(png, type, 9, std::string("Title\0abc", 9)));
        ASSERT_NE(withText, nullptr);
        EXPECT_EQ(PixelsOf(*withText), PixelsOf(*plain));
    }

    const std::vector<std::pair<const char*, FileTest::Bytes>> hostile = {
        {"truncated png", half(png)},
        {"truncated jpeg", half(jpg)},
        {"truncated gif", half(gif)},
        {"png of 100000 x 100000", WithPngSize(png, 100000, 100000)},
        {"png of 0 x 17", WithPngSize(png, 0, 17)},
        {"gif index past its map", pastMap},
        {"gif of 8192 x 8192 holding two pixels", hugeScreen},
        {"png text chunk of 906 MB", WithChunkAfterHeader(png, "tEXt", 0x36000025, "Title")},
        {"png profile chunk of 1 GB", WithChunkAfterHeader(png, "iCCP", 0x40000000, "icc")},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : hostile) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decode(bytes), nullptr);
    }
    const std::string bigJ2k = WriteCodestream("big.j2k", 4, 4, {{.samples = std::vector<int32_t>(16, 7)}});
    FileTest::Bytes j2k = FileTest::ReadBytes(bigJ2k);
    // The codestream's SIZ segment follows FF 4F FF 51 and its length: Xsiz and Ysiz at 8 and 12.
    PutBigEndian(j2k, 8, 100000);
    PutBigEndian(j2k, 12, 100000);
    FileTest::WriteBytes(Resource("bad/big.j2k"), j2k);
    EXPECT_EQ(ImageLib::GetImage(Resource("bad/big.j2k"), false, kDiskOnly), nullptr);
    // A picture of ordinary size cut into tiles of 5 x 3: tens of thousands of tiles, whose tables the decoder
    // would make before it read a sample. XTsiz and YTsiz are at 24 and 28.
    FileTest::Bytes tiny = FileTest::ReadBytes(bigJ2k);
    PutBigEndian(tiny, 8, 1029);
    PutBigEndian(tiny, 12, 768);
    PutBigEndian(tiny, 24, 5);
    PutBigEndian(tiny, 28, 3);
    FileTest::WriteBytes(Resource("bad/tiles.j2k"), tiny);
    EXPECT_EQ(ImageLib::GetImage(Resource("bad/tiles.j2k"), false, kDiskOnly), nullptr);
    FileTest::WriteBytes(Resource("bad/cut.jp2"),
                         half(FileTest::ReadBytes(Convert(std::string(kPicture) + " -depth 8", "bad/good.jp2"))));
    EXPECT_EQ(ImageLib::GetImage(Resource("bad/cut.jp2"), false, kDiskOnly), nullptr);
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024);
}

}  // namespace
