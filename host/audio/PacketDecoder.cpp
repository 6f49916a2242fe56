/*
 * Decodes blocks of PCM, IMA4 or ALAC packets through FFmpeg. Creation opens the codec and, for
 * float output at another rate, a resampler; a decoder that fails to open is never handed out.
 * Decode sends packets to the codec, and each frame that comes back is converted and appended to a
 * scratch block, which is then trimmed and, for float, resampled and widened to stereo. Trimming
 * comes before the rate change because trims count frames at the stream's rate. Codec and
 * resampler keep state from block to block, so blocks must arrive in stream order, with a reset
 * before starting over.
 */
#include "host/audio/PacketDecoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace host {

namespace {

constexpr uint32_t kOutputChannels = 2;
// The decoder takes ALAC's settings as an 'alac' atom: a 12-byte atom header, then the 24 bytes CAF files keep
// (older files wrap those in a 'frma' atom first).
constexpr size_t kAlacConfigBytes = 24;
// Size, type and four more bytes that stay zero in an atom built here; the whole atom is 12 + 24 =
// 36 bytes.
constexpr size_t kAlacAtomHeaderBytes = 12;
constexpr size_t kAlacAtomBytes = kAlacAtomHeaderBytes + kAlacConfigBytes;
constexpr uint32_t kAlacAtom = FourCharCode("alac");
constexpr uint32_t kFormatAtom = FourCharCode("frma");

uint32_t ReadBe32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void WriteBe32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (24 - 8 * i));
}

// Picks the codec from sample size, byte order and float flag. Single bytes have no byte order, so
// that flag is ignored for 8 bits. Sizes without a case, such as 16-bit float, give none, which
// makes opening fail.
AVCodecID LinearPcmCodec(const StreamDescription& d) {
    const bool little = (d.formatFlags & kLinearPcmIsLittleEndian) != 0;
    if ((d.formatFlags & kLinearPcmIsFloat) != 0) {
        if (d.bitsPerChannel == 32) return little ? AV_CODEC_ID_PCM_F32LE : AV_CODEC_ID_PCM_F32BE;
        if (d.bitsPerChannel == 64) return little ? AV_CODEC_ID_PCM_F64LE : AV_CODEC_ID_PCM_F64BE;
        return AV_CODEC_ID_NONE;
    }
    switch (d.bitsPerChannel) {
        case 8:
            return AV_CODEC_ID_PCM_S8;
        case 16:
            return little ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_S16BE;
        case 24:
            return little ? AV_CODEC_ID_PCM_S24LE : AV_CODEC_ID_PCM_S24BE;
        case 32:
            return little ? AV_CODEC_ID_PCM_S32LE : AV_CODEC_ID_PCM_S32BE;
        default:
            return AV_CODEC_ID_NONE;
    }
}

AVCodecID CodecOf(const StreamDescription& d) {
    if (d.Is(AudioFormatId::LinearPcm)) return LinearPcmCodec(d);
    if (d.Is(AudioFormatId::ImaAdpcm)) return AV_CODEC_ID_ADPCM_IMA_QT;
    if (d.Is(AudioFormatId::AppleLossless)) return AV_CODEC_ID_ALAC;
    return AV_CODEC_ID_NONE;
}

/// The decoder's 'alac' atom from a CAF cookie; empty when the cookie is neither form.
std::vector<uint8_t> AlacExtradata(std::span<const uint8_t> cookie) {
    // Starts zeroed, so the last four header bytes need no writing when the atom is built from a
    // bare 24-byte cookie.
    std::vector<uint8_t> atom(kAlacAtomBytes);
    if (cookie.size() == kAlacConfigBytes) {
        WriteBe32(atom.data(), uint32_t(kAlacAtomBytes));
        WriteBe32(atom.data() + 4, kAlacAtom);
        std::memcpy(atom.data() + kAlacAtomHeaderBytes, cookie.data(), kAlacConfigBytes);
        return atom;
    }
    size_t at = 0;
    // The type code sits after the 4-byte size, hence the + 4. A leading 'frma' atom is skipped,
    // so the wrapped form needs at least 12 + 36 = 48 bytes; bytes past the 'alac' atom are
    // ignored.
    if (cookie.size() >= kAlacAtomHeaderBytes && ReadBe32(cookie.data() + 4) == kFormatAtom) at = kAlacAtomHeaderBytes;
    if (cookie.size() >= at + kAlacAtomBytes && ReadBe32(cookie.data() + at + 4) == kAlacAtom) {
        std::memcpy(atom.data(), cookie.data() + at, kAlacAtomBytes);
        return atom;
    }
    return {};
}

// Owns its FFmpeg objects as raw pointers that start null. FFmpeg's free functions accept null, so
// the destructor also cleans up after an opening that stopped halfway.
class FfmpegDecoder final : public PacketDecoder {
public:
    FfmpegDecoder(const StreamDescription& format, Output output, double outputRate)
        : format_(format), output_(output), outputRate_(outputRate) {}
    ~FfmpegDecoder() override {
        swr_free(&convert_);
        swr_free(&resample_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
    }

    bool Open(std::span<const uint8_t> cookie, std::string* error);
    bool Decode(const uint8_t* block, std::span<const PacketDescription> packets, uint32_t trimStart, uint32_t trimEnd,
                std::vector<int16_t>* pcm16, std::vector<float>* pcmFloat) override;
    void Reset() override;

private:
    bool SendPacket(const uint8_t* bytes, size_t size);
    bool ConvertFrame();
    bool MakeSwr(SwrContext** swr, AVSampleFormat inFormat, int inRate, AVSampleFormat outFormat, int outRate);
    void EmitFloat(const float* frames, size_t count, std::vector<float>* out);

    const StreamDescription format_;
    const Output output_;
    const double outputRate_;
    // Initialised from `format_`, so it must stay declared after it.
    const int channels_ = int(format_.channelsPerFrame);
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* convert_ = nullptr;   // the codec's samples to interleaved 16-bit or float, same rate
    SwrContext* resample_ = nullptr;  // float at the stream's rate to the output's, when they differ
    // Scratch for one block at the stream's own channel count; cleared at each decode, with the
    // capacity kept for the next.
    std::vector<int16_t> block16_;
    std::vector<float> blockFloat_;
    std::vector<float> resampled_;
};

// Input and output share one channel layout, so a converter changes sample format or rate but
// never the channel count; mono becomes stereo later, in `EmitFloat`.
bool FfmpegDecoder::MakeSwr(SwrContext** swr, AVSampleFormat inFormat, int inRate, AVSampleFormat outFormat,
                            int outRate) {
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels_);
    const bool made =
        swr_alloc_set_opts2(swr, &layout, outFormat, outRate, &layout, inFormat, inRate, 0, nullptr) >= 0 &&
        swr_init(*swr) >= 0;
    av_channel_layout_uninit(&layout);
    return made;
}

bool FfmpegDecoder::Open(std::span<const uint8_t> cookie, std::string* error) {
    // Also keeps zero channels away from `Decode`, which divides by the channel count.
    if (format_.channelsPerFrame == 0 || format_.channelsPerFrame > kOutputChannels) {
        *error = "only mono and stereo sound plays";
        return false;
    }
    const AVCodecID id = CodecOf(format_);
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_decoder(id);
    if (codec == nullptr) {
        *error = "unsupported encoding";
        return false;
    }
    codec_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (codec_ == nullptr || packet_ == nullptr || frame_ == nullptr) {
        *error = "out of memory";
        return false;
    }
    // Raw packets carry no header that tells these, so they must be set before the codec is
    // opened.
    codec_->sample_rate = int(format_.sampleRate);
    av_channel_layout_default(&codec_->ch_layout, channels_);
    codec_->block_align = int(format_.bytesPerPacket);
    codec_->bits_per_coded_sample = int(format_.bitsPerChannel);
    if (id == AV_CODEC_ID_ALAC) {
        const std::vector<uint8_t> atom = AlacExtradata(cookie);
        if (atom.empty()) {
            *error = "unreadable magic cookie";
            return false;
        }
        // FFmpeg frees extradata along with the codec context, so it must come from FFmpeg's
        // allocator. The zeroed padding is required because its bit readers may read past the end.
        codec_->extradata = static_cast<uint8_t*>(av_mallocz(atom.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        if (codec_->extradata == nullptr) return false;
        std::memcpy(codec_->extradata, atom.data(), atom.size());
        codec_->extradata_size = int(atom.size());
    }
    if (avcodec_open2(codec_, codec, nullptr) < 0) {
        *error = "the decoder refused the stream";
        return false;
    }
    const int rate = int(format_.sampleRate);
    const int outRate = int(outputRate_);
    // Rates are compared as whole numbers. 16-bit output stays at the stream's rate and never gets
    // a resampler.
    if (output_ == Output::FloatStereo && rate != outRate &&
        !MakeSwr(&resample_, AV_SAMPLE_FMT_FLT, rate, AV_SAMPLE_FMT_FLT, outRate)) {
        *error = "no rate converter";
        return false;
    }
    return true;
}

bool FfmpegDecoder::ConvertFrame() {
    const int count = frame_->nb_samples;
    if (count <= 0) return true;
    const AVSampleFormat target = output_ == Output::Pcm16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    // Made at the first decoded frame, since that tells the codec's sample format, and kept for
    // all later ones.
    if (convert_ == nullptr &&
        !MakeSwr(&convert_, AVSampleFormat(frame_->format), frame_->sample_rate, target, frame_->sample_rate))
        return false;
    uint8_t* out = nullptr;
    if (output_ == Output::Pcm16) {
        const size_t at = block16_.size();
        block16_.resize(at + size_t(count) * channels_);
        out = reinterpret_cast<uint8_t*>(block16_.data() + at);
    } else {
        const size_t at = blockFloat_.size();
        blockFloat_.resize(at + size_t(count) * channels_);
        out = reinterpret_cast<uint8_t*>(blockFloat_.data() + at);
    }
    const int converted = swr_convert(convert_, &out, count, const_cast<const uint8_t**>(frame_->extended_data), count);
    // With equal rates on both sides nothing is held back, so each input frame must give one
    // output frame. A shortfall would leave part of the space just added unfilled.
    if (converted != count) return false;
    return true;
}

bool FfmpegDecoder::SendPacket(const uint8_t* bytes, size_t size) {
    // Allocates the packet with the zeroed padding that decoders need after the data, which the
    // caller's block need not have.
    if (av_new_packet(packet_, int(size)) < 0) return false;
    std::memcpy(packet_->data, bytes, size);
    const int sent = avcodec_send_packet(codec_, packet_);
    av_packet_unref(packet_);
    if (sent < 0) return false;
    // One packet may yield several frames or none. Taking them until the codec asks for more input
    // leaves it ready to accept the next packet.
    for (;;) {
        const int received = avcodec_receive_frame(codec_, frame_);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
        if (received < 0) return false;
        const bool converted = ConvertFrame();
        av_frame_unref(frame_);
        if (!converted) return false;
    }
}

// Appends `count` frames as stereo, playing a mono sample on both sides: mono 0.5, 0.25 becomes
// 0.5, 0.5, 0.25, 0.25.
void FfmpegDecoder::EmitFloat(const float* frames, size_t count, std::vector<float>* out) {
    const size_t at = out->size();
    out->resize(at + count * kOutputChannels);
    float* to = out->data() + at;
    for (size_t i = 0; i < count; ++i) {
        const float left = frames[i * channels_];
        to[2 * i] = left;
        to[2 * i + 1] = channels_ == 1 ? left : frames[i * channels_ + 1];
    }
}

bool FfmpegDecoder::Decode(const uint8_t* block, std::span<const PacketDescription> packets, uint32_t trimStart,
                           uint32_t trimEnd, std::vector<int16_t>* pcm16, std::vector<float>* pcmFloat) {
    block16_.clear();
    blockFloat_.clear();
    if (packets.empty()) return true;
    if (format_.Is(AudioFormatId::LinearPcm)) {
        // Linear PCM has no packet structure beyond the frame, and the packets of a block lie back to back.
        const PacketDescription& last = packets.back();
        // Sends the whole run as one packet. Three 4-byte packets starting at offset 8 end at 16 +
        // 4 = 20, so 20 - 8 = 12 bytes go out.
        if (!SendPacket(block + packets.front().offset, last.offset + last.bytes - packets.front().offset))
            return false;
    } else {
        for (const PacketDescription& packet : packets) {
            if (!SendPacket(block + packet.offset, packet.bytes)) return false;
        }
    }
    // Counts what the codec really produced, not what the packet descriptions announce.
    const size_t frames = (output_ == Output::Pcm16 ? block16_.size() : blockFloat_.size()) / channels_;
    const size_t start = std::min<size_t>(trimStart, frames);
    // The end trim is capped at what the start trim leaves, so `end` never falls below `start`.
    // With 100 frames and trims of 30 and 80, start is 30 and end is 100 - 70 = 30: nothing is
    // kept, and nothing underflows.
    const size_t end = frames - std::min<size_t>(trimEnd, frames - start);
    if (output_ == Output::Pcm16) {
        pcm16->insert(pcm16->end(), block16_.begin() + start * channels_, block16_.begin() + end * channels_);
        return true;
    }
    const float* kept = blockFloat_.data() + start * channels_;
    const size_t keptFrames = end - start;
    if (resample_ == nullptr) {
        EmitFloat(kept, keptFrames, pcmFloat);
        return true;
    }
    // An upper bound that includes input the resampler still holds from earlier blocks.
    const int room = swr_get_out_samples(resample_, int(keptFrames));
    if (room < 0) return false;
    resampled_.resize(size_t(room) * channels_);
    uint8_t* out = reinterpret_cast<uint8_t*>(resampled_.data());
    const uint8_t* in = reinterpret_cast<const uint8_t*>(kept);
    // May give fewer frames than there is room for, as the resampler keeps a tail until more input
    // comes. That tail lets consecutive blocks join without a gap, so only `made` frames are
    // passed on.
    const int made = swr_convert(resample_, &out, room, &in, int(keptFrames));
    if (made < 0) return false;
    EmitFloat(resampled_.data(), size_t(made), pcmFloat);
    return true;
}

void FfmpegDecoder::Reset() {
    avcodec_flush_buffers(codec_);
    // Initialising again discards the held tail, which would otherwise sound at the start of the
    // new stream. `convert_` changes no rate and holds nothing to discard.
    if (resample_ != nullptr) swr_init(resample_);
}

}  // namespace

std::unique_ptr<PacketDecoder> PacketDecoder::Create(const StreamDescription& format, std::span<const uint8_t> cookie,
                                                     Output output, double outputRate, std::string* error) {
    auto decoder = std::make_unique<FfmpegDecoder>(format, output, outputRate);
    if (!decoder->Open(cookie, error)) return nullptr;
    return decoder;
}

}  // namespace host
