#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/graphics/images/DeviceImage.h"
#include "framework/graphics/images/MemoryImage.h"
#include "game/app/LayoutConstants.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/framework/graphics/support/RecordingRenderDevice.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using fenk_test::BoardFixture;

/// Plain pictures of one colour each in place of the art, put back when the test ends.
class StandInPictures {
public:
    void Set(Kavo::Image*& handle, int32_t width, int32_t height, uint32_t argb) {
        auto image = std::make_unique<Kavo::MemoryImage>();
        image->Reset(width, height);
        std::fill(image->AccessBits(), image->AccessBits() + image->GetPixelCount(), argb);
        image->MarkBitsChanged();
        mSaved.emplace_back(&handle, handle);
        handle = image.get();
        mImages.push_back(std::move(image));
    }
    ~StandInPictures() {
        for (auto& [handle, saved] : mSaved) *handle = saved;
    }

private:
    std::vector<std::unique_ptr<Kavo::MemoryImage>> mImages;
    std::vector<std::pair<Kavo::Image**, Kavo::Image*>> mSaved;
};

constexpr uint32_t kGrass = 0xFF2E8B30;
constexpr uint32_t kMeter = 0xFF606060;
constexpr uint32_t kPole = 0xFF6B4020;
constexpr uint32_t kFlag = 0xFFD02020;
constexpr uint32_t kBank = 0xFFC8A060;

uint32_t Pixel(Kavo::MemoryImage& canvas, int32_t x, int32_t y) {
    return canvas
               .AccessBits()[static_cast<size_t>(y) * static_cast<size_t>(canvas.GetWidth()) + static_cast<size_t>(x)] |
           0xFF000000u;
}

/// Writes the canvas as a PNG in the test's folder, to be looked at.
bool WritePicture(Kavo::MemoryImage& canvas, const std::string& name) {
    ImageLib::Image png(canvas.GetWidth(), canvas.GetHeight());
    const uint32_t* bits = canvas.AccessBits();
    for (size_t i = 0; i < canvas.GetPixelCount(); ++i) png.GetBits()[i] = bits[i] | 0xFF000000u;
    return ImageLib::WritePNGImage((std::filesystem::current_path() / name).string(), png);
}

/// Whether two colours agree within the rounding of the blend (one step per channel).
::testing::AssertionResult Near(uint32_t seen, uint32_t expected) {
    for (const int shift : {16, 8, 0}) {
        const int32_t a = static_cast<int32_t>((seen >> shift) & 0xFF);
        const int32_t b = static_cast<int32_t>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > 2) return ::testing::AssertionFailure() << std::hex << seen << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

class BoardPicture : public ::testing::Test, public BoardFixture {};

TEST_F(BoardPicture, ADayFieldInPlayDrawsItsBackdropTopBarAndFlagsAndFadesToWhite) {
    StandInPictures art;
    art.Set(IMAGE_BACKGROUND1, 1400, 600, kGrass);
    art.Set(IMAGE_FLAGMETER, 150, 30, kMeter);
    art.Set(IMAGE_FLAGMETER_FILL, 120, 10, 0xFF40C040);
    art.Set(IMAGE_FLAGMETER_FLAG_POLE, 4, 30, kPole);
    art.Set(IMAGE_FLAGMETER_FLAG, 16, 12, kFlag);
    art.Set(IMAGE_SHOVELBANK, 70, 72, kBank);
    art.Set(IMAGE_SUNBANK, 446, 88, 0xFF806040);

    Board& board = Start(GameMode::Adventure, 5, 1);
    state.mGameScene = GameScene::Playing;
    board.state.shovelShown = true;
    board.state.numWaves = 20;
    board.state.currentWave = 10;
    board.state.progressMeter = 75;
    Kavo::MemoryImage canvas;
    canvas.Reset(kScreenWidth, kScreenHeight);
    Kavo::Graphics g(&canvas);
    board.Draw(&g);
    EXPECT_TRUE(WritePicture(canvas, "board-frame.png"));

    EXPECT_TRUE(Near(Pixel(canvas, 500, 300), kGrass));
    EXPECT_EQ(Pixel(canvas, 500, 700), 0xFF000000u);  // below the backdrop
    const Kavo::TRect<int32_t> shovel = board.GetShovelButtonRect();
    EXPECT_TRUE(Near(Pixel(canvas, shovel.x + 20, shovel.y + 20), kBank));
    // The meter at (718, 725); flags at x 167 + 10 + 600 and 107 + 10 + 600 of the fill's span (lo = 725).
    const int32_t meterX = kFlagMeterPos.x + 18;
    EXPECT_TRUE(Near(Pixel(canvas, meterX + 2, kFlagMeterPos.y + 2), kMeter));
    const std::vector<FlagPlacement> flags = board.GetProgressMeterFlags(meterX, kFlagMeterPos.y);
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_EQ(flags[0].flagY, kFlagMeterPos.y - 20);  // the first flag's wave has come: raised
    EXPECT_TRUE(Near(Pixel(canvas, flags[0].x + 2, flags[0].flagY + 5), kFlag));
    EXPECT_TRUE(Near(Pixel(canvas, flags[1].x + 1, kFlagMeterPos.y + 15), kPole));

    // Half way through the fade's last 200 ticks the field is washed half white.
    board.state.levelFadeCountdown = 100;
    board.Draw(&g);
    const uint32_t washed = Pixel(canvas, 500, 300);
    const int32_t red = static_cast<int32_t>((washed >> 16) & 0xFF);
    EXPECT_NEAR(red, 0x2E + (255 - 0x2E) * 128 / 255, 3);
    EXPECT_TRUE(WritePicture(canvas, "board-frame-fading.png"));
}

TEST_F(BoardPicture, TheMowerGravestoneCraterAndBannerDrawOverTheLawn) {
    constexpr uint32_t kMower = 0xFFD03030;
    constexpr uint32_t kStone = 0xFF909090;
    constexpr uint32_t kCrater = 0xFF503010;
    StandInPictures art;
    art.Set(IMAGE_BACKGROUND1, 1400, 768, kGrass);
    art.Set(IMAGE_CACHED_MOWER_0, 70, 50, kMower);
    art.Set(IMAGE_TOMBSTONES, 400, 360, kStone);
    IMAGE_TOMBSTONES->mColumns = 5;
    IMAGE_TOMBSTONES->mRows = 4;
    art.Set(IMAGE_CRATER, 90, 60, kCrater);

    Board& board = Start(GameMode::Adventure, 5, 1);
    state.mGameScene = GameScene::Playing;
    FenkMower* mower = board.mowers.Alloc();
    mower->Init(board, 1);
    board.AddGraveStone(4, 2);
    GridItem* stone = board.GetGraveStoneAt(4, 2);
    ASSERT_NE(stone, nullptr);
    stone->gridItemCounter = 100;  // fully risen
    GridItem* crater = board.gridItems.Alloc();
    crater->app = &state;
    crater->board = &board;
    crater->gridItemType = GridItemType::Crater;
    crater->gridX = 6;
    crater->gridY = 3;
    crater->gridItemCounter = 10000;
    crater->renderOrder = Board::MakeRenderOrder(Board::kRenderLayerCrater, 3, 0);
    board.messageWidget->SetLabel(L"Plant here", MessageStyle::HintLong);

    Kavo::MemoryImage canvas;
    canvas.Reset(kScreenWidth, kScreenHeight);
    Kavo::Graphics g(&canvas);
    board.Draw(&g);
    EXPECT_TRUE(WritePicture(canvas, "board-objects.png"));

    // The waiting mower's picture stands 20 left of and 19 below its drawing place, (x - 2, y - 14).
    const auto mowerX = static_cast<int32_t>(mower->posX) - 2 - 20;
    const auto mowerY = static_cast<int32_t>(mower->posY) - 14 + 19;
    EXPECT_TRUE(Near(Pixel(canvas, mowerX + 35, mowerY + 25), kMower));
    // The stone's cel (80 x 90) stands 4 left and 12 above its cell, moved by the cell's jitter.
    const auto& jitter = board.state.cellJitter[4][2];
    const int32_t stoneX = board.GridToPixelX(4, 2) - 4 + jitter[0];
    const int32_t stoneY = board.GridToPixelY(4, 2) - 12 + jitter[1];
    EXPECT_TRUE(Near(Pixel(canvas, stoneX + 40, stoneY + 45), kStone));
    EXPECT_TRUE(Near(Pixel(canvas, stoneX + 40, stoneY - 5), kGrass));
    // The crater lies 8 left of and 20 below its cell; it wears only at night.
    EXPECT_TRUE(Near(Pixel(canvas, board.GridToPixelX(6, 3) - 8 + 45, board.GridToPixelY(6, 3) + 20 + 30), kCrater));
    // The hint's box darkens a band across the screen at half alpha, from 30 above its text line, 55 high.
    const int32_t boxTop = kMessageYBase + kMessageY5 - kMessageBoxTopPad;
    EXPECT_TRUE(Near(Pixel(canvas, 900, boxTop + 20), 0xFF174518));
    EXPECT_TRUE(Near(Pixel(canvas, 900, boxTop - 5), kGrass));
}

TEST_F(BoardPicture, TheAwardPacketIsOnePictureDrawnOnceThenShownPulsingAndGrowingAboutItsMiddle) {
    StandInPictures art;
    art.Set(IMAGE_SEEDPACKETS, 65, 90, 0xFF40A0E0);  // one cel: the peashooter's
    Board& board = Start(GameMode::Adventure, 5, 1);
    state.mGameScene = GameScene::Playing;
    Coin* award = board.AddCoin(300, 200, CoinType::FinalSeedPacket, CoinMotion::Coin);
    ASSERT_NE(award, nullptr);
    award->posX = 300.0f;
    award->posY = 200.0f;
    award->usableSeedType = SeedType::PEASHOOTER;
    EXPECT_EQ(board.GetAwardPacketImageIfMade(), nullptr);

    KavoTest::RecordingRenderDevice device;
    const KavoTest::TestDriverDevices driver(nullptr, &device);
    Kavo::Image screen;
    screen.mWidth = kScreenWidth;
    screen.mHeight = kScreenHeight;
    Kavo::Graphics g(&screen);
    auto draw = [&](int32_t age, bool collected, float scale) {
        award->age = age;
        award->isBeingCollected = collected;
        award->scale = scale;
        device.mLog.clear();
        award->Draw(&g);
        return device.Calls();
    };
    // The first frame draws the packet into the picture's own context, then the picture onto the screen.
    const std::string packet = "BltMatrix(0, 0) [1 0 32.5; 0 1 45] (0, 0, 65, 90) clip (0, 0, 65, 90) "
                               "Color(255, 255, 255, 255)";
    auto onScreen = [](float scale, int32_t grey) {
        std::ostringstream line;
        line << "BltMatrix(0, 0) [" << scale << " 0 332.5; 0 " << scale << " 245] (0, 0, 65, 90) clip (0, 0, 1024, "
             << "768) Color(" << grey << ", " << grey << ", " << grey << ", 255)";
        return line.str();
    };
    EXPECT_EQ(draw(0, false, 1.0f), (std::vector<std::string>{"CreateContext(parent 0) -> 101", packet,
                                                              "DeleteContext(101)", onScreen(1.0f, 255)}));
    const Kavo::DeviceImage* picture = board.GetAwardPacketImageIfMade();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 65);
    EXPECT_EQ(picture->GetHeight(), 90);
    const int32_t drawnOnce = picture->mChangeCount;

    // On the lawn it pulses (grey 55 half a period of 75 later); collected it is plain and grows about its middle.
    EXPECT_EQ(draw(37, false, 1.0f), std::vector<std::string>{onScreen(1.0f, 55)});
    EXPECT_EQ(draw(90, true, 2.0f), std::vector<std::string>{onScreen(2.0f, 255)});
    for (int32_t frame = 0; frame < 100; ++frame) {
        const std::vector<std::string> calls = draw(frame, frame % 2 == 0, 1.0f + 0.01f * static_cast<float>(frame));
        ASSERT_EQ(calls.size(), 1u) << frame;
    }
    EXPECT_EQ(board.GetAwardPacketImageIfMade(), picture);
    EXPECT_EQ(picture->mChangeCount, drawnOnce);

    // Another seed draws the same picture anew (this sheet has no cel for it: the packet is left clear).
    award->usableSeedType = SeedType::SUNFLOWER;
    EXPECT_EQ(draw(0, false, 1.0f),
              (std::vector<std::string>{"CreateContext(parent 0) -> 102", "DeleteContext(102)", onScreen(1.0f, 255)}));
    EXPECT_EQ(board.GetAwardPacketImageIfMade(), picture);
    EXPECT_GT(picture->mChangeCount, drawnOnce);
}

}  // namespace
