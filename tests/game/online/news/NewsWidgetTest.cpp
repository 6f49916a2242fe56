// The news widget: where it lays an item's picture and close button, what a touch on it does, and how the news
// manager shows it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/online/MoreInfoManager.h"
#include "game/online/MoreInfoWidget.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

namespace Fenk {
namespace {

std::unique_ptr<Kavo::MemoryImage> Picture(int32_t width, int32_t height) {
    auto image = std::make_unique<Kavo::MemoryImage>();
    image->Reset(width, height);
    return image;
}

Kavo::Touch TouchAt(int32_t x, int32_t y, Kavo::TouchPhase phase) {
    Kavo::Touch touch;
    touch.mPlatformTouch = 1;
    touch.mX = x;
    touch.mY = y;
    touch.mPhase = phase;
    return touch;
}

/// The stone button pieces 40 + 40 wide and 50 high, as the layout's cases name them.
class NewsWidget : public ::testing::Test {
protected:
    void SetUp() override {
        left = Picture(40, 50);
        right = Picture(40, 50);
        cross = Picture(20, 20);
        IMAGE_BUTTON_LEFT = left.get();
        IMAGE_BUTTON_RIGHT = right.get();
        IMAGE_ALMANAC_CLOSEBUTTON_X = cross.get();
        app = std::make_unique<Kavo::Testing::TestApp>();
        item.mImage = Picture(600, 400);
        item.mAction = "https://example.org/news";
    }
    void TearDown() override {
        IMAGE_BUTTON_LEFT = nullptr;
        IMAGE_BUTTON_RIGHT = nullptr;
        IMAGE_ALMANAC_CLOSEBUTTON_X = nullptr;
    }
    int OpenedCount() const {
        int count = 0;
        for (const std::string& line : app->Driver().mLog) count += line.rfind("OpenURL ", 0) == 0;
        return count;
    }

    std::unique_ptr<Kavo::MemoryImage> left, right, cross;
    std::unique_ptr<Kavo::Testing::TestApp> app;
    MoreInfoItem item;
};

TEST_F(NewsWidget, CentresThePictureAndHalfAButtonAndScalesToTheScreen) {
    struct Case {
        int32_t screenWidth, screenHeight, pictureWidth, pictureHeight;
        Kavo::TRect<int32_t> rect;
    };
    const Case cases[] = {
        {1024, 768, 600, 400, {192, 196, 600, 400}},
        {2048, 1536, 600, 400, {404, 380, 1200, 800}},  // the short side 1536 allows twice the size
        {768, 1024, 600, 400, {192, 196, 600, 400}},    // the longer side is the width either way
        // Wider than the screen: s = 1024 / 2040 < 1 (the half button counts unscaled, so it overhangs a little).
        {1024, 768, 2000, 100, {-9, 371, 1003, 50}},
    };
    for (const Case& c : cases) {
        app->mWidth = c.screenWidth;
        app->mHeight = c.screenHeight;
        item.mImage = Picture(c.pictureWidth, c.pictureHeight);
        MoreInfoWidget widget(nullptr, &item, app.get());
        const Kavo::TRect<int32_t>& r = widget.GetImageRect();
        EXPECT_EQ(r.x, c.rect.x) << c.screenWidth << " " << c.pictureWidth;
        EXPECT_EQ(r.y, c.rect.y) << c.screenWidth << " " << c.pictureWidth;
        EXPECT_EQ(r.width, c.rect.width) << c.screenWidth << " " << c.pictureWidth;
        EXPECT_EQ(r.height, c.rect.height) << c.screenWidth << " " << c.pictureWidth;
        EXPECT_EQ(widget.mWidth, std::max(c.screenWidth, c.screenHeight));
    }
}

TEST_F(NewsWidget, TheCloseButtonSitsOnThePicturesTopRightCorner) {
    MoreInfoWidget widget(nullptr, &item, app.get());
    widget.AddExitButton();
    ExitButton* button = widget.GetExitButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mX + button->mWidth / 2, 792);
    EXPECT_EQ(button->mY + button->mHeight / 2, 196);
    EXPECT_EQ(button->mWidth, 80);
    EXPECT_EQ(button->mHeight, 50);
}

TEST_F(NewsWidget, OnlyATouchEndingOnThePictureOpensTheLinkAndCloses) {
    MoreInfoManager manager;
    manager.BeginDownload(app.get(), "en");  // no news address: it stays idle, but knows the application
    ASSERT_TRUE(manager.ShowItem(item));
    MoreInfoWidget* widget = manager.GetWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetPriority(), 2147483647);
    EXPECT_FALSE(manager.ShowItem(item)) << "one widget at a time";

    // Down on the picture, up outside: only the highlight goes.
    widget->TouchBegan(TouchAt(300, 300, Kavo::TouchPhase::Began));
    EXPECT_TRUE(widget->IsPressed());
    widget->TouchEnded(TouchAt(10, 10, Kavo::TouchPhase::Ended));
    EXPECT_FALSE(widget->IsPressed());
    EXPECT_EQ(OpenedCount(), 0);
    EXPECT_TRUE(manager.IsWidgetShown());

    // Outside the picture altogether: nothing.
    widget->TouchBegan(TouchAt(10, 10, Kavo::TouchPhase::Began));
    EXPECT_FALSE(widget->IsPressed());

    // Down outside, up on the picture: the link opens and the widget leaves.
    widget->TouchEnded(TouchAt(500, 400, Kavo::TouchPhase::Ended));
    EXPECT_EQ(OpenedCount(), 1);
    EXPECT_EQ(app->Driver().mLog.back(), "OpenURL https://example.org/news");
    EXPECT_FALSE(manager.IsWidgetShown());
    EXPECT_EQ(widget->GetParentContainer(), nullptr);

    // Shown again, the close button closes it without opening anything.
    ASSERT_TRUE(manager.ShowItem(item));
    manager.GetWidget()->ButtonDepress(MoreInfoWidget::kExitButtonId);
    EXPECT_FALSE(manager.IsWidgetShown());
    EXPECT_EQ(OpenedCount(), 1);
}

TEST_F(NewsWidget, AnItemWithoutItsPictureIsRefused) {
    MoreInfoManager manager;
    manager.BeginDownload(app.get(), "en");
    MoreInfoItem bare;
    EXPECT_FALSE(manager.ShowItem(bare));
    EXPECT_FALSE(manager.IsWidgetShown());
}

}  // namespace
}  // namespace Fenk
