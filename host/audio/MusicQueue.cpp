#include "host/audio/MusicQueue.h"

#include "host/audio/PacketDecoder.h"
#include "host/core/Log.h"

#include <algorithm>
#include <chrono>

namespace host {

namespace {

constexpr uint64_t kRingFrames = 1u << 15;  // about 0.7 s at 48 kHz
constexpr auto kStreamingPoll = std::chrono::milliseconds(2);

}  // namespace

std::unique_ptr<MusicQueue> MusicQueue::Create(AudioDevice& device, const StreamDescription& format, BufferDone done,
                                               RunningChanged changed, void* user) {
    if (!device.Open()) return nullptr;
    std::string error;
    // The format must decode; the cookie comes later and is checked when the first buffer decodes.
    if (!format.Is(AudioFormatId::AppleLossless) &&
        PacketDecoder::Create(format, {}, PacketDecoder::Output::FloatStereo, AudioDevice::kSampleRate, &error) ==
            nullptr) {
        Log("music queue: " + error);
        return nullptr;
    }
    auto queue = std::unique_ptr<MusicQueue>(new MusicQueue(device, format, done, changed, user));
    if (!device.Attach(queue.get())) return nullptr;
    if (!device.RendersInline()) queue->thread_ = std::thread([q = queue.get()] { q->StreamingThread(); });
    return queue;
}

MusicQueue::MusicQueue(AudioDevice& device, const StreamDescription& format, BufferDone done, RunningChanged changed,
                       void* user)
    : device_(device), format_(format), done_(done), changed_(changed), user_(user),
      ring_(kRingFrames * AudioDevice::kChannels) {}

MusicQueue::~MusicQueue() {
    device_.Detach(this);
    {
        std::lock_guard hold(lock_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

QueueBuffer* MusicQueue::AllocateBuffer(uint32_t capacity, uint32_t packetCapacity) {
    auto buffer = std::make_unique<QueueBuffer>();
    buffer->audio.resize(capacity);
    buffer->packets.resize(packetCapacity);
    std::lock_guard hold(lock_);
    buffers_.push_back(std::move(buffer));
    return buffers_.back().get();
}

void MusicQueue::FreeBuffer(QueueBuffer* buffer) {
    std::unique_lock hold(lock_);
    wake_.wait(hold, [&] { return inFlight_ != buffer; });
    std::erase_if(pending_, [&](const Entry& entry) { return entry.buffer == buffer; });
    std::erase_if(buffers_, [&](const std::unique_ptr<QueueBuffer>& owned) { return owned.get() == buffer; });
}

void MusicQueue::SetMagicCookie(std::span<const uint8_t> cookie) {
    std::lock_guard hold(lock_);
    cookie_.assign(cookie.begin(), cookie.end());
    ++cookieGeneration_;
}

void MusicQueue::Enqueue(QueueBuffer* buffer, uint32_t trimStartFrames, uint32_t trimEndFrames) {
    {
        std::lock_guard hold(lock_);
        pending_.push_back({buffer, trimStartFrames, trimEndFrames});
    }
    wake_.notify_all();
}

void MusicQueue::Flush() {
    {
        std::lock_guard hold(lock_);
        pending_.push_back({});
    }
    wake_.notify_all();
}

void MusicQueue::Start() {
    {
        std::lock_guard hold(lock_);
        if (!running_.exchange(true)) notify_.store(true);
        paused_.store(false);
    }
    wake_.notify_all();
}

void MusicQueue::Pause() {
    paused_.store(true);
}

void MusicQueue::Stop(bool immediately) {
    {
        std::unique_lock hold(lock_);
        if (!immediately) {
            if (running_.load()) stoppingAfterPlayOut_ = true;
        } else {
            // The buffer being decoded may be refilled by the owner as soon as this returns.
            wake_.wait(hold, [&] { return inFlight_ == nullptr; });
            pending_.clear();
            ++generation_;
            resetDecoder_ = true;
            stoppingAfterPlayOut_ = false;
            dropUpTo_.store(written_.load());
            dropGeneration_.fetch_add(1);
            paused_.store(false);
            if (running_.exchange(false)) notify_.store(true);
        }
    }
    wake_.notify_all();
}

uint64_t MusicQueue::RingSpace() const {
    return kRingFrames - (written_.load() - read_.load());
}

bool MusicQueue::PushDecoded() {
    if (decodedAt_ >= decoded_.size()) return false;
    std::lock_guard hold(lock_);
    if (decodedGeneration_ != generation_) {
        decoded_.clear();
        decodedAt_ = 0;
        return false;
    }
    const uint64_t frames = std::min<uint64_t>(RingSpace(), (decoded_.size() - decodedAt_) / AudioDevice::kChannels);
    const uint64_t start = written_.load();
    for (uint64_t i = 0; i < frames; ++i) {
        const size_t to = size_t((start + i) % kRingFrames) * AudioDevice::kChannels;
        ring_[to] = decoded_[decodedAt_++];
        ring_[to + 1] = decoded_[decodedAt_++];
    }
    written_.store(start + frames);
    return frames != 0;
}

void MusicQueue::DecodeEntry(const Entry& entry) {
    decoded_.clear();
    decodedAt_ = 0;
    if (entry.buffer == nullptr) return;
    if (decoder_ == nullptr) return;
    const QueueBuffer& buffer = *entry.buffer;
    const uint32_t packets = std::min<uint32_t>(buffer.packetCount, uint32_t(buffer.packets.size()));
    if (!decoder_->Decode(buffer.audio.data(), std::span(buffer.packets.data(), packets), entry.trimStart,
                          entry.trimEnd, nullptr, &decoded_)) {
        decoded_.clear();
        Log("music queue: a buffer would not decode");
    }
}

bool MusicQueue::PumpOnce() {
    if (PushDecoded()) return true;
    if (decodedAt_ < decoded_.size()) return false;  // the ring is full
    Entry entry;
    {
        std::lock_guard hold(lock_);
        if (!running_.load() || pending_.empty()) return false;
        entry = pending_.front();
        pending_.pop_front();
        inFlight_ = entry.buffer;
        decodedGeneration_ = generation_;
        if (resetDecoder_ && decoder_ != nullptr) decoder_->Reset();
        resetDecoder_ = false;
        if (decoder_ == nullptr || decoderCookieGeneration_ != cookieGeneration_) {
            std::string error;
            decoder_ = PacketDecoder::Create(format_, cookie_, PacketDecoder::Output::FloatStereo,
                                             AudioDevice::kSampleRate, &error);
            decoderCookieGeneration_ = cookieGeneration_;
            if (decoder_ == nullptr) Log("music queue: " + error);
        }
    }
    if (entry.buffer == nullptr) {
        if (decoder_ != nullptr) decoder_->Reset();
    } else {
        DecodeEntry(entry);
    }
    bool current = false;
    {
        std::lock_guard hold(lock_);
        inFlight_ = nullptr;
        current = decodedGeneration_ == generation_;
    }
    wake_.notify_all();
    if (current && entry.buffer != nullptr) done_(user_, *this, entry.buffer);
    PushDecoded();
    return true;
}

void MusicQueue::FinishIfPlayedOut() {
    std::lock_guard hold(lock_);
    if (!stoppingAfterPlayOut_ || !pending_.empty() || decodedAt_ < decoded_.size()) return;
    if (written_.load() != read_.load()) return;
    stoppingAfterPlayOut_ = false;
    if (running_.exchange(false)) notify_.store(true);
}

void MusicQueue::Notify() {
    if (notify_.exchange(false)) changed_(user_, *this);
}

void MusicQueue::Render(float* stereo, uint32_t frames) {
    const uint32_t dropGeneration = dropGeneration_.load();
    if (dropGeneration != seenDropGeneration_) {
        seenDropGeneration_ = dropGeneration;
        read_.store(std::max(read_.load(), dropUpTo_.load()));
    }
    if (!running_.load() || paused_.load()) return;
    if (device_.RendersInline()) {
        while (written_.load() - read_.load() < frames && PumpOnce()) {}
    }
    const uint64_t start = read_.load();
    const uint64_t count = std::min<uint64_t>(frames, written_.load() - start);
    const float volume = volume_.load();
    for (uint64_t i = 0; i < count; ++i) {
        const size_t from = size_t((start + i) % kRingFrames) * AudioDevice::kChannels;
        stereo[2 * i] += ring_[from] * volume;
        stereo[2 * i + 1] += ring_[from + 1] * volume;
    }
    read_.store(start + count);
}

void MusicQueue::AfterRender() {
    if (!device_.RendersInline()) return;
    FinishIfPlayedOut();
    Notify();
}

void MusicQueue::StreamingThread() {
    for (;;) {
        {
            std::unique_lock hold(lock_);
            if (quit_) return;
        }
        while (PumpOnce()) {}
        FinishIfPlayedOut();
        Notify();
        std::unique_lock hold(lock_);
        if (quit_) return;
        wake_.wait_for(hold, kStreamingPoll);
    }
}

}  // namespace host
