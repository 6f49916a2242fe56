#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// Where formatted text goes. The engine never touches memory itself: every character it produces, and every
// character a named conversion's handler produces, passes through one of these writers, which decide where it is
// stored and when the output is full.

namespace xprintf {

/// The abstract writer over narrow (char) or wide (wchar_t) characters. It holds no data; it is never deleted through
/// a base pointer, which is why its destructor is protected rather than virtual.
template <typename Ch>
class TBufferWriter {
public:
    using CharType = Ch;

    /// Appends one character. False when the writer is full, either already (the character is then not stored) or
    /// now, with this character in place.
    virtual bool PutChar(Ch c) = 0;

    /// Appends the characters of a zero-terminated text through PutChar, stopping at the terminator, when PutChar
    /// answers false, or after `count` characters when `count` is not 0. Returns how many were appended before it
    /// stopped; the character whose PutChar answered false is not counted.
    virtual int PutString(const Ch* text, int count) = 0;

    /// Stores the terminating zero after the text, when there is room for it.
    virtual void Terminate() = 0;

    /// Terminates and returns the text written.
    virtual const Ch* GetBuffer() = 0;

    /// Characters written so far, the terminator not counted.
    virtual int GetLength() const = 0;

    virtual bool IsFull() const = 0;

protected:
    TBufferWriter() = default;
    TBufferWriter(const TBufferWriter&) = default;
    TBufferWriter& operator=(const TBufferWriter&) = default;
    ~TBufferWriter() = default;
};

/// Fills a caller's array. A capacity of 0 means no limit, so the caller must then know the text fits. A full writer
/// stays unterminated: the engine's callers give an array one longer than the capacity and take "full" to mean "did
/// not fit".
template <typename Ch>
class TMemBufferWriter final : public TBufferWriter<Ch> {
public:
    TMemBufferWriter(Ch* buffer, int32_t capacity) : mBuffer(buffer), mCapacity(capacity) {}

    // Both work on local copies of the fields: a character store may alias them, and reloading them after every
    // store would cost more than the copy itself.
    bool PutChar(Ch c) override {
        const int32_t length = mLength;
        if (mCapacity != 0 && length >= mCapacity) return false;
        mBuffer[length] = c;
        mLength = length + 1;
        return mCapacity == 0 || length + 1 < mCapacity;
    }

    int PutString(const Ch* text, int count) override {
        const int32_t length = mLength;
        int32_t room = mCapacity == 0 ? INT32_MAX - length : mCapacity - length;
        if (room <= 0 || count < 0) return 0;
        if (count > 0 && count < room) room = count;
        Ch* const out = mBuffer + length;
        int32_t copied = 0;
        while (copied < room && text[copied] != 0) {
            out[copied] = text[copied];
            ++copied;
        }
        mLength = length + copied;
        // The character that filled the writer is stored but, as with PutChar, not counted.
        return IsFull() && copied > 0 ? copied - 1 : copied;
    }

    /// PutString for a run of `count` characters (above 0) that holds no zero: the same characters are stored and
    /// the same length reached, in one copy instead of a test per character.
    void PutRun(const Ch* text, int count) {
        const int32_t length = mLength;
        int32_t room = mCapacity == 0 ? INT32_MAX - length : mCapacity - length;
        if (room <= 0 || count <= 0) return;
        if (count < room) room = count;
        std::memcpy(mBuffer + length, text, static_cast<size_t>(room) * sizeof(Ch));
        mLength = length + room;
    }

    void Terminate() override {
        if (mCapacity == 0 || mLength < mCapacity) mBuffer[mLength] = 0;
    }

    const Ch* GetBuffer() override {
        Terminate();
        return mBuffer;
    }

    int GetLength() const override { return mLength; }
    bool IsFull() const override { return mCapacity != 0 && mLength >= mCapacity; }

private:
    Ch* mBuffer;
    int32_t mCapacity;
    int32_t mLength = 0;
};

/// Throws everything away. It never reports itself full, so a format always runs to its end on it, and it counts
/// nothing: its length stays 0.
template <typename Ch>
class TNullBufferWriter final : public TBufferWriter<Ch> {
public:
    bool PutChar(Ch) override { return false; }
    int PutString(const Ch*, int) override { return 0; }
    void Terminate() override {}
    const Ch* GetBuffer() override {
        static constexpr Ch kEmpty[1] = {0};
        return kEmpty;
    }
    int GetLength() const override { return 0; }
    bool IsFull() const override { return false; }
};

/// Appends a run of `count` characters that holds no zero, as PutString would: a memory writer copies it whole.
template <typename W, typename Ch>
void PutTextRun(W* writer, const Ch* text, int count) {
    if constexpr (std::is_same_v<W, TMemBufferWriter<Ch>>) {
        writer->PutRun(text, count);
    } else {
        writer->PutString(text, count);
    }
}

/// The one null writer of each width, made on first use and kept for the rest of the run. It holds no state, so
/// every thread may share it.
template <typename Ch>
TBufferWriter<Ch>* GetNullWriter();

extern template class TMemBufferWriter<char>;
extern template class TMemBufferWriter<wchar_t>;
extern template class TNullBufferWriter<char>;
extern template class TNullBufferWriter<wchar_t>;

}  // namespace xprintf
