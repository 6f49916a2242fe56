/*
 * Turns the records of a parsed file into the shared definition, stopping at the first error. A
 * name with no extension is tried as a binary animation first and as a mod file second. Building
 * runs in a fixed order, images before sprites before the tree check, because sprites are checked
 * against the size of both tables and nesting can be judged only when all sprites are known. While
 * a sprite is read, a map of the objects currently placed is carried from frame to frame, and each
 * frame keeps a list of pointers into it. Names pass through the remap list before use.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "framework/app/KavoAppBase.h"
#include "framework/effects/VornAnim.h"
#include "framework/effects/ZubFile.h"
#include "framework/foundation/Buffer.h"
#include "framework/foundation/Log.h"
#include "framework/foundation/Paths.h"
#include "framework/foundation/StringUtils.h"

// Loading a ".zub" file: the stored records (ZubFile) become the shared definition, checked on the way so that a
// broken file fails with a text instead of leaving the player to trip over it.

namespace Kavo {

namespace {

// Stored 50 means 2.5 pixels.
constexpr float kTranslationScale = 20.0f;       // twentieths of a pixel
constexpr float kImageMatrixScale = 1310720.0f;  // 20 x 65536
constexpr float kFixedScale = 65536.0f;          // 16.16
constexpr float kAngleScale = 1000.0f;           // thousandths of a radian
// The object table of a sprite is sized by its highest id, so this bounds what a single add entry
// can make it allocate.
constexpr int32_t kMaxObjectId = 65535;
constexpr int64_t kMaxTreeInstances = 4096;       // instances under one sprite, itself included
// Four sprites whose tables reach the highest id just fit, at 4 x 65536 entries.
constexpr int64_t kMaxTreeObjectStates = 262144;  // object-table entries of one such tree
constexpr int32_t kMaxCels = 65536;

// The length test must come first, since the comparison reads as many characters of y as x has.
// The casts keep characters above 127 from reaching tolower as negative numbers.
bool EqualsNoCase(std::string_view x, std::string_view y) {
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) {
               return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(q));
           });
}

size_t FindNoCase(const std::string& text, const std::string& part) {
    return StringToLower(text).find(StringToLower(part));
}

/// Leading white space, an optional sign and decimal digits; no digits give 0.
int32_t LeadingInt(const std::string& text) {
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

// ---- Name remapping ------------------------------------------------------------------------------------------------

std::string ReplaceMatchedPart(const std::string& name, size_t start, size_t end, const std::string& replacement) {
    // Where the replacement has a star decides which side of the match survives. For "big_gun_red"
    // with "gun" matched, "*cat*" gives "big_cat_red", "*cat" gives "big_cat", "cat*" gives
    // "cat_red" and "cat" gives just "cat".
    const std::string before = name.substr(0, start);
    const std::string after = name.substr(std::min(end, name.size()));
    const size_t n = replacement.size();
    // An empty replacement empties the whole name, while a lone star removes just the matched part
    // and keeps both sides.
    if (n == 0) return {};
    if (replacement == "*") return before + after;
    const bool leading = replacement.front() == '*';
    const bool trailing = replacement.back() == '*';
    if (leading && trailing && n >= 2) return before + replacement.substr(1, n - 2) + after;
    if (leading) return before + replacement.substr(1);
    if (trailing) return replacement.substr(0, n - 1) + after;
    return replacement;
}

// Matches without regard to case; a star counts only at either end of the pattern. On false the
// result is left untouched.
bool WildcardReplace(const std::string& name, const std::string& pattern, const std::string& replacement,
                     std::string& result) {
    const size_t n = pattern.size();
    if (n == 0) return false;
    // Has to come before the test for two stars: a lone star is both first and last character, and
    // n - 2 would wrap around.
    if (pattern == "*") {
        result = ReplaceMatchedPart(name, 0, name.size(), replacement);
        return true;
    }
    const bool leading = pattern.front() == '*';
    const bool trailing = pattern.back() == '*';
    if (leading && trailing) {
        // Takes the first occurrence. The pattern "**" has an empty middle, which is found at 0,
        // so its replacement goes in front of the name.
        const size_t s = FindNoCase(name, pattern.substr(1, n - 2));
        if (s == std::string::npos) return false;
        result = ReplaceMatchedPart(name, s, s + n - 2, replacement);
        return true;
    }
    if (leading) {
        const std::string suffix = pattern.substr(1);
        if (name.size() < suffix.size() || !EqualsNoCase(name.substr(name.size() - suffix.size()), suffix)) {
            return false;
        }
        result = ReplaceMatchedPart(name, name.size() - suffix.size(), name.size(), replacement);
        return true;
    }
    if (trailing) {
        const std::string prefix = pattern.substr(0, n - 1);
        if (name.size() < prefix.size() || !EqualsNoCase(name.substr(0, prefix.size()), prefix)) return false;
        result = ReplaceMatchedPart(name, 0, prefix.size(), replacement);
        return true;
    }
    // Without a star in the pattern the whole name must match, and a star in the replacement then
    // stands for that name: "gun" with "*_hd" becomes "gun_hd", with "old_*" it becomes "old_gun".
    if (!EqualsNoCase(name, pattern)) return false;
    if (replacement.empty()) {
        result = replacement;
    } else if (replacement.front() == '*') {
        result = name + replacement.substr(1);
    } else if (replacement.back() == '*') {
        result = replacement.substr(0, replacement.size() - 1) + name;
    } else {
        result = replacement;
    }
    return true;
}

// The first pattern that matches decides, and its result is not run through the list again, so the
// order of the remaps matters.
std::string VornAnim::RemapName(const std::string& name) const {
    std::string result;
    for (const auto& [pattern, replacement] : remaps) {
        if (WildcardReplace(name, pattern, replacement, result)) return result;
    }
    return name;
}

// Logs each message but keeps the first as the error text, which is nearest to the cause. Returns
// false so that callers can fail in one statement.
bool VornAnim::Fail(const std::string& message) {
    LogLine("VornAnim " + filePath + ": " + message);
    if (errorText.empty()) errorText = message;
    return false;
}

// ---- Entry points --------------------------------------------------------------------------------------------------

bool VornAnim::LoadWithMod(const std::string& name, bool mirrored) {
    // Needed first, because LoadFile refuses a widget that already holds a definition. The mirror
    // flag is set after it and before loading, as the image records read it.
    Clear();
    mirror = mirrored;
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : StringToLower(name.substr(dot));
    // A known extension settles the loader, and another extension fails outright. Without one,
    // ".zub" is tried and then ".txt".
    if (extension == ".zub") return LoadFile(name);
    if (extension == ".txt") {
        const bool ok = ApplyModFile(name);
        if (!ok && errorText.empty()) errorText = "Mod file loading error";
        return ok;
    }
    if (!extension.empty()) return Fail("Unsupported animation file: " + name);
    if (LoadFile(name + ".zub")) return true;
    // The failed load has made a definition; the mod file loads its own ".zub" into a widget cleared again.
    const std::string zubError = errorText;
    Clear();
    mirror = mirrored;
    const bool ok = ApplyModFile(name + ".txt");
    // The mod file's own error wins; the one from the ".zub" attempt is given only if the mod file
    // left none.
    if (!ok && errorText.empty()) errorText = zubError;
    return ok;
}

bool VornAnim::LoadFile(const std::string& path) {
    filePath = path;
    // One definition per widget: a second load fails without an error text, and Clear has to come
    // in between.
    if (animData != nullptr) return false;
    Buffer buffer;
    if (gAppBase == nullptr || !gAppBase->ReadBufferFromFile(path, &buffer)) {
        // A failed read still leaves an empty instance and definition, the same state that bad
        // bytes leave, with loaded not set.
        mainSpriteInst = new VASpriteInst();
        animData = new VAAnimData();
        return Fail("Unable to load file: " + path);
    }
    return LoadFileFromBytes(path, buffer.GetDataPtr(), static_cast<size_t>(buffer.GetDataLen()));
}

// The bytes are parsed into a local ZubFile, and the definition is built from that.
bool VornAnim::LoadFileFromBytes(const std::string& path, const uint8_t* data, size_t size) {
    filePath = path;
    if (animData != nullptr) return false;
    mainSpriteInst = new VASpriteInst();
    animData = new VAAnimData();
    ZubFile file;
    std::string error;
    if (!ReadZubFile(data, size, file, error)) return Fail(error);
    if (!BuildDefinition(file)) return false;
    // Set only when the whole definition has been built and checked; Draw does nothing without it.
    loaded = true;
    randomSeeded = false;
    return true;
}

// ---- Building the definition ---------------------------------------------------------------------------------------

bool VornAnim::BuildDefinition(ZubFile& file) {
    animData->usesAtlas = false;
    // The version and frame rate must be in place before the records are read, since both readers
    // choose their formats by version and older sprites take the file's rate.
    version = static_cast<int32_t>(file.version);
    frameRate = file.frameRate;
    // Integer division drops the fraction: a stored width of 10815 gives 540 pixels.
    animRect = {file.x / 20, file.y / 20, file.width / 20, file.height / 20};

    const std::string folder = GetFileDir(filePath);
    images.resize(file.images.size());
    for (size_t i = 0; i < file.images.size(); ++i) {
        if (!ReadImageRecord(i, file.images[i], folder)) return false;
    }
    // Sized in full before the first sprite is read, so that a sprite can point to one further on
    // in the file and references to later numbers pass the bounds check.
    animData->sprites.resize(file.sprites.size());
    for (size_t i = 0; i < file.sprites.size(); ++i) {
        if (!ReadSpriteDef(file.sprites[i], animData->sprites[i])) return false;
    }
    if (file.hasMainSprite) {
        animData->mainSprite = std::make_unique<VASpriteData>();
        if (!ReadSpriteDef(file.mainSprite, *animData->mainSprite)) return false;
    }
    // Comes last because forward references allow loops that no single sprite shows.
    return CheckSpriteTree();
}

// A name can carry settings: attributes as "name(add)" or "add$name", and a cel grid as
// "name[4,2]". They are cut off one after the other, so "gun(add)[4,2]" becomes "gun", additive,
// with 4 columns and 2 rows.
bool VornAnim::ReadImageRecord(size_t index, const ZubImageRecord& record, const std::string& folder) {
    VAImageData& image = images[index];
    // Remapped before the settings are parsed, so a replacement name can bring attributes or a
    // grid of its own.
    std::string name = RemapName(record.name);
    std::string attributes;
    const size_t open = name.find('(');
    const size_t close = name.find(')');
    if (open != std::string::npos && close != std::string::npos && open < close) {
        attributes = StringToLower(name.substr(open + 1, close - open - 1));
        name = TrimString(name.substr(0, open) + name.substr(close + 1));
    } else if (const size_t dollar = name.find('$'); dollar != std::string::npos) {
        attributes = StringToLower(name.substr(0, dollar));
        name = TrimString(name.substr(dollar + 1));
    }
    image.cols = image.rows = 1;
    const size_t gridOpen = name.find('[');
    const size_t gridClose = name.find(']');
    if (gridOpen != std::string::npos && gridClose != std::string::npos && gridOpen < gridClose) {
        const std::string grid = StringToLower(name.substr(gridOpen + 1, gridClose - gridOpen - 1));
        name = TrimString(name.substr(0, gridOpen) + name.substr(gridClose + 1));
        // A grid without a comma is cut from the name but leaves one cel.
        if (const size_t comma = grid.find(','); comma != std::string::npos) {
            image.cols = LeadingInt(grid.substr(0, comma));
            image.rows = LeadingInt(grid.substr(comma + 1));
        }
    }
    // A number that does not parse gives 0 and ends up here, as does 300 x 300, whose 90000 cels
    // exceed the limit. The product is taken in 64 bits so that it cannot wrap into range. The
    // load goes on.
    if (image.cols < 1 || image.rows < 1 || static_cast<int64_t>(image.cols) * image.rows > kMaxCels) {
        LogLine("VornAnim " + filePath + ": invalid cel grid on image " + name + "; drawn as one cel");
        image.cols = image.rows = 1;
    }
    // A substring test: the attributes need only contain these letters somewhere.
    image.drawMode = attributes.find("add") != std::string::npos ? 1 : 0;
    // Only files from version 4 on supply a size here; -1 marks it as not given.
    image.origWidth = version >= 4 ? record.width : -1;
    image.origHeight = version >= 4 ? record.height : -1;
    AnimTransform& t = image.transform;
    if (version == 1) {
        // Version 1 stores a turn instead of a matrix: 1571 is 1.571 radians, about a quarter
        // turn.
        const float angle = static_cast<float>(record.angle) / kAngleScale;
        t.a = std::cos(angle);
        t.b = -std::sin(angle);
        t.c = std::sin(angle);
        t.d = std::cos(angle);
    } else {
        t.a = static_cast<float>(record.matrix[0]) / kImageMatrixScale;
        t.b = static_cast<float>(record.matrix[1]) / kImageMatrixScale;
        t.c = static_cast<float>(record.matrix[2]) / kImageMatrixScale;
        t.d = static_cast<float>(record.matrix[3]) / kImageMatrixScale;
    }
    t.tx = static_cast<float>(record.x) / kTranslationScale;
    t.ty = static_cast<float>(record.y) / kTranslationScale;
    image.name = name;

    LoadImageFiles(image, folder, name);
    // LoadImageFiles reports failure through the error text and not through a result, so the text
    // is tested. An error already recorded stops the load here as well.
    if (!errorText.empty()) return false;
    BuildCels(image);
    // Guarded by lastImageCreated because images are shared: flipping one a second time would turn
    // it back.
    if (mirror && lastImageCreated) {
        for (SharedImageHandle& handle : image.imageHandles) gAppBase->MirrorImage(handle.GetImage());
    }
    OnImageLoaded(image);
    return true;
}

bool VornAnim::ReadSpriteDef(const ZubSpriteRecord& record, VASpriteData& sprite) {
    if (version >= 4) {
        sprite.name = animData->Intern(record.name);
        // From version 4 each sprite has its own rate in 16.16, so 1966080 is 30 frames per
        // second. Earlier sprites run at the rate of the file.
        sprite.frameRate = static_cast<float>(record.frameRate) / kFixedScale;
    } else {
        sprite.name = nullptr;
        sprite.frameRate = static_cast<float>(frameRate);
    }
    const auto frameCount = static_cast<int32_t>(record.frames.size());
    // The work area is measured against the frames held: a sprite of no frames holds one empty frame.
    const int32_t held = std::max(frameCount, 1);
    // Only version 5 takes a work area from the file; otherwise it spans all frames held.
    if (version == 5) {
        sprite.workAreaStart = record.workAreaStart;
        sprite.workAreaDuration = record.workAreaDuration;
    } else {
        sprite.workAreaStart = 0;
        sprite.workAreaDuration = held - 1;
    }
    // Cuts the area off at the last frame. With 40 frames, a start of 10 and a duration of 50, the
    // end falls from 60 to 39 and the duration becomes 29.
    sprite.workAreaDuration = std::min(sprite.workAreaStart + sprite.workAreaDuration, held - 1) - sprite.workAreaStart;

    sprite.frames.assign(static_cast<size_t>(held), VAFrameData());
    // The objects on stage, by id, carried over from one frame to the next. A frame lists changes
    // only, and the map's order gives the placements their ascending ids.
    std::map<int32_t, VAPlacement*> placed;
    for (int32_t f = 0; f < frameCount; ++f) {
        const ZubFrameRecord& in = record.frames[static_cast<size_t>(f)];
        VAFrameData& frame = sprite.frames[static_cast<size_t>(f)];
        // Removes run before adds, so a frame can replace the object of an id. Removing an id that
        // is not placed fails the load.
        for (const int32_t id : in.removes) {
            if (placed.erase(id) == 0) return Fail("Invalid object reference");
        }
        for (const ZubAddRecord& add : in.adds) {
            if (add.id < 0 || add.id > kMaxObjectId) return Fail("Invalid object id");
            // Image and sprite numbers have separate tables, so the limit depends on the kind of
            // object. Drawing and the sprite table below rely on this check.
            const size_t limit = add.isSprite ? animData->sprites.size() : images.size();
            if (add.resource >= limit) return Fail("Invalid object reference");
            VAPlacement* placement = animData->placementPool.Alloc();
            VAObjectRef* ref = animData->objectRefPool.Alloc();
            placement->celNum = 0;
            placement->color = 0xFFFFFFFF;
            placement->objectRef = ref;
            ref->objectId = add.id;
            ref->isSprite = add.isSprite;
            ref->isAdditive = add.isAdditive;
            ref->resourceNum = add.resource;
            ref->hasSrcRect = false;
            ref->preloadFrames = add.hasPreload ? add.preload : 0;
            ref->name = add.hasName ? animData->Intern(add.name) : nullptr;
            ref->timeScale = add.hasTimeScale ? static_cast<float>(add.timeScale) / kFixedScale : 1.0f;
            // The table grows to the highest id seen, and ids in between that are never used keep
            // null entries, which the tree check skips.
            if (sprite.objectDefs.size() < static_cast<size_t>(add.id) + 1) sprite.objectDefs.resize(add.id + 1);
            VAObjectDef& def = sprite.objectDefs[static_cast<size_t>(add.id)];
            def.name = ref->name;
            if (add.isSprite) def.spriteData = &animData->sprites[add.resource];
            placed.emplace(add.id, placement);  // an id already placed keeps its placement
        }
        for (const ZubMoveRecord& move : in.moves) {
            auto it = placed.find(move.id);
            if (it == placed.end()) return Fail("Invalid object reference");
            // A move never edits the placement in the map, because earlier frames point to it. It
            // writes to a copy, which takes its place from this frame on.
            VAPlacement* placement = animData->placementPool.Alloc();
            *placement = *it->second;
            it->second = placement;
            AnimTransform& t = placement->transform;
            // The transform starts over, so a move without matrix or angle is a plain translation.
            // Colour and cel are inherited from the copied placement unless the move gives new
            // ones.
            t = AnimTransform();
            if (move.hasMatrix) {
                t.a = static_cast<float>(move.matrix[0]) / kFixedScale;
                t.b = static_cast<float>(move.matrix[1]) / kFixedScale;
                t.c = static_cast<float>(move.matrix[2]) / kFixedScale;
                t.d = static_cast<float>(move.matrix[3]) / kFixedScale;
            } else if (move.hasAngle) {
                const float angle = static_cast<float>(move.angle) / kAngleScale;
                // Version 2 stores its angles with the opposite sense of rotation.
                const float s = version == 2 ? -std::sin(angle) : std::sin(angle);
                t.a = std::cos(angle);
                t.b = -s;
                t.c = s;
                t.d = std::cos(angle);
            }
            t.tx = static_cast<float>(move.x) / kTranslationScale;
            t.ty = static_cast<float>(move.y) / kTranslationScale;
            VAObjectRef* ref = placement->objectRef;
            ref->hasSrcRect = move.hasSrcRect;
            if (move.hasSrcRect) {
                ref->srcRect = {move.srcRect[0] / 20, move.srcRect[1] / 20, move.srcRect[2] / 20, move.srcRect[3] / 20};
            }
            if (move.hasColor) placement->color = move.color;
            if (move.hasCel) placement->celNum = move.cel;
        }
        // If a label occurs more than once after remapping and upper-casing, its first frame
        // stays.
        if (in.hasLabel) sprite.labels.emplace(StringToUpper(RemapName(in.label)), f);
        frame.hasStop = in.hasStop;
        for (const auto& [command, param] : in.commands) {
            frame.commands.push_back({RemapName(command), RemapName(param)});
        }
        frame.placements.reserve(placed.size());
        for (auto& [id, placement] : placed) {
            // Pushed before the copy below replaces it in the map, so this frame keeps the preload
            // count. Objects that do not change share one placement across frames.
            frame.placements.push_back(placement);
            // The frame that adds an object keeps its preload count; the frames after it hold a copy without one,
            // so that a child's preload and an effect's pre-simulation happen once.
            if (placement->objectRef->preloadFrames != 0) {
                VAObjectRef* ref = animData->objectRefPool.Alloc();
                *ref = *placement->objectRef;
                ref->preloadFrames = 0;
                VAPlacement* copy = animData->placementPool.Alloc();
                *copy = *placement;
                copy->objectRef = ref;
                placement = copy;
            }
        }
    }

    // Interpolate flags: a placement blends toward the next frame unless its path bends too sharply there.
    const auto n = static_cast<int64_t>(sprite.frames.size());
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder: -1 of 10 frames gives 9. At least one frame is held, so n is never 0.
    auto wrap = [n](int64_t i) { return static_cast<size_t>(((i % n) + n) % n); };
    auto partner = [](const VAFrameData& frame, size_t j, int32_t id) -> VAPlacement* {
        // The same position in the neighbouring list is tried first, since lists of unchanged
        // objects line up; the search by id covers frames where objects came or went.
        if (j < frame.placements.size() && frame.placements[j]->objectRef->objectId == id) return frame.placements[j];
        for (VAPlacement* p : frame.placements) {
            if (p->objectRef->objectId == id) return p;
        }
        return nullptr;
    };
    auto origin = [](const VAPlacement* p) { return TPoint<float>{p->transform.tx, p->transform.ty}; };
    auto length = [](TPoint<float> v) { return static_cast<float>(std::sqrt(double(v.x) * v.x + double(v.y) * v.y)); };
    for (int64_t i = 0; i < n; ++i) {
        VAFrameData& frame = sprite.frames[static_cast<size_t>(i)];
        // A stop frame is compared with itself, so its steps are all zero and nothing is blocked
        // there.
        const bool stop = frame.hasStop;
        const VAFrameData& prev = sprite.frames[stop ? static_cast<size_t>(i) : wrap(i + sprite.workAreaDuration - 1)];
        const VAFrameData& next = sprite.frames[stop ? static_cast<size_t>(i) : wrap(i + 1)];
        const VAFrameData& next2 = sprite.frames[stop ? static_cast<size_t>(i) : wrap(i + 2)];
        for (size_t j = 0; j < frame.placements.size(); ++j) {
            VAPlacement* cur = frame.placements[j];
            const int32_t id = cur->objectRef->objectId;
            const VAPlacement* pn = partner(next, j, id);
            // An object that is gone in the next frame has nothing to blend toward.
            if (pn == nullptr) {
                cur->interpolate = false;
                continue;
            }
            const VAPlacement* pp = partner(prev, j, id);
            const VAPlacement* p2 = partner(next2, j, id);
            bool blocked = false;
            // Without both outer neighbours the path cannot be judged, and the placement stays
            // free to blend.
            if (pp != nullptr && p2 != nullptr) {
                const TPoint<float> p0 = origin(cur), p1 = origin(pn), pprev = origin(pp), pnext2 = origin(p2);
                const TPoint<float> d1 = p0 - pprev, d2 = p1 - p0, d3 = pnext2 - p1;
                const TPoint<float> e = d3 - d2;
                // Weighs the change of step against the steps on either side. With steps of 10,
                // 100 and 10 in a line the change is 90 and the threshold 10, so 90 exceeds 40 and
                // the jump is not blended; with a middle step of 30 the change is 20 and it is.
                const float threshold =
                    0.5f * std::max(length(d1), length(d3)) + 0.25f * length(d1) + 0.25f * length(d3);
                blocked = length(e) > 4.0f * threshold;
            }
            // A placement shared by several frames ends up with the flag of the last one. In the
            // earlier ones it would blend into itself, so the flag makes no difference there.
            cur->interpolate = !blocked;
        }
    }
    return true;
}

/// The player builds one instance per sprite object, recursively; a sprite that holds itself, or a tree too wide,
/// would exhaust the stack or memory, so both are refused here.
bool VornAnim::CheckSpriteTree() {
    struct Size {
        int64_t instances = 0;
        int64_t states = 0;
    };
    // Keeps the size of each finished sprite, so one used in many places is measured once.
    std::unordered_map<const VASpriteData*, Size> done;
    std::unordered_map<const VASpriteData*, bool> visiting;
    bool nesting = false, tooManyIds = false;
    auto measure = [&](auto& self, const VASpriteData* sprite, int64_t depth) -> Size {
        if (auto it = done.find(sprite); it != done.end()) return it->second;
        // A sprite met again while still being measured contains itself. The depth limit keeps a
        // long chain from exhausting the stack during the check itself.
        if (visiting[sprite] || depth > kMaxTreeInstances) {
            nesting = true;
            return {kMaxTreeInstances + 1, 0};
        }
        visiting[sprite] = true;
        // A sprite counts itself, then adds each child's full size once per object. In a chain
        // where each sprite holds the next twice, 12 levels make 4095 instances and pass, while 13
        // make 8191 and are refused.
        Size size{1, static_cast<int64_t>(sprite->objectDefs.size())};
        for (const VAObjectDef& def : sprite->objectDefs) {
            if (def.spriteData == nullptr) continue;
            const Size child = self(self, def.spriteData, depth + 1);
            size.instances += child.instances;
            size.states += child.states;
            // Stopping at the first excess also keeps the sums small, however many objects follow.
            if (nesting || size.instances > kMaxTreeInstances) break;
        }
        // Unmarked on the way out, so that the same sprite in another branch is not taken for a
        // loop.
        visiting[sprite] = false;
        if (size.instances > kMaxTreeInstances) nesting = true;
        if (size.states > kMaxTreeObjectStates) tooManyIds = true;
        done[sprite] = size;
        return size;
    };
    std::vector<const VASpriteData*> roots;
    if (animData->mainSprite) roots.push_back(animData->mainSprite.get());
    // Each sprite is a root too, so one that the main sprite never reaches is checked as well.
    for (const VASpriteData& sprite : animData->sprites) roots.push_back(&sprite);
    for (const VASpriteData* root : roots) {
        measure(measure, root, 1);
        if (nesting) return Fail("Invalid sprite nesting");
        if (tooManyIds) return Fail("Invalid object id");
    }
    return true;
}

}  // namespace Kavo
