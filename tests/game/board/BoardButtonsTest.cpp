/*
 * Plays touches, keys and tool gestures against a real Board and checks what comes of them. The
 * board asks the application for dialogs through RecordingState and for buttons, sounds and
 * effects through the hooks in BoardCarry, and both only note the request, so a test reads the
 * outcome from those records or from the board's state. Make has to come first, since it sets mode
 * and profile, builds the board and gives the buttons known places. A press goes through
 * TouchBegan, where the sounds of a press are made, and TouchEnded, where a button acts. Last
 * Stand tests load their level text before Make.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/foundation/Random.h"
#include "framework/graphics/images/MemoryImage.h"
#include "framework/widgets/Dialog.h"
#include "game/app/FenkGameState.h"
#include "game/app/LastStandLevels.h"
#include "game/app/PlayerProfile.h"
#include "game/board/Board.h"
#include "game/engine/EffectTypes.h"
#include "game/modes/bank/SeedBank.h"
#include "generated/resources/ResourceHandles.h"
#include "tests/game/app/ProfileFixture.h"

namespace {

/// A game state that records what the board asks of the application.
class RecordingState : public FenkGameState {
public:
    void OpenOptionsDialog(bool fromMenu) override { optionsOpened.push_back(fromMenu); }
    void ShowMalletPurchaseDialog() override { ++malletOffers; }
    // No box appears; the listener is kept so that a test can answer yes or no in the player's
    // place.
    void OpenYesNoBox(int32_t id, const std::wstring& header, const std::wstring& /*text*/,
                      FenkMessageBoxListener* listener) override {
        boxId = id;
        boxHeader = header;
        boxListener = listener;
    }
    int32_t CountOpenDialogs() const override { return openDialogs; }
    // Independent of CountOpenDialogs, so a test can have one particular dialog open while the
    // board still takes touches.
    bool IsDialogOpen(int32_t dialogId) const override { return dialogId == openDialogId; }
    void ReturnToMenu(bool toMainMenu) override { menuReturns.push_back(toMainMenu); }
    bool CanPause() const override { return pausable; }
    void DoPauseDialog() override { ++pauses; }
    void OpenLevelJumpDialog() override { ++levelJumps; }

    std::vector<bool> optionsOpened;
    std::vector<bool> menuReturns;
    int32_t malletOffers = 0;
    int32_t boxId = 0;
    std::wstring boxHeader;
    FenkMessageBoxListener* boxListener = nullptr;
    int32_t openDialogs = 0;
    int32_t openDialogId = -1;
    bool pausable = true;
    int32_t pauses = 0;
    int32_t levelJumps = 0;
};

// Drawing and updating are empty, so the buttons need no images and keep the place and flags that
// a test or the board gives them.
class PlainButton : public BoardButton {
public:
    void Draw(Kavo::Graphics* /*g*/) override {}
    void Update() override {}
};

const char* const kLastStandFile = R"(level 122
endless 0
background 1
sun 5000
stages 5
flags 2
wavesperflag 10
interval 2500
points 4 1.5
flagfactor 2.5
seeds 0 1 -1 7
zombie 0 0 1 1 4000 5 0.5 8000
graves 0 0 0
)";

/// Where the tests place the buttons: apart from each other and from the field.
constexpr Kavo::TRect<int32_t> kMenuRect{900, 2, 100, 40};
// Both rectangles lie in the same strip below the menu button: this one spans x 400 to 600 and the
// next 650 to 850, so a tap in the middle of one cannot reach the other.
constexpr Kavo::TRect<int32_t> kExtraRect{400, 700, 200, 50};
constexpr Kavo::TRect<int32_t> kViewRect{650, 700, 200, 50};

// Holds the application's side of the board for one test: profile, game state, hooks and their
// records. The constructor prepares all that does not depend on the mode; Make does the rest and
// may be called several times in a test, each call replacing the board, so references to the old
// board or its objects end there.
class BoardButtonTouches : public ::testing::Test {
protected:
    BoardButtonTouches() : host("buttons"), profile(&host) {
        profile.id = 7;
        state.mPlayerInfo = &profile;
        state.mGameScene = GameScene::Playing;
        // A fixed seed gives every run the same random numbers.
        Kavo::gRandom.Seed(99);
        carry.makeButton = [](BoardButtonRole /*role*/) { return std::make_unique<PlainButton>(); };
        carry.playSample = [this](int32_t sound) { sounds.push_back(sound); };
        carry.playFoley = [this](Foley kind) { foley.push_back(kind); };
        shovelBank.Reset(70, 72);
        savedShovelBank = IMAGE_SHOVELBANK;
        // The global handle points at a member of this fixture, so the destructor has to put the
        // old pointer back before the image goes.
        IMAGE_SHOVELBANK = &shovelBank;
    }
    ~BoardButtonTouches() override { IMAGE_SHOVELBANK = savedShovelBank; }
    Board& Make(GameMode mode, int32_t level = 4) {
        // The old board goes before mode and profile change under it.
        board.reset();
        state.mGameMode = mode;
        profile.level = level;
        // Counts as a player who has finished the adventure once; a test of first-time behaviour
        // sets this back to 0 after Make.
        profile.adventureCompletions = 1;
        board = std::make_unique<Board>(state, carry);
        board->state.level = level;
        // Every cell becomes grass, whatever the mode laid out.
        for (auto& column : board->state.gridSquareType) column.fill(static_cast<int32_t>(GridSquareType::Grass));
        Place(BoardButtonRole::Menu, kMenuRect);
        Place(BoardButtonRole::Extra, kExtraRect);
        Place(BoardButtonRole::ViewRivuvov, kViewRect);
        return *board;
    }
    void Place(BoardButtonRole role, const Kavo::TRect<int32_t>& rect) {
        // Not every mode has every button, so a missing one is passed over and Make can place all
        // three without asking.
        if (BoardButton* button = board->GetButton(role)) {
            button->mRect = rect;
            button->Show(true);
        }
    }
    void UseLastStandFile() {
        state.mLastStandLevels = std::make_unique<LastStandLevels>();
        ASSERT_TRUE(state.mLastStandLevels->Parse(kLastStandFile)) << state.mLastStandLevels->GetError();
    }
    static Kavo::Touch Finger(uint32_t id, int32_t x, int32_t y) {
        Kavo::Touch touch;
        touch.mPlatformTouch = id;
        touch.mX = x;
        touch.mY = y;
        return touch;
    }
    // Press and release at the same point with the same finger id, so both halves belong to one
    // touch.
    void Tap(int32_t x, int32_t y) {
        board->TouchBegan(Finger(1, x, y));
        board->TouchEnded(Finger(1, x, y));
    }
    static int32_t Middle(const Kavo::TRect<int32_t>& r, bool vertical) {
        // For the menu rectangle this gives 900 + 100 / 2 = 950 across and 2 + 40 / 2 = 22 down.
        return vertical ? r.y + r.height / 2 : r.x + r.width / 2;
    }
    Plant& PlantAt(SeedType seed, int32_t column, int32_t row) {
        // Takes a bare entry from the pool instead of planting, so the test decides what shares a
        // cell. Health is not set here; a test that depends on it sets it.
        Plant& plant = *board->plants.Alloc();
        plant.app = &state;
        plant.board = board.get();
        plant.seedType = seed;
        plant.column = column;
        plant.row = row;
        plant.x = board->GridToPixelX(column, row);
        plant.y = board->GridToPixelY(column, row);
        return plant;
    }
    /// Picks up the shovel and releases it over the plant's cell.
    void DigAt(const Plant& plant) {
        board->TouchBegan(Finger(3, 100, 30));
        // Puts the shovel in hand directly, so the button need not be shown, but only after a
        // touch has begun.
        board->PickUpTool(HitKind::Shovel);
        // The offset of 40 and 50 from the plant's corner brings the finger over its cell before
        // the release, which is what digs.
        board->TouchMoved(Finger(3, plant.x + 40, plant.y + 50));
        board->TouchEnded(Finger(3, plant.x + 40, plant.y + 50));
    }

    Kavo::MemoryImage shovelBank;
    Kavo::Image* savedShovelBank = nullptr;
    fenk_test::TestProfileHost host;
    PlayerProfile profile;
    RecordingState state;
    BoardCarry carry;
    // Declared after state and carry and therefore destroyed before them, because the board goes
    // on using both after it is built.
    std::unique_ptr<Board> board;
    std::vector<int32_t> sounds;
    std::vector<Foley> foley;
};

TEST_F(BoardButtonTouches, MoneyFliesToTheShopsCoinBankWhileTheShopIsOpen) {
    struct Case {
        int32_t openDialog;
        float x, y;
    };
    // Dialog 4 alone moves the target; -1 is no dialog, and 63 shows that just any open dialog
    // does not.
    for (const Case& c : {Case{-1, 30.0f, 720.0f}, Case{4, 815.0f, 700.0f}, Case{63, 30.0f, 720.0f}}) {
        Board& b = Make(GameMode::Adventure);
        state.openDialogId = c.openDialog;
        Coin& silver = *b.AddCoin(500, 300, CoinType::Silver, CoinMotion::Collect);
        // With this motion the coin is on its way from the start, without a touch.
        ASSERT_TRUE(silver.isBeingCollected);
        const float startX = silver.posX;
        const float startY = silver.posY;
        silver.Update();
        // A 21st of the way toward the target in one tick.
        EXPECT_NEAR(silver.posX, startX + (c.x - startX) / 21.0f, 0.01f) << c.openDialog;
        // In the first case a coin starting at 500, 300 would move to about 477.62, 320: a 21st of
        // -470 across and of 420 down.
        EXPECT_NEAR(silver.posY, startY + (c.y - startY) / 21.0f, 0.01f) << c.openDialog;
    }
    state.openDialogId = -1;
}

TEST_F(BoardButtonTouches, TheMenuButtonIsHitSoundsOnTouchDownAndOpensTheOptionsOnRelease) {
    Board& b = Make(GameMode::Adventure);
    const int32_t x = Middle(kMenuRect, false);
    const int32_t y = Middle(kMenuRect, true);
    HitResult hit;
    ASSERT_TRUE(b.MouseHitTest(x, y, hit));
    EXPECT_EQ(hit.kind, HitKind::MenuButton);

    b.TouchBegan(Finger(1, x, y));
    // The press alone makes this sound; the options are not asked for until the finger lifts.
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_GRAVEBUTTON});
    b.TouchEnded(Finger(1, x, y));
    EXPECT_EQ(state.optionsOpened, std::vector<bool>{false});
    EXPECT_EQ(sounds.back(), SOUND_PAUSE);

    // Over the game-over dialog the button opens nothing; with any dialog open the board takes no touch at all.
    state.openDialogId = kGameOverDialogId;
    Tap(x, y);
    // Still the one opening from the first press.
    EXPECT_EQ(state.optionsOpened.size(), 1u);
    state.openDialogs = 1;
    EXPECT_FALSE(b.CanInteract());
    EXPECT_FALSE(b.MouseHitTest(x, y, hit));
    // The result still held the menu button from the first hit test, so a refused test has to
    // overwrite it as well.
    EXPECT_EQ(hit.kind, HitKind::Nothing);
}

TEST_F(BoardButtonTouches, TheGardensMenuButtonLeavesForTheMenus) {
    Board& b = Make(GameMode::ZenGarden);
    Place(BoardButtonRole::Menu, kMenuRect);
    Tap(Middle(kMenuRect, false), Middle(kMenuRect, true));
    EXPECT_TRUE(state.optionsOpened.empty());
    EXPECT_EQ(state.menuReturns, std::vector<bool>{false});
    // The garden's button goes straight to the menus and leaves the reason for whoever handles the
    // end of the level.
    EXPECT_EQ(state.mLevelExitReason, LevelExitReason::ToMenu);
    (void)b;
}

TEST_F(BoardButtonTouches, TheShovelButtonNeedsTheBoardToTakeTouchesAndKeepsTheShovelInHand) {
    Board& b = Make(GameMode::Adventure);
    // Set by hand, as the button can be hit only while the shovel is shown.
    b.state.shovelShown = true;
    const Kavo::TRect<int32_t> shovel = b.GetShovelButtonRect();
    const int32_t x = Middle(shovel, false);
    const int32_t y = Middle(shovel, true);
    HitResult hit;
    ASSERT_TRUE(b.MouseHitTest(x, y, hit));
    EXPECT_EQ(hit.kind, HitKind::Shovel);

    b.TouchBegan(Finger(1, x, y));
    // The shovel is taken on touch down, into the first cursor slot.
    EXPECT_EQ(b.touches[0].cursor.cursorType, CursorType::Shovel);
    EXPECT_EQ(foley, std::vector<Foley>{Foley::Shovel});
    b.TouchEnded(Finger(1, x, y));
    // Lifting the finger over the button itself does not put the shovel down, so it can be used
    // with a second touch.
    EXPECT_TRUE(b.IsHoldingShovel());

    // A coin behind the button is what a touch reaches while the board takes none.
    b.DropShovelAndMallet();
    // Placed 20 left of and above the touch point, so that the point falls on the coin as well as
    // on the button.
    Coin* coin = b.AddCoin(x - 20, y - 20, CoinType::Silver, CoinMotion::Coin);
    ASSERT_NE(coin, nullptr);
    b.state.paused = true;
    hit = HitResult{};
    ASSERT_TRUE(b.MouseHitTest(x, y, hit));
    // While paused the shovel button is passed over and the hit test goes on to the coin.
    EXPECT_EQ(hit.kind, HitKind::Coin);
}

TEST_F(BoardButtonTouches, TheStartButtonStartsTheOnslaughtOnce) {
    UseLastStandFile();
    Board& b = Make(GameMode::LastStandLevel1);
    Place(BoardButtonRole::Extra, kExtraRect);
    // A cooldown left running shows that the start clears it.
    b.challenge->malletCooldown = 300;
    b.TouchBegan(Finger(1, Middle(kExtraRect, false), Middle(kExtraRect, true)));
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_GRAVEBUTTON});
    b.TouchEnded(Finger(1, Middle(kExtraRect, false), Middle(kExtraRect, true)));
    EXPECT_EQ(b.challenge->challengeState, ChallengeState::LastStandOnslaught);
    EXPECT_EQ(b.challenge->malletCooldown, 0);
    // The first zombies are due ten ticks after the start, and the start value is set along with
    // the countdown.
    EXPECT_EQ(b.state.zombieCountdown, 10);
    EXPECT_EQ(b.state.zombieCountdownStart, 10);
    const BoardButton* start = b.GetButton(BoardButtonRole::Extra);
    EXPECT_TRUE(start->mLocked);
    EXPECT_TRUE(start->mHidden);
    EXPECT_TRUE(b.GetButton(BoardButtonRole::ViewRivuvov)->mLocked);

    // A locked button is not pressed again even when it shows.
    b.GetButton(BoardButtonRole::Extra)->Show(true);
    // A marker value: a second start would put 10 here again.
    b.state.zombieCountdown = 77;
    Tap(Middle(kExtraRect, false), Middle(kExtraRect, true));
    EXPECT_EQ(b.state.zombieCountdown, 77);
}

TEST_F(BoardButtonTouches, TheStreetViewButtonStartsTheZombieViewAndHoldsTheStart) {
    UseLastStandFile();
    Board& b = Make(GameMode::LastStandLevel1);
    Tap(Middle(kViewRect, false), Middle(kViewRect, true));
    // The press only begins a sequence of steps, and while it runs a tap on the start button has
    // no effect.
    EXPECT_EQ(b.buttonPressStep, 5);
    Tap(Middle(kExtraRect, false), Middle(kExtraRect, true));
    EXPECT_NE(b.challenge->challengeState, ChallengeState::LastStandOnslaught);
}

TEST_F(BoardButtonTouches, TheMalletButtonBuzzesWhileItCoolsAndOffersMalletsWhenNoneAreLeft) {
    Board& b = Make(GameMode::SurvivalDay);
    // Beyond 32, the value at which the next test sees the button appear.
    profile.malletTutorialState = 34;
    BoardButton* side = b.GetButton(BoardButtonRole::Side);
    ASSERT_NE(side, nullptr);
    side->Show(true);
    ASSERT_TRUE(b.IsSideButtonShown());
    const int32_t x = Middle(side->mRect, false);
    const int32_t y = Middle(side->mRect, true);

    b.challenge->malletCooldown = 100;
    Tap(x, y);
    // The cooldown is looked at before the offer: the tap buzzes and nothing is offered.
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_BUZZER});
    EXPECT_EQ(state.malletOffers, 0);

    b.challenge->malletCooldown = 0;
    // Puts the hint for having no mallets on, to see the offer take it off.
    b.state.tutorialState = 35;
    Tap(x, y);
    EXPECT_EQ(state.malletOffers, 1);
    EXPECT_EQ(b.state.tutorialState, 0);  // the zero-mallets hint is reset

    // An award on the field: neither the offer nor the buzz.
    b.state.levelAwarded = true;
    Tap(x, y);
    EXPECT_EQ(state.malletOffers, 1);
    // The one sound is the buzz of the first tap.
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(BoardButtonTouches, TheIntroShowsTheMalletButtonOnlyOnceItsLessonHasBegun) {
    Board& b = Make(GameMode::SurvivalDay);
    BoardButton* side = b.GetButton(BoardButtonRole::Side);
    // Hidden by hand, so that ShowSideButton alone can bring it back.
    side->mHidden = true;
    side->mDisabled = false;
    profile.malletTutorialState = 31;
    b.ShowSideButton();
    EXPECT_TRUE(side->mHidden);
    // The lesson counts as begun from 32 on; 31 was still too early.
    profile.malletTutorialState = 32;
    b.ShowSideButton();
    EXPECT_FALSE(side->mHidden);

    Board& adventure = Make(GameMode::Adventure);
    BoardButton* other = adventure.GetButton(BoardButtonRole::Side);
    other->mHidden = true;
    adventure.ShowSideButton();
    // The profile still says 32, so here it is the mode that keeps the button hidden.
    EXPECT_TRUE(other->mHidden);
}

TEST_F(BoardButtonTouches, BeforeTheOnslaughtAWornNutIsOfferedForSaleAndAHealthyOneRefunded) {
    UseLastStandFile();
    Board& b = Make(GameMode::LastStandLevel1);
    Plant& worn = PlantAt(SeedType::WALLNUT, 2, 1);
    worn.maxHealth = 4000;
    // Exactly on the limit, which still counts as worn; the healthy nut further down has one point
    // more.
    worn.health = 2666;  // (4000 / 3) x 2 = 2666
    DigAt(worn);
    EXPECT_EQ(state.boxId, kLastStandSellDialogId);
    EXPECT_EQ(state.boxHeader, L"[LASTSTAND_SELL_RUDIVU_TITLE]");
    EXPECT_EQ(state.boxListener, &b);
    EXPECT_FALSE(worn.mDead);
    // Nothing is dug and no dig is counted until the box is answered, but the shovel is already
    // out of hand.
    EXPECT_EQ(b.state.digUps, 0);
    EXPECT_FALSE(b.IsHoldingShovel());

    // No forgets the plant; yes then finds nothing to dig.
    state.boxListener->OnMessageBoxButton(Kavo::Dialog::kNoButtonId);
    // Zero means that no plant waits for an answer.
    EXPECT_EQ(b.plantAwaitingDig, 0u);
    state.boxListener->OnMessageBoxButton(Kavo::Dialog::kYesButtonId);
    EXPECT_FALSE(worn.mDead);

    // The plant was forgotten with the no, so it has to be dug at again before a yes can take it.
    DigAt(worn);
    state.boxListener->OnMessageBoxButton(Kavo::Dialog::kYesButtonId);
    EXPECT_TRUE(worn.mDead);
    EXPECT_EQ(b.state.digUps, 1);
    EXPECT_EQ(foley.back(), Foley::Dig);

    // A healthy wall-nut (50 sun) is dug at once and pays two collected 25-sun coins.
    Plant& healthy = PlantAt(SeedType::WALLNUT, 4, 1);
    healthy.maxHealth = 4000;
    // One above 2666, so no box is asked for and the plant goes at once.
    healthy.health = 2667;
    DigAt(healthy);
    EXPECT_TRUE(healthy.mDead);
    int32_t refunds = 0;
    // These are all the coins on the board, so the worn nut dug before it left none.
    for (const Coin& coin : b.coins.Live()) {
        EXPECT_EQ(coin.coinType, CoinType::Sun);
        EXPECT_TRUE(coin.isBeingCollected);
        // The coins may scatter, but by no more than 35 to either side of the plant.
        EXPECT_LE(std::abs(coin.collectX - static_cast<float>(healthy.x)), 35.0f);
        ++refunds;
    }
    EXPECT_EQ(refunds, 2);
    // Two coins of 25 on their way already count as 50 sun.
    EXPECT_EQ(b.CountSunInFlight(), 50);
}

TEST_F(BoardButtonTouches, ADugCattailInAPumpkinLeavesItsLilyPad) {
    Board& b = Make(GameMode::Adventure);
    Plant& cattail = PlantAt(SeedType::CATTAIL, 5, 2);
    // The pumpkin shares the cell, so the dig has to pick the cattail out of two plants.
    PlantAt(SeedType::PUMPKINSHELL, 5, 2);
    DigAt(cattail);
    EXPECT_TRUE(cattail.mDead);
    // No lily pad was placed by this test, so the one found under the pumpkin must come from
    // digging up the cattail.
    const Plant* pad = b.GetTopPlantAt(5, 2, TopPlant::OnlyUnderPlant);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->seedType, SeedType::LILYPAD);
}

TEST_F(BoardButtonTouches, SpacePausesWhenTheApplicationMayAndTheLevelJumpKeyNeedsTheDevelopmentKeys) {
    Board& b = Make(GameMode::Adventure);
    b.KeyDown(Kavo::KeyCode::Space);
    EXPECT_EQ(state.pauses, 1);
    EXPECT_EQ(sounds, std::vector<int32_t>{SOUND_PAUSE});
    state.pausable = false;
    b.KeyDown(Kavo::KeyCode::Space);
    // Still one: the application's refusal stops the key before the pause dialog.
    EXPECT_EQ(state.pauses, 1);
    // The garden's introduction takes space and return.
    Board& garden = Make(GameMode::ZenGarden);
    state.pausable = true;
    garden.KeyDown(Kavo::KeyCode::Space);
    // Pausing is allowed again here, so it is the garden that keeps the key from pausing.
    EXPECT_EQ(state.pauses, 1);

    Board& level = Make(GameMode::Adventure);
    level.KeyChar(L'l');
    EXPECT_EQ(state.levelJumps, 0);
    // Switched on after the level was built; the board looks at carry when the key comes.
    carry.developerKeys = true;
    level.KeyChar(L'l');
    EXPECT_EQ(state.levelJumps, 1);
}

TEST_F(BoardButtonTouches, TheSunflowerReminderComesOnceWithThePointerOnTheSunflowerPacket) {
    struct Pointer {
        float x;
        float y;
        ParticleType type;
    };
    std::vector<Pointer> pointers;
    carry.addParticleSystem = [&pointers](float x, float y, int32_t /*order*/, ParticleType type) -> ParticleSystem* {
        pointers.push_back({x, y, type});
        return nullptr;
    };
    // The flag is static and outlives the board, so it is cleared before and after to keep tests
    // independent of their order.
    Board::ResetTutorialFlag();
    Board& b = Make(GameMode::Adventure, 3);
    // Overrides the finished adventure that Make puts in the profile.
    profile.adventureCompletions = 0;
    b.state.level = 3;
    b.state.currentWave = 5;
    b.state.sun = 500;
    SeedPacket& sunflower = b.seedBank->seedPackets[1];
    sunflower.packetType = SeedType::SUNFLOWER;
    sunflower.active = true;
    // Checked apart from the reminder: without a second packet ready to pick, the silence below
    // would prove nothing.
    ASSERT_TRUE(b.CanPickUpSecondPacket());

    // Five sunflowers planted already in this level: no reminder.
    b.state.rudivuCreated = 5;
    b.UpdateTutorial();
    EXPECT_EQ(b.state.tutorialState, 0);
    // One below the limit of five, with everything else unchanged, is enough to bring the
    // reminder.
    b.state.rudivuCreated = 4;
    b.UpdateTutorial();
    EXPECT_EQ(b.state.tutorialState, 9);
    EXPECT_EQ(b.state.tutorialTimer, 500);
    EXPECT_EQ(b.state.adviceId, 67);
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].type, ParticleType::SEEDPACKETPICK);
    // The pointer's place adds the bank's corner, the packet's place within the bank and a fixed
    // offset of 10 across and 24 down.
    EXPECT_FLOAT_EQ(pointers[0].x, static_cast<float>(b.seedBank->x + sunflower.x + 10));
    EXPECT_FLOAT_EQ(pointers[0].y, static_cast<float>(b.seedBank->y + sunflower.y + 24));

    // Once per run of the program.
    b.state.tutorialState = 0;
    b.UpdateTutorial();
    // All conditions that brought the reminder still hold, so only the static flag keeps it away.
    EXPECT_EQ(b.state.tutorialState, 0);
    Board::ResetTutorialFlag();
}

}  // namespace
