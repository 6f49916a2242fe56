#include "framework/readers/EncodingParser.h"

#include <cstdio>

namespace Kavo {

namespace {

constexpr wchar_t kByteOrderMark = 0xFEFF;
constexpr uint16_t kSwappedMark = 0xFFFE;

bool IsHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

wchar_t CombineSurrogates(uint32_t high, uint32_t low) {
    return static_cast<wchar_t>((((high & 0x3FF) << 10) | (low & 0x3FF)) + 0x10000);
}

uint16_t SwapBytes(uint16_t unit) {
    return static_cast<uint16_t>((unit >> 8) | (unit << 8));
}

/// How long the UTF-8 sequence led by a byte of 0xC0 or above is, and the payload bits the lead carries; 0 for the
/// leads 0xFC..0xFF, which start no sequence.
struct Utf8Lead {
    int length;
    uint8_t payloadMask;
};

Utf8Lead ClassifyLead(uint8_t lead) {
    if ((lead & 0xE0) == 0xC0) return {2, 0x1F};
    if ((lead & 0xF0) == 0xE0) return {3, 0x0F};
    if ((lead & 0xF8) == 0xF0) return {4, 0x07};
    if ((lead & 0xFC) == 0xF8) return {5, 0x03};
    return {0, 0};
}

/// A sequence that a shorter one could have written: the lead and the second byte show it.
bool IsOverlong(int length, uint8_t lead, uint8_t second) {
    switch (length) {
        case 2:
            return lead == 0xC0 || lead == 0xC1;
        case 3:
            return lead == 0xE0 && second < 0xA0;
        case 4:
            return lead == 0xF0 && second < 0x90;
        case 5:
            return lead == 0xF8 && second < 0x88;
        default:
            return false;
    }
}

bool IsRejectedCodePoint(uint32_t value) {
    return (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE || value == 0xFFFF;
}

}  // namespace

std::atomic<EncodingParser::BundleOpener> EncodingParser::sBundleOpener{nullptr};

EncodingParser::EncodingParser() = default;

EncodingParser::~EncodingParser() {
    CloseFile();
}

void EncodingParser::SetBundleOpener(BundleOpener opener) {
    sBundleOpener.store(opener);
}

void EncodingParser::SetEncoding(EncodingType kind) {
    switch (kind) {
        case EncodingType::SingleByte:
            mDecoder = &EncodingParser::GetSingleByteChar;
            break;
        case EncodingType::Utf8:
            mDecoder = &EncodingParser::GetUTF8Char;
            break;
        case EncodingType::Utf16:
            mDecoder = &EncodingParser::GetUTF16Char;
            break;
        case EncodingType::Utf16LE:
            mDecoder = &EncodingParser::GetUTF16LEChar;
            break;
        case EncodingType::Utf16BE:
            mDecoder = &EncodingParser::GetUTF16BEChar;
            break;
        default:
            return;
    }
    mEncodingForced = true;
}

bool EncodingParser::OpenFile(const std::string& path) {
    PakFile* file = nullptr;
    if (BundleOpener opener = sBundleOpener.load()) file = opener(path);
    if (file == nullptr) file = PakFOpen(path.c_str(), "rb", -1);
    return OpenPakFile(file);
}

bool EncodingParser::OpenPakFile(PakFile* file) {
    if (file == nullptr) return false;
    CloseFile();
    mFile = file;
    if (!mEncodingForced) ChooseDecoderFromMark();
    mFirstChar = true;
    return true;
}

void EncodingParser::ChooseDecoderFromMark() {
    PakFSeek(mFile, 0, SEEK_END);
    const long size = PakFTell(mFile);
    PakFSeek(mFile, 0, SEEK_SET);

    mDecoder = &EncodingParser::GetSingleByteChar;
    if (size >= 2) {
        const int first = PakFGetC(mFile);
        const int second = PakFGetC(mFile);
        if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) {
            mDecoder = &EncodingParser::GetUTF16Char;
        }
        PakFSeek(mFile, 0, SEEK_SET);
    }
    if (mDecoder == &EncodingParser::GetSingleByteChar && size >= 3) {
        const int first = PakFGetC(mFile);
        const int second = PakFGetC(mFile);
        const int third = PakFGetC(mFile);
        if (first == 0xEF && second == 0xBB && third == 0xBF) mDecoder = &EncodingParser::GetUTF8Char;
        PakFSeek(mFile, 0, SEEK_SET);
    }
    // The mark stays in the file: the chosen decoder drops it.
}

bool EncodingParser::CloseFile() {
    if (mFile == nullptr) return false;
    PakFClose(mFile);
    mFile = nullptr;
    return true;
}

bool EncodingParser::EndOfFile() {
    if (!mPutBack.empty()) return false;
    return mFile == nullptr || PakFEof(mFile);
}

void EncodingParser::SetStringSource(const std::wstring& text) {
    mPutBack.clear();
    PutString(text);
}

EncodingParser::GetCharResult EncodingParser::GetChar(wchar_t* character) {
    if (character == nullptr) return GetCharResult::Failure;
    if (!mPutBack.empty()) {
        *character = mPutBack.back();
        mPutBack.pop_back();
        return GetCharResult::Delivered;
    }
    // At the end of the file every decoder finds no byte and answers the end itself, so the file is not asked
    // first: this runs for every character read.
    if (mFile == nullptr) return GetCharResult::EndOfInput;
    bool error = false;
    if ((this->*mDecoder)(character, &error)) return GetCharResult::Delivered;
    return error ? GetCharResult::InvalidCharacter : GetCharResult::EndOfInput;
}

bool EncodingParser::PutChar(wchar_t character) {
    mPutBack.push_back(character);
    return true;
}

bool EncodingParser::PutString(const std::wstring& text) {
    mPutBack.insert(mPutBack.end(), text.rbegin(), text.rend());
    return true;
}

// Bytes come one at a time straight from the file's memory; a byte-sized read is cheaper through PakFGetC than
// through PakFRead's item arithmetic, and this loop runs once per character of every text file.
bool EncodingParser::ReadByte(uint8_t* byte) {
    const int value = PakFGetC(mFile);
    if (value < 0) return false;
    *byte = static_cast<uint8_t>(value);
    return true;
}

// A lone byte at the end is taken too, so that the input does end, and sets the error flag: a cut-off unit. At a
// clean end the flag is left as the caller cleared it.
bool EncodingParser::ReadUnit(uint16_t* unit, bool highByteFirst, bool* error) {
    uint8_t first;
    uint8_t second;
    if (!ReadByte(&first)) return false;
    if (!ReadByte(&second)) {
        *error = true;
        return false;
    }
    *unit = highByteFirst ? static_cast<uint16_t>((first << 8) | second) : static_cast<uint16_t>(first | (second << 8));
    return true;
}

bool EncodingParser::GetSingleByteChar(wchar_t* character, bool* /*error*/) {
    uint8_t byte;
    if (!ReadByte(&byte)) return false;
    *character = byte;
    return true;
}

bool EncodingParser::GetUTF8Char(wchar_t* character, bool* error) {
    *error = true;
    uint8_t lead;
    if (!ReadByte(&lead)) {
        *error = false;
        return false;
    }
    uint32_t value = lead;
    if (lead >= 0x80) {
        if (lead < 0xC0) return false;  // a continuation byte cannot start a sequence
        const Utf8Lead kind = ClassifyLead(lead);
        if (kind.length == 0) return false;
        value = lead & kind.payloadMask;
        uint8_t second = 0;
        for (int i = 1; i < kind.length; ++i) {
            uint8_t next;
            if (!ReadByte(&next) || (next & 0xC0) != 0x80) return false;
            if (i == 1) second = next;
            value = (value << 6) | (next & 0x3F);
        }
        if (IsOverlong(kind.length, lead, second)) return false;
        if (IsRejectedCodePoint(value)) return false;
    }
    if (mFirstChar) {
        mFirstChar = false;
        if (value == static_cast<uint32_t>(kByteOrderMark)) return GetUTF8Char(character, error);
    }
    *character = static_cast<wchar_t>(value);
    *error = false;
    return true;
}

bool EncodingParser::GetUTF16Char(wchar_t* character, bool* error) {
    uint16_t unit;
    // Low byte first until a mark says otherwise; the mark is recognised in that order.
    if (!ReadUnit(&unit, false, error)) return false;
    if (mFirstChar) {
        mFirstChar = false;
        if (unit == kByteOrderMark || unit == kSwappedMark) {
            mByteSwap = unit == kSwappedMark;
            return GetUTF16Char(character, error);
        }
    }
    if (mByteSwap) unit = SwapBytes(unit);
    return FinishUTF16Char(unit, mByteSwap, character, error);
}

bool EncodingParser::GetUTF16LEChar(wchar_t* character, bool* error) {
    uint16_t unit;
    return ReadUnit(&unit, false, error) && FinishUTF16Char(unit, false, character, error);
}

bool EncodingParser::GetUTF16BEChar(wchar_t* character, bool* error) {
    uint16_t unit;
    return ReadUnit(&unit, true, error) && FinishUTF16Char(unit, true, character, error);
}

bool EncodingParser::FinishUTF16Char(uint16_t unit, bool highByteFirst, wchar_t* character, bool* error) {
    if (IsHighSurrogate(unit)) {
        *error = true;  // from here on a missing or wrong second unit is invalid, the end included
        uint16_t low;
        if (!ReadUnit(&low, highByteFirst, error) || !IsLowSurrogate(low)) return false;
        *character = CombineSurrogates(unit, low);
    } else {
        *character = unit;  // lone low surrogates, FFFE and FFFF pass as they are
    }
    *error = false;
    return true;
}

}  // namespace Kavo
