#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/CritSect.h"
#include "framework/resources/NameTrie.h"
#include "framework/resources/ResStreamsDriver.h"

struct PakFile;

namespace Kavo {

class Buffer;
class ResourceManager;

/// A pool of equal slots; each resident group keeps its resident block in one. Slot memory is made and freed by the
/// streaming driver.
struct BundlePool {
    std::string name;
    bool memoryAllocated = false;
    uint32_t slotCount = 0;
    uint32_t slotSize = 0;                     // bytes
    uint32_t flags = 0;                        // Bundle::kPoolKeepsMemory
    std::vector<BundleGroup*> owners;          // per slot: the group resident there, or null
    std::vector<BundleGroup*> textureHolders;  // per slot: the group whose textures it last received
    std::vector<uint8_t*> slotMemory;          // per slot, into `memory`
    std::unique_ptr<uint8_t[]> memory;
};

/// The states of a group, by their numbers in the bundle's protocol.
enum class GroupState : int32_t {
    NotResident = 0,
    Deleting = 1,  // nothing enters it; a group in it cannot be loaded
    Preparing = 2,
    Resident = 3,
};

/// One group of the bundle. Everything but the state and the resident parts is read from its record at Open and
/// checked there.
struct BundleGroup {
    std::string name;
    std::atomic<GroupState> state{GroupState::NotResident};
    NameTrie fileTable;  // its own files, set when the resident block arrives
    uint32_t poolIndex = 0;
    BundlePool* pool = nullptr;
    uint32_t dataOffset = 0;  // in the file
    bool compressed = false;
    uint32_t residentLength = 0;
    uint32_t filesStart = 0;  // inside the resident block
    uint32_t filesLength = 0;
    uint32_t streamLength = 0;  // as stored
    int32_t slot = -1;          // in its pool; -1 before the first load
    uint8_t* residentBlock = nullptr;
    std::vector<BundleImage> images;
    std::vector<uint32_t> textureNames;  // one per image while it has textures; made and deleted by the driver
};

/// One group being loaded, in the order groups were asked for. Only one request is fed at a time: the next begins
/// once the current one has read its whole stream.
struct BundleLoadRequest {
    BundleGroup* group = nullptr;
    BundlePool* pool = nullptr;
    int32_t slot = 0;
    bool begun = false;
    bool residentLoaded = false;
    bool imagesDone = false;
    bool streamBegun = false;  // the inflate stream was reset for this group
    uint32_t bytesRead = 0;    // of the stream as stored
    uint32_t stagingFill = 0;  // bytes of a split unit in the staging buffer
    uint32_t imageIndex = 0;
    uint32_t unitIndex = 0;  // inside the current image
    uint32_t unitCount = 0;  // of the current image, its padding included
    uint32_t unitSize = 0;   // of the current image
    uint32_t chunksRead = 0;
    uint32_t chunksInflated = 0;  // chunks whose input the decompressor has used up
    int32_t outstandingDecodes = 0;
    IResStreamsDriver::TaskResource* staging = nullptr;  // held while it keeps part of a unit
};

/// The open resource bundle "main.rsb". The header (names, groups, pools, images and the compiled declarations)
/// stays in memory while the bundle is open; each group's resident block comes into a pool slot when it is loaded,
/// and its image stream goes straight into the textures the streaming driver made for it, a chunk at a time. Readers
/// ask here first: which group holds a file, is it resident, load it now, give me the file's bytes or an image over
/// its texture. When no bundle ships the manager stays closed and readers use the loose files.
///
/// The bundle is distrusted: Open checks every table, record and index against the header and the file, and a
/// resident block's file table is checked when the block arrives; a fault keeps the bundle closed (or fails that
/// load) and is logged once, naming main.rsb.
///
/// Threads: the main thread pumps Update on every application update; the loading thread asks the lookups and
/// waits in ForceLoadGroup, which pumps too. Update only tries the lock, so two threads never pump at once. Requests
/// begin, and decode tasks (GL work) start, only on the main thread.
class ResStreamsManager {
public:
    using Pool = BundlePool;
    using Group = BundleGroup;
    using LoadRequest = BundleLoadRequest;

    /// Set on a group index to name a composite.
    static constexpr int32_t kCompositeFlag = 0x10000000;
    static constexpr int32_t kNoGroup = -1;

    /// Task tags: bit 0 a resident-block read, bit 1 work on an image stream, 0x1000 an uncompressed stream, 0x2000
    /// a compressed one.
    static constexpr int32_t kTagResidentRead = 0x1001;
    static constexpr int32_t kTagPlainStream = 0x1002;
    static constexpr int32_t kTagCompressedStream = 0x2002;

    /// The wide texts of the group states, by state.
    static const wchar_t* const kGroupStateNames[4];

    explicit ResStreamsManager(KavoAppBase* app);
    ResStreamsManager(const ResStreamsManager&) = delete;
    ResStreamsManager& operator=(const ResStreamsManager&) = delete;
    virtual ~ResStreamsManager();

    /// Opens the bundle of that name in the resource folder and reads its header; false (closed) when there is no
    /// streaming driver, no such file, or the file is damaged.
    bool Open(const std::string& name);
    bool IsOpen() const { return mFile != nullptr; }
    /// The driver the manager works through; the application's unless a test gave its own.
    void SetDriver(IResStreamsDriver* driver) { mDriver = driver; }

    /// A composite index (kCompositeFlag set) when a composite has the name, else a group index, else -1.
    int32_t GetGroupIndex(const std::string& name) const;
    /// -1 gives NotResident; a composite gives the lowest state of its applicable members, Resident when none
    /// applies.
    GroupState GetGroupState(int32_t index) const;
    bool IsGroupResident(int32_t index) const;
    bool CanLoadGroup(int32_t index) const;
    /// Queues the load (a composite: each applicable member in turn). True when queued, loading or resident.
    bool LoadGroup(int32_t index);
    bool LoadGroup(const std::string& name) { return LoadGroup(GetGroupIndex(name)); }
    /// Pumps until the group is resident (true), or the load cannot happen, a task failed or the application
    /// closes (false).
    bool ForceLoadGroup(int32_t index);
    bool ForceLoadGroup(const std::string& name) { return ForceLoadGroup(GetGroupIndex(name)); }
    /// A resident group becomes not resident; its textures and bytes stay until its slot is reused. False for -1.
    bool UnloadGroup(int32_t index);
    bool UnloadGroup(const std::string& name) { return UnloadGroup(GetGroupIndex(name)); }
    /// One pumping pass.
    void Update();

    /// The group the bundle files the name in, or -1.
    int32_t GetGroupForFile(const std::string& name) const;
    /// The first resident group whose own files hold the name, or -1.
    int32_t FindResidentGroupForFile(const std::string& name) const;
    /// The bytes of a packed file inside a resident group (any resident group for -1). False when not found, not
    /// resident or the entry is an image.
    bool GetFileData(int32_t group, const std::string& name, const uint8_t** data, uint32_t* length) const;
    /// A memory file over those bytes, from position 0, not owning them; null when GetFileData fails.
    PakFile* OpenFile(int32_t group, const std::string& name) const;
    /// A device image over the image's texture (the caller owns it); false when not found, not an image, or the
    /// driver made none.
    bool GetImage(int32_t group, const std::string& name, Image** image) const;

    /// Fills the resource manager's tables from the compiled declarations; always true.
    bool LoadResourceDefinitions(ResourceManager* manager);

    bool IsStopped() const { return mStopped.load(); }
    uint32_t GetGroupCount() const { return static_cast<uint32_t>(mGroups.size()); }
    const Group& GetGroup(uint32_t index) const { return *mGroups[index]; }

    /// What a reader does when the bundle may hold a file: the resident group that holds it, else the group the
    /// bundle files it in, made resident when needed. -1 when the bundle is closed, has no such file or the load
    /// fails.
    int32_t FindLoadedGroupForFile(const std::string& name);
    /// The bundle's copy of a file into the buffer; false (buffer untouched) when the bundle does not serve it.
    bool ReadFile(const std::string& name, Buffer* buffer);

private:
    struct CompositeEntry {
        uint32_t group = 0;
        int32_t artRes = 0;
        int32_t locale = 0;
    };
    struct Composite {
        std::string name;
        std::vector<CompositeEntry> entries;
    };
    class HeaderReader;

    // Open (ResStreamsOpen.cpp)
    bool ReadHeader(const std::string& path);
    bool ReadBlock(uint8_t* destination, uint32_t count);
    bool ParseHeader();
    bool ReadPool(const HeaderReader& header, uint32_t index, uint32_t groupCount);
    bool ReadGroup(const HeaderReader& header, uint32_t index);
    bool ReadImages(const HeaderReader& header, uint32_t record, Group* group);
    bool ReadComposite(const HeaderReader& header, uint32_t index);
    static bool CheckTable(const NameTrie& table, const std::function<bool(const NameTrie&, uint32_t)>& entryIsValid);
    void Close();
    /// Lets the text readers open packed files (EncodingParser's bundle hook).
    static void InstallFileOpener();
    /// Logs the fault once, naming the bundle; always false.
    bool Refuse(const std::string& fault) const;

    // Loading (ResStreamsLoading.cpp)
    bool IsComposite(int32_t index) const { return index != kNoGroup && (index & kCompositeFlag) != 0; }
    const Composite* CompositeAt(int32_t index) const;
    Group* GroupAt(int32_t index) const;
    bool EntryApplies(const CompositeEntry& entry) const;
    bool ClaimSlot(Group* group);
    void ReleasePoolMemory(Pool* pool);
    void BeginNextRequest(bool mainThread);
    void MoveTextureHolder(Pool* pool, int32_t slot, Group* group);
    void StartPendingTasks(bool mainThread);
    bool PollActiveTasks();
    void PromoteFinishedRequests();
    void HandleCompletion(IResStreamsDriver::Task* task);
    void ResidentBlockArrived(LoadRequest* request);
    bool CheckResidentBlock(Group* group) const;
    void BeginImageStream(LoadRequest* request);
    void StreamChunkRead(LoadRequest* request, IResStreamsDriver::Task* task);
    void DecompressionDone(LoadRequest* request, IResStreamsDriver::Task* task);
    void DecodeDone(LoadRequest* request);
    bool ProcessStreamData(LoadRequest* request, IResStreamsDriver::TaskResource* buffer, uint32_t length);
    bool StageRemainder(LoadRequest* request, const uint8_t* bytes, uint32_t count);
    bool QueueDecode(LoadRequest* request, IResStreamsDriver::TaskResource* buffer, uint32_t offset, uint32_t units);
    void SetImageUnits(LoadRequest* request);
    void AdvanceImageCursor(LoadRequest* request);
    void CheckImagesDone(LoadRequest* request);
    bool StreamFullyRead(const LoadRequest& request) const;
    bool Queue(IResStreamsDriver::Task* task, LoadRequest* request, int32_t tag);
    /// Stops the bundle's loading for good after a fault in the data; logged once.
    void FailRequest(const std::string& fault);
    int32_t StreamTag(const Group& group) const;

    // Declarations (ResStreamsDefinitions.cpp)
    /// Reads the definition area, checking every offset and text; with a manager, makes its records too. False at
    /// the first fault.
    bool WalkDefinitions(ResourceManager* manager) const;

    // Files (ResStreamsFiles.cpp)
    std::optional<BundleEntryWords> FindEntry(const Group& group, const std::string& name) const;
    int32_t ResolveGroup(int32_t group, const std::string& name) const;

    KavoAppBase* mApp;
    IResStreamsDriver* mDriver = nullptr;
    std::atomic<bool> mStopped{false};
    std::unique_ptr<IFile> mFile;
    std::unique_ptr<uint8_t[]> mHeader;
    uint32_t mHeaderSize = 0;
    uint32_t mFileSize = 0;
    NameTrie mFileNames;
    NameTrie mGroupNames;
    NameTrie mCompositeNames;
    std::vector<std::unique_ptr<Group>> mGroups;
    std::vector<std::unique_ptr<Pool>> mPools;
    std::vector<Composite> mComposites;
    std::vector<std::unique_ptr<LoadRequest>> mRequests;
    std::vector<IResStreamsDriver::Task*> mPendingTasks;
    std::vector<IResStreamsDriver::Task*> mActiveTasks;
    CritSect mCritSect;
    uint32_t mCompositeCount = 0;
    uint32_t mDefinitionOffset = 0;
    uint32_t mRecordAreaOffset = 0;
    uint32_t mStringPoolOffset = 0;
    mutable std::atomic<bool> mFaultLogged{false};
};

}  // namespace Kavo
