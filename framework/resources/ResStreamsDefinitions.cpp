/*
 * Turns the definition area of the bundle's header into typed resource records. A bounded reader
 * resolves offsets against two bases, the record area and the string pool, and yields a
 * CompiledRecord whose pointers lead straight into the header, so the header must outlive it. From
 * that, a record of the matching kind is made, filled from its binary block and its text pairs,
 * and handed to the resource manager. One walk serves both checking and entering: without a
 * manager it only checks, with one it also enters each record as soon as that record has been
 * read.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "framework/foundation/StringUtils.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceRecords.h"

// The bundle's compiled declarations: the same records the XML manifest makes, already resolved to binary fields
// apart from a few attributes carried as text pairs. Open walks the whole area once to check it; the manifest step
// walks it again to make the records.

namespace Kavo {

using namespace Bundle;

namespace {

/// One attribute pair of a record; `value` is null when the attribute has no value.
struct Pair {
    // Not null in a record that DefinitionReader::Record has accepted; KeyIs relies on that.
    const char* key;
    const char* value;
};

/// A resource record as the definition area holds it, its texts and blocks checked.
struct CompiledRecord {
    int16_t kind = 0;
    const char* id = nullptr;
    const char* path = nullptr;
    std::vector<Pair> pairs;
    // Points at kImageBlockSize bytes already proven to lie in the header. It stays null for the
    // other kinds, so the block may be read only after the kind was tested.
    const uint8_t* imageBlock = nullptr;  // images only
};

/// Bounded reads of the header's compiled declarations.
class DefinitionReader {
public:
    // Both `records` and `strings` are offsets from the header's start; the offsets stored in the
    // definitions count from one of these two bases.
    DefinitionReader(const uint8_t* header, uint32_t size, uint32_t records, uint32_t strings)
        : mHeader(header), mSize(size), mRecords(records), mStrings(strings) {}

    // The length is compared with what is left after the offset, so no sum can wrap. With a size
    // of 100, offset 90 and length 20 fail because only 10 bytes are left.
    bool Inside(uint64_t offset, uint64_t length) const { return offset <= mSize && length <= mSize - offset; }
    // Makes no check of its own: the caller must first have proven the four bytes with Inside or
    // Area.
    uint32_t Word(uint32_t offset) const { return LoadU32(mHeader + offset); }

    /// The pool text at the offset, or null when it does not end inside the header.
    const char* Text(uint32_t offset) const {
        // Added in 64 bits, so a huge stored offset lands past the end instead of wrapping round
        // to a small one.
        const uint64_t start = uint64_t{mStrings} + offset;
        if (start >= mSize) return nullptr;
        const auto* text = reinterpret_cast<const char*>(mHeader + start);
        // The search for the terminator stops at the header's end, so text that runs out of the
        // header gives null and is never read as a string.
        return std::memchr(text, 0, mSize - start) != nullptr ? text : nullptr;
    }

    /// The record-area offset as a header offset when `length` bytes fit there.
    std::optional<uint32_t> Area(uint32_t offset, uint64_t length) const {
        const uint64_t start = uint64_t{mRecords} + offset;
        if (!Inside(start, length)) return std::nullopt;
        // The narrowing loses nothing, because Inside has shown that the start is at most mSize.
        return static_cast<uint32_t>(start);
    }

    // Reads one record and checks every offset it follows here; one bad text, pair or block
    // rejects the whole record. The offset counts from the record area.
    std::optional<CompiledRecord> Record(uint32_t offset) const {
        const auto at = Area(offset, kResourceRecordSize);
        if (!at) return std::nullopt;
        CompiledRecord record;
        record.kind = static_cast<int16_t>(LoadU16(mHeader + *at + kRecordKind));
        record.id = Text(Word(*at + kRecordId));
        record.path = Text(Word(*at + kRecordPath));
        if (record.id == nullptr || record.path == nullptr) return std::nullopt;
        const uint32_t pairCount = Word(*at + kRecordPairCount);
        // The product is made in 64 bits so that a large count cannot wrap to a small length. This
        // one check covers all the reads of pair words in the loop below.
        const auto pairs = Area(Word(*at + kRecordPairs), uint64_t{pairCount} * kPairSize);
        if (!pairs) return std::nullopt;
        for (uint32_t i = 0; i < pairCount; ++i) {
            const uint32_t pair = *pairs + i * kPairSize;
            const char* key = Text(Word(pair));
            const uint32_t valueOffset = Word(pair + kPairValue);
            // Offset 0 marks a missing value, which is different from a bad offset: the first is
            // kept as null, the second rejects the record. For a key, 0 is an ordinary pool
            // offset.
            const char* value = valueOffset == 0 ? nullptr : Text(valueOffset);
            if (key == nullptr || (valueOffset != 0 && value == nullptr)) return std::nullopt;
            record.pairs.push_back({key, value});
        }
        if (record.kind == ResType_Image) {
            const auto block = Area(Word(*at + kRecordImageBlock), kImageBlockSize);
            if (!block) return std::nullopt;
            record.imageBlock = mHeader + *block;
        }
        return record;
    }

private:
    const uint8_t* mHeader;
    uint32_t mSize;
    uint32_t mRecords;
    uint32_t mStrings;
};

// Keys match without regard to case.
bool KeyIs(const Pair& pair, const char* key) {
    return strcasecmp(pair.key, key) == 0;
}

// Leading digits count and the rest is ignored, so "12ms" gives 12; null or text without a number
// gives 0.
int32_t Decimal(const char* text) {
    return text != nullptr ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
}

// A missing value is parsed like an empty text.
std::vector<int32_t> IntList(const char* text) {
    std::vector<int32_t> list;
    ParseIntList(StringToWString(text != nullptr ? text : ""), &list);
    return list;
}

// Later pairs overwrite earlier ones with the same key.
void ReadSoundPairs(const CompiledRecord& compiled, ResourceManager::SoundRes* sound) {
    for (const Pair& pair : compiled.pairs) {
        if (pair.value == nullptr) continue;
        char* end = nullptr;
        if (KeyIs(pair, "volume")) {
            const double volume = std::strtod(pair.value, &end);
            // strtod leaves `end` at the start when it finds no number, so a value such as "loud"
            // leaves the record's present volume alone instead of setting 0.
            if (end != pair.value) sound->mVolume = volume;
        } else if (KeyIs(pair, "pan")) {
            const long pan = std::strtol(pair.value, &end, 10);
            if (end != pair.value) sound->mPanning = static_cast<int32_t>(pan);
        }
    }
}

void ReadFontPairs(const CompiledRecord& compiled, ResourceManager::FontRes* font) {
    font->mSysFont = false;
    for (const Pair& pair : compiled.pairs) {
        // std::string may not be built from null, so a missing value becomes an empty text. Unlike
        // the sound pairs, it does overwrite the field.
        const std::string value = pair.value != nullptr ? pair.value : "";
        if (KeyIs(pair, "image")) font->mImagePath = value;
        if (KeyIs(pair, "tags")) font->mTags = value;
    }
}

struct AnimName {
    const char* name;
    AnimType type;
};
constexpr AnimName kAnimNames[] = {
    {"none", AnimType::None},
    {"once", AnimType::Once},
    {"loop", AnimType::Loop},
    {"pingpong", AnimType::PingPong},
};

void ReadImageBlock(const uint8_t* block, ResourceManager::ImageRes* image) {
    // The block stores 16-bit words that are read as signed: 0xFFFF becomes -1, so offsets can be
    // negative.
    auto field = [block](uint32_t offset) { return static_cast<int16_t>(LoadU16(block + offset)); };
    const uint16_t flags = LoadU16(block + kBlockFlags);
    image->mAutoFindAlpha = true;
    image->mNoTriRep = (flags & kBlockNoTriRep) != 0;
    image->mIsAtlas = (flags & kBlockAtlas) != 0;
    image->mOffset = TPoint<int32_t>(field(kBlockX), field(kBlockY));
    image->mRows = field(kBlockRows);
    image->mCols = field(kBlockCols);
}

// Must run after ReadImageBlock, because the animation is computed from the rows and columns set
// there.
void ReadImagePairs(const CompiledRecord& compiled, ResourceManager::ImageRes* image) {
    // Type and delays are gathered first and used after the loop, since the pairs may come in any
    // order and Compute needs all of them together.
    AnimType type = AnimType::None;
    int32_t beginDelay = 0;
    int32_t endDelay = 0;
    for (const Pair& pair : compiled.pairs) {
        if (KeyIs(pair, "anim")) {
            for (const AnimName& anim : kAnimNames) {
                // A missing or unknown name leaves the type as it was, which is None unless an
                // earlier pair set it.
                if (pair.value != nullptr && strcasecmp(pair.value, anim.name) == 0) type = anim.type;
            }
        } else if (KeyIs(pair, "framedelay")) {
            image->mAnimInfo.mFrameDelay = Decimal(pair.value);
        } else if (KeyIs(pair, "begindelay")) {
            beginDelay = Decimal(pair.value);
        } else if (KeyIs(pair, "enddelay")) {
            endDelay = Decimal(pair.value);
        } else if (KeyIs(pair, "perframedelay")) {
            image->mAnimInfo.mPerFrameDelays = IntList(pair.value);
        } else if (KeyIs(pair, "framemap")) {
            image->mAnimInfo.mFrameMap = IntList(pair.value);
        } else if (KeyIs(pair, "nobits")) {
            // The bare attribute counts as true; a value other than "true", in any case, switches
            // it off.
            image->mPurgeBits = pair.value == nullptr || strcasecmp(pair.value, "true") == 0;
        }
    }
    image->mAnimInfo.mType = type;
    // The longer side of the grid is passed as the frame count: 1 row and 8 columns give 8.
    if (type != AnimType::None) image->mAnimInfo.Compute(std::max(image->mRows, image->mCols), beginDelay, endDelay);
}

/// The record of the compiled kind with its kind's parts; null for a kind the bundle skips.
std::unique_ptr<ResourceManager::BaseRes> MakeRecord(const CompiledRecord& compiled, const DefinitionReader& reader) {
    // The image case may read imageBlock because Record has set it for just this kind.
    switch (compiled.kind) {
        case ResType_Image: {
            auto image = std::make_unique<ResourceManager::ImageRes>();
            ReadImageBlock(compiled.imageBlock, image.get());
            if ((LoadU16(compiled.imageBlock + kBlockFlags) & kBlockHasParent) != 0) {
                // Record does not check this text, so it is resolved here, and an offset outside
                // the header gives an empty parent name.
                const char* parent = reader.Text(LoadU32(compiled.imageBlock + kBlockParent));
                auto field = [&](uint32_t offset) {
                    return static_cast<int16_t>(LoadU16(compiled.imageBlock + offset));
                };
                image->mHasAtlasParent = true;
                image->mAtlasParent = parent != nullptr ? parent : "";
                image->mAtlasX = field(kBlockAtlasX);
                image->mAtlasY = field(kBlockAtlasY);
                image->mAtlasW = field(kBlockAtlasW);
                image->mAtlasH = field(kBlockAtlasH);
            }
            ReadImagePairs(compiled, image.get());
            return image;
        }
        case ResType_Sound: {
            auto sound = std::make_unique<ResourceManager::SoundRes>();
            ReadSoundPairs(compiled, sound.get());
            return sound;
        }
        case ResType_Font: {
            auto font = std::make_unique<ResourceManager::FontRes>();
            ReadFontPairs(compiled, font.get());
            return font;
        }
        // This kind and the three after it take nothing from the pairs; EnterRecord fills the
        // fields they share.
        case ResType_VornAnim:
            return std::make_unique<ResourceManager::VornAnimRes>();
        case ResType_PIEffect:
            return std::make_unique<ResourceManager::PIEffectRes>();
        case ResType_RenderEffect:
            return std::make_unique<ResourceManager::RenderEffectRes>();
        case ResType_GenericResFile:
            return std::make_unique<ResourceManager::GenericResFileRes>();
        // Null tells EnterRecord to skip the record, so an unknown kind does not end the walk.
        default:
            return nullptr;
    }
}

/// Where a sub-group's records go.
struct SubGroupContext {
    // Both names point into the header; the context lives only while its sub-group is walked.
    const char* composite;
    const char* name;
    int32_t artRes;
    int32_t locale;
};

void EnterRecord(ResourceManager* manager, const SubGroupContext& context, const CompiledRecord& compiled,
                 const DefinitionReader& reader) {
    // An image without an id is passed over before anything is made for it.
    if (compiled.kind == ResType_Image && compiled.id[0] == '\0') return;
    std::unique_ptr<ResourceManager::BaseRes> record = MakeRecord(compiled, reader);
    if (record == nullptr) return;
    record->mResourceManager = manager;
    record->mId = compiled.id;  // as stored: the suffixes are already part of it
    record->mPath = compiled.path;
    record->mResGroup = context.name;
    record->mParentGroup = context.composite;
    record->mFromProgram = false;
    // Kept because the move below gives the record away. It may be used only when AddResource
    // returned true.
    ResourceManager::BaseRes* added = record.get();
    // A repeated id is dropped silently: the first sub-group that declares it wins.
    if (!manager->AddResource(std::move(record))) return;
    // Comes last, when the record is filled in and the manager has accepted it.
    added->ApplyConfig();
}

}  // namespace

// Returns false at the first thing that does not fit. Records entered before that point stay in
// the manager, which is why a checking walk with a null manager should come first.
bool ResStreamsManager::WalkDefinitions(ResourceManager* manager) const {
    const DefinitionReader reader(mHeader.get(), mHeaderSize, mRecordAreaOffset, mStringPoolOffset);
    // Held in 64 bits so that adding lengths from the header cannot wrap before Inside tests the
    // result.
    uint64_t position = mDefinitionOffset;
    for (uint32_t entry = 0; entry < mCompositeCount; ++entry) {
        if (!reader.Inside(position, kDefinitionEntrySize)) return false;
        const auto at = static_cast<uint32_t>(position);
        const char* composite = reader.Text(reader.Word(at));
        const uint32_t subGroups = reader.Word(at + 4);
        const uint32_t headerLength = reader.Word(at + 8);
        // The header length is the stride between a sub-group's start and its record offsets. It
        // may be larger than the part read here, but not smaller, or the words below would lie
        // outside the checked range.
        if (composite == nullptr || headerLength < kSubGroupHeaderSize) return false;
        position += kDefinitionEntrySize;
        for (uint32_t sub = 0; sub < subGroups; ++sub) {
            if (!reader.Inside(position, headerLength)) return false;
            const auto subAt = static_cast<uint32_t>(position);
            const SubGroupContext context{composite, reader.Text(reader.Word(subAt + 8)),
                                          static_cast<int32_t>(reader.Word(subAt)),
                                          static_cast<int32_t>(reader.Word(subAt + 4))};
            const uint32_t recordCount = reader.Word(subAt + 12);
            position += headerLength;
            // The record offsets follow the header directly, four bytes each. With a sub-group at
            // 100, a header length of 16 and 3 records, they lie at 116, 120 and 124, and the next
            // sub-group starts at 128.
            if (context.name == nullptr || !reader.Inside(position, uint64_t{recordCount} * 4)) return false;
            if (manager != nullptr) {
                manager->mCompositeResGroupMap[composite].push_back({context.name, context.artRes, context.locale});
                // The lookup alone creates the map entry, so a sub-group without records is known
                // too.
                manager->mResGroupMap[context.name];
            }
            for (uint32_t i = 0; i < recordCount; ++i) {
                const auto compiled = reader.Record(reader.Word(static_cast<uint32_t>(position) + i * 4));
                if (!compiled) return false;
                if (manager != nullptr) EnterRecord(manager, context, *compiled, reader);
            }
            position += uint64_t{recordCount} * 4;
        }
    }
    return true;
}

bool ResStreamsManager::LoadResourceDefinitions(ResourceManager* manager) {
    // The walk's result is not passed on: the method returns true in every case, also for a closed
    // bundle or a null manager.
    if (IsOpen() && manager != nullptr) WalkDefinitions(manager);
    return true;
}

}  // namespace Kavo
