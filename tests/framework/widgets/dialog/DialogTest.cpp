/*
 * Checks a dialog's state, its button reporting and its preferred height without drawing anything.
 * A button release goes through the dialog, which stores the id as its result and passes it with
 * its own id to a listener: the one set on the dialog, or else the one the application link
 * supplies through the widget manager. The application path therefore needs the dialog to be added
 * to a manager first. Recorded strings let the tests check the order of reports as well as their
 * content.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/graphics/Image.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetAppLink.h"
#include "framework/widgets/WidgetManager.h"

namespace Kavo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Records what reaches a dialog listener, as "press D B" and "depress D B".
class RecordingListener : public DialogListener {
public:
    void DialogButtonPress(int32_t dialogId, int32_t buttonId) override {
        mLog.push_back("press " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    void DialogButtonDepress(int32_t dialogId, int32_t buttonId) override {
        mLog.push_back("depress " + std::to_string(dialogId) + " " + std::to_string(buttonId));
    }
    std::vector<std::string> mLog;
};

class AppWithListener : public WidgetAppLink {
public:
    int32_t GetGamepadPlayerFilter() const override { return -1; }
    DialogListener* GetDialogListener() override { return &mListener; }
    void SafeDeleteWidget(Widget*) override {}
    void PlaySample(int32_t) override {}

    RecordingListener mListener;
};

// Fixes everything but the mode, header and button picture, so the id in each expected log entry
// is 7. No fonts are set, which keeps text measurement out of the height tests.
Dialog MakeDialog(DialogButtons mode, const std::wstring& header = L"", Image* buttonImage = nullptr) {
    return Dialog(nullptr, buttonImage, 7, true, header, L"Lines", L"Footer", mode);
}

TEST(DialogTest, ANewDialogHasNoResultAndKeepsWhatItWasMadeWith) {
    Dialog dialog(nullptr, nullptr, 7, true, L"Header", L"Lines", L"Footer", DialogButtons::OkCancel);
    EXPECT_EQ(dialog.GetResult(), -1);
    EXPECT_EQ(dialog.GetId(), 7);
    EXPECT_TRUE(dialog.IsModal());
    EXPECT_EQ(dialog.mDialogHeader, L"Header");
    EXPECT_EQ(dialog.mDialogLines, L"Lines");
    EXPECT_EQ(dialog.mDialogFooter, L"Footer");
    EXPECT_EQ(dialog.mWidth, 0);
    EXPECT_EQ(dialog.mParent, nullptr);
    EXPECT_EQ(dialog.mHeaderFont, nullptr);
    EXPECT_EQ(dialog.mBackgroundInsets, Insets(24, 24, 24, 24));
    EXPECT_EQ(dialog.mSpaceAfterHeader, 10);
    EXPECT_EQ(dialog.mButtonHeight, 24);

    // The button height is that of one cel, not of the whole picture: 90 pixels over 3 rows give
    // 30. Without a picture it is the 24 checked above.
    Image buttons;
    buttons.mHeight = 90;
    buttons.mRows = 3;
    EXPECT_EQ(MakeDialog(DialogButtons::YesNo, L"", &buttons).mButtonHeight, 30);
}

TEST(DialogTest, ItsOwnButtonsReportToTheApplicationWithTheDialogsIdAndTheReleaseBecomesTheResult) {
    AppWithListener app;
    WidgetManager manager(&app);
    Dialog dialog = MakeDialog(DialogButtons::OkCancel);
    manager.AddWidget(&dialog);

    // A press is reported but leaves the result at -1; the release sets it. A later release
    // replaces the earlier result, so it goes from 1001 to 1000 below.
    dialog.ButtonPress(Dialog::kNoButtonId, 1);
    EXPECT_EQ(dialog.GetResult(), -1);
    dialog.ButtonDepress(Dialog::kNoButtonId);
    EXPECT_EQ(dialog.GetResult(), 1001);
    dialog.ButtonPress(1000);
    dialog.ButtonDepress(1000);
    EXPECT_EQ(dialog.GetResult(), 1000);
    // Other ids are not the dialog's buttons.
    dialog.ButtonPress(5);
    // An unknown id must leave both the result and the log alone, hence the result of 1000 and the
    // four entries expected below.
    dialog.ButtonDepress(1002);
    EXPECT_EQ(dialog.GetResult(), 1000);
    EXPECT_THAT(app.mListener.mLog, ElementsAre("press 7 1001", "depress 7 1001", "press 7 1000", "depress 7 1000"));
}

TEST(DialogTest, AListenerOfItsOwnTakesOverAndWithoutAnyTheResultIsStillKept) {
    AppWithListener app;
    WidgetManager manager(&app);
    Dialog dialog = MakeDialog(DialogButtons::YesNo);
    manager.AddWidget(&dialog);
    RecordingListener own;
    // The dialog's own listener replaces the application's rather than joining it, so the
    // application's log must stay empty even though the dialog is in the manager's tree.
    dialog.SetDialogListener(&own);
    dialog.ButtonDepress(1000);
    EXPECT_THAT(own.mLog, ElementsAre("depress 7 1000"));
    EXPECT_THAT(app.mListener.mLog, IsEmpty());

    Dialog loose = MakeDialog(DialogButtons::YesNo);  // in no tree: no application to report to
    EXPECT_EQ(loose.GetDialogListener(), nullptr);
    loose.ButtonDepress(1001);
    EXPECT_EQ(loose.GetResult(), 1001);
}

TEST(DialogTest, PreferredHeightWithoutFontsIsTheInsetsTheHeaderGapAndTheButtonRow) {
    struct Case {
        DialogButtons mode;
        const wchar_t* header;
        int32_t height;
    };
    // 24 + 24 background insets; 10 after a header; 8 + 24 + 8 for a row of buttons.
    for (const Case c : {Case{DialogButtons::None, L"", 48}, Case{DialogButtons::None, L"Title", 58},
                         Case{DialogButtons::YesNo, L"", 88}, Case{DialogButtons::OkCancel, L"Title", 98},
                         Case{DialogButtons::Footer, L"", 88}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Without a header font the title adds its gap of 10 but no text height: OkCancel with a
        // title is 48 + 10 + 40 = 98. The single footer button takes the same 40 as a pair.
        Dialog dialog = MakeDialog(c.mode, c.header);
        EXPECT_EQ(dialog.GetPreferredHeight(512), c.height);
    }

    Dialog inset = MakeDialog(DialogButtons::None);
    // Eight different values show which sides count: the tops 2 and 6 and the bottoms 8 and 4 make
    // 20, while the left and right values must not enter the height.
    inset.mContentInsets = Insets(5, 6, 7, 8);
    inset.mBackgroundInsets = Insets(1, 2, 3, 4);
    EXPECT_EQ(inset.GetPreferredHeight(100), 2 + 6 + 8 + 4);
}

}  // namespace
}  // namespace Kavo
