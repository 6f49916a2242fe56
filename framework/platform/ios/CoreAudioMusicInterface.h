#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/app/MusicInterface.h"
#include "host/audio/StreamDescription.h"

namespace host {
class AudioFileReader;
class MusicQueue;
struct QueueBuffer;
}  // namespace host

namespace Kavo {

/// One registered tune: its open file and the buffers it streams through. Three primed buffers hold its start, so
/// that it starts at once; three play buffers cycle through the queue while it plays.
struct MusicStream {
    static constexpr int kBufferCount = 3;

    int tuneId = -1;
    host::StreamDescription format;
    std::vector<uint8_t> cookie;
    std::array<host::QueueBuffer*, kBufferCount> playBuffers{};    // owned by the queue
    std::array<host::QueueBuffer*, kBufferCount> primedBuffers{};  // owned by the queue
    std::unique_ptr<host::AudioFileReader> file;
    uint32_t bufferBytes = 0;
    uint32_t primedPackets = 0;
    std::atomic<uint64_t> currentPacket{0};  // the next packet to read while playing
    uint32_t packetsPerBuffer = 0;
    uint64_t packetCount = 0;
    uint32_t primingFrames = 0;
    uint32_t remainderFrames = 0;
    std::atomic<bool> done{false};
    bool looping = false;

    MusicStream();
    ~MusicStream();
};

/// The platform's music: tunes registered under ids from CAF files, streamed through one output queue, switched
/// with a fade-out of the old tune and then a fade-in of the new one. Fade lengths count application updates
/// (10 ms each); offsets are accepted and not used.
///
/// Tunes load on the loading thread while the main thread plays, and the queue's thread reads the current tune's
/// packets and clears the current tune when the queue stops, so the tune map and the current, next and requested
/// tunes are guarded by one lock. The audio render thread never takes it.
class CoreAudioMusicInterface final : public MusicInterface {
public:
    static constexpr float kDefaultFadeInUpdates = 10.0f;
    static constexpr float kDefaultFadeOutUpdates = 50.0f;
    static constexpr double kBufferSeconds = 0.5;
    static constexpr uint32_t kMaxBufferBytes = 327680;
    static constexpr uint32_t kMinBufferBytes = 16384;

    CoreAudioMusicInterface();
    ~CoreAudioMusicInterface() override;

    bool LoadMusic(int tuneId, const std::string& fileName) override;
    void PlayMusic(int tuneId, int startPosition, bool noLoop, int64_t reserved) override;
    void StopMusic(int tuneId) override;
    void PauseMusic(int tuneId) override;
    void ResumeMusic(int tuneId) override;
    void StopAllMusic() override;
    void UnloadMusic(int tuneId) override;
    void UnloadAllMusic() override;
    void PauseAllMusic() override { PauseCurrent(); }
    void ResumeAllMusic() override { ResumeCurrent(); }
    void FadeIn(int tuneId, int startPosition, double speed, bool noLoop) override;
    void FadeOut(int tuneId, bool stopWhenFaded, double length) override;
    void FadeOutAll(bool stopWhenFaded, double length) override;
    bool IsPlaying(int tuneId) override;
    void SetVolume(double volume) override;
    void Update() override;

    /// With the application's activity: the queue exists only while active, and reactivation plays the tune last
    /// asked for again from its start, paused again if it was.
    void SetActive(bool active);
    void PlayMusicFaded(int tuneId, int startPosition, float fadeOutLength, float fadeInLength, bool loop);
    void StopMusicFaded(float fadeOutLength);
    void PauseCurrent();
    void ResumeCurrent();

    bool IsActive() const;
    bool IsPaused() const;
    /// The packet buffer size of a tune and how many packets fit in it, for half a second of its audio.
    static uint32_t BufferBytesFor(const host::StreamDescription& format, uint32_t packetSizeBound);

private:
    using Lock = std::unique_lock<std::mutex>;

    // Everything below runs with mLock held.
    void PlayFadedLocked(int tuneId, float fadeOutLength, float fadeInLength, bool loop);
    void StopFadedLocked(float fadeOutLength);
    bool IsCurrent(int tuneId) const;
    /// Calls off the tune waiting for the current one to fade out, when it is `tuneId`.
    void CancelWaiting(int tuneId);
    void StartStream(MusicStream* stream, float fadeInLength, bool loop);
    void FadeOutCurrent(float length);
    void StopAtOnce(bool keepRequest);
    void Prime(MusicStream& stream);
    void FreeBuffers(MusicStream& stream);
    void UnloadLocked(int tuneId);
    void CreateQueue();
    void ApplyVolume();

    static void BufferDone(void* user, host::MusicQueue& queue, host::QueueBuffer* buffer);
    static void RunningChanged(void* user, host::MusicQueue& queue);
    bool OpenStream(MusicStream& stream, const std::string& fileName);

    mutable std::mutex mLock;
    bool mPaused = false;
    bool mActive = false;
    host::StreamDescription mQueueFormat;
    std::unique_ptr<host::MusicQueue> mQueue;
    bool mQueueRunning = false;
    std::map<int, std::unique_ptr<MusicStream>> mTunes;
    MusicStream* mCurrent = nullptr;
    MusicStream* mNext = nullptr;
    bool mNextLoop = false;
    float mNextFadeIn = 0.0f;
    int mRequestedTune = -1;
    bool mRequestedLoop = false;
    float mRequestedFadeIn = 0.0f;
    double mUserVolume = 1.0;
    double mCurrentVolume = 0.0;
    double mFadeStep = 0.0;
    double mFadeTarget = 0.0;
};

}  // namespace Kavo
