#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/foundation/PakInterface.h"

namespace Kavo {

/// The character source under every text reader: wide characters (32-bit code points) one at a time, decoded from
/// an open file or taken from a wide text in memory, with a put-back stack whose characters always come out before
/// any further byte of the file.
///
/// A file's bytes go through one of five decoders. Opening a file picks one from its byte-order mark (UTF-16 for
/// FF FE or FE FF, UTF-8 for EF BB BF, single bytes otherwise) unless SetEncoding forced one beforehand; a file
/// without a mark is therefore read as single bytes, never guessed to be UTF-8. Characters are decoded straight from
/// the file handle, which holds the whole file in memory; the reader keeps no buffer of its own.
///
/// A reader holds at most one file, owns it, and closes it in CloseFile or on destruction. It belongs to one thread.
class EncodingParser {
public:
    /// The argument of SetEncoding.
    enum class EncodingType : int {
        SingleByte = 0,  // one byte a character, its value the code (ISO 8859-1)
        Utf8 = 1,        // sequences of one to five bytes; a leading mark is dropped
        Utf16 = 2,       // byte order from a leading mark, low byte first without one
        Utf16LE = 3,     // low byte first; a leading mark is delivered as U+FEFF
        Utf16BE = 4,     // high byte first; likewise
    };

    /// What GetChar answers.
    enum class GetCharResult : int {
        Delivered = 0,
        InvalidCharacter = 1,  // the decoder rejected the bytes, or the input ended inside a sequence or pair
        EndOfInput = 2,
        Failure = 3,  // no destination was given
    };

    /// Finds a file in the resource bundle: a memory file over the bundle's bytes (closed with PakFClose like any
    /// other), or null when the bundle does not hold the path. It may block until the file's group has loaded.
    using BundleOpener = PakFile* (*)(const std::string& path);

    EncodingParser();
    virtual ~EncodingParser();
    EncodingParser(const EncodingParser&) = delete;
    EncodingParser& operator=(const EncodingParser&) = delete;

    /// Selects a decoder and keeps it for every file opened later. A value outside the five kinds changes nothing.
    virtual void SetEncoding(EncodingType kind);
    /// Looks in the resource bundle first, then through the file access layer (default search order). True when
    /// the file was opened; a file already open is closed then. The put-back stack is left as it is.
    virtual bool OpenFile(const std::string& path);
    /// False when no file is open. The put-back stack stays as it was.
    virtual bool CloseFile();
    /// False while characters wait on the put-back stack; then true when no file is open or it is at its end.
    virtual bool EndOfFile();
    /// Replaces the put-back stack by the text, first character next. An open file stays open and is read once
    /// the text has been delivered.
    virtual void SetStringSource(const std::wstring& text);
    virtual GetCharResult GetChar(wchar_t* character);
    /// The character is the next one delivered.
    virtual bool PutChar(wchar_t character);
    /// The text's characters are the next ones delivered, first character first, ahead of earlier put-backs.
    virtual bool PutString(const std::wstring& text);

    /// Installed by the resource bundle once it is open; null (the start) reads loose files only. The loading
    /// thread opens files too, so the hook is swapped atomically.
    static void SetBundleOpener(BundleOpener opener);

protected:
    /// Bytes that are the next characters one for one.
    struct DirectBytes {
        const uint8_t* bytes = nullptr;
        size_t count = 0;
    };

    /// The rest of the file when every byte of it is the next character as it stands: nothing put back, the file's
    /// bytes in memory outside an archive, read by the single-byte decoder. Empty otherwise. A reader that takes
    /// some of them as characters moves past them with SkipDirectBytes; GetChar delivers the same characters.
    DirectBytes PeekDirectBytes() const {
        if (!mPutBack.empty() || mFile == nullptr || mFile->record != nullptr ||
            mDecoder != &EncodingParser::GetSingleByteChar || mFile->diskPosition >= mFile->size) {
            return {};
        }
        return {mFile->data + mFile->diskPosition, static_cast<size_t>(mFile->size - mFile->diskPosition)};
    }
    /// Moves past bytes that PeekDirectBytes handed out.
    void SkipDirectBytes(size_t count) { mFile->diskPosition += static_cast<int32_t>(count); }

private:
    using Decoder = bool (EncodingParser::*)(wchar_t* character, bool* error);

    /// Adopts an opened file and chooses its decoder. Every open ends here, the disk's, the bundle's, and the
    /// memory files of the tests and fuzz targets; a null file fails and changes nothing.
    bool OpenPakFile(PakFile* file);
    void ChooseDecoderFromMark();

    bool GetSingleByteChar(wchar_t* character, bool* error);
    bool GetUTF8Char(wchar_t* character, bool* error);
    bool GetUTF16Char(wchar_t* character, bool* error);
    bool GetUTF16LEChar(wchar_t* character, bool* error);
    bool GetUTF16BEChar(wchar_t* character, bool* error);
    /// The character that a unit starts, reading the second unit of a pair in the same byte order.
    bool FinishUTF16Char(uint16_t unit, bool highByteFirst, wchar_t* character, bool* error);

    bool ReadUnit(uint16_t* unit, bool highByteFirst, bool* error);
    bool ReadByte(uint8_t* byte);

    PakFile* mFile = nullptr;
    std::vector<wchar_t> mPutBack;  // the last element is delivered next
    Decoder mDecoder = &EncodingParser::GetUTF8Char;
    bool mEncodingForced = false;
    bool mFirstChar = false;  // set at open; the mark-aware decoders drop a leading mark and clear it
    bool mByteSwap = false;   // UTF-16 with a mark: true once FE FF said high byte first

    static std::atomic<BundleOpener> sBundleOpener;

    friend struct EncodingParserAccess;  // lets tests and fuzz targets open memory files through OpenPakFile
};

}  // namespace Kavo
