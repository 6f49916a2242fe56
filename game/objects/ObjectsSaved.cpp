/*
 * Moves the zombie, plant and projectile pools between a board and a saved level. Each pool
 * function hands a record routine and a check function to SyncPool, which runs the pool image
 * through SavedGameSync. The order of the Sync calls in a record routine is the byte layout, and
 * the same calls serve reading and writing. After a read, SyncPool restores the item's app and
 * board pointers and checks its values before the level may go on. A failure is kept in the sync,
 * which is how the caller of a pool function learns of it.
 */
#include "game/objects/ObjectsSaved.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "framework/foundation/Log.h"
#include "game/app/SavedGameSync.h"
#include "game/app/SavedPoolImage.h"
#include "game/board/Board.h"
#include "game/objects/Plant.h"
#include "game/objects/Projectile.h"
#include "game/objects/Zombie.h"

namespace {

// The enum travels as a 4-byte integer. On reading, SyncInt replaces the number and the cast back
// takes it unchecked, so an unknown number stays in the field until the Bad...Field function for
// that record refuses it.
template <typename E>
void SyncEnum(SavedGameSync& sync, E& value) {
    int32_t number = static_cast<int32_t>(value);
    sync.SyncInt(number);
    value = static_cast<E>(number);
}

/// The board object's common part: 48 bytes.
template <typename T>
void SyncObjectPart(SavedGameSync& sync, T& object) {
    // The two slots hold the places of pointers and take no field of the object. The sizes add up
    // as 8 bytes of slots, 16 for the rectangle, 4 for the flag with its padding, 8 for row and
    // order, 8 for the offsets and 4 for the last flag, which makes 48.
    sync.SyncPointerSlot();
    sync.SyncPointerSlot();
    sync.SyncInt(object.x);
    sync.SyncInt(object.y);
    sync.SyncInt(object.width);
    sync.SyncInt(object.height);
    sync.SyncBool(object.visible);
    // A bool takes one byte, so three more bring the next integer back to a 4-byte boundary. The
    // same rule explains the other paddings: two bools are followed by 2, and eight bools in a row
    // by none.
    sync.SyncPadding(3);
    sync.SyncInt(object.row);
    sync.SyncInt(object.renderOrder);
    sync.SyncFloat(object.drawOffsetX);
    sync.SyncFloat(object.drawOffsetY);
    sync.SyncBool(object.scalePosition);
    sync.SyncPadding(3);
}

// The array's length is part of the file layout: an array of four integers takes 16 bytes, and
// changing its size moves all that follows it.
template <size_t N>
void SyncInts(SavedGameSync& sync, std::array<int32_t, N>& values) {
    for (int32_t& value : values) sync.SyncInt(value);
}

// Play moves a countdown, counter or health by small steps each tick; a value this far out never comes from play,
// and the next ticks' arithmetic on it would overflow.
// (Health is scaled by small factors, so the bound leaves room for that.)
constexpr int32_t kPlayableMagnitude = 1 << 24;

// A zombie's frames and their lengths stay far below this; their product must fit.
constexpr int32_t kFrameLimit = 1 << 15;

// Places, speeds and scales stay within this of the screen; beyond it they would not even turn into whole pixels.
constexpr float kPlayableFloatMagnitude = 1.0e6f;

/// The name of the first of the fields that is not a number within play's reach, or null.
const char* FirstUnplayableFloat(std::initializer_list<std::pair<const char*, float>> fields) {
    for (const auto& [name, value] : fields) {
        // The finite test has to stand beside the magnitude test, because a comparison with NaN is
        // false and a NaN would pass the second one alone.
        if (!std::isfinite(value) || std::fabs(value) > kPlayableFloatMagnitude) return name;
    }
    return nullptr;
}

/// The name of the first of the fields beyond what play can reach, or null.
const char* FirstUnplayable(std::initializer_list<std::pair<const char*, int32_t>> fields) {
    for (const auto& [name, value] : fields) {
        // Testing against both ends avoids taking an absolute value, which would overflow for the
        // lowest int32_t. With the bound at 16777216, a health can still be multiplied by 127
        // (2130706432) and fit in 32 bits.
        if (!InRange(value, -kPlayableMagnitude, kPlayableMagnitude)) return name;
    }
    return nullptr;
}

// Syncs one pool and, when reading, accepts all of it or none. `recordBytes` is the size of the
// current record and `fileRecordBytes` the size in this file's version; neither counts the slot
// reference. `fieldValue` is optional and adds the refused value to the log line. The result is
// false on failure, but the sync carries the failure as well.
template <typename T>
bool SyncPool(SavedGameSync& sync, Board& board, ObjectPool<T>& pool, int32_t fileVersion, uint32_t recordBytes,
              uint32_t fileRecordBytes, const char* part, const RecordSync<T>& record,
              const char* (*badField)(const T&), std::string (*fieldValue)(const T&, std::string_view) = nullptr) {
    // A part read after an earlier one failed is refused too, but only the first failure is logged.
    const bool failedBefore = sync.HasFailed();
    // The earlier state has to be taken before this call, since the call itself can put the sync
    // into the failed state.
    if (!SyncPoolImage(sync, pool, recordBytes, fileRecordBytes, fileVersion, record)) {
        if (sync.IsReading() && !failedBefore) {
            Kavo::LogLine(std::string("saved level: ") + part + ": bad pool image");
        }
        return false;
    }
    // Items being written come from the running game, so the checks and the pointer repair below
    // are for reading alone.
    if (!sync.IsReading()) return true;
    for (T& item : pool.Allocated()) {
        // The record has no usable pointers, so the owner links come from the board that is being
        // filled.
        item.app = board.app;
        item.board = &board;
        if (const char* field = badField(item); field != nullptr) {
            std::string line = std::string("saved level: ") + part + ": bad " + field;
            // The value must be fetched while the item still exists, so the line is built before
            // the pool is emptied.
            if (fieldValue != nullptr) line += " " + fieldValue(item, field);
            Kavo::LogLine(line);
            // One bad item empties the whole pool, so no half-checked items stay on the board.
            // Failing the sync then makes the parts read afterwards be refused too.
            pool.FreeAll();
            sync.Fail();
            return false;
        }
    }
    return true;
}

}  // namespace

// The calls add up to 368 bytes from kZombieStunVersion on and to 360 before it, the sizes
// SyncZombiePool announces. A field added, dropped or moved here changes the offsets of those
// after it, so older files need a version branch like the one at the end.
void SyncZombieRecord(SavedGameSync& sync, Zombie& z, int32_t fileVersion) {
    SyncObjectPart(sync, z);
    SyncEnum(sync, z.zombieType);
    SyncEnum(sync, z.phase);
    sync.SyncFloat(z.posX);
    sync.SyncFloat(z.posY);
    sync.SyncFloat(z.velX);
    // The order inside the braces is the order in the file; sorting or regrouping such a list
    // would change the format.
    for (int32_t* field : {&z.animCounter, &z.groanCountdown, &z.frameLength, &z.frameCount, &z.frame, &z.lastFrame}) {
        sync.SyncInt(*field);
    }
    sync.SyncBool(z.tongueVariant);
    sync.SyncBool(z.eating);
    sync.SyncPadding(2);
    for (int32_t* field : {&z.hitFlashCountdown, &z.shieldHitFlashCountdown, &z.shieldShakeCountdown, &z.ageTicks}) {
        sync.SyncInt(*field);
    }
    SyncEnum(sync, z.altitudeMotion);
    sync.SyncInt(z.phaseCountdown);
    sync.SyncInt(z.waveIndex);
    sync.SyncBool(z.lootDropped);
    sync.SyncPadding(3);
    sync.SyncInt(z.bodyFadeCountdown);
    sync.SyncBool(z.wrecked);
    sync.SyncPadding(3);
    sync.SyncInt(z.lastClimbedColumn);
    sync.SyncInt(z.targetColumn);
    sync.SyncFloat(z.altitude);
    sync.SyncBool(z.bouncedOffUmbrella);
    sync.SyncPadding(3);
    SyncInts(sync, z.hitRect);
    SyncInts(sync, z.biteRect);
    sync.SyncInt(z.chillCountdown);
    sync.SyncInt(z.butterCountdown);
    sync.SyncInt(z.frozenCountdown);
    for (bool* flag : {&z.hypnotised, &z.blownAway, &z.hasHead, &z.hasArm, &z.hasProp, &z.swimming, &z.onRaisedGround,
                       &z.garlicTurned}) {
        sync.SyncBool(*flag);
    }
    sync.SyncInt(z.garlicCountdown);
    SyncEnum(sync, z.helmType);
    for (int32_t* field : {&z.bodyHealth, &z.bodyMaxHealth, &z.helmHealth, &z.helmMaxHealth}) sync.SyncInt(*field);
    SyncEnum(sync, z.shieldType);
    for (int32_t* field : {&z.shieldHealth, &z.shieldMaxHealth, &z.flyingHealth, &z.flyingMaxHealth}) {
        sync.SyncInt(*field);
    }
    sync.SyncBool(z.mDead);
    sync.SyncPadding(3);
    sync.SyncUInt(z.leaderZombieId);
    // Like the other ids in these records, these are stored as plain numbers, and BadZombieField
    // does not look at them.
    for (PoolId& id : z.followerZombieIds) sync.SyncUInt(id);
    // Bytes 272..283: the looping-sound flag, the boss-defeat marker (only a 1 counts), then reserved zeros.
    uint32_t flags = (z.loopSoundOn ? 1u : 0u) | (z.bossDefeatHandled ? 1u << 8 : 0u);
    // With both flags set the word written is 1 + 256 = 257. On reading, any nonzero low byte
    // turns the sound flag on, so 2 does too, while 2 in the second byte leaves bossDefeatHandled
    // false. The upper 16 bits are not kept, so the next save writes them as zero.
    sync.SyncUInt(flags);
    z.loopSoundOn = (flags & 0xFF) != 0;
    z.bossDefeatHandled = ((flags >> 8) & 0xFF) == 1;
    sync.SyncPadding(8);
    sync.SyncUInt(z.attachmentId);
    sync.SyncInt(z.specialCountdown);
    sync.SyncUInt(z.bodyReanimId);
    sync.SyncFloat(z.drawScale);
    sync.SyncFloat(z.verticalSpeed);
    sync.SyncFloat(z.baseAnimRate);
    sync.SyncUInt(z.targetPlantId);
    for (int32_t* field :
         {&z.bossState, &z.targetRow, &z.bossBungeeCountdown, &z.bossStampCountdown, &z.bossHeadCountdown}) {
        sync.SyncInt(*field);
    }
    sync.SyncUInt(z.bossBallReanimId);
    sync.SyncUInt(z.extraHeadReanimId);
    sync.SyncInt(z.bossBallRow);
    sync.SyncBool(z.bossBallIsFire);
    sync.SyncPadding(3);
    sync.SyncUInt(z.mowedReanimId);
    sync.SyncInt(z.portalLastX);
    sync.SyncBool(z.hasGroundTrack);
    sync.SyncBool(z.summonedDancers);
    sync.SyncPadding(2);
    // The test must agree with the record size chosen in SyncZombiePool, or the fields and the
    // announced bytes part ways. Writing an older version leaves the two countdowns out and the
    // live zombie unchanged.
    if (fileVersion >= kZombieStunVersion) {
        sync.SyncInt(z.stunCountdown);
        sync.SyncInt(z.dazedCountdown);
    } else if (sync.IsReading()) {
        // An older file has no bytes for these, so they are set here instead of keeping whatever
        // the item held.
        z.stunCountdown = 0;
        z.dazedCountdown = 0;
    }
}

// The calls add up to kPlantItemBytes - 4, or 340 bytes, in every file version; there is no older
// layout to choose.
void SyncPlantRecord(SavedGameSync& sync, Plant& p) {
    SyncObjectPart(sync, p);
    SyncEnum(sync, p.seedType);
    for (int32_t* field : {&p.column, &p.animCounter, &p.animFrame, &p.frameLength, &p.frameCount})
        sync.SyncInt(*field);
    SyncEnum(sync, p.state);
    for (int32_t* field : {&p.health, &p.maxHealth, &p.subclass, &p.fadeCountdown, &p.triggerCountdown,
                           &p.stateCountdown, &p.launchCounter, &p.launchRate}) {
        sync.SyncInt(*field);
    }
    SyncInts(sync, p.reservedRectA);
    SyncInts(sync, p.reservedRectB);
    sync.SyncInt(p.targetX);
    sync.SyncInt(p.targetY);
    sync.SyncInt(p.startRow);
    sync.SyncUInt(p.particleId);
    sync.SyncInt(p.shotCountdown);
    for (PoolId* id : {&p.bodyReanimId, &p.headReanimId, &p.head2ReanimId, &p.head3ReanimId, &p.blinkReanimId,
                       &p.lightReanimId, &p.sleepReanimId}) {
        sync.SyncUInt(*id);
    }
    for (int32_t* field : {&p.blinkCountdown, &p.bittenCountdown, &p.glowCountdown, &p.flashCountdown}) {
        sync.SyncInt(*field);
    }
    sync.SyncFloat(p.shakeX);
    sync.SyncFloat(p.shakeY);
    // Each metal item takes 20 bytes, four floats and its kind, and all slots of the array are
    // stored whatever they hold.
    for (MetalItem& item : p.metalItems) {
        sync.SyncFloat(item.x);
        sync.SyncFloat(item.y);
        sync.SyncFloat(item.destOffsetX);
        sync.SyncFloat(item.destOffsetY);
        sync.SyncInt(item.kind);
    }
    sync.SyncUInt(p.targetZombieId);
    sync.SyncInt(p.wakeCountdown);
    sync.SyncInt(p.bungeeState);
    SyncEnum(sync, p.imitatedType);
    sync.SyncInt(p.gardenIndex);
    for (bool* flag : {&p.animForward, &p.mDead, &p.squashed, &p.asleep, &p.onBoard, &p.highlighted}) {
        sync.SyncBool(*flag);
    }
    sync.SyncPadding(2);
}

// The calls add up to 156 bytes, which is kProjectileItemBytes without the slot reference. As with
// plants, one layout serves every file version.
void SyncProjectileRecord(SavedGameSync& sync, Projectile& p) {
    SyncObjectPart(sync, p);
    sync.SyncInt(p.frame);
    sync.SyncInt(p.frameCount);
    sync.SyncInt(p.animCounter);
    for (float* field : {&p.posX, &p.posY, &p.posZ, &p.velX, &p.velY, &p.velZ, &p.accZ, &p.shadowY}) {
        sync.SyncFloat(*field);
    }
    sync.SyncBool(p.mDead);
    sync.SyncPadding(3);
    sync.SyncInt(p.ticksPerFrame);
    SyncEnum(sync, p.motion);
    SyncEnum(sync, p.projectileType);
    sync.SyncInt(p.age);
    sync.SyncInt(p.countdown);
    sync.SyncFloat(p.rotation);
    sync.SyncFloat(p.rotationSpeed);
    sync.SyncBool(p.launchedOnHighGround);
    sync.SyncPadding(3);
    sync.SyncUInt(p.damageRangeFlags);
    sync.SyncInt(p.lastTorchwoodColumn);
    sync.SyncUInt(p.attachmentId);
    sync.SyncFloat(p.cobTargetX);
    sync.SyncInt(p.cobTargetRow);
    sync.SyncUInt(p.targetZombieId);
    sync.SyncInt(p.lastPortalColumn);
}

// Tests kinds and grid positions first, then the frame numbers, the floats and last the counters.
// The first miss ends the search, so a record with several bad fields is reported by one name. The
// names are string literals, so the returned pointer stays valid.
const char* BadZombieField(const Zombie& z) {
    const int32_t helm = static_cast<int32_t>(z.helmType);
    const int32_t shield = static_cast<int32_t>(z.shieldType);
    if (!InRange(ZombieTypeNumber(z.zombieType), 0, kZombieTypeCount - 1)) return "zombieType";
    if (!IsZombiePhase(static_cast<int32_t>(z.phase))) return "phase";
    if (!InRange(static_cast<int32_t>(z.altitudeMotion), 0, kAltitudeMotionLast)) return "altitudeMotion";
    if (!IsHelmType(helm)) return "helmType";
    if (!InRange(shield, 0, kShieldTypeLast)) return "shieldType";
    if (!InRange(z.row, 0, 5)) return "row";
    if (!InRange(z.waveIndex, -4, 99)) return "waveIndex";
    // The lower end of -1 lets a zombie without a column pass; any code that indexes with this
    // field must still test for it. The target row and the ball row below have the same lower end.
    if (!InRange(z.targetColumn, -1, 8)) return "targetColumn";
    if (!InRange(z.targetRow, -1, 5)) return "targetRow";
    if (!InRange(z.bossBallRow, -1, 4)) return "bossBallRow";
    if (!InRange(z.bossState, 0, 2)) return "bossState";
    // The animation step multiplies these two.
    if (!InRange(z.frameCount, 0, kFrameLimit)) return "frameCount";
    // With both at the limit the product is 32768 * 32768 = 1073741824, which still fits in an
    // int32_t. Raising the limit to 1 << 16 would overflow it.
    if (!InRange(z.frameLength, 0, kFrameLimit)) return "frameLength";
    if (const char* far = FirstUnplayableFloat({{"posX", z.posX},
                                                {"posY", z.posY},
                                                {"velX", z.velX},
                                                {"altitude", z.altitude},
                                                {"drawScale", z.drawScale},
                                                {"verticalSpeed", z.verticalSpeed},
                                                {"baseAnimRate", z.baseAnimRate}});
        far != nullptr) {
        return far;
    }
    // The four numbers of a rectangle share one name, so the log tells which rectangle is bad but
    // not which of its numbers.
    return FirstUnplayable({
        {"x", z.x},
        {"y", z.y},
        {"width", z.width},
        {"height", z.height},
        {"hitRect", z.hitRect[0]},
        {"hitRect", z.hitRect[1]},
        {"hitRect", z.hitRect[2]},
        {"hitRect", z.hitRect[3]},
        {"biteRect", z.biteRect[0]},
        {"biteRect", z.biteRect[1]},
        {"biteRect", z.biteRect[2]},
        {"biteRect", z.biteRect[3]},
        {"bodyHealth", z.bodyHealth},
        {"helmHealth", z.helmHealth},
        {"shieldHealth", z.shieldHealth},
        {"flyingHealth", z.flyingHealth},
        {"bodyMaxHealth", z.bodyMaxHealth},
        {"helmMaxHealth", z.helmMaxHealth},
        {"shieldMaxHealth", z.shieldMaxHealth},
        {"flyingMaxHealth", z.flyingMaxHealth},
        {"animCounter", z.animCounter},
        {"groanCountdown", z.groanCountdown},
        {"hitFlashCountdown", z.hitFlashCountdown},
        {"shieldHitFlashCountdown", z.shieldHitFlashCountdown},
        {"shieldShakeCountdown", z.shieldShakeCountdown},
        {"ageTicks", z.ageTicks},
        {"phaseCountdown", z.phaseCountdown},
        {"bodyFadeCountdown", z.bodyFadeCountdown},
        {"chillCountdown", z.chillCountdown},
        {"butterCountdown", z.butterCountdown},
        {"frozenCountdown", z.frozenCountdown},
        {"garlicCountdown", z.garlicCountdown},
        {"specialCountdown", z.specialCountdown},
        {"stunCountdown", z.stunCountdown},
        {"dazedCountdown", z.dazedCountdown},
        {"bossBungeeCountdown", z.bossBungeeCountdown},
        {"bossStampCountdown", z.bossStampCountdown},
        {"bossHeadCountdown", z.bossHeadCountdown},
    });
}

const char* BadPlantField(const Plant& p) {
    if (!IsPlantKind(p.seedType)) return "seedType";
    // None is accepted here although it is no plant kind, since most plants imitate nothing;
    // seedType above has no such exception.
    if (p.imitatedType != SeedType::None && !IsPlantKind(p.imitatedType)) return "imitatedType";
    if (!InRange(p.column, 0, 8)) return "column";
    if (!InRange(p.row, 0, 5)) return "row";
    if (!InRange(p.startRow, 0, 5)) return "startRow";
    if (!IsRudivUtate(static_cast<int32_t>(p.state))) return "state";
    if (!InRange(p.bungeeState, 0, 2)) return "bungeeState";
    // The animation step multiplies these two.
    if (!InRange(p.frameCount, 0, kFrameLimit)) return "frameCount";
    if (!InRange(p.frameLength, 0, kFrameLimit)) return "frameLength";
    // Every slot is checked whatever its kind, so one bad float in any of them refuses the plant.
    for (const MetalItem& item : p.metalItems) {
        if (!InRange(item.kind, 0, kMetalItemKindLast)) return "metal item kind";
        if (const char* far = FirstUnplayableFloat({{"metal item x", item.x},
                                                    {"metal item y", item.y},
                                                    {"metal item destOffsetX", item.destOffsetX},
                                                    {"metal item destOffsetY", item.destOffsetY}});
            far != nullptr) {
            return far;
        }
    }
    if (const char* far = FirstUnplayableFloat({{"shakeX", p.shakeX}, {"shakeY", p.shakeY}}); far != nullptr)
        return far;
    return FirstUnplayable({
        {"health", p.health},
        {"maxHealth", p.maxHealth},
        {"animCounter", p.animCounter},
        {"fadeCountdown", p.fadeCountdown},
        {"triggerCountdown", p.triggerCountdown},
        {"stateCountdown", p.stateCountdown},
        {"launchCounter", p.launchCounter},
        {"launchRate", p.launchRate},
        {"shotCountdown", p.shotCountdown},
        {"blinkCountdown", p.blinkCountdown},
        {"bittenCountdown", p.bittenCountdown},
        {"glowCountdown", p.glowCountdown},
        {"flashCountdown", p.flashCountdown},
        {"wakeCountdown", p.wakeCountdown},
    });
}

/// Portals stand up to the column just past the lawn's last, so a shot out of one may carry that column.
constexpr int32_t kLastPortalColumn = 9;

/// The projectile's floats that play moves, by the names a refused file's line gives them.
std::array<std::pair<const char*, float>, 13> ProjectileFloats(const Projectile& p) {
    // Both the check and the log text read this table, so a float added here is covered by both
    // under one name. The array size must match the number of rows: more rows do not compile, and
    // fewer would leave entries with a null name.
    return {{
        {"drawOffsetX", p.drawOffsetX},
        {"drawOffsetY", p.drawOffsetY},
        {"posX", p.posX},
        {"posY", p.posY},
        {"posZ", p.posZ},
        {"velX", p.velX},
        {"velY", p.velY},
        {"velZ", p.velZ},
        {"accZ", p.accZ},
        {"shadowY", p.shadowY},
        {"rotation", p.rotation},
        {"rotationSpeed", p.rotationSpeed},
        {"cobTargetX", p.cobTargetX},
    }};
}

// Covers kinds and grid positions, then three counters, then the floats. Except for the counters,
// the names are those ProjectileFieldValue knows, so a renamed field must be changed in both
// places.
const char* BadProjectileField(const Projectile& p) {
    if (!InRange(static_cast<int32_t>(p.projectileType), 0, kProjectileTypeCount - 1)) return "projectileType";
    if (!IsProjectileMotion(static_cast<int32_t>(p.motion))) return "motion";
    if (!InRange(p.row, 0, 5)) return "row";
    // The flights read these: a cob's target row indexes the rows, the columns are compared with the grid's.
    if (!InRange(p.cobTargetRow, 0, 5)) return "cobTargetRow";
    if (!InRange(p.lastTorchwoodColumn, -1, 8)) return "lastTorchwoodColumn";
    // A value of 9 passes here but would be refused for the torchwood column, whose range ends at
    // 8. Code that reads this field must not use it as a lawn column index unchecked.
    if (!InRange(p.lastPortalColumn, -1, kLastPortalColumn)) return "lastPortalColumn";
    if (const char* far = FirstUnplayable({{"age", p.age}, {"animCounter", p.animCounter}, {"countdown", p.countdown}});
        far != nullptr) {
        return far;
    }
    // The array is returned by value and lives until the loop ends; the name handed back points at
    // a string literal and so outlives it.
    for (const auto& [name, value] : ProjectileFloats(p)) {
        if (!std::isfinite(value) || std::fabs(value) > kPlayableFloatMagnitude) return name;
    }
    return nullptr;
}

// Finds the value by the name BadProjectileField returned. Enums are given as their numbers,
// because a refused one may match no enumerator.
std::string ProjectileFieldValue(const Projectile& p, std::string_view field) {
    const std::pair<std::string_view, int32_t> ints[] = {
        {"projectileType", static_cast<int32_t>(p.projectileType)},
        {"motion", static_cast<int32_t>(p.motion)},
        {"row", p.row},
        {"cobTargetRow", p.cobTargetRow},
        {"lastTorchwoodColumn", p.lastTorchwoodColumn},
        {"lastPortalColumn", p.lastPortalColumn},
    };
    for (const auto& [name, value] : ints) {
        if (name == field) return std::to_string(value);
    }
    // The rest are the floats, and not finite.
    for (const auto& [name, value] : ProjectileFloats(p)) {
        if (name == field) return std::isnan(value) ? "nan" : (value > 0.0f ? "inf" : "-inf");
    }
    return {};
}

void SyncZombiePool(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    // A zombie takes 372 - 4 = 368 bytes in a file of version 26 or later and 372 - 12 = 360 in
    // version 25, which lacks the two 4-byte countdowns.
    const uint32_t fileRecord = fileVersion >= kZombieStunVersion ? kZombieItemBytes - 4 : kZombieItemBytes - 12;
    // A record routine receives just the sync and the item, so the file version is carried in by
    // the capture.
    const RecordSync<Zombie> record = [fileVersion](SavedGameSync& s, Zombie& z) {
        SyncZombieRecord(s, z, fileVersion);
    };
    SyncPool(sync, board, board.zombies, fileVersion, kZombieItemBytes - 4, fileRecord, "zombies", record,
             &BadZombieField);
}

void SyncPlantPool(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    const RecordSync<Plant> record = [](SavedGameSync& s, Plant& p) { SyncPlantRecord(s, p); };
    // Both sizes are the same because the plant record has not got a second layout; should it get
    // one, the second size would have to follow the version.
    SyncPool(sync, board, board.plants, fileVersion, kPlantItemBytes - 4, kPlantItemBytes - 4, "plants", record,
             &BadPlantField);
}

void SyncProjectilePool(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    const RecordSync<Projectile> record = [](SavedGameSync& s, Projectile& p) { SyncProjectileRecord(s, p); };
    // This pool passes a value function, so its log line can show the refused value beside the
    // name.
    SyncPool(sync, board, board.projectiles, fileVersion, kProjectileItemBytes - 4, kProjectileItemBytes - 4,
             "projectiles", record, &BadProjectileField, &ProjectileFieldValue);
}
