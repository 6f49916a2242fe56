#pragma once

#include "host/audio/AudioDevice.h"
#include "host/audio/StreamDescription.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace host {

class PacketDecoder;

/// A block of encoded packets for the music queue, with room for `capacity` bytes and `packetCapacity` packets.
struct QueueBuffer {
    std::vector<uint8_t> audio;
    uint32_t audioBytes = 0;
    std::vector<PacketDescription> packets;
    uint32_t packetCount = 0;
};

/// The output queue that music plays through: its owner enqueues buffers of encoded packets, each with frames to
/// cut at its start and end; the queue decodes them in order into float stereo at the device's rate and plays the
/// result at its own volume. Once a buffer has been decoded the queue hands it back through the buffer-done
/// callback, which refills and enqueues it again, so a few buffers stream a whole tune.
///
/// On a window's device a streaming thread decodes ahead and both callbacks run on it; the render thread only takes
/// decoded frames, without a lock. On the headless device the decoding and both callbacks run inline in the render
/// pass, so a script always yields the same frames. The running listener is told after every change of
/// `IsRunning`, never from inside the call that changed it; it reads the state itself.
class MusicQueue final : public AudioSource {
public:
    using BufferDone = void (*)(void* user, MusicQueue& queue, QueueBuffer* buffer);
    using RunningChanged = void (*)(void* user, MusicQueue& queue);

    /// None when the device has no output or the format cannot be decoded.
    static std::unique_ptr<MusicQueue> Create(AudioDevice& device, const StreamDescription& format, BufferDone done,
                                              RunningChanged changed, void* user);
    ~MusicQueue() override;
    MusicQueue(const MusicQueue&) = delete;
    MusicQueue& operator=(const MusicQueue&) = delete;

    /// A buffer owned by the queue until `FreeBuffer` or the queue's end.
    QueueBuffer* AllocateBuffer(uint32_t capacity, uint32_t packetCapacity);
    /// Takes the buffer out of the queue (waiting while it is being decoded) and frees it.
    void FreeBuffer(QueueBuffer* buffer);
    /// Settings the decoder needs (an ALAC cookie); buffers enqueued later decode with them.
    void SetMagicCookie(std::span<const uint8_t> cookie);
    void Enqueue(QueueBuffer* buffer, uint32_t trimStartFrames, uint32_t trimEndFrames);

    /// Starts, or resumes after a pause.
    void Start();
    /// Holds the output where it is; `Start` resumes.
    void Pause();
    /// Immediately: drops everything enqueued and decoded and stops at once. Otherwise plays out what it holds and
    /// then stops.
    void Stop(bool immediately);
    /// Decodes the last frames a decoder holds back once the buffers enqueued so far have been decoded.
    void Flush();
    void SetVolume(double volume) { volume_.store(float(volume)); }
    double Volume() const { return volume_.load(); }
    bool IsRunning() const { return running_.load(); }

    void Render(float* stereo, uint32_t frames) override;
    void AfterRender() override;

private:
    struct Entry {
        QueueBuffer* buffer = nullptr;  // none for a flush
        uint32_t trimStart = 0;
        uint32_t trimEnd = 0;
    };

    MusicQueue(AudioDevice& device, const StreamDescription& format, BufferDone done, RunningChanged changed,
               void* user);

    // The decoding side: the streaming thread, or the render pass on the headless device.
    bool PumpOnce();
    bool PushDecoded();
    void DecodeEntry(const Entry& entry);
    void FinishIfPlayedOut();
    void Notify();
    void StreamingThread();
    uint64_t RingSpace() const;

    AudioDevice& device_;
    const StreamDescription format_;
    const BufferDone done_;
    const RunningChanged changed_;
    void* const user_;

    std::mutex lock_;  // never taken by the render thread
    std::condition_variable wake_;
    std::vector<std::unique_ptr<QueueBuffer>> buffers_;
    std::deque<Entry> pending_;
    std::vector<uint8_t> cookie_;
    uint32_t cookieGeneration_ = 0;
    uint32_t generation_ = 0;  // raised by every immediate stop; older decoded frames are dropped
    QueueBuffer* inFlight_ = nullptr;
    bool stoppingAfterPlayOut_ = false;
    bool resetDecoder_ = false;
    bool quit_ = false;

    // The decoding side's own.
    std::unique_ptr<PacketDecoder> decoder_;
    uint32_t decoderCookieGeneration_ = UINT32_MAX;
    std::vector<float> decoded_;
    size_t decodedAt_ = 0;  // floats of `decoded_` already in the ring
    uint32_t decodedGeneration_ = 0;

    // The ring of decoded frames between the decoding side and the render thread.
    std::vector<float> ring_;
    std::atomic<uint64_t> written_{0};  // frames ever written
    std::atomic<uint64_t> read_{0};     // frames ever read
    std::atomic<uint32_t> dropGeneration_{0};
    std::atomic<uint64_t> dropUpTo_{0};  // an immediate stop drops the frames written before it
    uint32_t seenDropGeneration_ = 0;    // the render thread's

    std::atomic<bool> running_{false};
    std::atomic<bool> paused_{false};
    std::atomic<bool> notify_{false};
    std::atomic<float> volume_{1.0f};
    std::thread thread_;
};

}  // namespace host
