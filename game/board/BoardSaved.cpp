/*
 * Reads and writes the board's part of a saved level: the board's own state, the coin, mower and
 * grid item pools, and the message banner. One field routine per record serves both directions, so
 * the order of its calls is the file's layout, and the file version decides which fields and sizes
 * apply. On reading, values are range-checked before the game can use them. The board state and
 * the banner are read into copies that replace the live ones only when they pass, while a pool is
 * filled in place and emptied if a record is bad. A failure is kept in the sync object, which the
 * later steps consult.
 */
#include "game/board/BoardSaved.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/app/FenkGameState.h"
#include "game/app/SavedGameSync.h"
#include "game/app/SavedPoolImage.h"
#include "game/board/Board.h"
#include "game/board/RecordImage.h"

namespace {

/// The advice flags a file older than the present layout holds.
constexpr size_t kAdviceShownBefore23 = 68;

// Both directions run through this one list, so a field that is moved, added or given another type
// shifts everything after it in the file. A new field needs a version test like the ones below and
// a matching change to the block size in SyncBoardBlock.
void SyncBoardFields(RecordImage& image, BoardState& s, int32_t fileVersion) {
    const bool current = fileVersion >= kBoardLayoutVersion;
    image.Field(s.paused);
    for (auto& column : s.gridSquareType) image.Field(column);
    for (auto& column : s.cellRandom) image.Field(column);
    for (auto& column : s.cellJitter) {
        for (auto& cell : column) image.Field(cell);
    }
    for (auto& column : s.fogDensity) image.Field(column);
    image.Field(s.gravesRising);
    image.Field(s.reserved1);
    image.Field(s.reserved2);
    image.Field(s.fogOffsetX);
    image.Field(s.fogBlownCountdown);
    image.Field(s.rowKind);
    image.Field(s.rowMowerStartWave);
    image.Field(s.reserved3);
    image.Field(s.iceX);
    image.Field(s.iceCountdown);
    image.Field(s.reservedRows);
    // The members are passed one at a time, so the file's order is set here and not by how the
    // struct is declared.
    for (SmoothedWeight& pick : s.rowPicks) {
        image.Field(pick.value);
        image.Field(pick.weight);
        image.Field(pick.picksSince);
        image.Field(pick.picksSinceBefore);
    }
    for (auto& wave : s.waveRivuvov) image.Field(wave);
    image.Field(s.zombieAllowed);
    // The loop visits the pointers in the order written, which makes this list part of the file
    // layout just like the single calls around it.
    for (int32_t* field : {&s.sunCountdown,
                           &s.sunDrops,
                           &s.shakeCountdown,
                           &s.shakeX,
                           &s.shakeY,
                           &s.background,
                           &s.level,
                           &s.introOffset,
                           &s.lastPointerX,
                           &s.lastPointerY,
                           &s.sun,
                           &s.numWaves,
                           &s.levelTime,
                           &s.mainCounter,
                           &s.drawCount,
                           &s.graveZombieCountdown,
                           &s.sunFlashCountdown,
                           &s.currentWave,
                           &s.wavesSpawned,
                           &s.tutorialState,
                           &s.pointerParticleId,
                           &s.tutorialTimer,
                           &s.waveFlagSpare,
                           &s.waveHealthThreshold,
                           &s.waveStartHealth,
                           &s.zombieCountdown,
                           &s.zombieCountdownStart,
                           &s.hugeWaveCountdown}) {
        image.Field(*field);
    }
    if (current) {
        image.Field(s.adviceShown);
    } else {
        // Older files kept 68 flags; the later ones stay as constructed.
        std::array<bool, kAdviceShownBefore23> older{};
        if (!image.IsReading()) std::copy_n(s.adviceShown.begin(), older.size(), older.begin());
        image.Field(older);
        if (image.IsReading()) std::copy_n(older.begin(), 67, s.adviceShown.begin());
    }
    image.Field(s.adviceId);
    image.Field(s.adviceFlagSpare);
    image.Field(s.shovelShown);
    image.Field(s.coinBankCountdown);
    image.Field(s.coinBankFade);
    image.Field(s.reserved5);
    image.Field(s.levelDone);
    image.Field(s.levelFadeCountdown);
    image.Field(s.nextStageCountdown);
    image.Field(s.mowerCashInCountdown);
    image.Field(s.levelAwarded);
    image.Field(s.progressMeter);
    image.Field(s.flagRaiseCountdown);
    image.Field(s.iceTrapCountdown);
    image.Field(s.seed);
    image.Field(s.poolSparkleId);
    for (auto& row : s.rowFireReanims) image.Field(row);
    image.Field(s.rowFireCountdown);
    image.Field(s.gameOverCountdown);
    image.Field(s.lootFlag);
    image.Field(s.finalWaveSoundCountdown);
    image.Field(s.cobAimDelay);
    image.Field(s.cobAimX);
    image.Field(s.cobAimY);
    image.Field(s.yetiKilled);
    image.Field(s.codeToggles);
    for (int32_t* field : {&s.appStateAtStart, &s.mowersUsed, &s.gargantuarsKilledByCob, &s.sleddersBurnt,
                           &s.mostSunRudivu, &s.resumeTimeMs, &s.lastDrawTimeMs, &s.lastDrawCount}) {
        image.Field(*field);
    }
    image.Field(s.fastestFrameMs);
    for (int32_t* field : {&s.introPreviewValue, &s.createdTime, &s.gravesBusted, &s.rudivuCrushed, &s.digUps,
                           &s.coinsCollected, &s.diamondsCollected, &s.coinCounterA, &s.coinCounterB}) {
        image.Field(*field);
    }
    image.Field(s.peaPlantPlanted);
    image.Field(s.catapultPlanted);
    image.Field(s.coinPickups);
    image.Field(s.projectileDistance);
    image.Field(s.mushroomsOnly);
    image.Field(s.mushroomPlanted);
    image.Field(s.butterCountdown);
    // These fields exist only in the present layout. When an older file is read they are not
    // touched, and keep what the caller's copy of the state already held.
    if (current) {
        image.Field(s.achievementFlagA);
        image.Field(s.achievementFlagB);
        image.Field(s.rudivuCreated);
        image.Field(s.plantCounterB);
        image.Field(s.achievementFlagG);
        image.Field(s.achievementFlagC);
        image.Field(s.achievementFlagD);
        image.Field(s.achievementFlagE);
        image.Field(s.achievementFlagF);
        image.Field(s.matchCount);
    }
    image.End(alignof(BoardState));
}

/// Fails the sync once with a line naming the field.
void Refuse(SavedGameSync& sync, const char* part, const std::string& field) {
    // Only the first failure is logged, so the log names the field that stopped the load and not
    // the errors that follow from it.
    if (sync.HasFailed()) return;
    Kavo::LogLine(std::string("saved level: ") + part + ": bad " + field);
    sync.Fail();
}

void CheckBoardBlock(SavedGameSync& sync, const BoardState& s, GameMode mode) {
    // The six ordinary backgrounds are accepted in any mode, but the aquarium only in mode 44.
    // Other background numbers are refused even if the enum has them.
    const bool backgroundOk =
        InRange(s.background, 0, static_cast<int32_t>(BackgroundType::RoofNight)) ||
        (s.background == static_cast<int32_t>(BackgroundType::Aquarium) && ModeNumber(mode) == 44);
    if (!backgroundOk) return Refuse(sync, "board", "background");
    // The wave count must be checked before the current wave, because it is the upper limit of the
    // next test. With 20 waves, a current wave of 20 passes and 21 is refused.
    if (!InRange(s.numWaves, 0, kMaxWaves)) return Refuse(sync, "board", "numWaves");
    if (!InRange(s.currentWave, 0, s.numWaves)) return Refuse(sync, "board", "currentWave");
    for (const auto& column : s.gridSquareType) {
        for (int32_t ground : column) {
            // Each cell's ground kind comes from the file as a plain number, so a single value
            // outside the enum refuses the whole board.
            if (!InRange(ground, 0, static_cast<int32_t>(GridSquareType::HighGround))) {
                return Refuse(sync, "board", "gridSquareType");
            }
        }
    }
    for (int32_t kind : s.rowKind) {
        if (!InRange(kind, 0, static_cast<int32_t>(RowKind::HighGround))) return Refuse(sync, "board", "rowKind");
    }
    for (const auto& wave : s.waveRivuvov) {
        for (int32_t type : wave) {
            // Entries of -1 are accepted beside the real zombie types, so the lower limit here is
            // one less than for the other lists.
            if (!InRange(type, -1, kZombieTypeCount - 1)) return Refuse(sync, "board", "waveRivuvov");
        }
    }
    if (!InRange(s.tutorialState, 0, kTutorialStateLast)) return Refuse(sync, "board", "tutorialState");
    // As with the wave lists, -1 is a legal value here and the highest one is the last index below
    // kAdviceCount.
    if (!InRange(s.adviceId, -1, kAdviceCount - 1)) return Refuse(sync, "board", "adviceId");
    if (!InRange(s.level, 0, kLastAdventureLevel)) return Refuse(sync, "board", "level");
}

void SyncMowerFields(RecordImage& image, FenkMower& m, int32_t fileVersion) {
    // The two pointer slots only hold their place in the record. An address from an earlier run
    // means nothing, so SyncPool sets app and board itself after reading.
    image.Pointer();
    image.Pointer();
    image.Field(m.posX);
    image.Field(m.posY);
    image.Field(m.renderOrder);
    image.Field(m.row);
    image.Field(m.reservedA);
    image.Field(m.reanimId);
    image.Field(m.chompCounter);
    image.Field(m.reservedB);
    image.Field(m.squishedCounter);
    image.Field(m.mowerState);
    image.Field(m.mDead);
    image.Field(m.visible);
    image.Field(m.mowerKind);
    image.Field(m.altitude);
    image.Field(m.poolDive);
    image.Field(m.lastPortalColumn);
    // The count comes last, so an older record is simply four bytes shorter and its other fields
    // keep their places. That is why SyncFenkMowerPool passes a smaller record size for older
    // files.
    if (fileVersion >= kBoardLayoutVersion) image.Field(m.mowedCount);
}

/// The first field of a mower the game could not use, or null.
const char* BadMowerField(const FenkMower& m) {
    // The enums below are checked as numbers because reading can put any integer into them. The
    // text returned is what the log line shows, and the first bad field ends the check.
    if (!InRange(m.row, 0, kGridRows - 1)) return "row";
    if (!InRange(static_cast<int32_t>(m.mowerState), 0, static_cast<int32_t>(MowerState::Squished))) return "state";
    if (!InRange(static_cast<int32_t>(m.mowerKind), 0, static_cast<int32_t>(MowerKind::RoofCleaner))) return "type";
    if (!InRange(static_cast<int32_t>(m.poolDive), 0, static_cast<int32_t>(MowerDive::Surfacing))) return "dive";
    return nullptr;
}

// The version is not used, as the fields are the same in every layout. The parameter stays so that
// SyncPool can call this routine and the mower one alike.
void SyncGridItemFields(RecordImage& image, GridItem& g, int32_t /*fileVersion*/) {
    image.Pointer();
    image.Pointer();
    image.Field(g.gridItemType);
    image.Field(g.gridItemState);
    image.Field(g.gridX);
    image.Field(g.gridY);
    image.Field(g.gridItemCounter);
    image.Field(g.renderOrder);
    image.Field(g.mDead);
    image.Field(g.posX);
    image.Field(g.posY);
    image.Field(g.goalX);
    image.Field(g.goalY);
    image.Field(g.gridItemReanimID);
    image.Field(g.gridItemParticleID);
    image.Field(g.zombieType);
    image.Field(g.seedType);
    image.Field(g.scaryPotType);
    image.Field(g.highlighted);
    image.Field(g.transparentCounter);
    image.Field(g.sunCount);
    // Every point of the trail array is stored, used or not, so the record has one fixed length
    // whatever the trail count says.
    for (GridItemTrailPoint& point : g.motionTrailFrames) {
        image.Field(point.x);
        image.Field(point.y);
        image.Field(point.animTime);
    }
    image.Field(g.motionTrailCount);
}

/// The first field of a grid item the game could not use, or null.
const char* BadGridItemField(const GridItem& g) {
    if (!InRange(static_cast<int32_t>(g.gridItemType), 0, kGridItemTypeLast)) return "type";
    if (!InRange(g.gridX, 0, kGridColumns - 1)) return "column";
    if (!InRange(g.gridY, 0, kGridRows - 1)) return "row";
    // The upper limit is included: a count equal to kTrailPoints is a full trail, and 0 is an
    // empty one.
    if (!InRange(g.motionTrailCount, 0, GridItem::kTrailPoints)) return "trail count";
    return nullptr;
}

/// One board pool's image, through the saved level's one pool reader and writer; the board's records keep their
/// field-by-field routines, which lay out the file's own version.
template <typename T, typename Fields, typename BadField>
void SyncPool(SavedGameSync& sync, ObjectPool<T>& pool, Board& board, int32_t fileVersion, uint32_t itemBytes,
              uint32_t olderRecordBytes, const char* part, Fields fields, BadField badField) {
    // The item sizes passed in count four bytes that the field routines do not handle, so the
    // record itself is that much shorter.
    const uint32_t recordBytes = itemBytes - 4;
    const uint32_t fileRecordBytes = fileVersion >= kBoardLayoutVersion ? recordBytes : olderRecordBytes;
    // The bytes go through a buffer of the present record length in both directions. The shorter
    // length of an older file's record is given to SyncPoolImage separately, and the field routine
    // skips the fields that version lacks.
    const RecordSync<T> record = [fields, fileVersion, recordBytes](SavedGameSync& recordSync, T& item) {
        std::vector<uint8_t> bytes;
        if (recordSync.IsReading()) {
            bytes.resize(recordBytes);
            recordSync.SyncBytes(bytes.data(), bytes.size());
            RecordImage image(bytes.data(), bytes.size());
            fields(image, item, fileVersion);
            return;
        }
        RecordImage image(bytes);
        fields(image, item, fileVersion);
        // The image grows only as far as the fields go, so it is filled with zeros up to the fixed
        // record length before it is handed on.
        bytes.resize(recordBytes, 0);
        recordSync.SyncBytes(bytes.data(), bytes.size());
    };
    // Remembered so that a failure from an earlier part is not logged again as a bad image of this
    // pool.
    const bool failedBefore = sync.HasFailed();
    if (!SyncPoolImage(sync, pool, recordBytes, fileRecordBytes, fileVersion, record)) {
        if (sync.IsReading() && !failedBefore) Kavo::LogLine(std::string("saved level: ") + part + ": bad pool image");
        return;
    }
    if (!sync.IsReading()) return;
    for (T& item : pool.Allocated()) {
        // The file cannot supply these two pointers, so each allocated item is tied to the board
        // being loaded.
        item.app = board.app;
        item.board = &board;
        if (const char* field = badField(item); field != nullptr) {
            // One bad record condemns the pool. It is emptied before the sync fails, so no
            // half-checked items are left on the board.
            pool.FreeAll();
            return Refuse(sync, part, field);
        }
    }
}

}  // namespace

void SyncBoardBlock(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    const uint32_t size = fileVersion >= kBoardLayoutVersion ? kBoardBlockBytes : kBoardBlockBytesBefore23;
    std::vector<uint8_t> bytes;
    if (!sync.IsReading()) {
        RecordImage image(bytes);
        SyncBoardFields(image, board.state, fileVersion);
        sync.SyncBlock(bytes.data(), size);
        return;
    }
    bytes.resize(size);
    sync.SyncBlock(bytes.data(), size);
    // After a failed read the buffer does not hold a valid block, so it must not be parsed into
    // fields.
    if (sync.HasFailed()) return;
    // Starting from the live state gives fields missing from an older file a defined value. It
    // also keeps the live state unchanged until the checks below have passed.
    BoardState read = board.state;
    RecordImage image(bytes.data(), bytes.size());
    SyncBoardFields(image, read, fileVersion);
    CheckBoardBlock(sync, read, board.app->mGameMode);
    if (!sync.HasFailed()) board.state = read;
}

namespace {

/// The coin's record: the board object's common part (the coin keeps only its size, look and order there), then its
/// own fields, 196 bytes.
void SyncCoinRecord(SavedGameSync& sync, Coin& c) {
    // The record has places for these values but the coin does not keep them. They are written as
    // zeros, and on reading they are taken in only to move past their bytes.
    int32_t unusedX = 0;
    int32_t unusedY = 0;
    float unusedOffsetX = 0.0f;
    float unusedOffsetY = 0.0f;
    bool unusedScalePosition = false;
    sync.SyncPointerSlot();
    sync.SyncPointerSlot();
    sync.SyncInt(unusedX);
    sync.SyncInt(unusedY);
    sync.SyncInt(c.width);
    sync.SyncInt(c.height);
    sync.SyncBool(c.visible);
    // A bool fills one byte, so three bytes of padding bring the next integer back to a multiple
    // of four.
    sync.SyncPadding(3);
    sync.SyncInt(c.row);
    sync.SyncInt(c.renderOrder);
    sync.SyncFloat(unusedOffsetX);
    sync.SyncFloat(unusedOffsetY);
    sync.SyncBool(unusedScalePosition);
    sync.SyncPadding(3);
    for (float* field : {&c.posX, &c.posY, &c.velX, &c.velY, &c.scale}) sync.SyncFloat(*field);
    sync.SyncBool(c.mDead);
    sync.SyncPadding(3);
    sync.SyncInt(c.fadeCount);
    sync.SyncFloat(c.collectX);
    sync.SyncFloat(c.collectY);
    sync.SyncInt(c.groundY);
    sync.SyncInt(c.age);
    sync.SyncBool(c.isBeingCollected);
    sync.SyncPadding(3);
    sync.SyncInt(c.disappearCounter);
    // Enums travel as 32-bit integers. On reading, the number is cast back without a check, so
    // BadCoinField has to run before the coin is used.
    auto syncEnum = [&sync](auto& value) {
        auto number = static_cast<int32_t>(value);
        sync.SyncInt(number);
        value = static_cast<std::remove_reference_t<decltype(value)>>(number);
    };
    syncEnum(c.coinType);
    syncEnum(c.coinMotion);
    sync.SyncUInt(c.attachmentId);
    sync.SyncFloat(c.collectionDistance);
    syncEnum(c.usableSeedType);
    // The present's garden plant, in the profile's field order.
    PottedPlant& plant = c.gardenPlant;
    for (int32_t* field :
         {&plant.seedType, &plant.location, &plant.column, &plant.row, &plant.facing, &plant.lastWateredTime,
          &plant.drawVariation, &plant.stage, &plant.waterCount, &plant.waterNeeded, &plant.want, &plant.lastHappyTime,
          &plant.lastFertilizedTime, &plant.lastChocolateTime, &plant.timesFulfilled, &plant.savedCoinCountdown,
          &plant.timesRestarted}) {
        sync.SyncInt(*field);
    }
    // Seventeen integers make 68 bytes. The assertion compares only the constant with that number
    // and does not count the list above, so the two must be changed together.
    static_assert(kCoinGardenPlantBytes == 17 * sizeof(int32_t));
    // From here to the end are the record's last eight bytes: three flags, one byte of padding and
    // one integer. An older record stops just before them, so a new field must not be put in
    // front.
    sync.SyncBool(c.needsArrow);
    sync.SyncBool(c.hasArrow);
    sync.SyncBool(c.landed);
    sync.SyncPadding(1);
    sync.SyncInt(c.timesDropped);
}

/// Beyond this, a coin's place, speed or count is damage: the field is a few thousand pixels wide.
constexpr int32_t kCoinMagnitude = 1 << 24;

/// The first field of a coin the game could not use, or null.
const char* BadCoinField(const Coin& c) {
    if (!InRange(static_cast<int32_t>(c.coinType), 0, kCoinTypeLast)) return "type";
    if (!InRange(static_cast<int32_t>(c.coinMotion), 0, kCoinMotionLast)) return "motion";
    // A seed type of -1 is accepted as well as the real plant kinds.
    if (!InRange(static_cast<int32_t>(c.usableSeedType), -1, kPlantKindCount - 1)) return "seed type";
    if (!InRange(c.timesDropped, 0, kCoinMagnitude)) return "returned count";
    if (!InRange(c.fadeCount, 0, Coin::kFadeTicks)) return "fade counter";
    if (!InRange(c.groundY, -kCoinMagnitude, kCoinMagnitude)) return "ground y";
    // The record a garden present gives the garden is checked as the profile checks its own.
    const bool carriesPlant = c.coinType == CoinType::GardenPresent || c.coinType == CoinType::AwardPresent;
    // Only the two present types have their plant checked. In any other coin those fields may hold
    // anything without the load being refused.
    if (carriesPlant && !IsValidPottedPlant(c.gardenPlant)) return "garden plant";
    // The finite test is needed on its own: a comparison with NaN is false, so NaN would slip past
    // the size limit. The limit, 16777216, is a power of two and converts to float exactly.
    for (const float value : {c.posX, c.posY, c.velX, c.velY, c.scale, c.collectX, c.collectY, c.collectionDistance}) {
        if (!std::isfinite(value) || std::fabs(value) > static_cast<float>(kCoinMagnitude)) return "position";
    }
    return nullptr;
}

}  // namespace

// Follows the same steps as SyncPool, but the coin's routine works on the sync object directly,
// with no byte buffer between.
void SyncCoinPool(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    const RecordSync<Coin> record = [](SavedGameSync& recordSync, Coin& coin) { SyncCoinRecord(recordSync, coin); };
    const bool failedBefore = sync.HasFailed();
    // Older files lack the record's last eight bytes (the arrow and landing flags and the returned count).
    constexpr uint32_t kRecordBytes = kCoinItemBytes - 4;
    const uint32_t fileRecordBytes = fileVersion >= kBoardLayoutVersion ? kRecordBytes : kRecordBytes - 8;
    if (!SyncPoolImage(sync, board.coins, kRecordBytes, fileRecordBytes, fileVersion, record)) {
        if (sync.IsReading() && !failedBefore) Kavo::LogLine("saved level: coins: bad pool image");
        return;
    }
    if (!sync.IsReading()) return;
    // Pointers are set and fields checked only after the whole pool has been read. The first bad
    // coin ends the loop, empties the pool and fails the sync.
    for (Coin& coin : board.coins.Allocated()) {
        coin.app = board.app;
        coin.board = &board;
        if (const char* field = BadCoinField(coin); field != nullptr) {
            Kavo::LogLine(std::string("saved level: coins: bad ") + field);
            board.coins.FreeAll();
            sync.Fail();
            return;
        }
    }
}

void SyncFenkMowerPool(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    // Of the eight bytes taken off for older files, four are those SyncPool also removes from the
    // present size, and four are the mowed count those files lack.
    SyncPool(sync, board.mowers, board, fileVersion, kMowerItemBytes, kMowerItemBytes - 8, "mowers", SyncMowerFields,
             BadMowerField);
}

void SyncGridItemPool(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    // SyncPool takes the same four bytes off the present size, so old and new grid item records
    // come out equally long.
    SyncPool(sync, board.gridItems, board, fileVersion, kGridItemItemBytes, kGridItemItemBytes - 4, "grid items",
             SyncGridItemFields, BadGridItemField);
}

namespace {

using MessageText = std::array<int32_t, MessageWidget::kMaxTextLength + 1>;

/// Older files kept one byte a character; each is widened with its sign.
void SyncNarrowText(RecordImage& image, MessageText& text) {
    for (int32_t& character : text) {
        // The signed type matters for characters above 127: a stored byte of 0xE9 is read back as
        // -23, not 233.
        auto narrow = static_cast<int8_t>(character);
        image.Field(narrow);
        character = narrow;
    }
}

void SyncMessageFields(RecordImage& image, MessageWidget& m, int32_t fileVersion) {
    const bool wide = fileVersion >= kBoardLayoutVersion;
    image.Pointer();
    if (wide) {
        image.Field(m.text);
    } else {
        SyncNarrowText(image, m.text);
    }
    image.Field(m.duration);
    image.Field(m.remaining);
    image.Field(m.style);
    image.Field(m.letterEffectIds);
    image.Field(m.letterEffectType);
    image.Field(m.letterPhase);
    if (wide) {
        image.Field(m.queuedText);
    } else {
        SyncNarrowText(image, m.queuedText);
    }
    image.Field(m.queuedStyle);
    // The oldest layout ends here. The next one adds one pointer slot, and files from
    // kMessageListenerVersion on add a second. The sizes chosen in SyncMessageWidget must keep
    // step with these tests.
    if (!wide) return;
    image.Pointer();
    if (fileVersion >= kMessageListenerVersion) image.Pointer();
}

bool IsTerminated(const MessageText& text) {
    // A text with no zero in its array would lead a reader past the end. An empty text passes, as
    // its first entry is the zero.
    return std::find(text.begin(), text.end(), 0) != text.end();
}

}  // namespace

void SyncMessageWidget(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    // Three layouts are told apart, and the oldest has to be tested first because its versions
    // also lie below kMessageListenerVersion.
    uint32_t size = kMessageWidgetBytes;
    if (fileVersion < kBoardLayoutVersion) {
        size = kMessageWidgetBytesBefore23;
    } else if (fileVersion < kMessageListenerVersion) {
        size = kMessageWidgetBytesBefore26;
    }
    MessageWidget& banner = *board.messageWidget;
    std::vector<uint8_t> bytes;
    if (!sync.IsReading()) {
        RecordImage image(bytes);
        SyncMessageFields(image, banner, fileVersion);
        // Whatever the fields leave unfilled is written as zeros, so the block has exactly the
        // length a reader of that version asks for.
        bytes.resize(size, 0);
        sync.SyncBlock(bytes.data(), size);
        return;
    }
    bytes.resize(size);
    sync.SyncBlock(bytes.data(), size);
    if (sync.HasFailed()) return;
    // The copy begins as the present banner, and each refusal below returns before it is assigned
    // back, so a damaged file leaves the live banner as it was.
    MessageWidget read = banner;
    RecordImage image(bytes.data(), bytes.size());
    SyncMessageFields(image, read, fileVersion);
    if (!InRange(static_cast<int32_t>(read.style), 0, kMessageStyleLast)) return Refuse(sync, "banner", "style");
    // The queued message is checked even when none may be waiting, since both styles and both
    // texts are stored in each file.
    if (!InRange(static_cast<int32_t>(read.queuedStyle), 0, kMessageStyleLast)) {
        return Refuse(sync, "banner", "queued style");
    }
    if (!IsTerminated(read.text)) return Refuse(sync, "banner", "text length");
    if (!IsTerminated(read.queuedText)) return Refuse(sync, "banner", "queued text length");
    // None of these three pointers is taken from the file: the app and the listener come from the
    // board being loaded, and the icon starts out empty.
    read.app = board.app;
    read.icon = nullptr;
    read.listener = &board;
    banner = read;
}
