#include "framework/render/gles/EffectFile.h"

#include <string>
#include <utility>

#include "framework/foundation/Format.h"

namespace Kavo {

namespace {

constexpr uint32_t kMagic = 0x6B766678;  // the bytes "xfvk" read as one little-endian word
constexpr uint32_t kNoShader = 0xFFFFFFFF;

/// Byte offsets of the header's words.
enum HeaderWord : size_t {
    kMagicWord = 0,
    kTechniqueCount = 8,
    kTechniqueTable = 12,
    kTechniqueRecordSize = 16,
    kNameTable = 36,
    kNameRecordSize = 40,
    kPassTable = 60,
    kPassRecordSize = 64,
    kShaderTable = 84,
    kShaderRecordSize = 88,
    kStringPool = 92,
};
constexpr size_t kHeaderSize = 96;

// Byte offsets of the words read from each kind of record, and the size of the part of a record that is read, which
// every record must therefore hold.
constexpr size_t kTechniqueName = 0;
constexpr size_t kTechniquePosition = 4;
constexpr size_t kTechniquePassCount = 8;
constexpr size_t kTechniqueFirstPass = 12;
constexpr size_t kTechniqueReadSize = 16;
constexpr size_t kPassVertexShader = 20;
constexpr size_t kPassPixelShader = 24;
constexpr size_t kPassReadSize = 28;
constexpr size_t kShaderSource = 4;
constexpr size_t kShaderReadSize = 8;
constexpr size_t kNameText = 8;
constexpr size_t kNameReadSize = 12;

uint32_t WordAt(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

/// One table of the file: where its records start, how far apart they lie and how much of each is read.
struct Table {
    const char* kind;
    uint64_t offset;
    uint64_t recordSize;
    uint64_t readSize;
};

/// Walks the file from its header, checking each step against the data. Sums stay in 64 bits, where no product of
/// two words plus a word can wrap.
class EffectFileWalk {
public:
    EffectFileWalk(const uint8_t* data, size_t size) : mData(data), mSize(size) {
        mTextLimit = size;
        while (mTextLimit > 0 && data[mTextLimit - 1] != 0) --mTextLimit;
    }

    /// The technique table when the magic word matches. The data holds the whole header.
    bool ReadHeader(Table* techniques, uint32_t* count) {
        if (WordAt(mData + kMagicWord) != kMagic) return false;
        *techniques = TableAt("technique", kTechniqueTable, kTechniqueRecordSize, kTechniqueReadSize);
        *count = Header(kTechniqueCount);
        mNames = TableAt("name", kNameTable, kNameRecordSize, kNameReadSize);
        mPasses = TableAt("pass", kPassTable, kPassRecordSize, kPassReadSize);
        mShaders = TableAt("shader", kShaderTable, kShaderRecordSize, kShaderReadSize);
        mStringPool = Header(kStringPool);
        return true;
    }

    bool ReadTechniques(const Table& table, uint32_t count, std::vector<EffectTechnique>* techniques) {
        // Records lie in ascending order, so the last one inside the data vouches for the count.
        if (count == 0) return true;
        if (Record(table, count - 1) == nullptr) return false;
        techniques->reserve(count);
        uint64_t passesListed = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* record = Record(table, i);
            EffectTechnique& technique = techniques->emplace_back();
            technique.position = WordAt(record + kTechniquePosition);
            if (technique.position >= count) {
                return Fail(FormatString("technique %u gives its place as %u of %u", i, technique.position, count));
            }
            const uint32_t passCount = WordAt(record + kTechniquePassCount);
            // Techniques own their runs of the pass table, so all of them together list no more passes than the
            // data could hold: this keeps a damaged count from costing more than the file's size.
            passesListed += passCount;
            if (passesListed > PassesTheDataHolds()) {
                return Fail(FormatString("technique %u lists more passes than the file holds", i));
            }
            if (!ReadText(WordAt(record + kTechniqueName), &technique.name) ||
                !ReadPasses(WordAt(record + kTechniqueFirstPass), passCount, &technique.passes)) {
                return false;
            }
        }
        return true;
    }

    const std::string& Fault() const { return mFault; }

private:
    uint32_t Header(size_t word) const { return WordAt(mData + word); }

    Table TableAt(const char* kind, size_t offsetWord, size_t sizeWord, size_t readSize) const {
        return {kind, Header(offsetWord), Header(sizeWord), readSize};
    }

    uint64_t PassesTheDataHolds() const {
        if (mPasses.recordSize < mPasses.readSize || mPasses.offset >= mSize) return 0;
        return (mSize - mPasses.offset) / mPasses.recordSize;
    }

    /// Record `index` of the table, or null (with the fault noted) when its read part passes the end of the data.
    const uint8_t* Record(const Table& table, uint64_t index) {
        if (table.recordSize < table.readSize) {
            Fail(FormatString("%s records of %I64u bytes are shorter than the %I64u bytes read of each", table.kind,
                              table.recordSize, table.readSize));
            return nullptr;
        }
        const uint64_t start = table.offset + index * table.recordSize;
        if (start + table.readSize > mSize) {
            Fail(FormatString("%s record %I64u lies outside the data", table.kind, index));
            return nullptr;
        }
        return mData + start;
    }

    bool ReadPasses(uint32_t first, uint32_t count, std::vector<EffectPass>* passes) {
        if (count == 0) return true;
        if (Record(mPasses, static_cast<uint64_t>(first) + count - 1) == nullptr) return false;
        passes->reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* record = Record(mPasses, static_cast<uint64_t>(first) + i);
            EffectPass& pass = passes->emplace_back();
            if (!ReadShader(WordAt(record + kPassVertexShader), &pass.vertexSource) ||
                !ReadShader(WordAt(record + kPassPixelShader), &pass.pixelSource)) {
                return false;
            }
        }
        return true;
    }

    /// The source of shader `index`; none for kNoShader.
    bool ReadShader(uint32_t index, const char** source) {
        if (index == kNoShader) return true;
        const uint8_t* record = Record(mShaders, index);
        return record != nullptr && ReadText(WordAt(record + kShaderSource), source);
    }

    /// The text of name `index`: it must start inside the data and end at a zero byte before the data does.
    bool ReadText(uint32_t index, const char** text) {
        const uint8_t* record = Record(mNames, index);
        if (record == nullptr) return false;
        const uint64_t start = static_cast<uint64_t>(mStringPool) + WordAt(record + kNameText);
        if (start >= mTextLimit) return Fail(FormatString("the text of name %u is not ended inside the data", index));
        *text = reinterpret_cast<const char*>(mData + start);
        return true;
    }

    bool Fail(std::string fault) {
        if (mFault.empty()) mFault = std::move(fault);
        return false;
    }

    const uint8_t* mData;
    uint64_t mSize;
    uint64_t mTextLimit;  // one past the last zero byte: a text starting below it is ended inside the data
    Table mNames{};
    Table mPasses{};
    Table mShaders{};
    uint32_t mStringPool = 0;
    std::string mFault;
};

}  // namespace

EffectFile::Status EffectFile::Read(const uint8_t* data, size_t size) {
    mTechniques.clear();
    mFault.clear();
    if (data == nullptr || size < kHeaderSize) {
        mFault = "the file is shorter than its header";
        return Status::NotAnEffect;
    }
    EffectFileWalk walk(data, size);
    Table techniques{};
    uint32_t count = 0;
    if (!walk.ReadHeader(&techniques, &count)) {
        mFault = "the file does not start with \"xfvk\"";
        return Status::NotAnEffect;
    }
    if (!walk.ReadTechniques(techniques, count, &mTechniques)) {
        mTechniques.clear();
        mFault = walk.Fault();
        return Status::Damaged;
    }
    return Status::Read;
}

}  // namespace Kavo
