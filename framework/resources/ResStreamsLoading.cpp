/*
 * Brings groups into pool slots and takes them out again. LoadGroup only claims a slot and queues
 * a request; Update does the work, starting driver tasks, polling them and letting each completion
 * queue the next step. A request reads the resident block, checks it, then reads the image stream
 * chunk by chunk, inflates it if compressed and cuts it into decode units for the textures. All
 * reads share one file position, so the next request begins only when the previous group's last
 * read is done. A group becomes resident when block and images are both complete, and the first
 * failure stops loading for the whole bundle.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "framework/app/KavoAppBase.h"
#include "framework/foundation/FileDriver.h"
#include "framework/resources/ResStreamsManager.h"
#include "framework/resources/ResourceManager.h"

// Loading groups: the claim of a pool slot, the request queue and the pumping of the streaming driver's tasks, from
// the resident block's read through the image stream's chunks to the decodes that fill the textures.

namespace Kavo {

using namespace Bundle;

namespace {

/// Rounds of one Update pass: enough for a finished read, its inflate and the decodes after it to advance within
/// one application update.
constexpr int kRoundsPerPass = 5;
// HandleCompletion tests these bits together with the task's kind to choose the next step.
constexpr int32_t kTagResidentBit = 0x1;
constexpr int32_t kTagStreamBit = 0x2;
constexpr uint32_t kUploadAlignment = 4;  // a chunk's remainder moves to its buffer's start when not on this

}  // namespace

// ---- Indices and states ----------------------------------------------------------------------------------------

const ResStreamsManager::Composite* ResStreamsManager::CompositeAt(int32_t index) const {
    // The flag is masked off, so an index works with or without it.
    const uint32_t number = static_cast<uint32_t>(index) & ~static_cast<uint32_t>(kCompositeFlag);
    return number < mComposites.size() ? &mComposites[number] : nullptr;
}

ResStreamsManager::Group* ResStreamsManager::GroupAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= mGroups.size()) return nullptr;
    return mGroups[static_cast<size_t>(index)].get();
}

// Zero in an entry means that it fits every art resolution or locale. Without a resource manager
// the current values are 0 and kLocaleEnUs, so only entries without a resolution of their own can
// apply.
bool ResStreamsManager::EntryApplies(const CompositeEntry& entry) const {
    const int32_t artRes =
        mApp != nullptr && mApp->mResourceManager != nullptr ? mApp->mResourceManager->mCurArtRes : 0;
    const int32_t locale =
        mApp != nullptr && mApp->mResourceManager != nullptr ? mApp->mResourceManager->mCurLocSet : kLocaleEnUs;
    return (entry.artRes == 0 || entry.artRes == artRes) && (entry.locale == 0 || entry.locale == locale);
}

int32_t ResStreamsManager::GetGroupIndex(const std::string& name) const {
    // Composites are searched first, so a composite hides a plain group of the same name. The flag
    // in the returned index is what tells the two apart later.
    if (auto data = mCompositeNames.Find(name, kIndexEntryWords)) {
        return static_cast<int32_t>(mCompositeNames.Word(*data)) | kCompositeFlag;
    }
    if (auto data = mGroupNames.Find(name, kIndexEntryWords)) return static_cast<int32_t>(mGroupNames.Word(*data));
    return kNoGroup;
}

GroupState ResStreamsManager::GetGroupState(int32_t index) const {
    if (IsComposite(index)) {
        const Composite* composite = CompositeAt(index);
        if (composite == nullptr) return GroupState::NotResident;
        // A composite is only as far along as its least advanced part that applies. std::min
        // compares the enumerators' values, so their order matters here. If no entry applies, the
        // result stays Resident.
        GroupState lowest = GroupState::Resident;
        for (const CompositeEntry& entry : composite->entries) {
            if (EntryApplies(entry)) lowest = std::min(lowest, mGroups[entry.group]->state.load());
        }
        return lowest;
    }
    const Group* group = GroupAt(index);
    return group != nullptr ? group->state.load() : GroupState::NotResident;
}

bool ResStreamsManager::IsGroupResident(int32_t index) const {
    return index != kNoGroup && GetGroupState(index) == GroupState::Resident;
}

// Only answers whether a load could be accepted now; it reserves nothing, as slots are taken in
// ClaimSlot.
bool ResStreamsManager::CanLoadGroup(int32_t index) const {
    if (IsComposite(index)) {
        const Composite* composite = CompositeAt(index);
        if (composite == nullptr) return false;
        return std::all_of(composite->entries.begin(), composite->entries.end(), [&](const CompositeEntry& entry) {
            return !EntryApplies(entry) || CanLoadGroup(static_cast<int32_t>(entry.group));
        });
    }
    const Group* group = GroupAt(index);
    if (group == nullptr) return false;
    switch (group->state.load()) {
        case GroupState::Deleting:
            return false;
        case GroupState::Preparing:
        // These groups already own a slot, so a full pool does not matter to them.
        case GroupState::Resident:
            return true;
        case GroupState::NotResident:
            break;
    }
    // A null owner marks a free slot.
    const auto& owners = group->pool->owners;
    return std::find(owners.begin(), owners.end(), nullptr) != owners.end();
}

// ---- Queueing and unloading ----------------------------------------------------------------------------------------

bool ResStreamsManager::LoadGroup(int32_t index) {
    // A true result means queued or already loaded, not resident: the loading itself happens in
    // later Update calls.
    if (index == kNoGroup || !CanLoadGroup(index)) return false;
    if (IsComposite(index)) {
        for (const CompositeEntry& entry : CompositeAt(index)->entries) {
            // Stops at the first part that cannot be queued; the parts queued before it stay
            // queued.
            if (EntryApplies(entry) && !LoadGroup(static_cast<int32_t>(entry.group))) return false;
        }
        return true;
    }
    ScopedCritSect lock(mCritSect);
    Group* group = GroupAt(index);
    // The state is read under the lock because CanLoadGroup looked at it without one. A group
    // already on its way gets no second request.
    const GroupState state = group->state.load();
    if (state == GroupState::Preparing || state == GroupState::Resident) return true;
    return ClaimSlot(group);
}

// LoadGroup calls this with the lock held. When the pool is full it changes nothing.
bool ResStreamsManager::ClaimSlot(Group* group) {
    Pool* pool = group->pool;
    const auto free = std::find(pool->owners.begin(), pool->owners.end(), nullptr);
    if (free == pool->owners.end()) return false;
    *free = group;
    auto request = std::make_unique<LoadRequest>();
    request->group = group;
    request->pool = pool;
    // The slot number is the distance from the first owner: owners {A, null, null} give slot 1.
    request->slot = static_cast<int32_t>(free - pool->owners.begin());
    // Tasks keep raw pointers to their request. The queue holds unique_ptrs, so a request keeps
    // its address when the vector grows or drops another one.
    mRequests.push_back(std::move(request));
    group->state = GroupState::Preparing;
    return true;
}

// Waits by pumping Update itself. Off the main thread it cannot begin requests, so it then depends
// on the main thread calling Update as well.
bool ResStreamsManager::ForceLoadGroup(int32_t index) {
    if (index == kNoGroup) return false;
    const GroupState state = GetGroupState(index);
    if (state == GroupState::Resident) return true;
    // A group already being prepared is not queued again, just waited for.
    if (state == GroupState::NotResident && !LoadGroup(index)) return false;
    const bool mainThread = mApp == nullptr || mApp->IsMainThread();
    while (!IsGroupResident(index)) {
        // After a failure no group becomes resident any more, so without this test the loop would
        // never end.
        if ((mApp != nullptr && mApp->mClosing) || mStopped) return false;
        Update();
        // The main thread's try-lock must get through while this thread waits for its decodes.
        if (!mainThread) std::this_thread::yield();
    }
    return true;
}

// Only a resident group is unloaded; one still being prepared is left to finish. Apart from
// kNoGroup the result is true, even when there was nothing to do.
bool ResStreamsManager::UnloadGroup(int32_t index) {
    if (index == kNoGroup) return false;
    if (IsComposite(index)) {
        const Composite* composite = CompositeAt(index);
        if (composite == nullptr) return true;
        for (const CompositeEntry& entry : composite->entries) {
            if (EntryApplies(entry)) UnloadGroup(static_cast<int32_t>(entry.group));
        }
        return true;
    }
    Group* group = GroupAt(index);
    if (group == nullptr) return true;
    ScopedCritSect lock(mCritSect);
    if (group->state != GroupState::Resident) return true;
    // Lookups stop serving the group before its block can go.
    group->state = GroupState::NotResident;
    Pool* pool = group->pool;
    // This frees the slot but not the textures: textureHolders still names the group until the
    // slot is reused or the pool's memory is released.
    pool->owners[static_cast<size_t>(group->slot)] = nullptr;
    const bool empty = std::all_of(pool->owners.begin(), pool->owners.end(), [](Group* g) { return g == nullptr; });
    // The last group to leave takes the pool's memory with it, unless the pool is flagged to keep
    // it.
    if (empty && (pool->flags & kPoolKeepsMemory) == 0) ReleasePoolMemory(pool);
    return true;
}

// Goes by texture holders rather than owners, since a group that has lost its slot may still have
// textures there.
void ResStreamsManager::ReleasePoolMemory(Pool* pool) {
    if (!pool->memoryAllocated) return;
    for (uint32_t slot = 0; slot < pool->slotCount; ++slot) {
        if (Group* holder = pool->textureHolders[slot]) {
            mDriver->PrepareGroupTextures(pool, static_cast<int32_t>(slot), holder, nullptr);
        }
    }
    if (!mDriver->FreePool(pool)) return;
    std::fill(pool->owners.begin(), pool->owners.end(), nullptr);
    std::fill(pool->textureHolders.begin(), pool->textureHolders.end(), nullptr);
    // Makes the next request for this pool allocate its memory again.
    pool->memoryAllocated = false;
}

// ---- Pumping ---------------------------------------------------------------------------------------------------

void ResStreamsManager::Update() {
    if (mApp != nullptr && mApp->mClosing) return;
    // Does not wait: if another thread is pumping, this call simply leaves the work to it.
    if (!mCritSect.TryLock()) return;
    const bool mainThread = mApp == nullptr || mApp->IsMainThread();
    for (int round = 0; round < kRoundsPerPass; ++round) {
        // With no task left, a queued request would otherwise never begin. While tasks exist, the
        // end of a group's reads begins the next one.
        if (mPendingTasks.empty() && mActiveTasks.empty()) BeginNextRequest(mainThread);
        StartPendingTasks(mainThread);
        // Completions queue follow-up tasks, which are started in the next round. A failure leaves
        // the loop by break, so the lock is still released.
        if (!PollActiveTasks()) break;
        PromoteFinishedRequests();
    }
    mCritSect.Unlock();
}

void ResStreamsManager::StartPendingTasks(bool mainThread) {
    for (size_t i = 0; i < mPendingTasks.size();) {
        IResStreamsDriver::Task* task = mPendingTasks[i];
        // Asked again for each task, because starting one may take the resource the next one
        // needs. A blocked task keeps its place, and later ones may start before it.
        if (!task->CanStart() || (!mainThread && !task->MayRunOffMainThread())) {
            ++i;
            continue;
        }
        // The next task moves into place i, so the index is not advanced.
        mPendingTasks.erase(mPendingTasks.begin() + static_cast<ptrdiff_t>(i));
        task->Start();
        mActiveTasks.push_back(task);
    }
}

bool ResStreamsManager::PollActiveTasks() {
    for (size_t i = 0; i < mActiveTasks.size();) {
        IResStreamsDriver::Task* task = mActiveTasks[i];
        task->Poll();
        if (!task->IsDone()) {
            ++i;
            continue;
        }
        if (task->HasFailed()) {
            // The failed task stays, and ends every later pass: the bundle loads nothing more.
            if (!mStopped.exchange(true)) Refuse("a load of group " + task->mRequest->group->name + " failed");
            return false;
        }
        // Runs before Finish because the handler still uses the task's buffers and may pass the
        // task itself to the driver to continue an inflate. Handlers add only to the pending list,
        // so index i stays valid here.
        HandleCompletion(task);
        mActiveTasks.erase(mActiveTasks.begin() + static_cast<ptrdiff_t>(i));
        task->Finish();
        delete task;
    }
    return true;
}

void ResStreamsManager::PromoteFinishedRequests() {
    for (auto it = mRequests.begin(); it != mRequests.end();) {
        LoadRequest& request = **it;
        // Erasing deletes the request, so no task may point to it any more; imagesDone is set only
        // when the stream is used up and no decode is outstanding. The group becomes visible to
        // lookups at this point.
        if (request.begun && request.residentLoaded && request.imagesDone) {
            request.group->state = GroupState::Resident;
            it = mRequests.erase(it);
        } else {
            ++it;
        }
    }
}

// Every task goes through here, since completion and failure handling both read its tag and
// request. On false the bundle has been stopped, and callers return without further work.
bool ResStreamsManager::Queue(IResStreamsDriver::Task* task, LoadRequest* request, int32_t tag) {
    if (task == nullptr) {
        FailRequest("the streaming driver could not make a task for group " + request->group->name);
        return false;
    }
    task->mTag = tag;
    task->mRequest = request;
    mPendingTasks.push_back(task);
    return true;
}

void ResStreamsManager::FailRequest(const std::string& fault) {
    // The exchange lets only the first fault be reported.
    if (!mStopped.exchange(true)) Refuse(fault);
}

int32_t ResStreamsManager::StreamTag(const Group& group) const {
    return group.compressed ? kTagCompressedStream : kTagPlainStream;
}

// ---- Requests --------------------------------------------------------------------------------------------------

void ResStreamsManager::BeginNextRequest(bool mainThread) {
    if (!mainThread) return;  // beginning makes textures: GL work
    // Requests begin in the order in which they were queued.
    const auto next = std::find_if(mRequests.begin(), mRequests.end(), [](const auto& r) { return !r->begun; });
    if (next == mRequests.end()) return;
    LoadRequest* request = next->get();
    request->begun = true;
    Pool* pool = request->pool;
    Group* group = request->group;
    // A pool gets its memory with its first request, not when the bundle is opened.
    if (!pool->memoryAllocated) {
        if (!mDriver->AllocatePool(pool)) {
            FailRequest("no memory for pool " + pool->name);
            return;
        }
        pool->memoryAllocated = true;
    }
    // The textures must exist before the stream's decodes are queued with their names.
    MoveTextureHolder(pool, request->slot, group);
    // This is the only seek of a load. The image stream is read on from where the resident read
    // ends, so no other group's read may come in between.
    mFile->Seek(group->dataOffset);
    // The block is read straight into its slot, without a driver buffer.
    Queue(mDriver->CreateReadWithoutBufferTask(mFile.get(), pool->slotMemory[static_cast<size_t>(request->slot)],
                                               group->residentLength),
          request, kTagResidentRead);
}

void ResStreamsManager::MoveTextureHolder(Pool* pool, int32_t slot, Group* group) {
    // A group holds the textures of one slot only: were it still the holder of an earlier slot, reusing that slot
    // would delete the textures it uses now. Its old textures go first.
    for (uint32_t other = 0; other < pool->slotCount; ++other) {
        if (static_cast<int32_t>(other) == slot || pool->textureHolders[other] != group) continue;
        mDriver->PrepareGroupTextures(pool, static_cast<int32_t>(other), group, nullptr);
        pool->textureHolders[other] = nullptr;
    }
    // A reference, so the assignment below updates the pool's list. The old holder may be null for
    // a slot without textures, or the group itself when it returns to the same slot.
    Group*& holder = pool->textureHolders[static_cast<size_t>(slot)];
    mDriver->PrepareGroupTextures(pool, slot, holder, group);
    holder = group;
}

void ResStreamsManager::HandleCompletion(IResStreamsDriver::Task* task) {
    LoadRequest* request = task->mRequest;
    const int32_t tag = task->mTag;
    switch (task->GetKind()) {
        case IResStreamsDriver::TaskKind::Read:
            if ((tag & kTagResidentBit) != 0) {
                ResidentBlockArrived(request);
            } else if ((tag & kTagStreamBit) != 0) {
                StreamChunkRead(request, task);
            }
            break;
        case IResStreamsDriver::TaskKind::Decompression:
            if ((tag & kTagStreamBit) != 0 && (tag & kTagResidentBit) == 0) DecompressionDone(request, task);
            break;
        case IResStreamsDriver::TaskKind::Decode:
            // Decodes carry the stream tag whether or not the group is compressed, so only the
            // stream bit is tested.
            if ((tag & kTagStreamBit) != 0) DecodeDone(request);
            break;
    }
}

void ResStreamsManager::ResidentBlockArrived(LoadRequest* request) {
    Group* group = request->group;
    // Set before the check, which reads through it. Lookups do not use it yet, as the group's
    // state is still Preparing.
    group->residentBlock = request->pool->slotMemory[static_cast<size_t>(request->slot)];
    if (!CheckResidentBlock(group)) {
        FailRequest("group " + group->name + ": its resident block is damaged");
        return;
    }
    group->slot = request->slot;
    // The files are complete now, but the group waits for its images before it becomes resident.
    request->residentLoaded = true;
    BeginImageStream(request);
}

bool ResStreamsManager::CheckResidentBlock(Group* group) const {
    const uint8_t* block = group->residentBlock;
    const uint32_t size = LoadU32(block + kResidentFileTableSize);
    const uint32_t offset = LoadU32(block + kResidentFileTableOffset);
    // Size is compared with the room left after the offset, so the sum cannot wrap. With a
    // resident length of 1000, offset 900 and size 200 are refused, as only 100 bytes are left.
    // The table is made of 4-byte words, hence the first test.
    if (size % 4 != 0 || offset > group->residentLength || size > group->residentLength - offset) return false;
    group->fileTable = NameTrie(block + offset, size / 4);
    const NameTrie& table = group->fileTable;
    // Every entry is checked once here so that GetFileData and GetImage can use offsets and
    // indices without testing them against the block again.
    return table.Validate(kGroupEntryWords, [&](uint32_t data) {
        switch (static_cast<EntryKind>(table.Word(data + kEntryKind))) {
            case EntryKind::PackedFile: {
                // Added in 64 bits: two large 32-bit values could otherwise wrap to an end that
                // looks valid.
                const uint64_t end =
                    uint64_t{table.Word(data + kEntryFileOffset)} + table.Word(data + kEntryFileLength);
                return end <= group->filesLength;
            }
            case EntryKind::Image:
                return table.Word(data + kEntryImageIndex) < group->images.size();
        }
        return true;  // an entry of another kind is never found as a file or an image
    });
}

// ---- The image stream ------------------------------------------------------------------------------------------

void ResStreamsManager::BeginImageStream(LoadRequest* request) {
    Group* group = request->group;
    // Without a stream there is nothing more to read, so the file is free for the next request at
    // once.
    if (group->streamLength == 0) {
        request->imagesDone = true;
        BeginNextRequest(mApp == nullptr || mApp->IsMainThread());
        return;
    }
    request->bytesRead = 0;
    request->stagingFill = 0;
    request->imageIndex = 0;
    request->unitIndex = 0;
    if (!group->images.empty()) SetImageUnits(request);
    // At most one read buffer is filled at a time: a stream of 150 bytes with a 64-byte buffer is
    // read as 64, 64 and 22.
    const uint32_t length = std::min(group->streamLength, mDriver->GetReadBufferSize());
    Queue(mDriver->CreateReadIntoBufferTask(mFile.get(), length), request, StreamTag(*group));
}

void ResStreamsManager::SetImageUnits(LoadRequest* request) {
    const BundleImage& image = request->group->images[request->imageIndex];
    request->unitSize = mDriver->GetImageUnitSize(&image);
    // The padding after an image is part of the stream and is counted in units too. If the
    // alignment were 16, an image of 100 bytes in 4-byte units would be rounded up to 112 and take
    // 28 units.
    const uint64_t padded = RoundUp(mDriver->GetImageDataSize(image), kStreamAlign);
    request->unitCount = request->unitSize == 0 ? 0 : static_cast<uint32_t>(padded / request->unitSize);
}

// An image index equal to the number of images means that every unit has been given to a decode,
// though not that the decodes are done.
void ResStreamsManager::AdvanceImageCursor(LoadRequest* request) {
    if (request->unitIndex < request->unitCount) return;
    request->unitIndex = 0;
    if (++request->imageIndex < request->group->images.size()) SetImageUnits(request);
}

bool ResStreamsManager::StreamFullyRead(const LoadRequest& request) const {
    const Group& group = *request.group;
    // Counts bytes as stored in the file, before inflating. A compressed stream also needs each
    // chunk that was read to be used up.
    if (request.bytesRead < group.streamLength) return false;
    return !group.compressed || request.chunksInflated == request.chunksRead;
}

void ResStreamsManager::StreamChunkRead(LoadRequest* request, IResStreamsDriver::Task* task) {
    Group* group = request->group;
    request->bytesRead += task->GetResultLength();
    ++request->chunksRead;
    if (!group->compressed) {
        if (!ProcessStreamData(request, task->GetOutputBuffer(), task->GetResultLength())) return;
    } else {
        // Only the first chunk resets the inflater, because a single zlib stream runs through all
        // the chunks of a group.
        const bool reset = !request->streamBegun;
        request->streamBegun = true;
        if (!Queue(mDriver->CreateDecompressionTask(task->GetOutputBuffer(), task->GetResultLength(), reset), request,
                   kTagCompressedStream)) {
            return;
        }
    }
    if (request->bytesRead < group->streamLength) {
        const uint32_t length = std::min(group->streamLength - request->bytesRead, mDriver->GetReadBufferSize());
        // The next read is queued while this chunk is still being inflated or decoded, so disk and
        // decoding overlap.
        Queue(mDriver->CreateReadIntoBufferTask(mFile.get(), length), request, StreamTag(*group));
        return;
    }
    // Matters when no decode is outstanding; otherwise the last DecodeDone completes the request.
    CheckImagesDone(request);
    // The next group's reads overlap this group's inflating and decoding.
    BeginNextRequest(mApp == nullptr || mApp->IsMainThread());
}

void ResStreamsManager::DecompressionDone(LoadRequest* request, IResStreamsDriver::Task* task) {
    // One chunk can inflate to more than an output buffer holds. The rest of the input is then
    // continued in another task, queued here while the finished task and its inflate state still
    // exist.
    const bool consumed = task->IsInputConsumed();
    if (!consumed && !Queue(mDriver->CreateContinuedDecompressionTask(task->GetInputBuffer(), task), request,
                            kTagCompressedStream)) {
        return;
    }
    if (!ProcessStreamData(request, task->GetOutputBuffer(), task->GetResultLength())) return;
    // A chunk counts as inflated only when its input is used up, however many output buffers that
    // took.
    if (!consumed) return;
    ++request->chunksInflated;
    if (!StreamFullyRead(*request)) return;
    // The last chunk is used up: the zlib stream must have ended with every image's units.
    if (!task->IsStreamEnd() || request->imageIndex < request->group->images.size()) {
        FailRequest("group " + request->group->name + ": its image stream ends early");
        return;
    }
    CheckImagesDone(request);
}

void ResStreamsManager::DecodeDone(LoadRequest* request) {
    // Matches the count made in QueueDecode.
    --request->outstandingDecodes;
    CheckImagesDone(request);
}

// Called after each event that can be the last one: the final read, the final inflate and every
// decode.
void ResStreamsManager::CheckImagesDone(LoadRequest* request) {
    // Tasks still working for the request (the rest of a compressed stream) keep it alive until they are done.
    if (request->imageIndex >= request->group->images.size() && request->outstandingDecodes == 0 &&
        StreamFullyRead(*request)) {
        request->imagesDone = true;
    }
}

// The units must all belong to the current image, and the image index must be in range;
// ProcessStreamData sees to both.
bool ResStreamsManager::QueueDecode(LoadRequest* request, IResStreamsDriver::TaskResource* buffer, uint32_t offset,
                                    uint32_t units) {
    const Group& group = *request->group;
    const uint32_t image = request->imageIndex;
    const uint32_t texture = image < group.textureNames.size() ? group.textureNames[image] : 0;
    if (!Queue(mDriver->CreateDecodeTask(buffer, offset, group.images[image], texture, request->unitIndex, units),
               request, kTagCompressedStream)) {
        return false;
    }
    // Counted only once the task is queued, so that each count has a completion to take it back.
    ++request->outstandingDecodes;
    request->unitIndex += units;
    // May move on to the next image and change unitSize, so callers work out byte lengths before
    // this call.
    AdvanceImageCursor(request);
    return true;
}

// Cuts a chunk into whole units and carries a split one over. With 16-byte units, a 40-byte chunk
// gives two units and stages 8 bytes; the next 40-byte chunk first completes that unit with 8
// bytes and then gives two more.
bool ResStreamsManager::ProcessStreamData(LoadRequest* request, IResStreamsDriver::TaskResource* buffer,
                                          uint32_t length) {
    // An inflate step that produced nothing is no error, even after the last image.
    if (length == 0) return true;
    const size_t imageCount = request->group->images.size();
    if (buffer == nullptr || request->imageIndex >= imageCount || length > buffer->GetSize()) {
        FailRequest("group " + request->group->name + ": its image stream has data past its last image");
        return false;
    }
    uint8_t* data = buffer->GetData();
    uint32_t end = length;
    uint32_t position = 0;
    if (request->stagingFill > 0) {
        // Complete the unit that the previous chunk split.
        const uint32_t n = std::min(request->unitSize - request->stagingFill, end);
        std::memcpy(request->staging->GetData() + request->stagingFill, data, n);
        request->stagingFill += n;
        position = n;
        // If 6 bytes of a 40-byte chunk completed the unit, the other 34 are moved to the buffer's
        // start and `end` becomes 34, so uploads begin aligned. The ranges may overlap, hence
        // memmove.
        if (position % kUploadAlignment != 0) {
            std::memmove(data, data + position, end - position);
            end -= position;
            position = 0;
        }
        // A chunk too short to complete the unit leaves the staging buffer with the request for
        // the next chunk.
        if (request->stagingFill == request->unitSize) {
            IResStreamsDriver::TaskResource* staging = request->staging;
            // The result is tested only after the buffer has been released, so a failed queueing
            // gives it back too.
            const bool queued = QueueDecode(request, staging, 0, 1);
            // The decode holds the staging buffer now; the request lets go of it.
            staging->Release();
            request->staging = nullptr;
            request->stagingFill = 0;
            if (!queued) return false;
        }
    }
    while (request->imageIndex < imageCount && request->unitSize > 0) {
        const uint32_t whole = (end - position) / request->unitSize;
        if (whole == 0) break;
        // A decode never crosses into the next image: with 10 whole units here and 3 left in the
        // image, 3 are queued and the loop goes on with the next image.
        const uint32_t units = std::min(whole, request->unitCount - request->unitIndex);
        // An image whose unit count is 0 would never advance the cursor, and the loop would not
        // end.
        if (units == 0) {
            FailRequest("group " + request->group->name + ": an image has no decode units");
            return false;
        }
        // Worked out before QueueDecode, which may already switch unitSize to the next image's.
        const uint32_t bytes = units * request->unitSize;
        if (!QueueDecode(request, buffer, position, units)) return false;
        position += bytes;
    }
    if (position == end) return true;
    // Leftover bytes are copied out because the chunk's buffer is released once its task is
    // finished.
    return StageRemainder(request, data + position, end - position);
}

bool ResStreamsManager::StageRemainder(LoadRequest* request, const uint8_t* bytes, uint32_t count) {
    // Bytes left over after the last image belong to no unit, so the stream does not match the
    // group's images.
    if (request->imageIndex >= request->group->images.size()) {
        FailRequest("group " + request->group->name + ": its image stream has data past its last image");
        return false;
    }
    if (request->staging == nullptr) {
        // Held by the request while it keeps part of a unit, so no other stream is handed the same buffer.
        request->staging = mDriver->GetStagingBuffer();
        if (request->staging == nullptr) {
            FailRequest("the streaming driver has no staging buffer");
            return false;
        }
        request->staging->Acquire();
    }
    // The split unit is put together whole in this buffer, so it has to fit.
    if (request->unitSize > request->staging->GetSize()) {
        FailRequest("group " + request->group->name + ": a unit is larger than the staging buffer");
        return false;
    }
    std::memcpy(request->staging->GetData() + request->stagingFill, bytes, count);
    request->stagingFill += count;
    return true;
}

}  // namespace Kavo
