/*
 * Turns reanimation, particle and trail definitions into compiled files and back. One Sync routine
 * per record type describes the body for both directions: CompiledSync either writes the fields it
 * is handed or fills them, so the order of the calls is the byte layout. Writing runs from an
 * Encode function through EncodeBody and WrapCompiled, which adds the header and the zlib stream;
 * reading runs through UnwrapCompiled and ReadBody. Broken bounds travel as exceptions inside the
 * Sync routines and come out as false plus a reason, and a caller's record or buffer is replaced
 * only on success.
 */
#include "game/engine/CompiledEffects.h"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "framework/foundation/DataSync.h"
#include "framework/foundation/FileDriver.h"

namespace {

constexpr char kMagic[4] = {'F', 'K', 'F', 'X'};

// Both directions enforce these limits. A limit on something counted in one byte (names, emitters,
// fields, nodes) must stay at or below 255, and the two-byte ones at or below 65535, because Count
// narrows to that width.
constexpr int32_t kMaxFrames = kCompiledMaxReanimFrames;
constexpr int32_t kMaxTracks = 256;
constexpr int32_t kMaxImageNames = 1024;
constexpr int32_t kMaxFontNames = 16;
constexpr int32_t kMaxTexts = 256;
constexpr int32_t kMaxTextLength = 1024;
constexpr int32_t kMaxNameLength = 127;
constexpr int32_t kMaxEmitterNameLength = 63;
constexpr int32_t kMaxEmitters = 16;
constexpr int32_t kMaxCels = 64;
constexpr int32_t kMaxFields = 8;
constexpr int32_t kMaxNodes = 32;
// Highest curve number accepted, not a count: 0 to 13 pass.
constexpr int32_t kMaxCurve = 13;
constexpr float kMaxFps = 120.0f;
constexpr int32_t kMinTrailPoints = 2;
constexpr int32_t kMaxTrailPoints = 20;

// Which fields of a frame follow its masks.
enum FrameMask : uint8_t {
    // Bits run in the order in which SyncFrame puts the fields after the masks.
    kHasX = 1 << 0,
    kHasY = 1 << 1,
    kHasKx = 1 << 2,
    kHasKy = 1 << 3,
    kHasSx = 1 << 4,
    kHasSy = 1 << 5,
    kHasAlpha = 1 << 6,
    // Announces that a second mask byte follows; without it the second mask counts as 0.
    kHasSecondMask = 1 << 7,
};
enum FrameMask2 : uint8_t {
    kHasFrame = 1 << 0,
    kHasImage = 1 << 1,
    kHasFont = 1 << 2,
    kHasText = 1 << 3,
};

// Kept apart from the reader's own exception so that ReadBody can tell a value out of bounds from
// data that ends too early. ReadBody and EncodeBody catch it and pass its text on as the reason.
struct BoundError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The field routines of the compiled records, over the foundation's record sync: every width is written out here,
/// and every bound is checked in both directions, so a baker cannot write what the game would refuse.
class CompiledSync {
public:
    explicit CompiledSync(Kavo::DataReader& reader) : mSync(reader) {}
    explicit CompiledSync(Kavo::DataWriter& writer) : mSync(writer) {}

    // The direction is fixed by the constructor used: only the one taking a reader gives the sync
    // a reader.
    bool Reading() const { return mSync.GetReader() != nullptr; }

    static void Require(bool condition, const std::string& reason) {
        if (!condition) throw BoundError(reason);
    }

    void U8(uint8_t& value) { mSync.SyncBytes(&value, 1); }
    // Little-endian whatever the host: 0x1234 is stored as 34 12 and comes back as 0x34 | 0x12 <<
    // 8. When writing, the bytes are put together again into the same value.
    void U16(uint16_t& value) {
        uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        mSync.SyncBytes(bytes, 2);
        value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    }
    // Goes through the unsigned form bit for bit, so -1 is stored as FF FF.
    void I16(int16_t& value) {
        auto raw = static_cast<uint16_t>(value);
        U16(raw);
        value = static_cast<int16_t>(raw);
    }
    void U32(uint32_t& value) {
        uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        mSync.SyncBytes(bytes, 4);
        // Each byte is widened before its shift; a plain byte would be promoted to int, and 0x80
        // or more shifted by 24 would not fit there.
        value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    }
    // Moves the bit pattern, so a float survives a round trip exactly. The finite check comes last
    // and so covers both a value just read and one just written; in the second case EncodeBody
    // throws the whole buffer away.
    void F32(float& value, const char* what) {
        uint32_t raw;
        std::memcpy(&raw, &value, 4);
        U32(raw);
        std::memcpy(&value, &raw, 4);
        Require(std::isfinite(value), std::string(what) + " is not a finite number");
    }
    /// A count of `width` bytes (1 or 2) that sizes an array, within [low, high].
    int32_t Count(int32_t count, int32_t width, int32_t low, int32_t high, const char* what) {
        // A writer's count has to be checked before it is narrowed: 300 in one byte would become
        // 44 and could pass the check below. A reader's incoming count is just the size of a still
        // empty record, often under the low bound, so it is not checked here.
        Require(Reading() || (count >= low && count <= high), std::string(what) + " out of range");
        int32_t value = count;
        if (width == 1) {
            auto raw = static_cast<uint8_t>(count);
            U8(raw);
            value = raw;
        } else {
            auto raw = static_cast<uint16_t>(count);
            U16(raw);
            value = raw;
        }
        // For a reader this is the check that matters, as it comes before the caller sizes an
        // array with the count.
        Require(value >= low && value <= high, std::string(what) + " " + std::to_string(value) + " out of range");
        return value;
    }
    /// An ASCII name with a u8 length.
    void Name(std::string& text, int32_t low, int32_t high, const char* what) {
        const int32_t length = Count(static_cast<int32_t>(text.size()), 1, low, high, what);
        Bytes(text, length);
        // Holds whether char is signed or not: a byte from 0x80 up is either negative or above
        // 0x7E, and both are refused.
        for (char c : text) Require(c >= 0x20 && c <= 0x7E, std::string(what) + " is not printable ASCII");
    }
    /// UTF-8 text with a u16 length.
    void Text(std::string& text) {
        // The limit counts bytes, not characters, and an empty text is valid.
        const int32_t length = Count(static_cast<int32_t>(text.size()), 2, 0, kMaxTextLength, "text length");
        Bytes(text, length);
    }
    // Ends each record's routine. It has work only when reading, since a writer decides for itself
    // where the body stops.
    void Done() {
        if (!Reading()) return;
        // The body must be used exactly: one more byte must not be there.
        uint8_t extra = 0;
        bool more = true;
        try {
            mSync.SyncBytes(&extra, 1);
        } catch (const Kavo::DataReaderException&) {
            // Running out of data is the good outcome here, so it must be caught on the spot; in
            // ReadBody the same exception would be reported as a truncated body.
            more = false;
        }
        Require(!more, "bytes left over after the record");
    }

private:
    void Bytes(std::string& text, int32_t length) {
        // The string needs its full length before its buffer is filled. When writing, the length
        // came from the string itself.
        if (Reading()) text.assign(static_cast<size_t>(length), '\0');
        if (length > 0) mSync.SyncBytes(text.data(), static_cast<size_t>(length));
    }

    Kavo::DataSync mSync;
};

// Gives a reader fresh default items to fill and leaves a writer's items alone. Call it with a
// number that Count has already bounded, so that a damaged file cannot ask for a huge array.
template <typename T>
void Resize(CompiledSync& sync, std::vector<T>& items, int32_t count) {
    if (sync.Reading()) items.assign(static_cast<size_t>(count), T{});
}

// --- reanimation -------------------------------------------------------------------------------------------------

void SyncIndex(CompiledSync& sync, uint16_t& index, size_t limit, const char* what) {
    // The index refers to a name table of the same definition, which therefore has to be complete
    // before any frame is synced. The no-index value is exempt from the limit.
    sync.U16(index);
    CompiledSync::Require(index == kReanimNoIndex || index < limit, std::string(what) + " index past the names");
}

// Stores a frame as its differences from the one before. An unchanged frame is the single byte 0;
// a change of x alone is mask 0x01 plus four bytes; a change of image alone is mask 0x80, second
// mask 0x02 and a two-byte index.
void SyncFrame(CompiledSync& sync, ReanimTransform& frame, const ReanimTransform& before, const ReanimDefinition& def) {
    uint8_t mask = 0;
    uint8_t mask2 = 0;
    if (!sync.Reading()) {
        mask |= frame.x != before.x ? kHasX : 0;
        mask |= frame.y != before.y ? kHasY : 0;
        mask |= frame.kx != before.kx ? kHasKx : 0;
        mask |= frame.ky != before.ky ? kHasKy : 0;
        mask |= frame.sx != before.sx ? kHasSx : 0;
        mask |= frame.sy != before.sy ? kHasSy : 0;
        mask |= frame.alpha != before.alpha ? kHasAlpha : 0;
        mask2 |= frame.frame != before.frame ? kHasFrame : 0;
        mask2 |= frame.image != before.image ? kHasImage : 0;
        mask2 |= frame.font != before.font ? kHasFont : 0;
        mask2 |= frame.text != before.text ? kHasText : 0;
        // Has to follow the lines that fill the second mask, because it depends on whether any of
        // their bits is set.
        mask |= mask2 != 0 ? kHasSecondMask : 0;
    }
    sync.U8(mask);
    if (mask & kHasSecondMask) {
        sync.U8(mask2);
        CompiledSync::Require(mask2 <= 0x0F, "unknown bits in a frame's second mask");
    }
    // Fields without a mask bit keep the previous frame's value. A writer skips this, or it would
    // overwrite the very values it is about to store.
    if (sync.Reading()) frame = before;
    if (mask & kHasX) sync.F32(frame.x, "x");
    if (mask & kHasY) sync.F32(frame.y, "y");
    if (mask & kHasKx) sync.F32(frame.kx, "kx");
    if (mask & kHasKy) sync.F32(frame.ky, "ky");
    if (mask & kHasSx) sync.F32(frame.sx, "sx");
    if (mask & kHasSy) sync.F32(frame.sy, "sy");
    if (mask & kHasAlpha) sync.F32(frame.alpha, "alpha");
    if (mask2 & kHasFrame) {
        sync.I16(frame.frame);
        CompiledSync::Require(frame.frame == -1 || frame.frame == 0, "a frame is neither -1 nor 0");
    }
    if (mask2 & kHasImage) SyncIndex(sync, frame.image, def.imageNames.size(), "image");
    if (mask2 & kHasFont) SyncIndex(sync, frame.font, def.fontNames.size(), "font");
    if (mask2 & kHasText) SyncIndex(sync, frame.text, def.texts.size(), "text");
}

// The frame that the first frame of a track is compared with. Both directions rely on it, so
// changing a value here changes what existing files decode to. A first frame at 0, 0 with scale
// and alpha 1 needs no bits for those fields.
ReanimTransform FirstFrameDefaults() {
    ReanimTransform t;
    t.x = t.y = t.kx = t.ky = 0.0f;
    t.sx = t.sy = t.alpha = 1.0f;
    t.frame = 0;
    return t;
}

void SyncReanim(CompiledSync& sync, ReanimDefinition& def) {
    sync.F32(def.fps, "fps");
    CompiledSync::Require(def.fps > 0.0f && def.fps <= kMaxFps, "fps out of range");
    // Stored once for the whole definition; the tracks carry no frame count of their own.
    const int32_t frames = sync.Count(def.frameCount, 2, 1, kMaxFrames, "frame count");
    def.frameCount = frames;
    // The track count sits ahead of the name tables in the body, although the tracks themselves
    // follow after them.
    const int32_t tracks = sync.Count(static_cast<int32_t>(def.tracks.size()), 2, 1, kMaxTracks, "track count");
    const int32_t images =
        sync.Count(static_cast<int32_t>(def.imageNames.size()), 2, 0, kMaxImageNames, "image name count");
    // Image names, font names and texts are filled before the tracks because SyncFrame checks its
    // indices against the sizes of these tables.
    Resize(sync, def.imageNames, images);
    for (std::string& name : def.imageNames) sync.Name(name, 1, kMaxNameLength, "image name");
    const int32_t fonts =
        sync.Count(static_cast<int32_t>(def.fontNames.size()), 2, 0, kMaxFontNames, "font name count");
    Resize(sync, def.fontNames, fonts);
    for (std::string& name : def.fontNames) sync.Name(name, 1, kMaxNameLength, "font name");
    const int32_t texts = sync.Count(static_cast<int32_t>(def.texts.size()), 2, 0, kMaxTexts, "text count");
    Resize(sync, def.texts, texts);
    for (std::string& text : def.texts) sync.Text(text);
    Resize(sync, def.tracks, tracks);
    for (ReanimTrackDefinition& track : def.tracks) {
        sync.Name(track.name, 1, kMaxNameLength, "track name");
        // Tested only when writing, where a track of another length would shift everything after
        // it in the body. When reading, the track is still empty here and gets its length from the
        // next line.
        CompiledSync::Require(sync.Reading() || static_cast<int32_t>(track.frames.size()) == frames,
                              "a track's frames differ from the frame count");
        Resize(sync, track.frames, frames);
        // Each track starts again from the defaults, so no difference reaches across from one
        // track to the next.
        ReanimTransform before = FirstFrameDefaults();
        for (ReanimTransform& frame : track.frames) {
            SyncFrame(sync, frame, before, def);
            // Taken after the sync, when the frame is complete with its inherited fields.
            before = frame;
        }
        // The id is not in the file; it is derived from the name on loading.
        if (sync.Reading()) track.id = ReanimTrackId(track.name);
    }
    sync.Done();
}

// --- particle effects and trails ---------------------------------------------------------------------------------

void SyncTrack(CompiledSync& sync, ParticleTrack& track) {
    // A track without nodes is valid and takes one byte. Each node adds 14: three floats, the
    // curve and the spare byte.
    const int32_t count = sync.Count(static_cast<int32_t>(track.nodes.size()), 1, 0, kMaxNodes, "node count");
    Resize(sync, track.nodes, count);
    float previous = 0.0f;
    for (ParticleTrackNode& node : track.nodes) {
        sync.F32(node.time, "node time");
        CompiledSync::Require(node.time >= 0.0f && node.time <= 1.0f, "node time outside 0-1");
        // Equal neighbours are allowed: 0, 0.5, 0.5, 1 passes, while 0.5, 0.4 fails.
        CompiledSync::Require(node.time >= previous, "node times not ascending");
        previous = node.time;
        sync.F32(node.low, "node low");
        sync.F32(node.high, "node high");
        sync.U8(node.curve);
        CompiledSync::Require(node.curve <= kMaxCurve, "unknown curve");
        // Written as 0 and required to be 0 on reading, so a file with anything else in this place
        // is refused.
        uint8_t spare = 0;
        sync.U8(spare);
        CompiledSync::Require(spare == 0, "a node's spare byte is not 0");
    }
}

void SyncEmitter(CompiledSync& sync, EmitterDefinition& emitter) {
    sync.Name(emitter.name, 1, kMaxEmitterNameLength, "emitter name");
    // Unlike the emitter's name, the image id may be empty.
    sync.Name(emitter.imageName, 0, kMaxNameLength, "image id");
    sync.U8(emitter.cols);
    sync.U8(emitter.rows);
    CompiledSync::Require(emitter.cols >= 1 && emitter.cols <= kMaxCels, "cols out of range");
    CompiledSync::Require(emitter.rows >= 1 && emitter.rows <= kMaxCels, "rows out of range");
    sync.I16(emitter.cel);
    // Needs cols and rows already synced and checked. With 4 cols and 2 rows, -1 to 7 are
    // accepted.
    CompiledSync::Require(emitter.cel >= -1 && emitter.cel < emitter.cols * emitter.rows, "cel out of range");
    uint8_t animated = emitter.animated ? 1 : 0;
    sync.U8(animated);
    CompiledSync::Require(animated <= 1, "animated is neither 0 nor 1");
    emitter.animated = animated != 0;
    auto shape = static_cast<uint8_t>(emitter.shape);
    sync.U8(shape);
    // Checked as a plain number before the cast, so an unknown value never becomes an
    // EmitterShape.
    CompiledSync::Require(shape < kEmitterShapeCount, "unknown shape");
    emitter.shape = static_cast<EmitterShape>(shape);
    sync.U32(emitter.flags);
    // The shift drops the known low bits; whatever remains is a bit this version does not know.
    CompiledSync::Require(emitter.flags >> kParticleFlagCount == 0, "unknown flag bits");
    // No count is stored for these tracks, so their number and order are part of the format. The
    // fields below do carry a count.
    for (ParticleTrack& track : emitter.tracks) SyncTrack(sync, track);
    const int32_t fields = sync.Count(static_cast<int32_t>(emitter.fields.size()), 1, 0, kMaxFields, "field count");
    Resize(sync, emitter.fields, fields);
    for (ParticleField& field : emitter.fields) {
        auto type = static_cast<uint8_t>(field.type);
        sync.U8(type);
        CompiledSync::Require(type < kParticleFieldTypeCount, "unknown field type");
        field.type = static_cast<ParticleFieldType>(type);
        SyncTrack(sync, field.x);
        SyncTrack(sync, field.y);
    }
}

void SyncParticles(CompiledSync& sync, ParticleDefinition& def) {
    // An effect needs at least one emitter.
    const int32_t emitters = sync.Count(static_cast<int32_t>(def.emitters.size()), 1, 1, kMaxEmitters, "emitter count");
    Resize(sync, def.emitters, emitters);
    for (EmitterDefinition& emitter : def.emitters) SyncEmitter(sync, emitter);
    sync.Done();
}

void SyncTrail(CompiledSync& sync, TrailDefinition& def) {
    sync.Name(def.imageName, 0, kMaxNameLength, "image id");
    sync.U8(def.maxPoints);
    CompiledSync::Require(def.maxPoints >= kMinTrailPoints && def.maxPoints <= kMaxTrailPoints, "points out of range");
    sync.F32(def.minPointDistance, "minimum distance");
    // Zero is allowed; F32 has already refused infinities and NaN.
    CompiledSync::Require(def.minPointDistance >= 0.0f, "negative minimum distance");
    sync.U32(def.duration);
    sync.U32(def.flags);
    // Only bit 0 may be set.
    CompiledSync::Require(def.flags <= 1, "unknown flag bits");
    SyncTrack(sync, def.widthOverLength);
    SyncTrack(sync, def.alphaOverLength);
    SyncTrack(sync, def.widthOverTime);
    SyncTrack(sync, def.alphaOverTime);
    sync.Done();
}

// --- the two entry points ----------------------------------------------------------------------------------------

template <typename Record, typename Routine>
bool ReadBody(const uint8_t* data, size_t size, Record& out, std::string& reason, Routine routine) {
    Kavo::DataReader reader;
    reader.OpenMemory(data, size, false);
    CompiledSync sync(reader);
    // Filled apart from the caller's record, which stays as it was if the routine throws halfway.
    Record record;
    try {
        routine(sync, record);
    } catch (const BoundError& error) {
        reason = error.what();
        return false;
    } catch (const Kavo::DataReaderException&) {
        reason = "truncated";
        return false;
    }
    out = std::move(record);
    return true;
}

template <typename Record, typename Routine>
bool EncodeBody(const Record& record, CompiledKind kind, std::vector<uint8_t>& bytes, std::string& reason,
                Routine routine) {
    Kavo::DataWriter writer;
    writer.OpenMemory();
    CompiledSync sync(writer);
    Record copy = record;  // the routine takes its record by reference in both directions
    try {
        routine(sync, copy);
    } catch (const BoundError& error) {
        reason = error.what();
        return false;
    }
    std::vector<uint8_t> body(writer.GetDataPtr(), writer.GetDataPtr() + writer.GetDataLen());
    // The same bounds that UnwrapCompiled applies, so a body too large to load is refused before
    // it is wrapped.
    if (body.empty() || body.size() > kCompiledMaxBody) {
        reason = "body length out of range";
        return false;
    }
    bytes = WrapCompiled(kind, body);
    return true;
}

// Reads little-endian on any host. The caller must have made sure that four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Counterpart of ReadU32: 0x01020304 is appended as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

template <typename Record, typename BodyReader>
bool ReadFile(const uint8_t* data, size_t size, const std::string& file, CompiledKind kind, Record& out,
              std::string& error, BodyReader bodyReader) {
    std::vector<uint8_t> body;
    std::string reason;
    // The body is parsed only once the wrapper has passed its checks. Whichever step fails leaves
    // its reason, and the file name is put in front of it.
    if (!UnwrapCompiled(data, size, kind, body, reason) || !bodyReader(body.data(), body.size(), out, reason)) {
        error = file + ": " + reason;
        return false;
    }
    return true;
}

// Takes the outcome of the encoding as well, so the three writers share one error path. After a
// failed encoding the file on disk is not touched.
bool WriteFile(const std::string& path, bool encoded, const std::vector<uint8_t>& bytes, const std::string& reason,
               std::string& error) {
    if (!encoded) {
        error = path + ": " + reason;
        return false;
    }
    if (!Kavo::ReplaceFile(path, bytes.data(), bytes.size())) {
        error = path + ": cannot write the file";
        return false;
    }
    return true;
}

}  // namespace

// Keeps any folders within the name: "a/b" becomes "compiled/a/b.compiled".
std::string CompiledPathFor(const std::string& file) {
    return "compiled/" + file + ".compiled";
}

std::vector<uint8_t> WrapCompiled(CompiledKind kind, const std::vector<uint8_t>& body) {
    // Worst-case size for the buffer. compress2 takes the variable as the capacity and leaves the
    // real length in it, to which the buffer is then cut.
    uLongf streamLength = compressBound(static_cast<uLong>(body.size()));
    std::vector<uint8_t> stream(streamLength);
    // Level 9 and zlib's defaults everywhere else: the same body always gives the same bytes.
    compress2(stream.data(), &streamLength, body.data(), static_cast<uLong>(body.size()), Z_BEST_COMPRESSION);
    stream.resize(streamLength);
    // Little-endian header: magic at 0, version at 4, kind at 6, body length at 8, stream length
    // at 12, CRC at 16, and the stream from 20. UnwrapCompiled reads the same offsets, so the two
    // must change together.
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    out.push_back(static_cast<uint8_t>(kCompiledVersion));
    out.push_back(static_cast<uint8_t>(kCompiledVersion >> 8));
    out.push_back(static_cast<uint8_t>(kind));
    out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(kind) >> 8));
    PutU32(out, static_cast<uint32_t>(body.size()));
    PutU32(out, static_cast<uint32_t>(stream.size()));
    // Taken over the uncompressed body, so it also vouches for the result of inflating.
    PutU32(out, static_cast<uint32_t>(crc32(0L, body.data(), static_cast<uInt>(body.size()))));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

bool UnwrapCompiled(const uint8_t* data, size_t size, CompiledKind kind, std::vector<uint8_t>& body,
                    std::string& reason) {
    // Must come first: the checks below read the header at fixed offsets.
    if (size < kCompiledHeaderSize) {
        reason = "truncated header";
        return false;
    }
    if (std::memcmp(data, kMagic, 4) != 0) {
        reason = "not a compiled effect (wrong magic)";
        return false;
    }
    const auto version = static_cast<uint16_t>(data[4] | data[5] << 8);
    if (version != kCompiledVersion) {
        reason = "version " + std::to_string(version) + " is not 1";
        return false;
    }
    const auto fileKind = static_cast<uint16_t>(data[6] | data[7] << 8);
    // Bodies carry no type mark of their own, so this is what keeps a trail, say, from being
    // parsed as a reanimation.
    if (fileKind != static_cast<uint16_t>(kind)) {
        reason =
            "kind " + std::to_string(fileKind) + " where " + std::to_string(static_cast<int>(kind)) + " was expected";
        return false;
    }
    const uint32_t bodyLength = ReadU32(data + 8);
    const uint32_t storedLength = ReadU32(data + 12);
    const uint32_t crc = ReadU32(data + 16);
    // Bounds the length before a buffer of that size is allocated.
    if (bodyLength < 1 || bodyLength > kCompiledMaxBody) {
        reason = "body length out of range";
        return false;
    }
    // An exact match, so a file cut short and one with extra bytes at the end both fail here.
    if (storedLength != size - kCompiledHeaderSize) {
        reason = "stored length " + std::to_string(storedLength) + " is not the " +
                 std::to_string(size - kCompiledHeaderSize) + " bytes after the header";
        return false;
    }
    std::vector<uint8_t> out(bodyLength);
    // Zeroed fields make zlib use its default allocators and start without input.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        reason = "cannot start inflating";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data + kCompiledHeaderSize);
    stream.avail_in = storedLength;
    stream.next_out = out.data();
    stream.avail_out = bodyLength;
    // One call is enough, as all the input and room for the whole body are at hand.
    const int result = inflate(&stream, Z_FINISH);
    // The stream has to end, fill the body and use up its input, all three. If the header says 100
    // bytes and the stream yields 90, avail_out is still 10 and the file is refused.
    const bool whole = result == Z_STREAM_END && stream.avail_out == 0 && stream.avail_in == 0;
    // Placed ahead of the failure return so that zlib's state is released on both paths.
    inflateEnd(&stream);
    if (!whole) {
        // Z_BUF_ERROR can mean that the body buffer was full before the stream ended, which is a
        // wrong length rather than damaged data.
        reason = result == Z_STREAM_END || result == Z_BUF_ERROR ? "the stream does not inflate to the body length"
                                                                 : "damaged zlib stream";
        return false;
    }
    if (static_cast<uint32_t>(crc32(0L, out.data(), bodyLength)) != crc) {
        reason = "CRC mismatch";
        return false;
    }
    body = std::move(out);
    return true;
}

// The body readers take an already inflated body without a header; the ReadCompiled functions
// below take the whole file.
bool ReadReanimBody(const uint8_t* data, size_t size, ReanimDefinition& out, std::string& reason) {
    return ReadBody(data, size, out, reason, SyncReanim);
}
bool ReadParticlesBody(const uint8_t* data, size_t size, ParticleDefinition& out, std::string& reason) {
    return ReadBody(data, size, out, reason, SyncParticles);
}
bool ReadTrailBody(const uint8_t* data, size_t size, TrailDefinition& out, std::string& reason) {
    return ReadBody(data, size, out, reason, SyncTrail);
}

// The kind and the body reader passed here must belong together, since the kind in the header is
// all that selects the layout.
bool ReadCompiledReanim(const uint8_t* data, size_t size, const std::string& file, ReanimDefinition& out,
                        std::string& error) {
    return ReadFile(data, size, file, CompiledKind::Reanimation, out, error, ReadReanimBody);
}
bool ReadCompiledParticles(const uint8_t* data, size_t size, const std::string& file, ParticleDefinition& out,
                           std::string& error) {
    return ReadFile(data, size, file, CompiledKind::ParticleEffect, out, error, ReadParticlesBody);
}
bool ReadCompiledTrail(const uint8_t* data, size_t size, const std::string& file, TrailDefinition& out,
                       std::string& error) {
    return ReadFile(data, size, file, CompiledKind::Trail, out, error, ReadTrailBody);
}

// Gives the complete file contents in memory, header included. On failure bytes keeps its old
// contents and reason says which bound was broken.
bool EncodeCompiledReanim(const ReanimDefinition& definition, std::vector<uint8_t>& bytes, std::string& reason) {
    return EncodeBody(definition, CompiledKind::Reanimation, bytes, reason, SyncReanim);
}
bool EncodeCompiledParticles(const ParticleDefinition& definition, std::vector<uint8_t>& bytes, std::string& reason) {
    return EncodeBody(definition, CompiledKind::ParticleEffect, bytes, reason, SyncParticles);
}
bool EncodeCompiledTrail(const TrailDefinition& definition, std::vector<uint8_t>& bytes, std::string& reason) {
    return EncodeBody(definition, CompiledKind::Trail, bytes, reason, SyncTrail);
}

// The encoding result is handed on unchecked because WriteFile tests it first and turns the reason
// into an error that starts with the path.
bool WriteCompiledReanim(const std::string& path, const ReanimDefinition& definition, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string reason;
    const bool encoded = EncodeCompiledReanim(definition, bytes, reason);
    return WriteFile(path, encoded, bytes, reason, error);
}
bool WriteCompiledParticles(const std::string& path, const ParticleDefinition& definition, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string reason;
    const bool encoded = EncodeCompiledParticles(definition, bytes, reason);
    return WriteFile(path, encoded, bytes, reason, error);
}
bool WriteCompiledTrail(const std::string& path, const TrailDefinition& definition, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string reason;
    const bool encoded = EncodeCompiledTrail(definition, bytes, reason);
    return WriteFile(path, encoded, bytes, reason, error);
}
