/*
 * Reads and writes the animation file format through one shared list of fields, so both directions
 * keep the same order. ReadZubFile and WriteZubFile set up a ZubSync, which moves single values to
 * or from bytes, and hand it to ZubFileSync, which walks the records from the header down to the
 * main sprite. The version in the header decides which fields exist, so it is handled before
 * anything that depends on it. A refused value is thrown as ZubRefusal and turned into false with
 * a message at the two entry points.
 */
#include "framework/effects/ZubFile.h"

#include <cstring>
#include <limits>

namespace Kavo {

namespace {

constexpr uint8_t kWideCount = 255;       // a u8 count of 255: an int16 count follows
constexpr int32_t kWideRemoveId = 2047;   // a remove id of this or more: an int32 id follows
constexpr uint16_t kAddIdBits = 0x07FF;   // all set: an int32 id follows the add word
constexpr uint16_t kMoveIdBits = 0x03FF;  // all set: an int32 id follows the move word

// These bits lie above kAddIdBits, so a word carries flags and id together: a sprite with id 5 is
// 0x8005. The move bits are likewise clear of kMoveIdBits.
enum AddBit : uint16_t {
    AddTimeScale = 0x0800,
    AddName = 0x1000,
    AddPreload = 0x2000,
    AddAdditive = 0x4000,
    AddSprite = 0x8000,
};

enum MoveBit : uint16_t {
    MoveCel = 0x0400,
    MoveWidePosition = 0x0800,
    MoveMatrix = 0x1000,
    MoveColor = 0x2000,
    MoveAngle = 0x4000,
    MoveSrcRect = 0x8000,
};

/// Unwinds a read or write at its first refusal; the text is already kept.
struct ZubRefusal {};

bool FitsInt16(int32_t v) {
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

/// The field list's two directions. Reading never runs out (bytes past the end are 0) but checks every count
/// against the bytes left before anything is sized by it.
class ZubSync {
public:
    // The bytes are not copied, so they must outlive the sync. Leaving mOut null is what selects
    // reading.
    ZubSync(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    explicit ZubSync(std::vector<uint8_t>& out) : mOut(&out) {}

    bool Reading() const { return mOut == nullptr; }
    [[noreturn]] void Refuse(const char* message) {
        mError = message;
        throw ZubRefusal();
    }
    const std::string& Error() const { return mError; }

    void Raw(void* bytes, size_t n) {
        if (!Reading()) {
            const auto* p = static_cast<const uint8_t*>(bytes);
            mOut->insert(mOut->end(), p, p + n);
            return;
        }
        auto* p = static_cast<uint8_t*>(bytes);
        // The position moves on past the end as well, which is why BytesLeft compares before it
        // subtracts.
        for (size_t i = 0; i < n; ++i) p[i] = mPos + i < mSize ? mData[mPos + i] : 0;
        mPos += n;
    }
    template <typename T>
    void Value(T& v) {
        uint8_t bytes[sizeof(T)] = {};
        if (!Reading()) {
            // Bytes go lowest first whatever the machine's own order, and the unsigned type keeps
            // the sign out of the shifts. An int16 of -2 is written as FE FF and comes back as
            // 0xFFFE, then -2.
            auto u = static_cast<std::make_unsigned_t<T>>(v);
            for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(u >> (8 * i));
        }
        Raw(bytes, sizeof(T));
        if (Reading()) {
            std::make_unsigned_t<T> u = 0;
            for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i);
            v = static_cast<T>(u);
        }
    }
    void Bool(bool& v) {
        uint8_t byte = v ? 1 : 0;
        Value(byte);
        v = byte != 0;
    }
    /// An int16 length, negative meaning empty, then the bytes.
    void Str(std::string& text) {
        int16_t length = 0;
        if (!Reading()) {
            if (text.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) Refuse("String too long");
            length = static_cast<int16_t>(text.size());
        }
        Value(length);
        if (Reading()) text.assign(length > 0 ? static_cast<size_t>(length) : 0, '\0');
        if (!text.empty()) Raw(text.data(), text.size());
    }
    size_t BytesLeft() const { return mPos < mSize ? mSize - mPos : 0; }
    /// Every record takes a byte or more, so a count beyond the bytes left cannot be honest.
    void CheckCount(int64_t n) {
        if (n < 0 || static_cast<uint64_t>(n) > BytesLeft()) Refuse("Invalid count");
    }
    /// An int16 count (images, sprites, frames).
    template <typename V>
    void Count16(V& list) {
        int16_t n = 0;
        if (!Reading()) {
            if (list.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) Refuse("Invalid count");
            n = static_cast<int16_t>(list.size());
        }
        Value(n);
        if (Reading()) {
            // A negative count is refused here, before the cast to size_t could turn it into a
            // huge size. The resized records hold defaults until the caller's loop fills them.
            CheckCount(n);
            list.resize(static_cast<size_t>(n));
        }
    }
    /// A u8 count; 255 means an int16 count follows.
    template <typename V>
    void Count8(V& list) {
        uint8_t small = 0;
        int16_t wide = 0;
        if (!Reading()) {
            if (list.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) Refuse("Invalid count");
            // A size of exactly 255 must take the wide form, since that byte is the marker. 254 is
            // the single byte FE, while 300 is FF 2C 01.
            small = list.size() >= kWideCount ? kWideCount : static_cast<uint8_t>(list.size());
            wide = static_cast<int16_t>(list.size());
        }
        Value(small);
        int32_t n = small;
        if (small == kWideCount) {
            Value(wide);
            n = wide;
        }
        if (Reading()) {
            CheckCount(n);
            list.resize(static_cast<size_t>(n));
        }
    }

private:
    const uint8_t* mData = nullptr;
    size_t mSize = 0;
    size_t mPos = 0;
    std::vector<uint8_t>* mOut = nullptr;
    std::string mError;
};

// Each method serves both directions, so a field added, moved or removed here changes reading and
// writing alike. Checks guarded by Reading() apply to loaded values only.
class ZubFileSync {
public:
    ZubFileSync(ZubSync& s, uint32_t version) : s(s), version(version) {}

    void Image(ZubImageRecord& r) {
        s.Str(r.name);
        if (version >= 4) {
            s.Value(r.width);
            s.Value(r.height);
        }
        // Version 1 stores a rotation as a single angle; the other versions store a matrix in its
        // place.
        if (version == 1) {
            s.Value(r.angle);
        } else {
            for (int32_t& m : r.matrix) s.Value(m);
        }
        s.Value(r.x);
        s.Value(r.y);
    }

    void Sprite(ZubSpriteRecord& r) {
        if (version >= 4) {
            s.Str(r.name);
            s.Value(r.frameRate);
            if (s.Reading() && r.frameRate < 0) s.Refuse("Invalid frame rate");
        }
        s.Count16(r.frames);
        if (version == 5) {
            s.Value(r.workAreaStart);
            s.Value(r.workAreaDuration);
            // A sprite without frames counts as having one, so that a work area starting at 0 is
            // still accepted for it.
            const int32_t held = r.frames.empty() ? 1 : static_cast<int32_t>(r.frames.size());
            if (s.Reading() && (r.workAreaStart < 0 || r.workAreaStart >= held || r.workAreaDuration < 0)) {
                s.Refuse("Invalid work area");
            }
        }
        for (ZubFrameRecord& f : r.frames) Frame(f);
    }

    void Frame(ZubFrameRecord& f) {
        // When writing, the flags are derived from the contents, and an empty list then takes no
        // bytes of its own. When reading, they tell which parts follow. A stop has no data beyond
        // its flag.
        uint8_t flags = 0;
        if (!s.Reading()) {
            if (!f.removes.empty()) flags |= ZubRemoves;
            if (!f.adds.empty()) flags |= ZubAdds;
            if (!f.moves.empty()) flags |= ZubMoves;
            if (f.hasLabel) flags |= ZubLabel;
            if (f.hasStop) flags |= ZubStop;
            if (!f.commands.empty()) flags |= ZubCommands;
        }
        s.Value(flags);
        if ((flags & ZubRemoves) != 0) {
            s.Count8(f.removes);
            for (int32_t& id : f.removes) RemoveId(id);
        }
        if ((flags & ZubAdds) != 0) {
            s.Count8(f.adds);
            for (ZubAddRecord& a : f.adds) Add(a);
        }
        if ((flags & ZubMoves) != 0) {
            s.Count8(f.moves);
            for (ZubMoveRecord& m : f.moves) Move(m);
        }
        f.hasLabel = (flags & ZubLabel) != 0;
        if (f.hasLabel) s.Str(f.label);
        f.hasStop = (flags & ZubStop) != 0;
        if ((flags & ZubCommands) != 0) {
            uint8_t n = 0;
            if (!s.Reading()) {
                // The command count is a plain byte with no wide form, unlike the lists above, so
                // a larger number cannot be written.
                if (f.commands.size() > 255) s.Refuse("More than 255 commands in a frame");
                n = static_cast<uint8_t>(f.commands.size());
            }
            s.Value(n);
            if (s.Reading()) {
                s.CheckCount(n);
                f.commands.resize(n);
            }
            for (auto& [command, param] : f.commands) {
                s.Str(command);
                s.Str(param);
            }
        }
    }

    void RemoveId(int32_t& id) {
        // Matters for writing only, as reading replaces both values. Id 3000 is written as the
        // marker 2047 followed by an int32; a negative id that fits int16 stays in the short form.
        const bool wide = id >= kWideRemoveId || !FitsInt16(id);
        int16_t small = wide ? static_cast<int16_t>(kWideRemoveId) : static_cast<int16_t>(id);
        s.Value(small);
        if (s.Reading()) {
            id = small;
            if (small >= kWideRemoveId) s.Value(id);
        } else if (wide) {
            s.Value(id);
        }
    }

    /// Bits 0 to n of the word hold the id unless they are all set, when an int32 id follows the word.
    void WordId(uint16_t& word, uint16_t idBits, int32_t& id) {
        // Reading expects the word to be loaded already, while writing puts out the word itself,
        // so callers must set their flag bits first and not write it again. With 0x07FF as id
        // bits, 2046 is the largest id held in the word; 2047 and negative ids take the int32.
        if (s.Reading()) {
            if ((word & idBits) == idBits) {
                s.Value(id);
            } else {
                id = word & idBits;
            }
            return;
        }
        if (id >= 0 && id < idBits) {
            word |= static_cast<uint16_t>(id);
        } else {
            word |= idBits;
            s.Value(word);  // the id follows the word
            s.Value(id);
            word = 0;  // written
            return;
        }
        s.Value(word);
        word = 0;
    }

    void Add(ZubAddRecord& a) {
        uint16_t word = 0;
        if (!s.Reading()) {
            if (a.hasTimeScale) word |= AddTimeScale;
            if (a.hasName) word |= AddName;
            if (a.hasPreload) word |= AddPreload;
            if (a.isAdditive) word |= AddAdditive;
            if (a.isSprite) word |= AddSprite;
            WordId(word, kAddIdBits, a.id);
        } else {
            s.Value(word);
            WordId(word, kAddIdBits, a.id);
            a.hasTimeScale = (word & AddTimeScale) != 0;
            a.hasName = (word & AddName) != 0;
            a.hasPreload = (word & AddPreload) != 0;
            a.isAdditive = (word & AddAdditive) != 0;
            a.isSprite = (word & AddSprite) != 0;
        }
        s.Value(a.resource);
        if (a.hasPreload) s.Value(a.preload);
        if (a.hasName) s.Str(a.name);
        if (a.hasTimeScale) {
            s.Value(a.timeScale);
            // Zero is refused along with negative scales, but only in a record that stores one.
            if (s.Reading() && a.timeScale <= 0) s.Refuse("Invalid time scale");
        }
    }

    void Move(ZubMoveRecord& m) {
        uint16_t word = 0;
        bool wide = false;
        if (!s.Reading()) {
            // One flag covers both coordinates: x = 40000 with y = 10 stores both as int32.
            wide = !FitsInt16(m.x) || !FitsInt16(m.y);
            if (m.hasCel) word |= MoveCel;
            if (wide) word |= MoveWidePosition;
            if (m.hasMatrix) word |= MoveMatrix;
            if (m.hasColor) word |= MoveColor;
            // A matrix takes the place of an angle, so a record with both set is written with the
            // matrix alone. Reading drops the angle in the same case.
            if (m.hasAngle && !m.hasMatrix) word |= MoveAngle;
            if (m.hasSrcRect) word |= MoveSrcRect;
            WordId(word, kMoveIdBits, m.id);
        } else {
            s.Value(word);
            WordId(word, kMoveIdBits, m.id);
            m.hasCel = (word & MoveCel) != 0;
            wide = (word & MoveWidePosition) != 0;
            m.hasMatrix = (word & MoveMatrix) != 0;
            m.hasColor = (word & MoveColor) != 0;
            m.hasAngle = (word & MoveAngle) != 0 && !m.hasMatrix;
            m.hasSrcRect = (word & MoveSrcRect) != 0;
        }
        if (m.hasMatrix) {
            for (int32_t& v : m.matrix) s.Value(v);
        }
        if (m.hasAngle && !m.hasMatrix) s.Value(m.angle);
        if (wide) {
            s.Value(m.x);
            s.Value(m.y);
        } else {
            // When writing, both values are known to fit, so the casts lose nothing. When reading,
            // copying back from int16 restores the sign.
            auto x = static_cast<int16_t>(m.x);
            auto y = static_cast<int16_t>(m.y);
            s.Value(x);
            s.Value(y);
            m.x = x;
            m.y = y;
        }
        if (m.hasSrcRect) {
            for (int16_t& v : m.srcRect) s.Value(v);
        }
        // Colour and cel come last, although the cel flag is the lowest of the flag bits.
        if (m.hasColor) s.Value(m.color);
        if (m.hasCel) s.Value(m.cel);
    }

    void File(ZubFile& f) {
        s.Value(f.magic);
        if (s.Reading() && f.magic != kZubMagic) s.Refuse("Invalid header");
        s.Value(f.version);
        // Checked in both directions and before the records, because their layout is chosen by
        // this number.
        if (f.version > kZubLatestVersion) s.Refuse("Invalid version");
        version = f.version;
        s.Value(f.frameRate);
        s.Value(f.x);
        s.Value(f.y);
        s.Value(f.width);
        s.Value(f.height);
        s.Count16(f.images);
        for (ZubImageRecord& r : f.images) Image(r);
        s.Count16(f.sprites);
        for (ZubSpriteRecord& r : f.sprites) Sprite(r);
        if (version >= 4) {
            s.Bool(f.hasMainSprite);
        } else if (s.Reading()) {
            // Files before version 4 have no such flag, and their main sprite is taken as present.
            f.hasMainSprite = true;
        }
        if (f.hasMainSprite) Sprite(f.mainSprite);
    }

private:
    ZubSync& s;
    uint32_t version;
};

}  // namespace

// Starts from an empty file, so nothing from an earlier read remains. After a failure `file` keeps
// the records read up to the refusal and should not be used; `error` is set only in that case.
bool ReadZubFile(const uint8_t* data, size_t size, ZubFile& file, std::string& error) {
    ZubSync sync(data, size);
    file = ZubFile();
    try {
        ZubFileSync(sync, 0).File(file);
    } catch (const ZubRefusal&) {
        error = sync.Error();
        return false;
    }
    return true;
}

// Replaces the contents of `bytes`. When a value is refused, the bytes written before it stay
// there, so the buffer is complete only if the result is true.
bool WriteZubFile(const ZubFile& file, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    ZubSync sync(bytes);
    ZubFile copy = file;  // the sync takes its records by reference for both directions
    try {
        ZubFileSync(sync, copy.version).File(copy);
    } catch (const ZubRefusal&) {
        error = sync.Error();
        return false;
    }
    return true;
}

}  // namespace Kavo
