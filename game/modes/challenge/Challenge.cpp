/*
 * Sets up the mode's rules object and holds its small helpers for the slot machine, the boss, the
 * wall-nut field and the shop. The constructor builds the machine's reanimation in slot machine
 * mode only and frees the vase slots. Code that needs the full application casts to it and does
 * nothing, or returns null, when the cast fails, so the rules also work over a bare game state.
 */
#include "game/modes/challenge/Challenge.h"

#include "game/modes/challenge/ChallengeRules.h"

#include "framework/app/KavoAppBase.h"
#include "game/app/FenkApp.h"
#include "game/app/LayoutConstants.h"
#include "game/board/Board.h"
#include "game/engine/EffectTypes.h"
#include "game/engine/Reanimation.h"

namespace {

// Layout values.
constexpr std::array<int32_t, 4> kSlotMachineRect = {137, 0, 410, 142};
constexpr int32_t kSlotMachineHandleWidth = 55;
constexpr int32_t kStoreDialog = 4;
constexpr int32_t kSlotMachineRenderOrder = 700000;
constexpr int32_t kWallnutFieldRows = 5;

}  // namespace

// The app pointer must be set before the body runs, since both the mode test and MakeSlotMachine
// read it.
Challenge::Challenge(FenkGameState* application, Board* owner) : app(application), board(owner) {
    if (app->mGameMode == GameMode::SlotMachine) MakeSlotMachine();
    ClearBreakingVases();
}

void Challenge::MakeSlotMachine() {
    auto* application = dynamic_cast<FenkApp*>(app);
    if (application == nullptr) return;  // a board over the game state alone makes no effects
    Reanimation* machine =
        application->AddReanimation(static_cast<float>(kSlotMachineRect[0]), static_cast<float>(kSlotMachineRect[1]),
                                    kSlotMachineRenderOrder, ReanimationType::SLOTMACHINE, true);
    if (machine == nullptr) return;
    // The machine's arms move only when its rules step it.
    machine->mOwnerUpdates = true;
    // With a rate of zero the machine stands still until a spin gives it one.
    machine->mAnimRate = 0.0f;
    // Keeps an id, not the pointer, so later use goes through a lookup that can come back null.
    machineReanimId = application->ReanimationGetId(machine);
}

void Challenge::SpawnBoss() {
    board->AddZombie(ZombieType::BOSS, 0);
}

void Challenge::PlantWallnutField() {
    for (int32_t column = 0; column < kCraterColumns; ++column) {
        for (int32_t row = 0; row < kWallnutFieldRows; ++row) {
            board->AddPlant(column, row, SeedType::WALLNUT, SeedType::None);
        }
    }
}

void Challenge::ClearBreakingVases() {
    // Column and row keep their old values; the zero id alone frees a slot.
    for (BreakingVase& vase : breakingVases) vase.reanimId = 0;
}

// The handle widens the rectangle to the right: 410 + 55 gives a width of 465.
std::array<int32_t, 4> Challenge::SlotMachineHitRect() const {
    return {kSlotMachineRect[0], kSlotMachineRect[1], kSlotMachineRect[2] + kSlotMachineHandleWidth,
            kSlotMachineRect[3]};
}

void Challenge::OnStoreClosed() {
    // The application closes the shop's dialog; with no other dialog open the board takes the focus and plays on.
    if (auto* application = dynamic_cast<Kavo::KavoAppBase*>(app)) application->KillDialog(kStoreDialog);
}

Reanimation* challenge_rules::TryGetReanimation(FenkGameState* app, uint32_t id) {
    auto* application = dynamic_cast<FenkApp*>(app);
    // Id 0 means no reanimation, so it is answered without a lookup.
    if (application == nullptr || id == 0) return nullptr;
    return application->ReanimationTryGet(id);
}
