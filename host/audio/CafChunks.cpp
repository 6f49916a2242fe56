/*
 * Turns the chunks of a CAF file into a CafLayout: the stream's description, where its audio lies,
 * the cookie and the place and size of each packet. ReadCafLayout walks the chunks once through a
 * ByteReader, checking each size against the file before using it. The packet table is only
 * collected during the walk and decoded after it, because its checks need the description and the
 * audio's size. Streams with constant packets store no list; CafLayout::Packet computes their
 * entries instead.
 */
#include "host/audio/CafChunks.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace host {

namespace {

constexpr uint32_t kFileType = FourCharCode("caff");
constexpr uint16_t kFileVersion = 1;
constexpr uint32_t kDescriptionChunk = FourCharCode("desc");
constexpr uint32_t kDataChunk = FourCharCode("data");
constexpr uint32_t kPacketTableChunk = FourCharCode("pakt");
constexpr uint32_t kCookieChunk = FourCharCode("kuki");

constexpr size_t kFileHeaderBytes = 8;
// A four-byte type, then a signed eight-byte size that does not count these twelve bytes.
constexpr size_t kChunkHeaderBytes = 12;
constexpr size_t kDescriptionBytes = 32;
constexpr size_t kPacketTableHeaderBytes = 24;
constexpr size_t kEditCountBytes = 4;
constexpr int64_t kDataToEndOfFile = -1;  // a data chunk's size when it runs to the end of the file
// Cookies are a few dozen bytes and packet tables a few bytes a packet; more than this is no sound file of ours.
constexpr uint64_t kMaxCookieBytes = 1u << 16;
constexpr uint64_t kMaxPacketTableBytes = 64u << 20;
constexpr uint32_t kMaxPacketBytes = 1u << 20;  // far above any encoding's packet; bounds every read buffer
constexpr double kMaxSampleRate = 384000.0;
constexpr uint32_t kMaxChannels = 8;
constexpr int kMaxVarIntBytes = 5;  // 35 bits hold any 32-bit count

// Reads fields one after another, each call moving past what it took, so calls must follow the
// file's field order. It knows no end: the caller must supply enough bytes.
class BigEndian {
public:
    explicit BigEndian(const uint8_t* bytes) : p_(bytes) {}
    uint16_t U16() { return uint16_t(Take(2)); }
    uint32_t U32() { return uint32_t(Take(4)); }
    int32_t I32() { return int32_t(U32()); }
    int64_t I64() { return int64_t(Take(8)); }
    double F64() { return std::bit_cast<double>(Take(8)); }

private:
    uint64_t Take(int bytes) {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | *p_++;
        return value;
    }
    const uint8_t* p_;
};

bool Fail(std::string* error, const char* reason) {
    *error = reason;
    return false;
}

bool ReadDescription(const uint8_t* bytes, StreamDescription* out, std::string* error) {
    BigEndian in(bytes);
    StreamDescription d;
    d.sampleRate = in.F64();
    d.formatId = in.U32();
    d.formatFlags = in.U32();
    d.bytesPerPacket = in.U32();
    d.framesPerPacket = in.U32();
    d.channelsPerFrame = in.U32();
    d.bitsPerChannel = in.U32();
    // The finite test is needed because a NaN would slip through both comparisons.
    if (!std::isfinite(d.sampleRate) || d.sampleRate <= 0 || d.sampleRate > kMaxSampleRate)
        return Fail(error, "impossible sample rate");
    if (d.channelsPerFrame == 0) return Fail(error, "no channels");
    if (d.channelsPerFrame > kMaxChannels) return Fail(error, "too many channels");
    if (d.formatId == 0) return Fail(error, "no format");
    // Zero passes here: it means that packet sizes vary and stand in the packet table.
    if (d.bytesPerPacket > kMaxPacketBytes) return Fail(error, "oversized packets");
    *out = d;
    return true;
}

/// A packet table entry: big-endian groups of seven bits, the high bit set on every byte but the last.
bool ReadVarInt(std::span<const uint8_t> table, size_t* at, uint32_t* value) {
    // The bytes 0x81 0x48 give 1 << 7 | 72 = 200. Five groups can reach 35 bits, so the sum is
    // kept in 64 and anything above 32 bits is refused, as is a fifth byte that still announces
    // another.
    uint64_t result = 0;
    for (int i = 0; i < kMaxVarIntBytes; ++i) {
        if (*at >= table.size()) return false;
        const uint8_t byte = table[(*at)++];
        result = result << 7 | (byte & 0x7f);
        if ((byte & 0x80) == 0) {
            if (result > UINT32_MAX) return false;
            *value = uint32_t(result);
            return true;
        }
    }
    return false;
}

// Needs the description and `dataBytes` already in the layout. Sizes of 200 and 150 in 400 bytes
// of audio give offsets 0 and 200 and a size bound of 200.
bool ReadPacketTable(std::span<const uint8_t> table, int64_t declaredPackets, CafLayout* layout, std::string* error) {
    const StreamDescription& d = layout->description;
    // Every packet holds at least one byte, so a count above the audio's size is a lie.
    if (declaredPackets < 0 || uint64_t(declaredPackets) > layout->dataBytes)
        return Fail(error, "packet count does not fit the audio");
    // Reserved only after the count is checked, so a false count cannot ask for more entries than
    // the audio has bytes.
    layout->packets.reserve(size_t(declaredPackets));
    size_t at = 0;
    uint64_t offset = 0;
    for (int64_t i = 0; i < declaredPackets; ++i) {
        PacketDescription packet{offset, d.bytesPerPacket, d.framesPerPacket};
        // The table stores only what the description leaves at 0, and a packet's size comes before
        // its frame count; swapping the two reads would misread every later entry.
        if (d.bytesPerPacket == 0 && !ReadVarInt(table, &at, &packet.bytes))
            return Fail(error, "packet table ends early");
        if (d.framesPerPacket == 0 && !ReadVarInt(table, &at, &packet.frames))
            return Fail(error, "packet table ends early");
        if (packet.bytes == 0) return Fail(error, "empty packet");
        if (packet.bytes > kMaxPacketBytes) return Fail(error, "oversized packet");
        offset += packet.bytes;
        if (offset > layout->dataBytes) return Fail(error, "packets run past the audio");
        layout->packetSizeBound = std::max(layout->packetSizeBound, packet.bytes);
        layout->packets.push_back(packet);
    }
    layout->packetCount = uint64_t(declaredPackets);
    return true;
}

}  // namespace

bool MemoryByteReader::ReadAt(uint64_t offset, void* out, size_t bytes) {
    if (offset > bytes_.size() || bytes > bytes_.size() - offset) return false;
    // An empty read may come with a null pointer, which memcpy must not get even for zero bytes.
    if (bytes != 0) std::memcpy(out, bytes_.data() + offset, bytes);
    return true;
}

// The index is not checked and must be below `packetCount`. With constant 4-byte packets, index 3
// lies at offset 12, counted from the start of the audio.
PacketDescription CafLayout::Packet(uint64_t index) const {
    if (!packets.empty()) return packets[size_t(index)];
    return {index * description.bytesPerPacket, description.bytesPerPacket, description.framesPerPacket};
}

// On failure the layout may be partly filled and must not be used.
bool ReadCafLayout(ByteReader& file, CafLayout* layout, std::string* error) {
    *layout = CafLayout{};
    const uint64_t fileSize = file.Size();
    uint8_t header[kChunkHeaderBytes];
    if (!file.ReadAt(0, header, kFileHeaderBytes)) return Fail(error, "too short for a CAF file");
    BigEndian fileHeader(header);
    if (fileHeader.U32() != kFileType || fileHeader.U16() != kFileVersion) return Fail(error, "not a CAF file");

    bool haveDescription = false;
    bool haveData = false;
    std::vector<uint8_t> table;
    int64_t declaredPackets = 0;
    // Each round moves on by at least the twelve header bytes, so even empty chunks cannot stall
    // the walk.
    for (uint64_t at = kFileHeaderBytes; at < fileSize;) {
        if (!file.ReadAt(at, header, kChunkHeaderBytes)) return Fail(error, "truncated chunk header");
        BigEndian chunk(header);
        const uint32_t type = chunk.U32();
        int64_t size = chunk.I64();
        const uint64_t body = at + kChunkHeaderBytes;
        // Such a chunk ends the walk, so a packet table has to stand before it. In any other chunk
        // a size of -1 fails the next check.
        if (type == kDataChunk && size == kDataToEndOfFile) size = int64_t(fileSize - body);
        // The header was read in full, so `body` is at most `fileSize` and the difference cannot
        // wrap.
        if (size < 0 || uint64_t(size) > fileSize - body) return Fail(error, "chunk runs past the end of the file");
        // The description leads every CAF file; nothing before it can be understood.
        if (!haveDescription && type != kDescriptionChunk) return Fail(error, "description is not the first chunk");
        if (type == kDescriptionChunk) {
            uint8_t bytes[kDescriptionBytes];
            if (haveDescription || uint64_t(size) < kDescriptionBytes) return Fail(error, "bad description chunk");
            if (!file.ReadAt(body, bytes, kDescriptionBytes)) return Fail(error, "unreadable description");
            if (!ReadDescription(bytes, &layout->description, error)) return false;
            haveDescription = true;
        } else if (type == kDataChunk) {
            if (haveData || uint64_t(size) < kEditCountBytes) return Fail(error, "bad data chunk");
            // The audio follows a four-byte edit count: a body at 100 with size 1004 gives audio
            // at 104, 1000 bytes long.
            layout->dataOffset = body + kEditCountBytes;
            layout->dataBytes = uint64_t(size) - kEditCountBytes;
            haveData = true;
        } else if (type == kCookieChunk) {
            if (uint64_t(size) > kMaxCookieBytes) return Fail(error, "oversized magic cookie");
            layout->cookie.resize(size_t(size));
            if (!file.ReadAt(body, layout->cookie.data(), layout->cookie.size()))
                return Fail(error, "unreadable magic cookie");
        } else if (type == kPacketTableChunk) {
            uint8_t bytes[kPacketTableHeaderBytes];
            if (layout->hasPacketTable || uint64_t(size) < kPacketTableHeaderBytes)
                return Fail(error, "bad packet table chunk");
            if (uint64_t(size) - kPacketTableHeaderBytes > kMaxPacketTableBytes)
                return Fail(error, "oversized packet table");
            if (!file.ReadAt(body, bytes, kPacketTableHeaderBytes)) return Fail(error, "unreadable packet table");
            BigEndian in(bytes);
            declaredPackets = in.I64();
            layout->packetTable.validFrames = in.I64();
            layout->packetTable.primingFrames = uint32_t(in.I32());
            layout->packetTable.remainderFrames = uint32_t(in.I32());
            // Kept raw for now, since the data chunk may still be to come.
            table.resize(size_t(size) - kPacketTableHeaderBytes);
            if (!file.ReadAt(body + kPacketTableHeaderBytes, table.data(), table.size()))
                return Fail(error, "unreadable packet table");
            layout->hasPacketTable = true;
        }
        // Chunks of unknown type are skipped here, as are description bytes past the first 32.
        at = body + uint64_t(size);
    }
    if (!haveDescription) return Fail(error, "no description");
    if (!haveData) return Fail(error, "no audio data");

    const StreamDescription& d = layout->description;
    if (d.HasConstantPacketSize()) {
        // Division drops an incomplete last packet: 1002 bytes in 4-byte packets make 250, with 2
        // bytes left over.
        layout->packetCount = layout->dataBytes / d.bytesPerPacket;
        layout->packetSizeBound = d.bytesPerPacket;
        return true;
    }
    if (!layout->hasPacketTable) return Fail(error, "packets of differing sizes without a packet table");
    return ReadPacketTable(table, declaredPackets, layout, error);
}

}  // namespace host
