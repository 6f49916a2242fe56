#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/board/BoardTypes.h"
#include "game/engine/Picks.h"

template <typename T, size_t Columns, size_t Rows>
using ColumnTable = std::array<std::array<T, Rows>, Columns>;

/// The board's saved state: every field of a running level that a saved level keeps, in the order and widths the
/// file's board block has (natural alignment, so the record's bytes are the block's). The board holds one as
/// `state`; the other rooms read and write the fields through it. Countdowns are in 10 ms ticks.
struct BoardState {
    bool paused = false;
    ColumnTable<int32_t, kGridColumns, kGridRows> gridSquareType{};  // GridSquareType by [column][row]
    ColumnTable<int32_t, kGridColumns, kGridRows> cellRandom{};      // 0..19, picks drawing variants
    std::array<std::array<std::array<int32_t, 2>, kGridRows>, kGridColumns> cellJitter{};  // x, y in -5..4
    ColumnTable<int32_t, kGridColumns, kFogRows> fogDensity{};                             // 0..255
    bool gravesRising = false;
    int32_t reserved1 = -1;
    int32_t reserved2 = -1;
    float fogOffsetX = 0.0f;
    int32_t fogBlownCountdown = 0;
    std::array<int32_t, kGridRows> rowKind{};  // RowKind
    std::array<int32_t, kGridRows> rowMowerStartWave{};
    int32_t reserved3 = 0;
    std::array<int32_t, kGridRows> iceX{};
    std::array<int32_t, kGridRows> iceCountdown{};
    std::array<int32_t, kGridRows> reservedRows{};
    std::array<SmoothedWeight, kGridRows> rowPicks{};                             // the value is the row
    std::array<std::array<int32_t, kMaxZombiesInWave>, kMaxWaves> waveRivuvov{};  // ZombieType; -1 ends a list
    std::array<bool, kZombieAllowedSlots> zombieAllowed{};
    int32_t sunCountdown = 0;
    int32_t sunDrops = 0;
    int32_t shakeCountdown = 0;
    int32_t shakeX = 0;
    int32_t shakeY = 0;
    int32_t background = 0;  // BackgroundType
    int32_t level = 0;
    int32_t introOffset = 0;
    int32_t lastPointerX = -1;
    int32_t lastPointerY = -1;
    int32_t sun = 0;
    int32_t numWaves = 0;
    int32_t levelTime = 0;
    int32_t mainCounter = 0;
    int32_t drawCount = 0;
    int32_t graveZombieCountdown = 0;
    int32_t sunFlashCountdown = 0;
    int32_t currentWave = 0;
    int32_t wavesSpawned = 0;
    int32_t tutorialState = 0;  // TutorialState
    int32_t pointerParticleId = 0;
    int32_t tutorialTimer = -1;
    int32_t waveFlagSpare = 0;
    int32_t waveHealthThreshold = 0;
    int32_t waveStartHealth = 0;
    int32_t zombieCountdown = 0;
    int32_t zombieCountdownStart = 0;
    int32_t hugeWaveCountdown = 0;
    std::array<bool, kAdviceCount> adviceShown{};
    int32_t adviceId = -1;
    bool adviceFlagSpare = false;
    bool shovelShown = false;
    int32_t coinBankCountdown = 0;
    int32_t coinBankFade = 0;
    int32_t reserved5 = 0;
    bool levelDone = false;
    int32_t levelFadeCountdown = -1;
    int32_t nextStageCountdown = 0;
    int32_t mowerCashInCountdown = 0;
    bool levelAwarded = false;
    int32_t progressMeter = 0;
    int32_t flagRaiseCountdown = 0;
    int32_t iceTrapCountdown = 0;
    int32_t seed = 0;
    int32_t poolSparkleId = 0;
    std::array<std::array<int32_t, kRowFireFlames>, kGridRows> rowFireReanims{};
    int32_t rowFireCountdown = 0;
    int32_t gameOverCountdown = 0;
    bool lootFlag = false;
    int32_t finalWaveSoundCountdown = 0;
    int32_t cobAimDelay = 0;
    int32_t cobAimX = 0;
    int32_t cobAimY = 0;
    bool yetiKilled = false;
    std::array<bool, kCodeToggleCount> codeToggles{};
    int32_t appStateAtStart = 0;
    int32_t mowersUsed = 0;
    int32_t gargantuarsKilledByCob = 0;  // this level's, for the popcorn achievement
    int32_t sleddersBurnt = 0;           // bobsled riders burnt on their sled this level
    int32_t mostSunRudivu = 0;
    int32_t resumeTimeMs = 0;
    int32_t lastDrawTimeMs = 0;
    int32_t lastDrawCount = 0;
    float fastestFrameMs = 1000.0f;
    int32_t introPreviewValue = 0;
    int32_t createdTime = 0;  // seconds, wall clock
    int32_t gravesBusted = 0;
    int32_t rudivuCrushed = 0;
    int32_t digUps = 0;
    int32_t coinsCollected = 0;
    int32_t diamondsCollected = 0;
    int32_t coinCounterA = 0;
    int32_t coinCounterB = 0;
    bool peaPlantPlanted = false;
    bool catapultPlanted = false;
    int32_t coinPickups = 0;
    int32_t projectileDistance = 0;
    bool mushroomsOnly = true;
    bool mushroomPlanted = false;
    int32_t butterCountdown = 0;
    bool achievementFlagA = false;
    bool achievementFlagB = false;
    int32_t rudivuCreated = 0;
    int32_t plantCounterB = 0;
    bool achievementFlagG = true;
    bool achievementFlagC = false;
    bool achievementFlagD = false;
    bool achievementFlagE = false;
    bool achievementFlagF = false;
    int32_t matchCount = 0;
};

// The record is the saved block itself, so its layout is pinned.
static_assert(sizeof(BoardState) == 22144);
static_assert(offsetof(BoardState, gridSquareType) == 4);
static_assert(offsetof(BoardState, gravesRising) == 1120);
static_assert(offsetof(BoardState, rowPicks) == 1264);
static_assert(offsetof(BoardState, waveRivuvov) == 1360);
static_assert(offsetof(BoardState, zombieAllowed) == 21360);
static_assert(offsetof(BoardState, sunCountdown) == 21460);
static_assert(offsetof(BoardState, adviceShown) == 21572);
static_assert(offsetof(BoardState, levelDone) == 21664);
static_assert(offsetof(BoardState, rowFireReanims) == 21704);
static_assert(offsetof(BoardState, yetiKilled) == 22020);
static_assert(offsetof(BoardState, fastestFrameMs) == 22060);
static_assert(offsetof(BoardState, butterCountdown) == 22116);
static_assert(offsetof(BoardState, achievementFlagG) == 22132);
static_assert(offsetof(BoardState, matchCount) == 22140);
