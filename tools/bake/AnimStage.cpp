/*
 * Turns an animation written as JSON into the bytes of a zub file and gathers the pictures its
 * image records name. BakeAnimSource parses the source, has AnimReader fill a ZubFile, then passes
 * that to WriteZubFile. Order matters inside the reader: images and sprite names are indexed
 * before sprite bodies are read, since those bodies refer to them by name. Within a sprite, the
 * frames come before the key tracks, which add interpolated moves to them. Bad input leaves the
 * reader as a SourceError, which BakeAnimSource turns into an error text and an empty result.
 */
#include "tools/bake/AnimStage.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

#include "framework/effects/ZubFile.h"
#include "framework/readers/JsonDocument.h"
#include "framework/readers/JsonReader.h"
#include "tools/bake/JsonSources.h"

namespace fs = std::filesystem;
using Kavo::JsonNode;

namespace bake {

namespace {

// Positions and rectangles are stored in twentieths of a unit, so 2.5 is written as 50.
constexpr double kTwentieths = 20.0;
// 16.16 fixed point: 1.0 becomes 65536 and 0.5 becomes 32768. Used for frame rates, time scales
// and the matrices of moves.
constexpr double kFixed = 65536.0;
// An image record's matrix carries both scales at once, 65536 * 20, so 1.0 becomes 1310720 here
// but 65536 in a move. The two matrices can't share a constant.
constexpr double kImageMatrix = 1310720.0;
// Angles are given in radians and stored in thousandths, so 1.5 becomes 1500.
constexpr double kMilliradians = 1000.0;

// Returns exactly `count` values or fails, which is why callers index the result without checking
// its size.
std::vector<double> Numbers(const JsonNode& node, const std::string& where, size_t count) {
    std::vector<double> values;
    for (const JsonNode* element : Elements(node, where)) values.push_back(Number(*element, where));
    if (values.size() != count) Fail(where, std::to_string(count) + " numbers are expected");
    return values;
}

// The fallback covers an absent member alone; one that is present goes through Number, whatever
// its type.
double NumberOr(const JsonNode& object, const char* key, double fallback, const std::string& where) {
    const JsonNode* node = object.FindMember(key);
    return node == nullptr ? fallback : Number(*node, where + "." + key);
}

std::string Text(const JsonNode& node, const std::string& where) {
    if (!node.IsString()) Fail(where, "a text is expected");
    return node.AsString();
}

// An absent flag counts as false, while a present one has to be a real boolean: 0 or 1 is refused.
bool Flag(const JsonNode& object, const char* key, const std::string& where) {
    const JsonNode* node = object.FindMember(key);
    if (node == nullptr) return false;
    if (!node->IsBoolean()) Fail(where + "." + key, "true or false is expected");
    return node->AsBool();
}

// Rounds to the nearest integer, halves away from zero, instead of truncating. 0.33 in twentieths
// is 6.6 and is stored as 7, where a plain cast would give 6.
int32_t Scaled(double value, double scale) {
    return static_cast<int32_t>(std::lround(value * scale));
}

// The length test asks for '#' and eight digits, so a colour without alpha, such as #FF0000, is
// refused. Alpha lands in the top byte: #80FF0000 gives 0x80FF0000.
uint32_t ColourOf(const std::string& text, const std::string& where) {
    if (text.size() != 9 || text[0] != '#') Fail(where, "a colour is written #AARRGGBB");
    return static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

/// Motion authored as keys: a move on every frame from the first key to the last, linear between keys.
struct Key {
    int32_t frame = 0;
    // These defaults apply to a key that leaves the member out; nothing carries over from the key
    // before it.
    double x = 0, y = 0, angle = 0, scale = 1;
    bool hasColor = false;
    // Opaque white, which is also what a key without a colour contributes when its neighbour has
    // one.
    uint32_t color = 0xFFFFFFFF;
};

// Fills one ZubFile from one parsed source. The name maps are not cleared between calls of Read,
// so a second source needs a new reader, or names of the first would still resolve.
class AnimReader {
public:
    AnimReader(fs::path source, std::string outputFolder, GeneratedFiles* generated)
        : mSource(std::move(source)), mFolder(std::move(outputFolder)), mGenerated(generated) {}

    void Read(const JsonNode& root, Kavo::ZubFile& file) {
        const std::string where = mSource.filename().string();
        // The key lists passed to CheckKeys name all the members a record may have; a new member
        // has to be added there as well as where it is read.
        CheckKeys(root, where, {"version", "frameRate", "rect", "images", "sprites", "main"});
        file.version = static_cast<uint32_t>(NumberOr(root, "version", 5, where));
        // Has to come before the images, whose angle or matrix is chosen by the version.
        if (file.version > Kavo::kZubLatestVersion) Fail(where + ".version", "0 to 5");
        file.frameRate = static_cast<uint8_t>(NumberOr(root, "frameRate", 30, where));
        if (const JsonNode* rect = root.FindMember("rect")) {
            const std::vector<double> r = Numbers(*rect, where + ".rect", 4);
            // For example, a rect of [0, 0, 100, 50] is stored with a width of 2000 and a height
            // of 1000.
            file.x = static_cast<int16_t>(Scaled(r[0], kTwentieths));
            file.y = static_cast<int16_t>(Scaled(r[1], kTwentieths));
            file.width = static_cast<uint16_t>(Scaled(r[2], kTwentieths));
            file.height = static_cast<uint16_t>(Scaled(r[3], kTwentieths));
        }
        if (const JsonNode* images = root.FindMember("images")) {
            for (const JsonNode* image : Elements(*images, where + ".images")) {
                // Taken before emplace_back grows the table, so it is the position the new record
                // will have.
                const auto index = static_cast<int32_t>(file.images.size());
                ReadImage(*image, file.images.emplace_back(), index, file.version,
                          where + ".images[" + std::to_string(index) + "]");
            }
        }
        std::vector<const JsonNode*> sprites;
        if (const JsonNode* list = root.FindMember("sprites")) sprites = Elements(*list, where + ".sprites");
        // Names are collected in a pass of their own so that a sprite can refer to one that stands
        // later in the list. When a name occurs twice, the later sprite takes it. The main sprite
        // is not entered, so it can't be referred to by name.
        for (size_t i = 0; i < sprites.size(); ++i) {
            if (const JsonNode* name = sprites[i]->IsObject() ? sprites[i]->FindMember("name") : nullptr) {
                mSpriteIndex[Text(*name, where + ".sprites.name")] = static_cast<int32_t>(i);
            }
        }
        // Sized once up front, so the record handed to ReadSprite stays in place while it is being
        // filled.
        file.sprites.resize(sprites.size());
        for (size_t i = 0; i < sprites.size(); ++i) {
            ReadSprite(*sprites[i], file.sprites[i], where + ".sprites[" + std::to_string(i) + "]");
        }
        const JsonNode* main = root.FindMember("main");
        // An explicit null means the same as leaving the member out: no main sprite, which is
        // accepted from version 4 on.
        file.hasMainSprite = main != nullptr && !main->IsNull();
        if (file.version < 4 && !file.hasMainSprite) Fail(where + ".main", "versions before 4 always have one");
        if (file.hasMainSprite) ReadSprite(*main, file.mainSprite, where + ".main");
    }

private:
    /// `index` is the record's place in the table; a name that several records share refers to the last of them.
    void ReadImage(const JsonNode& node, Kavo::ZubImageRecord& image, int32_t index, uint32_t version,
                   const std::string& where) {
        CheckKeys(node, where, {"name", "size", "matrix", "angle", "at"});
        const JsonNode* name = node.FindMember("name");
        image.name = name != nullptr ? Text(*name, where + ".name") : std::string();
        mImageIndex[image.name] = index;
        if (const JsonNode* size = node.FindMember("size")) {
            const std::vector<double> s = Numbers(*size, where + ".size", 2);
            image.width = static_cast<int16_t>(s[0]);
            image.height = static_cast<int16_t>(s[1]);
        }
        // Version 1 stores an angle, the other versions a 2x2 matrix. The wrong form is reported
        // instead of being dropped silently.
        if (version == 1) {
            if (node.FindMember("matrix") != nullptr) Fail(where + ".matrix", "version 1 images take an angle");
            image.angle = static_cast<int16_t>(Scaled(NumberOr(node, "angle", 0, where), kMilliradians));
        } else if (const JsonNode* matrix = node.FindMember("matrix")) {
            const std::vector<double> m = Numbers(*matrix, where + ".matrix", 4);
            for (size_t i = 0; i < 4; ++i) image.matrix[i] = Scaled(m[i], kImageMatrix);
        } else if (node.FindMember("angle") != nullptr) {
            Fail(where + ".angle", "only version 1 images take an angle");
        }
        if (const JsonNode* at = node.FindMember("at")) {
            const std::vector<double> p = Numbers(*at, where + ".at", 2);
            image.x = static_cast<int16_t>(Scaled(p[0], kTwentieths));
            image.y = static_cast<int16_t>(Scaled(p[1], kTwentieths));
        }
        // The record keeps the name as written; CopyPictures takes it by value and strips its own
        // copy.
        CopyPictures(image.name, where + ".name");
    }

    /// The files of an image record's name, without its attributes and grid, each copied from "images/" or beside
    /// the source to the same place beside the output.
    void CopyPictures(std::string name, const std::string& where) {
        // Attributes come in two spellings. A parenthesised part is cut out wherever it stands, so
        // "(x)a.png" becomes "a.png". Without such a pair, everything up to the first '$' goes, so
        // "x$a.png" also becomes "a.png".
        if (const size_t open = name.find('('), close = name.find(')');
            open != std::string::npos && close != std::string::npos && open < close) {
            name = name.substr(0, open) + name.substr(close + 1);
        } else if (const size_t dollar = name.find('$'); dollar != std::string::npos) {
            name = name.substr(dollar + 1);
        }
        // The grid has to go before the split at commas, since it may hold a comma itself:
        // "a.png[4,2]" would otherwise break into "a.png[4" and "2]".
        if (const size_t open = name.find('['), close = name.find(']');
            open != std::string::npos && close != std::string::npos && open < close) {
            name = name.substr(0, open) + name.substr(close + 1);
        }
        size_t start = 0;
        // What is left is a comma-separated list, as in "a.png, b.png". An empty name copies
        // nothing, and a trailing comma ends the loop without producing an empty part.
        while (start < name.size()) {
            const size_t comma = name.find(',', start);
            std::string part = name.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Trims spaces on both sides. If the part is all spaces, this erases everything, and
            // the next line is still well defined: npos + 1 wraps to 0, and erasing from 0 in an
            // empty string does nothing.
            part.erase(0, part.find_first_not_of(' '));
            part.erase(part.find_last_not_of(' ') + 1);
            bool found = false;
            // The order sets the priority: a picture in "images/" hides one of the same name
            // beside the source.
            for (const std::string folder : {"images/", ""}) {
                std::vector<uint8_t> bytes = ReadFileBytes(mSource.parent_path() / (folder + part));
                // Empty bytes mean "not here", so a picture file of zero length is treated like a
                // missing one.
                if (bytes.empty()) continue;
                // Keeps the folder the picture was found in. With the output folder "fx", a hit in
                // "images/" is stored as "fx/images/a.png", and one beside the source as
                // "fx/a.png".
                const std::string relative = folder + part;
                (*mGenerated)[mFolder.empty() ? relative : mFolder + "/" + relative] = std::move(bytes);
                found = true;
                break;
            }
            if (!found) Fail(where, "the image " + part + " is missing");
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }

    // A number is used as the table index directly; a text is looked up in `names`. The lookup
    // relies on Fail not returning, as the iterator is dereferenced right after it.
    int32_t Reference(const JsonNode& node, const std::map<std::string, int32_t>& names, const std::string& where) {
        if (node.IsNumber()) return static_cast<int32_t>(node.AsDouble());
        const std::string name = Text(node, where);
        auto it = names.find(name);
        if (it == names.end()) Fail(where, "unknown name " + name);
        return it->second;
    }

    void ReadSprite(const JsonNode& node, Kavo::ZubSpriteRecord& sprite, const std::string& where) {
        CheckKeys(node, where, {"name", "frameRate", "workArea", "frames", "keys"});
        if (const JsonNode* name = node.FindMember("name")) sprite.name = Text(*name, where + ".name");
        // 30 becomes 1966080. The default is a fixed 30 and does not follow the file's own
        // frameRate.
        sprite.frameRate = Scaled(NumberOr(node, "frameRate", 30, where), kFixed);
        std::vector<const JsonNode*> frames;
        if (const JsonNode* list = node.FindMember("frames")) frames = Elements(*list, where + ".frames");
        sprite.frames.resize(frames.size());
        // By default the work area runs to the last frame: 10 frames give 9. The max keeps a
        // sprite without frames at 0, where the unsigned subtraction would otherwise wrap.
        sprite.workAreaDuration = static_cast<int16_t>(std::max<size_t>(frames.size(), 1) - 1);
        if (const JsonNode* area = node.FindMember("workArea")) {
            const std::vector<double> a = Numbers(*area, where + ".workArea", 2);
            sprite.workAreaStart = static_cast<int16_t>(a[0]);
            sprite.workAreaDuration = static_cast<int16_t>(a[1]);
        }
        for (size_t i = 0; i < frames.size(); ++i) {
            ReadFrame(*frames[i], sprite.frames[i], where + ".frames[" + std::to_string(i) + "]");
        }
        // Stays last: ReadKeys checks its frame numbers against the sized list and gives way to
        // moves the frames already hold.
        if (const JsonNode* keys = node.FindMember("keys")) ReadKeys(*keys, sprite, where + ".keys");
    }

    void ReadFrame(const JsonNode& node, Kavo::ZubFrameRecord& frame, const std::string& where) {
        CheckKeys(node, where, {"remove", "add", "move", "label", "stop", "commands"});
        if (const JsonNode* removes = node.FindMember("remove")) {
            for (const JsonNode* id : Elements(*removes, where + ".remove")) {
                frame.removes.push_back(static_cast<int32_t>(Number(*id, where + ".remove")));
            }
        }
        if (const JsonNode* adds = node.FindMember("add")) {
            for (const JsonNode* add : Elements(*adds, where + ".add"))
                ReadAdd(*add, frame.adds.emplace_back(), where + ".add");
        }
        if (const JsonNode* moves = node.FindMember("move")) {
            for (const JsonNode* move : Elements(*moves, where + ".move")) {
                ReadMove(*move, frame.moves.emplace_back(), where + ".move");
            }
        }
        if (const JsonNode* label = node.FindMember("label")) {
            // Presence is recorded apart from the text, so an empty label still counts as a label.
            frame.hasLabel = true;
            frame.label = Text(*label, where + ".label");
        }
        frame.hasStop = Flag(node, "stop", where);
        if (const JsonNode* commands = node.FindMember("commands")) {
            for (const JsonNode* pair : Elements(*commands, where + ".commands")) {
                const std::vector<const JsonNode*> parts = Elements(*pair, where + ".commands");
                if (parts.size() != 2) Fail(where + ".commands", "a command is [command, param]");
                frame.commands.emplace_back(Text(*parts[0], where + ".commands"), Text(*parts[1], where + ".commands"));
            }
            if (frame.commands.size() > 255) Fail(where + ".commands", "a frame holds at most 255 commands");
        }
    }

    void ReadAdd(const JsonNode& node, Kavo::ZubAddRecord& add, const std::string& where) {
        CheckKeys(node, where, {"id", "image", "sprite", "name", "additive", "preload", "timeScale"});
        add.id = static_cast<int32_t>(NumberOr(node, "id", 0, where));
        // A sprite takes precedence when both members are given; the image is then not read.
        if (const JsonNode* sprite = node.FindMember("sprite")) {
            add.isSprite = true;
            add.resource = static_cast<uint8_t>(Reference(*sprite, mSpriteIndex, where + ".sprite"));
        } else if (const JsonNode* image = node.FindMember("image")) {
            add.resource = static_cast<uint8_t>(Reference(*image, mImageIndex, where + ".image"));
        }
        if (const JsonNode* name = node.FindMember("name")) {
            add.hasName = true;
            add.name = Text(*name, where + ".name");
        }
        add.isAdditive = Flag(node, "additive", where);
        // Presence decides the flag, so an explicit 0 is recorded while an absent member leaves
        // hasPreload unset. timeScale below works the same way.
        if (node.FindMember("preload") != nullptr) {
            add.hasPreload = true;
            add.preload = static_cast<int16_t>(NumberOr(node, "preload", 0, where));
        }
        if (node.FindMember("timeScale") != nullptr) {
            add.hasTimeScale = true;
            add.timeScale = Scaled(NumberOr(node, "timeScale", 1, where), kFixed);
        }
    }

    void ReadMove(const JsonNode& node, Kavo::ZubMoveRecord& move, const std::string& where) {
        CheckKeys(node, where, {"id", "at", "matrix", "angle", "color", "cel", "src"});
        move.id = static_cast<int32_t>(NumberOr(node, "id", 0, where));
        if (const JsonNode* at = node.FindMember("at")) {
            const std::vector<double> p = Numbers(*at, where + ".at", 2);
            move.x = Scaled(p[0], kTwentieths);
            move.y = Scaled(p[1], kTwentieths);
        }
        // The matrix takes precedence over an angle, so a move never carries both. Unlike image
        // records, this choice does not depend on the version.
        if (const JsonNode* matrix = node.FindMember("matrix")) {
            const std::vector<double> m = Numbers(*matrix, where + ".matrix", 4);
            move.hasMatrix = true;
            for (size_t i = 0; i < 4; ++i) move.matrix[i] = Scaled(m[i], kFixed);
        } else if (node.FindMember("angle") != nullptr) {
            move.hasAngle = true;
            move.angle = static_cast<int16_t>(Scaled(NumberOr(node, "angle", 0, where), kMilliradians));
        }
        if (const JsonNode* color = node.FindMember("color")) {
            move.hasColor = true;
            move.color = ColourOf(Text(*color, where + ".color"), where + ".color");
        }
        // Cel 0 is a valid value to write, hence the test for presence and not for a non-zero
        // number.
        if (node.FindMember("cel") != nullptr) {
            move.hasCel = true;
            move.cel = static_cast<int16_t>(NumberOr(node, "cel", 0, where));
        }
        if (const JsonNode* src = node.FindMember("src")) {
            const std::vector<double> r = Numbers(*src, where + ".src", 4);
            move.hasSrcRect = true;
            for (size_t i = 0; i < 4; ++i) move.srcRect[i] = static_cast<int16_t>(Scaled(r[i], kTwentieths));
        }
    }

    /// [{"id": N, "frames": [{"frame": F, "at": [x, y], "angle": A, "scale": S, "color": "#AARRGGBB"}, ...]}, ...]
    void ReadKeys(const JsonNode& node, Kavo::ZubSpriteRecord& sprite, const std::string& where) {
        for (const JsonNode* track : Elements(node, where)) {
            CheckKeys(*track, where, {"id", "frames"});
            const auto id = static_cast<int32_t>(NumberOr(*track, "id", 0, where));
            std::vector<Key> keys;
            const JsonNode* frames = track->FindMember("frames");
            if (frames == nullptr) Fail(where, "a key track needs frames");
            for (const JsonNode* k : Elements(*frames, where + ".frames")) {
                CheckKeys(*k, where + ".frames", {"frame", "at", "angle", "scale", "color"});
                Key key;
                key.frame = static_cast<int32_t>(NumberOr(*k, "frame", 0, where));
                if (const JsonNode* at = k->FindMember("at")) {
                    const std::vector<double> p = Numbers(*at, where + ".at", 2);
                    key.x = p[0];
                    key.y = p[1];
                }
                key.angle = NumberOr(*k, "angle", 0, where);
                key.scale = NumberOr(*k, "scale", 1, where);
                if (const JsonNode* color = k->FindMember("color")) {
                    key.hasColor = true;
                    key.color = ColourOf(Text(*color, where + ".color"), where + ".color");
                }
                // Frames have to rise strictly. That keeps the division by b.frame - a.frame below
                // away from zero, and the upper bound keeps the frame index inside the sprite.
                if (key.frame < 0 || key.frame >= static_cast<int32_t>(sprite.frames.size()) ||
                    (!keys.empty() && key.frame <= keys.back().frame)) {
                    Fail(where + ".frames", "key frames rise inside the sprite's frames");
                }
                keys.push_back(key);
            }
            // Written as k + 1 <= size so that an empty track skips the loop; size() - 1 would
            // wrap around.
            for (size_t k = 0; k + 1 <= keys.size(); ++k) {
                const Key& a = keys[k];
                const Key& b = k + 1 < keys.size() ? keys[k + 1] : keys[k];
                // A segment stops one frame short of the next key, which opens its own segment, so
                // no frame is written twice. Keys at frame 0 with x 0 and frame 4 with x 10 give x
                // 0, 2.5, 5 and 7.5 on frames 0 to 3, stored as 0, 50, 100 and 150. The last key
                // then writes frame 4 alone, as 200.
                const int32_t last = k + 1 < keys.size() ? b.frame - 1 : a.frame;
                for (int32_t f = a.frame; f <= last; ++f) {
                    // The last key is paired with itself, where the division would be 0 / 0; t = 0
                    // yields the key's own values.
                    const double t = b.frame == a.frame ? 0.0 : double(f - a.frame) / double(b.frame - a.frame);
                    auto mix = [t](double p, double q) { return p + (q - p) * t; };
                    Kavo::ZubFrameRecord& frame = sprite.frames[static_cast<size_t>(f)];
                    // The frame's own move of the object wins over the keyed one.
                    if (std::any_of(frame.moves.begin(), frame.moves.end(),
                                    [id](const Kavo::ZubMoveRecord& m) { return m.id == id; })) {
                        continue;
                    }
                    Kavo::ZubMoveRecord move;
                    move.id = id;
                    move.x = Scaled(mix(a.x, b.x), kTwentieths);
                    move.y = Scaled(mix(a.y, b.y), kTwentieths);
                    // The angle is mixed as a plain number, not along the shorter way round: 0 to
                    // 6.28 makes nearly a full turn, and 0 to -1.57 a quarter turn the other way.
                    const double angle = mix(a.angle, b.angle);
                    const double scale = mix(a.scale, b.scale);
                    move.hasMatrix = true;
                    // Rotation times uniform scale, row by row: cos, -sin, sin, cos. Angle 0 with
                    // scale 1 gives 65536, 0, 0, 65536; scale 2 doubles the two diagonal values.
                    move.matrix[0] = Scaled(std::cos(angle) * scale, kFixed);
                    move.matrix[1] = Scaled(-std::sin(angle) * scale, kFixed);
                    move.matrix[2] = Scaled(std::sin(angle) * scale, kFixed);
                    move.matrix[3] = Scaled(std::cos(angle) * scale, kFixed);
                    // One coloured key is enough to colour the whole segment, with white standing
                    // in for the other. When neither has a colour, the move carries none.
                    if (a.hasColor || b.hasColor) {
                        move.hasColor = true;
                        uint32_t c = 0;
                        // Blends the four bytes separately, so that none spills into its
                        // neighbour. Halfway from #FFFFFFFF to #00FFFFFF the alpha is 127.5,
                        // rounded to 128, which gives 0x80FFFFFF.
                        for (int shift = 0; shift < 32; shift += 8) {
                            const double p = (a.color >> shift) & 0xFF;
                            const double q = (b.color >> shift) & 0xFF;
                            c |= static_cast<uint32_t>(std::lround(mix(p, q))) << shift;
                        }
                        move.color = c;
                    }
                    frame.moves.push_back(move);
                }
            }
        }
    }

    // Supplies the file name for error texts and the folder in which pictures are looked up.
    fs::path mSource;
    // Prefix for the keys of the generated pictures; when empty, they get no leading slash.
    std::string mFolder;
    // Not owned; has to outlive the call of Read, which adds pictures to it as image records are
    // read.
    GeneratedFiles* mGenerated;
    std::map<std::string, int32_t> mImageIndex;
    std::map<std::string, int32_t> mSpriteIndex;
};

}  // namespace

// Returns the zub bytes, or nullopt with the reason in `error`. The pictures are added to
// `generated`, while the bytes themselves are left to the caller to store.
std::optional<std::vector<uint8_t>> BakeAnimSource(const fs::path& source, const std::string& outputFolder,
                                                   GeneratedFiles* generated, std::string* error) {
    const std::string name = source.filename().string();
    Kavo::JsonDocument document;
    if (!ReadSourceDocument(source, document, error)) return std::nullopt;
    // Collected locally first, so a source that fails halfway, or can't be written, leaves
    // `generated` untouched.
    GeneratedFiles pictures;
    Kavo::ZubFile file;
    try {
        AnimReader(source, outputFolder, &pictures).Read(*document.GetRoot(), file);
    } catch (const SourceError& failure) {
        *error = failure.what();
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    std::string why;
    // Runs after reading has succeeded, and reports its reason without the source's name, so the
    // name is put in front here.
    if (!Kavo::WriteZubFile(file, out, why)) {
        *error = name + ": " + why;
        return std::nullopt;
    }
    // Reached on success alone. A picture already present under the same path is replaced, as when
    // two sources use the same image.
    for (auto& [path, picture] : pictures) (*generated)[path] = std::move(picture);
    return out;
}

// BakeAnimSource is handed over as the step to run for a source, so its signature has to match
// what BakeJsonSources accepts.
bool BakeAnimations(const fs::path& content, GeneratedFiles* generated, std::string* error) {
    return BakeJsonSources(content, {kAnimSource}, BakeAnimSource, generated, error);
}

}  // namespace bake
