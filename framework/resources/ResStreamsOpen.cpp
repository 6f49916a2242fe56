/*
 * Reads the bundle's header into memory and turns it into the manager's pools, groups, composites
 * and name tables, or leaves the manager closed. Open drives two steps: ReadHeader opens the file
 * and loads the header bytes, then ParseHeader walks them through a HeaderReader. Pools are read
 * before groups and groups before composites, because the later records hold indexes into the
 * earlier ones. A failed check goes through Refuse, whose false travels back up to Open, and Open
 * then calls Close to drop whatever was already filled in.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/FileDriver.h"
#include "framework/resources/ResStreamsManager.h"

// Opening the bundle: the header is read whole and every table, record and index in it is checked against the
// header and the file before anything trusts it, so a damaged bundle stays closed and the game reads loose files.

namespace Kavo {

using namespace Bundle;

namespace {

/// Larger than any texture the GL back ends make; bounds the sizes the stream checks multiply.
constexpr uint32_t kMaxImageSide = 16384;

}  // namespace

/// Checked reads of the header buffer: every access names a span that must lie inside it.
class ResStreamsManager::HeaderReader {
public:
    HeaderReader(const uint8_t* header, uint32_t size) : mHeader(header), mSize(size) {}

    // Comparing the length with what is left after the offset avoids a sum that could wrap, and
    // testing the offset first keeps the subtraction from going below zero. For a header of 100
    // bytes, offset 90 with length 10 passes and length 11 fails; offset 100 passes only with
    // length 0.
    bool Inside(uint64_t offset, uint64_t length) const { return offset <= mSize && length <= mSize - offset; }
    // Does no bounds check of its own, and neither does At. Callers rely on the minimum header
    // size for the header's own fields, and on an earlier Records check for the fields of a
    // record.
    uint32_t Word(uint32_t offset) const { return LoadU32(mHeader + offset); }
    const uint8_t* At(uint32_t offset) const { return mHeader + offset; }

    /// The NUL-terminated name at the offset, within `field` bytes; none when it has no terminator there.
    std::optional<std::string> Name(uint32_t offset, uint32_t field) const {
        if (!Inside(offset, field)) return std::nullopt;
        const auto* start = reinterpret_cast<const char*>(mHeader + offset);
        // The search stops at the field's end, so a name that fills its field with no NUL is
        // refused instead of running into the next field. A NUL in the first byte gives an empty
        // name, which is accepted.
        const void* end = std::memchr(start, 0, field);
        if (end == nullptr) return std::nullopt;
        return std::string(start, static_cast<const char*>(end));
    }

    /// A name table from its size and offset words; none when it lies outside the header or is not whole words.
    std::optional<NameTrie> Table(uint32_t sizeField, uint32_t offsetField) const {
        const uint32_t size = Word(sizeField);
        const uint32_t offset = Word(offsetField);
        // The size word counts bytes while NameTrie takes words, so a size such as 10 is refused
        // and 12 becomes three words.
        if (size % 4 != 0 || !Inside(offset, size)) return std::nullopt;
        return NameTrie(mHeader + offset, size / 4);
    }

    /// Whether `count` records of at least `recordSize` bytes, `stride` apart, fit from `offset`.
    bool Records(uint32_t offset, uint32_t count, uint32_t stride, uint32_t recordSize) const {
        // With no records the offset and stride are not looked at, so they may hold anything.
        if (count == 0) return true;
        if (stride < recordSize) return false;
        // The last record needs only its own bytes, not a full stride: three records of 48 bytes,
        // 64 apart, need 2 * 64 + 48 = 176 bytes. The 64-bit product keeps a huge count or stride
        // from wrapping to a small span.
        return Inside(offset, uint64_t{count - 1} * stride + recordSize);
    }

private:
    const uint8_t* mHeader;
    uint32_t mSize;
};

// Indexed by the number of a GroupState, so the order must follow that enum.
const wchar_t* const ResStreamsManager::kGroupStateNames[4] = {L"NOT RESIDENT", L"DELETING", L"PREPARING", L"RESIDENT"};

// A null application is accepted; Open then fails until SetDriver supplies a driver.
ResStreamsManager::ResStreamsManager(KavoAppBase* app)
    : mApp(app), mDriver(app != nullptr ? app->mResStreamsDriver : nullptr) {}

ResStreamsManager::~ResStreamsManager() {
    // A read still in flight writes into a slot or a read buffer: closing the file waits for it first.
    mFile.reset();
    // The streaming driver outlives the manager: the pools' memory and the groups' textures go back to it.
    if (mDriver != nullptr) {
        // This runs in the destructor's body, while the groups still exist, because a pool's
        // owners and textureHolders are raw pointers to them.
        for (auto& pool : mPools) ReleasePoolMemory(pool.get());
    }
    // The two lists own their tasks through raw pointers, so a task may be in only one of them at
    // a time or it would be deleted twice.
    for (IResStreamsDriver::Task* task : mPendingTasks) delete task;
    for (IResStreamsDriver::Task* task : mActiveTasks) delete task;
    for (auto& request : mRequests) {
        // A request holds its staging buffer by a plain pointer, so destroying the request would
        // not give the buffer back.
        if (request->staging != nullptr) request->staging->Release();
    }
}

bool ResStreamsManager::Open(const std::string& name) {
    // Starts from empty tables, since the readers below append to them and a record's position
    // must equal its index.
    Close();
    if (mDriver == nullptr) return false;
    IFileDriver* files = GetFileDriver();
    if (files == nullptr) return false;
    if (!ReadHeader(files->GetResourceFolder() + name) || !ParseHeader()) {
        // The file may already be open and some records read when a check fails. Closing resets
        // mFile, which is what IsOpen tests.
        Close();
        return false;
    }
    InstallFileOpener();
    return true;
}

void ResStreamsManager::Close() {
    mFile.reset();
    mHeader.reset();
    mHeaderSize = 0;
    mFileNames = mGroupNames = mCompositeNames = NameTrie();
    mGroups.clear();
    mPools.clear();
    mComposites.clear();
    mCompositeCount = 0;
}

bool ResStreamsManager::Refuse(const std::string& fault) const {
    // The exchange lets one caller print even if several threads meet a fault together. Close does
    // not reset the flag, so later faults of the same manager stay silent, also after another
    // Open.
    if (!mFaultLogged.exchange(true)) std::fprintf(stderr, "main.rsb: %s\n", fault.c_str());
    return false;
}

// Turns the asynchronous read into a blocking one: it yields until the read leaves InFlight, so
// the caller can use the bytes on return. The destination must stay valid for that whole time.
bool ResStreamsManager::ReadBlock(uint8_t* destination, uint32_t count) {
    if (!mFile->ReadAsync(destination, count, 0)) return false;
    ReadStatus status;
    while ((status = mFile->GetReadStatus()) == ReadStatus::InFlight) std::this_thread::yield();
    return status != ReadStatus::Failed;
}

bool ResStreamsManager::ReadHeader(const std::string& path) {
    mFile.reset(GetFileDriver()->OpenFile(path));
    if (mFile == nullptr) return false;  // no bundle ships: the normal case, not worth a line
    mFileSize = mFile->GetSize();
    uint8_t first[kFirstReadSize] = {};
    // A file smaller than the first read is asked only for the bytes it has; the length check
    // after the read then decides whether they can be a header.
    const uint32_t firstRead = std::min(kFirstReadSize, mFileSize);
    if (!ReadBlock(first, firstRead)) return Refuse("the header could not be read");
    if (firstRead < kMinHeaderSize) return Refuse("the file is shorter than a header");
    mHeaderSize = LoadU32(first + kHeaderSize);
    if (mHeaderSize < kMinHeaderSize) return Refuse("the header size is below the header's own fields");
    if (mHeaderSize > mFileSize) return Refuse("the header is longer than the file");
    mHeader = std::make_unique<uint8_t[]>(mHeaderSize);
    // The header may be shorter or longer than the first read. If that read brought 2048 bytes, a
    // header of 500 copies just 500, while one of 5000 copies 2048 and leaves 2952 for the second
    // read.
    std::memcpy(mHeader.get(), first, std::min(firstRead, mHeaderSize));
    if (mHeaderSize > firstRead && !ReadBlock(mHeader.get() + firstRead, mHeaderSize - firstRead)) {
        return Refuse("the header could not be read");
    }
    return true;
}

bool ResStreamsManager::ParseHeader() {
    const HeaderReader header(mHeader.get(), mHeaderSize);

    // Only the file name table may be absent, marked by kNoTable in its offset word; the manager
    // then keeps an empty table. The group and composite tables must be present.
    auto files = header.Word(kFileNamesOffset) == kNoTable ? std::optional<NameTrie>(NameTrie())
                                                           : header.Table(kFileNamesSize, kFileNamesOffset);
    auto groupNames = header.Table(kGroupNamesSize, kGroupNamesOffset);
    auto compositeNames = header.Table(kCompositeNamesSize, kCompositeNamesOffset);
    if (!files || !groupNames || !compositeNames) return Refuse("a name table lies outside the header");
    mFileNames = *files;
    mGroupNames = *groupNames;
    mCompositeNames = *compositeNames;

    const uint32_t groupCount = header.Word(kGroupCount);
    const uint32_t poolCount = header.Word(kPoolCount);
    mCompositeCount = header.Word(kCompositeCount);
    // These checks cover whole arrays at once, which is why the record readers can compute offsets
    // in 32 bits and call Word without further tests.
    if (!header.Records(header.Word(kGroupOffset), groupCount, header.Word(kGroupStride), kGroupRecordSize) ||
        !header.Records(header.Word(kPoolOffset), poolCount, header.Word(kPoolStride), kPoolRecordSize) ||
        !header.Records(header.Word(kCompositeOffset), mCompositeCount, header.Word(kCompositeStride),
                        kCompositeRecordSize)) {
        return Refuse("a record array lies outside the header");
    }
    if (header.Word(kImageStride) < kImageRecordSize) return Refuse("the image records are too close together");
    mDefinitionOffset = header.Word(kDefinitionOffset);
    mRecordAreaOffset = header.Word(kRecordAreaOffset);
    mStringPoolOffset = header.Word(kStringPoolOffset);
    // The first two areas may start exactly at the header's end, being empty then, but the string
    // pool must have at least one byte.
    if (!header.Inside(mDefinitionOffset, 0) || !header.Inside(mRecordAreaOffset, 0) ||
        !header.Inside(mStringPoolOffset, 1)) {
        return Refuse("the compiled declarations lie outside the header");
    }

    for (uint32_t i = 0; i < poolCount; ++i) {
        if (!ReadPool(header, i, groupCount)) return false;
    }
    for (uint32_t i = 0; i < groupCount; ++i) {
        if (!ReadGroup(header, i)) return false;
    }
    for (uint32_t i = 0; i < mCompositeCount; ++i) {
        if (!ReadComposite(header, i)) return false;
    }

    // Builds a check that an entry's first word is below the limit. With 12 groups, an entry
    // naming group 11 passes and one naming 12 is refused; with a limit of 0 no entry passes. The
    // limit is captured by value because the inner function outlives the call that made it.
    auto below = [](uint32_t limit) {
        return [limit](const NameTrie& table, uint32_t data) { return table.Word(data) < limit; };
    };
    if (!CheckTable(mFileNames, below(groupCount)) || !CheckTable(mGroupNames, below(groupCount)) ||
        !CheckTable(mCompositeNames, below(mCompositeCount))) {
        return Refuse("a name table is damaged or names an index past its records");
    }
    // Without a manager the walk only checks the declarations and makes no records.
    if (!WalkDefinitions(nullptr)) return Refuse("the compiled declarations are damaged");
    // Only now is the bundle trusted; the file stays open for the groups' reads.
    return true;
}

bool ResStreamsManager::CheckTable(const NameTrie& table,
                                   const std::function<bool(const NameTrie&, uint32_t)>& entryIsValid) {
    return table.Validate(kIndexEntryWords, [&](uint32_t data) { return entryIsValid(table, data); });
}

bool ResStreamsManager::ReadPool(const HeaderReader& header, uint32_t index, uint32_t groupCount) {
    const uint32_t record = header.Word(kPoolOffset) + index * header.Word(kPoolStride);
    auto pool = std::make_unique<Pool>();
    auto name = header.Name(record, kNameFieldSize);
    if (!name) return Refuse("a pool name has no end");
    pool->name = *name;
    pool->slotSize = header.Word(record + kPoolSlotSize);
    pool->slotCount = header.Word(record + kPoolSlotCount);
    pool->flags = header.Word(record + kPoolFlags);
    // A slot holds one resident block, which comes from the file; slots past the groups could never be used.
    if (pool->slotSize > mFileSize || pool->slotCount > groupCount)
        return Refuse("pool " + pool->name + " is too large");
    pool->owners.assign(pool->slotCount, nullptr);
    pool->textureHolders.assign(pool->slotCount, nullptr);
    pool->slotMemory.assign(pool->slotCount, nullptr);
    mPools.push_back(std::move(pool));
    return true;
}

bool ResStreamsManager::ReadGroup(const HeaderReader& header, uint32_t index) {
    const uint32_t record = header.Word(kGroupOffset) + index * header.Word(kGroupStride);
    auto group = std::make_unique<Group>();
    auto name = header.Name(record, kNameFieldSize);
    if (!name) return Refuse("a group name has no end");
    group->name = *name;
    auto refuse = [&](const char* fault) { return Refuse("group " + group->name + ": " + fault); };

    group->poolIndex = header.Word(record + kGroupPoolIndex);
    if (group->poolIndex >= mPools.size()) return refuse("its pool index is past the pools");
    // The pointer stays good as mPools grows, since the vector holds unique pointers and the pools
    // themselves do not move.
    group->pool = mPools[group->poolIndex].get();
    group->dataOffset = header.Word(record + kGroupDataOffset);
    group->compressed = header.Word(record + kGroupCompressed) != 0;
    const uint32_t head = header.Word(record + kGroupResidentHead);
    group->filesStart = header.Word(record + kGroupFilesStart);
    group->filesLength = header.Word(record + kGroupResidentFiles);
    group->streamLength = header.Word(record + kGroupStreamLength);
    // Added in 64 bits: a head of 0xFFFFFFF0 and files of 0x20 would wrap to 0x10 in 32 bits and
    // pass as a small block. Once the sum is known to be within slotSize, the narrowing below
    // loses nothing.
    const uint64_t resident = uint64_t{head} + group->filesLength;
    // A block shorter than its own head could never be checked, and one past its slot would overrun it.
    if (resident < kResidentHeadSize || resident > group->pool->slotSize) {
        return refuse("its resident block does not fit its pool's slot");
    }
    group->residentLength = static_cast<uint32_t>(resident);
    // The packed files may start anywhere in the block if they end inside it. With a head of 4096
    // and files of 1000 the block is 5096 bytes, so a start of 4096 passes and 4097 is refused.
    if (uint64_t{group->filesStart} + group->filesLength > group->residentLength) {
        return refuse("its packed files reach past its resident block");
    }
    // Counts the resident block and the stored stream as one run from dataOffset.
    if (uint64_t{group->dataOffset} + group->residentLength + group->streamLength > mFileSize) {
        return refuse("its data reaches past the end of the file");
    }
    if (!ReadImages(header, record, group.get())) return false;
    // The group is added only after its images pass, and a refusal ends the whole parse, so
    // positions in mGroups match the record indexes that names and composites use.
    mGroups.push_back(std::move(group));
    return true;
}

bool ResStreamsManager::ReadImages(const HeaderReader& header, uint32_t record, Group* group) {
    auto refuse = [&](const char* fault) { return Refuse("group " + group->name + ": " + fault); };
    const uint32_t count = header.Word(record + kGroupImageCount);
    const uint32_t first = header.Word(record + kGroupFirstImage);
    const uint32_t stride = header.Word(kImageStride);
    const uint64_t start = header.Word(kImageOffset) + uint64_t{first} * stride;
    // A group without images skips this, whatever its first index says. Otherwise start is
    // compared with the header size before it is narrowed, so a large first index cannot be cut
    // down to an offset that looks valid.
    if (count > 0 &&
        (start > mHeaderSize || !header.Records(static_cast<uint32_t>(start), count, stride, kImageRecordSize))) {
        return refuse("its image records lie outside the header");
    }
    uint64_t streamBytes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* bytes = header.At(static_cast<uint32_t>(start + uint64_t{i} * stride));
        const BundleImage image{LoadU32(bytes), LoadU32(bytes + 4), LoadU32(bytes + 8), LoadU32(bytes + 12)};
        const auto format = DescribeFormat(image.format);
        if (!format) return refuse("an image has a pixel format the bundle does not know");
        if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
            return refuse("an image has no size or is larger than any texture");
        }
        // Rows must be packed with no gap: at 4 bytes per pixel, a width of 256 needs a pitch of
        // 1024. The side limit tested above keeps this product small.
        if (image.pitch != image.width * format->bytesPerPixel) return refuse("an image's pitch is not its row");
        if (format->tiled && (image.width % kTileSide != 0 || image.height % kTileSide != 0)) {
            return refuse("a tiled image is not made of whole tiles");
        }
        streamBytes += ImageStreamSize(image.height, image.pitch, format->tiled);
        group->images.push_back(image);
    }
    // Only an uncompressed stream can be compared here, because a compressed group's length is its
    // stored size and says nothing about the inflated one.
    if (!group->compressed && streamBytes != group->streamLength) {
        return refuse("its stream length is not the size of its images");
    }
    return true;
}

bool ResStreamsManager::ReadComposite(const HeaderReader& header, uint32_t index) {
    const uint32_t record = header.Word(kCompositeOffset) + index * header.Word(kCompositeStride);
    Composite composite;
    auto name = header.Name(record, kNameFieldSize);
    if (!name) return Refuse("a composite name has no end");
    composite.name = *name;
    const uint32_t count = header.Word(record + kCompositeEntryCountOffset);
    if (count > kMaxCompositeEntries) return Refuse("composite " + composite.name + " has too many entries");
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = record + kCompositeEntriesOffset + i * kCompositeEntrySize;
        const uint32_t group = header.Word(entry);
        // Entries are checked against the groups alone, so a composite cannot contain another
        // composite. One with no entries is accepted.
        if (group >= mGroups.size()) return Refuse("composite " + composite.name + " names a group past the groups");
        composite.entries.push_back(
            {group, static_cast<int32_t>(header.Word(entry + 4)), static_cast<int32_t>(header.Word(entry + 8))});
    }
    mComposites.push_back(std::move(composite));
    return true;
}

}  // namespace Kavo
