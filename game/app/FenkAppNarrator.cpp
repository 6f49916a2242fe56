/*
 * Runs the narrator as a small state machine. NarratorEnter creates the reanimation, the talk
 * functions pick an animation and a voice from a line's tags or its length, and UpdateNarrator
 * moves to the next state when an animation has played through. Leaving ends in NarratorDie, which
 * UpdateNarrator calls after the walk-off. State, line number, text and reanimation id are members
 * of the application, and the reanimation is looked up by id at each use because it may be gone.
 * The answer links report their ids to FenkApp::ButtonDepress.
 */
#include <array>
#include <string>

#include "framework/foundation/Format.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/widgets/HyperlinkWidget.h"
#include "framework/widgets/WidgetManager.h"
#include "game/app/FenkApp.h"
#include "game/app/StoreItems.h"
#include "game/board/Board.h"
#include "game/engine/Attachment.h"
#include "game/engine/EffectSystem.h"
#include "game/engine/FoleyManager.h"
#include "game/engine/FormattedText.h"
#include "game/engine/Picks.h"
#include "game/engine/StringTable.h"
#include "game/modes/GameMusic.h"
#include "generated/resources/ResourceHandles.h"

// The narrator: a character that walks on, says numbered lines in a speech bubble, holds items up and walks off.
// A line's brace tags choose its animation, voice, item, mouth and bubble and are never shown.

namespace {

// After each blink the next countdown is drawn from this range.
constexpr int32_t kBlinkMin = 400;  // ticks
constexpr int32_t kBlinkMax = 800;
// Up to 22 visible characters get the short talk, 23 to 51 the medium one, and 52 or more the long
// one.
constexpr int32_t kShortLine = 22;  // visible characters
constexpr int32_t kLongLine = 51;
constexpr int32_t kTalkBlend = 50;
constexpr float kTalkRate = 12.0f;
constexpr int32_t kIdleBlend = 20;
// While a dialog with this id is open, DrawNarrator uses the narrower bubble.
constexpr int32_t kStoreDialog = 4;
// ButtonDepress in FenkAppDialogs.cpp tests for the same two numbers, which have to stay below its
// dialog answers.
constexpr int32_t kYesButtonId = 100;
constexpr int32_t kNoButtonId = 101;
constexpr int32_t kButtonPadding = 15;
constexpr int32_t kStormyShade = 64;

// The voices that NarratorStopVoices cuts off; a scream is not in the list.
constexpr std::array kVoices = {Foley::NarratorShort, Foley::NarratorLong, Foley::NarratorExtraLong,
                                Foley::NarratorCrazy};

/// The mouth a line leaves on the narrator's face while it is idle.
struct Mouth {
    const wchar_t* tag;
    // Points to the image handle and not to the image, because this table is built at program
    // start, before the pictures are loaded. The handle is read when the mouth is set.
    Kavo::Image** image;
};
const std::array kMouths = {
    Mouth{L"{MOUTH_BIG_SMILE}", &IMAGE_REANIM_VEDERADUR_MOUTH1},
    Mouth{L"{MOUTH_SMALL_SMILE}", &IMAGE_REANIM_VEDERADUR_MOUTH5},
    Mouth{L"{MOUTH_BIG_OH}", &IMAGE_REANIM_VEDERADUR_MOUTH4},
    Mouth{L"{MOUTH_SMALL_OH}", &IMAGE_REANIM_VEDERADUR_MOUTH6},
};

/// An item the narrator holds out while it talks.
struct HeldItem {
    const wchar_t* tag;
    ReanimationType type;
    const char* label;
    ReanimLoopType loop;
    float rate;
    float offsetX;  // layout, on the holding hand's track
    float offsetY;
    float scale;
    Foley voice;
    Kavo::Image** bagImage;  // shown on the item's "bag" track, or null
};
// Three entries share the fertilizer reanimation; the money bag and the key differ in the picture
// put on its bag track. The first matching entry wins.
const std::array kHeldItems = {
    HeldItem{L"{SHOW_WALLNUT}", ReanimationType::WALLNUT, "anim_idle", ReanimLoopType::Loop, 12.0f, 100, 393, 1.2f,
             Foley::NarratorScream2, nullptr},
    HeldItem{L"{SHOW_HAMMER}", ReanimationType::HAMMER, "anim_whack_zombie", ReanimLoopType::PlayOnceAndHold, 24.0f, 62,
             445, 1.5f, Foley::NarratorLong, nullptr},
    HeldItem{L"{SHOW_FERTILIZER}", ReanimationType::ZENGARDEN_FERTILIZER, "bag", ReanimLoopType::PlayOnceAndHold, 24.0f,
             112, 410, 1.0f, Foley::NarratorLong, nullptr},
    HeldItem{L"{SHOW_MONEYBAG}", ReanimationType::ZENGARDEN_FERTILIZER, "bag", ReanimLoopType::PlayOnceAndHold, 24.0f,
             90, 405, 1.0f, Foley::NarratorLong, &IMAGE_REANIM_MONEYBAG},
    HeldItem{L"{SHOW_KEY}", ReanimationType::ZENGARDEN_FERTILIZER, "bag", ReanimLoopType::PlayOnceAndHold, 24.0f, 100,
             415, 1.0f, Foley::NarratorLong, &IMAGE_CARKEYS},
};

bool Has(const std::wstring& text, const wchar_t* tag) {
    return text.find(tag) != std::wstring::npos;
}

/// The characters a player sees: none inside braces.
int32_t VisibleLength(const std::wstring& text) {
    // "{SHAKE}Hi!" gives 3. A closing brace without an opening one is skipped, and an opening
    // brace that is never closed hides the rest of the line.
    int32_t length = 0;
    int32_t depth = 0;
    for (const wchar_t c : text) {
        if (c == L'{') {
            ++depth;
        } else if (c == L'}') {
            if (depth > 0) --depth;
        } else if (depth == 0) {
            ++length;
        }
    }
    return length;
}

/// A player's name inside a line: braces and brackets left out, so it can never act as a tag or a key.
std::wstring PlainName(const std::string& name) {
    std::wstring plain;
    for (const char c : name) {
        if (c == '{' || c == '}' || c == '[' || c == ']') continue;
        // Goes through unsigned char so that a byte such as 0xE9 becomes 0x00E9; where char is
        // signed, a direct cast would extend the sign.
        plain.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    }
    return plain;
}

void ReplaceFirst(std::wstring& text, const std::wstring& placeholder, const std::wstring& value) {
    // Replaces the first occurrence and leaves later ones; a text without the placeholder stays as
    // it is.
    if (const size_t at = text.find(placeholder); at != std::wstring::npos) text.replace(at, placeholder.size(), value);
}

std::wstring LineKey(int32_t id) {
    return Kavo::FormatWString(L"[CRAZY_DODA_%d]", id);
}

}  // namespace

Reanimation* FenkApp::NarratorReanimation() {
    // Id 0 means there is no narrator. The lookup can also give null for an id whose reanimation
    // has ended, so callers test the result.
    return mNarratorReanimId != 0 ? ReanimationTryGet(mNarratorReanimId) : nullptr;
}

void FenkApp::NarratorPlay(const char* label, ReanimLoopType loopType, float rate) {
    // Changes the animation alone. The state stays as it was, so UpdateNarrator goes on treating
    // the narrator as before.
    if (Reanimation* narrator = NarratorReanimation()) narrator->PlayAnim(label, loopType, kIdleBlend, rate);
}

void FenkApp::NarratorEnter() {
    Reanimation* narrator =
        AddReanimation(0.0f, static_cast<float>(kBoardOffsetY), 0, ReanimationType::VEDERADUR, true);
    if (narrator == nullptr) return;
    // Marks the reanimation as updated by its owner: UpdateNarrator advances it, and only when
    // asked to animate.
    narrator->mOwnerUpdates = true;
    narrator->SetBasePoseFromAnim("anim_idle_handing");
    mNarratorReanimId = ReanimationGetId(narrator);
    narrator->PlayAnim("anim_enter", ReanimLoopType::PlayOnceAndHold, 0, 24.0f);
    mNarratorState = NarratorState::Entering;
    // -1 stands for no current line, and NarratorLeave, NarratorDie and NarratorStopTalking return
    // to it.
    mNarratorMessage = -1;
    mNarratorText.clear();
    mNarratorBlinkCountdown = RandomIntRange(kBlinkMin, kBlinkMax);
    if (IsStormyNightLevel() && mGameScene == GameScene::SeedChoice) {
        // Darkens the narrator to a quarter of full brightness, 64 of 255, to suit the stormy
        // scene. The blink copies this colour later.
        narrator->mColorOverride = Kavo::Color(kStormyShade, kStormyShade, kStormyShade);
    }
    // Render group -1 keeps a track from being drawn; the eye track is hidden in the same way
    // during a blink.
    narrator->AssignRenderGroupToTrack("doda_rednose", -1);
    narrator->AssignRenderGroupToTrack("zombie_rednose", -1);
}

void FenkApp::NarratorStopVoices() {
    if (mFoleyManager == nullptr) return;
    for (const Foley voice : kVoices) mFoleyManager->StopFoley(voice);
}

void FenkApp::NarratorDropHeldItem() {
    if (Reanimation* narrator = NarratorReanimation()) {
        // The item hangs on the hand's track and is ended through the attachment id stored there.
        Attachment::DieById(narrator->GetTrackInstance("doda_handinghand")->attachmentId);
    }
}

void FenkApp::NarratorTalkIndex(int32_t id) {
    // Kept so that NarratorTalkNext knows where to go on. NarratorTalkMessage called on its own
    // leaves the number unchanged.
    mNarratorMessage = id;
    NarratorTalkMessage(GetNarratorText(id));
}

bool FenkApp::NarratorTalkNext() {
    const int32_t next = mNarratorMessage + 1;
    // A conversation is a run of consecutive numbers and ends at the first one without a text. In
    // that case nothing changes and the caller learns it from the false result.
    if (!StringTable::HasKey(LineKey(next))) return false;
    NarratorTalkIndex(next);
    return true;
}

std::wstring FenkApp::GetNarratorText(int32_t id) {
    std::wstring text = StringTable::Translate(LineKey(id));
    const PlayerProfile* player = mPlayerInfo;
    // The name goes in first, so the replacements below search it too. PlainName has removed its
    // braces, so a player called {MONEY} is not turned into an amount.
    ReplaceFirst(text, L"{PLAYER_NAME}", player != nullptr ? PlainName(player->name) : std::wstring());
    ReplaceFirst(text, L"{MONEY}", GetMoneyString(player != nullptr ? player->coins : 0));
    // Without a player the name is empty and both amounts are zero, so no placeholder is left in
    // the text.
    const int32_t price = player != nullptr ? GetStoreItemCost(StoreItemType::SeedSlotUpgrade, *player) : 0;
    ReplaceFirst(text, L"{UPGRADE_COST}", GetMoneyString(price));
    return text;
}

// Picks how a line is spoken. Tags are tried in a fixed order: handing, shake, the two screams,
// held items. The visible length decides only when none of them applies. Without a narrator the
// text and state are still set.
void FenkApp::NarratorTalkMessage(const std::wstring& text) {
    Reanimation* narrator = NarratorReanimation();
    const bool handing = Has(text, L"{HANDING}");
    // A line tagged {HANDING} keeps the item that is already in the hand; any other line drops it
    // first.
    if ((mNarratorState == NarratorState::Handing || mNarratorState == NarratorState::Holding) && !handing) {
        NarratorDropHeldItem();
    }
    const bool voice = !Has(text, L"{NO_SOUND}");
    if (voice) NarratorStopVoices();
    const int32_t visible = VisibleLength(text);
    // Clears the mouth left by the previous line, so the talk animation shows its own.
    if (narrator != nullptr) narrator->SetTrackImageOverride("doda_mouths", nullptr);
    mNarratorText = text;
    // A silent line that follows while the narrator is talking replaces the text and lets the
    // running animation go on.
    if (mNarratorState == NarratorState::Talking && !voice) return;

    // Starts the animation, plays the voice unless the line is silent, and sets the next state,
    // which UpdateNarrator later takes to idle or holding.
    const auto talk = [this, narrator, voice](const char* label, ReanimLoopType loop, Foley kind, NarratorState next) {
        if (narrator != nullptr) narrator->PlayAnim(label, loop, kTalkBlend, kTalkRate);
        if (voice) PlayFoley(kind);
        mNarratorState = next;
    };
    if (handing) {
        Foley kind = Foley::NarratorLong;
        if (Has(text, L"{SHORT_SOUND}")) {
            kind = Foley::NarratorShort;
        } else if (Has(text, L"{SCREAM}")) {
            kind = Foley::NarratorScream;
        }
        talk("anim_talk_handing", ReanimLoopType::Loop, kind, NarratorState::Handing);
        return;
    }
    if (Has(text, L"{SHAKE}"))
        return talk("anim_crazy", ReanimLoopType::PlayOnceAndHold, Foley::NarratorCrazy, NarratorState::Talking);
    if (Has(text, L"{SCREAM}"))
        return talk("anim_smalltalk", ReanimLoopType::PlayOnceAndHold, Foley::NarratorScream, NarratorState::Talking);
    if (Has(text, L"{SCREAM2}"))
        return talk("anim_mediumtalk", ReanimLoopType::PlayOnceAndHold, Foley::NarratorScream2, NarratorState::Talking);
    for (const HeldItem& item : kHeldItems) {
        if (!Has(text, item.tag)) continue;
        talk("anim_talk_handing", ReanimLoopType::Loop, item.voice, NarratorState::Handing);
        if (narrator == nullptr) return;
        Reanimation* held = AddReanimation(0.0f, 0.0f, 0, item.type, true);
        if (held == nullptr) return;
        held->PlayAnim(item.label, item.loop, 0, item.rate);
        // Puts the hammer at the end of its swing, so it is held still in the final pose.
        if (item.type == ReanimationType::HAMMER) held->mAnimTime = 1.0f;
        // Other items that play once are frozen at their first frame. The wall-nut loops, so its
        // idle animation keeps running.
        if (item.loop == ReanimLoopType::PlayOnceAndHold && item.type != ReanimationType::HAMMER) held->mAnimRate = 0;
        if (item.bagImage != nullptr) held->SetTrackImageOverride("bag", *item.bagImage);
        if (item.scale != 1.0f) held->OverrideScale(item.scale, item.scale);
        // The table's offsets are in layout units and are scaled here to the size of the art.
        AttachReanimation(narrator->GetTrackInstance("doda_handinghand")->attachmentId, held, item.offsetX * kArtScale,
                          item.offsetY * kArtScale);
        narrator->Update(0);
        return;
    }
    if (visible <= kShortLine) {
        return talk("anim_smalltalk", ReanimLoopType::PlayOnceAndHold, Foley::NarratorShort, NarratorState::Talking);
    }
    if (visible > kLongLine) {
        return talk("anim_blahblah", ReanimLoopType::PlayOnceAndHold, Foley::NarratorExtraLong, NarratorState::Talking);
    }
    talk("anim_mediumtalk", ReanimLoopType::PlayOnceAndHold, Foley::NarratorLong, NarratorState::Talking);
}

void FenkApp::UpdateNarrator(bool animate) {
    Reanimation* narrator = NarratorReanimation();
    if (narrator == nullptr) return;
    // True once the current animation has played through. Looping animations count as well, which
    // is how the handing talk turns into holding.
    const bool done = narrator->mLoopCount > 0;
    if ((mNarratorState == NarratorState::Entering || mNarratorState == NarratorState::Talking) && done) {
        narrator->PlayAnim("anim_idle", ReanimLoopType::Loop, kIdleBlend, kTalkRate);
        mNarratorState = NarratorState::Idle;
    } else if (mNarratorState == NarratorState::Handing && done) {
        narrator->PlayAnim("anim_idle_handing", ReanimLoopType::Loop, kIdleBlend, kTalkRate);
        mNarratorState = NarratorState::Holding;
    } else if (mNarratorState == NarratorState::Leaving && done) {
        // The narrator is dead after this call, so the function has to return before it touches
        // the pointer again.
        NarratorDie();
        return;
    }
    if (mNarratorState == NarratorState::Idle || mNarratorState == NarratorState::Holding) {
        // The mouth is applied in the resting states only and stays until the next line clears it.
        // If a line has several mouth tags, the earliest in the table wins.
        for (const Mouth& mouth : kMouths) {
            if (!Has(mNarratorText, mouth.tag)) continue;
            narrator->SetTrackImageOverride("doda_mouths", *mouth.image);
            break;
        }
    }
    // The comparison relies on the order of the enum: the states from Idle to Holding have to stay
    // next to each other.
    const bool shown = mNarratorState >= NarratorState::Idle && mNarratorState <= NarratorState::Holding;
    // The countdown runs only in those states, so the narrator does not blink while entering or
    // leaving.
    if (shown && --mNarratorBlinkCountdown <= 0) {
        mNarratorBlinkCountdown = RandomIntRange(kBlinkMin, kBlinkMax);
        if (Reanimation* blink = AddReanimation(0.0f, 0.0f, 0, ReanimationType::VEDERADUR, true)) {
            blink->SetFramesForAnim("anim_blink");
            blink->mLoopType = ReanimLoopType::PlayOnceFullLastFrameAndHold;
            blink->mAnimRate = 15.0f;
            // The blink is a separate reanimation laid over the head, so it has to take on the
            // same shade.
            blink->mColorOverride = narrator->mColorOverride;
            blink->AttachToTrackOf(narrator, "doda_head");
            // The normal eye is hidden while the blink covers it, and shown again below when the
            // blink has played through.
            narrator->AssignRenderGroupToTrack("doda_eye", -1);
            mNarratorBlinkReanimId = ReanimationGetId(blink);
        }
    }
    if (Reanimation* blink = mNarratorBlinkReanimId != 0 ? ReanimationTryGet(mNarratorBlinkReanimId) : nullptr;
        blink != nullptr && blink->mLoopCount > 0) {
        narrator->AssignRenderGroupToTrack("doda_eye", 0);
        blink->Die();
        mNarratorBlinkReanimId = 0;
    }
    // Without animate, the state and the blink are still handled, but the narrator's own animation
    // does not advance.
    if (animate) narrator->Update();
}

void FenkApp::NarratorLeave() {
    // Done before the test below, so the rain is restored even when no narrator is present.
    EnsureRainSound();
    Reanimation* narrator = NarratorReanimation();
    if (narrator == nullptr) return;
    if (mNarratorState == NarratorState::Handing || mNarratorState == NarratorState::Holding) NarratorDropHeldItem();
    narrator->PlayAnim("anim_leave", ReanimLoopType::PlayOnceAndHold, kIdleBlend, 24.0f);
    narrator->SetTrackImageOverride("doda_mouths", nullptr);
    // The narrator stays alive to walk off. UpdateNarrator ends it when the animation is done, so
    // updates have to go on until then.
    mNarratorState = NarratorState::Leaving;
    mNarratorMessage = -1;
    mNarratorText.clear();
    NarratorStopVoices();
    // The links are hidden and disabled but kept, so NarratorShowAnswerButtons can show them
    // again.
    for (Kavo::HyperlinkWidget* button : {mNarratorYesButton.get(), mNarratorNoButton.get()}) {
        if (button == nullptr) continue;
        button->SetDisabled(true);
        button->SetVisible(false);
    }
}

void FenkApp::NarratorDie() {
    Reanimation* narrator = NarratorReanimation();
    if (narrator == nullptr) return;
    // Ends the narrator at once, without the walk-off. The id is reset below, so later lookups
    // give null.
    narrator->Die();
    mNarratorState = NarratorState::None;
    mNarratorReanimId = 0;
    mNarratorMessage = -1;
    mNarratorText.clear();
    NarratorStopVoices();
}

void FenkApp::NarratorStopTalking() {
    Reanimation* narrator = NarratorReanimation();
    if (mNarratorState == NarratorState::Handing) NarratorDropHeldItem();
    if (narrator != nullptr) narrator->SetTrackImageOverride("doda_mouths", nullptr);
    const bool talking = mNarratorState == NarratorState::Talking || mNarratorState == NarratorState::Handing ||
                         mNarratorState == NarratorState::Holding;
    // A narrator that is entering or leaving keeps its animation and state; only its text and
    // voice are cut off.
    if (talking && narrator != nullptr) {
        narrator->PlayAnim("anim_idle", ReanimLoopType::Loop, kIdleBlend, kTalkRate);
        mNarratorState = NarratorState::Idle;
    }
    mNarratorMessage = -1;
    mNarratorText.clear();
    NarratorStopVoices();
}

void FenkApp::DrawNarrator(Kavo::Graphics* g, bool smallFont) {
    Reanimation* narrator = NarratorReanimation();
    if (narrator == nullptr) return;
    if (!mNarratorText.empty()) {
        // The start values are shifted by each branch below: the bubble ends up at 290, 180
        // normally and at 250, 202 with the store open.
        int32_t x = 460;
        int32_t y = 150 + 130;
        int32_t width = 260;
        Kavo::Image* bubble = IMAGE_STORE_SPEECHBUBBLE;
        if (GetDialog(kStoreDialog) != nullptr) {
            x -= 210;
            y -= 78;
            width = 185;
            if (bubble != nullptr) {
                // The narrow bubble is joined from two slices of the picture, the left 64 units
                // and the right 134, which makes 198 instead of the full width.
                g->DrawImage(bubble, ScaleByArtScale(x), ScaleByArtScale(y),
                             Kavo::TRect<int32_t>{0, 0, ScaleByArtScale(64), bubble->GetHeight()});
                g->DrawImage(bubble, ScaleByArtScale(x + 64), ScaleByArtScale(y),
                             Kavo::TRect<int32_t>{bubble->GetWidth() - ScaleByArtScale(134), 0, ScaleByArtScale(134),
                                                  bubble->GetHeight()});
            }
        } else {
            x -= 170;
            y -= 100;
            if (bubble != nullptr) g->DrawImage(bubble, ScaleByArtScale(x), ScaleByArtScale(y));
        }
        if (IMAGE_STORE_SPEECHBUBBLE_TIP != nullptr) {
            g->DrawImage(IMAGE_STORE_SPEECHBUBBLE_TIP, ScaleByArtScale(x + 30), ScaleByArtScale(y + 158));
        }
        Kavo::TRect<int32_t> rect{ScaleByArtScale(x + 8), ScaleByArtScale(y + 6), ScaleByArtScale(width),
                                  ScaleByArtScale(144)};
        // Works on a copy, because UpdateNarrator still needs the mouth tags in mNarratorText.
        std::wstring text = mNarratorText;
        if (Has(text, L"{SHAKE}")) {
            ReplaceFirst(text, L"{SHAKE}", L"");
            // Drawn anew at each call, so the text trembles while the bubble stays still.
            rect.x += RandomInt(2);
            rect.y += RandomInt(2);
        }
        // Read before the tag is taken out of the text in the next line.
        const bool tapLine = !Has(text, L"{NO_CLICK}");
        ReplaceFirst(text, L"{NO_CLICK}", L"");
        Kavo::Font* font = smallFont ? FONT_ONDRELVOSK12 : FONT_ONDRELVOSK16;
        if (font != nullptr) {
            DrawFormattedTextInRect(g, text, rect, font, Kavo::Color::Black, TextJustify::CenterMiddle, false, true,
                                    true);
        }
        if (tapLine && FONT_PICO129 != nullptr) {
            DrawStringJustified(g, L"[TAP_TO_CONTINUE]", rect.x + rect.width / 2, ScaleByArtScale(y + 142),
                                FONT_PICO129, Kavo::Color::Black, TextJustify::Center);
        }
    }
    // Drawn after the bubble, so the narrator lies on top of it. This also happens when there is
    // no text.
    narrator->Draw(g);
}

void FenkApp::NarratorShowAnswerButtons() {
    const auto make = [this](std::unique_ptr<Kavo::HyperlinkWidget>& button, int32_t id, const wchar_t* label,
                             int32_t x, int32_t y) {
        // Each link is built at its first use and kept. Later calls skip this block, so label,
        // font and size stay as they were first set.
        if (button == nullptr) {
            button = std::make_unique<Kavo::HyperlinkWidget>(id, this);
            button->mLabel = StringTable::Translate(label);
            button->SetFont(FONT_ONDRELVOSK12);
            button->mColor = Kavo::Color::Black;
            button->mOverColor = Kavo::Color(0, 0, 255);
            button->mUnderlineSize = 1;
            button->mUnderlineOffset = 1;
            const int32_t width = FONT_ONDRELVOSK12 != nullptr ? FONT_ONDRELVOSK12->StringWidth(button->mLabel) : 0;
            const int32_t height = FONT_ONDRELVOSK12 != nullptr ? FONT_ONDRELVOSK12->GetHeight() : 0;
            // The padding is added on both sides to widen the area that can be tapped: a label 40
            // wide gives a link 70 wide.
            button->Resize(ScaleByArtScale(x), ScaleByArtScale(y), width + 2 * kButtonPadding,
                           height + 2 * kButtonPadding);
        }
        button->SetVisible(true);
        button->SetDisabled(false);
        // A link that already has a parent is not added again. The manager gets a plain pointer,
        // while the application keeps ownership.
        if (mWidgetManager != nullptr && button->GetParentContainer() == nullptr)
            mWidgetManager->AddWidget(button.get());
    };
    make(mNarratorYesButton, kYesButtonId, L"[DIALOG_BUTTON_YES]", 344, 290);
    make(mNarratorNoButton, kNoButtonId, L"[DIALOG_BUTTON_NO]", 469, 290);
}
