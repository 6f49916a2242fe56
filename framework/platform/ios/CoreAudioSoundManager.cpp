/*
 * Keeps a table of 16-bit sounds and plays them as instances on a fixed set of mixer channels, one
 * instance to a channel. Loading fills a record, GetSoundInstance puts a new instance for it on a
 * free channel, and after a render ApplyPendingChanges carries out what the instance was asked to
 * do. Locks are taken in the order mLoadLock, mSoundLock, channel lock; the render callback takes
 * just the last, and without waiting. Reclaimable instances stay on their channel until a search
 * for a free one, or the stop of the output, deletes them.
 */
#include "framework/platform/ios/CoreAudioSoundManager.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "framework/app/KavoAppBase.h"
#include "framework/platform/ios/PlatformGlue.h"
#include "framework/platform/ios/iPhoneOSAudioDriver.h"
#include "framework/resources/ResStreamsManager.h"
#include "host/audio/AudioFileReader.h"
#include "host/core/Host.h"
#include "host/core/Log.h"

namespace Kavo {

namespace {

// The clock for creation ticks and the repeat guard; it advances with Update calls, not with time.
std::atomic<uint32_t> gUpdateCount{0};

constexpr auto kReleasePassPause = std::chrono::microseconds(1);
constexpr uint32_t kPcmBits = 16;

/// The frames a record holds: 16-bit little-endian interleaved at the file's rate.
host::StreamDescription Pcm16Format(double sampleRate, uint32_t channels) {
    host::StreamDescription format;
    format.sampleRate = sampleRate;
    format.formatId = uint32_t(host::AudioFormatId::LinearPcm);
    format.formatFlags = host::kLinearPcmIsLittleEndian;
    // Stereo gives 2 * (16 / 8) = 4 bytes, which is also the size of a frame, as a packet holds
    // one frame.
    format.bytesPerPacket = channels * (kPcmBits / 8);
    format.framesPerPacket = 1;
    format.channelsPerFrame = channels;
    format.bitsPerChannel = kPcmBits;
    return format;
}

void LogRefusal(const std::string& fileName, const std::string& reason) {
    host::Log("Sound file " + fileName + " not loaded: " + reason);
}

}  // namespace

// Instances keep pointers to their records, so the table gets its full size here and must not be
// resized later.
CoreAudioSoundManager::CoreAudioSoundManager(KavoAppBase* app) : mApp(app), mSounds(kMaxSounds) {
    for (std::atomic<double>& volume : mGroupVolumes) volume.store(1.0);
}

CoreAudioSoundManager::~CoreAudioSoundManager() {
    // The output has to stop before the samples go, or the render thread could still be copying
    // from them.
    SetActive(false);
    ReleaseSounds();
}

uint32_t CoreAudioSoundManager::UpdateCount() {
    return gUpdateCount.load();
}

void CoreAudioSoundManager::Update() {
    gUpdateCount.fetch_add(1);
}

double CoreAudioSoundManager::GroupVolume(int group) const {
    return mGroupVolumes[size_t(std::clamp(group, 0, kGroupCount - 1))].load();
}

// ---- Activation -------------------------------------------------------------------------------------------------

void CoreAudioSoundManager::SetActive(bool active) {
    if (active && !mActive) {
        StartOutput();
        // Set even when no output could be started. mOutput is then null, and GetSoundInstance
        // returns null until the next deactivation and activation.
        mActive = true;
    } else if (!active && mActive) {
        mActive = false;
        StopOutput();
    }
}

void CoreAudioSoundManager::StartOutput() {
    if (mOutput != nullptr) return;
    host::Host* attached = GetHost();
    host::AudioDevice* device = attached != nullptr ? attached->GetAudioDevice() : nullptr;
    if (device == nullptr) return;
    for (Channel& channel : mChannels) {
        channel.instance.store(nullptr);
        channel.lock.Unlock();
    }
    // The first render's changes reach the output through this field, so it is set before the output starts.
    mOutput = std::make_unique<host::MixerOutput>(*device);
    mOutput->SetPostRender(&CoreAudioSoundManager::AfterRender, this);
    if (!mOutput->Start()) mOutput.reset();
}

void CoreAudioSoundManager::StopOutput() {
    if (mOutput == nullptr) return;
    mOutput->Stop();
    // Needs mOutput to ask whether it still runs and to take sources off the buses, so the output
    // is destroyed after this.
    ReleaseChannels();
    mOutput.reset();
}

void CoreAudioSoundManager::AfterRender(void* manager) {
    static_cast<CoreAudioSoundManager*>(manager)->ApplyPendingChanges();
}

void CoreAudioSoundManager::ApplyPendingChanges() {
    for (int bus = 0; bus < kChannelCount; ++bus) {
        Channel& channel = mChannels[size_t(bus)];
        // The render thread must not wait. A channel in use elsewhere is passed over, and its
        // marks stay pending for the next render.
        if (!channel.lock.TryLock()) continue;
        CoreAudioSoundInstance* instance = channel.instance.load();
        if (instance != nullptr && !instance->IsIdle())
            instance->ApplyChanges(*mOutput, bus, GroupVolume(instance->Group()));
        channel.lock.Unlock();
    }
}

// Goes over the channels until a whole pass finds them empty. With a running output an instance is
// asked to release in one pass and deleted in a later one; with a stopped output it is deleted or
// detached at once.
void CoreAudioSoundManager::ReleaseChannels() {
    for (;;) {
        bool anyHeld = false;
        // Asked anew in each pass, so that an output that stops during the wait leads to the
        // stopped cases below.
        const bool running = mOutput != nullptr && mOutput->IsRunning();
        for (int bus = 0; bus < kChannelCount; ++bus) {
            Channel& channel = mChannels[size_t(bus)];
            CoreAudioSoundInstance* instance = channel.instance.load();
            if (instance == nullptr) continue;
            anyHeld = true;
            // A busy channel already counts as held, so another pass comes back to it.
            if (!channel.lock.TryLock()) continue;
            if (instance->IsReclaimable() && instance->IsIdle()) {
                delete instance;
                channel.instance.store(nullptr);
            } else if (running) {
                // The render thread stops it; a later pass reclaims it.
                instance->Release();
            } else if ((instance->IsReclaimable() && instance->WantsAutoRelease()) || instance->WantsRelease()) {
                // Its caller gave it up (a release not yet applied counts), so nobody else will delete it.
                if (mOutput != nullptr) mOutput->SetBusSource(bus, nullptr);
                delete instance;
                channel.instance.store(nullptr);
            } else {
                // Its caller still holds it; from now on it answers as a stopped sound.
                if (mOutput != nullptr) mOutput->SetBusSource(bus, nullptr);
                instance->Detach();
                channel.instance.store(nullptr);
            }
            channel.lock.Unlock();
        }
        if (!anyHeld) return;
        std::this_thread::sleep_for(kReleasePassPause);
    }
}

// ---- Instances --------------------------------------------------------------------------------------------------

bool CoreAudioSoundManager::RepeatGuardHolds(const SoundRecord* record) const {
    // Refuses a second start of a sound within kRepeatGuardTicks updates of the first, while the
    // first still sounds. The unsigned difference survives a wrap of the counter: created at
    // 4294967295 and asked at 1, the age is 2.
    const uint32_t now = UpdateCount();
    for (const Channel& channel : mChannels) {
        const CoreAudioSoundInstance* instance = channel.instance.load();
        if (instance != nullptr && instance->Record() == record && instance->IsSounding() &&
            now - instance->CreationTick() < kRepeatGuardTicks)
            return true;
    }
    return false;
}

// Returns the lowest free bus with its channel lock held, and the caller must unlock it after
// filling the channel. On -1 no lock is held.
int CoreAudioSoundManager::FindFreeChannel() {
    for (int bus = 0; bus < kChannelCount; ++bus) {
        Channel& channel = mChannels[size_t(bus)];
        if (!channel.lock.TryLock()) continue;
        CoreAudioSoundInstance* instance = channel.instance.load();
        // Finished auto-release sounds are deleted here, when their channel is wanted again, and
        // not on the render thread.
        if (instance != nullptr && instance->IsReclaimable() && instance->IsIdle()) {
            delete instance;
            channel.instance.store(nullptr);
            instance = nullptr;
        }
        if (instance == nullptr) return bus;  // still locked
        channel.lock.Unlock();
    }
    return -1;
}

SoundInstance* CoreAudioSoundManager::GetSoundInstance(int soundId) {
    if (!IsValidId(soundId) || mOutput == nullptr) return nullptr;
    std::lock_guard hold(mSoundLock);
    const SoundRecord& record = mSounds[size_t(soundId)];
    if (!record.HasSamples() || RepeatGuardHolds(&record)) return nullptr;
    const int bus = FindFreeChannel();
    if (bus < 0) return nullptr;
    Channel& channel = mChannels[size_t(bus)];
    // Done while the channel is locked and has no instance, so the bus has the sound's format
    // before anything can play on it.
    mOutput->SetBusFormat(bus, record.format.channelsPerFrame, record.format.sampleRate);
    // The caller gets an idle instance and must either release it or play it with auto-release;
    // otherwise it keeps its channel.
    auto* instance = new CoreAudioSoundInstance(this, &record, &channel.lock, UpdateCount());
    channel.instance.store(instance);
    channel.lock.Unlock();
    return instance;
}

void CoreAudioSoundManager::StopAllSounds() {
    for (Channel& channel : mChannels) {
        CoreAudioSoundInstance* instance = channel.instance.load();
        if (instance == nullptr) continue;
        instance->Stop();
        // Applying a stop clears the reclaimable flag, so an auto-release sound would keep its
        // channel without this. Other sounds stay with their callers.
        if (instance->WantsAutoRelease()) instance->Release();
    }
}

// ---- Volumes ----------------------------------------------------------------------------------------------------

void CoreAudioSoundManager::SetGroupVolume(int group, double volume) {
    if (group < 0 || group >= kGroupCount) return;
    mGroupVolumes[size_t(group)].store(volume);
    // Every instance is marked, whatever its group; those of other groups just get the same gain
    // again.
    for (Channel& channel : mChannels) {
        if (CoreAudioSoundInstance* instance = channel.instance.load()) instance->Mark(SoundChange::Volume);
    }
}

double CoreAudioSoundManager::GetMasterVolume() {
    return mOutput != nullptr ? mOutput->MasterVolume() : 0.0;
}

void CoreAudioSoundManager::SetMasterVolume(double volume) {
    // The master volume lives in the output, so a value set while there is none is not kept.
    if (mOutput != nullptr) mOutput->SetMasterVolume(volume);
}

bool CoreAudioSoundManager::SetBaseVolume(int soundId, double volume) {
    if (!IsValidId(soundId)) return false;
    std::lock_guard hold(mSoundLock);
    // Instances copy this when they are created, so sounds already playing keep their volume. It
    // may be set before the id is loaded, as LoadInto carries it over.
    mSounds[size_t(soundId)].baseVolume = volume;
    return true;
}

bool CoreAudioSoundManager::SetBasePan(int soundId, int pan) {
    if (!IsValidId(soundId)) return false;
    std::lock_guard hold(mSoundLock);
    mSounds[size_t(soundId)].basePan = pan;
    return true;
}

// ---- The sound table --------------------------------------------------------------------------------------------

int CoreAudioSoundManager::GetFreeSoundId() {
    std::lock_guard hold(mSoundLock);
    for (int id = 0; id < kMaxSounds; ++id) {
        // The id is not reserved: until something is loaded into it, a second call returns the
        // same one.
        if (!mSounds[size_t(id)].HasSamples()) return id;
    }
    return -1;
}

int CoreAudioSoundManager::GetNumSounds() {
    std::lock_guard hold(mSoundLock);
    return int(std::count_if(mSounds.begin(), mSounds.end(), [](const SoundRecord& r) { return r.HasSamples(); }));
}

void CoreAudioSoundManager::ReleaseSound(int soundId) {
    if (!IsValidId(soundId)) return;
    std::lock_guard hold(mSoundLock);
    ReleaseSoundLocked(soundId);
}

void CoreAudioSoundManager::ReleaseSounds() {
    std::lock_guard hold(mSoundLock);
    for (int id = 0; id < kMaxSounds; ++id) ReleaseSoundLocked(id);
}

// Takes the sound off its channels before its samples go. The caller holds mSoundLock, so no new
// instance of the sound can appear meanwhile.
void CoreAudioSoundManager::ReleaseSoundLocked(int soundId) {
    SoundRecord& record = mSounds[size_t(soundId)];
    if (!record.HasSamples()) return;
    for (int bus = 0; bus < kChannelCount; ++bus) {
        Channel& channel = mChannels[size_t(bus)];
        CoreAudioSoundInstance* instance = channel.instance.load();
        if (instance == nullptr || instance->Record() != &record) continue;
        // Marks a busy instance or makes an idle one reclaimable; the loop below relies on this to
        // end.
        instance->Release();
        channel.lock.Lock();
        if (mOutput == nullptr) {
            // Without an output nothing renders it any more; its caller keeps a stopped sound.
            instance->Detach();
            channel.instance.store(nullptr);
        }
        // Applies the release on this thread instead of waiting for a render. The release step
        // leaves the instance idle and reclaimable, and FindFreeChannel deletes it later.
        while (mOutput != nullptr && !(instance->IsIdle() && instance->IsReclaimable()))
            instance->ApplyChanges(*mOutput, bus, GroupVolume(instance->Group()));
        channel.lock.Unlock();
    }
    // Base volume and pan are left as they are, because LoadInto empties the record first and then
    // copies them to the new one.
    record.ownedSamples = {};
    record.samples = nullptr;
    record.sampleBytes = 0;
    record.name.clear();
}

bool CoreAudioSoundManager::LoadSound(int soundId, const std::string& name) {
    if (!IsValidId(soundId)) return false;
    // Held for the whole load, so loads run one at a time. mSoundLock is taken just for the table,
    // so sounds can be started while a file is read.
    std::lock_guard loading(mLoadLock);
    return LoadInto(soundId, name);
}

bool CoreAudioSoundManager::LoadInto(int soundId, const std::string& name) {
    // The old sound goes first, so a failed load leaves the id empty.
    ReleaseSound(soundId);
    SoundRecord loaded;
    const std::string fileName = name + kFileExtension;
    if (!LoadFile(fileName, &loaded)) return false;
    std::lock_guard hold(mSoundLock);
    SoundRecord& record = mSounds[size_t(soundId)];
    loaded.baseVolume = record.baseVolume;
    loaded.basePan = record.basePan;
    record = std::move(loaded);
    // Points at the container this record now owns, whatever the move did with the buffer. Samples
    // in a bundle block did not move and need nothing.
    if (record.ownsSamples) record.samples = reinterpret_cast<const uint8_t*>(record.ownedSamples.data());
    return true;
}

int CoreAudioSoundManager::LoadSound(const std::string& name) {
    std::lock_guard loading(mLoadLock);
    int freeId = -1;
    {
        std::lock_guard hold(mSoundLock);
        const std::string fileName = name + kFileExtension;
        for (int id = 0; id < kMaxSounds; ++id) {
            // A sound already loaded is shared, not loaded twice; with the same file under several
            // ids the lowest is returned.
            if (mSounds[size_t(id)].name == fileName) return id;
        }
        // Searches from the top while GetFreeSoundId searches from the bottom, which keeps ids
        // picked here away from those until the table is nearly full.
        for (int id = kMaxSounds - 1; id >= 0 && freeId < 0; --id) {
            if (!mSounds[size_t(id)].HasSamples()) freeId = id;
        }
    }
    if (freeId < 0) return -1;
    // mSoundLock is released by now because LoadInto takes it itself; mLoadLock keeps another load
    // from taking freeId in between.
    return LoadInto(freeId, name) ? freeId : -1;
}

// ---- Reading files ----------------------------------------------------------------------------------------------

bool CoreAudioSoundManager::LoadFile(const std::string& fileName, SoundRecord* record) {
    bool served = false;
    const bool loaded = LoadFromBundle(fileName, record, &served);
    // Once the bundle has supplied the file its result is final: a refused file is not looked for
    // on disk. When the bundle lacks it, served stays false and the path is tried.
    if (served) return loaded;
    std::string error;
    auto reader = host::AudioFileReader::OpenPath(ResolveAudioPath(fileName), &error);
    if (reader == nullptr) {
        LogRefusal(fileName, error);
        return false;
    }
    return LoadFromReader(*reader, fileName, nullptr, record);
}

bool CoreAudioSoundManager::LoadFromBundle(const std::string& fileName, SoundRecord* record, bool* served) {
    ResStreamsManager* bundle = mApp != nullptr ? mApp->mResStreamsManager : nullptr;
    if (bundle == nullptr || !bundle->IsOpen()) return false;
    // A group already in memory is preferred, so that a file found there costs no group load.
    int32_t group = bundle->FindResidentGroupForFile(fileName);
    if (group < 0) group = bundle->GetGroupForFile(fileName);
    if (group < 0 || !(bundle->IsGroupResident(group) || bundle->ForceLoadGroup(group))) return false;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!bundle->GetFileData(group, fileName, &data, &length)) return false;
    *served = true;
    std::string error;
    auto reader = host::AudioFileReader::OpenMemory(data, length, &error);
    if (reader == nullptr) {
        LogRefusal(fileName, error);
        return false;
    }
    return LoadFromReader(*reader, fileName, data, record);
}

bool CoreAudioSoundManager::LoadFromReader(host::AudioFileReader& reader, const std::string& fileName,
                                           const uint8_t* block, SoundRecord* record) {
    const host::StreamDescription& format = reader.Description();
    // Playback steps through whole packets of one size; other files are refused.
    if (!format.HasConstantPacketSize()) {
        LogRefusal(fileName, "packets of differing sizes");
        return false;
    }
    if (format.channelsPerFrame > host::AudioDevice::kChannels) {
        LogRefusal(fileName, "more than two channels");
        return false;
    }
    if (format.sampleRate > host::MixerOutput::kMaxBusSampleRate) {
        LogRefusal(fileName, "sample rate too high");
        return false;
    }
    // The record is the caller's local one, so fields filled before a later refusal do not reach
    // the table.
    record->name = fileName;
    record->format = Pcm16Format(format.sampleRate, format.channelsPerFrame);
    if (reader.DataBytes() > UINT32_MAX) {
        LogRefusal(fileName, "too long");
        return false;
    }
    if (block != nullptr && format == record->format) {
        // Already in the mixer's form: play it where it lies in the resident group.
        record->samples = block + reader.DataOffset();
        // Drops an incomplete last packet: 1003 bytes of 4-byte packets become 1003 - 3 = 1000.
        record->sampleBytes = uint32_t(reader.DataBytes() - reader.DataBytes() % format.bytesPerPacket);
        // The samples still belong to the bundle, so the group has to stay resident for as long as
        // this sound is loaded.
        record->ownsSamples = false;
        if (record->sampleBytes == 0) LogRefusal(fileName, "no audio");
        return record->sampleBytes != 0;
    }
    std::string error;
    if (!reader.DecodePcm16(&record->ownedSamples, &error)) {
        LogRefusal(fileName, error);
        return false;
    }
    // Checked again because decoding can make the data larger. The limit of 2147483647 samples
    // keeps the byte count below within 32 bits.
    if (record->ownedSamples.empty() || record->ownedSamples.size() > UINT32_MAX / sizeof(int16_t)) {
        LogRefusal(fileName, record->ownedSamples.empty() ? "no audio" : "too long");
        return false;
    }
    record->samples = reinterpret_cast<const uint8_t*>(record->ownedSamples.data());
    record->sampleBytes = uint32_t(record->ownedSamples.size() * sizeof(int16_t));
    record->ownsSamples = true;
    return true;
}

}  // namespace Kavo
