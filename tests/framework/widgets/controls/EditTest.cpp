/*
 * Exercises the edit box in two ways: editing by itself from manager key events, and handing its
 * text to a platform field through a TextFieldBridge. Keys and characters go to the manager, which
 * passes them to the focused box; the box asks Owner before it accepts a change and tells it when
 * Enter is pressed. With a RecordingBridge installed, gaining the focus shows the platform field,
 * and the field's text comes back through EditingEnded. The fixture starts with the first box
 * focused and no bridge of its own, so a bridge test drops the focus first and then gains it
 * afresh.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/widgets/EditListener.h"
#include "framework/widgets/EditWidget.h"
#include "framework/widgets/TextFieldBridge.h"
#include "framework/widgets/WidgetManager.h"
#include "tests/framework/widgets/support/Finger.h"

namespace Kavo {
namespace {

using ::testing::ElementsAre;
using Testing::Finger;
using ::testing::IsEmpty;

/// Refuses what a test asks it to, and logs what it is told.
class Owner : public EditListener {
public:
    void EditEntered(int32_t editId, const std::wstring& text) override {
        mLog.push_back(L"entered " + std::to_wstring(editId) + L" " + text);
    }
    bool AllowKey(int32_t, int32_t key) override { return key != mRefusedKey; }
    bool AllowChar(int32_t, wchar_t character) override { return character != mRefusedChar; }
    // Receives the whole text as it would be after the change, not just the added part: typing c
    // after "ab" is refused when this holds "abc".
    bool AllowText(int32_t, const std::wstring& text) override { return text != mRefusedText; }
    bool AllowClear() override { return mClearAllowed; }

    // These starting values refuse nothing that the tests send, so a test sets just the one
    // refusal it needs and puts -2 back to allow keys again.
    int32_t mRefusedKey = -2;
    wchar_t mRefusedChar = 0;
    std::wstring mRefusedText = L"never";
    bool mClearAllowed = true;
    std::vector<std::wstring> mLog;
};

/// The platform field as the edit box sees it: logs each call by name.
class RecordingBridge : public TextFieldBridge {
public:
    void PlaceTextField(int32_t x, int32_t y, int32_t width, int32_t height, bool large, bool setFrames) override {
        Note("place " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
             std::to_string(height) + (large ? " large" : "") + (setFrames ? " frames" : ""));
    }
    // Copies character by character into narrow chars, which suits the plain ASCII texts logged
    // here.
    void SetText(const std::wstring& text) override { Note("text " + std::string(text.begin(), text.end())); }
    // The pointer looks into mFieldText, so it holds only until a test assigns a new field text.
    const char32_t* GetText() override { return mFieldText.c_str(); }
    int32_t GetTextLength() override { return static_cast<int32_t>(mFieldText.size()); }
    void SetTextColor(int32_t r, int32_t g, int32_t b, int32_t a) override { Note("fg " + Rgba(r, g, b, a)); }
    void SetBackgroundColor(int32_t r, int32_t g, int32_t b, int32_t a) override { Note("bg " + Rgba(r, g, b, a)); }
    // Holding a delegate is what counts as shown: IsShown tests this pointer, HideTextField clears
    // it, and the callbacks below do nothing or answer false without it.
    void SetDelegate(EditManagerDelegate* editDelegate) override {
        mDelegate = editDelegate;
        Note("delegate");
    }
    void SetEnablesReturnKeyAutomatically(bool enables) override { Note("auto return " + std::to_string(enables)); }
    void SetKeyboardType(int32_t) override { Note("keyboard"); }
    void SetAutocapitalizationType(int32_t type) override { Note("capitals " + std::to_string(type)); }
    void SetBorderStyle(int32_t) override { Note("border"); }
    void SetReturnKeyType(int32_t) override { Note("return key"); }
    void ShowTextField() override { Note("show"); }
    void HideTextField() override {
        mDelegate = nullptr;
        Note("hide");
    }
    bool IsPlacedForOrientation() override { return mPlaced; }
    bool IsShown() override { return mDelegate != nullptr; }
    void Show(const std::wstring&) override {}
    void Hide() override {}
    void EditingEnded() override {
        if (mDelegate != nullptr) mDelegate->EditingEnded();
    }
    bool ShouldChangeCharacters(int32_t location, int32_t length, const char16_t* replacement) override {
        return mDelegate != nullptr && mDelegate->ShouldChangeCharacters(location, length, replacement);
    }
    bool ShouldClear() override { return mDelegate != nullptr && mDelegate->ShouldClear(); }
    bool ClearFocusedText() override { return false; }

    std::vector<std::string> Take() { return std::exchange(mLog, {}); }

    std::u32string mFieldText;
    // Setting this to false acts out a field that no longer fits the screen orientation, which
    // makes the box place it again on its next update.
    bool mPlaced = true;
    EditManagerDelegate* mDelegate = nullptr;
    std::vector<std::string> mLog;

private:
    void Note(const std::string& call) { mLog.push_back(call); }
    static std::string Rgba(int32_t r, int32_t g, int32_t b, int32_t a) {
        return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "," + std::to_string(a);
    }
};

class Editing : public ::testing::Test {
protected:
    Editing() {
        mManager.Resize(TRect<int32_t>(0, 0, 1024, 768), TRect<int32_t>(0, 0, 1024, 768));
        mBox.Resize(10, 10, 200, 40);
        mOther.Resize(10, 60, 200, 40);
        mManager.AddWidget(&mBox);
        mManager.AddWidget(&mOther);
        mManager.SetFocus(&mBox);
    }
    // A test's bridge is a local of its body and is gone by now, so the installed pointer must be
    // cleared or a later test would call into a dead object.
    ~Editing() override { TextFieldBridge::Install(nullptr); }

    void Type(const std::wstring& text) {
        for (const wchar_t c : text) mManager.KeyChar(c);
    }

    // Order matters: the boxes take the listener's address, and on teardown they are destroyed
    // before the manager and the listener.
    Owner mOwner;
    WidgetManager mManager{nullptr};
    EditWidget mBox{0, &mOwner};
    EditWidget mOther{1, &mOwner};
};

TEST_F(Editing, TypingObeysTheLengthLimitAndTheFiltersAndOneRefusalUndoesTheWholeChange) {
    mBox.mMaxChars = 12;
    // Thirteen characters against a limit of 12: the last one is dropped and the earlier ones
    // stay.
    Type(L"Hello world!?");
    EXPECT_EQ(mBox.GetText(), L"Hello world!");

    mBox.SetText(L"");
    mOwner.mRefusedChar = L'!';
    // Typed one at a time, only the refused character is lost. The same text as a single change
    // below is refused whole, leaving the text and the caret at 2 untouched.
    Type(L"a!b");
    EXPECT_EQ(mBox.GetText(), L"ab");
    EXPECT_FALSE(mBox.ShouldChangeCharacters(0, 0, u"a!b"));
    EXPECT_EQ(mBox.GetText(), L"ab");
    EXPECT_EQ(mBox.GetCursorPos(), 2);

    mOwner.mRefusedText = L"abc";
    Type(L"c");
    EXPECT_EQ(mBox.GetText(), L"ab");
    // The key filter is separate from the character and text filters: with Backspace refused the
    // text stays "ab", and once it is allowed again the same key removes the b.
    mOwner.mRefusedKey = static_cast<int32_t>(KeyCode::Backspace);
    mManager.KeyDown(KeyCode::Backspace);
    EXPECT_EQ(mBox.GetText(), L"ab");
    mOwner.mRefusedKey = -2;
    mManager.KeyDown(KeyCode::Backspace);
    EXPECT_EQ(mBox.GetText(), L"a");

    // Control characters never type: Backspace and Delete arrive as keys, not as characters.
    for (const wchar_t control : {L'\b', L'\r', L'\x1b', L'\x7f', L'\x1f'}) mManager.KeyChar(control);
    EXPECT_EQ(mBox.GetText(), L"a");
}

TEST_F(Editing, TheCaretKeysMoveAndDeleteAroundTheCaret) {
    Type(L"abcd");
    const struct {
        KeyCode key;
        const wchar_t* text;
        int32_t caret;
    } steps[] = {
        {KeyCode::Left, L"abcd", 3}, {KeyCode::Left, L"abcd", 2}, {KeyCode::Backspace, L"acd", 1},
        {KeyCode::Delete, L"ad", 1}, {KeyCode::Home, L"ad", 0},   {KeyCode::Backspace, L"ad", 0},
        {KeyCode::End, L"ad", 2},    {KeyCode::Delete, L"ad", 2}, {KeyCode::Right, L"ad", 2},
    };
    // From caret 4, two steps left reach 2, Backspace removes the b before the caret and Delete
    // the c after it. At either end of the text, a key with nothing on its side changes neither
    // text nor caret.
    for (const auto& step : steps) {
        mManager.KeyDown(step.key);
        EXPECT_EQ(mBox.GetText(), step.text) << static_cast<int>(step.key);
        EXPECT_EQ(mBox.GetCursorPos(), step.caret) << static_cast<int>(step.key);
    }
    // The caret stands at 2, the end of "ad", so the new character is appended there.
    Type(L"Z");
    EXPECT_EQ(mBox.GetText(), L"adZ");

    // The caret blinks every 50 updates, and shows afresh when it moves.
    const auto caretAfter = [this](int updates) {
        for (int i = 0; i < updates; ++i) mManager.UpdateFrame();
        return mBox.IsCaretShown();
    };
    EXPECT_TRUE(caretAfter(49));
    EXPECT_FALSE(caretAfter(1));
    EXPECT_TRUE(caretAfter(50));
    EXPECT_FALSE(caretAfter(50));
    // The caret was in its hidden half, so it shows here because the move from 3 to 0 restarts the
    // blink.
    mManager.KeyDown(KeyCode::Home);
    EXPECT_TRUE(mBox.IsCaretShown());
    mManager.SetFocus(nullptr);
    EXPECT_FALSE(mBox.IsCaretShown());
}

TEST_F(Editing, EnterReportsTheTextAndTabMovesToTheNextBox) {
    Type(L"Ann");
    mManager.KeyDown(KeyCode::Enter);
    EXPECT_THAT(mOwner.mLog, ElementsAre(L"entered 0 Ann"));
    mManager.KeyDown(KeyCode::Tab);
    EXPECT_EQ(mManager.GetFocusWidget(), &mOther);
    // The second box is the last one, so Tab wraps round to the first.
    mManager.KeyDown(KeyCode::Tab);
    EXPECT_EQ(mManager.GetFocusWidget(), &mBox);
}

TEST_F(Editing, UnitLocationsAfterAnAstralCharacterLandOnTheRightCharacter) {
    mBox.SetText(L"a\U0001F600b");  // the face takes two units
    // Locations count UTF-16 units: a is 0, the face 1 and 2, b is 3. The caret counts characters,
    // so it ends at 3 although the text before it takes 4 units.
    EXPECT_TRUE(mBox.ShouldChangeCharacters(3, 1, u"c"));
    EXPECT_EQ(mBox.GetText(), L"a\U0001F600c");
    EXPECT_EQ(mBox.GetCursorPos(), 3);
    // Replaces both units of the face with another astral character and an x; the caret lands
    // after a, the new character and x, which is 3 again.
    EXPECT_TRUE(mBox.ShouldChangeCharacters(1, 2, u"\U0001F431x"));
    EXPECT_EQ(mBox.GetText(), L"a\U0001F431xc");
    EXPECT_EQ(mBox.GetCursorPos(), 3);

    const struct {
        int32_t location;
        int32_t length;
        const char16_t* text;
    } refused[] = {
        {2, 0, u"x"},                                            // inside the pair
        {0, 9, u""},                                             // past the end
        {-1, 1, u""},       {4, -1, u""}, {2147483647, 1, u""},  // the end would overflow
        {0, 0, u"\xD83D"},                                       // a lone high surrogate
        {0, 0, u"\xDE00y"},                                      // a lone low one
    };
    // The text now takes 5 units: one for a, two for the pair, one each for x and c. A change must
    // lie within them, must not split a pair, and must bring in well-formed text.
    for (const auto& change : refused) {
        EXPECT_FALSE(mBox.ShouldChangeCharacters(change.location, change.length, change.text)) << change.location;
    }
    EXPECT_EQ(mBox.GetText(), L"a\U0001F431xc");
}

TEST_F(Editing, ShouldClearObeysTheListener) {
    mBox.SetText(L"keep");
    mOwner.mClearAllowed = false;
    // The call does the clearing as well as answering: false leaves the text alone, true comes
    // with it already emptied.
    EXPECT_FALSE(mBox.ShouldClear());
    EXPECT_EQ(mBox.GetText(), L"keep");
    mOwner.mClearAllowed = true;
    EXPECT_TRUE(mBox.ShouldClear());
    EXPECT_EQ(mBox.GetText(), L"");
}

TEST_F(Editing, WithABridgeTheFocusShowsThePlatformFieldOverTheBox) {
    RecordingBridge bridge;
    TextFieldBridge::Install(&bridge);
    // The fixture focused the box before the bridge existed. Dropping the focus lets the setters
    // below run without a field, so the first logged calls come from the SetFocus that follows.
    mManager.SetFocus(nullptr);
    mBox.SetText(L"Zed");
    // Colour 0 becomes the field's background and colour 1 its text colour, as the bg and fg
    // entries show.
    mBox.SetColor(0, Color(1, 2, 3, 0));
    mBox.SetColor(1, Color(4, 5, 6, 7));
    // The flag reaches the field inverted: a return key that is always on means automatic enabling
    // is off, logged as "auto return 0".
    mBox.mReturnKeyAlwaysOn = true;
    mBox.mAutocapitalization = 1;
    mBox.mLayoutCoordinates = true;

    mManager.SetFocus(&mBox);
    EXPECT_THAT(bridge.Take(),
                ElementsAre("place 10,10,200,40 large frames", "text Zed", "fg 4,5,6,7", "bg 1,2,3,0", "delegate",
                            "auto return 0", "keyboard", "capitals 1", "border", "return key", "show"));
    // While the field is well placed an update sends nothing. Once it is not, the update places it
    // again, without setting the frames, and a SetText on the active box goes straight through.
    mManager.UpdateFrame();
    bridge.mPlaced = false;
    mManager.UpdateFrame();
    mBox.SetText(L"Ann");
    EXPECT_THAT(bridge.Take(), ElementsAre("place 10,10,200,40 large", "text Ann"));

    // The field's return: the box takes its text, at most 256 units up to the first 0.
    bridge.mFieldText = std::u32string(300, U'x');
    bridge.EditingEnded();
    EXPECT_EQ(mBox.GetText(), std::wstring(256, L'x'));
    EXPECT_THAT(mOwner.mLog, ElementsAre(L"entered 0 " + std::wstring(256, L'x')));
    EXPECT_FALSE(mBox.IsFieldActive());
    // The explicit length 4 keeps the embedded 0 and the b after it; without it the string would
    // stop at "Bo" and the cut would go untested.
    bridge.mFieldText = std::u32string(U"Bo\0b", 4);
    mOwner.mLog.clear();
    // Called on the box itself, since the bridge forwards only while it holds a delegate.
    mBox.EditingEnded();
    EXPECT_EQ(mBox.GetText(), L"Bo");

    // A tap on the focused box brings the field back; losing the focus hides it.
    Finger finger(mManager);
    // Empties the log so that the tap's own calls are all that is looked at next.
    bridge.Take();
    finger.Tap(20, 20);
    const std::vector<std::string> tapped = bridge.Take();
    ASSERT_FALSE(tapped.empty());
    EXPECT_EQ(tapped.front(), "place 10,10,200,40 large frames");
    EXPECT_EQ(tapped.back(), "show");
    // The old box must hide before the new one shows: hiding clears the delegate, so in the other
    // order the new box would lose the field it had just taken.
    mManager.SetFocus(&mOther);
    const std::vector<std::string> handOver = bridge.Take();
    ASSERT_FALSE(handOver.empty());
    EXPECT_EQ(handOver.front(), "hide");
    EXPECT_EQ(handOver.back(), "show");
    EXPECT_EQ(bridge.mDelegate, &mOther);
}

}  // namespace
}  // namespace Kavo
