/*
 * Shows the board's advice messages and steps the tutorials, whose stage is the number in
 * state.tutorialState. SetTutorialState runs a stage's entry actions and then stores its number;
 * UpdateTutorial counts state.tutorialTimer down and shows the follow-up messages when it reaches
 * zero. Messages go through DisplayAdvice, which records the current id so that ClearAdvice can
 * tell whose message is up. OnMessageFinished and ShowZeroMalletsTutorial each end one stage by
 * writing state.tutorialState directly.
 */
#include "game/app/FenkGameState.h"
#include "game/app/LayoutConstants.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"

// Static, so one flag serves every board of the run: a board started later does not repeat the
// reminder.
bool Board::sSunflowerReminderShown = false;

namespace {

using enum TutorialState;
constexpr int32_t kSunflowerReminderAdvice = 67;
/// The reminder comes from this wave on, while fewer sunflowers than these stand and were planted.
constexpr int32_t kSunflowerReminderWave = 5;
constexpr int32_t kSunflowerReminderStanding = 3;
constexpr int32_t kSunflowerReminderPlanted = 5;
constexpr int32_t kSunflowerReminderTimer = 500;
/// Where the tutorials' pointer stands on a packet, and on the shovel button, in layout units.
constexpr int32_t kPacketPointerX = 10;
constexpr int32_t kPacketPointerY = 24;
constexpr int32_t kShovelPointerX = 15;
constexpr int32_t kShovelPointerY = 50;
constexpr int32_t kMoreSunflowersAdvice = 60;
constexpr int32_t kSlotMachineAdvice = 40;
constexpr int32_t kLastStandShovelTutorial = 36;
constexpr int32_t kZeroMalletsTutorial = 35;
constexpr int32_t kIntroMessageAfterShovel = 37;

int32_t Number(TutorialState tutorial) {
    return static_cast<int32_t>(tutorial);
}

}  // namespace

// An id from 0 to kAdviceCount - 1 is shown once: the first call sets its flag in adviceShown and
// later calls return before they touch the label. An id outside that range, such as -1, has no
// flag and replaces the message on every call.
void Board::DisplayAdvice(const std::wstring& text, MessageStyle style, int32_t adviceId) {
    if (adviceId >= 0 && adviceId < kAdviceCount) {
        bool& shown = state.adviceShown[static_cast<size_t>(adviceId)];
        if (shown) return;
        shown = true;
    }
    messageWidget->SetLabel(text, style);
    messageWidget->SetListener(this);
    state.adviceId = adviceId;
}

// The flag has to be cleared first, since DisplayAdvice would otherwise return early for an id
// that was already shown.
void Board::DisplayAdviceAgain(const std::wstring& text, MessageStyle style, int32_t adviceId) {
    if (adviceId >= 0 && adviceId < kAdviceCount) state.adviceShown[static_cast<size_t>(adviceId)] = false;
    DisplayAdvice(text, style, adviceId);
}

// Passing -1 clears whatever message is up. The flag in adviceShown stays set, so a cleared advice
// does not come back through DisplayAdvice.
void Board::ClearAdvice(int32_t adviceId) {
    // An older cause never takes a newer message away.
    if (adviceId != -1 && adviceId != state.adviceId) return;
    messageWidget->ClearLabel();
    state.adviceId = -1;
}

void Board::ClearAdviceImmediately() {
    ClearAdvice(-1);
    messageWidget->remaining = 0;
}

// The number is stored last, so the entry actions still see the former stage in
// state.tutorialState. A number without a case has no entry actions and is just stored; setting
// the same stage again repeats them.
void Board::SetTutorialState(int32_t tutorialState) {
    const bool noPlant = plants.LiveCount() == 0;
    switch (static_cast<TutorialState>(tutorialState)) {
        case Level1PickUpPeashooter:
            if (noPlant) {
                PointAtPacket(0);
                DisplayAdvice(L"[ADVICE_CLICK_SEED_PACKET]", MessageStyle::TutorialLevel1Stay, -1);
            } else {
                DisplayAdvice(L"[ADVICE_ENOUGH_SUN]", MessageStyle::TutorialLevel1Stay, -1);
                // UpdateTutorial counts these 400 down and then shows the click message and the
                // packet pointer, which this branch leaves out.
                state.tutorialTimer = 400;
            }
            break;
        case Level1PlantPeashooter:
            // Minus one means no timer: UpdateTutorial counts down only above 0 and acts only at
            // exactly 0.
            state.tutorialTimer = -1;
            ClearSeedPacketPickEffect();
            if (noPlant) {
                DisplayAdvice(L"[ADVICE_CLICK_ON_GRASS]", MessageStyle::TutorialLevel1Stay, -1);
            } else {
                ClearAdvice(-1);
            }
            break;
        case Level1RefreshPeashooter:
            DisplayAdvice(L"[ADVICE_PLANTED_PEASHOOTER]", MessageStyle::TutorialLevel1Stay, -1);
            state.sunCountdown = 400;
            break;
        case Level1Completed:
            DisplayAdvice(L"[ADVICE_ZOMBIE_ONSLAUGHT]", MessageStyle::TutorialLevel1, -1);
            state.zombieCountdown = 100;
            state.zombieCountdownStart = 100;
            break;
        case Level2PickUpSunflower:
        case MoreSunflowersPickUp:
            PointAtPacket(1);
            break;
        case Level2PlantSunflower:
        case Level2RefreshSunflower:
        case MoreSunflowersPlant:
        case MoreSunflowersRefresh:
            ClearSeedPacketPickEffect();
            break;
        case Level2Completed:
            // Once the first wave has come, the running countdown is left alone.
            if (state.currentWave == 0) {
                state.zombieCountdown = 1000;
                state.zombieCountdownStart = 1000;
            }
            break;
        case SlotMachinePull:
            DisplayAdvice(L"[ADVICE_SLOT_MACHINE_PULL]", MessageStyle::SlotMachine, kSlotMachineAdvice);
            break;
        default:
            switch (tutorialState) {
                case 14:
                    ClearAdvice(kSlotMachineAdvice);
                    break;
                case 15:
                    DisplayAdvice(L"[ADVICE_CLICK_SHOVEL]", MessageStyle::HintStay, -1);
                    ShowSeedPacketPickEffect(GetShovelButtonRect().x + ScaleByArtScale(kShovelPointerX),
                                             ScaleByArtScale(kShovelPointerY));
                    break;
                case 16:
                    DisplayAdvice(L"[ADVICE_CLICK_PLANT]", MessageStyle::HintStay, -1);
                    ClearSeedPacketPickEffect();
                    break;
                case 17:
                    DisplayAdvice(L"[ADVICE_KEEP_DIGGING]", MessageStyle::HintStay, -1);
                    break;
                case 18:
                    ClearAdvice(-1);
                    break;
                case kLastStandShovelTutorial:
                    DisplayAdvice(L"[TUTORIAL_LASTSTAND_SHOVEL]", MessageStyle::HintLowLong, -1);
                    break;
                default:
                    break;
            }
            break;
    }
    state.tutorialState = tutorialState;
}

void Board::UpdateTutorial() {
    // The timer stops at 0 and stays there, so each handler below sets it to -1; otherwise its
    // message would be set again on every call.
    if (state.tutorialTimer > 0) --state.tutorialTimer;
    const int32_t tutorial = state.tutorialState;
    if (tutorial == Number(Level1PickUpPeashooter) && state.tutorialTimer == 0) {
        DisplayAdvice(L"[ADVICE_CLICK_PEASHOOTER]", MessageStyle::TutorialLevel1Stay, -1);
        PointAtPacket(0);
        state.tutorialTimer = -1;
    }
    if (tutorial >= Number(Level2PickUpSunflower) && tutorial <= Number(Level2RefreshSunflower)) {
        if (state.tutorialTimer == 0) {
            DisplayAdvice(L"[ADVICE_PLANT_SUNFLOWER2]", MessageStyle::TutorialLevel2, -1);
            state.tutorialTimer = -1;
        } else if (state.zombieCountdown == 750 && state.currentWave == 0) {
            DisplayAdvice(L"[ADVICE_PLANT_SUNFLOWER3]", MessageStyle::TutorialLevel2, -1);
        }
    }
    if (tutorial >= 9 && tutorial <= 11 && state.tutorialTimer == 0) {
        DisplayAdvice(L"[ADVICE_PLANT_SUNFLOWER5]", MessageStyle::TutorialLater, kMoreSunflowersAdvice);
        state.tutorialTimer = -1;
    }
    const int32_t level = state.level;
    const bool reminderLevel = level == 3 || level == 4 || level == 6 || level == 7;
    // All conditions must hold in the same call. On level 4 at wave 5 with 2 sunflowers standing,
    // a rudivuCreated of 4 still brings the reminder and 5 no longer does.
    if (!app->HasFinishedAdventure() && reminderLevel && tutorial == Number(None) &&
        state.currentWave >= kSunflowerReminderWave && !sSunflowerReminderShown && CanPickUpSecondPacket() &&
        CountRudivuOfType(SeedType::SUNFLOWER) < kSunflowerReminderStanding &&
        state.rudivuCreated < kSunflowerReminderPlanted) {
        DisplayAdvice(L"[ADVICE_PLANT_SUNFLOWER4]", MessageStyle::TutorialLaterStay, kSunflowerReminderAdvice);
        sSunflowerReminderShown = true;
        SetTutorialState(Number(MoreSunflowersPickUp));
        // When these ticks run out while the stage lies between 9 and 11, the check above shows
        // its follow-up advice.
        state.tutorialTimer = kSunflowerReminderTimer;
    }
}

// Packet positions are relative to the seed bank, so the bank's own corner is added. An index
// outside the slots is ignored.
void Board::PointAtPacket(int32_t index) {
    if (index < 0 || index >= SeedBank::kPacketSlots) return;
    const SeedPacket& packet = seedBank->seedPackets[static_cast<size_t>(index)];
    ShowSeedPacketPickEffect(seedBank->x + packet.x + ScaleByArtScale(kPacketPointerX),
                             seedBank->y + packet.y + ScaleByArtScale(kPacketPointerY));
}

// Acts only in the last-stand shovel stage. The application's save function is preferred where one
// is set; otherwise the profile saves itself.
void Board::OnMessageFinished() {
    if (state.tutorialState != kLastStandShovelTutorial) return;
    state.tutorialState = 0;
    if (PlayerProfile* profile = app->mPlayerInfo; profile != nullptr) {
        profile->introMessageState = kIntroMessageAfterShovel;
        if (carry->saveProfile) {
            carry->saveProfile();
        } else {
            profile->Save();
        }
    }
}

// Works once per stage: the number is set to 0 here, so a second call returns at the first line.
void Board::ShowZeroMalletsTutorial() {
    if (state.tutorialState != kZeroMalletsTutorial) return;
    state.tutorialState = 0;
    state.tutorialTimer = 0;
    ClearSeedPacketPickEffect();
    DisplayAdvice(L"[TUTORIAL_MALLET_ZERO_MALLETS_2]", MessageStyle::HintLong, -1);
}
