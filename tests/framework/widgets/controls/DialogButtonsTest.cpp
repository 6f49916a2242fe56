/*
 * Taps a dialog's Yes and No buttons with a simulated finger and checks what the application
 * hears, which result the dialog keeps, and how the buttons are labelled, placed and coloured. In
 * the first two tests touches enter through the app's widget manager and come back as ButtonPress
 * and ButtonDepress calls, which DialogApp logs as strings. The expectations drain that log
 * between steps, so each one sees just the events since the last. The other two tests build a
 * Dialog directly, without an application, and call Resize before they read button rectangles.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/app/support/AppTestEnvironment.h"
#include "tests/framework/widgets/support/Finger.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Records the button ids the application receives; it may close a dialog from inside the release.
class DialogApp : public TestApp {
public:
    void ButtonPress(int32_t id) override { mEvents.push_back("press " + std::to_string(id)); }
    void ButtonDepress(int32_t id) override {
        mEvents.push_back("depress " + std::to_string(id));
        // The ids received are a thousands base plus the dialog's id, so 2007 % 1000 gives dialog
        // 7. The kill happens while the release is still being delivered.
        if (mKillOnDepress) KillDialog(id % 1000);
    }
    std::vector<std::string> Take() { return std::exchange(mEvents, {}); }

    std::vector<std::string> mEvents;
    bool mKillOnDepress = false;
};

/// The middle of a widget, in manager coordinates.
TPoint<int32_t> Centre(const Widget& widget) {
    // The finger sends its touches to the manager, so the widget's position inside its parent
    // would not do here.
    const TPoint<int32_t> origin = widget.GetAbsPos();
    return TPoint<int32_t>(origin.x + widget.mWidth / 2, origin.y + widget.mHeight / 2);
}

TEST(DialogOwnButtons, ATapOnTheSecondButtonPressesAtTouchDownAndDepressesAtReleaseWithItsResult) {
    DialogApp app;
    Finger finger(*app.mWidgetManager);
    Dialog* dialog = app.DoDialog(7, true, L"Header", L"Lines", L"", 2);
    ASSERT_NE(dialog->GetNoButton(), nullptr);
    EXPECT_EQ(dialog->GetYesButton()->mLabel, L"OK");
    EXPECT_EQ(dialog->GetNoButton()->mLabel, L"Cancel");
    const TPoint<int32_t> cancel = Centre(*dialog->GetNoButton());

    finger.Down(cancel.x, cancel.y);
    EXPECT_THAT(app.Take(), ElementsAre("press 3007"));
    // Touch-down reports the press but leaves the result open; the release below settles it.
    EXPECT_EQ(dialog->GetResult(), Dialog::kNoResult);
    finger.Up();
    EXPECT_THAT(app.Take(), ElementsAre("depress 3007"));
    // The dialog keeps the button's own id as its result, while the application's event number
    // 3007 also carries dialog id 7.
    EXPECT_EQ(dialog->GetResult(), Dialog::kNoButtonId);

    // Sliding off before the release gives no release.
    finger.Down(cancel.x, cancel.y);
    finger.MoveTo(cancel.x, cancel.y + 200);
    finger.Up();
    EXPECT_THAT(app.Take(), ElementsAre("press 3007"));
}

TEST(DialogOwnButtons, ADialogKilledInsideItsOwnReleaseGoesCleanly) {
    DialogApp app;
    app.mKillOnDepress = true;
    Finger finger(*app.mWidgetManager);
    Dialog* dialog = app.DoDialog(7, true, L"", L"Lines", L"", 1);
    // The point is worked out before the tap because the last tap reuses it when the dialog can no
    // longer be asked.
    const TPoint<int32_t> yes = Centre(*dialog->GetYesButton());
    finger.Tap(yes.x, yes.y);
    EXPECT_THAT(app.Take(), ElementsAre("press 2007", "depress 2007"));
    // Both lookups must already be empty before the delete list is processed, and the second tap
    // at the same spot must then reach no button.
    EXPECT_EQ(app.GetDialog(7), nullptr);
    EXPECT_EQ(app.mWidgetManager->GetBaseModal(), nullptr);
    app.ProcessSafeDeleteList();
    finger.Tap(yes.x, yes.y);
    EXPECT_THAT(app.Take(), IsEmpty());
}

TEST(DialogOwnButtons, TheModeSaysWhichButtonsAndResizeLaysThemAlongTheBottom) {
    struct Case {
        DialogButtons mode;
        const wchar_t* yes;
        const wchar_t* no;
    };
    for (const Case c :
         {Case{DialogButtons::None, nullptr, nullptr}, Case{DialogButtons::YesNo, L"Yes", L"No"},
          Case{DialogButtons::OkCancel, L"OK", L"Cancel"}, Case{DialogButtons::Footer, L"Done", nullptr}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The footer text is passed in every case, but the table expects it as a label in Footer
        // mode alone.
        Dialog dialog(nullptr, nullptr, 1, true, L"", L"", L"Done", c.mode);
        dialog.Resize(0, 0, 300, 200);
        // The labels give the expected child count: 0 for None, 1 for Footer and 2 for the other
        // modes.
        const size_t buttons = (c.yes != nullptr ? 1 : 0) + (c.no != nullptr ? 1 : 0);
        EXPECT_EQ(dialog.GetChildren().size(), buttons);
        if (c.yes == nullptr) {
            EXPECT_EQ(dialog.GetYesButton(), nullptr);
            continue;
        }
        const DialogButton* yes = dialog.GetYesButton();
        EXPECT_EQ(yes->mLabel, c.yes);
        EXPECT_EQ(yes->mId, Dialog::kYesButtonId);
        // Inside the insets of 24, 8 above the bottom inset, 24 high without a button image.
        if (c.no == nullptr) {
            // Width is 300 - 2 * 24 = 252; the top is 200 - 24 - 8 - 24 = 144.
            EXPECT_EQ(yes->GetRect(), TRect<int32_t>(24, 144, 252, 24));
            continue;
        }
        const DialogButton* no = dialog.GetNoButton();
        EXPECT_EQ(no->mLabel, c.no);
        EXPECT_EQ(no->mId, Dialog::kNoButtonId);
        // Two buttons share the 252 with a gap of 8: (252 - 8) / 2 = 122 each, so the second
        // starts at 24 + 122 + 8 = 154.
        EXPECT_EQ(yes->GetRect(), TRect<int32_t>(24, 144, 122, 24));
        EXPECT_EQ(no->GetRect(), TRect<int32_t>(154, 144, 122, 24));
    }

    Image cels;
    cels.mWidth = 60;
    cels.mHeight = 90;
    cels.mRows = 3;
    Dialog pictured(nullptr, &cels, 1, true, L"", L"", L"", DialogButtons::YesNo);
    pictured.Resize(0, 0, 300, 200);
    // With a button image, one row of cels sets the height: 90 / 3 = 30 instead of 24.
    EXPECT_EQ(pictured.GetYesButton()->GetRect().height, 30);
    EXPECT_EQ(pictured.GetYesButton()->mComponentImage, &cels);

    // Buttons deleted by someone else are not deleted again with the dialog.
    pictured.RemoveAllWidgets(true, false);
    EXPECT_EQ(pictured.GetYesButton(), nullptr);
    EXPECT_EQ(pictured.GetNoButton(), nullptr);
}

TEST(DialogOwnButtons, TheColoursStartFromTheDialogTableAndReachTheButtonLabels) {
    Dialog dialog(nullptr, nullptr, 1, true, L"", L"", L"", DialogButtons::YesNo);
    const Color expected[] = {Color(255, 255, 255), Color(255, 255, 0), Color(255, 255, 255), Color(255, 255, 255),
                              Color(255, 255, 255), Color(80, 80, 80),  Color(255, 255, 255)};
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(dialog.GetColor(i), expected[i]) << i;
    // Read from the button itself, which shows that the colour reached it and does not just sit in
    // the dialog's table.
    EXPECT_EQ(dialog.GetYesButton()->GetColor(static_cast<int32_t>(ButtonColor::Label)), Color::White);
}

}  // namespace
}  // namespace Kavo::Testing
