#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/app/SoundManager.h"
#include "framework/platform/ios/CoreAudioSoundInstance.h"
#include "host/audio/MixerOutput.h"
#include "host/audio/StreamDescription.h"

namespace host {
class AudioFileReader;
}

namespace Kavo {

class KavoAppBase;

/// One loaded sound: 16-bit interleaved frames at the file's own rate, decoded at load and owned, or lying in place
/// inside a resident bundle group (valid only while that group stays resident).
struct SoundRecord {
    std::string name;                // the file name it came from, "<resource name>.caf"; empty while free
    host::StreamDescription format;  // of the frames below
    std::vector<int16_t> ownedSamples;
    const uint8_t* samples = nullptr;  // none while the slot holds no sound
    uint32_t sampleBytes = 0;
    double baseVolume = 1.0;
    int basePan = 0;  // -10000 to 10000
    bool ownsSamples = true;

    bool HasSamples() const { return samples != nullptr; }
    uint32_t BytesPerFrame() const { return format.bytesPerPacket; }
    uint32_t FrameCount() const { return sampleBytes / BytesPerFrame(); }
};

/// The platform's sound effects: 4096 sound ids, 32 channels on the host's mixer, 16 volume groups. Sounds load on
/// the loading thread while the main thread plays them, so the sound table has a lock; the render thread never
/// takes it. The output exists only while the manager is active.
class CoreAudioSoundManager final : public SoundManager {
public:
    static constexpr int kChannelCount = host::MixerOutput::kBusCount;
    static constexpr int kGroupCount = 16;
    /// A sound asked for again within this many updates of an instance of it that still plays gets none.
    static constexpr uint32_t kRepeatGuardTicks = 10;
    static constexpr const char* kFileExtension = ".caf";

    explicit CoreAudioSoundManager(KavoAppBase* app);
    ~CoreAudioSoundManager() override;

    bool IsInitialized() override { return mOutput != nullptr; }
    bool LoadSound(int soundId, const std::string& name) override;
    int LoadSound(const std::string& name) override;
    void ReleaseSound(int soundId) override;
    void SetVolume(double volume) override { SetGroupVolume(0, volume); }
    void SetGroupVolume(int group, double volume) override;
    bool SetBaseVolume(int soundId, double volume) override;
    bool SetBasePan(int soundId, int pan) override;
    SoundInstance* GetSoundInstance(int soundId) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;
    void Update() override;

    /// Starts the output (true) or stops it and empties every channel (false), with the application's activity.
    void SetActive(bool active);
    bool IsActive() const { return mActive; }
    /// The process-wide count of updates that instances' ages are measured in.
    static uint32_t UpdateCount();

    // For the render thread and the instances.
    double GroupVolume(int group) const;
    host::MixerOutput* Output() { return mOutput.get(); }

private:
    struct Channel {
        std::atomic<CoreAudioSoundInstance*> instance{nullptr};
        ChannelLock lock;
    };

    static bool IsValidId(int soundId) { return soundId >= 0 && soundId < kMaxSounds; }
    void StartOutput();
    void StopOutput();
    static void AfterRender(void* manager);
    void ApplyPendingChanges();
    int FindFreeChannel();
    bool RepeatGuardHolds(const SoundRecord* record) const;
    void ReleaseSoundLocked(int soundId);
    /// Releases the id, then loads "<name>.caf" into it; the caller holds the load lock.
    bool LoadInto(int soundId, const std::string& name);
    bool LoadFile(const std::string& fileName, SoundRecord* record);
    bool LoadFromBundle(const std::string& fileName, SoundRecord* record, bool* served);
    bool LoadFromReader(host::AudioFileReader& reader, const std::string& fileName, const uint8_t* block,
                        SoundRecord* record);

    KavoAppBase* mApp;  // not owned
    bool mActive = false;
    std::unique_ptr<host::MixerOutput> mOutput;
    std::array<Channel, kChannelCount> mChannels;
    std::vector<SoundRecord> mSounds;
    std::array<std::atomic<double>, kGroupCount> mGroupVolumes;
    mutable std::mutex mSoundLock;  // the records; never taken by the render thread
    std::mutex mLoadLock;           // one load at a time, so that a free id found stays free
};

}  // namespace Kavo
