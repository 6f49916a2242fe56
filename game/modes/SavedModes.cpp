/*
 * Moves the seed bank, the mode rules and the music between the live records and fixed-size blocks
 * of a saved level, with one field list per record serving both directions. On a write the list
 * fills a byte image that is padded to the block's size; on a read the block is unpacked over a
 * copy of the live record and checked, and a refused block leaves the live record with its old
 * values. The file's version picks both the block size and the point where a field list stops, and
 * the two must agree.
 */
#include "game/modes/SavedModes.h"

#include <string>
#include <vector>

#include "framework/foundation/Log.h"
#include "game/app/FenkGameState.h"
#include "game/app/SavedGameSync.h"
#include "game/board/Board.h"
#include "game/board/RecordImage.h"
#include "game/modes/GameMusic.h"

namespace {

constexpr int32_t kLayoutVersion23 = 23;

// The head shared by the packet and bank images. The order of the calls is the layout itself:
// moving or dropping one would shift the fields after it in levels already saved.
void SyncObjectStart(RecordImage& image, int32_t& x, int32_t& y, int32_t& width, int32_t& height, bool& visible,
                     int32_t& row, int32_t& renderOrder, float& drawOffsetX, float& drawOffsetY, bool& scalePosition) {
    image.Pointer();
    image.Pointer();
    image.Field(x);
    image.Field(y);
    image.Field(width);
    image.Field(height);
    image.Field(visible);
    image.Field(row);
    image.Field(renderOrder);
    image.Field(drawOffsetX);
    image.Field(drawOffsetY);
    image.Field(scalePosition);
}

void SyncPacketFields(RecordImage& image, SeedPacket& p) {
    SyncObjectStart(image, p.x, p.y, p.width, p.height, p.visible, p.row, p.renderOrder, p.drawOffsetX, p.drawOffsetY,
                    p.scalePosition);
    image.Field(p.refreshCounter);
    image.Field(p.refreshTime);
    image.Field(p.index);
    image.Field(p.offsetX);
    image.Field(p.packetType);
    image.Field(p.imitaterType);
    image.Field(p.reelSpinCountdown);
    image.Field(p.reelNextSeed);
    image.Field(p.reelPosition);
    image.Field(p.active);
    image.Field(p.refreshing);
    image.Field(p.timesUsed);
    image.End(4);
}

void SyncBankFields(RecordImage& image, SeedBank& b, int32_t fileVersion) {
    SyncObjectStart(image, b.x, b.y, b.width, b.height, b.visible, b.row, b.renderOrder, b.drawOffsetX, b.drawOffsetY,
                    b.scalePosition);
    image.Field(b.numPackets);
    // Each slot is stored, not just the first numPackets, so the block has the same length for any
    // bank.
    for (SeedPacket& packet : b.seedPackets) SyncPacketFields(image, packet);
    image.Field(b.packetGrey);
    image.Field(b.conveyorBeltCounter);
    // The two fields below are what the larger block adds, 896 bytes against 888. For an older
    // file the return leaves them as the copied live bank had them.
    if (fileVersion < kLayoutVersion23) return;
    image.Field(b.screenHeightOffset);
    image.Field(b.conveyorPixelsPerStep);
}

// Three layouts in one list: files before version 23 stop after the vases, those before
// kSeedBankFixVersion after one more field, and later ones run to the end. The sizes follow: 728,
// then 4 more bytes for 732, then 28 more for the seven last fields, 760.
void SyncChallengeFields(RecordImage& image, Challenge& c, int32_t fileVersion) {
    image.Pointer();  // the listener interface's table
    image.Pointer();
    image.Pointer();
    image.Field(c.dragActive);
    image.Field(c.dragStartX);
    image.Field(c.dragStartY);
    image.Field(c.craterCells);
    image.Field(c.upgradedPeashooter);
    image.Field(c.upgradedPuffshroom);
    image.Field(c.upgradedWallnut);
    image.Field(c.matchChain);
    image.Field(c.challengeState);
    image.Field(c.challengeStateCounter);
    image.Field(c.conveyorCounter);
    image.Field(c.challengeScore);
    image.Field(c.bowlingLineVisible);
    image.Field(c.lastConveyorSeed);
    image.Field(c.stageCount);
    image.Field(c.slotSpinCount);
    image.Field(c.machineReanimId);
    image.Field(c.reservedA);
    image.Field(c.reservedB);
    image.Field(c.selectedCellX);
    image.Field(c.selectedCellY);
    image.Field(c.initialVaseCount);
    image.Field(c.rainCounter);
    image.Field(c.reservedC);
    image.Field(c.touchDownX);
    image.Field(c.touchDownY);
    for (BreakingVase& vase : c.breakingVases) {
        image.Field(vase.column);
        image.Field(vase.row);
        image.Field(vase.reanimId);
    }
    if (fileVersion < kLayoutVersion23) return;
    image.Field(c.onslaughtButtonSlide);
    if (fileVersion < kSeedBankFixVersion) return;
    image.Field(c.malletPhase);
    image.Field(c.malletHits);
    image.Field(c.malletTimer);
    image.Field(c.malletUses);
    image.Field(c.malletCooldown);
    image.Field(c.tutorialCounter);
    image.Field(c.sunAutoCollectCounter);
}

void SyncMusicFields(RecordImage& image, GameMusic& m) {
    image.Pointer();
    image.Pointer();
    image.Field(m.currentTune);
    image.Field(m.paused);
    image.Field(m.disabled);
    image.End(4);
}

/// Fails the sync once with a line naming the part and field.
void Refuse(SavedGameSync& sync, const char* part, const char* field) {
    // The first bad field is the one that gets logged; once the sync has failed, further refusals
    // stay silent.
    if (sync.HasFailed()) return;
    Kavo::LogLine("saved level " + sync.GetFileName() + ": " + part + ": bad " + field);
    sync.Fail();
}

// Takes -1, 0 to 52 and 55 to 75, so 53, 54 and 76 are refused. The numbering is the current one,
// so packets of older files must be fixed up before they are tested.
bool IsStoredSeed(SeedType type) {
    const int32_t value = static_cast<int32_t>(type);
    return value == -1 || InRange(value, 0, 52) || InRange(value, 55, 75);
}

/// The first field of the bank the game could not use, or null.
const char* BadBankField(const SeedBank& bank) {
    // A count may equal kPacketSlots, while a packet's index below must stay one under it.
    if (!InRange(bank.numPackets, 0, SeedBank::kPacketSlots)) return "numPackets";
    // The packets are laid out from the bank's place, so it must stay near the screen.
    if (!InRange(bank.x, -100000, 100000)) return "x";
    if (!InRange(bank.y, -100000, 100000)) return "y";
    if (!InRange(bank.packetGrey, 0, 255)) return "packetGrey";
    // Slots past numPackets are checked too, because they were read from the file like the rest.
    for (const SeedPacket& packet : bank.seedPackets) {
        if (!InRange(packet.index, -1, SeedBank::kPacketSlots - 1)) return "packet index";
        if (!IsStoredSeed(packet.packetType)) return "packetType";
        if (!IsStoredSeed(packet.reelNextSeed)) return "reelNextSeed";
        if (!InRange(static_cast<int32_t>(packet.imitaterType), -1, 52)) return "imitaterType";
    }
    return nullptr;
}

// Names the first field out of range, or gives null. The selected cell may be -1, but a vase in
// use must lie on the grid.
const char* BadChallengeField(const Challenge& c) {
    if (!InRange(c.selectedCellX, -1, Challenge::kCraterColumns - 1)) return "selectedCellX";
    if (!InRange(c.selectedCellY, -1, Challenge::kCraterRows - 1)) return "selectedCellY";
    for (const BreakingVase& vase : c.breakingVases) {
        // A slot with no animation is free, so whatever column and row it holds cannot refuse the
        // file.
        if (vase.reanimId == 0) continue;
        if (!InRange(vase.column, 0, Challenge::kCraterColumns - 1)) return "breakingVases column";
        if (!InRange(vase.row, 0, Challenge::kCraterRows - 1)) return "breakingVases row";
    }
    return nullptr;
}

/// Writes the record image padded to its size, or reads the block into the record. `fields` lists the record.
template <typename Record, typename Fields>
bool SyncRecordBlock(SavedGameSync& sync, Record& record, uint32_t size, Fields fields) {
    std::vector<uint8_t> bytes;
    if (!sync.IsReading()) {
        RecordImage image(bytes);
        fields(image, record);
        // The rest of the block becomes zeros. The resize would also cut a longer image, so the
        // size must cover the whole field list.
        bytes.resize(size, 0);
        sync.SyncBlock(bytes.data(), size);
        return true;
    }
    bytes.resize(size);
    sync.SyncBlock(bytes.data(), size);
    // After a failed read the bytes are not unpacked and the record stays untouched.
    if (sync.HasFailed()) return false;
    RecordImage image(bytes.data(), bytes.size());
    fields(image, record);
    return true;
}

}  // namespace

void SyncSeedBank(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    const uint32_t size = fileVersion >= kLayoutVersion23 ? kSeedBankBytes : kSeedBankBytesBefore23;
    SeedBank& live = *board.seedBank;
    if (!sync.IsReading()) {
        SyncRecordBlock(sync, live, size, [fileVersion](RecordImage& image, SeedBank& bank) {
            SyncBankFields(image, bank, fileVersion);
        });
        return;
    }
    // Read into a copy: a refused bank leaves the board's as it was.
    SeedBank read = live;
    const bool whole = SyncRecordBlock(sync, read, size, [fileVersion](RecordImage& image, SeedBank& bank) {
        SyncBankFields(image, bank, fileVersion);
    });
    if (!whole) return;
    // The count is checked before the bank goes live, since the fix-up below runs ahead of the
    // full check.
    if (!InRange(read.numPackets, 0, SeedBank::kPacketSlots)) return Refuse(sync, "seed bank", "numPackets");
    // The fix-up works on the board's own bank, so the old one is kept to be put back if a field
    // is refused.
    const SeedBank before = live;
    live = read;
    if (fileVersion < kSeedBankFixVersion) live.FixUpAfterLoad();
    // Checked after the fix-up, in the current numbering: a special packet stored as 54 by an
    // older file counts as 55 now, which passes, while 54 itself would not.
    if (const char* field = BadBankField(live); field != nullptr) {
        live = before;
        return Refuse(sync, "seed bank", field);
    }
}

void SyncChallenge(SavedGameSync& sync, Board& board, int32_t fileVersion) {
    // Version 22 gives 728 bytes, versions 23 to 25 give 732, and 26 and later 760.
    uint32_t size = kChallengeBytes;
    if (fileVersion < kLayoutVersion23) {
        size = kChallengeBytesBefore23;
    } else if (fileVersion < kSeedBankFixVersion) {
        size = kChallengeBytesBefore26;
    }
    const auto fields = [fileVersion](RecordImage& image, Challenge& c) { SyncChallengeFields(image, c, fileVersion); };
    Challenge& live = *board.challenge;
    if (!sync.IsReading()) {
        SyncRecordBlock(sync, live, size, fields);
        return;
    }
    Challenge read = live;
    if (!SyncRecordBlock(sync, read, size, fields)) return;
    if (const char* field = BadChallengeField(read); field != nullptr) return Refuse(sync, "mode rules", field);
    live = read;
}

void SyncGameMusic(SavedGameSync& sync, GameMusic& music, int32_t /*fileVersion*/) {
    const auto fields = [](RecordImage& image, GameMusic& m) { SyncMusicFields(image, m); };
    if (!sync.IsReading()) {
        SyncRecordBlock(sync, music, kGameMusicBytes, fields);
        return;
    }
    // The copy also carries the two pointers. The field list only passes over their places, so the
    // assignment at the end gives the live player its own pointers back.
    GameMusic read = music;
    if (!SyncRecordBlock(sync, read, kGameMusicBytes, fields)) return;
    const int32_t tune = static_cast<int32_t>(read.currentTune);
    // Tune ids run from 1 to kTuneLast with -1 for none, so 0 is refused.
    if (tune != -1 && !InRange(tune, 1, kTuneLast)) return Refuse(sync, "music", "currentTune");
    // Only the record changes here; no tune is started.
    music = read;
}

// The calls follow the file's order and must keep it. A failed part does not stop the later calls,
// but on a read each returns without touching its record once the sync has failed.
void SyncModeParts(SavedGameSync& sync, Board& board, GameMusic& music, int32_t fileVersion) {
    SyncSeedBank(sync, board, fileVersion);
    SyncChallenge(sync, board, fileVersion);
    SyncGameMusic(sync, music, fileVersion);
}
