/*
 * Drives the garden's pet, and then the tool bank and hover highlight, through the board fixture
 * and checks what ends up in the profile, the pet's state and the hit test. Tests mostly fill the
 * profile first, call Open(), then move the fixture's clock `now` by hand and run garden updates
 * so the pet can react. The pet's times live in the profile as clock seconds, so waking, sleeping
 * and chocolate all come down to the distance between a stored word and `now`. Pet and touch
 * positions are in device pixels, while coins and plants are converted with the art scale.
 */
#include "game/app/LayoutConstants.h"
#include "tests/game/garden/GardenBoardFixture.h"

#include <utility>
#include <vector>

// The pet on the board: its first placing, its way to the sleeping line, waking by a tap or chocolate, its trail,
// the coins it picks up; and the tool bank's slots it shares the hit test with.

namespace {

using namespace garden_test;

// Indices into profile.purchases. The pet's entry is 1 when just bought and afterwards holds the
// second of its last wake. The chocolate and fertilizer entries hold 1000 plus the amount left, so
// 1003 is three pieces and 1000 is bought but empty.
constexpr size_t kPetEntry = 27;
constexpr size_t kChocolateEntry = 29;
constexpr size_t kFertilizerEntry = 21;
constexpr size_t kGloveEntry = 24;

class GardenPet : public GardenBoard {
protected:
    // Set before Open(), so the pet is owned but has no wake time yet; a test that needs an older
    // wake overwrites the entry.
    GardenPet() { profile.purchases[kPetEntry] = 1; }
    GridItem& Pet() {
        // Looked up anew on each call, because leaving the garden removes the pet. One must be
        // placed when this is called.
        GridItem* pet = garden.FindPet();
        EXPECT_NE(pet, nullptr);
        return *pet;
    }
    /// One garden update with the clock a hundredth of a second on, in whole seconds.
    void Run(int32_t updates, int32_t perSecond = 100) {
        for (int32_t i = 0; i < updates; ++i) {
            garden.Update();
            // The clock moves after the update, and the count starts over with each call: Run(1)
            // leaves `now` alone, Run(250) adds two seconds. A perSecond above the number of
            // updates holds the clock still.
            if ((i + 1) % perSecond == 0) ++now;
        }
    }
    int32_t State() { return Pet().gridItemState; }
};

TEST_F(GardenPet, PlacedFirstItWakesThenSleepsOnItsLineAfterThreeMinutes) {
    Add(kPeashooter, 0, 0, GardenKind::Main, 3);
    Open();
    EXPECT_EQ(profile.purchases[kPetEntry], static_cast<int32_t>(kNoon)) << "the first placing is its first wake";
    EXPECT_EQ(profile.progressWords[static_cast<size_t>(ProgressWord::PetPlaced)], 1);
    EXPECT_EQ(State(), static_cast<int32_t>(PetState::CrawlLeft));
    // The limit is inclusive: 180 seconds after the wake it is still awake, at 181 it is not.
    now = kNoon + 180;
    EXPECT_TRUE(garden.IsPetAwake());
    Run(1);
    EXPECT_NE(State(), static_cast<int32_t>(PetState::Asleep));
    now = kNoon + 181;
    EXPECT_FALSE(garden.IsPetAwake());
    // Put above the sleeping line, so that it has to walk down before it may lie down.
    Pet().posY = 100.0f;
    // Calls Update() directly to keep the clock at 181 seconds; the cap of 2000 ends the loop if
    // the pet never falls asleep.
    for (int32_t i = 0; i < 2000 && State() != static_cast<int32_t>(PetState::Asleep); ++i) garden.Update();
    EXPECT_EQ(State(), static_cast<int32_t>(PetState::Asleep));
    EXPECT_GE(Pet().posY, static_cast<float>(kZenGardenClampY));
    EXPECT_NE(board->messageWidget->GetText().find(L"ADVICE_DORIZO_SLEEPING"), std::wstring::npos);

    // Left and entered again, it comes back asleep on the line where it lay.
    const auto y = static_cast<int32_t>(Pet().posY);
    // Leaving removes the pet and saves its height as a whole number, which is why y was read and
    // truncated beforehand.
    garden.LeaveGarden(false);
    EXPECT_EQ(garden.FindPet(), nullptr);
    EXPECT_EQ(profile.progressWords[ZenGarden::kPetYWord], y);
    garden.PlacePet();
    EXPECT_EQ(State(), static_cast<int32_t>(PetState::Asleep));
}

TEST_F(GardenPet, ATapWithNothingHeldWakesTheSleepingPet) {
    // Marked as placed before, so Open() does not count as a first wake. With the last wake 1000
    // seconds back, well past the 180, it starts asleep.
    profile.progressWords[static_cast<size_t>(ProgressWord::PetPlaced)] = 1;
    profile.progressWords[ZenGarden::kPetXWord] = 300;
    profile.progressWords[ZenGarden::kPetYWord] = 210;
    profile.purchases[kPetEntry] = static_cast<int32_t>(kNoon - 1000);
    Open();
    ASSERT_EQ(State(), static_cast<int32_t>(PetState::Asleep));
    ASSERT_NE(board->messageWidget->GetText().find(L"ADVICE_DORIZO_SLEEPING"), std::wstring::npos);
    // The hit rectangle's offset is subtracted from the pet's position, and 5 more lands just
    // inside its corner. The same point moved 100 to the left misses.
    const int32_t x = static_cast<int32_t>(Pet().posX) - kZenPetHitRect.x + 5;
    const int32_t y = static_cast<int32_t>(Pet().posY) - kZenPetHitRect.y + 5;
    EXPECT_FALSE(garden.OnGardenTouch(x - 100, y)) << "a tap beside the pet is the board's";
    EXPECT_TRUE(garden.OnGardenTouch(x, y));
    EXPECT_EQ(profile.purchases[kPetEntry], static_cast<int32_t>(kNoon));
    EXPECT_EQ(profile.progressWords[static_cast<size_t>(ProgressWord::PetWoken)], 1);
    EXPECT_EQ(board->state.adviceId, -1) << "the sleeping advice goes";
    // The tap stores the wake time; the states follow with the updates, one spent emerging and the
    // next already crawling. Neither update moves the clock.
    Run(1);
    EXPECT_EQ(State(), static_cast<int32_t>(PetState::Emerging));
    Run(1);
    EXPECT_EQ(State(), static_cast<int32_t>(PetState::CrawlLeft));
}

TEST_F(GardenPet, AtTheHighArtChocolateSparklesOverThePetAtTheArtsPixels) {
    profile.purchases[kChocolateEntry] = 1003;
    // Chosen before Open(), so the board and pet are laid out at this art scale.
    ChooseAndApplyArtResolution(2048, 1536);
    std::vector<std::pair<float, float>> sparkles;
    // Records where each pickup sparkle is asked for and returns null, so no particle system is
    // made.
    carry.addParticleSystem = [&sparkles](float x, float y, int32_t, ParticleType type) -> ParticleSystem* {
        if (type == ParticleType::PRESENTPICKUP) sparkles.emplace_back(x, y);
        return nullptr;
    };
    Open();
    garden.FeedPetChocolate();
    const GridItem& pet = Pet();
    // Copied by value while the pet still exists, since the board is destroyed before the
    // comparison.
    const std::pair<float, float> expected{pet.posX + 80.0f, pet.posY + 60.0f};
    board.reset();
    state.mBoard = nullptr;
    // The layout constants outlive this test, so they are set up again once the board is gone. The
    // comparison below also demands exactly one sparkle.
    InitLayoutConstants();
    EXPECT_EQ(sparkles, std::vector{expected});
}

TEST_F(GardenPet, ChocolateKeepsItAwakeAnHourAndItsTrailShort) {
    profile.purchases[kChocolateEntry] = 1003;
    Open();
    now = kNoon + 500;
    ASSERT_FALSE(garden.IsPetAwake());
    // The hit test depends on the tool held by the active touch, so chocolate has to be in hand
    // before the pet can be a target.
    board->touches[0].touchId = 1;
    board->touches[0].cursor.cursorType = CursorType::Chocolate;
    board->activeTouch = &board->touches[0];
    GridItem& pet = Pet();
    const int32_t x = static_cast<int32_t>(pet.posX) - kZenPetHitRect.x + 5;
    const int32_t y = static_cast<int32_t>(pet.posY) - kZenPetHitRect.y + 5;
    HitResult hit;
    board->MouseHitTest(x, y, hit);
    ASSERT_EQ(hit.kind, HitKind::GardenPet) << "a pet not on chocolate is a target for it";
    garden.UseToolAt(x, y, CursorType::Chocolate);
    EXPECT_EQ(profile.purchases[kChocolateEntry], 1002);
    EXPECT_TRUE(garden.IsPetChocolateActive());
    board->MouseHitTest(x, y, hit);
    EXPECT_NE(hit.kind, HitKind::GardenPet) << "on chocolate it takes no more";
    board->touches[0].cursor.Clear();

    now = kNoon + 500 + 3599;
    EXPECT_TRUE(garden.IsPetAwake());
    // Forty updates stay below the 1000 per second, so the clock remains one second inside the
    // chocolate's hour while the trail fills.
    Run(40, 1000);
    EXPECT_EQ(pet.motionTrailCount, GridItem::kTrailPoints) << "the trail holds twelve places";
    // A coin lying behind it becomes its goal: it turns, and the turn empties the trail.
    Coin* coin = board->AddCoin(0, 0, CoinType::Silver, CoinMotion::FromPlant);
    ASSERT_NE(coin, nullptr);
    // The coin must lie behind the pet whichever way it crawls: with the pet at 500, that is 200
    // when it faces right and 800 when it faces left.
    const bool facesRight = pet.gridItemState == static_cast<int32_t>(PetState::CrawlRight);
    ASSERT_TRUE(facesRight || pet.gridItemState == static_cast<int32_t>(PetState::CrawlLeft));
    pet.posX = 500.0f;
    coin->posX = static_cast<float>(UnscaleByArtScale(facesRight ? 200 : 800));
    coin->posY = static_cast<float>(UnscaleByArtScale(static_cast<int32_t>(pet.posY)));
    // Ground height equals the coin's own height, so it counts as lying there rather than falling.
    coin->groundY = static_cast<int32_t>(coin->posY);
    // Called directly, so no movement comes between placing the coin and choosing it.
    garden.ChoosePetGoal(pet);
    EXPECT_EQ(pet.gridItemState, static_cast<int32_t>(facesRight ? PetState::TurnLeft : PetState::TurnRight));
    EXPECT_EQ(pet.motionTrailCount, 0);
    now = kNoon + 500 + 3600 + 180;
    EXPECT_FALSE(garden.IsPetAwake());
}

TEST_F(GardenPet, ACrawlingPetPicksUpTheCoinsItReaches) {
    Open();
    GridItem& pet = Pet();
    pet.posX = 400.0f;
    pet.posY = 150.0f;
    // Coin points stand 10 below the coin, in device pixels.
    Coin* near = board->AddCoin(0, 0, CoinType::Gold, CoinMotion::FromPlant);
    Coin* far = board->AddCoin(0, 0, CoinType::Silver, CoinMotion::FromPlant);
    ASSERT_TRUE(near != nullptr && far != nullptr);
    // The near coin's point is at 130 + 10 = 140, ten above the pet at 150 and level with it
    // sideways; the far one is 300 to the right, out of reach.
    near->posX = static_cast<float>(UnscaleByArtScale(400));
    near->posY = static_cast<float>(UnscaleByArtScale(130));
    far->posX = static_cast<float>(UnscaleByArtScale(700));
    far->posY = near->posY;
    Run(1);
    int32_t collected = 0;
    for (const Coin& coin : board->coins.Live()) collected += coin.isBeingCollected ? 1 : 0;
    EXPECT_EQ(collected, 1);
}

TEST_F(GardenPet, AClockTurnedBackPutsThePetToSleep) {
    Open();
    profile.progressWords[ZenGarden::kPetChocolateTimeWord] = static_cast<int32_t>(kNoon);
    // The stored wake and chocolate times now lie ten seconds in the future. The update resets
    // both, and 2 read as a wake time is long past, so the pet sleeps.
    now = kNoon - 10;
    Run(1);
    EXPECT_EQ(profile.purchases[kPetEntry], 2);
    EXPECT_EQ(profile.progressWords[ZenGarden::kPetChocolateTimeWord], 0);
    EXPECT_FALSE(garden.IsPetAwake());
}

TEST_F(GardenBoard, TheToolBankShowsBoughtSlotsInOrderAndAnswersAfterThirtyUpdates) {
    profile.purchases[kFertilizerEntry] = 1000;  // bought and used up: its slot stays
    profile.purchases[kGloveEntry] = 1;
    Open();
    const Kavo::TRect<int32_t> can = board->GetToolBankRect(6);
    const Kavo::TRect<int32_t> fertilizer = board->GetToolBankRect(7);
    const Kavo::TRect<int32_t> glove = board->GetToolBankRect(11);
    // Slots are packed by what is owned: the glove, index 11, stands two steps from the can at
    // index 6, right after the fertilizer.
    EXPECT_EQ(fertilizer.x, can.x + kZenToolSlotWidth + kZenToolSlotGap);
    EXPECT_EQ(glove.x, fertilizer.x + kZenToolSlotWidth + kZenToolSlotGap) << "the missing slots take no room";
    EXPECT_EQ(board->GetZenToolBankSize().width, 3 * kZenToolSlotWidth);
    HitResult hit;
    board->MouseHitTest(glove.x + 5, glove.y + 5, hit);
    EXPECT_EQ(hit.kind, HitKind::Nothing) << "the bank waits for the garden to settle";
    // One more than thirty, so the waiting time is over whichever side of the limit counts.
    for (int32_t i = 0; i < 31; ++i) garden.Update();
    board->MouseHitTest(glove.x + 5, glove.y + 5, hit);
    EXPECT_EQ(hit.kind, HitKind::Glove);
    // The last column inside the slot, which shows that its full width answers.
    board->MouseHitTest(fertilizer.x + fertilizer.width - 1, fertilizer.y + 1, hit);
    EXPECT_EQ(hit.kind, HitKind::Fertilizer);

    // The sell tool: once the adventure is finished, but not while the introduction runs.
    EXPECT_FALSE(board->IsZenToolAvailable(12));
    profile.adventureCompletions = 1;
    EXPECT_TRUE(board->IsZenToolAvailable(12));
    garden.introActive = true;
    EXPECT_FALSE(board->IsZenToolAvailable(12));
    garden.introActive = false;
}

TEST_F(GardenBoard, TheHeldToolsHighlightThePlantTheyWouldActOn) {
    const int32_t index = Add(kPeashooter, 2, 1, GardenKind::Main, 3);
    Open();
    Plant* plant = PlantOf(index);
    BoardTouch& touch = board->touches[0];
    touch.touchId = 1;
    // Touches are in device pixels and plants are not, so the point 40 inside the plant is scaled
    // first.
    touch.x = ScaleByArtScale(plant->x + 40);
    touch.y = ScaleByArtScale(plant->y + 40);
    board->activeTouch = &touch;
    for (const CursorType held : {CursorType::WateringCan, CursorType::Glove, CursorType::Shovel}) {
        touch.cursor.cursorType = held;
        garden.UpdateHover();
        EXPECT_TRUE(plant->highlighted) << static_cast<int32_t>(held);
    }
    // The finger stays where it is; only the empty hand makes UpdateHover() take the highlight
    // away.
    touch.cursor.cursorType = CursorType::Normal;
    garden.UpdateHover();
    EXPECT_FALSE(plant->highlighted);
}

}  // namespace
