// Finding a picture by name: the order of the formats, the extension rules, the separate alpha image, search
// orders over the archive and the disk, and the TGA reader's own rules.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/PakInterface.h"
#include "framework/graphics/files/ImageLib.h"
#include "tests/framework/graphics/files/support/ImageFiles.h"

namespace {

using namespace ImageFileTest;
using ImageLib::GetImage;

constexpr uint32_t kTgaPixel = 0xFF102030;
constexpr int32_t kDiskOnly = 3;

// A one-pixel picture of the colour in every format ImageMagick writes: the format is told by the pixel.
void WriteBall(const std::string& base, const std::string& color, const std::string& extension) {
    Convert("-size 1x1 xc:'" + color + "'", base + extension);
}

std::vector<uint32_t> Load(const std::string& name, bool alpha = false, int32_t order = kDiskOnly) {
    const std::unique_ptr<ImageLib::Image> image = GetImage(name, alpha, order);
    return image ? PixelsOf(*image) : std::vector<uint32_t>{0xDEADu};
}

TEST(FindingPictures, TheFirstFormatInOrderWinsAndAnExtensionNamesOneFormat) {
    WriteTga("both/ball.tga", {.width = 1, .height = 1}, {kTgaPixel});
    WriteBall("both/ball", "#0000FF", ".png");
    WriteBall("both/ball", "#00FF00", ".jpg");
    WriteBall("png/ball", "#0000FF", ".png");
    WriteBall("bmp/ball", "#0000FF", ".bmp");
    WriteBall("data.old/ball", "#0000FF", ".png");

    EXPECT_EQ(Load("both/ball"), std::vector<uint32_t>{kTgaPixel});
    EXPECT_EQ(Load("png/ball"), std::vector<uint32_t>{0xFF0000FF});
    // The extension compares ignoring case; the lower-case file is the one opened, and no other format is tried.
    EXPECT_EQ(Load("both/ball.PNG"), std::vector<uint32_t>{0xFF0000FF});
    EXPECT_EQ(GetImage("both/ball.gif", false, kDiskOnly), nullptr);
    EXPECT_EQ(GetImage("bmp/ball.bmp", false, kDiskOnly), nullptr);
    EXPECT_EQ(GetImage("bmp/ball", false, kDiskOnly), nullptr);
    // A dot before the last separator is no extension: all six formats are tried for data.old/ball.
    EXPECT_EQ(Load("data.old/ball"), std::vector<uint32_t>{0xFF0000FF});
    EXPECT_EQ(Load("data.old\\ball"), std::vector<uint32_t>{0xFF0000FF});
}

TEST(FindingPictures, FileNamesListWhatTheSearchOpensInItsOrder) {
    EXPECT_EQ(ImageLib::FileNamesOf("pics/ball.PNG", true),
              (std::vector<std::string>{"pics/ball.png", "pics/_ball.png"}));  // "ball.PNG_" has no known extension
    const std::vector<std::string> all = ImageLib::FileNamesOf("data.old/ball", true);
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(all[0], "data.old/ball.tga");
    EXPECT_EQ(all[5], "data.old/ball.png");
    EXPECT_EQ(all[6], "data.old/_ball.tga");
    EXPECT_EQ(all[17], "data.old/ball_.png");
    EXPECT_EQ(ImageLib::FileNamesOf("ball.bmp", false), std::vector<std::string>{});
}

TEST(FindingPictures, TheAlphaImageGivesItsBlueByteAsAlpha) {
    Convert("-size 2x1 xc:'#336699' -alpha set -channel A -evaluate set 50% +channel", "alpha/ball.png");
    Convert("-size 2x1 gradient:black-white -colorspace Gray", "alpha/_ball.png");
    Convert("-size 2x1 xc:'#336699'", "second/ball.png");
    Convert("-size 2x1 xc:'#808080'", "second/ball_.png");
    Convert("-size 2x1 xc:'#336699'", "wider/ball.png");
    Convert("-size 3x1 xc:'#808080'", "wider/_ball.png");
    Convert("-size 2x1 xc:'#000000' -fill '#404040' -draw 'point 1,0'", "only/_ball.png");

    const Reference grey = Decode(Resource("alpha/_ball.png"));
    ASSERT_EQ(grey.pixels.size(), 2u);
    EXPECT_EQ(Load("alpha/ball", true), (std::vector<uint32_t>{(grey.pixels[0] & 0xFF) << 24 | 0x336699,
                                                               (grey.pixels[1] & 0xFF) << 24 | 0x336699}));
    EXPECT_EQ(Load("alpha/ball.png", true), Load("alpha/ball", true));  // images/ball.png has images/_ball.png
    EXPECT_EQ(Load("second/ball", true), (std::vector<uint32_t>{0x80336699, 0x80336699}));
    EXPECT_EQ(Load("wider/ball", true), (std::vector<uint32_t>{0xFF336699, 0xFF336699}));
    EXPECT_EQ(Load("only/ball", true), (std::vector<uint32_t>{0x00FFFFFF, 0x40FFFFFF}));
    const auto tinted = GetImage("only/ball", true, kDiskOnly, 0x123456);
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(PixelsOf(*tinted), (std::vector<uint32_t>{0x00123456, 0x40123456}));
    // Without the alpha lookup the file's own alpha stays.
    EXPECT_EQ(Load("alpha/ball", false), Decode(Resource("alpha/ball.png")).pixels);
}

// Fills the archive the way an archive reader would; no archive format is read in this system.
class TestArchive : public PakInterface {
public:
    void AddFile(const std::string& name, const FileTest::Bytes& bytes) {
        PakCollection* collection = AddCollection(bytes);
        ASSERT_TRUE(AddEntry(collection, name, 1, 0, static_cast<int32_t>(bytes.size())));
    }
};

TEST(FindingPictures, WithOrderZeroAnArchivedPictureInAnyFormatBeatsEveryDiskFile) {
    WriteBall("order/archived", "#0000FF", ".png");
    const FileTest::Bytes png = FileTest::ReadBytes(Resource("order/archived.png"));
    WriteTga("order/ball.tga", {.width = 1, .height = 1}, {kTgaPixel});
    auto archive = std::make_unique<TestArchive>();
    archive->AddFile("order/ball.png", png);
    ReplacePakInterface(std::move(archive));

    EXPECT_EQ(Load("order/ball", false, static_cast<int32_t>(PakSearchOrder::ArchiveFirst)),
              std::vector<uint32_t>{0xFF0000FF});
    EXPECT_EQ(Load("order/ball", false, ImageLib::kDefaultSearchOrder), std::vector<uint32_t>{0xFF0000FF});
    EXPECT_EQ(Load("order/ball", false, static_cast<int32_t>(PakSearchOrder::DiskFirst)),
              std::vector<uint32_t>{kTgaPixel});
    EXPECT_EQ(Load("order/ball", false, static_cast<int32_t>(PakSearchOrder::DiskOnly)),
              std::vector<uint32_t>{kTgaPixel});
    EXPECT_EQ(Load("order/ball", false, static_cast<int32_t>(PakSearchOrder::ArchiveOnly)),
              std::vector<uint32_t>{0xFF0000FF});
    ReplacePakInterface(std::make_unique<PakInterface>());
}

TEST(TgaReader, ReadsOnlyTopLeft32BitPicturesAndKeepsTheDefaultsOfMissingFields) {
    const std::vector<uint32_t> pixels = {0x80FF0000, 0x0000FF00, 0xFF0000FF, 0x12345678};
    const FileTest::Bytes whole = TgaBytes({.width = 2, .height = 2}, pixels);
    FileTest::WriteBytes(Resource("tga/plain.tga"), whole);
    WriteTga("tga/rle.tga", {.imageType = 10, .width = 2, .height = 2}, pixels);
    WriteTga("tga/rgb.tga", {.width = 2, .height = 2, .depth = 24}, pixels);
    WriteTga("tga/bottomup.tga", {.width = 2, .height = 2, .descriptor = 0x08}, pixels);
    WriteTga("tga/wide.tga", {.width = 20000, .height = 1}, {});
    WriteTga("tga/flat.tga", {.width = 5, .height = 0}, {});
    FileTest::WriteBytes(Resource("tga/short.tga"), FileTest::Bytes(whole.begin(), whole.end() - 2));
    FileTest::WriteBytes(Resource("empty/ball.tga"), {});
    WriteBall("empty/ball", "#0000FF", ".png");

    EXPECT_EQ(Load("tga/plain.tga"), pixels);
    EXPECT_EQ(Load("tga/rle.tga"), pixels);  // compression is not looked at: the bytes are read raw
    EXPECT_EQ(GetImage("tga/rgb.tga", false, kDiskOnly), nullptr);
    EXPECT_EQ(GetImage("tga/bottomup.tga", false, kDiskOnly), nullptr);
    EXPECT_EQ(GetImage("tga/wide.tga", false, kDiskOnly), nullptr);  // past the size limit: nothing allocated
    // Pixels a short file lacks are 0; the last whole pixel it has is kept.
    EXPECT_EQ(Load("tga/short.tga"), (std::vector<uint32_t>{0x80FF0000, 0x0000FF00, 0xFF0000FF, 0}));

    const auto flat = GetImage("tga/flat.tga", false, kDiskOnly);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetWidth(), 5);
    EXPECT_EQ(flat->GetHeight(), 0);
    EXPECT_EQ(flat->GetBits(), nullptr);
    // An empty file reads as the header's defaults: a 0 x 0 picture, which ends the search before the PNG.
    const auto empty = GetImage("empty/ball", false, kDiskOnly);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetWidth(), 0);
    EXPECT_EQ(empty->GetHeight(), 0);
}

}  // namespace
