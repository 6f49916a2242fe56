/*
 * Lays a finished plan out as the bytes of one bundle file. Each group's data is built first,
 * because the header needs its sizes; next come the name tables, and the records and definitions,
 * which share one string pool. The header grows section by section, with each offset patched in
 * when its section starts, and the group records are filled last, once the header's final size
 * tells where the data begins. An index in the plan is also the index in the file, so groups,
 * images and records keep the plan's order throughout.
 */
#include "tools/bake/BundleWriter.h"

#include <zlib.h>

#include <algorithm>
#include <map>

#include "framework/resources/NameTrie.h"

namespace bake {

using namespace Kavo::Bundle;

namespace {

// Step for packed files within a group, for the resident block's parts and for the start of each
// group's data. LayOutGroup and both loops at the end of WriteBundle must use the same step, or
// the stored offsets miss the data.
constexpr uint32_t kGroupAlign = 16;
// zlib's strongest level: the bake takes longer and the image streams get smaller. Another level
// changes the bundle's bytes for the same content.
constexpr int kDeflateLevel = 9;

/// A growing little-endian byte block.
class Bytes {
public:
    uint32_t Size() const { return static_cast<uint32_t>(mBytes.size()); }
    // Gives back the offset of the new word. Offsets are used instead of pointers because the
    // vector may move its bytes when it grows.
    uint32_t Word(uint32_t value) {
        const uint32_t at = Size();
        mBytes.resize(mBytes.size() + 4);
        StoreU32(&mBytes[at], value);
        return at;
    }
    void Half(uint16_t value) {
        const uint32_t at = Size();
        mBytes.resize(mBytes.size() + 2);
        StoreU16(&mBytes[at], value);
    }
    void Words(const std::vector<uint32_t>& words) {
        for (const uint32_t word : words) Word(word);
    }
    void Append(const std::vector<uint8_t>& bytes) { mBytes.insert(mBytes.end(), bytes.begin(), bytes.end()); }
    // Writes a fixed field filled up with zeros. The copy has no bound of its own, so the name
    // must fit in kNameFieldSize; Baker refuses overlong names before the plan gets here.
    void Name(const std::string& name) {
        std::vector<uint8_t> field(kNameFieldSize, 0);
        std::copy(name.begin(), name.end(), field.begin());
        Append(field);
    }
    // Only grows the block: a size below the present one changes nothing.
    void PadTo(uint32_t size) { mBytes.resize(std::max<size_t>(mBytes.size(), size), 0); }
    // With a step of 16, 20 bytes grow to 32, and 32 stay as they are.
    void Align(uint32_t step) { mBytes.resize(RoundUp(mBytes.size(), step), 0); }
    // Overwrites four bytes that must already exist, which is why records are reserved with PadTo
    // before their fields are put in.
    void Put(uint32_t at, uint32_t value) { StoreU32(&mBytes[at], value); }
    const std::vector<uint8_t>& Get() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

/// The texts of the compiled declarations, each once; offset 0 is the empty text.
class StringPool {
public:
    StringPool() { mBytes.push_back(0); }
    // The first text "abc" lands at 1 and, with its closing zero, pushes the next new text to 5.
    // Texts are only appended, so an offset once given stays valid.
    uint32_t Intern(const std::string& text) {
        if (text.empty()) return 0;
        const auto [it, added] = mOffsets.try_emplace(text, static_cast<uint32_t>(mBytes.size()));
        if (added) {
            mBytes.insert(mBytes.end(), text.begin(), text.end());
            mBytes.push_back(0);
        }
        return it->second;
    }
    const std::vector<uint8_t>& Get() const { return mBytes; }

private:
    std::map<std::string, uint32_t> mOffsets;
    std::vector<uint8_t> mBytes;
};

std::string StoredName(const std::string& name) {
    std::string stored = name;
    for (char& c : stored) c = static_cast<char>(Kavo::NameTrie::StoredChar(c));
    return stored;
}

/// One group's data as it lies in the file, and the record fields that describe it.
struct GroupData {
    std::vector<uint8_t> bytes;  // resident block, then the stream
    // Counted from the start of `bytes`; the resident head and the file table lie before it.
    uint32_t filesStart = 0;
    uint32_t filesLength = 0;
    uint32_t residentLength = 0;
    // The length as stored, so after compression where the group is compressed.
    uint32_t streamLength = 0;
};

std::optional<std::vector<uint8_t>> Deflate(const std::vector<uint8_t>& raw) {
    // compressBound gives the largest size the result can have, so the buffer cannot be too small.
    // compress2 then sets `size` to the real length, and the buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), kDeflateLevel) != Z_OK) {
        return std::nullopt;
    }
    out.resize(size);
    return out;
}

// Builds the packed files and the image stream apart, then puts head, file table, files and stream
// in a row. The table can only be made when the entries are known, and its size decides where the
// files start, so entries store offsets within the files' block and not within the group.
std::optional<GroupData> LayOutGroup(const GroupPlan& group, std::string* error) {
    std::vector<std::pair<std::string, std::vector<uint32_t>>> entries;
    Bytes files;
    for (const PackedFile& file : group.files) {
        // Aligned before the offset is taken. Files of 20 and 5 bytes get the offsets 0 and 32,
        // and the block ends at 37, which the Align after the loop rounds up to 48.
        files.Align(kGroupAlign);
        std::vector<uint32_t> words(kGroupEntryWords, 0);
        words[kEntryKind] = static_cast<uint32_t>(EntryKind::PackedFile);
        words[kEntryFileOffset] = files.Size();
        words[kEntryFileLength] = static_cast<uint32_t>(file.bytes.size());
        entries.emplace_back(file.key, words);
        files.Append(file.bytes);
    }
    files.Align(kGroupAlign);
    std::vector<uint8_t> stream;
    for (size_t i = 0; i < group.images.size(); ++i) {
        const StreamImage& image = group.images[i];
        std::vector<uint32_t> words(kGroupEntryWords, 0);
        words[kEntryKind] = static_cast<uint32_t>(EntryKind::Image);
        // The index counts within this group; the group record's first image turns it into a place
        // in the bundle's whole image list.
        words[kEntryImageIndex] = static_cast<uint32_t>(i);
        words[kEntryImageWidth] = image.record.width;
        words[kEntryImageHeight] = image.record.height;
        entries.emplace_back(image.key, words);
        // Pictures follow each other without padding, in the order of their indexes. An image's
        // place in the stream is thus the sum of the sizes before it.
        stream.insert(stream.end(), image.pixels.begin(), image.pixels.end());
    }
    const std::vector<uint32_t> table = Kavo::NameTrie::Build(entries);
    // An empty table means failure only when there were entries; a group without files and images
    // has an empty one by right.
    if (table.empty() && !entries.empty()) {
        *error = "group " + group.name + ": its file table is too large";
        return std::nullopt;
    }
    Bytes block;
    block.PadTo(kResidentHeadSize);
    // The table counts 32-bit words and the field holds bytes: 10 words are stored as 40.
    block.Put(kResidentFileTableSize, static_cast<uint32_t>(table.size() * 4));
    block.Put(kResidentFileTableOffset, kResidentHeadSize);
    block.Words(table);
    block.Align(kGroupAlign);

    GroupData data;
    data.filesStart = block.Size();
    data.filesLength = files.Size();
    data.residentLength = data.filesStart + data.filesLength;
    data.bytes = block.Get();
    data.bytes.insert(data.bytes.end(), files.Get().begin(), files.Get().end());
    // An empty stream is left alone, so a group without images has a stream length of 0 even when
    // its record is marked compressed.
    if (group.compressed && !stream.empty()) {
        auto deflated = Deflate(stream);
        if (!deflated) {
            *error = "group " + group.name + ": its images could not be compressed";
            return std::nullopt;
        }
        stream = std::move(*deflated);
    }
    data.streamLength = static_cast<uint32_t>(stream.size());
    data.bytes.insert(data.bytes.end(), stream.begin(), stream.end());
    return data;
}

/// A name table over the names with one data word each; the first name of a stored form wins.
std::vector<uint32_t> IndexTable(const std::vector<std::pair<std::string, uint32_t>>& names) {
    // For a file packed in groups 0 and 3 the table leads to 0, because try_emplace keeps the
    // first index. The caller therefore has to add the names in group order.
    std::map<std::string, uint32_t> first;
    for (const auto& [name, index] : names) first.try_emplace(name, index);
    std::vector<std::pair<std::string, std::vector<uint32_t>>> entries;
    for (const auto& [name, index] : first) entries.emplace_back(name, std::vector<uint32_t>{index});
    return Kavo::NameTrie::Build(entries);
}

// Writes each record as a fixed part followed by its pairs and its image block, and notes in
// `offsets` where it starts. The notes are in plan order, so a record's index in the plan finds
// its offset.
void WriteRecords(const BundlePlan& plan, StringPool* strings, Bytes* area, std::vector<uint32_t>* offsets) {
    for (const RecordPlan& record : plan.records) {
        const uint32_t at = area->Size();
        offsets->push_back(at);
        // The fixed part is reserved first and its fields are gathered aside, because the offsets
        // of pairs and block are known only as the area grows behind it.
        area->PadTo(at + kResourceRecordSize);
        std::vector<uint8_t> fields(kResourceRecordSize, 0);
        StoreU16(&fields[kRecordKind], static_cast<uint16_t>(record.kind));
        StoreU32(&fields[kRecordId], strings->Intern(record.id));
        StoreU32(&fields[kRecordPath], strings->Intern(record.path));
        StoreU32(&fields[kRecordPairCount], static_cast<uint32_t>(record.pairs.size()));
        StoreU32(&fields[kRecordPairs], area->Size());
        for (const auto& [key, value] : record.pairs) {
            area->Word(strings->Intern(key));
            area->Word(0);
            // A pair without a value and one with an empty text both store 0, so they read the
            // same in the bundle.
            area->Word(value ? strings->Intern(*value) : 0);
        }
        // A record without a block keeps 0 in this field. That is no valid place for a block,
        // since offset 0 of the area is the first record itself.
        if (record.block) {
            StoreU32(&fields[kRecordImageBlock], area->Size());
            const ImageBlockPlan& block = *record.block;
            area->Half(block.flags);
            area->Half(0);
            for (const int16_t value :
                 {block.x, block.y, block.atlasX, block.atlasY, block.atlasW, block.atlasH, block.rows, block.cols}) {
                // The cast keeps the bits, so negative values survive: -1 is stored as 0xFFFF.
                area->Half(static_cast<uint16_t>(value));
            }
            area->Word(strings->Intern(block.parent));
        }
        // Copies the gathered fields into the reserved place word by word, which needs a record
        // size divisible by 4.
        for (uint32_t i = 0; i < kResourceRecordSize; i += 4) area->Put(at + i, LoadU32(&fields[i]));
    }
}

void WriteDefinitions(const BundlePlan& plan, const std::vector<uint32_t>& recordOffsets, StringPool* strings,
                      Bytes* definitions) {
    for (const CompositePlan& composite : plan.composites) {
        definitions->Word(strings->Intern(composite.name));
        definitions->Word(static_cast<uint32_t>(composite.members.size()));
        definitions->Word(kSubGroupHeaderSize);
        for (const MemberPlan& member : composite.members) {
            definitions->Word(static_cast<uint32_t>(member.artRes));
            definitions->Word(static_cast<uint32_t>(member.locale));
            definitions->Word(strings->Intern(plan.groups[member.group].name));
            definitions->Word(static_cast<uint32_t>(member.records.size()));
            // Turns indexes of the plan into byte offsets in the record area, so WriteRecords has
            // to run first. A member with three records takes four words and then three, 28 bytes
            // in all.
            for (const uint32_t record : member.records) definitions->Word(recordOffsets[record]);
        }
    }
}

}  // namespace

std::optional<std::vector<uint8_t>> WriteBundle(const BundlePlan& plan, std::string* error) {
    std::vector<GroupData> data;
    for (const GroupPlan& group : plan.groups) {
        auto laidOut = LayOutGroup(group, error);
        if (!laidOut) return std::nullopt;
        data.push_back(std::move(*laidOut));
    }

    std::vector<std::pair<std::string, uint32_t>> fileNames, groupNames, compositeNames;
    // The walk in index order settles which group a shared file name leads to: IndexTable keeps
    // the lowest.
    for (uint32_t g = 0; g < plan.groups.size(); ++g) {
        groupNames.emplace_back(StoredName(plan.groups[g].name), g);
        for (const PackedFile& file : plan.groups[g].files) fileNames.emplace_back(file.key, g);
        for (const StreamImage& image : plan.groups[g].images) fileNames.emplace_back(image.key, g);
    }
    for (uint32_t c = 0; c < plan.composites.size(); ++c) {
        compositeNames.emplace_back(StoredName(plan.composites[c].name), c);
    }
    const std::vector<uint32_t> fileTable = IndexTable(fileNames);
    const std::vector<uint32_t> groupTable = IndexTable(groupNames);
    const std::vector<uint32_t> compositeTable = IndexTable(compositeNames);

    // Filled by both WriteRecords and WriteDefinitions, so it may join the header only after the
    // two have run.
    StringPool strings;
    Bytes records;
    std::vector<uint32_t> recordOffsets;
    WriteRecords(plan, &strings, &records, &recordOffsets);
    Bytes definitions;
    WriteDefinitions(plan, recordOffsets, &strings, &definitions);

    // Sections in the order they lie in the header; their offsets follow from the sizes alone.
    Bytes header;
    // Reserves the fixed fields at the front; every Put to a field below writes into this part.
    header.PadTo(kMinHeaderSize);
    auto table = [&](const std::vector<uint32_t>& words, uint32_t sizeField, uint32_t offsetField) {
        header.Put(sizeField, static_cast<uint32_t>(words.size() * 4));
        header.Put(offsetField, header.Size());
        header.Words(words);
    };
    if (fileNames.empty()) {
        // With no files there is no table to point at: the offset gets the marker and the size
        // field stays 0.
        header.Put(kFileNamesOffset, kNoTable);
    } else {
        table(fileTable, kFileNamesSize, kFileNamesOffset);
    }
    table(groupTable, kGroupNamesSize, kGroupNamesOffset);
    table(compositeTable, kCompositeNamesSize, kCompositeNamesOffset);

    const uint32_t groupRecords = header.Size();
    header.Put(kGroupCount, static_cast<uint32_t>(plan.groups.size()));
    header.Put(kGroupOffset, groupRecords);
    header.Put(kGroupStride, kGroupRecordSize);
    // Only reserved here, because a group's data offset depends on the size of the finished
    // header.
    header.PadTo(groupRecords + static_cast<uint32_t>(plan.groups.size()) * kGroupRecordSize);

    header.Put(kCompositeCount, static_cast<uint32_t>(plan.composites.size()));
    header.Put(kCompositeOffset, header.Size());
    header.Put(kCompositeStride, kCompositeRecordSize);
    for (const CompositePlan& composite : plan.composites) {
        const uint32_t at = header.Size();
        header.Name(composite.name);
        // Each composite's record has the full size whatever its number of entries, so the entries
        // must fit; CheckNames holds the manifest's composites to kMaxCompositeEntries.
        header.PadTo(at + kCompositeRecordSize);
        for (size_t i = 0; i < composite.members.size(); ++i) {
            const uint32_t entry = at + kCompositeEntriesOffset + static_cast<uint32_t>(i) * kCompositeEntrySize;
            header.Put(entry, composite.members[i].group);
            header.Put(entry + 4, static_cast<uint32_t>(composite.members[i].artRes));
            header.Put(entry + 8, static_cast<uint32_t>(composite.members[i].locale));
        }
        header.Put(at + kCompositeEntryCountOffset, static_cast<uint32_t>(composite.members.size()));
    }

    // One pool per group, with the group's index and name and a single slot as large as its
    // resident block. The group records below rely on this when they store g as the pool index.
    header.Put(kPoolCount, static_cast<uint32_t>(plan.groups.size()));
    header.Put(kPoolOffset, header.Size());
    header.Put(kPoolStride, kPoolRecordSize);
    for (size_t g = 0; g < plan.groups.size(); ++g) {
        const uint32_t at = header.Size();
        header.Name(plan.groups[g].name);
        header.PadTo(at + kPoolRecordSize);
        header.Put(at + kPoolSlotSize, data[g].residentLength);
        header.Put(at + kPoolSlotCount, 1);
    }

    header.Put(kImageOffset, header.Size());
    header.Put(kImageStride, kImageRecordSize);
    // All groups' images lie in one list, in group order. The running firstImage below counts the
    // same way, so the two loops must keep one order.
    for (const GroupPlan& group : plan.groups) {
        for (const StreamImage& image : group.images) {
            header.Words({image.record.width, image.record.height, image.record.pitch, image.record.format});
        }
    }
    // Definitions, records and strings refer to each other by offsets within their own sections,
    // so they can be appended here without being patched.
    header.Put(kDefinitionOffset, header.Size());
    header.Append(definitions.Get());
    header.Put(kRecordAreaOffset, header.Size());
    header.Append(records.Get());
    header.Put(kStringPoolOffset, header.Size());
    header.Append(strings.Get());
    header.PadTo(kFirstReadSize);
    header.Align(kGroupAlign);
    // Set after the last growth. The header now ends on a multiple of 16, where the first group's
    // data starts.
    header.Put(kHeaderSize, header.Size());

    // The group records, now that the data's places are known.
    uint64_t dataOffset = header.Size();
    uint32_t firstImage = 0;
    for (size_t g = 0; g < plan.groups.size(); ++g) {
        // The offset is kept in 64 bits so that a sum beyond UINT32_MAX is noticed here and does
        // not wrap in the cast below.
        if (dataOffset > UINT32_MAX) {
            *error = "the bundle would be larger than 4 GiB";
            return std::nullopt;
        }
        const uint32_t at = groupRecords + static_cast<uint32_t>(g) * kGroupRecordSize;
        std::vector<uint8_t> name(kNameFieldSize, 0);
        std::copy(plan.groups[g].name.begin(), plan.groups[g].name.end(), name.begin());
        // The name goes into a record that already exists, so it is put in word by word; Name
        // would append it at the header's end.
        for (uint32_t i = 0; i < kNameFieldSize; i += 4) header.Put(at + i, LoadU32(&name[i]));
        header.Put(at + kGroupDataOffset, static_cast<uint32_t>(dataOffset));
        header.Put(at + kGroupPoolIndex, static_cast<uint32_t>(g));
        header.Put(at + kGroupCompressed, plan.groups[g].compressed ? 1 : 0);
        header.Put(at + kGroupResidentHead, data[g].filesStart);
        header.Put(at + kGroupFilesStart, data[g].filesStart);
        header.Put(at + kGroupResidentFiles, data[g].filesLength);
        header.Put(at + kGroupStreamLength, data[g].streamLength);
        header.Put(at + kGroupImageCount, static_cast<uint32_t>(plan.groups[g].images.size()));
        // Groups with 3, 0 and 2 images start at 0, 3 and 3.
        header.Put(at + kGroupFirstImage, firstImage);
        firstImage += static_cast<uint32_t>(plan.groups[g].images.size());
        // Foretells where the loop below puts the next group: 100 bytes of data at 4096 end at
        // 4196, so the next group starts at 4208.
        dataOffset = RoundUp(dataOffset + data[g].bytes.size(), kGroupAlign);
    }

    Bytes file;
    file.Append(header.Get());
    // Same order and same rounding as in the offsets above; a change to one without the other
    // would leave the group records pointing beside their data.
    for (const GroupData& group : data) {
        file.Append(group.bytes);
        file.Align(kGroupAlign);
    }
    return file.Get();
}

}  // namespace bake
