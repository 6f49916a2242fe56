#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

/// The bytes of one record as a saved level keeps it: every field in declaration order at its natural width and
/// alignment, pointers as four zero bytes. One routine lists a record's fields once and runs with a writer or a
/// reader of this class, so both directions share the layout. Numbers are little-endian, as on every target.
class RecordImage {
public:
    /// A writer appending to `bytes`.
    explicit RecordImage(std::vector<uint8_t>& bytes) : mOut(&bytes) {}
    /// A reader over `size` bytes.
    RecordImage(const uint8_t* bytes, size_t size) : mIn(bytes), mSize(size) {}

    bool IsReading() const { return mOut == nullptr; }
    size_t Offset() const { return mOffset; }

    template <typename T>
    requires std::is_arithmetic_v<T> || std::is_enum_v<T>
    void Field(T& value) {
        Align(alignof(T));
        if constexpr (std::is_same_v<T, bool>) {
            uint8_t byte = value ? 1 : 0;
            Bytes(&byte, 1);
            value = byte != 0;
        } else {
            Bytes(&value, sizeof value);
        }
    }

    template <typename T, size_t N>
    void Field(std::array<T, N>& values, size_t count = N) {
        for (size_t i = 0; i < count && i < N; ++i) Field(values[i]);
    }

    /// A pointer's slot: four zero bytes, skipped when read.
    void Pointer() {
        Align(4);
        uint32_t zero = 0;
        Bytes(&zero, sizeof zero);
    }

    /// Pads to the record's end at its alignment.
    void End(size_t alignment) { Align(alignment); }

private:
    void Align(size_t alignment) {
        while (mOffset % alignment != 0) {
            uint8_t zero = 0;
            Bytes(&zero, 1);
        }
    }
    void Bytes(void* data, size_t size) {
        if (mOut != nullptr) {
            const auto* from = static_cast<const uint8_t*>(data);
            mOut->insert(mOut->end(), from, from + size);
        } else if (mOffset + size <= mSize) {
            std::memcpy(data, mIn + mOffset, size);
        } else {
            std::memset(data, 0, size);
        }
        mOffset += size;
    }

    std::vector<uint8_t>* mOut = nullptr;
    const uint8_t* mIn = nullptr;
    size_t mSize = 0;
    size_t mOffset = 0;
};
