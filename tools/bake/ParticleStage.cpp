/*
 * Turns the JSON description of a particle effect into the bytes of an effect file. BakeParticles
 * hands BakeParticleSource to the shared JSON walk; for each source it is called with, that
 * function picks the compact or tagged form from the file name, lets a SourceReader fill a
 * PIEffect, and has WritePIEffectFile serialise it. The reader turns names into indices as it
 * goes, so textures are read before emitter types and emitter types before layers. The compact
 * form sends its texture pictures out as separate generated files, while the tagged form carries
 * them cut into cels. A SourceError stops the source with a message and adds none of its pictures
 * to the output.
 */
#include "tools/bake/ParticleStage.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>

#include "framework/effects/PIEffect.h"
#include "framework/effects/PIEffectFile.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/PakInterface.h"
#include "framework/graphics/files/ImageLib.h"
#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"
#include "tools/bake/JsonSources.h"

namespace fs = std::filesystem;
using Kavo::JsonNode;

namespace bake {

namespace {

constexpr int32_t kDiskOnly = static_cast<int32_t>(PakSearchOrder::DiskOnly);
// Serves twice: it is the version an effect gets when its source names none, and the lowest
// version that may carry a startup state. Changing it therefore moves the default as well as the
// check.
constexpr int32_t kFirstStateVersion = 1;

// Reads a list in which each element is a number. The length is not checked here, so a caller that
// needs a fixed count tests it before indexing the result.
std::vector<double> Numbers(const JsonNode& node, const std::string& where) {
    std::vector<double> values;
    for (const JsonNode* element : Elements(node, where)) values.push_back(Number(*element, where));
    return values;
}

// An absent key gives the fallback without any complaint. A present number passes through a double
// and is cut towards zero, so 2.9 becomes 2 and -2.9 becomes -2.
int32_t Int(const JsonNode& object, const char* key, int32_t fallback, const std::string& where) {
    const JsonNode* node = object.FindMember(key);
    return node == nullptr ? fallback : static_cast<int32_t>(Number(*node, where + "." + key));
}

// Same rule as Int for an absent key, but the fraction is kept, at the precision of a float.
float Float(const JsonNode& object, const char* key, float fallback, const std::string& where) {
    const JsonNode* node = object.FindMember(key);
    return node == nullptr ? fallback : static_cast<float>(Number(*node, where + "." + key));
}

// Absent means false, so a source writes only the switches it turns on. A 0 or 1 in place of false
// or true is an error.
bool Bool(const JsonNode& object, const char* key, const std::string& where) {
    const JsonNode* node = object.FindMember(key);
    if (node == nullptr) return false;
    if (!node->IsBoolean()) Fail(where + "." + key, "true or false is expected");
    return node->AsBool();
}

// An absent key and an empty text both come back as an empty string. Where the difference matters,
// as for the background and the tint, the caller asks FindMember first.
std::string Text(const JsonNode& object, const char* key, const std::string& where) {
    const JsonNode* node = object.FindMember(key);
    if (node == nullptr) return {};
    if (!node->IsString()) Fail(where + "." + key, "a text is expected");
    return node->AsString();
}

// Exactly seven characters are accepted, so neither a short #RGB nor a form with alpha passes. The
// digits are read as one hexadecimal number and split by shifts: #FF8000 is 0xFF8000, giving red
// 255, green 128 and blue 0. Alpha is set to 255 here.
Kavo::Color ColorOf(const std::string& text, const std::string& where) {
    if (text.size() != 7 || text[0] != '#') Fail(where, "a colour is written #RRGGBB");
    const auto value = static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
    return Kavo::Color(static_cast<int32_t>((value >> 16) & 0xFF), static_cast<int32_t>((value >> 8) & 0xFF),
                       static_cast<int32_t>(value & 0xFF), 255);
}

/// A curve's keys, written as their list or as an object of "smooth" and "keys"; `smooth` tells which.
const JsonNode& CurveKeys(const JsonNode& node, bool& smooth, const std::string& where) {
    // A bare list is returned as it is and leaves smooth untouched, which is why both curve
    // readers set it to false before the call. The object form overwrites it, and an object
    // without "smooth" is linear too.
    if (!node.IsObject()) return node;
    CheckKeys(node, where, {"smooth", "keys"});
    smooth = Bool(node, "smooth", where);
    const JsonNode* keys = node.FindMember("keys");
    if (keys == nullptr) Fail(where, "keys are missing");
    return *keys;
}

/// A number is one key at time 0; [[t, v], ...] is linear; {"smooth": true, "keys": [[t, v, inX, inY, outX,
/// outY], ...]} is smooth.
void ReadValueCurve(const JsonNode& node, Kavo::PIValueCurve& curve, const std::string& where) {
    // Starting from a fresh curve drops whatever the record held, so a curve that is read replaces
    // the old one and never adds to it.
    curve = Kavo::PIValueCurve();
    // The shorthand for a constant: 5 gives the same curve as [[0, 5]].
    if (node.IsNumber()) {
        curve.mKeys.push_back({0.0f, static_cast<float>(node.AsDouble())});
        return;
    }
    bool smooth = false;
    for (const JsonNode* key : Elements(CurveKeys(node, smooth, where), where)) {
        const std::vector<double> v = Numbers(*key, where);
        // All keys of one curve share one form, settled by smooth before the loop. Mixing
        // two-number and six-number keys in a list fails at the first one that does not fit.
        if (v.size() != (smooth ? 6u : 2u))
            Fail(where, smooth ? "a smooth key is [t, v, inX, inY, outX, outY]" : "a key is [t, v]");
        const Kavo::PIValueKey k{static_cast<float>(v[0]), static_cast<float>(v[1])};
        if (smooth) {
            // Handles are written relative to their key but stored as absolute points. The key
            // [10, 2, -3, 0, 3, 1] gives an incoming point (7, 2) and an outgoing point (13, 3).
            // The first key has no segment before it, so its incoming pair must be written but is
            // not stored; n keys push 2n - 1 control points, in the order out, in, out and so on.
            if (!curve.mKeys.empty())
                curve.mControlPoints.push_back(
                    {k.mTime + static_cast<float>(v[2]), k.mValue + static_cast<float>(v[3])});
            curve.mControlPoints.push_back({k.mTime + static_cast<float>(v[4]), k.mValue + static_cast<float>(v[5])});
        }
        curve.mKeys.push_back(k);
    }
    // A single key has no segment to bend, so its lone outgoing handle is dropped and the curve
    // ends up the same as a linear one with that key.
    if (curve.mKeys.size() < 2) curve.mControlPoints.clear();
}

// Works like ReadValueCurve for a position over time, but has no shorthand for a constant: a fixed
// point is still written as a list with one key, such as [[0, 100, 50]].
void ReadPointCurve(const JsonNode& node, Kavo::PIPointCurve& curve, const std::string& where) {
    curve = Kavo::PIPointCurve();
    bool smooth = false;
    for (const JsonNode* key : Elements(CurveKeys(node, smooth, where), where)) {
        const std::vector<double> v = Numbers(*key, where);
        if (v.size() != (smooth ? 7u : 3u))
            Fail(where, smooth ? "a smooth key is [t, x, y, inX, inY, outX, outY]" : "a key is [t, x, y]");
        const Kavo::PIPointKey k{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
        // The handles are offsets in x and y and carry no time, unlike those of a value curve. The
        // key [0, 100, 50, 0, 0, 20, -10] has its outgoing point at (120, 40). As there, the first
        // key's incoming pair is not stored.
        if (smooth) {
            if (!curve.mKeys.empty())
                curve.mControlPoints.push_back({k.mX + static_cast<float>(v[3]), k.mY + static_cast<float>(v[4])});
            curve.mControlPoints.push_back({k.mX + static_cast<float>(v[5]), k.mY + static_cast<float>(v[6])});
        }
        curve.mKeys.push_back(k);
    }
    if (curve.mKeys.size() < 2) curve.mControlPoints.clear();
}

/// The curves object of a record: each name stands for one of the record's curve slots.
template <size_t N>
void ReadCurves(const JsonNode* node, std::array<Kavo::PIValueCurve, N>& curves,
                const std::map<std::string, int32_t>& roles, const std::string& where) {
    // Without a curves object each slot keeps what the record was constructed with. The same holds
    // for a slot that the object does not name.
    if (node == nullptr) return;
    if (!node->IsObject()) Fail(where, "an object is expected");
    for (const JsonNode* child = node->FirstChild(); child != node->End(); child = child->Next()) {
        const auto role = roles.find(child->GetName());
        if (role == roles.end()) Fail(where + "." + child->GetName(), "unknown curve");
        // The index comes straight from the role table and is not checked against N, so each
        // table's highest number must stay below the size of the array it is used with.
        ReadValueCurve(*child, curves[role->second], where + "." + child->GetName());
    }
}

// Maps the curve names of a particle type to its slots, 0 to 27 without a gap. The numbers are
// positions in mCurves, not a sorting order: the sizeY curves stand at 25 to 27, apart from the
// size curves. Renumbering an entry would put its curve in another slot.
const std::map<std::string, int32_t> kParticleRoles = {
    {"life", 0},
    {"number", 1},
    {"size", 2},
    {"velocity", 3},
    {"weight", 4},
    {"spin", 5},
    {"motionRand", 6},
    {"bounce", 7},
    {"lifeVariation", 8},
    {"numberVariation", 9},
    {"sizeVariation", 10},
    {"velocityVariation", 11},
    {"weightVariation", 12},
    {"spinVariation", 13},
    {"motionRandVariation", 14},
    {"bounceVariation", 15},
    {"sizeOverLife", 16},
    {"velocityOverLife", 17},
    {"weightOverLife", 18},
    {"spinOverLife", 19},
    {"motionRandOverLife", 20},
    {"bounceOverLife", 21},
    {"visibility", 22},
    {"emissionAngle", 23},
    {"emissionRange", 24},
    {"sizeY", 25},
    {"sizeYVariation", 26},
    {"sizeYOverLife", 27},
};

// The slots of an emitter type. The numbers 7, 19, 24, 26 and 35 have no name here, so a source
// cannot fill them and they keep their constructed curves. Do not close the gaps, as that would
// shift the curves after them.
const std::map<std::string, int32_t> kEmitterTypeRoles = {
    {"lifeChild", 0},
    {"numberChild", 1},
    {"velocityChild", 2},
    {"weightChild", 3},
    {"spinChild", 4},
    {"motionRandChild", 5},
    {"bounceChild", 6},
    {"lifeScale", 8},
    {"numberScale", 9},
    {"sizeScale", 10},
    {"sizeYScale", 11},
    {"velocityScale", 12},
    {"weightScale", 13},
    {"spinScale", 14},
    {"motionRandScale", 15},
    {"bounceScale", 16},
    {"zoom", 17},
    {"visibility", 18},
    {"tintStrength", 20},
    {"emissionAngle", 21},
    {"emissionRange", 22},
    {"lifeVariationChild", 23},
    {"sizeVariationChild", 25},
    {"velocityVariationChild", 27},
    {"weightVariationChild", 28},
    {"spinVariationChild", 29},
    {"motionRandVariationChild", 30},
    {"bounceVariationChild", 31},
    {"zoomVariationChild", 32},
    {"numberOverLife", 33},
    {"sizeOverLife", 34},
    {"velocityOverLife", 36},
    {"weightOverLife", 37},
    {"spinOverLife", 38},
    {"motionRandOverLife", 39},
    {"bounceOverLife", 40},
    {"zoomOverLife", 41},
};

// The slots of an emitter placed in a layer. The three tables number the same name differently:
// visibility is 22 for a particle type, 18 for an emitter type and 9 here, so each table belongs
// to one kind of record.
const std::map<std::string, int32_t> kEmitterRoles = {
    {"life", 0},          {"number", 1},         {"size", 2},           {"velocity", 3}, {"weight", 4},
    {"spin", 5},          {"motionRand", 6},     {"bounce", 7},         {"zoom", 8},     {"visibility", 9},
    {"tintStrength", 10}, {"emissionAngle", 11}, {"emissionRange", 12}, {"active", 13},  {"angle", 14},
    {"xRadius", 15},      {"yRadius", 16},       {"sizeY", 17},
};

// The numbering starts at 1. An emitter that names no shape is not looked up here and keeps the
// mShape it was constructed with.
const std::map<std::string, int32_t> kShapes = {{"line", 1}, {"ellipse", 2}, {"area", 3}, {"circle", 4}};

// With an empty folder the name stands alone, so the result does not gain a leading slash.
std::string JoinRelative(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// Reads one source into one effect. The name indices grow during Read and are not cleared, so a
// reader is made for a single source and then dropped. Its readers use a lookup result right after
// the Fail that guards it, and so rely on Fail not returning. The "where" texts grow with the
// depth, as in NAME.layers[0].emitters[2].type, to lead an author to the bad entry.
class SourceReader {
public:
    SourceReader(fs::path source, std::string outputFolder, bool compact, GeneratedFiles* generated)
        : mSource(std::move(source)), mFolder(std::move(outputFolder)), mCompact(compact), mGenerated(generated) {}

    void Read(const JsonNode& root, Kavo::PIEffect& effect);

private:
    void ReadTexture(const JsonNode& node, Kavo::PIMultiTexture& texture, const std::string& where);
    void ReadEmitterType(const JsonNode& node, Kavo::PIEmitterType& type, const std::string& where);
    void ReadParticleType(const JsonNode& node, Kavo::PIParticleType& type, const std::string& where);
    void ReadLayer(const JsonNode& node, Kavo::PILayerDef& layer, const std::string& where);
    void ReadEmitter(const JsonNode& node, Kavo::PIEmitterDef& emitter, const std::string& where);
    void ReadScenePoints(const JsonNode* node, std::vector<Kavo::PIPointCurve>& points, const std::string& where);
    void WriteState(const JsonNode& node, Kavo::Buffer& state, const std::string& where);
    void WriteRecord(const JsonNode& node, Kavo::Buffer& out, const std::string& where);
    void CopyPicture(const std::string& name, const std::string& where);

    // The path of the JSON file itself: its folder is where pictures are looked for, and its file
    // name begins the messages.
    fs::path mSource;
    // The folder put before picture names in the generated files; it plays no part in finding them
    // on disk.
    std::string mFolder;
    bool mCompact;
    // Not owned. It must outlive the reader, which adds pictures to it while reading.
    GeneratedFiles* mGenerated;
    // From a texture's name to its position in the effect's texture list; particle types store the
    // position.
    std::map<std::string, int32_t> mTextureIndex;
    // From an emitter type's name to its position in the type list, used by an emitter's type and
    // childTypes.
    std::map<std::string, int32_t> mTypeIndex;
};

// The name is taken relative to the source's folder and kept, subfolders included, under the
// output folder. An empty file counts as missing, since only the bytes are looked at. A picture
// used twice is read again and stored once, because the path is the key.
void SourceReader::CopyPicture(const std::string& name, const std::string& where) {
    const fs::path path = mSource.parent_path() / name;
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    if (bytes.empty()) Fail(where, "the image " + name + " is missing");
    (*mGenerated)[JoinRelative(mFolder, name)] = std::move(bytes);
}

void SourceReader::Read(const JsonNode& root, Kavo::PIEffect& effect) {
    const std::string where = mSource.filename().string();
    CheckKeys(root, where,
              {"header", "version", "notes", "background", "frameRate", "size", "startFrame", "lastFrame", "textures",
               "emitterTypes", "layers", "startupState"});
    Kavo::PIEffectDef& def = *effect.mDef;
    effect.mHeader = Text(root, "header", where);
    effect.mVersion = Int(root, "version", kFirstStateVersion, where);
    // Notes are a list of pairs and not an object, so their order is kept and a key may appear
    // more than once. Each becomes one line: ["Author", "x"] adds "Author: x" and a line end.
    if (const JsonNode* notes = root.FindMember("notes")) {
        for (const JsonNode* pair : Elements(*notes, where + ".notes")) {
            const std::vector<const JsonNode*> parts = Elements(*pair, where + ".notes");
            if (parts.size() != 2 || !parts[0]->IsString() || !parts[1]->IsString()) {
                Fail(where + ".notes", "a note is [\"Key\", \"value\"]");
            }
            effect.mNotes += std::string(parts[0]->AsString()) + ": " + parts[1]->AsString() + "\n";
        }
    }
    if (root.FindMember("background") != nullptr) {
        effect.mBackgroundColor = ColorOf(Text(root, "background", where), where + ".background");
    }
    effect.mFrameRate = Int(root, "frameRate", 30, where);
    if (const JsonNode* size = root.FindMember("size")) {
        const std::vector<double> v = Numbers(*size, where + ".size");
        if (v.size() != 2) Fail(where + ".size", "the size is [width, height]");
        effect.mWidth = static_cast<int32_t>(v[0]);
        effect.mHeight = static_cast<int32_t>(v[1]);
    }
    effect.mStartFrame = Int(root, "startFrame", 0, where);
    effect.mLastFrame = Int(root, "lastFrame", 0, where);
    if (const JsonNode* textures = root.FindMember("textures")) {
        for (const JsonNode* node : Elements(*textures, where + ".textures")) {
            auto texture = std::make_unique<Kavo::PIMultiTexture>();
            const std::string at = where + ".textures[" + std::to_string(def.mTextures.size()) + "]";
            ReadTexture(*node, *texture, at);
            // The index is taken before the push, so it is the position the texture is about to
            // get. When two textures share a name both are stored, and the name leads to the later
            // one.
            mTextureIndex[texture->mName] = static_cast<int32_t>(def.mTextures.size());
            def.mTextures.push_back(std::move(texture));
        }
    }
    if (const JsonNode* types = root.FindMember("emitterTypes")) {
        // Names first: a super emitter may name any type.
        for (const JsonNode* node : Elements(*types, where + ".emitterTypes")) {
            // Since C++17 the right side of an assignment is evaluated before the left, so size()
            // is read before the subscript inserts the name. The first type thus gets 0 and the
            // second gets 1, matching the order in which the next loop pushes them.
            mTypeIndex[Text(*node, "name", where + ".emitterTypes")] = static_cast<int32_t>(mTypeIndex.size());
        }
        for (const JsonNode* node : Elements(*types, where + ".emitterTypes")) {
            auto type = std::make_unique<Kavo::PIEmitterType>();
            ReadEmitterType(*node, *type, where + ".emitterTypes[" + std::to_string(def.mEmitterTypes.size()) + "]");
            def.mEmitterTypes.push_back(std::move(type));
        }
    }
    if (const JsonNode* layers = root.FindMember("layers")) {
        for (const JsonNode* node : Elements(*layers, where + ".layers")) {
            // The layer is appended first and filled in place, hence the size less one in the
            // message: the first layer is reported as layers[0].
            def.mLayers.emplace_back();
            ReadLayer(*node, def.mLayers.back(), where + ".layers[" + std::to_string(def.mLayers.size() - 1) + "]");
        }
    }
    if (const JsonNode* state = root.FindMember("startupState")) {
        // The source is refused here instead of having its state dropped silently. Both checks
        // need mVersion, which was read further up.
        if (!mCompact) Fail(where + ".startupState", "only the compact form carries a startup state");
        if (effect.mVersion < kFirstStateVersion) Fail(where + ".startupState", "version 0 carries no startup state");
        WriteState(*state, effect.mStartupState, where + ".startupState");
    }
}

// Name, cel count and rows are recorded in both forms. Only the way the picture travels differs:
// copied as a file for the compact form, stored as pixels in the texture for the tagged one.
void SourceReader::ReadTexture(const JsonNode& node, Kavo::PIMultiTexture& texture, const std::string& where) {
    CheckKeys(node, where, {"name", "image", "cels", "rows", "padded"});
    texture.mName = Text(node, "name", where);
    texture.mFileName = Text(node, "image", where);
    texture.mCelCount = Int(node, "cels", 1, where);
    texture.mRows = Int(node, "rows", 1, where);
    texture.mPadded = Bool(node, "padded", where);
    if (texture.mFileName.empty()) Fail(where + ".image", "the image is missing");
    if (mCompact) {
        CopyPicture(texture.mFileName, where + ".image");
        return;
    }
    // The tagged form carries its pictures: the sheet is cut into one 32-bit picture per cel.
    auto image = ImageLib::GetImage((mSource.parent_path() / texture.mFileName).string(), true, kDiskOnly);
    if (!image) Fail(where + ".image", "the image " + texture.mFileName + " is missing");
    // Both lower limits keep the divisions below from dividing by zero when rows or cels is
    // written as 0. With 8 cels in 2 rows there are 4 columns, and a sheet of 256 by 128 pixels
    // gives cels of 64 by 64.
    const int32_t rows = std::max(1, texture.mRows);
    const int32_t columns = std::max(1, texture.mCelCount / rows);
    const int32_t celWidth = image->GetWidth() / columns;
    const int32_t celHeight = image->GetHeight() / rows;
    for (int32_t i = 0; i < texture.mCelCount; ++i) {
        Kavo::PIRawImage raw;
        raw.mWidth = celWidth;
        raw.mHeight = celHeight;
        // Cels are numbered along a row first, then downwards. In a sheet with 4 columns of 64 by
        // 64 cels, cel 5 is in column 1 of row 1, so its top left pixel is (64, 64).
        const int32_t left = (i % columns) * celWidth;
        const int32_t top = (i / columns) * celHeight;
        for (int32_t y = 0; y < celHeight; ++y) {
            for (int32_t x = 0; x < celWidth; ++x) {
                // The sheet is one array, row after row, so the step from line to line is the
                // width of the whole sheet and not that of the cel. The cast makes the product
                // size_t before it can outgrow 32 bits.
                raw.mPixels.push_back(image->GetBits()[static_cast<size_t>(top + y) * image->GetWidth() + left + x]);
            }
        }
        texture.mRawImages.push_back(std::move(raw));
    }
}

// Needs the texture index to be complete, because each particle type inside looks its texture up
// by name.
void SourceReader::ReadEmitterType(const JsonNode& node, Kavo::PIEmitterType& type, const std::string& where) {
    CheckKeys(node, where, {"name", "insertsFirst", "particleTypes", "curves"});
    type.mName = Text(node, "name", where);
    type.mInsertsFirst = Bool(node, "insertsFirst", where);
    ReadCurves(node.FindMember("curves"), type.mCurves, kEmitterTypeRoles, where + ".curves");
    if (const JsonNode* types = node.FindMember("particleTypes")) {
        for (const JsonNode* child : Elements(*types, where + ".particleTypes")) {
            Kavo::PIParticleType particleType;
            // The position in the message is the one in the source, since the list is turned round
            // only after the loop.
            ReadParticleType(*child, particleType,
                             where + ".particleTypes[" + std::to_string(type.mParticleTypes.size()) + "]");
            type.mParticleTypes.push_back(std::move(particleType));
        }
    }
    // The stored list of such a type runs backwards; the writer turns it round again.
    if (type.mInsertsFirst) std::reverse(type.mParticleTypes.begin(), type.mParticleTypes.end());
}

void SourceReader::ReadParticleType(const JsonNode& node, Kavo::PIParticleType& p, const std::string& where) {
    CheckKeys(node, where,
              {"name",
               "texture",
               "frameStep",
               "pivot",
               "colors",
               "alphas",
               "curves",
               "additive",
               "attached",
               "preservesColor",
               "followsEmitter",
               "followAmount",
               "flipX",
               "flipY",
               "randomStartCel",
               "colorRepeat",
               "alphaRepeat",
               "alignsToMotion",
               "randomStartRotation",
               "keepsAlignment",
               "startRotation",
               "alignmentOffset",
               "randomColor",
               "uniformSize",
               "rotationRange",
               "rotationBase",
               "takesImageColor",
               "keepsImageColor",
               "emitsAlongEmitter",
               "discreteColors",
               "keepsImageAlpha",
               "cyclesColors",
               "cycleStep",
               "takesImageAlpha"});
    p.mName = Text(node, "name", where);
    const std::string texture = Text(node, "texture", where);
    // Only the index is stored, so the texture's name does not appear in the particle type. The
    // key cannot simply be left out: the lookup would then be made with an empty name.
    const auto found = mTextureIndex.find(texture);
    if (found == mTextureIndex.end()) Fail(where + ".texture", "no texture is named " + texture);
    p.mTextureIndex = found->second;
    p.mFrameStep = Int(node, "frameStep", -1, where);
    if (const JsonNode* pivot = node.FindMember("pivot")) {
        const std::vector<double> v = Numbers(*pivot, where + ".pivot");
        if (v.size() != 2) Fail(where + ".pivot", "the pivot is [x, y]");
        p.mPivot = {static_cast<float>(v[0]), static_cast<float>(v[1])};
    }
    if (const JsonNode* colors = node.FindMember("colors")) {
        for (const JsonNode* point : Elements(*colors, where + ".colors")) {
            const std::vector<const JsonNode*> parts = Elements(*point, where + ".colors");
            if (parts.size() != 2 || !parts[0]->IsString())
                Fail(where + ".colors", "a colour point is [\"#RRGGBB\", position]");
            // A colour point is always opaque. Transparency has its own list, alphas, with its own
            // positions, so the two can change at different places along the ramp.
            p.mColorPoints.push_back({ColorOf(parts[0]->AsString(), where + ".colors").ToInt() | 0xFF000000u,
                                      static_cast<float>(Number(*parts[1], where + ".colors"))});
        }
    }
    if (const JsonNode* alphas = node.FindMember("alphas")) {
        for (const JsonNode* point : Elements(*alphas, where + ".alphas")) {
            const std::vector<double> v = Numbers(*point, where + ".alphas");
            if (v.size() != 2) Fail(where + ".alphas", "an alpha point is [alpha, position]");
            // The alpha is cut to a whole number, so 127.9 becomes 127, while the position keeps
            // its fraction. Note the order: value first, position second, as in the colour points.
            p.mAlphaPoints.push_back({static_cast<int32_t>(v[0]), static_cast<float>(v[1])});
        }
    }
    ReadCurves(node.FindMember("curves"), p.mCurves, kParticleRoles, where + ".curves");
    // From here on an absent key gives false for a switch and 0 for a number, so a source needs to
    // list only what differs. Frame step, further up, is the exception with its default of -1.
    p.mAdditive = Bool(node, "additive", where);
    p.mAttached = Bool(node, "attached", where);
    p.mPreservesColor = Bool(node, "preservesColor", where);
    p.mFollowsEmitter = Bool(node, "followsEmitter", where);
    p.mFollowAmount = Float(node, "followAmount", 0.0f, where);
    p.mFlipX = Bool(node, "flipX", where);
    p.mFlipY = Bool(node, "flipY", where);
    p.mRandomStartCel = Bool(node, "randomStartCel", where);
    p.mColorRepeat = Int(node, "colorRepeat", 0, where);
    p.mAlphaRepeat = Int(node, "alphaRepeat", 0, where);
    p.mAlignsToMotion = Bool(node, "alignsToMotion", where);
    p.mRandomStartRotation = Bool(node, "randomStartRotation", where);
    p.mKeepsAlignment = Bool(node, "keepsAlignment", where);
    p.mStartRotation = Int(node, "startRotation", 0, where);
    p.mAlignmentOffset = Int(node, "alignmentOffset", 0, where);
    p.mRandomColor = Bool(node, "randomColor", where);
    p.mUniformSize = Bool(node, "uniformSize", where);
    p.mRotationRange = Int(node, "rotationRange", 0, where);
    p.mRotationBase = Int(node, "rotationBase", 0, where);
    p.mTakesImageColor = Bool(node, "takesImageColor", where);
    p.mKeepsImageColor = Bool(node, "keepsImageColor", where);
    p.mEmitsAlongEmitter = Bool(node, "emitsAlongEmitter", where);
    p.mDiscreteColors = Bool(node, "discreteColors", where);
    p.mKeepsImageAlpha = Bool(node, "keepsImageAlpha", where);
    p.mCyclesColors = Bool(node, "cyclesColors", where);
    p.mCycleStep = Int(node, "cycleStep", 0, where);
    p.mTakesImageAlpha = Bool(node, "takesImageAlpha", where);
}

// Each element is a whole point curve, not a bare [x, y] pair, so a scenery point can move over
// time. An absent list adds nothing.
void SourceReader::ReadScenePoints(const JsonNode* node, std::vector<Kavo::PIPointCurve>& points,
                                   const std::string& where) {
    if (node == nullptr) return;
    for (const JsonNode* point : Elements(*node, where)) {
        points.emplace_back();
        ReadPointCurve(*point, points.back(), where);
        points.back().mControlPoints.clear();  // scenery points carry keys only
    }
}

void SourceReader::ReadLayer(const JsonNode& node, Kavo::PILayerDef& layer, const std::string& where) {
    CheckKeys(node, where, {"name", "offset", "angle", "emitters", "deflectors", "blockers", "forces"});
    layer.mName = Text(node, "name", where);
    if (const JsonNode* offset = node.FindMember("offset")) ReadPointCurve(*offset, layer.mOffset, where + ".offset");
    if (const JsonNode* angle = node.FindMember("angle")) ReadValueCurve(*angle, layer.mAngle, where + ".angle");
    if (const JsonNode* emitters = node.FindMember("emitters")) {
        for (const JsonNode* child : Elements(*emitters, where + ".emitters")) {
            layer.mEmitters.emplace_back();
            ReadEmitter(*child, layer.mEmitters.back(),
                        where + ".emitters[" + std::to_string(layer.mEmitters.size() - 1) + "]");
        }
    }
    // Binds the habit of this method: an absent key leaves the curve as constructed, and a present
    // one is read under a message path ending in the key.
    auto curve = [&](const JsonNode& object, const char* key, Kavo::PIValueCurve& out, const std::string& at) {
        if (const JsonNode* value = object.FindMember(key)) ReadValueCurve(*value, out, at + "." + key);
    };
    auto pointCurve = [&](const JsonNode& object, const char* key, Kavo::PIPointCurve& out, const std::string& at) {
        if (const JsonNode* value = object.FindMember(key)) ReadPointCurve(*value, out, at + "." + key);
    };
    if (const JsonNode* deflectors = node.FindMember("deflectors")) {
        for (const JsonNode* child : Elements(*deflectors, where + ".deflectors")) {
            // Here the path is built before the entry is appended, so the plain size is already
            // the zero-based index. The emitter loop appends first and has to subtract one.
            const std::string at = where + ".deflectors[" + std::to_string(layer.mDeflectors.size()) + "]";
            CheckKeys(*child, at,
                      {"name", "bounce", "chance", "thickness", "shown", "position", "points", "active", "angle"});
            // The reference points into the vector and holds until the next append, so it must not
            // be kept beyond this turn of the loop.
            Kavo::PIDeflectorDef& d = layer.mDeflectors.emplace_back();
            d.mName = Text(*child, "name", at);
            d.mBounce = Float(*child, "bounce", 0.0f, at);
            d.mChance = Float(*child, "chance", 0.0f, at);
            d.mThickness = Float(*child, "thickness", 0.0f, at);
            d.mShown = Bool(*child, "shown", at);
            pointCurve(*child, "position", d.mPosition, at);
            ReadScenePoints(child->FindMember("points"), d.mPoints, at + ".points");
            curve(*child, "active", d.mActive, at);
            curve(*child, "angle", d.mAngle, at);
        }
    }
    if (const JsonNode* blockers = node.FindMember("blockers")) {
        for (const JsonNode* child : Elements(*blockers, where + ".blockers")) {
            const std::string at = where + ".blockers[" + std::to_string(layer.mBlockers.size()) + "]";
            CheckKeys(*child, at, {"name", "position", "points", "active", "angle"});
            Kavo::PIBlockerDef& b = layer.mBlockers.emplace_back();
            b.mName = Text(*child, "name", at);
            pointCurve(*child, "position", b.mPosition, at);
            ReadScenePoints(child->FindMember("points"), b.mPoints, at + ".points");
            curve(*child, "active", b.mActive, at);
            curve(*child, "angle", b.mAngle, at);
        }
    }
    if (const JsonNode* forces = node.FindMember("forces")) {
        for (const JsonNode* child : Elements(*forces, where + ".forces")) {
            const std::string at = where + ".forces[" + std::to_string(layer.mForces.size()) + "]";
            CheckKeys(*child, at,
                      {"name", "shown", "position", "active", "strength", "width", "height", "angle", "direction"});
            Kavo::PIForceDef& f = layer.mForces.emplace_back();
            f.mName = Text(*child, "name", at);
            f.mShown = Bool(*child, "shown", at);
            pointCurve(*child, "position", f.mPosition, at);
            curve(*child, "active", f.mActive, at);
            curve(*child, "strength", f.mStrength, at);
            curve(*child, "width", f.mWidth, at);
            curve(*child, "height", f.mHeight, at);
            curve(*child, "angle", f.mAngle, at);
            curve(*child, "direction", f.mDirection, at);
        }
    }
}

// Runs after all emitter types have been indexed, so its type may stand anywhere in the list. The
// index and not the name is stored.
void SourceReader::ReadEmitter(const JsonNode& node, Kavo::PIEmitterDef& e, const std::string& where) {
    CheckKeys(node, where,
              {"name", "type", "childTypes", "shape", "mask", "maskName", "invertMask", "warmUp", "emissionCount",
               "rows", "turnsFacing", "randomSide", "tint", "position", "points", "curves"});
    e.mName = Text(node, "name", where);
    const std::string type = Text(node, "type", where);
    const auto found = mTypeIndex.find(type);
    if (found == mTypeIndex.end()) Fail(where + ".type", "no emitter type is named " + type);
    e.mTypeIndex = found->second;
    if (const JsonNode* children = node.FindMember("childTypes")) {
        for (const JsonNode* child : Elements(*children, where + ".childTypes")) {
            const auto index = mTypeIndex.find(child->AsString());
            if (!child->IsString() || index == mTypeIndex.end())
                Fail(where + ".childTypes", "no emitter type is named so");
            e.mChildTypes.push_back(index->second);
        }
        // The flag follows from the list and has no key of its own. An empty childTypes list
        // leaves the emitter an ordinary one.
        e.mSuperEmitter = !e.mChildTypes.empty();
    }
    const std::string shape = Text(node, "shape", where);
    if (!shape.empty()) {
        const auto kind = kShapes.find(shape);
        if (kind == kShapes.end()) Fail(where + ".shape", "no shape is named " + shape);
        e.mShape = kind->second;
    }
    e.mMaskFile = Text(node, "mask", where);
    e.mMaskName = Text(node, "maskName", where);
    // Unlike a texture, a mask is copied as a file in both forms, so a tagged effect with a mask
    // also produces a generated picture.
    if (!e.mMaskFile.empty()) CopyPicture(e.mMaskFile, where + ".mask");
    e.mInvertMask = Bool(node, "invertMask", where);
    e.mWarmUpFrames = Int(node, "warmUp", 0, where);
    e.mEmissionCount = Int(node, "emissionCount", 0, where);
    e.mRows = Int(node, "rows", 0, where);
    e.mTurnsFacing = Bool(node, "turnsFacing", where);
    e.mRandomSide = Bool(node, "randomSide", where);
    // An emitter without a tint is given opaque white explicitly, instead of relying on the
    // default of the record.
    e.mTint = node.FindMember("tint") != nullptr ? ColorOf(Text(node, "tint", where), where + ".tint")
                                                 : Kavo::Color(255, 255, 255, 255);
    if (const JsonNode* position = node.FindMember("position"))
        ReadPointCurve(*position, e.mPosition, where + ".position");
    ReadScenePoints(node.FindMember("points"), e.mPoints, where + ".points");
    ReadCurves(node.FindMember("curves"), e.mCurves, kEmitterRoles, where + ".curves");
}

// Always writes both coordinates, as doubles, so a point left out takes the same room as a written
// one and reads as (0, 0). Fields that must be absent from the bytes are therefore tested by the
// caller first.
void WritePoint(const JsonNode* node, Kavo::Buffer& out, const std::string& where) {
    double x = 0.0;
    double y = 0.0;
    if (node != nullptr) {
        const std::vector<double> v = Numbers(*node, where);
        if (v.size() != 2) Fail(where, "a point is [x, y]");
        x = v[0];
        y = v[1];
    }
    out.WriteDouble(x);
    out.WriteDouble(y);
}

// Sends the bit pattern through WriteLong, not the converted number: 1.0 goes out as 0x3F800000,
// whereas a cast would turn 0.5 into 0.
void WriteFloat(Kavo::Buffer& out, float value) {
    int32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    out.WriteLong(bits);
}

// No count is written, in contrast to children and particles. An absent list and an empty one give
// the same bytes, and the source has to hold exactly as many states as the format expects at this
// place. The first two numbers of a state are floats, the last two whole numbers.
void WriteSpawnStates(const JsonNode* node, Kavo::Buffer& out, const std::string& where) {
    if (node == nullptr) return;
    for (const JsonNode* state : Elements(*node, where)) {
        const std::vector<double> v = Numbers(*state, where);
        if (v.size() != 4) Fail(where, "a spawn state is [accumulator, numberVariation, serial, calls]");
        WriteFloat(out, static_cast<float>(v[0]));
        WriteFloat(out, static_cast<float>(v[1]));
        out.WriteLong(static_cast<int32_t>(v[2]));
        out.WriteLong(static_cast<int32_t>(v[3]));
    }
}

// The position of a name is its bit in a record's variation mask, so the order is part of the
// written format. The list of allowed keys and the loop bound in WriteRecord have to change
// together with it.
constexpr const char* kVariationNames[] = {"motionRand", "velocity", "weight", "spin", "sizeX",
                                           "sizeY",      "bounce",   "life",   "zoom"};

// Writes one particle record, field after field without names or markers. The order of the calls
// is the layout, so moving one shifts the bytes after it. Fields left out take defaults, with 1
// for life, zoom and sizes and 0 for the rest, unless they are optional ones that are omitted
// altogether.
void SourceReader::WriteRecord(const JsonNode& node, Kavo::Buffer& out, const std::string& where) {
    CheckKeys(node, where,
              {"timeAlive", "life", "lifeFraction", "zoom", "position", "velocity", "spawnPoint", "spawnOffset",
               "angleBase", "rotation", "variations", "sizeX", "sizeY", "randomUnit", "randomCelSeed", "jitter"});
    WriteFloat(out, Float(node, "timeAlive", 0.0f, where));
    WriteFloat(out, Float(node, "life", 1.0f, where));
    WriteFloat(out, Float(node, "lifeFraction", 0.0f, where));
    WriteFloat(out, Float(node, "zoom", 1.0f, where));
    WritePoint(node.FindMember("position"), out, where + ".position");
    WritePoint(node.FindMember("velocity"), out, where + ".velocity");
    WritePoint(node.FindMember("spawnPoint"), out, where + ".spawnPoint");
    // The offset and the base angle are present or absent as a pair, decided by spawnOffset alone.
    // An angleBase without an offset is not written.
    if (node.FindMember("spawnOffset") != nullptr) {
        WritePoint(node.FindMember("spawnOffset"), out, where + ".spawnOffset");
        WriteFloat(out, Float(node, "angleBase", 0.0f, where));
    }
    WriteFloat(out, Float(node, "rotation", 0.0f, where));
    const JsonNode* variations = node.FindMember("variations");
    // The mask goes out before the values it announces, so the values are gathered first. For
    // {"life": 0.5, "velocity": 2} bits 1 and 7 are set, the mask is 2 + 128 = 130, and the floats
    // follow in bit order: 2, then 0.5. The order in the source does not matter.
    int16_t mask = 0;
    std::vector<float> values;
    if (variations != nullptr) {
        CheckKeys(*variations, where + ".variations",
                  {"motionRand", "velocity", "weight", "spin", "sizeX", "sizeY", "bounce", "life", "zoom"});
        for (int32_t bit = 0; bit < 9; ++bit) {
            if (const JsonNode* value = variations->FindMember(kVariationNames[bit])) {
                mask = static_cast<int16_t>(mask | (1 << bit));
                values.push_back(static_cast<float>(Number(*value, where + ".variations")));
            }
        }
    }
    // Written even without variations; a mask of 0 then says that no values follow.
    out.WriteShort(mask);
    for (float value : values) WriteFloat(out, value);
    WriteFloat(out, Float(node, "sizeX", 1.0f, where));
    WriteFloat(out, Float(node, "sizeY", 1.0f, where));
    // These last three fields leave no trace when absent, not even a flag. Writing a default in
    // their place would make the record longer and displace what follows it.
    if (node.FindMember("randomUnit") != nullptr) WriteFloat(out, Float(node, "randomUnit", 0.0f, where));
    if (node.FindMember("randomCelSeed") != nullptr)
        out.WriteShort(static_cast<int16_t>(Int(node, "randomCelSeed", 0, where)));
    if (node.FindMember("jitter") != nullptr) WriteFloat(out, Float(node, "jitter", 0.0f, where));
}

/// The startup state, spelt out: {"version", "frame", "emitters": [one block per emitter of every layer, in
/// order]}; written as it stands, so the source says which of a record's optional fields it has.
void SourceReader::WriteState(const JsonNode& node, Kavo::Buffer& state, const std::string& where) {
    CheckKeys(node, where, {"version", "frame", "emitters"});
    // The state is built in a buffer of its own because its length has to stand in front of it and
    // is known only at the end.
    Kavo::Buffer body;
    // This is the state's own version, separate from the effect's, which was checked before the
    // call.
    const int32_t version = Int(node, "version", 1, where);
    body.WriteShort(static_cast<int16_t>(version));
    WriteFloat(body, Float(node, "frame", 0.0f, where));
    // A version 0 body has an extra flag and 72 zero bytes between the frame and the first
    // emitter. They are fixed here and cannot be set from the source.
    if (version == 0) {
        body.WriteBoolean(false);
        for (int32_t i = 0; i < 72; ++i) body.WriteByte(0);
    }
    if (const JsonNode* emitters = node.FindMember("emitters")) {
        // The number of blocks is not written and not compared with the layers, so a block too
        // many or too few shows only as a shift in the data.
        for (const JsonNode* block : Elements(*emitters, where + ".emitters")) {
            const std::string at = where + ".emitters";
            CheckKeys(*block, at,
                      {"transform", "on", "visible", "spawnStates", "childSpawnStates", "children", "particles"});
            const JsonNode* transform = block->FindMember("transform");
            // The transform, unlike a record's optional fields, is announced by a flag: one
            // boolean, then nine floats only when it is true.
            body.WriteBoolean(transform != nullptr);
            if (transform != nullptr) {
                const std::vector<double> v = Numbers(*transform, at + ".transform");
                if (v.size() != 9) Fail(at + ".transform", "a transform is nine numbers, row by row");
                for (double value : v) WriteFloat(body, static_cast<float>(value));
            }
            body.WriteBoolean(Bool(*block, "on", at));
            body.WriteBoolean(Bool(*block, "visible", at));
            WriteSpawnStates(block->FindMember("spawnStates"), body, at + ".spawnStates");
            WriteSpawnStates(block->FindMember("childSpawnStates"), body, at + ".childSpawnStates");
            std::vector<const JsonNode*> children;
            if (const JsonNode* list = block->FindMember("children")) children = Elements(*list, at + ".children");
            // Written even when it is 0, so an emitter without children still has its count in the
            // data.
            body.WriteLong(static_cast<int32_t>(children.size()));
            for (const JsonNode* child : children) {
                CheckKeys(*child, at + ".children", {"childType", "record", "spawnStates", "particles"});
                // A plain number from the source, 0 if left out. It is neither looked up by name
                // nor checked against a list, and it is narrowed to 16 bits.
                body.WriteShort(static_cast<int16_t>(Int(*child, "childType", 0, at)));
                const JsonNode* record = child->FindMember("record");
                if (record == nullptr) Fail(at + ".children", "a child has a record");
                WriteRecord(*record, body, at + ".children.record");
                WriteSpawnStates(child->FindMember("spawnStates"), body, at + ".children.spawnStates");
                std::vector<const JsonNode*> particles;
                if (const JsonNode* list = child->FindMember("particles")) particles = Elements(*list, at);
                // A child's own particles are nested inside it, after its record and spawn states
                // and before the next child.
                body.WriteLong(static_cast<int32_t>(particles.size()));
                for (const JsonNode* particle : particles) {
                    CheckKeys(*particle, at + ".particles", {"type", "record"});
                    body.WriteShort(static_cast<int16_t>(Int(*particle, "type", 0, at)));
                    const JsonNode* r = particle->FindMember("record");
                    if (r == nullptr) Fail(at + ".particles", "a particle has a record");
                    WriteRecord(*r, body, at + ".particles.record");
                }
            }
            // The particles of the emitter itself come after all its children, with the same
            // layout of count, type and record.
            std::vector<const JsonNode*> particles;
            if (const JsonNode* list = block->FindMember("particles")) particles = Elements(*list, at + ".particles");
            body.WriteLong(static_cast<int32_t>(particles.size()));
            for (const JsonNode* particle : particles) {
                CheckKeys(*particle, at + ".particles", {"type", "record"});
                body.WriteShort(static_cast<int16_t>(Int(*particle, "type", 0, at)));
                const JsonNode* r = particle->FindMember("record");
                if (r == nullptr) Fail(at + ".particles", "a particle has a record");
                WriteRecord(*r, body, at + ".particles.record");
            }
        }
    }
    // The state is replaced, not appended to. The length counts the body alone, without the field
    // that holds it: a body of 100 bytes is written as the number 100 and then those bytes.
    state.Clear();
    state.WriteLong(body.GetDataLen());
    state.WriteBytes(body.GetDataPtr(), static_cast<size_t>(body.GetDataLen()));
}

}  // namespace

// Returns the finished file, or nothing with the reason in error. The document is a local that
// outlives the reading, so the node pointers used by the reader stay valid throughout.
std::optional<std::vector<uint8_t>> BakeParticleSource(const fs::path& source, const std::string& outputFolder,
                                                       GeneratedFiles* generated, std::string* error) {
    const std::string name = source.filename().string();
    // The ending of the file name alone chooses the form; nothing inside the source does. The size
    // test asks for at least one character before the ending.
    const bool compact =
        name.size() > std::string(kCompactParticleSource).size() && name.ends_with(kCompactParticleSource);
    Kavo::JsonDocument document;
    if (!ReadSourceDocument(source, document, error)) return std::nullopt;
    // Pictures are gathered here first and handed over only after the whole source has been read.
    // A failure halfway, say in the last layer, thus leaves the caller's files untouched.
    GeneratedFiles pictures;
    Kavo::PIEffect effect;
    try {
        SourceReader(source, outputFolder, compact, &pictures).Read(*document.GetRoot(), effect);
    } catch (const SourceError& failure) {
        *error = failure.what();
        return std::nullopt;
    }
    // The bytes are moved, not copied. A path that is already in the caller's map gets the new
    // picture.
    for (auto& [path, picture] : pictures) (*generated)[path] = std::move(picture);
    return Kavo::WritePIEffectFile(effect, compact);
}

// Both endings go through the same function, which works out the form again from the name it is
// given. A new ending would therefore have to be added here and told apart there.
bool BakeParticles(const fs::path& content, GeneratedFiles* generated, std::string* error) {
    return BakeJsonSources(content, {kCompactParticleSource, kTaggedParticleSource}, BakeParticleSource, generated,
                           error);
}

}  // namespace bake
