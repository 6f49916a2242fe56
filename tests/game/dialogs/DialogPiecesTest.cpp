/*
 * Builds dialogs, check boxes and edit boxes directly, calls their methods and reads their fields
 * back, with no application behind them. The fixture points the global resource slots at pictures
 * it owns before a dialog is built, because the constructor already computes a size from them, and
 * empties the slots afterwards. Sizes and button places are compared with sums worked out by hand
 * from those pictures. Button answers and check-box changes are gathered by small recording
 * listeners. The level codes and the day count are plain functions checked against tables of
 * values.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/foundation/StringUtils.h"
#include <vector>

#include "framework/widgets/Checkbox.h"
#include "framework/widgets/CheckboxListener.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/KeyCode.h"
#include "game/app/LayoutConstants.h"
#include "game/dialogs/CheatDialog.h"
#include "game/dialogs/DialogHelpers.h"
#include "game/dialogs/FenkDialog.h"
#include "game/dialogs/LevelCode.h"
#include "game/screens/GameButton.h"
#include "game/screens/buttons/MenuButtons.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/framework/graphics/support/DrawingFixture.h"
#include "tests/framework/graphics/support/TestFont.h"

// The dialog base's sizing, button row and delay over stand-in frame pictures of known sizes, the level codes, the
// day number and the edit and check boxes; none of them needs the running application.

namespace {

using KavoTest::SizedImage;

/// Stand-in frame, button and check-box pictures and fonts in the resource slots for one test.
class DialogPieces : public ::testing::Test {
protected:
    void SetUp() override {
        InitLayoutConstants();
        IMAGE_DIALOG_TOPLEFT = &mTopLeft;
        IMAGE_DIALOG_TOPMIDDLE = &mTopMiddle;
        IMAGE_DIALOG_TOPRIGHT = &mTopRight;
        IMAGE_DIALOG_CENTERLEFT = &mCenterLeft;
        IMAGE_DIALOG_BOTTOMLEFT = &mBottomLeft;
        IMAGE_DIALOG_BIGBOTTOMLEFT = &mBigBottomLeft;
        // Both caps share one picture 12 wide, which gives the 24 that the button width sums below
        // start from.
        IMAGE_BUTTON_LEFT = &mButtonCap;
        IMAGE_BUTTON_RIGHT = &mButtonCap;
        IMAGE_BUTTON_MIDDLE = &mButtonMiddle;
        IMAGE_OPTIONS_CHECKBOX0 = &mUnchecked;
        IMAGE_OPTIONS_CHECKBOX1 = &mChecked;
        FONT_DWARVENVOSKCRAFT18 = &mHeaderFont;
        FONT_DWARVENVOSKCRAFT15 = nullptr;  // lines then take no height of their own
    }
    void TearDown() override {
        // The slots are globals that point into this fixture's members, so they must be emptied
        // before the fixture goes or a later test would read dead pictures.
        for (Kavo::Image** slot :
             {&IMAGE_DIALOG_TOPLEFT, &IMAGE_DIALOG_TOPMIDDLE, &IMAGE_DIALOG_TOPRIGHT, &IMAGE_DIALOG_CENTERLEFT,
              &IMAGE_DIALOG_BOTTOMLEFT, &IMAGE_DIALOG_BIGBOTTOMLEFT, &IMAGE_BUTTON_LEFT, &IMAGE_BUTTON_RIGHT,
              &IMAGE_BUTTON_MIDDLE, &IMAGE_OPTIONS_CHECKBOX0, &IMAGE_OPTIONS_CHECKBOX1}) {
            *slot = nullptr;
        }
        FONT_DWARVENVOSKCRAFT18 = nullptr;
    }

    // frameMin = 40 + 40 + 30 = 110 wide; frameMinH = 45 + 50 + 60 = 155 high (185 with the tall bottom).
    SizedImage mTopLeft{40, 50};
    SizedImage mTopMiddle{30, 50};
    SizedImage mTopRight{40, 50};
    SizedImage mCenterLeft{40, 20};
    SizedImage mBottomLeft{40, 60};
    // 30 taller than the plain bottom corner, hence 45 + 50 + 90 = 185.
    SizedImage mBigBottomLeft{40, 90};
    SizedImage mButtonCap{12, 46};
    SizedImage mButtonMiddle{16, 46};
    SizedImage mUnchecked{20, 20};
    SizedImage mChecked{20, 20};
    KavoTest::TestFont mHeaderFont{16, 20, 2};  // every character 10 wide
};

// Insets: 36 + 46 across, 35 + 36 down; the button row adds the default 24 and the pad of 8.
constexpr int32_t kAcross = 82;
// The sum is 148, below the frame minimum of 155, so a dialog without content stays at the minimum
// height.
constexpr int32_t kDown = 45 + 71 + 24 + 8;

TEST_F(DialogPieces, SizesRoundUpToWholeFrameTilesAboveTheFrameMinimum) {
    FenkDialog dialog(nullptr, nullptr, 5, true, L"", L"", L"", FenkDialogButtons::None);
    EXPECT_EQ(dialog.mWidth, 110);
    EXPECT_EQ(dialog.mHeight, 155);

    // One pixel over the minimum each way costs a whole tile: 29 + 82 = 111 goes up to 140, and 8
    // + 148 = 156 goes up to 175.
    dialog.CalcSize(110 + 1 - kAcross, 155 + 1 - kDown, 0);
    EXPECT_EQ(dialog.mWidth, 110 + 30);
    EXPECT_EQ(dialog.mHeight, 155 + 20);

    dialog.mTallBottom = true;
    // The size is worked out afresh and not added to the last one: the height goes from 175 to
    // 185, the tall minimum.
    dialog.CalcSize(0, 0, 0);
    EXPECT_EQ(dialog.mHeight, 185);
}

TEST_F(DialogPieces, OnlyAHeaderHonoursTheMinimumWidthAndOnlyLinesAddATileAndTheirPad) {
    FenkDialog bare(nullptr, nullptr, 5, true, L"", L"", L"", FenkDialogButtons::None);
    bare.CalcSize(0, 0, 500);
    EXPECT_EQ(bare.mWidth, 110) << "an empty header ignores the minimum width";

    FenkDialog headed(nullptr, nullptr, 5, true, L"AB", L"", L"", FenkDialogButtons::None);
    headed.CalcSize(0, 0, 500);
    // 500 is 110 plus 13 tiles of 30, so the asked width is already a whole number of tiles.
    EXPECT_EQ(headed.mWidth, 500);
    // 20 - 2 + 3 for the header: 148 + 21 = 169 rounds up to 175.
    headed.CalcSize(0, 0, 0);
    EXPECT_EQ(headed.mHeight, 175);

    FenkDialog lined(nullptr, nullptr, 5, true, L"", L"some text", L"", FenkDialogButtons::None);
    EXPECT_EQ(lined.mWidth, 110 + 30);
    // The text has no height without its font, so the 30 is the pad alone: 148 + 30 - 155 = 23
    // goes up to 40, giving 195.
    EXPECT_EQ(lined.mHeight, 155 + RoundUpToMultiple(kDown + 30 - 155, 20));
}

TEST_F(DialogPieces, TwoButtonsShareTheRowInWholeMiddleTilesAndOneIsCentred) {
    FenkDialog pair(nullptr, nullptr, 5, true, L"", L"", L"", FenkDialogButtons::YesNo);
    // The buttons get their place and width here, from the size passed in and not from the one the
    // constructor computed.
    pair.Resize(0, 0, 500, 300);
    // avail = 500 - 82 + 8 = 426; half = 208; bw = 24 + RoundUp(208 - 24 - 16 + 1, 16) = 200.
    ASSERT_NE(pair.mYesButton, nullptr);
    ASSERT_NE(pair.mNoButton, nullptr);
    EXPECT_EQ(pair.mYesButton->mX, 31);
    // Taking 16 off and adding 1 before rounding up amounts to rounding down: 208 - 24 = 184 holds
    // 11 whole middle tiles, 176, and the caps make it 200.
    EXPECT_EQ(pair.mYesButton->mWidth, 200);
    // The second button ends flush with the row at 457. It starts at 257 and the first ends at
    // 231, so the 26 left over lies between them.
    EXPECT_EQ(pair.mNoButton->mX, 31 + 426 - 200);
    EXPECT_EQ(pair.mYesButton->mY, 300 + 10 - 36 - 46 - 8);
    EXPECT_EQ(pair.mYesButton->mHeight, 46);
    EXPECT_EQ(pair.mYesButton->mId, 1000);
    EXPECT_EQ(pair.mNoButton->mId, 1001);

    FenkDialog single(nullptr, nullptr, 5, true, L"", L"", L"Go", FenkDialogButtons::Footer);
    single.mTallBottom = true;
    single.Resize(0, 0, 500, 300);
    ASSERT_NE(single.mYesButton, nullptr);
    EXPECT_EQ(single.mNoButton, nullptr);
    // bw = 24 + RoundUp(426 - 24 - 16 + 1, 16) = 424, centred in the row and 5 lower.
    EXPECT_EQ(single.mYesButton->mWidth, 424);
    // The row is 426 wide and the button 424, so one pixel is left on either side.
    EXPECT_EQ(single.mYesButton->mX, 31 + 1);
    EXPECT_EQ(single.mYesButton->mY, 300 + 10 - 36 - 46 - 8 + 5);
    EXPECT_EQ(single.mYesButton->mLabel, L"Go");

    FenkDialog none(nullptr, nullptr, 5, true, L"", L"", L"", static_cast<FenkDialogButtons>(7));
    EXPECT_EQ(none.mYesButton, nullptr);
}

// Keeps the answers a dialog sends, in order. Both ids go into one number so that a plain list can
// be compared: button 1000 of dialog 8 becomes 81000.
class Answers : public Kavo::DialogListener {
public:
    void DialogButtonDepress(int32_t dialogId, int32_t buttonId) override {
        heard.push_back(dialogId * 10000 + buttonId);
    }
    std::vector<int32_t> heard;
};

TEST_F(DialogPieces, TheDelayHoldsReleasesThroughItsUpdateWhileKeysStillAnswer) {
    FenkDialog dialog(nullptr, nullptr, 8, true, L"", L"", L"", FenkDialogButtons::YesNo);
    Answers answers;
    dialog.SetDialogListener(&answers);
    // These updates come first to show that the delay is a value of mUpdateCnt and not a span from
    // the call: the buttons return at update 6, not 6 updates later.
    for (int i = 0; i < 3; ++i) dialog.Update();
    dialog.SetButtonDelay(6);
    EXPECT_TRUE(dialog.mYesButton->mDisabled);
    EXPECT_TRUE(dialog.mNoButton->mDisabled);

    dialog.KeyDown(Kavo::KeyCode::Enter);
    EXPECT_EQ(answers.heard, std::vector<int32_t>{81000}) << "Enter answers during the delay";
    // Emptied so that the check after the loop proves that none of the releases made during the
    // delay got through.
    answers.heard.clear();

    while (dialog.mUpdateCnt < 6) {
        dialog.ButtonDepress(1000);
        EXPECT_TRUE(dialog.mYesButton->mDisabled) << dialog.mUpdateCnt;
        dialog.Update();
    }
    // The two limits differ by one update: the buttons are enabled when the count reaches 6, but a
    // release is heard from 7 on.
    EXPECT_FALSE(dialog.mYesButton->mDisabled) << "enabled at the delay's update";
    dialog.ButtonDepress(1001);
    EXPECT_TRUE(answers.heard.empty()) << "a release at the delay's update is still ignored";
    dialog.Update();
    dialog.ButtonDepress(1001);
    EXPECT_EQ(answers.heard, std::vector<int32_t>{81001});
}

TEST_F(DialogPieces, KeysPressTheFirstButtonAndTheSecondOnlyWhenThereIsOne) {
    struct Case {
        FenkDialogButtons buttons;
        int32_t id;
        Kavo::KeyCode key;
        std::vector<int32_t> heard;
    };
    // Escape on a footer dialog expects nothing because that kind has no second button, as the row
    // test shows.
    const std::vector<Case> cases = {
        {FenkDialogButtons::YesNo, 8, Kavo::KeyCode::Space, {81000}},
        {FenkDialogButtons::YesNo, 8, static_cast<Kavo::KeyCode>('Y'), {81000}},
        {FenkDialogButtons::YesNo, 8, Kavo::KeyCode::Escape, {81001}},
        {FenkDialogButtons::YesNo, 8, static_cast<Kavo::KeyCode>('N'), {81001}},
        {FenkDialogButtons::Footer, 8, Kavo::KeyCode::Escape, {}},
        {FenkDialogButtons::YesNo, 3, Kavo::KeyCode::Enter, {}},  // the almanac ignores keys
        {FenkDialogButtons::YesNo, 8, static_cast<Kavo::KeyCode>('Q'), {}},
    };
    for (const Case& c : cases) {
        FenkDialog dialog(nullptr, nullptr, c.id, true, L"", L"", L"", c.buttons);
        Answers answers;
        dialog.SetDialogListener(&answers);
        dialog.KeyDown(c.key);
        std::vector<int32_t> expected;
        // The table is written for dialog 8, so the number is moved to the case's own dialog; for
        // 8 itself 81001 stays 81001.
        for (int32_t button : c.heard) expected.push_back(button - 80000 + c.id * 10000);
        EXPECT_EQ(answers.heard, expected) << static_cast<int>(c.key) << " in dialog " << c.id;
    }
}

TEST(LevelCodes, ReadModesLevelsAndFinishedMarksAndRefuseWhatNamesNothing) {
    using Kind = LevelCode::Kind;
    struct Case {
        const wchar_t* text;
        LevelCode code;
    };
    // A code a-s means level (a - 1) x 10 + s, so 2-3 is 13 and 12-1 is 111, and s may pass 10. A
    // dash with nothing after it leaves the first number. Results below 1 are refused, as with
    // 0-5, while mode numbers are held within 0 to 127. An empty LevelCode is the refusal.
    const std::vector<Case> cases = {
        {L"5", {Kind::Level, 5, 0}},
        {L"2-3", {Kind::Level, 13, 0}},
        {L"F2-3", {Kind::Level, 13, 1}},
        {L"f2-3", {Kind::Level, 13, 1}},
        {L"F13", {Kind::Level, 13, 1}},
        {L"f13", {Kind::Level, 13, 1}},
        {L"F2-", {Kind::Level, 2, 1}},
        {L"5-", {Kind::Level, 5, 0}},
        {L"1-15", {Kind::Level, 15, 0}},
        {L"12-1", {Kind::Level, 111, 0}},
        {L"c13", {Kind::Mode, 13, 0}},
        {L"C13", {Kind::Mode, 13, 0}},
        {L"C200", {Kind::Mode, 127, 0}},
        {L"c-4", {Kind::Mode, 0, 0}},
        {L"C999999999999", {Kind::Mode, 127, 0}},
        {L"C-999999999999", {Kind::Mode, 0, 0}},
        {L"-3", {}},
        {L"0", {}},
        {L"1-0", {}},
        {L"0-5", {}},
        {L"C", {}},
        {L"", {}},
        {L"-", {}},
        {L"999999999999", {}},
        {L"214748366-1", {}},  // (a - 1) x 10 + s past 2^31 - 1
        {L"2147483647", {Kind::Level, 2147483647, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLevelCode(c.text), c.code) << Kavo::WStringToString(c.text);
}

TEST(LevelCodes, TheBoxTakesOnlyDigitsDashAndTheTwoLetters) {
    CheatDialog dialog(nullptr);
    for (wchar_t c : std::wstring(L"0123456789-CcFf")) EXPECT_TRUE(dialog.AllowChar(0, c)) << char(c);
    // The last character is the Arabic-Indic digit three: a digit in Unicode, but not one of 0 to
    // 9, so a test by character class could let it in.
    for (wchar_t c : std::wstring(L"+ aZx.\u0663")) EXPECT_FALSE(dialog.AllowChar(0, c)) << int(c);
    // Twelve characters leave room for 999999999999, far past 32 bits, which is why the parser has
    // to cope with overflow.
    EXPECT_EQ(dialog.mEditWidget->mMaxChars, 12);
    EXPECT_FALSE(dialog.mCenterLines);
}

TEST(DaysSince2000, CountsFromTheFirstOfJanuary2000) {
    // The second argument is the day of the year counted from 0, and 2000 was a leap year, hence
    // 366.
    EXPECT_EQ(DaysSince2000(2001, 0), 366);
    // Four years are 366 + 3 x 365 = 1461 days; January and a leap February add 60.
    EXPECT_EQ(DaysSince2000(2004, 60), 1521);   // 1 March 2004
    EXPECT_EQ(DaysSince2000(2004, 365), 1826);  // 31 December 2004
    EXPECT_EQ(DaysSince2000(2005, 0), 1827);
}

class Checks : public Kavo::CheckboxListener {
public:
    void CheckboxChecked(int32_t id, bool checked) override { heard.emplace_back(id, checked); }
    std::vector<std::pair<int32_t, bool>> heard;
};

TEST_F(DialogPieces, ACheckBoxStartsAsAskedAndATapTurnsItAndTellsTheListener) {
    Checks listener;
    Kavo::Checkbox* box = MakeCheckbox(7, &listener, true);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(box->GetImage(), &mChecked);
    EXPECT_TRUE(box->mHasAlpha);
    EXPECT_TRUE(box->mHasTransparencies);
    // MouseUp is called without any pointer movement before it, so the flag has to be set by hand.
    box->mIsOver = true;  // the touch is released over the box
    box->MouseUp(1, 1, 1);
    EXPECT_EQ(box->GetImage(), &mUnchecked);
    // One entry, holding the new state and not the old one.
    EXPECT_EQ(listener.heard, (std::vector<std::pair<int32_t, bool>>{{7, false}}));
    delete box;
}

TEST(FenkEditWidget, CapitalisesOnlyTheFirstLetterTypedAndHandsEscapeToItsDialog) {
    FenkDialog dialog(nullptr, nullptr, 8, true, L"", L"", L"", FenkDialogButtons::OkCancel);
    Answers answers;
    dialog.SetDialogListener(&answers);
    FenkEditWidget* box = CreateEditWidget(0, nullptr, &dialog);
    // The digit does not use up the capital, so the a after it gets it; the l after the second
    // space stays small.
    for (wchar_t c : std::wstring(L"1 ann lee")) box->KeyChar(c);
    EXPECT_EQ(box->GetText(), L"1 Ann lee");
    box->KeyDown(Kavo::KeyCode::Escape);
    // Escape reaches the dialog as its own key press and answers with the second button, 1001.
    EXPECT_EQ(answers.heard, std::vector<int32_t>{81001});
    delete box;
}

}  // namespace

namespace {

class EditBoxFrame : public KavoTest::DrawingTest {};

TEST_F(EditBoxFrame, TheFrameReachesBeyondTheBoxByItsOutset) {
    InitLayoutConstants();
    KavoTest::SizedImage frame(30, 30);
    IMAGE_EDITBOX = &frame;
    FenkEditWidget* box = CreateEditWidget(0, nullptr, nullptr);
    // The expected frame runs from 90 to 256 across and from 193 to 233 down, so it passes the box
    // by 10 on the left, 6 on the right, 7 above and 5 below.
    box->Resize(100, 200, 150, 28);
    DrawEditBox(&mG, box);
    const Lines drawn = TakeCalls();
    DrawImageBox(&mG, Kavo::TRect<int32_t>(90, 193, 166, 40), &frame, true);
    // TakeCalls also empties the record, so the two drawings are compared separately.
    EXPECT_EQ(drawn, TakeCalls());
    // Without a count, two empty records would pass as equal.
    EXPECT_EQ(drawn.size(), 9u);
    DrawEditBox(&mG, nullptr);
    EXPECT_TRUE(TakeCalls().empty());
    // The slot points at a local picture and must not outlive it.
    IMAGE_EDITBOX = nullptr;
    delete box;
}

}  // namespace
