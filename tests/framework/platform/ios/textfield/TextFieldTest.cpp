// The native text field on the headless host: placing it over an edit box, typing and pasting through the host's
// field into the focused box, and the bridge's text queries.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/platform/ios/GameViewController.h"
#include "framework/platform/ios/NativeTextField.h"
#include "framework/platform/ios/iPhoneOSTextFieldBridge.h"
#include "host/headless/Script.h"
#include "tests/framework/platform/ios/appdriver/AppDriverFixture.h"
#include "tests/framework/platform/ios/textfield/TextFieldSupport.h"

namespace Kavo::testing {
namespace {

// UIKit's numbers for the two landscape interface orientations.
constexpr int kLandscapeRight = 3;
constexpr int kLandscapeLeft = 4;

// Launches the application and adds one edit box without focusing it, so each test decides when
// the native field appears.
class NativeText : public ::testing::Test {
protected:
    NativeText() : mRun(mFolder.Path()) {
        mRun.Launch();
        mBox = std::make_unique<RecordingEditBox>();
        // The box's centre is (200, 120), which the placing and drawing tests calculate with.
        mBox->Resize(100, 100, 200, 40);
        mRun.mApp->mWidgetManager->AddWidget(mBox.get());
    }
    // The widget manager holds a plain pointer to the box, and the box, declared last, is
    // destroyed first. It has to leave the manager before that.
    ~NativeText() override { mRun.mApp->mWidgetManager->RemoveWidget(mBox.get()); }

    void Focus() { mRun.mApp->mWidgetManager->SetFocus(mBox.get()); }
    /// The script's events, 10 ms apart, then time for them to arrive.
    void Script(std::vector<host::script::Event> events) {
        // Events fall 10 ms apart from the present moment. Six events are due at 10 to 60 ms, and
        // the run lasts 10 * 6 + 50 = 110 ms, which leaves 50 ms after the last one.
        uint64_t at = mRun.mHost->Clock().ElapsedNs() / 1'000'000;
        for (host::script::Event& event : events) mRun.mHost->At(at += 10, std::move(event));
        mRun.mHost->RunFor(10 * events.size() + 50);
    }
    iPhoneOSTextFieldBridge& Bridge() { return iPhoneOSTextFieldBridge::Instance(); }
    NativeTextField& Field() { return *SharedTextField(); }
    NativeTextView& View() { return *SharedTextView(); }
    // The first frame takes up the request at the current time, the clock then passes the
    // rotation's length by 1 ms, and the second frame completes the turn. Without that second
    // frame the driver would not see that the time is up.
    void Turn(int from, int to) {
        mRun.mDriver->RequestOrientation(from, to);
        mRun.mDriver->RunFrame(double(mRun.NowMs()) / 1000.0);
        mRun.AdvanceMs(iPhoneOSAppDriver::kRotationMs + 1);
        mRun.mDriver->RunFrame(double(mRun.NowMs()) / 1000.0);
    }

    TempFolder mFolder;
    AppRun mRun;
    std::unique_ptr<RecordingEditBox> mBox;
};

TEST_F(NativeText, TheLaunchInstallsTheBridgeAndFocusShowsTheFieldOverTheBox) {
    ASSERT_EQ(TextFieldBridge::Instance(), &Bridge());
    EXPECT_FALSE(Bridge().IsShown());
    Focus();
    EXPECT_TRUE(Bridge().IsShown());
    // The bridge's own state and the host field's activity are checked separately, since both have
    // to follow the focus.
    EXPECT_TRUE(Field().Field().IsActive());
    mRun.mApp->mWidgetManager->SetFocus(nullptr);
    EXPECT_FALSE(Bridge().IsShown());
    EXPECT_FALSE(Field().Field().IsActive());
}

TEST_F(NativeText, PlacingSizesCentresTurnsAndSetsTheFontByLayoutAndOrientation) {
    // A 1024-wide application: scale 1024 / 320 = 3.2 for small layouts, 1024 / 768 for large ones. The box's
    // centre (200, 120) is view pixel (768 - 120, 200) in orientation 3 and (120, 1024 - 200) in orientation 4.
    struct Case {
        int orientation;
        bool large;
        // viewDx and viewDy are the text view's offset from the field's centre; their signs swap
        // with the orientation.
        float width, height, centerX, centerY, rotation, viewDx, viewDy, font;
    };
    const float quarter = std::numbers::pi_v<float> / 2;
    // First row: 95% of the width 200 is 190, and 190 / 3.2 = 59.375; the height is 40 / 3.2 =
    // 12.5; the centre is (768 - 120) / 3.2 = 202.5 and 200 / 3.2 = 62.5. The large layout divides
    // by 1024 / 768 instead: 190 * 0.75 = 142.5 and 648 * 0.75 = 486.
    const Case cases[] = {
        {kLandscapeRight, false, 59.375f, 12.5f, 202.5f, 62.5f, quarter, 8, -8, 24},
        {kLandscapeRight, true, 142.5f, 30.0f, 486.0f, 150.0f, quarter, 8, -8, 22},
        {kLandscapeLeft, false, 59.375f, 12.5f, 37.5f, 257.5f, -quarter, -8, 8, 24},
        {kLandscapeLeft, true, 142.5f, 30.0f, 90.0f, 618.0f, -quarter, -8, 8, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation << " large " << c.large);
        // Two cases share each orientation, so the interface turns only when the next case differs
        // from the present one.
        if (mRun.mDriver->GetOrientation() != c.orientation) Turn(mRun.mDriver->GetOrientation(), c.orientation);
        ASSERT_EQ(mRun.mDriver->GetOrientation(), c.orientation);
        Bridge().PlaceTextField(100, 100, 200, 40, c.large, true);
        // Field and view share size, rotation and font; only their centres differ, as checked
        // after the loop.
        for (const NativeViewLayout* layout : {&Field().mLayout, &View().mLayout}) {
            EXPECT_FLOAT_EQ(layout->width, c.width);
            EXPECT_FLOAT_EQ(layout->height, c.height);
            EXPECT_FLOAT_EQ(layout->rotation, c.rotation);
            EXPECT_FLOAT_EQ(layout->fontPoints, c.font);
        }
        EXPECT_NEAR(Field().mLayout.centerX, c.centerX, 1e-3);
        EXPECT_NEAR(Field().mLayout.centerY, c.centerY, 1e-3);
        EXPECT_NEAR(View().mLayout.centerX, c.centerX + c.viewDx, 1e-3);
        EXPECT_NEAR(View().mLayout.centerY, c.centerY + c.viewDy, 1e-3);
        EXPECT_TRUE(Bridge().IsPlacedForOrientation());
    }
    // Without new frames the sizes stay.
    Bridge().PlaceTextField(0, 0, 10, 10, true, false);
    // This is the width of the last large case. Had the 10-wide box been applied, it would be 10 *
    // 0.95 * 0.75 = 7.125.
    EXPECT_FLOAT_EQ(Field().mLayout.width, 142.5f);
}

TEST_F(NativeText, TypingReachesTheFocusedBoxAsReplacementsAndReturnEndsEditingOnce) {
    Focus();
    Script({host::script::Text{"a"}, host::script::Text{"b"}, host::script::Key{host::Key::Backspace, true},
            host::script::Key{host::Key::Backspace, false}, host::script::Key{host::Key::Enter, true},
            host::script::Key{host::Key::Enter, false}});

    // "a" goes in at 0 and "b" at 1; Backspace then takes the one character at 1, so "a" is left
    // to be entered.
    EXPECT_EQ(mBox->mChanges, (std::vector<Change>{{0, 0, "a"}, {1, 0, "b"}, {1, 1, ""}}));
    EXPECT_EQ(mBox->mEditingEnded, 1);
    EXPECT_EQ(mBox->mEntered, std::vector<std::wstring>{L"a"});
    // None of the field's keys went through the widget tree, so the box's own Enter did not run as well.
    EXPECT_TRUE(mBox->mTreeKeys.empty());
    EXPECT_FALSE(Field().Field().IsActive());
}

TEST_F(NativeText, TheCaretKeysMoveWhereTheNextReplacementGoesAndOtherKeysStillReachTheTree) {
    Focus();
    Script({host::script::Text{"ac"}, host::script::Key{host::Key::Left, true}, host::script::Text{"b"},
            host::script::Key{host::Key::Home, true}, host::script::Key{host::Key::Delete, true},
            host::script::Key{host::Key::End, true}, host::script::Key{host::Key::Escape, true}});

    // After "ac" the caret is at 2. Left puts it at 1, where "b" makes "abc"; Home puts it at 0,
    // where Delete takes the "a" and leaves "bc".
    EXPECT_EQ(mBox->mChanges, (std::vector<Change>{{0, 0, "ac"}, {1, 0, "b"}, {0, 1, ""}}));
    EXPECT_EQ(Field().Field().Text(), U"bc");
    EXPECT_EQ(mBox->GetText(), L"bc");
    // The field uses up the caret and delete keys itself; Escape, which it has no use for, is the
    // one key that goes on to the tree.
    EXPECT_EQ(mBox->mTreeKeys, std::vector<int>{int(KeyCode::Escape)});
}

TEST_F(NativeText, APasteTheBoxRefusesChangesNothingAndOneItTakesIsOneReplacement) {
    Focus();
    Script({host::script::Paste{"a!b"}});
    // The paste is offered whole, in one request, and the "!" in it makes the box refuse all of
    // it. The field must then stay empty too, or the two texts would drift apart.
    EXPECT_EQ(mBox->mChanges, (std::vector<Change>{{0, 0, "a!b"}}));
    EXPECT_EQ(Field().Field().Text(), U"");
    EXPECT_EQ(mBox->GetText(), L"");

    Script({host::script::Paste{"ab"}});
    // Location 0 shows that the refused paste did not move the caret.
    EXPECT_EQ(mBox->mChanges.back(), (Change{0, 0, "ab"}));
    EXPECT_EQ(Field().Field().Text(), U"ab");
    EXPECT_EQ(mBox->GetText(), L"ab");
}

TEST_F(NativeText, GetTextIsOneSharedBufferThatHoldsAtMost255Characters) {
    Focus();
    Bridge().SetText(std::wstring(300, L'x'));
    const char32_t* first = Bridge().GetText();
    // Copied into a string at once, as the next GetText writes over the same buffer.
    EXPECT_EQ(std::u32string(first), std::u32string(255, U'x'));
    Bridge().SetText(L"a\U0001F600");
    const char32_t* second = Bridge().GetText();
    EXPECT_EQ(first, second);
    // The shorter text has to end with its own terminator, or the x characters of the earlier call
    // would follow it.
    EXPECT_EQ(std::u32string(second), U"a\U0001F600");
    EXPECT_EQ(Bridge().GetTextLength(), 3);  // the face is two UTF-16 units
}

TEST_F(NativeText, WithoutABoxTheFieldsReportsGoNowhereAndClearingAsksTheBox) {
    Focus();
    Bridge().SetText(L"abc");
    // A refusal by the listener leaves the field's text as it was; consent empties field and box
    // together.
    mBox->mAllowClear = false;
    EXPECT_FALSE(Bridge().ClearFocusedText());
    EXPECT_EQ(Field().Field().Text(), U"abc");
    mBox->mAllowClear = true;
    EXPECT_TRUE(Bridge().ClearFocusedText());
    EXPECT_EQ(Field().Field().Text(), U"");
    EXPECT_EQ(mBox->GetText(), L"");

    // With the field hidden the bridge has no box to ask, so each question is answered with false
    // and the end of editing is dropped.
    Bridge().HideTextField();
    const char16_t replacement[] = u"z";
    EXPECT_FALSE(Bridge().ShouldChangeCharacters(0, 0, replacement));
    EXPECT_FALSE(Bridge().ShouldClear());
    EXPECT_FALSE(Bridge().ClearFocusedText());
    Bridge().EditingEnded();
    EXPECT_EQ(mBox->mEditingEnded, 0);
    // This also shows that SetText and ClearFocusedText above raised no change requests.
    EXPECT_TRUE(mBox->mChanges.empty());
}

TEST_F(NativeText, WhileTheFieldIsShownTheInterfaceRefusesToTurn) {
    EXPECT_TRUE(ShouldAutorotateTo(kLandscapeLeft));
    Focus();
    EXPECT_FALSE(ShouldAutorotateTo(kLandscapeLeft));
    mRun.mApp->mWidgetManager->SetFocus(nullptr);
    EXPECT_TRUE(ShouldAutorotateTo(kLandscapeLeft));
}

TEST_F(NativeText, TheFieldComingAndGoingSendsTheKeyboardNoticesWithTruncatedFrames) {
    Focus();
    mRun.mApp->mWidgetManager->SetFocus(nullptr);
    // Sent after the focus has gone, and still noted by the box. The fractions are cut off, not
    // rounded: 703.5 becomes 703 and 264.5 becomes 264.
    KeyboardWillShow({0.0f, 703.5f, 1024.0f, 264.5f});
    // The host has no keyboard of its own: the view's foot, 768 points wide and without height.
    EXPECT_EQ(mBox->mKeyboard,
              (std::vector<std::string>{"will show 0,1024,768,0", "did show 0,1024,768,0", "will hide 0,1024,768,0",
                                        "did hide 0,1024,768,0", "will show 0,703,1024,264"}));
}

TEST_F(NativeText, TheFieldIsDrawnOverTheBoxOnlyInColoursThatAreNotClear) {
    constexpr int32_t kWidth = 1024;
    constexpr int32_t kHeight = 768;
    constexpr uint32_t kRed = 0xFFFF0000;
    MemoryImage screen(mRun.mApp.get());
    const std::vector<uint32_t> black(size_t(kWidth * kHeight), 0xFF000000);
    screen.AssignBits(black.data(), kWidth, kHeight, false);
    auto pixel = [&](int x, int y) { return screen.AccessBits()[y * kWidth + x]; };
    auto draw = [&] {
        Graphics g(&screen);
        DrawNativeTextInput(g);
    };

    Focus();
    // Text is set but both colours have alpha 0, so the pixel at the box's centre has to stay
    // black.
    Bridge().SetBackgroundColor(0, 0, 0, 0);
    Bridge().SetTextColor(0, 0, 0, 0);
    Bridge().SetText(L"WWWW");
    draw();
    EXPECT_EQ(pixel(200, 120), 0xFF000000u);

    // The box is 200 x 40 at (100, 100); the field is 95% of its width, centred: 190 wide from x 105.
    Bridge().SetBackgroundColor(255, 0, 0, 255);
    draw();
    EXPECT_EQ(pixel(200, 120), kRed);
    // The field covers x from 105 to 295 and y from 100 to 140. (106, 101) is just inside its
    // corner, (103, 120) is in the box but left of the field, and (200, 141) is below both.
    EXPECT_EQ(pixel(106, 101), kRed);
    EXPECT_EQ(pixel(103, 120), 0xFF000000u);
    EXPECT_EQ(pixel(200, 141), 0xFF000000u);

    Bridge().SetTextColor(255, 255, 255, 255);
    draw();
    // Only fully white pixels count, not the blended edges of the letters. One is enough, since
    // the exact shapes depend on the font.
    int white = 0;
    for (int y = 100; y < 140; ++y) {
        for (int x = 105; x < 295; ++x) white += pixel(x, y) == 0xFFFFFFFF ? 1 : 0;
    }
    EXPECT_GT(white, 0);

    // Not taking typing, it is not drawn at all.
    mRun.mApp->mWidgetManager->SetFocus(nullptr);
    // The red of the earlier draws would otherwise still be there, and the check could not tell
    // whether this draw added anything.
    screen.AssignBits(black.data(), kWidth, kHeight, false);
    draw();
    EXPECT_EQ(pixel(200, 120), 0xFF000000u);
}

TEST_F(NativeText, TheTextViewShowsItsTextAndHides) {
    Bridge().Show(L"Hello");
    EXPECT_TRUE(View().mShown);
    EXPECT_EQ(View().mText, L"Hello");
    Bridge().Hide();
    EXPECT_FALSE(View().mShown);
}

}  // namespace
}  // namespace Kavo::testing
