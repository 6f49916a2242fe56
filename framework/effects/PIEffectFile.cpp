// The particle-effect file: one field list per record, read by the loader and written by the baker.

#include "framework/effects/PIEffectFile.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "framework/app/KavoAppBase.h"
#include "framework/effects/PIEffect.h"
#include "framework/effects/PIFileSync.h"
#include "framework/foundation/Log.h"
#include "framework/foundation/StringUtils.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/images/MemoryImage.h"

namespace Kavo {

namespace {

// A compact curve opens with one flags byte: bits 0-2 hold the key count, bit 3 smooth, bit 4 a
// first time of zero, bits 5-6 the first value's code. Two smooth keys starting at time 0 with
// value 1.0 give 0x02 | 0x08 | 0x10 | 0x40 = 0x5A.
constexpr uint8_t kCountMask = 0x07;
constexpr uint8_t kCountFollows = 0x07;
// Seven is taken as the escape for a count stored separately, so six is the largest count the
// flags byte can hold itself.
constexpr int32_t kMaxFlagCount = 6;
constexpr uint8_t kSmoothBit = 0x08;
constexpr uint8_t kZeroFirstTimeBit = 0x10;
constexpr int32_t kFirstValueShift = 5;
constexpr int32_t kSmoothKeyFlag = 0x01;  // tagged keys: the bit is clear on a smooth track
constexpr int32_t kRawAlphaBits = 8;
constexpr int32_t kEmitterUnusedBytes = 56;
constexpr int32_t kParticleTypeUnusedBytes = 64;

/// Reads a value-curve key's class: frame keys store whole-frame times, over-life keys fractions.
const std::string kFrameKeyClass = "CDataKey";
const std::string kLifeKeyClass = "CDataOverLifeKey";

/// The first-key value stored in the flags instead of the data: 0.0, 1.0 and 2.0.
int32_t FirstValueCode(float value) {
    // SyncPIValueCurve turns a code back into a value as code - 1, so the codes must stay in step
    // with the values. The comparison is exact: 0.999 gets no code.
    if (value == 0.0f) return 1;
    if (value == 1.0f) return 2;
    if (value == 2.0f) return 3;
    // Zero means the value is not coded and follows in the data as a float.
    return 0;
}

TPoint<float> TangentOf(const std::vector<TPoint<float>>& controls, size_t index, TPoint<float> key) {
    // Control points are absolute while the file stores offsets from the key. An index past the
    // end gives a zero offset, which is what a curve without control points writes in the tagged
    // form.
    if (index >= controls.size()) return {};
    return {controls[index].x - key.x, controls[index].y - key.y};
}

/// Tangent slots of key i: its in-tangent is control 2i - 1 (none for key 0), its out-tangent control 2i.
void SyncKeyTangents(PIFileSync& s, std::vector<TPoint<float>>& controls, size_t i, TPoint<float> key, bool keepIn) {
    // Key 0 has no in-tangent but still takes up its two floats, so the record has the same four
    // floats for any key.
    TPoint<float> in = i > 0 ? TangentOf(controls, 2 * i - 1, key) : TPoint<float>{};
    TPoint<float> out = TangentOf(controls, 2 * i, key);
    s.Float(in.x);
    s.Float(in.y);
    s.Float(out.x);
    s.Float(out.y);
    if (!s.Reading()) return;
    // The in control goes before the out control, which yields the 2i - 1 and 2i slots on reading:
    // key 0 adds one point and later keys two, so n keys end with 2n - 1 points.
    if (i > 0 && keepIn) controls.push_back({key.x + in.x, key.y + in.y});
    controls.push_back({key.x + out.x, key.y + out.y});
}

void FinishValueCurve(PIValueCurve& curve, bool smooth) {
    // Two unsmoothed keys of equal value describe a constant, so one key is enough. With smooth
    // keys the tangents could still bend the curve between them, so both stay.
    if (!smooth && curve.mKeys.size() == 2 && curve.mKeys[0].mValue == curve.mKeys[1].mValue) curve.mKeys.pop_back();
    // The writer takes a curve for smooth when it has control points, so leftovers from straight
    // keys must not remain.
    if (!smooth) curve.mControlPoints.clear();
    if (smooth && curve.mKeys.size() > 1) curve.BuildPath();
}

}  // namespace

void SyncPIValueCurve(PIFileSync& s, PIValueCurve& curve, bool overLife) {
    const bool reading = s.Reading();
    if (reading) curve.Clear();
    // Smoothness is not a field of its own: it is inferred from control points being present on a
    // curve of at least two keys.
    bool smooth = !curve.mControlPoints.empty() && curve.mKeys.size() > 1;
    int32_t count = static_cast<int32_t>(curve.mKeys.size());
    if (s.Compact()) {
        uint8_t flags = 0;
        // On a read the flags stay zero until the byte arrives, and what was computed above from
        // the curve is replaced by what the file says.
        if (!reading) {
            flags = static_cast<uint8_t>(count <= kMaxFlagCount ? count : kCountFollows);
            if (smooth) flags |= kSmoothBit;
            if (count > 0 && curve.mKeys[0].mTime == 0.0f) flags |= kZeroFirstTimeBit;
            if (count > 0) flags |= static_cast<uint8_t>(FirstValueCode(curve.mKeys[0].mValue) << kFirstValueShift);
        }
        s.Byte(flags);
        // Both directions take the count from the flags, so on writing a curve of nine keys has 7
        // here for a moment.
        count = flags & kCountMask;
        if (count == kCountFollows) {
            // Brings the true count back before it is written; on a read this value is only a
            // placeholder that the int16 overwrites.
            count = static_cast<int32_t>(curve.mKeys.size());
            s.Int16(count);
        }
        if (count < 0) count = 0;
        // A smooth bit on a single key is ignored, and no tangents are then expected in the data.
        // The writer agrees, since it sets the bit only for two keys or more.
        smooth = count > 1 && (flags & kSmoothBit) != 0;
        for (int32_t i = 0; i < count; ++i) {
            // The key is added before its fields are synced, so that the reference below names an
            // element that exists in both directions.
            if (reading) curve.mKeys.push_back({});
            PIValueKey& key = curve.mKeys[i];
            // Only the first key can have its time left out; later keys store theirs even when it
            // is zero.
            if (!(i == 0 && (flags & kZeroFirstTimeBit) != 0)) s.Float(key.mTime);
            const int32_t code = (flags >> kFirstValueShift) & 3;
            if (i == 0 && code != 0) {
                // Nothing is read or written for the value here: code 3 stands for 2.0. On
                // writing, this assigns the value the key already has.
                key.mValue = static_cast<float>(code - 1);
            } else {
                s.Float(key.mValue);
            }
            // The flags byte has already told the reader whether tangents exist, so straight
            // curves spend no bytes on them. The tagged form below stores them for straight keys
            // too.
            if (smooth) SyncKeyTangents(s, curve.mControlPoints, i, {key.mTime, key.mValue}, true);
        }
        if (reading) FinishValueCurve(curve, smooth);
        return;
    }
    s.Int16(count);
    if (count < 0) count = 0;
    bool anySmooth = false;
    // A working copy: writing only looks tangents up in it, while reading empties it and fills it
    // key by key.
    std::vector<TPoint<float>> controls = curve.mControlPoints;
    if (reading) controls.clear();
    for (int32_t i = 0; i < count; ++i) {
        if (reading) curve.mKeys.push_back({});
        PIValueKey& key = curve.mKeys[i];
        // On a read the class found in the file decides how the time is stored; overLife only
        // selects the class to write.
        const std::string keyClass = s.TagOf(overLife ? kLifeKeyClass : kFrameKeyClass);
        if (reading && keyClass != kFrameKeyClass && keyClass != kLifeKeyClass) {
            // The error is recorded and the loop goes on. The key added above stays in the list
            // without tangents, which the size check after the loop detects.
            s.SetError("CDataKey or CDataOverLifeKey expected");
            continue;
        }
        if (keyClass == kFrameKeyClass) {
            // The cast drops the fraction, so a time of 12.7 becomes 12, both in the file and in
            // the key, as the assignment below runs in both directions.
            int32_t whole = static_cast<int32_t>(key.mTime);
            s.Int32(whole);
            key.mTime = static_cast<float>(whole);
        } else {
            s.Float(key.mTime);
        }
        s.Float(key.mValue);
        SyncKeyTangents(s, controls, i, {key.mTime, key.mValue}, true);
        s.Unused(4);
        // When writing, the keys of one curve all get the same flag. When reading, this initial
        // value is overwritten.
        int32_t keyFlags = smooth ? 0 : kSmoothKeyFlag;
        s.Int32(keyFlags);
        // One smooth key is enough to make the whole curve smooth, because the curve keeps a
        // single list of control points.
        if ((keyFlags & kSmoothKeyFlag) == 0) anySmooth = true;
    }
    if (!reading) return;
    curve.mControlPoints = std::move(controls);
    // A key of the wrong class left its tangents unread, so the control list no longer lines up with the keys.
    if (curve.mControlPoints.size() + 1 < 2 * curve.mKeys.size()) anySmooth = false;
    FinishValueCurve(curve, anySmooth && count > 1);
}

void SyncPIPointCurve(PIFileSync& s, PIPointCurve& curve) {
    const bool reading = s.Reading();
    if (reading) curve.Clear();
    int32_t count = static_cast<int32_t>(curve.mKeys.size());
    s.Int16(count);
    if (count < 0) count = 0;
    // This matters for writing; a read gets its answer from the bool below in the compact form, or
    // from the key flags in the tagged form.
    bool smooth = !curve.mControlPoints.empty() && count > 1;
    // With fewer than two keys the bool is absent from the data, so both directions must test the
    // same count before touching it.
    if (s.Compact() && count > 1) s.Bool(smooth);
    bool anySmooth = false;
    std::vector<TPoint<float>> controls = curve.mControlPoints;
    if (reading) controls.clear();
    for (int32_t i = 0; i < count; ++i) {
        if (reading) curve.mKeys.push_back({});
        PIPointKey& key = curve.mKeys[i];
        s.Tag("CKey");
        // Point keys store whole frames in both forms, unlike value keys, whose compact form keeps
        // a float time.
        int32_t whole = static_cast<int32_t>(key.mTime);
        s.Int32(whole);
        key.mTime = static_cast<float>(whole);
        s.Float(key.mX);
        s.Float(key.mY);
        // The tagged form has tangents on straight keys as well, so they must be consumed there
        // whether or not they end up being used.
        if (smooth || !s.Compact()) SyncKeyTangents(s, controls, i, {key.mX, key.mY}, true);
        if (!s.Compact()) {
            s.Unused(4);
            int32_t keyFlags = smooth ? 0 : kSmoothKeyFlag;
            s.Int32(keyFlags);
            if ((keyFlags & kSmoothKeyFlag) == 0) anySmooth = true;
        }
    }
    if (!reading) return;
    // The tagged form reveals smoothness only through the flags of its keys, so it cannot be
    // settled until they have all been read.
    if (!s.Compact()) smooth = anySmooth;
    curve.mControlPoints = std::move(controls);
    // Unlike value curves, two equal point keys are both kept; only the control points are dropped
    // when the path is not smooth.
    if (smooth && count > 1) {
        curve.BuildPath();
    } else {
        curve.mControlPoints.clear();
    }
}

namespace {

// A plainer layout than SyncPIPointCurve: no tangents and no smooth flag in either form. A
// negative count leaves the list empty because the loop does not run.
void SyncPointKeys(PIFileSync& s, PIPointCurve& curve) {
    if (s.Reading()) curve.Clear();
    int32_t count = static_cast<int32_t>(curve.mKeys.size());
    s.Int16(count);
    for (int32_t i = 0; i < count; ++i) {
        if (s.Reading()) curve.mKeys.push_back({});
        PIPointKey& key = curve.mKeys[i];
        s.Tag("CPointKey");
        int32_t whole = static_cast<int32_t>(key.mTime);
        s.Int32(whole);
        key.mTime = static_cast<float>(whole);
        s.Float(key.mX);
        s.Float(key.mY);
    }
}

/// A list whose count the file stores as an int16 before its records; a negative count reads nothing.
template <typename Item, typename SyncItem>
void SyncList(PIFileSync& s, std::vector<Item>& items, SyncItem syncItem) {
    // On a read the size is only a starting value that the stored count replaces.
    int32_t count = static_cast<int32_t>(items.size());
    s.Int16(count);
    if (count < 0) count = 0;
    // Old items go before reading, so the list ends up holding just what the file lists.
    if (s.Reading()) items.clear();
    for (int32_t i = 0; i < count; ++i) {
        // Items are added one at a time as their records are read, so a large count in a short
        // file does not allocate the whole list ahead. A reference passed to syncItem holds only
        // until the next item is added.
        if (s.Reading()) items.emplace_back();
        syncItem(items[i]);
    }
}

/// Emitter, deflector and blocker points: two unused floats, then the keys.
void SyncScenePoints(PIFileSync& s, std::vector<PIPointCurve>& points) {
    SyncList(s, points, [&](PIPointCurve& point) {
        s.Tag("CEPoint");
        s.Unused(8);
        SyncPointKeys(s, point);
    });
}

}  // namespace

/// Reads or writes one file. Reading also does the work that belongs to it alone: marks, images, cels, tables,
/// removal of what nothing refers to, and the effect's trailer fields.
class PIEffectReader {
public:
    // The definition is bound by reference, so effect.mDef must be set before construction and
    // must not be replaced while the reader lives.
    PIEffectReader(PIEffect& effect, PIFileSync& s) : mEffect(effect), mDef(*effect.mDef), mSync(s) {}

    void SyncFile();
    void RemoveUnused();
    std::vector<SharedImageHandle> mMasks;  // one per emitter definition, in reading order

private:
    void SyncTexture(PIMultiTexture& texture);
    void ReadRawImage(PIMultiTexture& texture, int32_t index);
    void CutTexture(PIMultiTexture& texture);
    void SyncEmitterType(PIEmitterType& type, int32_t index);
    void SyncParticleType(PIParticleType& type);
    void FinishParticleType(PIParticleType& type);
    void SyncLayer(PILayerDef& layer);
    void SyncEmitter(PIEmitterDef& emitter);
    void SyncDeflector(PIDeflectorDef& deflector);
    void SyncBlocker(PIBlockerDef& blocker);
    void SyncForce(PIForceDef& force);
    void SyncTrailer();
    void MarkType(int32_t index);
    // Emitter types are complete before the first layer is read, so a range check is enough to
    // tell whether an emitter's index names a real type.
    bool ValidType(int32_t index) const {
        return index >= 0 && index < static_cast<int32_t>(mDef.mEmitterTypes.size());
    }

    PIEffect& mEffect;
    PIEffectDef& mDef;
    PIFileSync& mSync;
    // Counts raw images across all textures of the file, which gives every one its own
    // shared-image name.
    int32_t mRawCounter = 0;
    // Runs parallel to mDef.mEmitterTypes and is filled only on a read; RemoveUnused looks it up
    // by the same index.
    std::vector<bool> mTypeUsed;
    std::map<int32_t, int32_t> mTypeObject;  // writing the tagged form: type index -> object number
    std::vector<bool> mTextureUsed;
};

// The order of the calls is the file format, and the references need it too: particle types copy
// the cels of textures, and emitters name types, so textures come first, then types, then layers.
void PIEffectReader::SyncFile() {
    PIFileSync& s = mSync;
    s.Str(mEffect.mHeader);
    if (s.Compact()) {
        s.Int32(mEffect.mVersion);
        // Setting an error does not stop the read. It goes on to the end, and LoadEffectFromBytes
        // reports the failure afterwards.
        if (mEffect.mVersion < 0) s.SetError("PPF version too old");
    }
    s.Str(mEffect.mNotes);

    // When reading, the definition's lists must start out empty: records are appended but
    // addressed by i, so leftovers would be synced in their place. LoadEffectFromBytes clears them
    // first.
    int32_t textureCount = static_cast<int32_t>(mDef.mTextures.size());
    s.Int16(textureCount);
    if (textureCount < 0) textureCount = 0;
    for (int32_t i = 0; i < textureCount; ++i) {
        if (s.Reading()) {
            mDef.mTextures.push_back(std::make_unique<PIMultiTexture>());
            mTextureUsed.push_back(false);
        }
        SyncTexture(*mDef.mTextures[i]);
    }
    int32_t typeCount = static_cast<int32_t>(mDef.mEmitterTypes.size());
    s.Int16(typeCount);
    if (typeCount < 0) typeCount = 0;
    for (int32_t i = 0; i < typeCount; ++i) {
        if (s.Reading()) {
            mDef.mEmitterTypes.push_back(std::make_unique<PIEmitterType>());
            // Grows together with the type list; MarkType and RemoveUnused index it without a
            // check.
            mTypeUsed.push_back(false);
        }
        SyncEmitterType(*mDef.mEmitterTypes[i], i);
    }
    SyncList(s, mDef.mLayers, [&](PILayerDef& layer) { SyncLayer(layer); });
    // Marks come only from emitters, so unused types are not known until the last layer is in. If
    // the data ends early the exception skips this step, and the caller empties the lists.
    if (s.Reading()) RemoveUnused();
    SyncTrailer();
}

// The two forms differ most here: the compact one names an image file to be cut into cels, the
// tagged one carries the pixels of its cels inside the file.
void PIEffectReader::SyncTexture(PIMultiTexture& texture) {
    PIFileSync& s = mSync;
    s.Tag("CMultiTexture");
    s.Str(texture.mName);
    s.Int16(texture.mCelCount);
    if (s.Compact()) {
        s.Int16(texture.mRows);
        s.Bool(texture.mPadded);
        s.Str(texture.mFileName);
        if (s.Reading()) CutTexture(texture);
        return;
    }
    if (s.Reading()) {
        texture.mPadded = false;
        if (texture.mCelCount < 1) s.SetError("Invalid texture");
    } else if (static_cast<int32_t>(texture.mRawImages.size()) != texture.mCelCount) {
        texture.mCelCount = static_cast<int32_t>(texture.mRawImages.size());
    }
    for (int32_t i = 0; i < texture.mCelCount; ++i) {
        if (s.Reading()) {
            ReadRawImage(texture, i);
            continue;
        }
        PIRawImage& raw = texture.mRawImages[i];
        s.Tag("CTexture");
        // The name has a place in the record but is not kept: it is read and dropped, and written
        // as an empty string.
        std::string unusedName;
        s.Str(unusedName);
        s.Unused(4);
        s.Int32(raw.mWidth);
        s.Int32(raw.mHeight);
        // Pixels are written as four bytes each, whatever depth the image had when it was read.
        int32_t bits = 32;
        s.Int32(bits);
        s.Unused(4);
        for (uint32_t pixel : raw.mPixels) {
            // Stored as 0xAABBGGRR.
            auto stored =
                static_cast<int32_t>((pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16));
            s.Int32(stored);
        }
    }
}

void PIEffectReader::ReadRawImage(PIMultiTexture& texture, int32_t index) {
    PIFileSync& s = mSync;
    s.Tag("CTexture");
    std::string unusedName;
    s.Str(unusedName);
    s.Unused(4);
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    s.Int32(width);
    s.Int32(height);
    s.Int32(bits);
    s.Unused(4);
    // A depth of 8 means one alpha byte per pixel; any other depth is read as four bytes.
    const size_t bytesPerPixel = bits == kRawAlphaBits ? 1 : 4;
    // The size is checked against the remaining bytes before the buffer is allocated. The product
    // is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass, while the largest
    // int32 sides times four still fit.
    if (width < 0 || height < 0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * bytesPerPixel > s.GetBytesLeft()) {
        // Ends the whole load: LoadEffectFromBytes catches this and reports an unexpected end of
        // file.
        throw DataReaderException();
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The pixels are consumed before the image is known to be usable, so after a bad one the
    // stream still stands at the next record.
    for (uint32_t& pixel : pixels) {
        if (bytesPerPixel == 1) {
            uint8_t alpha = 0;
            s.Byte(alpha);
            // Alpha-only pixels become white with that alpha: 0x80 gives 0x80FFFFFF, so a tint can
            // colour them fully.
            pixel = 0xFFFFFFu | (static_cast<uint32_t>(alpha) << 24);
        } else {
            int32_t stored = 0;
            s.Int32(stored);
            const auto v = static_cast<uint32_t>(stored);
            // Swaps red and blue and leaves alpha and green alone: 0xFF332211 becomes 0xFF112233.
            // The swap is its own inverse, so SyncTexture uses the same expression to write.
            pixel = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        }
    }
    // A zero side passes the size check above but must stop here, since the ratios below divide by
    // the larger side.
    if (gAppBase == nullptr || width == 0 || height == 0) {
        s.SetError("Invalid texture");
        return;
    }
    // The file name plus the counter keeps images of one file apart. Loading the same file again
    // counts from zero and so arrives at the same names.
    const std::string name = "!" + mEffect.mFileName + ":" + std::to_string(mRawCounter++);
    bool made = false;
    SharedImageHandle handle = gAppBase->GetSharedImage(name, "", &made, true, false);
    Image* image = handle.GetImage();
    MemoryImage* memory = image != nullptr ? image->AsMemoryImage() : nullptr;
    if (memory == nullptr) {
        s.SetError("Invalid texture");
        return;
    }
    memory->Reset(width, height);
    mEffect.ImageLoaded(memory);
    std::copy(pixels.begin(), pixels.end(), memory->AccessBits());
    if (made) memory->MarkBitsChanged();
    // One cel per raw image covers the whole picture, as cutting a sheet of one cel would.
    PITextureCel cel;
    cel.mOwner = &texture;
    cel.mImage = memory;
    cel.mLargerSide = static_cast<float>(std::max(width, height));
    // Sides are kept relative to the larger one: a 64 x 32 image gives 1.0 and 0.5.
    cel.mWidthRatio = static_cast<float>(width) / cel.mLargerSide;
    cel.mHeightRatio = static_cast<float>(height) / cel.mLargerSide;
    texture.mCels.push_back(cel);
    // The cel holds just a plain pointer to the image, so the handle is kept beside it. The first
    // handle also serves SyncParticleType, which divides tagged pivots by that image's size.
    texture.mImages.push_back(std::move(handle));
    (void)index;
}

// Runs only when a compact file is read. It consumes no data, so a return on failure leaves the
// texture without cels but does not disturb the records that follow.
void PIEffectReader::CutTexture(PIMultiTexture& texture) {
    texture.mImage = mEffect.LoadImage(texture.mName, texture.mFileName);
    Image* image = texture.mImage.GetImage();
    if (image == nullptr) {
        mSync.SetError("Unable to load image: " + texture.mFileName);
        return;
    }
    // Also guards the division by mRows below.
    if (texture.mCelCount < 1 || texture.mRows < 1) {
        mSync.SetError("Invalid texture");
        return;
    }
    // The file's grid applies only to an image that has none of its own: 8 cels in 2 rows give 4
    // columns. A grid already set on the image is left as it is.
    if (image->mRows == 1 && image->mColumns == 1) {
        image->mColumns = texture.mCelCount / texture.mRows;
        image->mRows = texture.mRows;
    }
    // Catches a cel count smaller than the row count, where the integer division gives no columns:
    // 3 / 4 = 0.
    if (image->mColumns < 1 || image->mRows < 1) {
        mSync.SetError("Invalid texture");
        return;
    }
    mEffect.ImageLoaded(image);
    Image* sheet = image->mAtlasImage;
    if (sheet != nullptr) mDef.mUsesAtlas = true;
    for (int32_t i = 0; i < texture.mCelCount; ++i) {
        TRect<int32_t> r = image->GetCelRect(i);
        // Padded cels have a border one pixel wide on each side, which is cut off: a 34 x 34 cel
        // at (0, 0) becomes 32 x 32 at (1, 1).
        if (texture.mPadded) r = {r.x + 1, r.y + 1, r.width - 2, r.height - 2};
        PITextureCel cel;
        cel.mOwner = &texture;
        const float baseX = sheet != nullptr ? static_cast<float>(image->mAtlasLeft) : 0.0f;
        const float baseY = sheet != nullptr ? static_cast<float>(image->mAtlasTop) : 0.0f;
        // An image placed in an atlas is drawn from the atlas, so its offset is added and the
        // fractions are taken of the atlas size. A cel at x 32 of an image at atlas left 100
        // starts at 132 / 512 on a sheet 512 wide.
        Image* target = sheet != nullptr ? sheet : image;
        const auto w = static_cast<float>(std::max(1, target->GetWidth()));
        const auto h = static_cast<float>(std::max(1, target->GetHeight()));
        cel.mImage = target;
        cel.mLeft = (baseX + r.x) / w;
        cel.mTop = (baseY + r.y) / h;
        cel.mRight = (baseX + r.x + r.width) / w;
        cel.mBottom = (baseY + r.y + r.height) / h;
        cel.mLargerSide = static_cast<float>(std::max(r.width, r.height));
        // Removing the border can leave a tiny cel with no size at all; the ratios below need a
        // divisor above zero.
        if (cel.mLargerSide <= 0.0f) cel.mLargerSide = 1.0f;
        cel.mWidthRatio = static_cast<float>(r.width) / cel.mLargerSide;
        cel.mHeightRatio = static_cast<float>(r.height) / cel.mLargerSide;
        texture.mCels.push_back(cel);
    }
}

void PIEffectReader::SyncEmitterType(PIEmitterType& type, int32_t index) {
    PIFileSync& s = mSync;
    s.Tag("CEmitterType");
    if (!s.Compact()) {
        if (s.Reading()) {
            // Tagged files name child types by object number. All types register here before any
            // emitter is read, so SyncEmitter can look the number up.
            mDef.mObjectToType[s.ObjectNumber()] = index;
        } else {
            mTypeObject[index] = s.ObjectNumber();
        }
    }
    s.Unused(4);
    s.Str(type.mName);
    bool unusedFlag = false;
    s.Bool(unusedFlag);
    s.Unused(4);
    // Must be known before the particle types, because it decides at which end they are added.
    s.Bool(type.mInsertsFirst);
    int32_t count = static_cast<int32_t>(type.mParticleTypes.size());
    s.Int16(count);
    if (count < 0) count = 0;
    if (s.Reading()) {
        type.mParticleTypes.clear();
        for (int32_t i = 0; i < count; ++i) {
            PIParticleType particleType;
            SyncParticleType(particleType);
            // File order A, B, C ends up as C, B, A in the list. The writer below starts at count
            // - 1 - 0 = 2, which is A, and so restores the file's order.
            if (type.mInsertsFirst) {
                type.mParticleTypes.insert(type.mParticleTypes.begin(), std::move(particleType));
            } else {
                type.mParticleTypes.push_back(std::move(particleType));
            }
        }
    } else {
        // Inserting first reversed the file's order: write it back in that order.
        for (int32_t i = 0; i < count; ++i) {
            SyncParticleType(type.mParticleTypes[type.mInsertsFirst ? count - 1 - i : i]);
        }
    }
    s.Unused(4);
    for (int32_t c = 0; c < kEmitterTypeCurveCount; ++c) {
        // The curve enum keeps its over-life curves at the end, so one comparison separates them.
        // Inserting a new curve before or after NumberOverLife changes the key class it is written
        // with.
        const bool overLife = c >= static_cast<int32_t>(EmitterTypeCurve::NumberOverLife);
        SyncPIValueCurve(s, type.mCurves[c], overLife);
    }
    s.Unused(8);
}

void PIEffectReader::SyncParticleType(PIParticleType& type) {
    PIFileSync& s = mSync;
    bool unusedFlag = false;
    s.Tag("CEmParticleType");
    s.Unused(kParticleTypeUnusedBytes);
    s.Bool(type.mAdditive);
    s.Bool(type.mAttached);
    s.Bool(type.mPreservesColor);
    s.Bool(type.mFollowsEmitter);
    s.Float(type.mFollowAmount);
    s.Bool(type.mFlipX);
    s.Bool(type.mFlipY);
    s.Bool(type.mRandomStartCel);
    s.Int32(type.mColorRepeat);
    s.Int32(type.mAlphaRepeat);
    s.Bool(unusedFlag);
    s.Str(type.mName);
    s.Bool(type.mAlignsToMotion);
    s.Bool(type.mRandomStartRotation);
    s.Bool(type.mKeepsAlignment);
    s.Int32(type.mStartRotation);
    s.Int32(type.mAlignmentOffset);
    s.Int32(type.mFrameStep);
    s.Bool(type.mRandomColor);
    s.Unused(4);
    // Not checked yet: FinishParticleType validates it once the record has been read to its end.
    s.Int32(type.mTextureIndex);
    SyncList(s, type.mColorPoints, [&](PIColorPoint& point) {
        s.Tag("CColorPoint");
        uint8_t red = static_cast<uint8_t>(point.mColor >> 16);
        uint8_t green = static_cast<uint8_t>(point.mColor >> 8);
        uint8_t blue = static_cast<uint8_t>(point.mColor);
        s.Byte(red);
        s.Byte(green);
        s.Byte(blue);
        s.Float(point.mPosition);
        // Runs when writing too. Colour points have no alpha of their own, so it is set to opaque;
        // transparency comes from the alpha points.
        point.mColor = 0xFF000000u | (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue;
    });
    SyncList(s, type.mAlphaPoints, [&](PIAlphaPoint& point) {
        s.Tag("CAlphaPoint");
        // Only the low byte is stored, so an alpha outside 0 to 255 would wrap: 256 becomes 0.
        uint8_t alpha = static_cast<uint8_t>(point.mAlpha);
        s.Byte(alpha);
        s.Float(point.mPosition);
        point.mAlpha = alpha;
    });
    for (int32_t c = 0; c < kParticleCurvesInFirstRun; ++c) {
        // Here the over-life curves sit in the middle of the enum, so both ends of the range are
        // tested; the curves after BounceOverLife use frame times again.
        const bool overLife = c >= static_cast<int32_t>(ParticleCurve::SizeOverLife) &&
                              c <= static_cast<int32_t>(ParticleCurve::BounceOverLife);
        SyncPIValueCurve(s, type.mCurves[c], overLife);
    }
    // The compact form keeps the pivot as fractions; the tagged form in pixels of the texture's first image.
    TPoint<float> pivot = type.mPivot;
    Image* first = nullptr;
    const bool validTexture =
        type.mTextureIndex >= 0 && type.mTextureIndex < static_cast<int32_t>(mDef.mTextures.size());
    if (!s.Compact() && validTexture) {
        PIMultiTexture& texture = *mDef.mTextures[type.mTextureIndex];
        if (!texture.mImages.empty()) first = texture.mImages[0].GetImage();
        // Writing turns the fraction into pixels: a pivot of 0.5 on a raw image 64 wide is stored
        // as 32, and the read below divides 32 by 64 again.
        if (!s.Reading() && !texture.mRawImages.empty()) {
            pivot.x *= static_cast<float>(texture.mRawImages[0].mWidth);
            pivot.y *= static_cast<float>(texture.mRawImages[0].mHeight);
        }
    }
    s.Float(pivot.x);
    s.Float(pivot.y);
    if (s.Reading()) {
        type.mPivot = pivot;
        // Without a usable first image there is no size to divide by, and the pivot keeps the
        // number read from the file.
        if (!s.Compact() && first != nullptr && first->GetWidth() > 0 && first->GetHeight() > 0) {
            type.mPivot = {pivot.x / static_cast<float>(first->GetWidth()),
                           pivot.y / static_cast<float>(first->GetHeight())};
        }
    }
    s.Unused(8);
    s.Bool(type.mUniformSize);
    // The Y size curves are stored here, apart from the run above, so their position in the record
    // does not follow their place in the enum.
    SyncPIValueCurve(s, type.Curve(ParticleCurve::SizeY), false);
    SyncPIValueCurve(s, type.Curve(ParticleCurve::SizeYVariation), false);
    SyncPIValueCurve(s, type.Curve(ParticleCurve::SizeYOverLife), true);
    s.Int32(type.mRotationRange);
    s.Int32(type.mRotationBase);
    s.Bool(type.mTakesImageColor);
    s.Bool(type.mKeepsImageColor);
    s.Bool(type.mEmitsAlongEmitter);
    SyncPIValueCurve(s, type.Curve(ParticleCurve::EmissionAngle), false);
    SyncPIValueCurve(s, type.Curve(ParticleCurve::EmissionRange), false);
    s.Unused(4);
    // A curve slot that is read and dropped. It is written empty, which takes one zero flags byte
    // in the compact form, but it cannot be left out without shifting the fields behind it.
    PIValueCurve unusedCurve;
    SyncPIValueCurve(s, unusedCurve, false);
    s.Bool(type.mDiscreteColors);
    s.Bool(type.mKeepsImageAlpha);
    s.Bool(type.mCyclesColors);
    s.Int32(type.mCycleStep);
    s.Bool(type.mTakesImageAlpha);
    // Comes last because it needs the pivot, the flips, the texture index and the curves all in
    // place.
    if (s.Reading()) FinishParticleType(type);
}

void PIEffectReader::FinishParticleType(PIParticleType& type) {
    type.mDrawMode = type.mAdditive ? 1 : 0;
    type.mTurnsWithEmitter = type.mFollowsEmitter || type.mAttached;
    if (type.mTextureIndex < 0 || type.mTextureIndex >= static_cast<int32_t>(mDef.mTextures.size())) {
        mSync.SetError("Invalid texture index");
        // The index falls back to 0 even when the file has no textures at all, which is why
        // MarkType and RemoveUnused still test the range.
        type.mTextureIndex = 0;
    } else {
        // The cels are copied, so the pivot and flips set below belong to this particle type
        // alone; other types using the same texture start from its unchanged cels.
        type.mCels = mDef.mTextures[type.mTextureIndex]->mCels;
    }
    for (PITextureCel& cel : type.mCels) {
        // The quad spans its centre plus or minus one half-extent on each axis, so the pivot point sits on the
        // particle's position when the centre moves by (1 - 2 pivot) half-extents: none for a centred pivot.
        cel.mPivotOffsetX = 1.0f - 2.0f * type.mPivot.x;
        // A pivot of 0.5 gives 0, 0.25 gives 0.5 and 1.0 gives -1.0.
        cel.mPivotOffsetY = 1.0f - 2.0f * type.mPivot.y;
        // A flip is carried as a negative ratio, so code that needs the real size of a cel has to
        // take the absolute value.
        if (type.mFlipX) cel.mWidthRatio = -cel.mWidthRatio;
        if (type.mFlipY) cel.mHeightRatio = -cel.mHeightRatio;
    }
    type.mOverLife = ShareOverLifeTable(PIEffect::BuildOverLifeTable(type));
}

// The index must be valid, as callers check with ValidType. Marking a type twice changes nothing,
// so emitters may share one.
void PIEffectReader::MarkType(int32_t index) {
    mTypeUsed[index] = true;
    for (const PIParticleType& particleType : mDef.mEmitterTypes[index]->mParticleTypes) {
        if (particleType.mTextureIndex >= 0 && particleType.mTextureIndex < static_cast<int32_t>(mTextureUsed.size())) {
            mTextureUsed[particleType.mTextureIndex] = true;
        }
    }
}

void PIEffectReader::SyncLayer(PILayerDef& layer) {
    PIFileSync& s = mSync;
    s.Tag("CLayer");
    s.Str(layer.mName);
    SyncList(s, layer.mEmitters, [&](PIEmitterDef& emitter) { SyncEmitter(emitter); });
    SyncList(s, layer.mDeflectors, [&](PIDeflectorDef& deflector) { SyncDeflector(deflector); });
    SyncList(s, layer.mBlockers, [&](PIBlockerDef& blocker) { SyncBlocker(blocker); });
    SyncPIPointCurve(s, layer.mOffset);
    // The layer starts where its offset curve is at time 0, so the curve has to be read first.
    if (s.Reading()) layer.mStartPoint = layer.mOffset.GetPoint(0.0f);
    SyncPIValueCurve(s, layer.mAngle, false);
    std::string unusedText;
    s.Str(unusedText);
    s.Unused(32);
    std::vector<std::string> unusedTexts;
    // These strings are consumed only to reach the next field; a written file has a zero count
    // here.
    SyncList(s, unusedTexts, [&](std::string& text) { s.Str(text); });
    s.Unused(36);
    SyncList(s, layer.mForces, [&](PIForceDef& force) { SyncForce(force); });
    s.Unused(28);
}

void PIEffectReader::SyncEmitter(PIEmitterDef& emitter) {
    PIFileSync& s = mSync;
    const bool reading = s.Reading();
    s.Tag("CEmitter");
    s.Unused(kEmitterUnusedBytes);
    s.Int32(emitter.mWarmUpFrames);
    s.Unused(4);
    s.Str(emitter.mName);
    // A circle is stored as an ellipse with the circle flag.
    bool circle = emitter.mShape == static_cast<int32_t>(EmitterShape::Circle);
    int32_t shape = circle ? static_cast<int32_t>(EmitterShape::Ellipse) : emitter.mShape;
    s.Int32(shape);
    s.Unused(8);
    s.Bool(circle);
    // The flag counts only together with an ellipse; with any other shape the stored shape wins.
    // On writing, this puts back the value the emitter already had.
    emitter.mShape = circle && shape == static_cast<int32_t>(EmitterShape::Ellipse)
                         ? static_cast<int32_t>(EmitterShape::Circle)
                         : shape;
    s.Bool(emitter.mTurnsFacing);
    s.Bool(emitter.mRandomSide);
    s.Color12(emitter.mTint);
    s.Unused(4);
    s.Int32(emitter.mEmissionCount);
    s.Int32(emitter.mTypeIndex);
    if (reading) {
        // An invalid index is reported but left in the emitter, so later users of mTypeIndex check
        // its range again.
        if (ValidType(emitter.mTypeIndex)) {
            MarkType(emitter.mTypeIndex);
        } else {
            s.SetError("Invalid emitter type index");
        }
    }
    SyncPIPointCurve(s, emitter.mPosition);
    SyncScenePoints(s, emitter.mPoints);
    for (int32_t c = 0; c < kEmitterCurvesInFirstRun; ++c) SyncPIValueCurve(s, emitter.mCurves[c], false);
    s.Int32(emitter.mRows);
    s.Unused(4);
    SyncPIValueCurve(s, emitter.Curve(EmitterCurve::SizeY), false);
    s.Unused(4);
    SyncPIValueCurve(s, emitter.Curve(EmitterCurve::Unused), false);
    // The format allows a list of mask files while the emitter keeps one name: the list is written
    // with zero or one entry, and on a read the last entry counts.
    std::vector<std::string> maskFiles;
    if (!emitter.mMaskFile.empty()) maskFiles.push_back(emitter.mMaskFile);
    SyncList(s, maskFiles, [&](std::string& text) { s.Str(text); });
    bool hasMask = !emitter.mMaskFile.empty();
    s.Bool(hasMask);
    s.Str(emitter.mMaskName);
    if (reading) {
        emitter.mMaskFile = hasMask && !maskFiles.empty() ? maskFiles.back() : std::string();
        SharedImageHandle mask;
        if (hasMask) {
            mask = mEffect.LoadImage(emitter.mMaskName, maskFiles.empty() ? std::string() : maskFiles.back());
            if (mask.GetImage() == nullptr) {
                // A missing mask is only logged. It sets no error, so the effect still loads and
                // the emitter goes without a mask.
                LogLine(mEffect.mFileName + ": the mask image " + emitter.mMaskFile + " does not load");
            }
        }
        // Pushed even when empty, because LoadEffectFromBytes hands masks out by position, one for
        // each emitter.
        mMasks.push_back(std::move(mask));
    }
    s.Unused(8);
    s.Bool(emitter.mInvertMask);
    s.Unused(8);
    s.Bool(emitter.mSuperEmitter);
    // A copy, so that replacing indices with object numbers for the tagged form does not alter the
    // emitter itself.
    std::vector<int32_t> stored = emitter.mChildTypes;
    if (!reading && !s.Compact()) {
        // The tagged form names child types by the object numbers their records got.
        for (int32_t& child : stored) child = mTypeObject[child];
    }
    SyncList(s, stored, [&](int32_t& child) { s.Int16(child); });
    if (reading) {
        emitter.mChildTypes.clear();
        for (int32_t child : stored) {
            int32_t index = child;
            if (!s.Compact()) {
                const auto found = mDef.mObjectToType.find(child);
                // An unknown object number becomes -1, which the check below rejects.
                index = found == mDef.mObjectToType.end() ? -1 : found->second;
            }
            if (!ValidType(index)) {
                s.SetError("Invalid emitter type index");
                // Bad children are left out of the list altogether, so RemoveUnused can renumber
                // the remaining ones without a range check.
                continue;
            }
            emitter.mChildTypes.push_back(index);
            // A child type's textures are drawn by its own particles, so they are kept as well.
            MarkType(index);
        }
    }
    s.Unused(12);
}

void PIEffectReader::SyncDeflector(PIDeflectorDef& deflector) {
    PIFileSync& s = mSync;
    s.Tag("CDeflector");
    s.Str(deflector.mName);
    s.Float(deflector.mBounce);
    s.Float(deflector.mChance);
    s.Float(deflector.mThickness);
    s.Bool(deflector.mShown);
    SyncPIPointCurve(s, deflector.mPosition);
    SyncScenePoints(s, deflector.mPoints);
    // Sized to match the points, so both lists can be walked with the same index.
    if (s.Reading()) deflector.mWorldPoints.assign(deflector.mPoints.size(), {});
    SyncPIValueCurve(s, deflector.mActive, false);
    SyncPIValueCurve(s, deflector.mAngle, false);
}

void PIEffectReader::SyncBlocker(PIBlockerDef& blocker) {
    PIFileSync& s = mSync;
    s.Tag("CBlocker");
    s.Str(blocker.mName);
    s.Unused(20);
    SyncPIPointCurve(s, blocker.mPosition);
    SyncScenePoints(s, blocker.mPoints);
    SyncPIValueCurve(s, blocker.mActive, false);
    SyncPIValueCurve(s, blocker.mAngle, false);
}

void PIEffectReader::SyncForce(PIForceDef& force) {
    PIFileSync& s = mSync;
    s.Tag("CForce");
    s.Str(force.mName);
    s.Bool(force.mShown);
    SyncPIPointCurve(s, force.mPosition);
    SyncPIValueCurve(s, force.mActive, false);
    SyncPIValueCurve(s, force.mUnused, false);
    SyncPIValueCurve(s, force.mStrength, false);
    SyncPIValueCurve(s, force.mWidth, false);
    SyncPIValueCurve(s, force.mHeight, false);
    SyncPIValueCurve(s, force.mAngle, false);
    SyncPIValueCurve(s, force.mDirection, false);
}

void PIEffectReader::SyncTrailer() {
    PIFileSync& s = mSync;
    s.Color12(mEffect.mBackgroundColor);
    s.Unused(8);
    s.Int16(mEffect.mFrameRate);
    s.Unused(6);
    s.Int32(mEffect.mWidth);
    s.Int32(mEffect.mHeight);
    s.Unused(20);
    s.Int32(mEffect.mStartFrame);
    s.Int32(mEffect.mLastFrame);
    std::string unusedText;
    s.Str(unusedText);
    s.Unused(5);
    // The startup state exists only in compact files of version 1 or later. For any other file a
    // read clears it, so that a state from an earlier load does not linger.
    if (!(s.Compact() && mEffect.mVersion >= 1)) {
        if (s.Reading()) mEffect.mStartupState.Clear();
        return;
    }
    int32_t length = mEffect.mStartupState.GetDataLen();
    s.Int32(length);
    if (length <= 0) return;
    // The length comes from the file, so it is checked against the data before a buffer of that
    // size is allocated.
    s.RequireBytes(static_cast<size_t>(length));
    if (s.Reading()) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        for (uint8_t& byte : bytes) s.Byte(byte);
        mEffect.mStartupState.Clear();
        mEffect.mStartupState.SetData(bytes);
        // Rewinds the buffer so that whoever restores the state starts at its first byte.
        mEffect.mStartupState.SeekFront();
        return;
    }
    const uint8_t* data = mEffect.mStartupState.GetDataPtr();
    for (int32_t i = 0; i < length; ++i) {
        uint8_t byte = data[i];
        s.Byte(byte);
    }
}

void PIEffectReader::RemoveUnused() {
    // Types and textures keep their order; every index that named one is renumbered to its new place.
    std::vector<int32_t> newType(mDef.mEmitterTypes.size(), 0);
    std::vector<std::unique_ptr<PIEmitterType>> keptTypes;
    for (size_t i = 0; i < mDef.mEmitterTypes.size(); ++i) {
        if (!mTypeUsed[i]) continue;
        // With types 0, 1, 2 and type 1 unused, the table becomes 0, 0, 1. The entry of a removed
        // type stays 0, but no valid index refers to it.
        newType[i] = static_cast<int32_t>(keptTypes.size());
        keptTypes.push_back(std::move(mDef.mEmitterTypes[i]));
    }
    mDef.mEmitterTypes = std::move(keptTypes);
    for (PILayerDef& layer : mDef.mLayers) {
        for (PIEmitterDef& emitter : layer.mEmitters) {
            // An emitter whose type index was reported as invalid still carries it, and it would
            // index past the table.
            if (emitter.mTypeIndex >= 0 && emitter.mTypeIndex < static_cast<int32_t>(newType.size())) {
                emitter.mTypeIndex = newType[emitter.mTypeIndex];
            }
            for (int32_t& child : emitter.mChildTypes) child = newType[child];
        }
    }
    std::vector<int32_t> newTexture(mDef.mTextures.size(), 0);
    std::vector<std::unique_ptr<PIMultiTexture>> keptTextures;
    for (size_t i = 0; i < mDef.mTextures.size(); ++i) {
        if (!mTextureUsed[i]) continue;
        newTexture[i] = static_cast<int32_t>(keptTextures.size());
        // Only the owning pointers move, not the textures themselves, so the mOwner pointers in
        // cels already copied to particle types still hold.
        keptTextures.push_back(std::move(mDef.mTextures[i]));
    }
    mDef.mTextures = std::move(keptTextures);
    // Only the kept types remain at this point, and MarkType marked their textures, so an index in
    // range leads to a texture that was kept.
    for (auto& type : mDef.mEmitterTypes) {
        for (PIParticleType& particleType : type->mParticleTypes) {
            if (particleType.mTextureIndex >= 0 &&
                particleType.mTextureIndex < static_cast<int32_t>(newTexture.size())) {
                particleType.mTextureIndex = newTexture[particleType.mTextureIndex];
            }
        }
    }
}

// ---- The effect's loading -------------------------------------------------------------------------------------------

bool IsCompactPIEffectName(const std::string& fileName) {
    // Matches anywhere in the name and in any case: "Fire.PPF" is compact, and so is
    // "fire.ppf.bak".
    return StringToLower(fileName).find(".ppf") != std::string::npos;
}

bool PIEffect::LoadEffect(const std::string& fileName) {
    Buffer file;
    if (gAppBase == nullptr || !gAppBase->ReadBufferFromFile(fileName, &file)) {
        // A definition that others share is let go and replaced by an empty one, leaving the
        // others' copy untouched.
        if (mDef != nullptr && mDef->mRefCount.load() > 1) {
            ReleaseDef();
            mDef = new PIEffectDef();
        }
        // SetError keeps the first message, so the text of an earlier load has to go before this
        // one is set.
        mError.clear();
        mFileName = fileName;
        SetError("Unable to open file: " + fileName);
        mLoaded = false;
        return false;
    }
    // The buffer moves into the effect before its pointer is passed on, so the bytes outlive this
    // call's local.
    mFileBuffer = std::move(file);
    return LoadEffectFromBytes(fileName, mFileBuffer.GetDataPtr(), static_cast<size_t>(mFileBuffer.GetDataLen()));
}

bool PIEffect::LoadEffectFromBytes(const std::string& fileName, const uint8_t* data, size_t size) {
    // The lists of the definition are cleared below. Doing that to a shared one would empty it for
    // its other holders, so this effect takes a new one first.
    if (mDef == nullptr || mDef->mRefCount.load() > 1) {
        ReleaseDef();
        mDef = new PIEffectDef();
    }
    mError.clear();
    // Particles and run-time layers go before the definition's lists, because the layers and their
    // emitters point into them.
    ClearParticles();
    mLayers.clear();
    mNotesParams.clear();
    mDef->mEmitterTypes.clear();
    mDef->mTextures.clear();
    mDef->mLayers.clear();
    mDef->mObjectToType.clear();
    mDef->mUsesAtlas = false;
    mRandSeeds.clear();
    // Tagged files carry no version, so it stays 0 for them.
    mVersion = 0;
    mLoaded = false;
    mChecksum = 0;
    mFileName = fileName;
    // The name alone chooses the form; the data is not inspected for it.
    mCompact = IsCompactPIEffectName(fileName);

    PIFileSync sync(data, size, mCompact);
    PIEffectReader reader(*this, sync);
    bool complete = true;
    try {
        reader.SyncFile();
    } catch (const DataReaderException&) {
        SetError("Unexpected end of file");
        complete = false;
    }
    mChecksum = sync.GetChecksum();
    // After an early end this changes nothing, since the end-of-file text is already set and the
    // first error stays.
    if (!sync.GetError().empty()) SetError(sync.GetError());
    if (!complete) {
        // The records read so far may name others that never came: nothing of them may play.
        mDef->mLayers.clear();
        mDef->mEmitterTypes.clear();
        mDef->mTextures.clear();
        mStartupState.Clear();
        return false;
    }

    // Notes: "Key: value" lines, keys upper-cased as they stand (a blank before the colon stays in the key).
    size_t start = 0;
    // The test is <= so that the last line, which has no newline, is handled too; start then
    // becomes size + 1 and the loop ends. Empty notes make one pass with an empty line.
    while (start <= mNotes.size()) {
        size_t end = mNotes.find('\n', start);
        if (end == std::string::npos) end = mNotes.size();
        const std::string line = TrimString(std::string_view(mNotes).substr(start, end - start));
        start = end + 1;
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            // A line without a colon still counts as a key, with an empty value.
            mNotesParams[StringToUpper(line)] = std::string();
        } else {
            // Only the first colon splits the line, so a value may contain others. When a key is
            // repeated, the last line wins.
            mNotesParams[StringToUpper(line.substr(0, colon))] = TrimString(line.substr(colon + 1));
        }
    }
    const std::string seeds = GetNotesParam("Rand");
    if (!seeds.empty()) {
        size_t from = 0;
        while (from <= seeds.size()) {
            size_t comma = seeds.find(',', from);
            if (comma == std::string::npos) comma = seeds.size();
            // "5, 7" yields the seeds 5 and 7. Text that is not a number yields 0, and so does the
            // empty piece after a trailing comma.
            mRandSeeds.push_back(std::atoi(TrimString(seeds.substr(from, comma - from)).c_str()));
            from = comma + 1;
        }
    }
    // Any value other than the exact text "no" turns this on, an empty one included; a missing key
    // leaves it off.
    mEmitAfter = GetNotesParam("EmitAfter", "no") != "no";

    // The run-time layers mirror the definition; the file's tint and mask go to each emitter.
    mLayers.clear();
    size_t maskIndex = 0;
    for (PILayerDef& layerDef : mDef->mLayers) {
        PILayer& layer = mLayers.emplace_back();
        // Run-time layers and emitters point into the definition's vectors, so those must not grow
        // or shrink while mLayers is in use.
        layer.mDef = &layerDef;
        for (PIEmitterDef& emitterDef : layerDef.mEmitters) {
            PIEmitter& emitter = layer.mEmitters.emplace_back();
            emitter.mDef = &emitterDef;
            emitter.mTint = emitterDef.mTint;
            // Walks layers and emitters in the order SyncLayer read them, which is the order in
            // which the masks were collected.
            if (maskIndex < reader.mMasks.size()) emitter.mMask = reader.mMasks[maskIndex++];
            if (emitterDef.mTypeIndex >= 0 &&
                emitterDef.mTypeIndex < static_cast<int32_t>(mDef->mEmitterTypes.size())) {
                // One spawn state per particle type of the emitter's type. The index is the
                // renumbered one, since RemoveUnused has already run.
                emitter.mSpawnStates.resize(mDef->mEmitterTypes[emitterDef.mTypeIndex]->mParticleTypes.size());
            }
            emitter.mChildSpawnStates.resize(emitterDef.mChildTypes.size());
        }
    }
    ComputeEmitterFlags();
    // Any recorded error makes the load fail, even when all data was read and the layers above
    // were built.
    mLoaded = mError.empty();
    return mLoaded;
}

std::string PIEffect::GetNotesParam(const std::string& key, const std::string& defaultValue) const {
    // Keys were upper-cased when stored, so the lookup does the same and ignores case. A key
    // present with an empty value returns that empty text, not the default.
    const auto found = mNotesParams.find(StringToUpper(key));
    return found == mNotesParams.end() ? defaultValue : found->second;
}

void PIEffect::SetError(const std::string& text) {
    // The first error is usually the cause of those after it, so later ones are dropped until
    // mError is cleared.
    if (mError.empty()) mError = text;
}

std::vector<uint8_t> WritePIEffectFile(PIEffect& effect, bool compact) {
    DataWriter writer;
    writer.OpenMemory();
    PIFileSync sync(writer, compact);
    // Runs the same field lists as a load, with the direction set by the sync object. The effect
    // is not const because those lists assign values back while writing, whole-frame key times for
    // example.
    PIEffectReader(effect, sync).SyncFile();
    // The bytes are copied out because the writer and its memory end with this function.
    return std::vector<uint8_t>(writer.GetDataPtr(), writer.GetDataPtr() + writer.GetDataLen());
}

}  // namespace Kavo
