/*
 * Checks how an application adds, replaces and kills dialogs by comparing its own dialog list, the
 * widget manager's modal stack and a log of hook calls. The overrides of the recording application
 * append to one vector, so the order of opens, closes and button events is checked along with
 * their number. A modal dialog enters all three when added. Killing it takes it off the list and
 * the stack, while the widget either waits in the safe-delete list or is left to the caller.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/app/support/AppTestEnvironment.h"

KAVO_APP_TEST_ENVIRONMENT;

namespace Kavo::Testing {
namespace {

/// Records the application's button events and its modal hooks.
class DialogApp : public TestApp {
public:
    void ButtonPress(int32_t id) override { mEvents.push_back("press " + std::to_string(id)); }
    void ButtonDepress(int32_t id) override { mEvents.push_back("depress " + std::to_string(id)); }
    void ModalOpen() override { mEvents.push_back("open"); }
    void ModalClose() override { mEvents.push_back("close"); }
    std::vector<std::string> mEvents;
};

// The true makes the dialog modal. It has no size yet, so AddDialog picks one unless the test
// calls Resize first.
Dialog* NewModal(int id) {
    return new Dialog(nullptr, nullptr, id, true, L"Header", L"Lines", L"", DialogButtons::YesNo);
}

TEST(Dialogs, AnUnsizedDialogTakesHalfTheWidthCentredAFifthOfTheWayDown) {
    DialogApp app;
    Dialog* dialog = NewModal(1);
    app.AddDialog(dialog);
    // If 512 is half the width, the application is 1024 wide and (1024 - 512) / 2 = 256 remains on
    // each side. The height is whatever the dialog prefers at that width.
    EXPECT_EQ(dialog->mX, 256);
    EXPECT_EQ(dialog->mY, 153);
    EXPECT_EQ(dialog->mWidth, 512);
    EXPECT_EQ(dialog->mHeight, dialog->GetPreferredHeight(512));
    EXPECT_EQ(dialog->GetParentContainer(), app.mWidgetManager);
    EXPECT_EQ(app.mWidgetManager->GetBaseModal(), dialog);
    EXPECT_EQ(app.GetDialog(1), dialog);
    EXPECT_EQ(app.GetDialogCount(), 1);
    EXPECT_EQ(app.mEvents, std::vector<std::string>{"open"});

    Dialog* sized = NewModal(2);
    sized->Resize(10, 20, 300, 40);
    app.AddDialog(sized);
    EXPECT_EQ(sized->GetRect(), TRect<int32_t>(10, 20, 300, 40));
    EXPECT_TRUE(app.mDialogList == (std::list<Dialog*>{dialog, sized}));
}

TEST(Dialogs, OnlyTheTwoOwnButtonsArriveAsApplicationButtons) {
    DialogApp app;
    // The application's id is the dialog's plus 2000 for yes or 3000 for no, so dialog 7 gives
    // 2007 and 3007. Button ids 1002 and 5 are neither and leave no event.
    app.DialogButtonPress(7, Dialog::kYesButtonId);
    app.DialogButtonPress(7, Dialog::kNoButtonId);
    app.DialogButtonDepress(7, Dialog::kYesButtonId);
    app.DialogButtonPress(7, 1002);
    app.DialogButtonDepress(7, 5);
    EXPECT_EQ(app.mEvents, (std::vector<std::string>{"press 2007", "press 3007", "depress 2007"}));

    // A dialog's own button reaches the application through the dialog.
    Dialog* dialog = NewModal(7);
    app.AddDialog(dialog);
    dialog->ButtonDepress(Dialog::kNoButtonId);
    EXPECT_EQ(app.mEvents.back(), "depress 3007");
}

TEST(Dialogs, DoingADialogTwiceKeepsTheSecondAndQueuesTheFirstWithResultZero) {
    DialogApp app;
    Dialog* first = app.DoDialog(3, true, L"A", L"", L"", 1);
    Dialog* second = app.DoDialog(3, true, L"B", L"", L"", 1);
    EXPECT_NE(first, second);
    EXPECT_EQ(app.GetDialogCount(), 1);
    EXPECT_EQ(app.GetDialog(3), second);
    // The replaced dialog can still be read because it is only queued for deletion; checks on it
    // must stay ahead of ProcessSafeDeleteList.
    EXPECT_EQ(first->GetResult(), 0);
    ASSERT_EQ(app.mSafeDeleteList.size(), 1u);
    EXPECT_EQ(app.mSafeDeleteList.front().mWidget, first);
    EXPECT_EQ(first->GetParentContainer(), nullptr);
    EXPECT_EQ(app.mWidgetManager->GetBaseModal(), second);
    EXPECT_EQ(app.mEvents, (std::vector<std::string>{"open", "close", "open"}));
    app.ProcessSafeDeleteList();
}

TEST(Dialogs, KillingWithoutRemovalLeavesTheDialogAliveInTheTreeButOffTheModalStack) {
    DialogApp app;
    Dialog* dialog = NewModal(4);
    app.AddDialog(dialog);
    // An unknown id is refused without a hook call, so the log still holds just the open from
    // AddDialog.
    EXPECT_FALSE(app.KillDialog(99, true, true));
    EXPECT_EQ(app.mEvents, std::vector<std::string>{"open"});

    EXPECT_TRUE(app.KillDialog(4, false, false));
    EXPECT_EQ(app.GetDialog(4), nullptr);
    EXPECT_TRUE(app.mDialogList.empty());
    EXPECT_EQ(dialog->GetParentContainer(), app.mWidgetManager);
    EXPECT_EQ(app.mWidgetManager->GetBaseModal(), nullptr);
    EXPECT_EQ(app.mEvents, (std::vector<std::string>{"open", "close"}));
    EXPECT_TRUE(app.mSafeDeleteList.empty());
    delete dialog;  // the caller's now
}

TEST(Dialogs, AModelessDialogNeverTouchesTheModalStack) {
    DialogApp app;
    auto* dialog = new Dialog(nullptr, nullptr, 9, false, L"", L"", L"", DialogButtons::None);
    app.AddDialog(9, dialog);
    EXPECT_EQ(app.mWidgetManager->GetModalDepth(), 0u);
    EXPECT_TRUE(app.KillDialog(dialog));
    // Nothing clears the log after the add, so its being empty covers both the add and the kill.
    EXPECT_TRUE(app.mEvents.empty());
    app.ProcessSafeDeleteList();
}

}  // namespace
}  // namespace Kavo::Testing
