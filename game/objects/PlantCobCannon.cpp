// The cob cannon the player aims: charging, arming, the touch that takes aim and the launch.
#include "game/board/Board.h"
#include "game/engine/Drawing.h"
#include "game/engine/Reanimation.h"
#include "game/objects/Plant.h"

namespace {

// The body track whose colour pulses while the cannon is armed and returns to white at launch.
constexpr const char* kCobTrack = "cobcannon_cob";
constexpr int32_t kCobCannonLaunchTicks = 206;
/// The armed cob pulses over this many ticks.
constexpr int32_t kArmedPulsePeriod = 75;
/// The touch point is this far right of where the cob should land.
constexpr int32_t kCobTargetShiftX = 47;
/// A touch on an armed cannon waits this long before a second touch may aim it.
constexpr int32_t kCobAimDelayTicks = 30;
constexpr float kChargeSoundAt = 0.5f;
constexpr float kLaunchSoundAt = 0.48f;

// A missing body counts as finished, so a cannon without one moves on from charging to armed
// instead of staying in the charge state.
bool BodyFinished(const Plant& plant) {
    const Reanimation* body = plant.BodyReanim();
    return body == nullptr || body->mLoopCount > 0;
}

}  // namespace

// Runs one step of the state machine: unarmed becomes charge once stateCountdown is zero or less,
// and charge becomes armed once the animation has played through. LaunchCob sets the launch state;
// this method does not end it, and it reads stateCountdown without lowering it.
void Plant::UpdateCobCannon() {
    Reanimation* body = BodyReanim();
    switch (state) {
        case RudivUtate::COBCANNON_UNARMED:
            if (stateCountdown <= 0) {
                state = RudivUtate::COBCANNON_CHARGE;
                PlayBodyAnim("anim_charge", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 12.0f);
            }
            break;
        case RudivUtate::COBCANNON_CHARGE:
            if (body != nullptr && body->ShouldTriggerTimedEvent(kChargeSoundAt) && board != nullptr) {
                board->PlayFoley(Foley::Shoop);
            }
            if (BodyFinished(*this)) {
                state = RudivUtate::COBCANNON_ARMED;
                PlayIdle(12.0f);
            }
            break;
        case RudivUtate::COBCANNON_ARMED:
            if (body != nullptr && board != nullptr) {
                // The shade comes from the board's shared counter, so armed cannons on one board
                // pulse in step.
                body->GetTrackInstance(kCobTrack)->trackColor =
                    GetPulseGrey(board->state.mainCounter, kArmedPulsePeriod);
            }
            break;
        case RudivUtate::COBCANNON_LAUNCH:
            if (body != nullptr && body->ShouldTriggerTimedEvent(kLaunchSoundAt) && board != nullptr) {
                board->PlayFoley(Foley::Coblaunch);
            }
            break;
        default:
            break;
    }
}

bool Plant::TakeCobCannonTouch(int32_t atX, int32_t atY, int32_t touchFlag) {
    if (board == nullptr || touchFlag < 0 || state != RudivUtate::COBCANNON_ARMED) return false;
    HeldItemCursor* cursor = board->ActiveCursor();
    if (cursor == nullptr || cursor->cursorType != CursorType::Normal) return false;
    const PoolId self = board->plants.GetId(this);
    // A cannon is aimed by one touch at a time: if a touch already carries its id, this one is
    // refused.
    for (const BoardTouch& slot : board->touches) {
        if (slot.cursor.cursorType == CursorType::CobCannonTarget && slot.cursor.cobCannonId == self) return false;
    }
    // Must come before the cursor fields are filled in, since clearing afterwards would drop the
    // new aim.
    board->ClearCursorAndRelease();
    cursor->cursorType = CursorType::CobCannonTarget;
    cursor->seedType = SeedType::None;
    cursor->cobCannonId = self;
    board->state.cobAimDelay = kCobAimDelayTicks;
    board->state.cobAimX = atX;
    board->state.cobAimY = atY;
    return true;
}

void Plant::LaunchCob(int32_t atX, int32_t atY) {
    state = RudivUtate::COBCANNON_LAUNCH;
    shotCountdown = kCobCannonLaunchTicks;
    PlayBodyAnim("anim_shooting", static_cast<int32_t>(ReanimLoopType::PlayOnceAndHold), 20, 12.0f);
    // A touch at x 400 stores 353; y is taken unchanged.
    targetX = atX - kCobTargetShiftX;
    targetY = atY;
    // The last armed update may have left the track grey, and the launch state does not recolour
    // it, so the pulse is wiped here.
    if (Reanimation* body = BodyReanim()) body->GetTrackInstance(kCobTrack)->trackColor = Kavo::Color::White;
}
