// Drives every read of the byte buffer over untrusted bytes: the input is the buffer's content, and the same bytes
// read backwards from the end choose the reads, their counts and the positions jumped to. Nothing may read outside
// the storage, and the positions must stay within their documented bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/foundation/Buffer.h"

namespace {

// Each step turns one choice byte into a kind, performs that call on the shared buffer with
// further choice bytes as arguments, then checks the buffer's invariants, so later steps start
// from whatever state earlier ones left. Order matters here: kinds up to Point are held to the
// rule that reads never move backwards, so a kind that may move the position freely belongs after
// it. Count stays last because it is the modulus for the choice.
enum class ReadKind : uint8_t {
    Byte = 0,
    Boolean = 1,
    Int8 = 2,
    Short = 3,
    Long = 4,
    Int64 = 5,
    Float = 6,
    Double = 7,
    String = 8,
    WString = 9,
    Bytes = 10,
    BlockIntoVector = 11,
    BlockIntoBuffer = 12,
    BlockIntoItself = 13,
    Transform = 14,
    Point = 15,
    SetReadPosition = 16,
    SeekFront = 17,
    Utf8 = 18,
    Resize = 19,
    SetDataBitLength = 20,
    Count = 21,
};

// Does not own the bytes, which must outlive it. Once they run out Next keeps giving 0, so a step
// begun on the last byte still finishes, with zeros as its arguments.
class Choices {
public:
    Choices(const uint8_t* data, size_t size) : mData(data), mLeft(size) {}
    bool Empty() const { return mLeft == 0; }
    uint8_t Next() { return mLeft == 0 ? 0 : mData[--mLeft]; }

private:
    const uint8_t* mData;
    size_t mLeft;
};

void Check(bool holds) {
    if (!holds) std::abort();
}

// The read position may lie beyond the data length; the bits left must not go negative even then.
void CheckInvariants(const Kavo::Buffer& buffer) {
    Check(buffer.GetReadBitPos() >= 0);
    Check(buffer.GetDataBitLen() >= 0);
    Check(buffer.GetBitsLeft() >= 0);
    Check(buffer.AtEnd() == (buffer.GetReadBitPos() >= buffer.GetDataBitLen()));
}

void ReadOnce(Kavo::Buffer& buffer, Choices& choices) {
    // A byte of 25 gives 25 % 21 = 4, a Long. The remainder never reaches Count, whose case below
    // does nothing.
    const auto kind = static_cast<ReadKind>(choices.Next() % static_cast<uint8_t>(ReadKind::Count));
    const int32_t before = buffer.GetReadBitPos();
    switch (kind) {
        case ReadKind::Byte:
            buffer.ReadByte();
            break;
        case ReadKind::Boolean:
            buffer.ReadBoolean();
            break;
        case ReadKind::Int8:
            buffer.ReadInt8();
            break;
        case ReadKind::Short:
            buffer.ReadShort();
            break;
        case ReadKind::Long:
            buffer.ReadLong();
            break;
        case ReadKind::Int64:
            buffer.ReadInt64();
            break;
        case ReadKind::Float:
            buffer.ReadFloat();
            break;
        case ReadKind::Double:
            buffer.ReadDouble();
            break;
        case ReadKind::String:
            Check(buffer.ReadString().size() <= 32767);
            break;
        case ReadKind::WString:
            Check(buffer.ReadWString().size() <= 32767);
            break;
        case ReadKind::Bytes: {
            std::vector<uint8_t> out(choices.Next());
            // The full count, 0 to 255, must be reported even when the buffer holds fewer bytes.
            Check(buffer.ReadBytes(out.data(), out.size()) == out.size());
            break;
        }
        case ReadKind::BlockIntoVector: {
            std::vector<uint8_t> block;
            buffer.ReadBuffer(block);
            break;
        }
        case ReadKind::BlockIntoBuffer: {
            Kavo::Buffer target;
            buffer.ReadBuffer(target);
            Check(target.GetWriteBitPos() == target.GetDataBitLen());
            break;
        }
        case ReadKind::BlockIntoItself:
            // Source and destination are one object, so its content and position may be replaced
            // during the read; the backwards check leaves this kind out.
            buffer.ReadBuffer(buffer);
            break;
        case ReadKind::Transform:
            buffer.ReadTransform();
            break;
        case ReadKind::Point:
            buffer.ReadPoint();
            break;
        case ReadKind::SetReadPosition: {
            const int32_t bits = static_cast<int32_t>(choices.Next()) | (static_cast<int32_t>(choices.Next()) << 8);
            // An odd byte negates the position: 300 becomes -300, after which the invariants still
            // demand a position of at least 0.
            buffer.SetReadBitPos(choices.Next() & 1 ? -bits : bits);
            break;
        }
        case ReadKind::SeekFront:
            buffer.SeekFront();
            break;
        case ReadKind::Utf8:
            // Every UTF-8 character takes at least one byte, so the text cannot have more
            // characters than the data has bytes.
            Check(buffer.UTF8ToWString().size() <= static_cast<size_t>(buffer.GetDataLen()));
            break;
        case ReadKind::Resize:
            buffer.Resize(choices.Next());
            break;
        case ReadKind::SetDataBitLength:
            // Covers -100 to 665; choice bytes up to 33 ask for a negative length.
            buffer.SetDataBitLen(choices.Next() * 3 - 100);
            break;
        case ReadKind::Count:
            break;
    }
    // Plain reads never move backwards.
    if (kind <= ReadKind::Point && kind != ReadKind::BlockIntoItself) Check(buffer.GetReadBitPos() >= before);
    CheckInvariants(buffer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kavo::Buffer buffer;
    buffer.SetData(data, size);
    Choices choices(data, size);
    // Every step uses up at least one choice byte, so the loop ends by itself; the cap bounds the
    // time spent on large inputs.
    for (int step = 0; step < 4096 && !choices.Empty(); ++step) ReadOnce(buffer, choices);
    return 0;
}
